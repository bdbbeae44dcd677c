/*
 * Plays a game through simulated input, with moves chosen from what the cells display. play
 * shrinks the board to fit, hands over to playTurns, then polls for the result dialog. Each turn
 * takes a snapshot with see, turns it into moves through deduce or, when nothing is certain,
 * safestGuess, and carries them out with act and flag. Input is followed by stretches of harness
 * time so that the screen can catch up.
 */
#include "screen_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "dialogs/win_msg_box.h"
#include "engine/frame_cache.h"
#include "game_screen/game_scene.h"
#include "minefield/game_cell.h"
#include "minefield/game_sheet.h"
#include "minefield/game_zone.h"

namespace player {
namespace {

// Too short to promise that a flood has finished, so the next snapshot may show it half done;
// playTurns settles the board before it guesses.
constexpr double kTapSettle = 0.05;
constexpr double kLongPress = 0.45;  // beyond the sheet's hold time

// The number a cell's mark shows, from its picture; 0 for none.
int shownNumber(GameCell* cell) {
    engine::Sprite* mark = cell->findStateSprite();
    if (!mark || !mark->isVisible() || !mark->getSpriteFrame()) {
        return 0;
    }
    static const auto frames = [] {
        std::array<const engine::SpriteFrame*, 9> all{};
        char name[32];
        for (int i = 1; i <= 8; ++i) {
            std::snprintf(name, sizeof name, "kelv1_num0_%02d.png", i);
            all[size_t(i)] = engine::FrameCache::shared().getSpriteFrameByName(name);
        }
        return all;
    };
    // Looked up per call: the atlases are reloaded between test programs' cases.
    const auto all = frames();
    // The mark's frame is known to be non-null here, so a picture missing from the cache, held as
    // null, can't match by accident.
    for (int i = 1; i <= 8; ++i) {
        if (all[size_t(i)] == mark->getSpriteFrame()) {
            return i;
        }
    }
    return 0;
}

}  // namespace

bool boardWon(const GameSheet& sheet) {
    for (int y = 0; y < sheet.getRows(); ++y) {
        for (int x = 0; x < sheet.getCols(); ++x) {
            // Mines are skipped whatever their state, so flags on them don't matter, but a
            // mine-free cell that is flagged still counts as not open.
            if (!sheet.getData().isMine(x, y) && sheet.getBoard().state(x, y) != CellState::OPEN) {
                return false;
            }
        }
    }
    return true;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // The middle is taken in the node's own units, (32, 32) for a 64 x 64 node, and only then
    // converted to world space.
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

void ScreenPlayer::tapNode(const engine::Node* node, double settle) {
    // The node is read before the tap and not touched afterwards, so the tap itself may remove it.
    _h.tap(centreOf(node));
    _h.advance(settle);
}

View ScreenPlayer::see(GameScene* scene) const {
    GameSheet* sheet = scene->getZone()->getSheet();
    View view{sheet->getCols(), sheet->getRows(), sheet->getMineCount(), {}};
    view.cells.resize(size_t(view.cols * view.rows));
    for (int y = 0; y < view.rows; ++y) {
        for (int x = 0; x < view.cols; ++x) {
            GameCell* cell = sheet->getCell(x, y);
            // Cells are stored row by row: with 9 columns, cell (2, 1) is at index 1 * 9 + 2 = 11.
            SeenCell& seen = view.cells[size_t(y * view.cols + x)];
            switch (cell->getState()) {
                case GameCell::FLAG:
                    seen.kind = SeenCell::FLAG;
                    break;
                case GameCell::OPEN:
                    seen.kind = SeenCell::OPEN;
                    seen.number = shownNumber(cell);
                    break;
                // Any state other than flagged or open is reported as closed, so the solver may
                // still choose that cell.
                default:
                    seen.kind = SeenCell::CLOSED;
            }
        }
    }
    return view;
}

void ScreenPlayer::fitBoard(GameScene* scene) {
    GameZone* zone = scene->getZone();
    GameSheet* sheet = zone->getSheet();
    // The small margin keeps float rounding from asking for one more pinch at the minimum scale.
    // After six pinches it gives up silently, and playTurns reports cells that lie outside the
    // zone.
    for (int k = 0; k < 6 && sheet->getScale() > sheet->getMinScale() + 1e-3f; ++k) {
        _h.pinch(centreOf(zone), 500, 150);
        _h.advance(0.3);
    }
}

void ScreenPlayer::settle(GameScene* scene) {
    View before = see(scene);
    // Compares snapshots 0.1 s apart and stops at the first equal pair. A board that keeps
    // changing is left after 60 rounds, 6 seconds, without an error.
    for (int i = 0; i < 60; ++i) {
        _h.advance(0.1);
        View now = see(scene);
        bool same = true;
        for (size_t c = 0; c < now.cells.size() && same; ++c) {
            same = now.cells[c].kind == before.cells[c].kind && now.cells[c].number == before.cells[c].number;
        }
        if (same) {
            return;
        }
        before = std::move(now);
    }
}

void ScreenPlayer::flag(GameScene* scene, engine::Vec2 at) {
    // One flag in eight is a right click, one in eight goes through the mode button and the other
    // six are long presses, so a game exercises all three inputs.
    const int way = int(_random() % 8);
    if (way == 0) {
        _h.rightClick(at);
    } else if (way == 1) {
        tapNode(scene->getModeBtn(FLAG), 0.0);
        _h.tap(at);
        // Back to digging, because act relies on a plain tap being a dig.
        tapNode(scene->getModeBtn(DIG), 0.0);
    } else {
        _h.longPress(at, kLongPress);
    }
}

void ScreenPlayer::act(GameScene* scene, const Move& move) {
    GameCell* cell = scene->getZone()->getSheet()->getCell(move.cell.x, move.cell.y);
    const engine::Vec2 at = centreOf(cell);
    if (move.kind == Move::FLAG) {
        flag(scene, at);
    } else {
        _h.tap(at);
    }
    _h.advance(kTapSettle);
}

void ScreenPlayer::playTurns(GameScene* scene, int turns, int& guesses, bool anyOpening) {
    // Held for the turns: a tap that leaves the screen or starts a new game
    // (another's input, or a fault) must not leave the plan pointing at
    // freed cells.
    const engine::RefPtr<GameScene> heldScene(scene);
    const engine::RefPtr<GameSheet> sheet(scene->getZone()->getSheet());
    // Asked again before each move, since any tap can end the game, open a dialog or replace the
    // sheet. Comparing with the held sheet is what detects a new game.
    auto playing = [&] {
        return scene->isRunning() && scene->getZone()->getSheet() == sheet.get() && !scene->hasOpenMsgBox() &&
               !sheet->isGameOver();
    };
    const engine::Vec2 low = scene->getZone()->convertToWorldSpace(engine::Vec2());
    const engine::Rect frame(low.x, low.y, scene->getZone()->getContentSize().width,
                             scene->getZone()->getContentSize().height);
    bool opening = true;
    for (int turn = 0; turn < turns && playing(); ++turn) {
        View view = see(scene);
        std::vector<Move> moves = deduce(view);
        if (moves.empty()) {
            // Nothing certain may only mean that a flood is still running, so the board is read
            // again at rest before a guess is spent.
            settle(scene);
            if (!playing()) {
                break;
            }
            view = see(scene);
            moves = deduce(view);
            const bool anyClosed = std::any_of(view.cells.begin(), view.cells.end(),
                                               [](const SeenCell& c) { return c.kind == SeenCell::CLOSED; });
            if (moves.empty() && !anyClosed) {
                break;  // every cell flagged or open, with flags not all right: someone else's
            }
            if (moves.empty()) {
                Move guess = safestGuess(view, _random);
                if (opening && anyOpening) {
                    // Replaces only the cell and keeps the guess's kind. This applies until the
                    // first move of this call has been made.
                    guess.cell = {int(_random() % unsigned(view.cols)), int(_random() % unsigned(view.rows))};
                }
                moves.push_back(guess);
                // Added to the caller's total, which is never reset here, so one counter can run
                // over several games.
                ++guesses;
            }
        }
        for (const Move& move : moves) {
            if (!playing()) {
                break;
            }
            const engine::Vec2 at = centreOf(sheet->getCell(move.cell.x, move.cell.y));
            // A hidden cell is recorded as a failure but the move is still made, so the game goes
            // on.
            EXPECT_TRUE(frame.containsPoint(at))
                << "cell " << move.cell.x << ", " << move.cell.y << " is hidden";
            act(scene, move);
            opening = false;
        }
    }
}

WinMsgBox* ScreenPlayer::play(GameScene* scene, int& guesses, bool anyOpening) {
    fitBoard(scene);
    GameSheet* sheet = scene->getZone()->getSheet();
    // A board's worth of moves and then some: a player that stops making
    // progress is a fault, not a slow game.
    const int limit = 4 * sheet->getCols() * sheet->getRows() + 20;
    playTurns(scene, limit, guesses, anyOpening);
    EXPECT_TRUE(sheet->isGameOver()) << "the game did not end after " << limit << " turns";
    // The end animation, then the result dialog.
    for (int i = 0; i < 80; ++i) {
        auto* result = dynamic_cast<WinMsgBox*>(scene->getMsgBoxByName("WinMsgBox"));
        if (result && !result->isClosed()) {
            _h.advance(0.6);  // the dialog's opening
            return result;
        }
        _h.advance(0.1);
    }
    return nullptr;
}

}  // namespace player
