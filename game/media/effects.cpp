#include "media/effects.h"

#include <string>

#include "engine/audio.h"
#include "engine/detached.h"
#include "records/game_records.h"

void Effects::playEffect(const char* name, bool loop, float pitch, float pan, float gain) {
    if (!GameRecords::gameSaveData.effectsOn) {
        return;
    }
    // The worker owns a copy of the name, so callers need not keep theirs.
    engine::runDetached([path = std::string(name), loop, pitch, pan, gain] {
        engine::Audio::shared().playEffect(path, loop, pitch, pan, gain);
    });
}
