#pragma once

// Plays games on a running game screen of the headless harness as a person
// would: it reads the cells the screen shows (their states and the number
// pictures), pinches the board out to see all of it, digs with taps, flags
// with long presses, right clicks, the flag mode button or a question mark
// (question mode) turned into a flag, chords on found numbers, and ends each game at its result dialog. It
// never looks at where the mines are; only the checks after a game do.

#include <random>

#include "board/game_result.h"
#include "deducer.h"
#include "harness/harness.h"

class GameScene;
class GameSheet;
class WinMsgBox;

namespace player {

class ScreenPlayer {
public:
    ScreenPlayer(Harness& harness, std::mt19937& random) : _h(harness), _random(random) {}

    // Plays the game on `scene` to its end and waits for the result dialog;
    // returns it (null when it never opened). `guesses` counts the guesses
    // made. `anyOpening`: the first guess is any closed cell, as a player
    // trying a fixed board again starts somewhere else.
    WinMsgBox* play(GameScene* scene, int& guesses, bool anyOpening = false);

    // Up to `turns` turns of the game on `scene` as play makes them (a turn:
    // every move that follows for certain, or one guess), ending early when
    // the game is over, when the screen is left, a dialog opens or a new game
    // starts (taps that went astray), or when no closed cell is left to guess
    // (flags set wrongly by someone else). The board must fit its zone
    // (fitBoard).
    void playTurns(GameScene* scene, int turns, int& guesses, bool anyOpening = false);
    // Pinches the board out until all of it shows.
    void fitBoard(GameScene* scene);

    // What the screen shows of the board.
    View see(GameScene* scene) const;

    // Taps the centre of a node and lets `settle` seconds pass.
    void tapNode(const engine::Node* node, double settle);

private:
    void act(GameScene* scene, const Move& move);
    void flag(GameScene* scene, engine::Vec2 at);
    // Frames until the flood and the flags in flight have settled.
    void settle(GameScene* scene);

    Harness& _h;
    std::mt19937& _random;
};

// The world point of a node's centre.
engine::Vec2 centreOf(const engine::Node* node);

// Every mine-free cell open: the board, not the player, says so.
bool boardWon(const GameSheet& sheet);

}  // namespace player
