// Composite actions over uneven frame times: every frame's node state is
// compared with a trace recorded from the first, object-by-object version
// of the actions, so the flat stepping of sequences, repeats, spawns and
// eases lands on exactly the same values, frame by frame (floats printed in
// full). Also: an action stopped and run again from inside its own call, and
// parts that step themselves (Animate, a game's own action) inside a sequence.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "harness/harness.h"

using namespace engine;

namespace {

// Twelve steps adding up to about half a second, from 1 ms, which barely moves a tween, to 200 ms,
// which runs past the end of several parts at once. Each recorded trace holds one string per entry
// here, so changing, adding or reordering a value invalidates all of them.
const std::vector<float> kUnevenFrames = {0.016f, 0.033f,  0.007f, 0.05f,  0.001f, 0.021f,
                                          0.1f,   0.0166f, 0.04f,  0.003f, 0.2f,   0.012f};

// Nine significant digits are enough to tell any two different floats apart, so comparing these
// strings compares the values exactly, with no tolerance. The letters mark scale, rotation about x
// and z, opacity, colour, visible or hidden, running actions and calls made so far; a0 therefore
// shows the frame in which the composite finished and was dropped.
std::string stateOf(const Node& n, int calls) {
    char line[256];
    std::snprintf(line, sizeof line, "%.9g %.9g s%.9g %.9g r%.9g %.9g o%d c%d,%d,%d %s a%zu n%d",
                  double(n.getPositionX()), double(n.getPositionY()), double(n.getScaleX()),
                  double(n.getScaleY()), double(n.getRotation3D().x), double(n.getRotation3D().z),
                  int(n.getOpacity()), int(n.getColor().r), int(n.getColor().g), int(n.getColor().b),
                  n.isVisible() ? "v" : "h", n.getNumberOfRunningActions(), calls);
    return line;
}

struct TraceCase {
    const char* name;
    // Builds a fresh action for each run. Its Call lambdas hold the counter by reference, so the
    // counter has to outlive the last step of that action.
    std::function<RefPtr<Action>(int& calls)> make;
    std::vector<std::string> trace;  // the state after each of kUnevenFrames
};

// The expected strings assume the start state set by the test below: position (5, 7), z rotation
// 20, colour 100 and full opacity. They are recorded output, so a mismatch means that stepping
// changed, be it only by a rounding in the last digit.
std::vector<TraceCase> traceCases() {
    return {
        {"sequence of tweens, delay, instant actions",
         [](int& calls) {
             // Time left over when a part ends goes to the next part in the same frame. After the
             // fourth frame 0.106 s have passed: the MoveTo ended at 0.1, and the remaining 0.006
             // of 0.05 s lifts y to 30 * 0.12 = 3.6. The eighth frame ends between Hide and Show,
             // hence its single "h". The parts last 0.51 s but the frames only 0.4996, so the last
             // Call stays out and the trace ends with a1 n1.
             return Sequence::create(MoveTo::create(0.1f, Vec2(50, 0)), MoveBy::create(0.05f, Vec2(0, 30)),
                                     Delay::create(0.02f), Call::create([&calls] { ++calls; }),
                                     ScaleTo::create(0.07f, 2.0f), Hide::create(), FadeTo::create(0.03f, 40),
                                     Show::create(), TintTo::create(0.2f, 10, 200, 30),
                                     ScaleBy::create(0.04f, 0.5f, 3.0f), Call::create([&calls] { ++calls; }));
         },
         {"12.2000008 5.88000011 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "27.0500011 3.56999993 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "30.2000008 3.07999992 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "50 3.5999999 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "50 4.19999981 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "50 16.7999992 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "50 30 s1.82857144 1.82857144 r0 20 o255 c100,100,100 v a1 n1",
          "50 30 s2 2 r0 20 o222 c100,100,100 h a1 n1", "50 30 s2 2 r0 20 o40 c93,107,95 v a1 n1",
          "50 30 s2 2 r0 20 o40 c92,109,94 v a1 n1",
          "50 30 s1.55999994 3.76000023 r0 20 o40 c10,200,30 v a1 n1",
          "50 30 s1.25999999 4.96000004 r0 20 o40 c10,200,30 v a1 n1"}},
        {"repeat of a sequence",
         [](int& calls) {
             // Each run takes its start values from the node as the previous run left it: rotation
             // climbs 20, 110, 200, 290, and the second fade starts from 250, not 255, giving 250
             // - 240 * 0.55 = 118 in the fourth frame. Three runs of 0.065 s end at 0.195, so the
             // 0.1 s frame finishes the second and the third together and n goes from 1 to 3.
             return Repeat::create(
                 Sequence::create(RotateBy::create(0.03f, 90), FadeTo::create(0.02f, 10),
                                  FadeTo::create(0.015f, 250), Call::create([&calls] { ++calls; })),
                 3);
         },
         {"5 7 s1 1 r0 68 o255 c100,100,100 v a1 n0", "5 7 s1 1 r0 110 o22 c100,100,100 v a1 n0",
          "5 7 s1 1 r0 110 o106 c100,100,100 v a1 n0", "5 7 s1 1 r0 200 o118 c100,100,100 v a1 n1",
          "5 7 s1 1 r0 200 o106 c100,100,100 v a1 n1", "5 7 s1 1 r0 200 o218 c100,100,100 v a1 n1",
          "5 7 s1 1 r0 290 o250 c100,100,100 v a0 n3", "5 7 s1 1 r0 290 o250 c100,100,100 v a0 n3",
          "5 7 s1 1 r0 290 o250 c100,100,100 v a0 n3", "5 7 s1 1 r0 290 o250 c100,100,100 v a0 n3",
          "5 7 s1 1 r0 290 o250 c100,100,100 v a0 n3", "5 7 s1 1 r0 290 o250 c100,100,100 v a0 n3"}},
        {"repeat forever, several runs in one frame",
         [](int& calls) {
             // One run lasts 0.075 s, so the 0.2 s frame completes two of them and n goes from 4
             // to 6. RotateTo takes the shorter way round: from 20 to -170 it turns up by 170
             // degrees, passing 42.67 at 4/30 of its time, yet it lands on -170 as written and not
             // on 190.
             return RepeatForever::create(Sequence::create(
                 MoveBy::create(0.04f, Vec2(10, -3)), TintTo::create(0.005f, 0, 0, 255),
                 Call::create([&calls] { ++calls; }), RotateTo::create(0.03f, Vec3(40, 0, -170))));
         },
         {"9 5.80000019 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "15 4 s1 1 r5.3333354 42.6666756 o255 c0,0,255 v a1 n1",
          "15 4 s1 1 r14.6666698 82.3333435 o255 c0,0,255 v a1 n1",
          "22.75 1.67499971 s1 1 r40 -170 o255 c0,0,255 v a1 n1",
          "23 1.5999999 s1 1 r40 -170 o255 c0,0,255 v a1 n1", "25 1 s1 1 r40 -170 o255 c0,0,255 v a1 n2",
          "35.7500038 -2.22500062 s1 1 r40 -170 o255 c0,0,255 v a1 n3",
          "39.9000015 -3.47000051 s1 1 r40 -170 o255 c0,0,255 v a1 n3",
          "45 -5 s1 1 r40 -170 o255 c0,0,255 v a1 n4", "45 -5 s1 1 r40 -170 o255 c0,0,255 v a1 n4",
          "74.4000015 -13.8200016 s1 1 r40 -170 o255 c0,0,255 v a1 n6",
          "75 -14 s1 1 r40 -170 o255 c0,0,255 v a1 n7"}},
        {"eases around sequences and inside them",
         [](int& calls) {
             // The ease bends the progress of the whole inner sequence, not of each move. In the
             // first frame 0.16 to the power 1 / 2.5 is about 0.48, which is 0.96 of the first
             // move, so x is already 96.29. The elastic turn from 20 to 200 is exactly half a
             // circle and goes downwards, through negative angles, before it lands on 200. The
             // second run of the Repeat scales from 1.5 to 1.5 and shows only as time spent.
             return Sequence::create(
                 EaseOut::create(Sequence::create(MoveTo::create(0.05f, Vec2(100, 0)),
                                                  MoveTo::create(0.05f, Vec2(100, 100))),
                                 2.5f),
                 ElasticOut::create(RotateTo::create(0.12f, 200.0f), 0.3f),
                 Repeat::create(EaseOut::create(ScaleTo::create(0.02f, 1.5f, 0.5f), 3.0f), 2),
                 Call::create([&calls] { ++calls; }));
         },
         {"96.2854614 0.273702621 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "100 50.3517265 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "100 58.6007347 s1 1 r0 20 o255 c100,100,100 v a1 n0",
          "100 100 s1 1 r0 -96.3603821 o255 c100,100,100 v a1 n0",
          "100 100 s1 1 r0 -118.911224 o255 c100,100,100 v a1 n0",
          "100 100 s1 1 r0 -153.797882 o255 c100,100,100 v a1 n0",
          "100 100 s1.3684032 0.631596804 r0 200 o255 c100,100,100 v a1 n0",
          "100 100 s1.5 0.5 r0 200 o255 c100,100,100 v a1 n0",
          "100 100 s1.5 0.5 r0 200 o255 c100,100,100 v a0 n1",
          "100 100 s1.5 0.5 r0 200 o255 c100,100,100 v a0 n1",
          "100 100 s1.5 0.5 r0 200 o255 c100,100,100 v a0 n1",
          "100 100 s1.5 0.5 r0 200 o255 c100,100,100 v a0 n1"}},
        {"spawn of a move and a delayed fade, then a nested repeat",
         [](int& calls) {
             // The spawn lasts as long as its longest part, 0.03 + 0.09 = 0.12 s, while its Call
             // fires in the first frame. The outer repeat then takes 4 * 0.04 s, up to 0.28. The
             // ninth frame ends at 0.2846 and so passes the zero-length FadeIn, which puts opacity
             // at 255 at once, and gives the last 0.0046 s to the rotation: 20 * (1 - 0.092) =
             // 18.16.
             return Sequence::create(
                 Spawn::create(MoveBy::create(0.08f, Vec2(-40, 8)),
                               Sequence::create(Delay::create(0.03f), FadeOut::create(0.09f)),
                               Call::create([&calls] { ++calls; })),
                 Repeat::create(Sequence::create(Delay::create(0.01f),
                                                 Repeat::create(MoveBy::create(0.015f, Vec2(0, 1)), 2),
                                                 Call::create([&calls] { ++calls; })),
                                4),
                 FadeIn::create(0.0f), RotateTo::create(0.05f, Vec3(0, 0, 0)));
         },
         {"-3.00000095 8.60000038 s1 1 r0 20 o255 c100,100,100 v a1 n1",
          "-19.5 11.8999996 s1 1 r0 20 o201 c100,100,100 v a1 n1",
          "-23.0000019 12.6000004 s1 1 r0 20 o181 c100,100,100 v a1 n1",
          "-35 15 s1 1 r0 20 o40 c100,100,100 v a1 n1", "-35 15 s1 1 r0 20 o37 c100,100,100 v a1 n1",
          "-35 15 s1 1 r0 20 o0 c100,100,100 v a1 n1", "-35 20.2000008 s1 1 r0 20 o0 c100,100,100 v a1 n3",
          "-35 21 s1 1 r0 20 o0 c100,100,100 v a1 n4", "-35 23 s1 1 r0 18.1599998 o255 c100,100,100 v a1 n5",
          "-35 23 s1 1 r0 16.9599991 o255 c100,100,100 v a1 n5", "-35 23 s1 1 r0 0 o255 c100,100,100 v a0 n5",
          "-35 23 s1 1 r0 0 o255 c100,100,100 v a0 n5"}},
    };
}

TEST(ActionTraceTest, CompositesOverUnevenFramesLandWhereTheyAlwaysDid) {
    for (const TraceCase& c : traceCases()) {
        Harness h;
        Scene* scene = h.runScene(Scene::create());
        auto node = Node::create();
        // Start values away from the defaults make a tween that begins from the wrong state, or
        // mixes up relative and absolute targets, visible in the trace.
        node->setPosition(5, 7);
        node->setRotation(20);
        node->setColor(Color3B{100, 100, 100});
        scene->addChild(node);
        int calls = 0;
        node->runAction(c.make(calls));
        std::vector<std::string> trace;
        for (float dt : kUnevenFrames) {
            h.stage().step(dt);
            trace.push_back(stateOf(*node, calls));
        }
        // The whole trace is compared at once, so a failure prints all twelve frames, and the
        // remaining cases still run.
        EXPECT_EQ(trace, c.trace) << c.name;
    }
}

TEST(ActionTraceTest, AnActionStoppedAndRunAgainFromItsOwnCallStartsAfresh) {
    // The call moves its own sequence to another node: the first node keeps
    // nothing of it, the second runs it whole from the next frame on, call
    // included, and nothing of the interrupted run leaks into the new one.
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto first = Node::create(), second = Node::create();
    scene->addChild(first);
    scene->addChild(second);
    int calls = 0;
    RefPtr<Action> sequence;
    // The lambda refers to the local variable, not to a counted reference of its own, so the
    // sequence doesn't keep itself alive. That local also holds the sequence while its own call
    // takes it off the first node.
    sequence = Sequence::create(Call::create([&] {
                                    // Only the first call moves the sequence. The second run makes
                                    // this call too, and without the test it would restart itself
                                    // each time.
                                    if (++calls == 1) {
                                        first->stopAllActions();
                                        second->runAction(sequence);
                                    }
                                }),
                                MoveBy::create(0.05f, Vec2(30, 0)));
    first->runAction(sequence);
    h.step();
    // The rest of the frame, which would have moved the node by 10, must not reach the move once
    // the run has been stopped.
    EXPECT_EQ(first->getPosition(), Vec2(0, 0));
    EXPECT_EQ(second->getPosition(), Vec2(0, 0)) << "the new run starts next frame";
    EXPECT_EQ(sequence->getTarget(), second.get());
    h.step();
    EXPECT_EQ(calls, 2);
    // One step is 1/60 s, a third of the 0.05 s move, so x is 30 / 3.
    EXPECT_NEAR(second->getPositionX(), 10.0f, 1e-4f);
    for (int i = 0; i < 5; ++i) {
        h.step();
    }
    EXPECT_EQ(second->getPosition(), Vec2(30, 0));
    EXPECT_EQ(first->getPosition(), Vec2(0, 0));
    EXPECT_EQ(h.stage().getActionManager().size(), 0u);
}

// A game's own action: records the progress of every update it gets.
class ProgressLog : public FiniteTimeAction {
public:
    explicit ProgressLog(float duration) : FiniteTimeAction(duration) {}
    // Leaves the node alone; the number of entries is the number of updates received.
    void update(float progress) override { progress_.push_back(progress); }
    std::vector<float> progress_;
};

TEST(ActionTraceTest, PartsThatStepThemselvesRunInsideCompositesAsBefore) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto texture = Texture::create(2, 1, std::vector<uint8_t>(8, 255));
    auto original = SpriteFrame::create(texture, Rect(0, 0, 2, 1));
    // Two frames of 0.05 s each. Neither is the sprite's own frame object, so the pointer
    // comparisons below can tell all three apart.
    auto animation = Animation::create(
        {SpriteFrame::create(texture, Rect(0, 0, 1, 1)), SpriteFrame::create(texture, Rect(1, 0, 1, 1))},
        0.05f);
    animation->setRestoreOriginalFrame(true);
    auto sprite = Sprite::createWithSpriteFrame(original);
    scene->addChild(sprite);

