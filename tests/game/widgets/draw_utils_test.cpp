// Curves drawn from brush pieces: where each piece starts and ends, the
// overlap of neighbours, the empty drawing, the brush's static state and
// the single draw call of a drawing.

#include "widgets/draw_utils.h"

#include <cmath>
#include <vector>

#include "engine/draw_list.h"
#include "widgets_fixture.h"

namespace {

using engine::Vec2;

class DrawUtilsTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        DrawUtils::setBrush("brush_a.png", DrawUtils::SPRITE_FRAME, engine::Color3B{200, 100, 50});
    }

    // The ends of a piece's centre line, in the space of the scene, where
    // the drawing stands at the origin.
    struct Ends {
        Vec2 from, to;
    };
    static Ends ends(const engine::Node& piece) {
        const engine::Size size = piece.getContentSize();
        return {piece.convertToWorldSpace(Vec2(0, size.height / 2)),
                piece.convertToWorldSpace(Vec2(size.width, size.height / 2))};
    }
    std::vector<Ends> drawnPieces(const engine::RefPtr<engine::Node>& drawing) {
        scene->addChild(drawing);
        std::vector<Ends> pieces;
        for (const auto& piece : drawing->getChildren()) {
            pieces.push_back(ends(*piece));
        }
        return pieces;
    }
};

void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(DrawUtilsTest, BezierPointsAtTheEndsAndInBetween) {
    const Vec2 p0(0, 0), p1(300, -120), p2(300, 320), p3(0, 200);
    expectNear(DrawUtils::bezierat(p0, p1, p2, p3, 0), p0);
    expectNear(DrawUtils::bezierat(p0, p1, p2, p3, 1), p3);
    // Mid-height, the curve reaches three quarters of the control points' reach.
    expectNear(DrawUtils::bezierat(p0, p1, p2, p3, 0.5f), Vec2(225, 100));
    Vec2 out;
    DrawUtils::bezierat(out, p0, p1, p2, p3, 0.25f);
    expectNear(out, Vec2(168.75f, -2.5f));
}

TEST_F(DrawUtilsTest, LineIsOneStretchedTurnedTintedBrushPiece) {
    engine::RefPtr<engine::Sprite> line = DrawUtils::drawLine(Vec2(10, 10), Vec2(10, 110), 30);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getSpriteFrame(), frame("brush_a.png"));
    EXPECT_EQ(line->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(line->getScaleX(), 100.0f / 64);
    EXPECT_FLOAT_EQ(line->getScaleY(), 1.5f);
    EXPECT_FLOAT_EQ(line->getRotation(), -90);
    EXPECT_EQ(line->getColor(), (engine::Color3B{200, 100, 50}));
    scene->addChild(line);
    expectNear(ends(*line).from, Vec2(10, 10));
    expectNear(ends(*line).to, Vec2(10, 110));

    DrawUtils::setBrush("no_such_brush.png", DrawUtils::SPRITE_FRAME, engine::Color3B::WHITE);
    EXPECT_EQ(DrawUtils::drawLine(Vec2(0, 0), Vec2(1, 1), 5), nullptr);
}

