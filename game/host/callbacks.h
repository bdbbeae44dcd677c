#pragma once

#include "engine/geometry.h"
#include "host/msg_box_type.h"

namespace engine {
class Node;
}

// Callbacks: the hooks through which screens and dialogs ask the host layer
// for its services at fixed moments. Static functions, main thread only.
class Callbacks {
public:
    // The back key on the main menu with no dialog open: asks the host for
    // its rating page and answers false, so the application keeps running.
    static bool onAppExit();

    // ---- Main menu ------------------------------------------------------------------
    // Each time the main menu is entered.
    static void onMainSceneEnter();
    // Once the main menu has its buttons, with the menu's layer: adds the
    // gift icon, then asks for the banner and an advertisement.
    static void onMainSceneLoaded(engine::Node* layer);
    // The settings button.
    static void onMainSceneBtnSettingClick();
    // The challenge button (3) and the chooser's easy, medium and hard
    // buttons (0, 1, 2).
    static void onMainSceneBtnLevelClick(int which);

    // ---- Game screen ------------------------------------------------------------
    // The game screen was made.
    static void onGameSceneEnter();
    // Its return question / restart question starts opening.
    static void onGameSceneExitMsgBoxOpen();
    static void onGameSceneRestartGameMsgBoxOpen();
    // A game ended and its records are updated, before the end animation.
    static void onGameSceneGameOverBeforeAnimation();
    // After the end animation, as the result dialog comes.
    static void onGameSceneGameOverAfterAnimation();

    // ---- Level map ----------------------------------------------------------------
    // The map was entered (also on the way back from a game).
    static void onLevelSceneEnter();
    // Its settings button opened the settings dialog.
    static void onLevelSceneBtnSettingClick();
    // A level button started `level` (counted from 0).
    static void onLevelSceneBtnLevelClick(int level);

    // ---- Dialogs ------------------------------------------------------------------
    // A dialog starts opening / has finished opening / starts closing / has
    // finished closing / is destroyed.
    static void onMsgBoxOpen(MsgBoxType type);
    static void onMsgBoxOpenFinished(MsgBoxType type);
    static void onMsgBoxClose(MsgBoxType type);
    static void onMsgBoxCloseFinished(MsgBoxType type);
    static void onMsgBoxDestory();
    // A dialog with a box `boxHeight` points high asks for an in-dialog ad.
    // Answers the placement in `mode` (0 none, 1 ad at the top, 3 ad at the
    // bottom) and the ad's size in `adSize`.
    // An ad ready and a dialog that takes one (any kind but PLAIN): a
    // 565 x 400 ad below the box, the two centred on the screen together (the
    // result dialog's raised by 100), mode 3, the size's height the ad's top
    // edge above the screen's bottom; the host is asked to show it there.
    static void onMsgBoxShowNativeAds(MsgBoxType type, float boxHeight, int& mode, engine::Size& adSize);
    // A dialog closes its in-dialog ad.
    static void onCloseNativeAds();

    // ---- Gift icon ----------------------------------------------------------------
    // The main menu's gift icon stands here.
    static constexpr engine::Vec2 kMainMenuGiftPosition{610, 100};
    static constexpr int kMainMenuGiftZOrder = 10;
    static constexpr const char* kGiftIconName = "GiftIcon";
    static constexpr const char* kGiftBadgeName = "GiftBadge";
    // Adds the cross-promotion gift button to `parent` at `position` and
    // `zOrder`, unless the host's gift count is negative; a count above 0
    // shows on a badge. A click asks the host for its gift list.
    static void _addGiftIcon(engine::Node* parent, const engine::Vec2& position, int zOrder);
};
