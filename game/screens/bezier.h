#pragma once

#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"

class LevelBtn;

// One band of the challenge map: 200 units of winding path drawn along a
// cubic Bezier curve, with five level buttons spread along it. Band b holds
// levels 5b ... 5b + 4 (counted from 0); even bands bulge to the right of
// the centre line, odd ones to the left, and each band starts where the one
// below ends, so the path winds up the map.
//
// The path is drawn once, when the band is made; setIndex re-targets the
// band (moves it, turns its path, re-reads its buttons' levels) without
// drawing anything new, which lets the map recycle a small pool of bands.
// Main thread only.
class Bezier : public engine::Node {
public:
    enum Side : int { LEFT = 0, RIGHT = 1 };

    static constexpr int kButtonsPerBand = 5;
    static constexpr float kBandHeight = 200;
    static constexpr float kBaseY = 100;  // band 0's y in the map

    // A band of min(count, 5) buttons, with no band number yet (-1).
    static engine::RefPtr<Bezier> create(int count);

    using engine::Node::init;
    bool init(int count);

    // The control points of the curve bulging to `side`, in the path's own
    // space: from (0, 0) on the centre line up to (0, 200).
    void initBezierConfig(engine::Vec2& p0, engine::Vec2& p1, engine::Vec2& p2, engine::Vec2& p3,
                          Side side) const;
    void createUI(int count);

    // Shows band `index`: its buttons get levels 5 * index + n (levels out
    // of 0 ... 998 hide), mirrored to the left on odd bands, and the band
    // stands at (x position, 100 + 200 * index) in the map.
    void setIndex(int index);
    int getIndex() const { return _index; }

    // Re-applies the band number, so a return to the map shows fresh locks,
    // stars and times.
    void onEnter() override;

    const std::vector<LevelBtn*>& getButtons() const { return _buttons; }
    engine::Node* getPathNode() const { return _pathNode; }
    float getHalfWidth() const { return _halfWidth; }

    // The curve-parameter steps between consecutive buttons, summing to 1:
    // short where the curve runs fast, so the buttons stand about evenly
    // along its length. Computed by the first band made.
    static std::vector<float> _btnMargin;

private:
    void computeButtonMargins();

    int _index = -1;
    engine::Node* _pathNode = nullptr;
    std::vector<LevelBtn*> _buttons;
    int _buttonsPerBand = kButtonsPerBand;
    float _halfWidth = 0;
    float _bandHeight = kBandHeight;
    float _baseY = kBaseY;
    float _xPosition = 0;
};
