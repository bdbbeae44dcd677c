#include "host/callbacks.h"

bool Callbacks::onAppExit() {
    return false;
}

// The host services behind the hooks below come with the host bridge; until
// then they do nothing, and no in-dialog ad is ever offered.

void Callbacks::onMainSceneEnter() {}
void Callbacks::onMainSceneLoaded(engine::Node*) {}
void Callbacks::onMainSceneBtnSettingClick() {}
void Callbacks::onMainSceneBtnLevelClick(int) {}

void Callbacks::onGameSceneEnter() {}
void Callbacks::onGameSceneExitMsgBoxOpen() {}
void Callbacks::onGameSceneRestartGameMsgBoxOpen() {}
void Callbacks::onGameSceneGameOverBeforeAnimation() {}
void Callbacks::onGameSceneGameOverAfterAnimation() {}

void Callbacks::onMsgBoxOpen(MsgBox::Type) {}
void Callbacks::onMsgBoxOpenFinished(MsgBox::Type) {}
void Callbacks::onMsgBoxClose(MsgBox::Type) {}
void Callbacks::onMsgBoxCloseFinished(MsgBox::Type) {}
void Callbacks::onMsgBoxDestory() {}

void Callbacks::onMsgBoxShowNativeAds(MsgBox::Type, float, int& mode, engine::Size&) {
    mode = 0;
}

void Callbacks::onCloseNativeAds() {}
