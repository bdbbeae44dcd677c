/*
 * Drives the game with seeded random input and checks it as it goes. step() draws a weighted
 * gesture, performs it through the harness, lets up to 0.6 s pass and compares the records with
 * the previous snapshot. checkHome() steers back to the main menu, waits for it to settle and
 * compares its live counts with a stored baseline. Both use one random generator, so adding,
 * dropping or reordering a draw shifts what follows for a seed.
 */
#include "monkey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "dialogs/msg_box.h"
#include "dialogs/yes_or_no_msg_box.h"
#include "game_screen/game_scene.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"
#include "screen_name.h"
#include "screens/app_delegate.h"
#include "screens/level_scene.h"
#include "screens/main_scene.h"

namespace monkey {
namespace {

// How often each gesture is chosen, in the order of Monkey::Gesture. The
// automated player's turns are chosen only on a game under way.
constexpr int kWeights[] = {
    30,  // Tap
    6,   // LongPress
    8,   // Drag
    3,   // Fling
    5,   // Pinch
    2,   // TwoFingers
    1,   // Cancel
    5,   // OtherClick
    4,   // Wheel
    2,   // Hover
    7,   // Back
    2,   // Away
    2,   // Resize
    1,   // LongFrame
    3,   // Wait
    14,  // Play
};
constexpr int kGestureCount = int(std::size(kWeights));

// Window shapes: the desktop's zooms and a letterboxed box a pixel off,
// phones' browser canvases (taller than 9:16), a small window.
constexpr engine::Size kFrames[] = {{360, 640}, {540, 960}, {720, 1280}, {1080, 1920}, {361, 642},
                                    {390, 844}, {412, 915}, {360, 780},  {270, 480}};

// Moves the way home may take before the state counts as stuck; a game
// screen needs three (the result dialog, the question, its yes).
constexpr int kHomeMoves = 12;
// The time the menu needs to come to rest once home, and the longest it may
// take to stay still after that, in seconds.
constexpr double kMenuRest = 25;
constexpr double kSettleLimit = 30;

// Values go through as doubles, so a pattern may hold only floating-point conversions; whole
// numbers are written with %.0f. Arguments the pattern doesn't use are ignored, and text beyond
// 159 characters is cut off.
std::string format(const char* pattern, double a = 0, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

std::string countsText(const engine::LiveCounts& c) {
    return format("nodes %.0f, actions %.0f, scheduled %.0f, listeners %.0f", double(c.nodes),
                  double(c.actions), double(c.scheduled), double(c.listeners));
}

}  // namespace

// Members are initialised in the order the class declares them, so _random is seeded before
// _player is built from it. The records snapshot taken here gives the first check something to
// compare with.
Monkey::Monkey(Harness& harness, AppDelegate& app, uint32_t seed)
    : _h(harness), _app(app), _random(seed), _player(harness, _random), _records(RecordsSeen::now()) {}

// Dividing a 32-bit draw by 2^32 gives 0 up to just under 1: a draw of 2^31 gives 0.5, so
// uniform(-4, 4) returns 0. Narrowing to float can round the largest draws up to 1, so `high`
// itself can come out.
float Monkey::uniform(float low, float high) {
    return low + (high - low) * float(double(_random()) / 4294967296.0);
}

bool Monkey::chance(double p) {
    return double(_random()) / 4294967296.0 < p;
}

engine::Vec2 Monkey::anywhere() {
    const engine::Size size = _h.stage().getVisibleSize();
    return {uniform(0, size.width), uniform(0, size.height)};
}

engine::Vec2 Monkey::aim() {
    if (!_targetsFound) {  // found once a step, and only for gestures that aim
        _targets = touchTargets(_h);
        _targetsFound = true;
    }
    if (_targets.empty() || chance(0.2)) {
        return anywhere();
    }
    // Controls and cells in equal shares, so that the few buttons of a
    // board's screen are not drowned by its hundreds of cells.
    std::vector<const TouchTarget*> cells, controls;
    for (const TouchTarget& t : _targets) {
        (t.cell ? cells : controls).push_back(&t);
    }
    // If only one kind is present it is taken without a coin toss; with both, chance(0.5) decides.
    // _targets isn't empty here, so the chosen pool has at least one entry and the modulo below
    // never divides by zero.
    const auto& pool = cells.empty() || (!controls.empty() && chance(0.5)) ? controls : cells;
    const engine::Rect& area = pool[_random() % pool.size()]->area;
    // Small things anywhere but their very edges; large ones anywhere.
    const float inset = area.size.width < 200 && area.size.height < 200 ? 0.1f : 0.0f;
    // A button 100 wide and 40 high at x 50 has an inset of 0.1, so x falls between 60 and 140.
    return {area.origin.x + area.size.width * uniform(inset, 1 - inset),
            area.origin.y + area.size.height * uniform(inset, 1 - inset)};
}

GameScene* Monkey::playableGame() {
    auto* game = dynamic_cast<GameScene*>(runningScreen(_h));
    if (!game || !openDialogs(game).empty() || game->getZone()->getSheet()->isGameOver()) {
        return nullptr;
    }
    return game;
}

// Takes each weight off the pick until it falls inside one. The weights add up to 95, or 81 when
// Play counts as 0 for want of a playable game. A pick of 40 passes Tap (40 - 30 = 10) and
// LongPress (10 - 6 = 4) and lands in Drag, as 4 < 8. Both loops must weigh Play alike, or the
// pick no longer matches the total.
Monkey::Gesture Monkey::pickGesture(GameScene* playable) {
    int total = 0;
    for (int g = 0; g < kGestureCount; ++g) {
        total += Gesture(g) == Gesture::Play && !playable ? 0 : kWeights[g];
    }
    int pick = int(_random() % unsigned(total));
    for (int g = 0; g < kGestureCount; ++g) {
        const int weight = Gesture(g) == Gesture::Play && !playable ? 0 : kWeights[g];
        if (pick < weight) {
            return Gesture(g);
        }
        pick -= weight;
    }
    return Gesture::Tap;
}

// Draws the gesture's details from _random, plays them out through the harness and returns a
// description. step() mixes that text into the digest, so a change of wording or rounding changes
// the digest too.
std::string Monkey::perform(Gesture gesture, GameScene* playable) {
    switch (gesture) {
        case Gesture::Tap: {
            const engine::Vec2 at = aim();
            if (chance(0.2)) {  // the desktop's left button, which also touches
                _h.mouseDown(at, engine::kMouseLeft);
                _h.mouseUp(at, engine::kMouseLeft);
                return format("click (%.1f, %.1f)", at.x, at.y);
            }
            _h.tap(at);
            return format("tap (%.1f, %.1f)", at.x, at.y);
        }
        case Gesture::LongPress: {
            const engine::Vec2 at = aim();
            const float seconds = uniform(0.3f, 1.5f);
            _h.longPress(at, seconds);
            return format("long press (%.1f, %.1f) %.2f s", at.x, at.y, seconds);
        }
        case Gesture::Drag:
        case Gesture::Fling: {
            const engine::Vec2 from = aim();
            // A fling goes up to 600 each way in 2 to 4 steps, a drag up to 250 in 3 to 22. The
            // end point isn't clamped, so it may lie outside the window.
            const float reach = gesture == Gesture::Fling ? 600.0f : 250.0f;
            const engine::Vec2 to = from + engine::Vec2(uniform(-reach, reach), uniform(-reach, reach));
            const int steps = gesture == Gesture::Fling ? 2 + int(_random() % 3) : 3 + int(_random() % 20);
            _h.drag(from, to, steps);
            return format(gesture == Gesture::Fling ? "fling (%.1f, %.1f) to (%.1f, %.1f)"
                                                    : "drag (%.1f, %.1f) to (%.1f, %.1f)",
                          from.x, from.y, to.x, to.y);
        }
        case Gesture::Pinch: {
            const engine::Vec2 centre = aim();
            const float from = uniform(80, 600);
            const float to = uniform(80, 600);
            _h.pinch(centre, from, to, 3 + int(_random() % 12));
            return format("pinch (%.1f, %.1f) %.0f to %.0f", centre.x, centre.y, from, to);
        }
        case Gesture::TwoFingers: {
            const engine::Vec2 a = aim();
            const engine::Vec2 b = aim();
            _h.fingerDown(0, a);
            _h.fingerDown(1, b);
            _h.advance(uniform(0, 0.5f));
            const bool firstUpFirst = chance(0.5);
            // Either finger may lift first, but each id is lifted at the point where it went down.
            _h.fingerUp(firstUpFirst ? 0 : 1, firstUpFirst ? a : b);
            _h.fingerUp(firstUpFirst ? 1 : 0, firstUpFirst ? b : a);
            return format("two fingers (%.1f, %.1f) and (%.1f, %.1f)", a.x, a.y, b.x, b.y);
        }
        case Gesture::Cancel: {
            const engine::Vec2 at = aim();
            _h.fingerDown(0, at);
            _h.advance(uniform(0, 0.6f));
            _h.fingerCancel(0, at);
            return format("cancelled touch (%.1f, %.1f)", at.x, at.y);
        }
        case Gesture::OtherClick: {
            const engine::Vec2 at = aim();
            const int button = chance(0.8) ? engine::kMouseRight : 2;
            _h.mouseDown(at, button);
            _h.mouseUp(at, button);
            return format("button %.0f click (%.1f, %.1f)", button, at.x, at.y);
        }
        case Gesture::Wheel: {
            const engine::Vec2 at = aim();
            const float dy = uniform(-4, 4);
            for (int turns = 1 + int(_random() % 4); turns > 0; --turns) {
                _h.wheel(at, dy);
            }
            return format("wheel (%.1f, %.1f) %.2f", at.x, at.y, dy);
        }
        case Gesture::Hover: {
            for (int moves = 1 + int(_random() % 6); moves > 0; --moves) {
                _h.mouseMove(anywhere());
            }
            return "hover";
        }
        case Gesture::Back:
            _h.key(engine::KeyCode::Back);
            return "back";
        case Gesture::Away: {
            _app.applicationDidEnterBackground();
            const engine::Vec2 at = aim();
            _h.tap(at);  // dropped: the frame loop is stopped
            _h.advance(uniform(0.1f, 3));
            _app.applicationWillEnterForeground();
            return format("background and back (a tap at %.1f, %.1f)", at.x, at.y);
        }
        case Gesture::Resize: {
            const engine::Size frame = kFrames[_random() % std::size(kFrames)];
            _h.stage().setFrameSize(frame);
            _h.step();
            return format("resize %.0f x %.0f", frame.width, frame.height);
        }
        case Gesture::LongFrame: {
            const float dt = uniform(0.1f, 0.25f);  // the longest step the main loop gives
            _h.clock().advance(dt);
            _h.stage().step(dt);
            return format("a long frame of %.3f s", dt);
        }
        case Gesture::Wait: {
            const float seconds = uniform(0.5f, 4);
            _h.advance(seconds);
            return format("wait %.2f s", seconds);
        }
        case Gesture::Play: {
            GameSheet* sheet = playable->getZone()->getSheet();
            if (sheet->getScale() > sheet->getMinScale() + 1e-3f) {
                _player.fitBoard(playable);
            }
            const int turns = 1 + int(_random() % 8);
            int guesses = 0;
            _player.playTurns(playable, turns, guesses);
            return format("the player's %.0f turns", turns);
        }
    }
    return "nothing";
}

const std::string& Monkey::step() {
    _targetsFound = false;
    GameScene* playable = playableGame();
    // Both calls get the same pointer: pickGesture() gives Play no weight when it is null, which
    // is why perform() can use it for Play without a test.
    _last = perform(pickGesture(playable), playable);
    _h.advance(uniform(0, 0.6f));
    const RecordsSeen now = RecordsSeen::now();
    {
        SCOPED_TRACE("after " + _last);
        expectRecordedLegally(_records, now, dynamic_cast<GameScene*>(runningScreen(_h)));
    }
    // The new snapshot becomes the base of the next check, so each check covers only what changed
    // since the last one.
    _records = now;
    const std::string shown = where();
    ++_visits[shown];
    mix(_last);
    mix(shown);
    mix(countsText(_h.stage().getLiveCounts()));
    return _last;
}

std::string Monkey::where() {
    return screenName(_h);
}

// Each round looks at the screen afresh and makes one move. With no dialog open and a return
// button present, chance(0.5) picks the button or Back, so the route depends on the seed. `path`
// gains one entry per move, such as " > yes".
bool Monkey::goHome(std::string& path) {
    for (int move = 0; move < kHomeMoves; ++move) {
        BaseScene* screen = runningScreen(_h);
        const std::vector<MsgBox*> open = openDialogs(screen);
        auto* menu = dynamic_cast<MainScene*>(screen);
        if (menu && open.empty() && menu->getMenuBtns().size() == 3) {
            return true;
        }
        auto* game = dynamic_cast<GameScene*>(screen);
        auto* map = dynamic_cast<LevelScene*>(screen);
        auto* question = game ? dynamic_cast<YesOrNoMsgBox*>(game->getMsgBoxByName("ExitMsgBox")) : nullptr;
        engine::Button* returnButton = game ? game->getReturnBtn() : map ? map->getReturnBtn() : nullptr;
        // Finding the question by name doesn't tell whether it is still showing, so isClosed()
        // decides whether its yes may be tapped.
        if (question && !question->isClosed()) {
            _h.tap(player::centreOf(question->getYesButton()));
            path += " > yes";
        } else if (open.empty() && returnButton && chance(0.5)) {
            _h.tap(player::centreOf(returnButton));
            path += " > return button";
        } else {
            _h.key(engine::KeyCode::Back);
            path += " > back";
        }
        _h.advance(1.0);
    }
    return false;
}

void Monkey::checkHome() {
    std::string path = where();
    if (!goHome(path)) {
        ADD_FAILURE() << "stuck: no way back to the main menu in " << kHomeMoves << " moves: " << path
                      << ", now on " << where();
        // Without the menu there are no counts to compare. _records stays as it was, so the next
        // check also covers what happened on this way.
        return;
    }
    // The menu's entry (the letters drop and swing for about ten seconds,
    // the buttons fly in) and the longest swing of a letter a finger spun
    // (some 23 s) are over; then until nothing has come or gone for two
    // seconds.
    _h.advance(kMenuRest);
    engine::LiveCounts counts = _h.stage().getLiveCounts();
    // Each round waits 0.5 s. Four unchanged readings in a row bring quiet to 2 and end the loop;
    // one change sets it back to 0. After 60 rounds (30 s) it stops regardless, and the last
    // counts are compared.
    for (double quiet = 0, waited = 0; quiet < 2 && waited < kSettleLimit; waited += 0.5) {
        _h.advance(0.5);
        const engine::LiveCounts now = _h.stage().getLiveCounts();
        quiet = now == counts ? quiet + 0.5 : 0;
        counts = now;
    }
    auto* menu = dynamic_cast<MainScene*>(runningScreen(_h));
    std::string made;
    // goHome() succeeded with no dialog open, yet boxes made earlier may still be children and add
    // to the counts. Their names, in child order, form the baseline's key.
    for (const engine::RefPtr<engine::Node>& child : menu->getChildren()) {
        if (dynamic_cast<MsgBox*>(child.get())) {
            made += child->getName() + " ";
        }
    }
    // try_emplace() stores the counts only under a new key, so the first visit with a given set of
    // dialogs is compared with itself and passes; later visits are held to that baseline.
    const auto [baseline, first] = _menuBaselines.try_emplace(made, counts);
    EXPECT_EQ(countsText(counts), countsText(baseline->second))
        << "left behind on the main menu (dialogs made: " << made << ") after " << path;
    mix(path);
    mix(countsText(counts));
    const RecordsSeen now = RecordsSeen::now();
    {
        SCOPED_TRACE("on the way home: " + path);
        expectRecordedLegally(_records, now, nullptr);
    }
    _records = now;
}

// Sums the counters of the last snapshot, so a game that ended after the last check isn't in it
// yet.
int Monkey::endlessGames() const {
    return _records.game.games[0] + _records.game.games[1] + _records.game.games[2];
}

int Monkey::levelsWon() const {
    return int(_records.levels.size());
}

// Xors in one byte, then multiplies, wrapping at 64 bits, so the order of the bytes matters. The
// cast keeps a negative char from being sign-extended over the upper bits.
void Monkey::mix(const std::string& text) {
    for (const char c : text) {
        _digest = (_digest ^ uint8_t(c)) * 0x100000001b3ull;
    }
    // Closes each text with 0xff, a byte UTF-8 never uses, so that "ab" then "c" isn't the same
    // input as "a" then "bc".
    _digest = (_digest ^ 0xff) * 0x100000001b3ull;
}

}  // namespace monkey
