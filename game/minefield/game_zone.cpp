/*
 * Holds one GameSheet in a scrolling frame and runs the clock of its game. Starting a game
 * replaces the sheet, sets its zoom and starts the timer; the end of the game stops the timer and
 * passes the result on. When a zoom changes the sheet's size, the sheet calls setInnerSize, which
 * resizes the inner container, pulls it back over the frame and picks the axes that may scroll.
 * Flying flags are children of the zone's parent, so they do not go away with the sheet and are
 * removed by their tag. The hooks are optional and are tested before each call.
 */
#include "minefield/game_zone.h"

#include <vector>

#include "board/assert_para.h"
#include "board/level_data.h"
#include "config/config.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "minefield/game_sheet.h"

namespace {

constexpr float kAutoOpenDensity = 0.19f;
constexpr double kClockDelay = 0.1;
constexpr double kClockInterval = 1.0;
// Seconds a flag takes per 1000 units of flight.
constexpr float kFlagFlightTime = 0.2f;
constexpr int kFlagFlightZOrder = 10;
// Marks the flying flags among the children of the zone's parent.
constexpr int kFlagFlightTag = 0x666c6167;

// The position along one axis that makes content of `size` (anchored at
// `anchor`) cover a frame of `frame` from 0: its near edge pulled back to 0
// if it lies inside, then its far edge out to the frame's if it lies inside.
float coverFrame(float position, float anchor, float size, float frame) {
    // With anchor 0, size 1000 and frame 600, position 50 becomes 0, and -500, whose far edge is
    // at 500, becomes -400. The size should be at least the frame's, which setInnerSize ensures;
    // for smaller content the far edge wins.
    if (position - anchor * size > 0) {
        position = anchor * size;
    }
    if (position + (1 - anchor) * size < frame) {
        position = frame - (1 - anchor) * size;
    }
    return position;
}

}  // namespace

GameZone::GameZone() = default;

GameZone::~GameZone() = default;

bool GameZone::init() {
    if (!ScrollView::init()) {
        return false;
    }
    setTouchEnabled(true);
    // The sheet's own listener needs the same touches that scroll this view.
    setSwallowTouches(false);
    setDirection(engine::ScrollDirection::Both);
    setBounceEnabled(true);
    setInertiaScrollEnabled(false);
    setScrollBarEnabled(false);
    setBackgroundColorType(engine::BackgroundColorType::Solid);
    setBackgroundColor({190, 199, 201});
    bindCustomEvent();
    return true;
}

// Time in the background does not count: the clock pauses on leaving and goes on after the return.
void GameZone::bindCustomEvent() {
    engine::EventDispatcher& dispatcher = getStage()->getEventDispatcher();
    dispatcher.addEventListenerWithSceneGraphPriority(
        engine::CustomListener::create("CE_COME_TO_BACKGROUND", [this] { _timer.pause(); }), this);
    dispatcher.addEventListenerWithSceneGraphPriority(
        engine::CustomListener::create("CE_COME_TO_FOREGROUND", [this] { _timer.resume(); }), this);
}

void GameZone::newGame(int cols, int rows, int mines) {
    assertPara(cols, rows, mines);
    stopAllActions();
    // Goes before the old sheet does, because a landing flag reports to the sheet that sent it.
    removeFlagFlights();
    if (_sheet) {
        _sheet->removeFromParent();
        _sheet = nullptr;
    }
    engine::RefPtr<GameSheet> sheet = GameSheet::create(cols, rows, mines, this);
    _sheet = sheet.get();
    addChild(std::move(sheet));
    // Must precede initScale, which reads the limit set here, and must follow the creation, which
    // gives the sheet its size.
    _sheet->adjustScaleRange();
    _sheet->initScale();

    // Dense boards start with a region already open: 99 mines on 30 by 16 is about 0.206 and
    // qualifies, 40 on 16 by 16 is about 0.156 and does not.
    if (float(mines) / float(cols * rows) >= kAutoOpenDensity) {
        engine::Vec2 position;
        if (_sheet->openAreaRandom(position)) {
            // The jump is left to the scheduler, so `position` is captured by value: the local is
            // gone by the time it runs.
            scheduleOnce(
                [this, position](float) {
                    getInnerContainer()->setPosition(position);
                    adjustInnerPosition();
                },
                0.0f, "delayAutoOpen");
        }
    }

    if (onMineCountChange) {
        // No flag stands on a new board, so the remaining count is the full number of mines.
        onMineCountChange(mines);
    }
    if (onNewGame) {
        onNewGame();
    }
    _timer.schedule([this](double seconds) { reportTick(seconds); }, kClockDelay, kClockInterval, 0.0,
                    MyTimer::COUNT_UP, nullptr);
}

