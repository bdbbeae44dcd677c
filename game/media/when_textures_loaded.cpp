/*
 * Listens for the atlas announcements and runs the given step when the last atlas is in. The
 * listener's own pointer is known only after registration, so the callback reaches it through a
 * shared holder.
 */
#include "media/when_textures_loaded.h"

#include <memory>

#include "engine/events.h"
#include "engine/stage.h"
#include "media/atlases.h"

void whenAllTextureLoaded(engine::Stage& stage, std::function<void(engine::Stage&)> then) {
    // The listener removes itself before it calls `then`.
    auto self = std::make_shared<engine::CustomListener*>(nullptr);
    engine::Stage* target = &stage;
    *self = stage.getEventDispatcher().addCustomEventListener(
        "CE_TEXTURE_LOADED", [target, then = std::move(then), self] {
            // A null holder means the step has already been taken.
            if (!Atlases::isAllTextureLoaded() || !*self) {
                return;
            }
            target->getEventDispatcher().removeEventListener(*self);
            *self = nullptr;
            then(*target);
        });
}