    // Stopped half way through the animation: the sprite gets its frame back
    // and the hide never runs.
    RefPtr<Action> explosion = Sequence::create(Animate::create(animation), Hide::create());
    sprite->runAction(explosion);
    h.step();
    EXPECT_EQ(sprite->getSpriteFrame(), animation->getFrames()[0].get());
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getSpriteFrame(), original.get());
    // Run again to the end: the original frame, then hidden, in one step.
    sprite->runAction(explosion);
    h.advance(0.12);
    EXPECT_EQ(sprite->getSpriteFrame(), original.get());
    EXPECT_FALSE(sprite->isVisible());

    // Time carried over from a delay into the game's action, and its end.
    auto log = makeRef<ProgressLog>(0.025f);
    // The sprite is hidden by now, and its actions still run. The steps end at about 0.017, 0.033
    // and 0.05 s; less the delay that is progress 0.27, 0.93 and then 1, held there although the
    // time is past the end.
    sprite->runAction(Sequence::create(Delay::create(0.01f), log));
    // The fourth step comes after the end and must add no entry.
    for (int i = 0; i < 4; ++i) {
        h.step();
    }
    ASSERT_EQ(log->progress_.size(), 3u);
    EXPECT_NEAR(log->progress_[0], (1 / 60.0f - 0.01f) / 0.025f, 1e-4f);
    EXPECT_NEAR(log->progress_[1], (2 / 60.0f - 0.01f) / 0.025f, 1e-4f);
    EXPECT_EQ(log->progress_[2], 1.0f);
}

