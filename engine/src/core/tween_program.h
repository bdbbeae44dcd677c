#pragma once

// The flat form of an action made of the engine's own parts: the whole tree
// (sequences, spawns, repeats, eases and the simple actions inside them) as
// one array of tween records, stepped by one function that switches on the
// record's kind. The action objects only describe; every run's state (start
// values, the current member of a sequence, a repeat's count) lives in the
// records, so a step touches one contiguous array and the node, with no
// virtual call per level. Parts the engine cannot flatten (Animate, actions
// of the game's own) sit in the array as one record that drives the object
// through its virtual interface, exactly as a composite would.
//
// The timing rules of actions.h are implemented here, once: carried-over
// time between the members of a sequence, repeat counts, eases, the exact
// end state, instant actions in the step they are reached, and no further
// effect of a run once it was stopped (even from inside one of its calls, or
// when that call runs the same action again).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/actions.h"
#include "engine/geometry.h"
#include "engine/node.h"

namespace engine {

enum class TweenKind : uint8_t {
    MoveTo,
    MoveBy,
    ScaleTo,
    ScaleBy,
    RotateTo,
    RotateBy,
    FadeTo,
    TintTo,
    Delay,
    Call,
    Hide,
    Show,
    RemoveSelf,
    Other,  // any other finite action, driven through its virtual interface
    Sequence,
    Spawn,
    Repeat,
    RepeatForever,
    Ease,
};

// One part of an action tree. Kept small: a step reads a few of them.
struct TweenRecord {
    TweenKind kind;
    bool is3D = false;           // rotations
    bool running = false;        // started and not stopped (what a part's target once said)
    bool executed = false;       // instant actions
    bool finished = false;       // a member of a spawn that reached its end
    bool memberStarted = false;  // sequences: the current member has started
    uint32_t end = 0;            // one past the last record of this one's subtree
    uint32_t cursor = 0;         // sequences: the current member's record; repeats: the run
    double duration = 0;
    double inverseDuration = 0;
    double offset = 0;  // start within the enclosing sequence
    // Simple actions: their own values and the node's at the start.
    struct Tween {
        Vec3 param;  // the end, the change or the factor
        Vec3 from;
    };
    // Composites, calls and Other.
    struct Part {
        Action* source;  // calls, eases and Other: the object itself
        uint32_t times;  // repeats
    };
    union {
        Tween tween;
        Part part;
    };
    TweenRecord() : tween{} {}
};

// Collects the records of an action tree: the parts' describe functions
// call it, parents before their members.
class TweenBuilder {
public:
    // A record of `kind` for `source` (the object itself, kept for calls,
    // eases and Other).
    TweenRecord& add(TweenKind kind, double duration, Action* source = nullptr);
    // A member of a composite: its own records, or one Other record.
    void addMember(FiniteTimeAction& member, double offset = 0);
    // After a composite's members: closes its subtree.
    void close(size_t record) { records[record].end = uint32_t(records.size()); }
    size_t size() const { return records.size(); }

    std::vector<TweenRecord> records;
};

// How the steady step changes the node: a move it works out itself, any
// other simple action through the program's apply.
enum class SteadyLeaf : uint8_t { Move, Delay, Other };

// A program's time and the known way down to the simple action that runs,
// all that a steady step reads of a move or a delay (one cache line). The
// action manager keeps a copy of each such path in one dense array and
// steps that, walking it in order with nothing to chase; the program then
// takes back the time from the copy before its next step of its own.
struct alignas(64) SteadyPath {
    Node* target = nullptr;
    double elapsed = 0;  // the root's time (repeat forever: into the current run)
    // The path holds while the root's summed time stays under this (minus
    // infinity: take the full walk). It is the first time at which any test
    // of the full walk along the path could end or start a part, brought
    // down until the full walk's own tests pass at it.
    double limit = -HUGE_VAL;
    // Per level of sequence or repeat above the leaf, the time it subtracts
    // before its member (the time then clamps at 0); this is the first.
    double subtract = 0;
    double inverseDuration = 0;  // the leaf's
    // A move as the leaf: the node's position is from + change * progress.
    Vec2 from;
    Vec2 change;
    uint8_t levels = 0;  // at least 1: a root that is the leaf itself subtracts 0
    SteadyLeaf leaf = SteadyLeaf::Other;

