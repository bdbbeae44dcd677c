/*
 * Works out where the game stands from the live nodes, keeping no state of its own. screenName
 * takes the screen from runningScreen and appends the names of what openDialogs finds on it; both
 * accept a null screen, so a moment between scenes yields "none".
 */
#include "screen_name.h"

#include "config/config.h"
#include "dialogs/msg_box.h"
#include "game_screen/game_scene.h"
#include "records/current_game.h"
#include "screens/level_scene.h"
#include "screens/main_scene.h"

namespace monkey {

BaseScene* runningScreen(Harness& harness) {
    engine::Scene* scene = harness.stage().getRunningScene();
    // Only the first child is tried as the screen; a node of another type there gives null through
    // dynamic_cast.
    return scene && !scene->getChildren().empty()
               ? dynamic_cast<BaseScene*>(scene->getChildren().front().get())
               : nullptr;
}

std::vector<MsgBox*> openDialogs(BaseScene* screen) {
    std::vector<MsgBox*> open;
    if (screen) {
        for (const engine::RefPtr<engine::Node>& child : screen->getChildren()) {
            auto* dialog = dynamic_cast<MsgBox*>(child.get());
            // isClosed is tested as well, so a box still attached after closing is left out.
            if (dialog && !dialog->isClosed()) {
                open.push_back(dialog);
            }
        }
    }
    return open;
}

std::string screenName(Harness& harness) {
    BaseScene* screen = runningScreen(harness);
    std::string name = "none";
    if (dynamic_cast<MainScene*>(screen)) {
        name = "menu";
    } else if (dynamic_cast<LevelScene*>(screen)) {
        name = "map";
    } else if (dynamic_cast<GameScene*>(screen)) {
        static const char* const kDifficulties[] = {"game easy", "game medium", "game hard"};
        name = Config::gameMode == 1 ? "game level" : kDifficulties[gDifficulty % 3];
    }
    for (MsgBox* dialog : openDialogs(screen)) {
        name += " + " + dialog->getName();
    }
    return name;
}

}  // namespace monkey