TEST(ActionTraceTest, APartSharedByCompositesAndRunAloneKeepsEachRunApart) {
    Harness h;
    Scene* scene = h.runScene(Scene::create());
    auto a = Node::create(), b = Node::create(), c = Node::create();
    for (Node* n : {a.get(), b.get(), c.get()}) {
        scene->addChild(n);
    }
    RefPtr<FiniteTimeAction> move = MoveBy::create(0.05f, Vec2(10, 0));
    // One object fills both places, so start position and elapsed time have to belong to the run:
    // kept in the shared move, they would be overwritten by the other runs.
    RefPtr<FiniteTimeAction> inner = Sequence::create(move, move);
    // `inner` sits in a composite and runs on its own at the same time; the
    // same move sits twice in each.
    a->runAction(Sequence::create(inner, MoveBy::create(0.05f, Vec2(0, 5))));
    b->runAction(inner);
    c->runAction(Repeat::create(move, 3));
    // Twelve steps are 0.2 s, longer than the longest run of 0.15 s.
    for (int i = 0; i < 12; ++i) {
        h.step();
    }
    EXPECT_EQ(a->getPosition(), Vec2(20, 5));
    EXPECT_EQ(b->getPosition(), Vec2(20, 0));
    EXPECT_EQ(c->getPosition(), Vec2(30, 0));
    EXPECT_EQ(h.stage().getActionManager().size(), 0u);
}

}  // namespace