TEST_F(DrawUtilsTest, PiecesStartOneStepApartOverlapBy7PercentAndEndAtTheEndPoint) {
    struct Case {
        const char* name;
        Vec2 p0, p1, p2, p3;
        float tStart, tEnd;
    };
    const Case cases[] = {
        // Evenly spaced control points on a line: B(t) moves at a constant
        // speed, so the pieces can be measured in units.
        {"straight", {0, 0}, {200, 0}, {400, 0}, {600, 0}, 0, 1},
        {"band of the map", {0, 0}, {340, -120}, {340, 320}, {0, 200}, 0, 1},
        {"part of it", {0, 0}, {340, -120}, {340, 320}, {0, 200}, 0.2f, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Ends> pieces =
            drawnPieces(DrawUtils::drawBezier(c.p0, c.p1, c.p2, c.p3, c.tStart, c.tEnd, 20));
        ASSERT_GE(pieces.size(), 2u);
        const float step = 60 / (c.p0.distance(c.p1) + c.p1.distance(c.p2) + c.p2.distance(c.p3));
        auto at = [&](float t) { return DrawUtils::bezierat(c.p0, c.p1, c.p2, c.p3, t); };
        for (size_t k = 0; k < pieces.size(); ++k) {
            SCOPED_TRACE(k);
            const float start = c.tStart + float(k) * step;
            expectNear(pieces[k].from, at(start), 0.01f);
            if (k + 1 < pieces.size()) {
                expectNear(pieces[k].to, at(start + 1.07f * step), 0.01f);
            }
        }
        // Stretched (or shortened) to end exactly at the end of the range.
        expectNear(pieces.back().to, at(c.tEnd), 0.01f);
        // The last piece spans at least a whole piece and less than two.
        const float lastSpan = c.tEnd - (c.tStart + float(pieces.size() - 1) * step);
        EXPECT_GT(lastSpan, 1.07f * step);
        EXPECT_LE(lastSpan, 2.07f * step + 1e-6f);
    }
    const std::vector<Ends> straight =
        drawnPieces(DrawUtils::drawBezier({0, 0}, {200, 0}, {400, 0}, {600, 0}, 0, 1, 20));
    EXPECT_NEAR(straight[0].to.x - straight[1].from.x, 0.07f * 60, 1e-3);
}

TEST_F(DrawUtilsTest, RangeShorterThanOnePieceDrawsNothing) {
    // A 600-unit control polygon: one piece spans 1.07 * 0.1 of the parameter.
    EXPECT_EQ(DrawUtils::drawBezier({0, 0}, {200, 0}, {400, 0}, {600, 0}, 0.5f, 0.6f, 20)->getChildrenCount(),
              0u);
    EXPECT_EQ(
        DrawUtils::drawBezier({0, 0}, {200, 0}, {400, 0}, {600, 0}, 0.5f, 0.62f, 20)->getChildrenCount(), 1u);
    EXPECT_EQ(DrawUtils::drawBezier({5, 5}, {5, 5}, {5, 5}, {5, 5}, 0, 1, 20)->getChildrenCount(), 0u);
}

TEST_F(DrawUtilsTest, ChangingTheBrushLeavesDrawnPiecesAlone) {
    engine::RefPtr<engine::Node> before =
        DrawUtils::drawBezier({0, 0}, {200, 0}, {400, 0}, {600, 0}, 0, 1, 20);
    DrawUtils::setBrush("brush_b.png", DrawUtils::SPRITE_FRAME, engine::Color3B{0, 0, 255});
    engine::RefPtr<engine::Node> after =
        DrawUtils::drawBezier({0, 0}, {200, 0}, {400, 0}, {600, 0}, 0, 1, 20);
    for (const auto& node : before->getChildren()) {
        const auto* piece = static_cast<engine::Sprite*>(node.get());
        EXPECT_EQ(piece->getSpriteFrame(), frame("brush_a.png"));
        EXPECT_EQ(piece->getColor(), (engine::Color3B{200, 100, 50}));
    }
    for (const auto& node : after->getChildren()) {
        const auto* piece = static_cast<engine::Sprite*>(node.get());
        EXPECT_EQ(piece->getSpriteFrame(), frame("brush_b.png"));
        EXPECT_EQ(piece->getColor(), (engine::Color3B{0, 0, 255}));
    }
}

TEST_F(DrawUtilsTest, OneDrawingIsOneDrawCall) {
    engine::RefPtr<engine::Node> drawing =
        DrawUtils::drawBezier({100, 100}, {600, 0}, {600, 1000}, {100, 900}, 0, 1, 20);
    const size_t pieces = drawing->getChildrenCount();
    ASSERT_GT(pieces, 10u);
    scene->addChild(drawing);
    harness.step();
    const auto batches = harness.drawList().batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, frame("brush_a.png")->getTexture());
    EXPECT_EQ(size_t(batches[0].indexCount), pieces * 6);
}

}  // namespace
