// GameSheet: building the board, and showing what the board model reports.

#include "minefield/game_sheet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "config/config.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "engine/stage.h"
#include "minefield/cell_geometry.h"
#include "minefield/cell_layer.h"
#include "minefield/game_zone.h"

// Running start times, in seconds, for the staggered actions of a flood and of a loss reveal. They
// are static and so shared by all sheets; openBlankRegion() and fail() set them afresh before
// counting up.
float GameSheet::_openDelay = 0.0f;
float GameSheet::_revealDelay = 0.0f;

namespace {

// Seconds between two cells of a flood: 100 cells take 0.6 s.
constexpr float kOpenStagger = 0.006f;
constexpr float kRevealStart = 0.64f;
constexpr float kRevealMineStagger = 0.032f;
constexpr float kRevealFlagStagger = 0.016f;
constexpr float kRevealTail = 1.0f;
constexpr float kZoomOutTime = 0.3f;
// Explosions running at once during a reveal: 1.5 s of animation at one
// mine per kRevealMineStagger is 47; the rest is margin.
constexpr size_t kPooledExplosions = 64;

void playSound(const char* name) {
    Config::playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

// The name of the flag flight to (x, y).
std::string flagFlightName(int x, int y) {
    // Two ints of the longest form, 11 characters each, need 5 + 11 + 1 + 11 + 1 = 29 bytes, so
    // the name is not cut off.
    char name[32];
    std::snprintf(name, sizeof name, "flag_%d_%d", x, y);
    return name;
}

}  // namespace

engine::RefPtr<GameSheet> GameSheet::create(int cols, int rows, int mines, GameZone* zone) {
    engine::RefPtr<GameSheet> sheet = engine::createHelper<GameSheet>();
    if (!sheet) {
        return nullptr;
    }
    sheet->_zone = zone;
    sheet->initCells(cols, rows, mines);
    return sheet;
}

GameSheet::GameSheet() = default;

GameSheet::~GameSheet() = default;

bool GameSheet::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void GameSheet::initCells(int cols, int rows, int mines) {
    assertPara(cols, rows, mines);
    _cols = cols;
    _rows = rows;
    setContentSize(
        {2 * kSheetBorder + kCellUnits * float(cols), 2 * kSheetBorder + kCellUnits * float(rows)});
    // The current game decides the deal: the level's fixed board in the
    // challenge mode, a fresh random one in the endless mode.
    _board.deal(cols, rows, mines, Config::isChallengeGame() ? Deal::challenge(gLevel) : Deal::endless());

    removeAllChildren();
    _cellList.clear();
    _cells.fill(nullptr);
    engine::RefPtr<CellLayer> layer = CellLayer::create(this);
    layer->setPosition(kSheetBorder, kSheetBorder);
    _cellLayer = layer.get();
    addChild(std::move(layer));
    // Any cell may come to show a mark (its number, a flag, a question mark,
    // or a mine or a wrong flag after a loss), and a mine shown after a loss
    // its explosion as well: one sprite for each, so no reveal runs dry.
    _overlayPool.prepare(size_t(cols * rows + _board.mineCount()), kPooledExplosions);
    // Those are all quads the reveal may come to draw besides the cells.
    if (engine::Stage* stage = getStage()) {
        stage->reserveQuads(size_t(2 * cols * rows + _board.mineCount()));
    }
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            engine::RefPtr<GameCell> cell = GameCell::create();
            cell->setOverlayPool(&_overlayPool);
            cell->setPosition(kCellUnits * float(x), kCellUnits * float(y));
            _cellList.push_back(cell.get());
            _cells[size_t(y * kBoardStride + x)] = cell.get();
            _cellLayer->addChild(std::move(cell));
        }
    }

    setListenerMutiFinger(true);
    setListenerGameOverEnable(false);
    setListenerMouseEnable(true);
}

GameCell* GameSheet::getCell(int x, int y) const {
    // Without this test an x at or past the stride would land in another row's slot.
    if (x < 0 || x >= _cols || y < 0 || y >= _rows) {
        return nullptr;
    }
    return _cells[size_t(y * kBoardStride + x)];
}

void GameSheet::show(const BoardModel::Change& change) {
    GameCell* cell = getCell(change.cell.x, change.cell.y);
    cell->setState(change.to, change.number);
    if (change.to == GameCell::MINE || change.to == GameCell::MINE_HIT) {
        playExplosionSound();
    }
}

void GameSheet::show(const BoardModel::Changes& changes) {
    for (const BoardModel::Change& change : changes) {
        show(change);
    }
}

