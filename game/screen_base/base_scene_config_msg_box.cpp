// The scene base's settings dialog.

#include "dialogs/config_msg_box.h"
#include "screen_base/base_scene.h"
#include "screen_base/screen_dialog.h"

ConfigMsgBox* BaseScene::getConfigMsgBox() {
    return findOrAddMsgBox<ConfigMsgBox>(*this, "ConfigMsgBox", [](ConfigMsgBox&) {});
}
