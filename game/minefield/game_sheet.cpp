// GameSheet: building the board and the rules of play.

#include "minefield/game_sheet.h"

#include <cmath>
#include <cstdio>

#include "config/config.h"
#include "engine/actions.h"
#include "engine/random.h"
#include "minefield/cell_layer.h"
#include "minefield/game_zone.h"

float GameSheet::_openDelay = 0.0f;
float GameSheet::_revealDelay = 0.0f;

namespace {

constexpr float kCellUnits = 64.0f;
constexpr float kBorder = 10.0f;
constexpr float kOpenStagger = 0.006f;
constexpr float kRevealStart = 0.64f;
constexpr float kRevealMineStagger = 0.032f;
constexpr float kRevealFlagStagger = 0.016f;
constexpr float kRevealTail = 1.0f;
constexpr float kZoomOutTime = 0.3f;

// Closed and not flagged: what the dig rule and the flood may open.
bool isOpenable(GameCell::State state) {
    return state == GameCell::NORMAL || state == GameCell::PRESS || state == GameCell::QUESTION;
}

void playSound(const char* name) {
    Config::playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

// Shows `state` on the cell once the reveal's running delay has passed.
void revealLater(GameCell* cell, GameCell::State state) {
    cell->runAction(
        engine::Sequence::create(engine::Delay::create(GameSheet::_revealDelay),
                                 engine::Call::create([cell, state] { cell->setState(state, 0); })));
}

// The name of the flag flight to (x, y).
std::string flagFlightName(int x, int y) {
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

GameSheet::GameSheet() : _data(std::make_unique<GameData>()) {}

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
    _mineCount = mines;
    setContentSize({2 * kBorder + kCellUnits * float(cols), 2 * kBorder + kCellUnits * float(rows)});
    // The current game decides the deal: the level's fixed board in the
    // challenge mode, a fresh random one in the endless mode.
    _data->initData(cols, rows, mines, Config::gameMode != 0 ? Deal::challenge(gLevel) : Deal::endless());

    removeAllChildren();
    _cellList.clear();
    _cells.fill(nullptr);
    engine::RefPtr<CellLayer> layer = CellLayer::create(this);
    layer->setPosition(kBorder, kBorder);
    _cellLayer = layer.get();
    addChild(std::move(layer));
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            engine::RefPtr<GameCell> cell = GameCell::create();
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
    if (x < 0 || x >= _cols || y < 0 || y >= _rows) {
        return nullptr;
    }
    return _cells[size_t(y * kBoardStride + x)];
}

void GameSheet::openCell(int x, int y) {
    const int value = _data->_mineMap[size_t(y * kBoardStride + x)];
    if (value == -1) {
        getCell(x, y)->setState(GameCell::MINE_HIT, 0);
    } else {
        getCell(x, y)->setState(GameCell::OPEN, value);
    }
}

void GameSheet::touchCellBegin(int x, int y) {
    GameCell* cell = getCell(x, y);
    const GameCell::State state = cell->getState();
    if (state == GameCell::NORMAL || state == GameCell::PRESS) {
        cell->setState(GameCell::PRESS, 0);
    } else if (state == GameCell::OPEN) {
        _data->visitCellAround(x, y, [this](int nx, int ny) {
            GameCell* neighbour = getCell(nx, ny);
            if (neighbour->getState() == GameCell::NORMAL) {
                neighbour->setState(GameCell::PRESS, 0);
            }
        });
    }
}

void GameSheet::cancelAllPressed() {
    for (GameCell* cell : _cellList) {
        if (cell->getState() == GameCell::PRESS) {
            cell->setState(GameCell::NORMAL, 0);
        }
    }
}

void GameSheet::touchCellEnd(int x, int y) {
    if (_clickMode == DIG || getCell(x, y)->getState() == GameCell::OPEN) {
        touchCellEndInDigMode(x, y);
    } else if (_clickMode == FLAG) {
        touchCellEndInFlagMode(x, y);
    } else if (_clickMode == QUESTION) {
        touchCellEndInQuestionMode(x, y);
    }
}

void GameSheet::touchCellEndInDigMode(int x, int y) {
    std::vector<Coord> blanks;
    std::vector<Coord> mines;
    bool opened = false;
    auto open = [&](int cx, int cy) {
        openCell(cx, cy);
        opened = true;
        const int value = _data->_mineMap[size_t(cy * kBoardStride + cx)];
        if (value == 0) {
            blanks.push_back({cx, cy});
        } else if (value == -1) {
            mines.push_back({cx, cy});
        }
    };

    GameCell* cell = getCell(x, y);
    const GameCell::State state = cell->getState();
    if (state == GameCell::NORMAL || state == GameCell::PRESS) {
        open(x, y);
    } else if (state == GameCell::OPEN) {
        int flags = 0;
        _data->visitCellAround(
            x, y, [&](int nx, int ny) { flags += getCell(nx, ny)->getState() == GameCell::FLAG ? 1 : 0; });
        if (flags == _data->_mineMap[size_t(y * kBoardStride + x)]) {
            _data->visitCellAround(x, y, [&](int nx, int ny) {
                if (isOpenable(getCell(nx, ny)->getState())) {
                    open(nx, ny);
                }
            });
        }
    }

    if (!mines.empty()) {
        fail(&mines, FAIL_MINE);
        return;
    }
    if (blanks.empty()) {
        if (opened) {
            playSound("sound/btn0.mp3");
        }
        checkWin();
        return;
    }
    openBlankRegion(blanks);
}

void GameSheet::openBlankRegion(const std::vector<Coord>& blanks) {
    _openDelay = 0.0f;
    _data->visitCellAroundRecursive(
        blanks,
        [this](int x, int y) {
            return _data->_mineMap[size_t(y * kBoardStride + x)] == 0 &&
                   isOpenable(getCell(x, y)->getState());
        },
        [this](int x, int y) {
            GameCell* cell = getCell(x, y);
            cell->runAction(engine::Sequence::create(engine::Delay::create(_openDelay),
                                                     engine::Call::create([this, cell, x, y] {
                                                         if (isOpenable(cell->getState())) {
                                                             openCell(x, y);
                                                         }
                                                     })));
            _openDelay += kOpenStagger;
        });
    _zone->runAction(engine::Sequence::create(engine::Delay::create(_openDelay),
                                              engine::Call::create([this] { checkWin(); })));
    playSound("sound/btn1.mp3");
}

void GameSheet::stopFlagFlight(int x, int y) {
    _zone->_stopFlagMoveAnimation(flagFlightName(x, y));
}

void GameSheet::flyFlagTo(int x, int y) {
    GameCell* cell = getCell(x, y);
    const engine::Vec2 target = cell->convertToWorldSpace(cell->getContentSize().toVec2() * 0.5f);
    // The flight lives in the zone's parent, so it holds the cell it lands on.
    _zone->_runFlagMoveAnimation(flagFlightName(x, y), target,
                                 [cell = engine::RefPtr<GameCell>(cell)] { cell->setStateFlag(true); });
}

void GameSheet::touchCellEndInFlagMode(int x, int y) {
    stopFlagFlight(x, y);
    GameCell* cell = getCell(x, y);
    const GameCell::State state = cell->getState();
    if (isOpenable(state)) {
        cell->setState(GameCell::NORMAL, 0);
        cell->setStateFlag(false);
        flyFlagTo(x, y);
    } else if (state == GameCell::FLAG) {
        cell->setState(GameCell::NORMAL, 0);
    }
    playSound("sound/btn.mp3");
    countRemaining();
}

void GameSheet::touchCellEndInQuestionMode(int x, int y) {
    stopFlagFlight(x, y);
    GameCell* cell = getCell(x, y);
    const GameCell::State state = cell->getState();
    if (state == GameCell::NORMAL || state == GameCell::PRESS || state == GameCell::FLAG) {
        cell->setState(GameCell::QUESTION, 0);
    } else if (state == GameCell::QUESTION) {
        cell->setState(GameCell::NORMAL, 0);
    }
    playSound("sound/btn.mp3");
    countRemaining();
}

void GameSheet::touchCellHoldEnd(int x, int y) {
    stopFlagFlight(x, y);
    GameCell* cell = getCell(x, y);
    const GameCell::State state = cell->getState();
    if (state == GameCell::NORMAL || state == GameCell::PRESS) {
        cell->setStateFlag(false);
        flyFlagTo(x, y);
    } else if (state == GameCell::FLAG) {
        cell->setState(GameCell::QUESTION, 0);
    } else if (state == GameCell::QUESTION) {
        cell->setState(GameCell::NORMAL, 0);
    }
    if (cell->getState() != GameCell::OPEN) {
        playSound("sound/btn.mp3");
    }
    countRemaining();
}

int GameSheet::countRemaining() {
    int flags = 0;
    for (const GameCell* cell : _cellList) {
        flags += cell->getState() == GameCell::FLAG ? 1 : 0;
    }
    const int remaining = _mineCount - flags;
    if (_zone->onMineCountChange) {
        _zone->onMineCountChange(remaining);
    }
    return remaining;
}

bool GameSheet::checkWin() {
    // A win test still pending from a flood must not turn a game that has
    // meanwhile been lost into a win.
    if (_gameOver) {
        return false;
    }
    for (int y = 0; y < _rows; ++y) {
        for (int x = 0; x < _cols; ++x) {
            if (_data->_mineMap[size_t(y * kBoardStride + x)] != -1 &&
                getCell(x, y)->getState() != GameCell::OPEN) {
                return false;
            }
        }
    }
    if (_zone->onMineCountChange) {
        _zone->onMineCountChange(0);
    }
    win();
    return true;
}

void GameSheet::closePlay() {
    _gameOver = true;
    endOfMutiTouch();
    setListenerMutiFinger(false);
    setListenerGameOverEnable(true);
}

void GameSheet::win() {
    closePlay();
    for (int y = 0; y < _rows; ++y) {
        for (int x = 0; x < _cols; ++x) {
            GameCell* cell = getCell(x, y);
            if (_data->_mineMap[size_t(y * kBoardStride + x)] == -1 && cell->getState() != GameCell::FLAG) {
                cell->setState(GameCell::FLAG, 0);
            }
        }
    }
    GameZone* zone = _zone;
    runAction(engine::Sequence::create(engine::ScaleTo::create(kZoomOutTime, _minScale),
                                       engine::Call::create([zone] {
                                           if (zone->onOverAnimationEnd) {
                                               zone->onOverAnimationEnd();
                                           }
                                       })));
    _zone->gameOver(WIN);
}

void GameSheet::fail(const std::vector<Coord>* mines, GameResult result) {
    closePlay();
    if (mines && !mines->empty()) {
        _revealDelay = kRevealStart;
        _data->visitAllWhirl(mines->front(), [this](int x, int y) {
            GameCell* cell = getCell(x, y);
            const bool isMine = _data->_mineMap[size_t(y * kBoardStride + x)] == -1;
            const GameCell::State state = cell->getState();
            if (state == GameCell::FLAG && !isMine) {
                revealLater(cell, GameCell::ERROR);
                _revealDelay += kRevealFlagStagger;
            } else if (isMine && state != GameCell::FLAG && state != GameCell::MINE_HIT) {
                revealLater(cell, GameCell::MINE);
                _revealDelay += kRevealMineStagger;
            }
            return true;
        });
        _revealDelay += kRevealTail;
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
    const int startY = std::min(int(engine::randomUnit() * float(_rows + 1)), _rows);
    bool found = false;
    Coord target{0, 0};
    _data->visitAllWhirl({startX, startY}, [&](int x, int y) {
        if (_data->_mineMap[size_t(y * kBoardStride + x)] != 0) {
            return true;
        }
        bool blankNeighbour = false;
        _data->visitCellAround(x, y, [&](int nx, int ny) {
            blankNeighbour = blankNeighbour || _data->_mineMap[size_t(ny * kBoardStride + nx)] == 0;
        });
        if (!blankNeighbour) {
            return true;
        }
        found = true;
        target = {x, y};
        return false;
    });
    if (!found) {
        return false;
    }
    touchCellEndInDigMode(target.x, target.y);
    const engine::Size zone = _zone->getContentSize();
    position = {zone.width / 2 - kCellUnits * float(target.x),
                zone.height / 2 - kCellUnits * float(target.y)};
    return true;
}
