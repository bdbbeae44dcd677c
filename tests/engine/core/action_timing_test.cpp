// Exact timing of actions as the game's staggered animations rely on it.
// One frame = 1/60 s; "frame 1" is the first step after runAction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

// The harness is declared before the scene because members are initialised in order and the
// scene's initialiser uses it. The fixture holds its own reference to the node, which some tests
// drop to see who else keeps it alive.
struct ActionFixture : ::testing::Test {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    RefPtr<Node> node = Node::create();
    int frame = 0;  // frames stepped since the fixture started the action

    void SetUp() override { scene->addChild(node); }
    void stepFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so a callback that runs during the first step reads 1.
            ++frame;
            h.step();
        }
    }
};

// A delay ends in the first frame whose total time reaches it. One frame lasts 0.01667 s, so
// 0.0166 fits into frame 1 while 0.017 needs frame 2. The delays of 0.15 and 0.3 fall right on
// frames 9 and 18, so small rounding errors in the summed time must not push the call one frame
// later.
TEST_F(ActionFixture, DelayThenCallRunsInTheFrameTheDelayHasElapsed) {
    const struct {
        float delay;
        int frame;
    } cases[] = {{0.0f, 1}, {0.006f, 1}, {0.0166f, 1}, {0.017f, 2}, {0.15f, 9}, {0.3f, 18}, {1.0f, 60}};
    for (const auto& c : cases) {
        int calledIn = -1;
        frame = 0;
        node->runAction(Sequence::create(Delay::create(c.delay), Call::create([&] { calledIn = frame; })));
        // Longer than the longest delay of 60 frames, so each case has finished before the next
        // one resets the counter.
        stepFrames(70);
        EXPECT_EQ(calledIn, c.frame) << "delay " << c.delay;
    }
}

TEST_F(ActionFixture, StaggeredCallsLandFrameByFrame) {
    // The flood's pattern: visit k opens at 0.006 * k seconds.
    std::vector<int> calledIn(10, -1);
    for (int i = 0; i < 10; ++i) {
        // The index is captured by value because the calls run after the loop has ended.
        node->runAction(Sequence::create(Delay::create(0.006f * float(i)),
                                         Call::create([&, i] { calledIn[size_t(i)] = frame; })));
    }
    stepFrames(5);
    // Visit 5 is due at 0.030 s and falls within frame 2, which ends at 0.0333 s; visit 6 at 0.036
    // s needs frame 3, and visit 9 at 0.054 s just misses the end of frame 3 at 0.05 s.
    EXPECT_EQ(calledIn, (std::vector<int>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4}));
}