void GameSheet::playExplosionSound() {
    // lrand48() yields 0 to 2^31 - 1, so r runs from 0 to just below 1 and the two sounds are
    // about equally likely.
    const double r = double(lrand48()) / 2147483648.0;
    playSound(r > 0.5 ? "sound/bomb.mp3" : "sound/bomb0.mp3");
}

void GameSheet::openCell(int x, int y) {
    show(_board.open(x, y));
}

void GameSheet::touchCellBegin(int x, int y) {
    show(_board.press(x, y));
}

void GameSheet::cancelAllPressed() {
    show(_board.releasePressed());
}

void GameSheet::touchCellEnd(int x, int y) {
    // An open cell is treated as a dig in every mode, so the flag and question branches see only
    // cells that are not open.
    if (_clickMode == DIG || _board.state(x, y) == GameCell::OPEN) {
        touchCellEndInDigMode(x, y);
    } else if (_clickMode == FLAG) {
        touchCellEndInFlagMode(x, y);
    } else if (_clickMode == QUESTION) {
        touchCellEndInQuestionMode(x, y);
    }
}

void GameSheet::touchCellEndInDigMode(int x, int y) {
    const BoardModel::Dig dig = _board.dig(x, y);
    // Opened cells are shown before the outcome is decided. A mine then ends the game at once,
    // ahead of any blank region and without a win test.
    show(dig.opened);
    if (!dig.mines.empty()) {
        fail(&dig.mines, FAIL_MINE);
        return;
    }
    // Without a blank cell nothing more will open, so a win can be tested now; otherwise
    // openBlankRegion() tests for it after the flood.
    if (dig.blanks.empty()) {
        if (!dig.opened.empty()) {
            playSound("sound/btn0.mp3");
        }
        checkWin();
        return;
    }
    openBlankRegion(dig.blanks);
}

void GameSheet::openBlankRegion(const std::vector<Coord>& blanks) {
    // Ten flooded cells are due at 0, 0.006 ... 0.054 s, and the win test at 0.06 s, after the
    // last of them.
    _openDelay = 0.0f;
    for (const Coord& c : _board.floodOrder(blanks)) {
        getCell(c.x, c.y)->runAction(
            engine::Sequence::create(engine::Delay::create(_openDelay), engine::Call::create([this, c] {
                                         // The board is asked again when the delay ends, not when
                                         // the flood is planned; an empty result leaves the
                                         // picture as it is.
                                         if (auto opened = _board.openFlooded(c.x, c.y)) {
                                             show(*opened);
                                         }
                                     })));
        _openDelay += kOpenStagger;
    }
    _zone->runAction(engine::Sequence::create(engine::Delay::create(_openDelay),
                                              engine::Call::create([this] { checkWin(); })));
    playSound("sound/btn1.mp3");
}

void GameSheet::stopFlagFlight(int x, int y) {
    _zone->_stopFlagMoveAnimation(flagFlightName(x, y));
}

void GameSheet::flyFlagTo(int x, int y) {
    GameCell* cell = getCell(x, y);
    // World coordinates, because the flight runs outside the sheet.
    const engine::Vec2 target = cell->convertToWorldSpace(cell->getContentSize().toVec2() * 0.5f);
    // The flight lives in the zone's parent, so it holds the cell it lands on.
    _zone->_runFlagMoveAnimation(flagFlightName(x, y), target,
                                 [cell = engine::RefPtr<GameCell>(cell)] { cell->setStateFlag(true); });
}

void GameSheet::touchCellEndInFlagMode(int x, int y) {
    // A flight still on its way would show its flag on landing, over whatever this tap makes of
    // the cell, so it is stopped before the board changes.
    stopFlagFlight(x, y);
    if (const auto change = _board.flagTap(x, y)) {
        if (change->to == GameCell::FLAG) {
            // The cell shows closed until its flag has flown in.
            GameCell* cell = getCell(x, y);
            // Clears any question mark or pressed look; setStateFlag(false) then records FLAG
            // without touching the picture.
            cell->setState(GameCell::NORMAL, 0);
            cell->setStateFlag(false);
            flyFlagTo(x, y);
        } else {
            show(*change);
        }
    }
    playSound("sound/btn.mp3");
    countRemaining();
}

void GameSheet::touchCellEndInQuestionMode(int x, int y) {
    stopFlagFlight(x, y);
    if (const auto change = _board.questionTap(x, y)) {
        show(*change);
    }
    playSound("sound/btn.mp3");
    countRemaining();
}