void GameZone::newGame() {
    const sLevelData& level = LevelData::getLevel(gLevel);
    newGame(level.cols, level.rows, level.mines);
    // The countdown starts at three times the level's seconds: 100 gives 300.
    const float start = level.seconds * 3.0f;
    // Running out of time loses without a mine, hence the null list. The callback captures the
    // zone, so it reaches the sheet in place when it fires.
    _timer.schedule([this](double seconds) { reportTick(seconds); }, kClockDelay, kClockInterval,
                    double(start), MyTimer::COUNT_DOWN, [this] { _sheet->fail(nullptr, FAIL_TIMEOUT); });
}

void GameZone::reportTick(double seconds) {
    if (onTimerTick) {
        onTimerTick(seconds);
    }
}

void GameZone::gameOver(GameResult result) {
    // Stopped before the report, so a countdown cannot run out after a win.
    _timer.unschedule();
    if (onGameOver) {
        onGameOver(result);
    }
}

// The mode lives on the sheet: a call before the first game has no effect, and a new sheet does
// not take over the old one's mode.
void GameZone::setClickMode(ClickMode mode) {
    if (_sheet) {
        _sheet->_clickMode = mode;
    }
}

void GameZone::_runFlagMoveAnimation(const std::string& name, const engine::Vec2& target,
                                     std::function<void()> completion) {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    // A name stands for one flight, so a second one under the same name replaces the first.
    _stopFlagMoveAnimation(name);
    engine::RefPtr<engine::Sprite> flag = engine::Sprite::createWithSpriteFrameName("kelv1_flag0_0.png");
    if (!flag) {
        // Without its picture the flag lands at once, so the cell still
        // shows its mark.
        if (completion) {
            completion();
        }
        return;
    }
    // Both ends are world points; the flag flies in the parent's space, above the zone.
    const engine::Vec2 from = parent->convertToNodeSpace(_flagMoveStartPos);
    const engine::Vec2 to = parent->convertToNodeSpace(target);
    // The speed is constant, so the time grows with the distance: 500 units take 0.1 s.
    const float seconds = from.distance(to) / 1000.0f * kFlagFlightTime;
    flag->setPosition(from);
    flag->setTag(kFlagFlightTag);
    // The completion runs on arrival, before the flag removes itself.
    flag->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, to),
                                             engine::Call::create(std::move(completion)),
                                             engine::RemoveSelf::create()));
    parent->addChild(std::move(flag), kFlagFlightZOrder, name);
}

void GameZone::_stopFlagMoveAnimation(const std::string& name) {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    if (engine::Node* flag = parent->getChildByName(name)) {
        parent->removeChild(flag);
    }
}

void GameZone::removeFlagFlights() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    // Collected first, because removing a child changes the list being walked.
    std::vector<engine::Node*> flights;
    for (const engine::RefPtr<engine::Node>& child : parent->getChildren()) {
        if (child->getTag() == kFlagFlightTag) {
            flights.push_back(child.get());
        }
    }
    for (engine::Node* flight : flights) {
        parent->removeChild(flight);
    }
}

void GameZone::setContentSize(const engine::Size& size) {
    ScrollView::setContentSize(size);
    if (_sheet) {
        // The fitting scale depends on the zone's size. The sheet keeps its current scale; only
        // the limit moves.
        _sheet->adjustScaleRange();
    }
}