TEST_F(ActionFixture, IntervalActionEndsExactlyInTheFrameItsDurationIsReached) {
    node->runAction(MoveTo::create(0.3f, Vec2(90, 30)));
    // One frame short of the 18 that make 0.3 s, so the move is still running.
    stepFrames(17);
    EXPECT_LT(node->getPositionX(), 90.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    // Compared exactly: the last step must land on the target itself and not on an interpolated
    // value close to it. The action is also gone within that same step.
    EXPECT_EQ(node->getPosition(), Vec2(90, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The time a step has left after the first move must go to the second. If it were lost, the second
// move would still be at its start after frame 2, at 100 instead of 133.333.
TEST_F(ActionFixture, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    node->runAction(
        Sequence::create(MoveTo::create(0.025f, Vec2(100, 0)), MoveTo::create(0.025f, Vec2(200, 0))));
    stepFrames(1);  // 0.0167 s: two thirds of the first move
    EXPECT_NEAR(node->getPositionX(), 66.667f, 0.01f);
    stepFrames(1);  // 0.0333 s: first done, 0.0083 s into the second
    EXPECT_NEAR(node->getPositionX(), 133.333f, 0.01f);
    stepFrames(1);
    EXPECT_EQ(node->getPositionX(), 200.0f);
}

// The letters record both the order and the visibility seen by each call. A capital V or H would
// mean that Hide or Show had not yet taken effect when the next call ran.
TEST_F(ActionFixture, InstantActionsInASequenceRunInTheSameStep) {
    std::string order;
    node->runAction(Sequence::create(Call::create([&] { order += "a"; }), Hide::create(),
                                     Call::create([&] { order += node->isVisible() ? "V" : "h"; }),
                                     Show::create(),
                                     Call::create([&] { order += node->isVisible() ? "v" : "H"; })));
    stepFrames(1);
    EXPECT_EQ(order, "ahv");
}

TEST_F(ActionFixture, SpawnRunsTogetherAndLastsAsLongAsItsLongestPart) {
    node->setOpacity(0);
    node->runAction(Spawn::create(MoveTo::create(0.1f, Vec2(60, 0)), FadeTo::create(0.2f, 200)));
    // Six frames are 0.1 s: the move is complete while the fade is half way from 0 to 200. The
    // spawn counts as one running action until its longest part ends.
    stepFrames(6);
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    stepFrames(6);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One second holds 20 delays of 0.05 s and 40 moves of 0.025 s, hence 20 calls and 400 units. If
// the leftover time were dropped at the end of a run, each move would take two whole frames, and
// only 30 of them would fit, giving 300.
TEST_F(ActionFixture, RepeatForeverCarriesTimeFromRunToRun) {
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(Delay::create(0.05f), Call::create([&] { ++calls; }))));
    auto mover = Node::create();
    scene->addChild(mover);
    mover->runAction(RepeatForever::create(MoveBy::create(0.025f, Vec2(10, 0))));
    stepFrames(2);  // 0.0333 s = 1.333 runs of the move
    EXPECT_NEAR(mover->getPositionX(), 13.333f, 0.01f);
    stepFrames(58);
    EXPECT_EQ(calls, 20);
    EXPECT_NEAR(mover->getPositionX(), 400.0f, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, RepeatRunsAFixedNumberOfTimes) {
    int calls = 0;
    node->runAction(
        Repeat::create(Sequence::create(Delay::create(0.05f), Call::create([&] { ++calls; })), 3));
    // Three runs need only 9 frames; the other 51 would show a run too many.
    stepFrames(60);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The delay would end in frame 6, so stopping after frame 3 comes before the call, and the next 30
// frames go well past its due time.
TEST_F(ActionFixture, StoppingCancelsPendingCalls) {
    int calls = 0;
    node->runAction(Sequence::create(Delay::create(0.1f), Call::create([&] { ++calls; })));
    stepFrames(3);
    node->stopAllActions();
    stepFrames(30);
    EXPECT_EQ(calls, 0);

    // Stopped from inside one of its own calls: the rest never runs.
    node->runAction(
        Sequence::create(Call::create([&] { node->stopAllActions(); }), Call::create([&] { ++calls; })));
    // Both calls are instant and would run in the same step, so the sequence has to notice that it
    // was stopped before it goes on to its next part.
    stepFrames(2);
    EXPECT_EQ(calls, 0);
}

// The node leaves in frame 2. The count stays 0 only if the rest of the sequence is dropped and
// the node's second action, due in frame 30, is stopped as well.
TEST_F(ActionFixture, RemoveSelfEndsTheSequenceAndReleasesTheNode) {
    int calls = 0;
    // Keeps the node reachable after the fixture's reference has moved on; it must not be used
    // once the frames below have run, as the node may be gone.
    Node* raw = node.get();
    raw->runAction(
        Sequence::create(Delay::create(0.02f), RemoveSelf::create(), Call::create([&] { ++calls; })));
    raw->runAction(Sequence::create(Delay::create(0.5f), Call::create([&] { ++calls; })));
    node = nullptr;  // the scene holds the only reference now
    stepFrames(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionFixture, ACallHoldingTheLastReferenceToItsNodeIsSafe) {
    // The call owns the node; removing the node stops the sequence, and
    // dropping the sequence then destroys the node from inside the manager.
    Node* raw = node.get();
    // The capture is a counted reference, so node, sequence and call keep one another alive until
    // the removal in frame 3 breaks the circle.
    raw->runAction(Sequence::create(Delay::create(0.05f),
                                    Call::create([keep = node] { keep->removeFromParent(); }),
                                    MoveBy::create(1, Vec2(1, 0))));
    raw->runAction(MoveBy::create(1, Vec2(0, 1)));
    node = nullptr;
    stepFrames(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Neither the interrupted sequence nor the second move may leave an entry behind in the
    // manager.
    EXPECT_EQ(h.stage().getActionManager().size(), 0u);
}

// The ease-out value is the square root of the time: 0.25 gives 0.5. The elastic value is 1 +
// 2^(-10t) * sin((t - p/4) * 2 * pi / p): for period 0.3 at t = 0.1 that is 1 + 0.5 * sin(30
// degrees) = 1.25. Values above 1 are the overshoot past the target.
TEST_F(ActionFixture, EasesFollowTheirCurves) {
    // MoveTo over 1 s from 0 to 100: x / 100 is the curve's value.
    const struct {
        const char* name;
        float period;  // 0: EaseOut with rate 2
        int frame;
        float expected;
    } cases[] = {
        {"ease-out 0.25", 0, 15, 0.5f},          {"ease-out 0.5", 0, 30, 0.70711f},
        {"elastic 0.3 @0.1", 0.3f, 6, 1.25f},    {"elastic 0.3 @0.5", 0.3f, 30, 1.015625f},
        {"elastic 0.5 @0.1", 0.5f, 6, 0.84549f}, {"elastic 0.5 @0.25", 0.5f, 15, 1.17678f},
    };
    for (const auto& c : cases) {
        node->stopAllActions();
        // MoveTo starts from where the node stands, so without this the second case would start at
        // 100 and show no curve at all.
        node->setPosition(0, 0);
        RefPtr<FiniteTimeAction> move = MoveTo::create(1.0f, Vec2(100, 0));
        if (c.period == 0) {
            node->runAction(EaseOut::create(move, 2.0f));
        } else {
            node->runAction(ElasticOut::create(move, c.period));
        }
        h.advance(c.frame / 60.0);
        EXPECT_NEAR(node->getPositionX() / 100.0f, c.expected, 1e-4f) << c.name;
        h.advance(1.0);
        // Exact equality, because the elastic curve only comes near 1 by itself; the end has to be
        // set to the target.
        EXPECT_EQ(node->getPositionX(), 100.0f) << c.name << " ends on the target";
    }
}

// Records every scale setter call, as the game's board does to refit itself.
class ScaleRecorder : public Node {
public:
    static RefPtr<ScaleRecorder> create() { return createHelper<ScaleRecorder>(); }
    // One letter per setter call, in call order. Each override still passes the value on, so the
    // scale changes as usual.
    std::string calls;
    void setScaleX(float s) override {
        calls += "x";
        Node::setScaleX(s);
    }
    void setScaleY(float s) override {
        calls += "y";
        Node::setScaleY(s);
    }
    void setScaleZ(float s) override {
        calls += "z";
        Node::setScaleZ(s);
    }
};

TEST_F(ActionFixture, ScaleToCallsTheVirtualSettersXThenYThenZEveryStep) {
    auto recorder = ScaleRecorder::create();
    scene->addChild(recorder);
    recorder->runAction(ScaleTo::create(0.05f, 0.5f));
    stepFrames(1);
    EXPECT_EQ(recorder->calls, "xyz");
    stepFrames(5);
    // The action lasts 3 frames and six have been stepped: three rounds of calls and none after
    // the end.
    EXPECT_EQ(recorder->calls, "xyzxyzxyz");
    EXPECT_EQ(recorder->getScaleX(), 0.5f);
    EXPECT_EQ(recorder->getScaleY(), 0.5f);
    EXPECT_EQ(recorder->getScaleZ(), 0.5f);
}

// From 350 to 10 the short way is 20 degrees forward, so half way the angle reads 360; the long
// way back would read 180. At the end it must be the given 10 and not the equivalent 370.
TEST_F(ActionFixture, RotateToTakesTheShortWayAndEndsOnTheTarget) {
    node->setRotation(350);
    node->runAction(RotateTo::create(0.1f, 10.0f));
    stepFrames(3);
    EXPECT_NEAR(node->getRotation(), 360.0f, 1e-3f);
    stepFrames(3);
    EXPECT_EQ(node->getRotation(), 10.0f);

    node->setRotation3D(Vec3(90, 0, 0));
    node->runAction(RotateTo::create(0.2f, Vec3(0, 0, 0)));
    stepFrames(6);
    EXPECT_NEAR(node->getRotation3D().x, 45.0f, 1e-3f);
    stepFrames(6);
    EXPECT_EQ(node->getRotation3D(), Vec3(0, 0, 0));
}

TEST_F(ActionFixture, ActionsWaitWhileTheirNodeIsOffStageOrPaused) {
    auto loose = Node::create();
    loose->runAction(MoveTo::create(0.1f, Vec2(50, 0)));
    // Ten frames are longer than the whole 0.1 s move, so a position of 0 shows that the action
    // did not advance at all.
    stepFrames(10);
    EXPECT_EQ(loose->getPositionX(), 0.0f);
    scene->addChild(loose);
    loose->pause();
    stepFrames(10);
    EXPECT_EQ(loose->getPositionX(), 0.0f);
    loose->resume();
    stepFrames(3);
    // Three of six frames put the node half way, which shows that the time spent waiting was not
    // counted.
    EXPECT_NEAR(loose->getPositionX(), 25.0f, 1e-3f);
}

TEST_F(ActionFixture, AnimateShowsEachFrameForItsDelayAndRestoresTheOriginal) {
    // One row of four RGBA pixels is 16 bytes. Each frame covers one pixel, and the original
    // covers the whole row.
    auto texture = Texture::create(4, 1, std::vector<uint8_t>(16, 255));
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 0; i < 4; ++i) {
        frames.push_back(SpriteFrame::create(texture, Rect(float(i), 0, 1, 1)));
    }
    auto original = SpriteFrame::create(texture, Rect(0, 0, 4, 1));
    auto sprite = Sprite::createWithSpriteFrame(original);
    scene->addChild(sprite);
    auto animation = Animation::create({frames[1], frames[2], frames[3]}, 0.05f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));

    std::vector<SpriteFrame*> shown;
    for (int i = 0; i < 9; ++i) {
        stepFrames(1);
        // Read after each step, so the first picture is seen only twice: the third step reaches
        // 0.05 s and already shows the next one. The ninth reaches 0.15 s and shows the original
        // again.
        shown.push_back(sprite->getSpriteFrame());
    }
    // 3 frames each (0.05 s), then the original frame once the 0.15 s are over.
    const std::vector<SpriteFrame*> expected = {frames[1], frames[1], frames[2], frames[2], frames[2],
                                                frames[3], frames[3], frames[3], original};
    EXPECT_EQ(shown, expected);
}

}  // namespace