    // A move or a delay right below its one level: what the step below does
    // in full.
    bool isSimple() const { return levels == 1 && leaf != SteadyLeaf::Other; }
    float progress(double leafTime) const { return float(leafTime * inverseDuration); }
    void move(float progress) const { target->setPosition(from + change * progress); }
    // The steady step of a simple path, to the root's time `to` (under the limit).
    void stepTo(double to) {
        elapsed = to;
        if (leaf == SteadyLeaf::Move) {
            move(progress(std::max(to - subtract, 0.0)));
        }
    }
};

class TweenProgram final {
public:
    explicit TweenProgram(std::vector<TweenRecord> records);
    TweenProgram(const TweenProgram&) = delete;
    TweenProgram& operator=(const TweenProgram&) = delete;

    // Programs come from slabs of their own, side by side in the order they
    // were made: the action step walks them in about that order, and they
    // do not spread the nodes made between them apart.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    void start(Node* target);
    // The root's step by one frame (the action step's only call per action).
    void step(float dt) {
        if (!(dt >= 0) || !stepSteady(double(dt))) {
            stepFully(dt);
        }
    }
    // The steady step: most steps stay inside the simple action that runs
    // (nothing ends or starts). Then the way down to it is known, and the
    // step does the same arithmetic as the full walk without walking. False
    // (nothing done) when the step must take the full walk. For dt >= 0
    // only: the path's arithmetic counts on time that never goes back.
    bool stepSteady(double dt);
    void stepFully(float dt);
    // Puts a finite root at `elapsed` seconds after its start.
    void advanceTo(double elapsed) {
        leaveSteadyPath();
        advance(0, elapsed, _run);
    }
    void stop();
    bool done() const { return _done; }

    // The steady path while it is simple (what the action manager steps
    // from a copy), else null.
    const SteadyPath* simplePath() const {
        return _path.limit > -HUGE_VAL && _path.isSimple() ? &_path : nullptr;
    }
    // Takes back the root's time from a copy of simplePath() that was stepped.
    void catchUp(const SteadyPath& copy) { _path.elapsed = copy.elapsed; }

private:
    bool on(uint32_t run) const { return _path.target && _run == run; }
    void startAt(uint32_t i);
    void advance(uint32_t i, double elapsed, uint32_t run);
    void apply(TweenRecord& r, float progress);
    void stopAt(uint32_t i);
    void stepForever(float dt, uint32_t run);
    void findSteadyPath();
    // The time the leaf of the steady path is at when the root is at `elapsed`.
    double steadyLeafTime(double elapsed) const;
    void leaveSteadyPath() { _path.limit = -HUGE_VAL; }

