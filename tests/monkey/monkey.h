#pragma once

// A monkey: random but legal input over whatever the game shows, aimed
// mostly at what listens for input (buttons, switches, cells, the map) and
// now and then at any point, so that it wanders through every screen and
// dialog. Taps (fingers and the mouse), long presses, drags and flings,
// two-finger pinches and taps, cancelled touches, right and middle clicks,
// the wheel, hovering, the back key, going to the background and back,
// window resizes, long frames, waits, and on a game screen now and then a
// few turns of the automated player, so that games are also won.
//
// Everything it does follows from its seed and the harness's fake clock:
// the same seed makes the same moves and sees the same screens.
//
// Checks (failures are test failures): after every gesture, the records'
// rules (record_checks.h); on checkHome, that the main menu can be reached
// by back keys, back buttons and the return question's yes within a bounded
// number of moves, and that once it has settled it holds exactly as many
// nodes, actions, scheduled tasks and listeners as the first time it was
// seen with the same dialogs made.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/stage.h"
#include "harness/harness.h"
#include "record_checks.h"
#include "screen_player.h"
#include "touch_targets.h"

class AppDelegate;
class GameScene;

namespace monkey {

class Monkey {
public:
    // `app` is the game's application object, for its background and
    // foreground hooks. The game must be running on `harness`'s stage.
    Monkey(Harness& harness, AppDelegate& app, uint32_t seed);

    // One random gesture on what shows now, a random pause, then the
    // records' checks. Returns what it did, e.g. "tap (360.0, 640.0)".
    const std::string& step();
    // Goes back to the main menu and checks what lives there (see the top).
    void checkHome();

    // The screen and dialogs showing (screen_name.h).
    std::string where();
    // A hash of every gesture made and every screen and count seen after
    // it: two runs of one seed agree exactly when they did the same.
    uint64_t digest() const { return _digest; }
    // Steps that ended on each screen name.
    const std::map<std::string, int>& visits() const { return _visits; }
    // Games the records counted as ended (endless) or won (levels).
    int endlessGames() const;
    int levelsWon() const;

private:
    enum class Gesture {
        Tap,
        LongPress,
        Drag,
        Fling,
        Pinch,
        TwoFingers,
        Cancel,
        OtherClick,
        Wheel,
        Hover,
        Back,
        Away,
        Resize,
        LongFrame,
        Wait,
        Play,
    };

    Gesture pickGesture(GameScene* playable);
    std::string perform(Gesture gesture, GameScene* playable);
    // A point to aim at: mostly inside a target, sometimes anywhere.
    engine::Vec2 aim();
    engine::Vec2 anywhere();
    float uniform(float low, float high);
    bool chance(double p);
    // The game screen showing with a game under way and no dialog open.
    GameScene* playableGame();
    // Back keys, back buttons, the return question's yes; false when the
    // menu did not show within kHomeMoves of them.
    bool goHome(std::string& path);
    void mix(const std::string& text);

    Harness& _h;
    AppDelegate& _app;
    std::mt19937 _random;
    player::ScreenPlayer _player;
    std::vector<TouchTarget> _targets;
    bool _targetsFound = false;
    std::string _last;
    std::map<std::string, int> _visits;
    // The menu's counts the first time it settled, by the dialogs it had made.
    std::map<std::string, engine::LiveCounts> _menuBaselines;
    RecordsSeen _records;
    uint64_t _digest = 0xcbf29ce484222325ull;
};

}  // namespace monkey
