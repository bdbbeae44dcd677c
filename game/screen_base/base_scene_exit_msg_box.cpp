// The scene base's exit question.

#include "config/config.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "engine/stage.h"
#include "screen_base/base_scene.h"
#include "screen_base/screen_dialog.h"

// The set-up runs once, when no dialog of this name exists yet, so the exit kind must be final
// before the first call; a later setExitType() leaves the question's type and texts as they were.
YesOrNoMsgBox* BaseScene::getExitMsgBox() {
    return findOrAddMsgBox<YesOrNoMsgBox>(*this, "ExitMsgBox", [this](YesOrNoMsgBox& question) {
        const bool goesBack = _exitType == EXIT_ASK_RETURN;
        question._type = goesBack ? MsgBox::RETURN : MsgBox::EXIT;
        question.setText(Config::getText(goesBack ? "STR_QUERY_RETURN" : "STR_QUERY_EXIT"));
        question.setTitleText(Config::getText(goesBack ? "MB_TITLE_RETURN" : "MB_TITLE_EXIT"));
        question._yesCallback = [this] { getStage()->popScene(); };
    });
}
