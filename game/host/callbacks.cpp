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

void Callbacks::onLevelSceneEnter() {}
void Callbacks::onLevelSceneBtnSettingClick() {}
void Callbacks::onLevelSceneBtnLevelClick(int) {}

void Callbacks::onMsgBoxOpen(MsgBoxType) {}
void Callbacks::onMsgBoxOpenFinished(MsgBoxType) {}
void Callbacks::onMsgBoxClose(MsgBoxType) {}
void Callbacks::onMsgBoxCloseFinished(MsgBoxType) {}
void Callbacks::onMsgBoxDestory() {}

void Callbacks::onMsgBoxShowNativeAds(MsgBoxType, float, int& mode, engine::Size&) {
    mode = 0;
}

void Callbacks::onCloseNativeAds() {}