void GameSheet::touchCellHoldEnd(int x, int y) {
    stopFlagFlight(x, y);
    if (const auto change = _board.hold(x, y)) {
        if (change->to == GameCell::FLAG) {
            getCell(x, y)->setStateFlag(false);
            flyFlagTo(x, y);
        } else {
            show(*change);
        }
    }
    // The state is read after the hold has been applied; holding an open cell makes no sound here.
    if (_board.state(x, y) != GameCell::OPEN) {
        playSound("sound/btn.mp3");
    }
    countRemaining();
}

int GameSheet::countRemaining() {
    const int remaining = _board.remainingMines();
    if (_zone->onMineCountChange) {
        _zone->onMineCountChange(remaining);
    }
    return remaining;
}

bool GameSheet::checkWin() {
    // A win test still pending from a flood must not turn a game that has
    // meanwhile been lost into a win: the board answers false once it is over.
    if (!_board.isWon()) {
        return false;
    }
    // The listener gets 0 whatever number of flags the player has placed.
    if (_zone->onMineCountChange) {
        _zone->onMineCountChange(0);
    }
    win();
    return true;
}

// Both endings call this after telling the board and before showing any final picture.
void GameSheet::closePlay() {
    endOfMutiTouch();
    setListenerMutiFinger(false);
    setListenerGameOverEnable(true);
}

void GameSheet::win() {
    const BoardModel::Changes flags = _board.win();
    closePlay();
    show(flags);
    GameZone* zone = _zone;
    runAction(engine::Sequence::create(engine::ScaleTo::create(kZoomOutTime, _minScale),
                                       engine::Call::create([zone] {
                                           if (zone->onOverAnimationEnd) {
                                               zone->onOverAnimationEnd();
                                           }
                                       })));
    // The zone learns the result at once, while onOverAnimationEnd waits for the 0.3 s zoom-out.
    _zone->gameOver(WIN);
}

void GameSheet::fail(const std::vector<Coord>* mines, GameResult result) {
    const BoardModel::Changes reveal = _board.lose(mines);
    closePlay();
    if (mines && !mines->empty()) {
        _revealDelay = kRevealStart;
        for (const BoardModel::Change& change : reveal) {
            getCell(change.cell.x, change.cell.y)
                ->runAction(engine::Sequence::create(engine::Delay::create(_revealDelay),
                                                     engine::Call::create([this, change] {
                                                         _board.reveal(change);
                                                         show(change);
                                                     })));
            _revealDelay += change.to == GameCell::ERROR ? kRevealFlagStagger : kRevealMineStagger;
        }
        _revealDelay += kRevealTail;
        // The explosions start as the mines' turns come, at most the pool's
        // at once.
        if (engine::Stage* stage = getStage()) {
            stage->getActionManager().reserve(kPooledExplosions);
        }
    } else {
        _revealDelay = 0.0f;
    }
    GameZone* zone = _zone;
    _zone->runAction(
        engine::Sequence::create(engine::Delay::create(_revealDelay), engine::Call::create([zone] {
                                     if (zone->onOverAnimationEnd) {
                                         zone->onOverAnimationEnd();
                                     }
                                 })));
    Config::shakeNode(_cellLayer, _revealDelay, 0.02f, kRevealStart, 1.0f, 6.0f);
    runAction(engine::ScaleTo::create(kZoomOutTime, _minScale));
    _zone->gameOver(result);
}

bool GameSheet::openAreaRandom(engine::Vec2& position) {
    // Both bounds included: the start may lie one step beyond the board.
    const int startX = std::min(int(engine::randomUnit() * float(_cols + 1)), _cols);
    // For 9 rows the unit number is multiplied by 10 and cut to 0 ... 9; min() keeps 9 should the
    // product reach 10.
    const int startY = std::min(int(engine::randomUnit() * float(_rows + 1)), _rows);
    const std::optional<Coord> target = _board.findOpeningArea({startX, startY});
    if (!target) {
        // No area was found: nothing is opened and position keeps the caller's value.
        return false;
    }
    // Played as an ordinary dig, with its sound, flood and win test.
    touchCellEndInDigMode(target->x, target->y);
    const engine::Size zone = _zone->getContentSize();
    // Offset in unzoomed units from half the zone's size: a zone 640 wide and column 3 give 320 -
    // 64 x 3 = 128.
    position = {zone.width / 2 - kCellUnits * float(target->x),
                zone.height / 2 - kCellUnits * float(target->y)};
    return true;
}
