// The scene base's exit question.

#include "dialogs/yes_or_no_msg_box.h"
#include "engine/stage.h"
#include "records/config.h"
#include "screens/base_scene.h"

// Which question is asked is settled once, when the dialog is made: the return question for
// EXIT_ASK_RETURN, the exit question for any other kind. A later setExitType() leaves an existing
// dialog as it was.
YesOrNoMsgBox* BaseScene::getExitMsgBox() {
    const char* const name = "ExitMsgBox";
    if (auto* found = dynamic_cast<YesOrNoMsgBox*>(getMsgBoxByName(name))) {
        return found;
    }
    engine::RefPtr<YesOrNoMsgBox> question = YesOrNoMsgBox::create();
    // Leaves before anything is added, so the dialog list stays unchanged.
    if (!question) {
        return nullptr;
    }
    question->setName(name);
    const bool goesBack = _exitType == EXIT_ASK_RETURN;
    question->_type = goesBack ? MsgBox::RETURN : MsgBox::EXIT;
    question->setText(Config::getText(goesBack ? "STR_QUERY_RETURN" : "STR_QUERY_EXIT"));
    question->setTitleText(Config::getText(goesBack ? "MB_TITLE_RETURN" : "MB_TITLE_EXIT"));
    question->_yesCallback = [this] { getStage()->popScene(); };
    YesOrNoMsgBox* raw = question.get();
    addMsgBox(question);
    return raw;
}
