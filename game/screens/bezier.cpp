/*
 * Builds one band of the level map and re-targets it. init() sizes the band from the visible
 * width, works out the button spacing if no band has done so yet, and has createUI() draw the
 * right-bulging curve and set the buttons on it. After that setIndex() does the rest: it renumbers
 * and mirrors the buttons, turns the path and moves the band.
 */
#include "screens/bezier.h"

#include <algorithm>
#include <cmath>

#include "engine/stage.h"
#include "screens/level_btn.h"
#include "widgets/draw_utils.h"

std::vector<float> Bezier::_btnMargin;

namespace {

constexpr float kControlOvershoot = 120;
constexpr float kPathWidth = 20;

}  // namespace

engine::RefPtr<Bezier> Bezier::create(int count) {
    return engine::createHelper<Bezier>(count);
}

bool Bezier::init(int count) {
    if (!Node::init()) {
        return false;
    }
    const float visibleWidth = engine::Stage::current()->getVisibleSize().width;
    // At a visible width of 720 the half width is 340 and the band stands at x 330.
    _halfWidth = visibleWidth / 2 - 20;
    _xPosition = visibleWidth / 2 - 30;
    setContentSize(engine::Size(2 * _halfWidth, _bandHeight));
    setAnchorPoint(engine::Vec2(0.5f, 0));
    // The size of the shared vector tells whether the steps have been computed.
    if (_btnMargin.size() != size_t(kButtonsPerBand)) {
        computeButtonMargins();
    }
    createUI(count);
    return true;
}

void Bezier::initBezierConfig(engine::Vec2& p0, engine::Vec2& p1, engine::Vec2& p2, engine::Vec2& p3,
                              Side side) const {
    const float s = side == RIGHT ? 1.0f : -1.0f;
    p0 = engine::Vec2(0, 0);
    p1 = engine::Vec2(s * _halfWidth, -kControlOvershoot);
    p2 = engine::Vec2(s * _halfWidth, _bandHeight + kControlOvershoot);
    p3 = engine::Vec2(0, _bandHeight);
}

void Bezier::computeButtonMargins() {
    engine::Vec2 p0, p1, p2, p3;
    initBezierConfig(p0, p1, p2, p3, RIGHT);
    const int n = kButtonsPerBand;
    std::vector<float> chords(static_cast<size_t>(n));
    float total = 0;
    for (int i = 0; i < n; ++i) {
        const engine::Vec2 a = DrawUtils::bezierat(p0, p1, p2, p3, float(i) / float(n));
        const engine::Vec2 b = DrawUtils::bezierat(p0, p1, p2, p3, float(i + 1) / float(n));
        chords[size_t(i)] = a.distance(b);
        total += chords[size_t(i)];
    }
    _btnMargin.clear();
    float sum = 0;
    for (float chord : chords) {
        // Each step is inversely proportional to its chord: chords of 100 and 50 get steps in the
        // ratio 1 to 2. The constant factors cancel when the loop below scales the sum to 1.
        _btnMargin.push_back(total / chord / float(n) / float(n));
        sum += _btnMargin.back();
    }
    for (float& margin : _btnMargin) {
        margin /= sum;
    }
}

void Bezier::createUI(int count) {
    engine::RefPtr<engine::Node> path = engine::Node::create();
    path->setContentSize(engine::Size(_halfWidth, _bandHeight));
    // The pivot is the middle of the centre line, which setIndex() needs for its half turn.
    path->setAnchorPoint(engine::Vec2(0, 0.5f));
    path->setPosition(_halfWidth, _bandHeight / 2);
    _pathNode = path.get();

    engine::Vec2 p0, p1, p2, p3;
    initBezierConfig(p0, p1, p2, p3, RIGHT);
    DrawUtils::setBrush("kelv1_level_path0_0.png", DrawUtils::SPRITE_FRAME, engine::Color3B::WHITE);
    engine::RefPtr<engine::Node> curve = DrawUtils::drawBezier(p0, p1, p2, p3, 0, 1, kPathWidth);
    curve->setName("path");
    curve->setContentSize(path->getContentSize());
    curve->setPosition(0, 0);
    path->addChild(curve);
    addChild(path);

    // The first button stands at the start of the curve and none at t = 1, because that point is
    // the start of the next band.
    float t = 0;
    const int buttons = std::min(count, _buttonsPerBand);
    for (int n = 0; n < buttons; ++n) {
        engine::RefPtr<LevelBtn> button = LevelBtn::create();
        if (!button) {
            continue;
        }
        const engine::Vec2 at = DrawUtils::bezierat(p0, p1, p2, p3, t);
        button->setPosition(_halfWidth + at.x, at.y);
        _buttons.push_back(button.get());
        addChild(button);
        t += _btnMargin[size_t(n)];
    }
}

void Bezier::setIndex(int index) {
    _index = index;
    const bool odd = index % 2 != 0;
    const float side = odd ? -1.0f : 1.0f;
    for (size_t n = 0; n < _buttons.size(); ++n) {
        LevelBtn* button = _buttons[n];
        button->setLevel(int(n) + kButtonsPerBand * index);
        // Taking the distance from the centre line makes repeated calls harmless: with a half
        // width of 340, x 500 becomes 180 on an odd band and 500 again on an even one.
        button->setPositionX(_halfWidth + side * std::fabs(_halfWidth - button->getPositionX()));
    }
    // The curve is symmetric about its half height, so a half turn gives the same shape as a
    // mirror image and matches the mirrored buttons.
    _pathNode->setRotation(odd ? 180.0f : 0.0f);
    setPosition(_xPosition, _baseY + _bandHeight * float(index));
}

void Bezier::onEnter() {
    Node::onEnter();
    // Before the first setIndex() the number is -1; the levels are then -5 to -1, which the
    // buttons hide.
    setIndex(_index);
}