void GameZone::setDirection(engine::ScrollDirection direction) {
    switch (direction) {
        case engine::ScrollDirection::None:
            setTouchEnabled(false);
            adjustInnerPosition();
            break;
        case engine::ScrollDirection::Vertical:
            setTouchEnabled(true);
            // The axis that no longer scrolls is put in place here, since the finger cannot
            // correct it afterwards.
            adjustInnerPositionHorizontal();
            break;
        case engine::ScrollDirection::Horizontal:
            setTouchEnabled(true);
            adjustInnerPositionVertical();
            break;
        case engine::ScrollDirection::Both:
            setTouchEnabled(true);
            break;
    }
    ScrollView::setDirection(direction);
}

// An inner size of 1300 by 500 in a zone of 800 by 600 fits in height only, so it scrolls
// horizontally. An equal size counts as fitting.
void GameZone::adjustDirection() {
    const engine::Size inner = getInnerContainerSize();
    const engine::Size zone = getContentSize();
    const bool widthFits = inner.width <= zone.width;
    const bool heightFits = inner.height <= zone.height;
    if (widthFits && heightFits) {
        setDirection(engine::ScrollDirection::None);
    } else if (widthFits) {
        setDirection(engine::ScrollDirection::Vertical);
    } else if (heightFits) {
        setDirection(engine::ScrollDirection::Horizontal);
    } else {
        setDirection(engine::ScrollDirection::Both);
    }
}

void GameZone::setInnerSize(const engine::Size& size) {
    engine::Node* inner = getInnerContainer();
    // Read before the resize; afterwards the differences used for centring would be zero.
    const engine::Size old = inner->getContentSize();
    const engine::Size zone = getContentSize();
    float width = size.width;
    if (width < zone.width) {
        engine::log("Inner width <= scrollview width, it will be force sized!");
        width = zone.width;
    }
    float height = size.height;
    if (height < zone.height) {
        engine::log("Inner height <= scrollview height, it will be force sized!");
        height = zone.height;
    }
    inner->setContentSize({width, height});
    // Grow or shrink around the centre, so a zoom keeps the middle in view.
    inner->setPosition(inner->getPosition() -
                       engine::Vec2((width - old.width) / 2, (height - old.height) / 2));
    // Clamped after the shift, which can leave a gap at an edge when the content shrinks.
    adjustInnerPosition();
    adjustDirection();
}

// `centre` is a world point and `side` the length of the square on the screen, zoom included.
void GameZone::keepInView(const engine::Vec2& centre, float side) {
    const engine::Vec2 p = convertToNodeSpace(centre);
    const engine::Size frame = getContentSize();
    // The smallest move that brings the square inside. With side 64 and length 600, a centre at 20
    // moves by 12, one at 590 by -22 and one at 300 not at all.
    const auto shift = [half = side / 2](float at, float length) {
        if (at - half < 0) {
            return half - at;
        }
        return at + half > length ? length - at - half : 0.0f;
    };
    engine::Node* inner = getInnerContainer();
    inner->setPosition(inner->getPosition() +
                       engine::Vec2(shift(p.x, frame.width), shift(p.y, frame.height)));
    adjustInnerPosition();
}

void GameZone::adjustInnerPosition() {
    adjustInnerPositionVertical();
    adjustInnerPositionHorizontal();
}

void GameZone::adjustInnerPositionVertical() {
    engine::Node* inner = getInnerContainer();
    inner->setPositionY(coverFrame(inner->getPositionY(), inner->getAnchorPoint().y,
                                   inner->getContentSize().height, getContentSize().height));
}

void GameZone::adjustInnerPositionHorizontal() {
    engine::Node* inner = getInnerContainer();
    inner->setPositionX(coverFrame(inner->getPositionX(), inner->getAnchorPoint().x,
                                   inner->getContentSize().width, getContentSize().width));
}