    static float lerp(float a, float b, float t) { return a + (b - a) * t; }
    static uint8_t lerpByte(float a, float b, float t) {
        const float v = std::round(lerp(a, b, t));
        return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
    // Each angle difference wrapped into [-180, 180).
    static Vec3 shortestTurns(Vec3 degrees) {
        return Vec3(shortestTurn(degrees.x), shortestTurn(degrees.y), shortestTurn(degrees.z));
    }
    static float shortestTurn(float degrees) {
        float d = std::fmod(degrees + 180.0f, 360.0f);
        if (d < 0) {
            d += 360.0f;
        }
        return d - 180.0f;
    }
    // A rotate-to's end: in 2D the x and y turns stay where they started.
    static Vec3 rotationEnd(const TweenRecord& r) {
        return r.is3D ? r.tween.param : Vec3(r.tween.from.x, r.tween.from.y, r.tween.param.z);
    }

    // The records sit in the program itself when they are few (the usual
    // case), so that a step reads one block of memory.
    static constexpr size_t kInline = 4;
    static constexpr size_t kSteadyLevels = 4;

    // What a steady step reads lies in the program's first cache line, but
    // for deeper paths (the levels below the first) and leaves other than
    // moves (the record).
    SteadyPath _path;
    double _steadySubtractBelow[kSteadyLevels - 1] = {};
    TweenRecord* _steadyLeaf = nullptr;
    bool _done = false;
    uint32_t _run = 0;  // counts starts: a stopped and restarted run is another run
    TweenRecord* _records = _inline;
    uint32_t _size = 0;
    alignas(64) TweenRecord _inline[kInline];  // one cache line each
    std::vector<TweenRecord> _spilled;         // the records when more than kInline
};

// A finite action's own step: `elapsed` grows by dt until it reaches the
// duration; that step puts the action exactly at its end and marks it done.
template <class AdvanceTo>
void stepFinite(double& elapsed, bool& done, double duration, float dt, AdvanceTo advanceTo) {
    if (done) {
        return;
    }
    elapsed += double(dt);
    if (elapsed + kActionTimeEpsilon >= duration) {
        done = true;
        advanceTo(duration);
    } else {
        advanceTo(elapsed);
    }
}

inline double TweenProgram::steadyLeafTime(double elapsed) const {
    double local = std::max(elapsed - _path.subtract, 0.0);
    for (size_t k = 1; k < _path.levels; ++k) {
        local = std::max(local - _steadySubtractBelow[k - 1], 0.0);
    }
    return local;
}

inline bool TweenProgram::stepSteady(double dt) {
    const double elapsed = _path.elapsed + dt;
    if (!(elapsed < _path.limit)) {
        return false;
    }
    if (_path.isSimple()) {
        _path.stepTo(elapsed);
        return true;
    }
    _path.elapsed = elapsed;
    const float t = _path.progress(steadyLeafTime(elapsed));
    if (_path.leaf == SteadyLeaf::Move) {
        _path.move(t);
    } else if (_path.leaf == SteadyLeaf::Other) {
        apply(*_steadyLeaf, t);
    }
    return true;
}

inline void TweenProgram::apply(TweenRecord& r, float t) {
    Node& node = *_path.target;
    const Vec3& param = r.tween.param;
    const Vec3& from = r.tween.from;
    switch (r.kind) {
        case TweenKind::MoveTo:
            node.setPosition(t == 1.0f ? Vec2(param.x, param.y)
                                       : Vec2(lerp(from.x, param.x, t), lerp(from.y, param.y, t)));
            break;
        case TweenKind::MoveBy:
            node.setPosition(Vec2(from.x, from.y) + Vec2(param.x, param.y) * t);
            break;
        case TweenKind::ScaleTo:
        case TweenKind::ScaleBy: {
            const Vec3 to = r.kind == TweenKind::ScaleTo
                                ? param
                                : Vec3(from.x * param.x, from.y * param.y, from.z * param.z);
            const bool end = t == 1.0f;
            node.setScaleX(end ? to.x : lerp(from.x, to.x, t));
            node.setScaleY(end ? to.y : lerp(from.y, to.y, t));
            node.setScaleZ(end ? to.z : lerp(from.z, to.z, t));
            break;
        }
        case TweenKind::RotateTo: {
            const Vec3 turned = t == 1.0f ? rotationEnd(r) : from + shortestTurns(rotationEnd(r) - from) * t;
            if (r.is3D) {
                node.setRotation3D(turned);
            } else {
                node.setRotation(turned.z);
            }
            break;
        }
        case TweenKind::RotateBy:
            if (r.is3D) {
                node.setRotation3D(from + param * t);
            } else {
                node.setRotation(from.z + param.z * t);
            }
            break;
        case TweenKind::FadeTo:
            node.setOpacity(lerpByte(from.x, param.x, t));
            break;
        case TweenKind::TintTo:
            node.setColor(Color3B{lerpByte(from.x, param.x, t), lerpByte(from.y, param.y, t),
                                  lerpByte(from.z, param.z, t)});
            break;
        default:
            break;
    }
}

}  // namespace engine
