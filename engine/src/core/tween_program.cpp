#include "tween_program.h"

#include <cmath>
#include <memory>
#include <mutex>

#include "engine/node.h"

namespace engine {
namespace {

Vec3 scaleOf(const Node& node) {
    return Vec3(node.getScaleX(), node.getScaleY(), node.getScaleZ());
}

Vec3 colorOf(const Node& node) {
    const Color3B c = node.getColor();
    return Vec3(c.r, c.g, c.b);
}

// Fixed-size blocks for programs, carved from slabs that are kept for the
// life of the process; freed blocks are reused first. A block starts on a
// pair of cache lines (what the processor fetches together), so a steady
// step reads the program's header and its record in few lines.
class ProgramBlocks {
public:
    void* take() {
        std::lock_guard lock(_mutex);
        if (_free) {
            return std::exchange(_free, _free->next);
        }
        if (_used == kPerSlab || _slabs.empty()) {
            _slabs.push_back(std::make_unique<Block[]>(kPerSlab));
            _used = 0;
        }
        return &_slabs.back()[_used++];
    }
    void give(void* block) {
        std::lock_guard lock(_mutex);
        _free = new (block) Block{_free};
    }

private:
    union alignas(128) Block {
        Block* next;
        alignas(TweenProgram) unsigned char bytes[sizeof(TweenProgram)];
    };
    static constexpr size_t kPerSlab = 128;
    std::mutex _mutex;
    std::vector<std::unique_ptr<Block[]>> _slabs;
    size_t _used = 0;
    Block* _free = nullptr;
};

ProgramBlocks& programBlocks() {
    static ProgramBlocks* blocks = new ProgramBlocks;  // outlives every action, even static ones
    return *blocks;
}

}  // namespace

void* TweenProgram::operator new(size_t) {
    return programBlocks().take();
}

void TweenProgram::operator delete(void* block) {
    programBlocks().give(block);
}

TweenRecord& TweenBuilder::add(TweenKind kind, double duration, Action* source) {
    TweenRecord& r = records.emplace_back();
    r.kind = kind;
    r.duration = duration;
    r.inverseDuration = duration > 0 ? 1 / duration : 0;
    if (kind >= TweenKind::Call) {
        r.part = {source, 0};
    }
    r.end = uint32_t(records.size());
    return r;
}

void TweenBuilder::addMember(FiniteTimeAction& member, double offset) {
    const size_t at = records.size();
    Action& part = member;
    if (part.describe(*this)) {
        // A member runs inside its composite's records: its own (built when
        // it was made) would only take room, unless it runs on its own now.
        if (!part.getTarget()) {
            part._program.reset();
            part._flatTried = false;
        }
    } else {
        add(TweenKind::Other, member.getExactDuration(), &member);
    }
    records[at].offset = offset;
}

TweenProgram::TweenProgram(std::vector<TweenRecord> records) : _size(uint32_t(records.size())) {
    if (_size <= kInline) {
        std::copy(records.begin(), records.end(), _inline);
    } else {
        _spilled = std::move(records);
        _records = _spilled.data();
    }
}

void TweenProgram::start(Node* target) {
    _path.target = target;
    ++_run;
    _path.elapsed = 0;
    _done = false;
    leaveSteadyPath();
    startAt(0);
}

void TweenProgram::stop() {
    leaveSteadyPath();
    if (_path.target) {
        stopAt(0);
    }
    _path.target = nullptr;
}

void TweenProgram::stepFully(float dt) {
    leaveSteadyPath();
    const uint32_t run = _run;
    TweenRecord& root = _records[0];
    if (root.kind == TweenKind::RepeatForever) {
        stepForever(dt, run);
    } else {
        stepFinite(_path.elapsed, _done, root.duration, dt,
                   [this, run](double elapsed) { advance(0, elapsed, run); });
    }
    if (on(run) && !_done) {
        findSteadyPath();
    }
}

void TweenProgram::findSteadyPath() {
    TweenRecord& root = _records[0];
    const bool forever = root.kind == TweenKind::RepeatForever;
    // Per test of the full walk along the path: the time it takes (the
    // root's, for the root; the level's member's, below) and the duration
    // that time must stay under.
    struct Test {
        double subtract;
        double duration;
    };
    Test tests[kSteadyLevels + 1];
    tests[0] = {0, forever ? _records[1].duration : root.duration};
    if (forever && tests[0].duration <= kActionTimeEpsilon) {
        return;  // a run of no time ends in every step
    }
    const double rootFloor = forever ? 0 : -HUGE_VAL;
    uint32_t i = forever ? 1 : 0;
    size_t depth = 0;
    TweenRecord* leaf = nullptr;
    while (!leaf) {
        TweenRecord& r = _records[i];
        switch (r.kind) {
            case TweenKind::Sequence:
                if (r.cursor >= r.end || !r.memberStarted || depth == kSteadyLevels) {
                    return;
                }
                i = r.cursor;
                tests[++depth] = {_records[i].offset, _records[i].duration};
                break;
            case TweenKind::Repeat: {
                if (r.cursor >= r.part.times || depth == kSteadyLevels) {
                    return;
                }
                const double one = _records[i + 1].duration;
                tests[++depth] = {one * r.cursor, one};
                ++i;
                break;
            }
            case TweenKind::MoveTo:
            case TweenKind::MoveBy:
            case TweenKind::ScaleTo:
            case TweenKind::ScaleBy:
            case TweenKind::RotateTo:
            case TweenKind::RotateBy:
            case TweenKind::FadeTo:
            case TweenKind::TintTo:
            case TweenKind::Delay:
                leaf = &r;
                break;
            default:
                return;  // eases, spawns, instant actions and Other take the full walk
        }
    }
    if (depth == 0 && !forever && _path.elapsed < 0) {
        return;  // went back in time: the root's clamp below would not hold
    }
    _steadyLeaf = leaf;
    _path.inverseDuration = leaf->inverseDuration;
    const Vec2 from(leaf->tween.from.x, leaf->tween.from.y);
    const Vec2 param(leaf->tween.param.x, leaf->tween.param.y);
    switch (leaf->kind) {
        case TweenKind::MoveTo:
            _path.leaf = SteadyLeaf::Move;
            _path.from = from;
            _path.change = param - from;
            break;
        case TweenKind::MoveBy:
            _path.leaf = SteadyLeaf::Move;
            _path.from = from;
            _path.change = param;
            break;
        case TweenKind::Delay:
            _path.leaf = SteadyLeaf::Delay;
            break;
        default:
            _path.leaf = SteadyLeaf::Other;
            break;
    }
    // The full walk's tests, at the root's time `elapsed`: every level's
    // time (as the full walk works it out) stays under its duration.
    // Then the steady step's leaf time is the full walk's.
    auto holds = [&](double elapsed) {
        double local = elapsed;
        if (!(local + kActionTimeEpsilon < tests[0].duration)) {
            return false;
        }
        local = std::max(local, rootFloor);
        for (size_t k = 1; k <= depth; ++k) {
            const double inner = local - tests[k].subtract;
            if (!(inner + kActionTimeEpsilon < tests[k].duration)) {
                return false;
            }
            local = std::max(inner, 0.0);
        }
        // A move works out its position itself, short of its end: a move
        // to a point lands there exactly at progress 1.
        return _path.leaf != SteadyLeaf::Move || _path.progress(local) < 1.0f;
    };
    // Each time only grows with the root's, so the tests hold at every time
    // under the first at which one fails. Found to within rounding, then
    // brought down until they hold: a time under the limit never needs the
    // full walk.
    double limit = HUGE_VAL;
    double summed = 0;
    for (size_t k = 0; k <= depth; ++k) {
        summed += tests[k].subtract;
        limit = std::min(limit, summed + tests[k].duration - kActionTimeEpsilon);
    }
    double margin = 1e-12 * (1 + std::abs(limit));
    while (!holds(limit - margin)) {
        margin *= 16;
        if (margin > 1e-3) {
            return;
        }
    }
    // The steady step's time along the path: per level, subtract and clamp
    // at 0. The full walk's clamp of a repeat forever's time is covered by
    // the level below it (a time under 0, less 0 or more, stays under 0);
    // a root that is the leaf itself gets a level of 0, which changes
    // nothing for a time of 0 or more, as a root's is while time only
    // goes forward.
    _path.levels = uint8_t(std::max<size_t>(depth, 1));
    _path.subtract = depth == 0 ? 0 : tests[1].subtract;
    for (size_t k = 2; k <= depth; ++k) {
        _steadySubtractBelow[k - 2] = tests[k].subtract;
    }
    _path.limit = limit - margin;
}

void TweenProgram::startAt(uint32_t i) {
    TweenRecord& r = _records[i];
    Node& node = *_path.target;
    r.running = true;
    switch (r.kind) {
        case TweenKind::MoveTo:
        case TweenKind::MoveBy:
            r.tween.from = Vec3(node.getPositionX(), node.getPositionY(), 0);
            break;
        case TweenKind::ScaleTo:
        case TweenKind::ScaleBy:
            r.tween.from = scaleOf(node);
            break;
        case TweenKind::RotateTo:
        case TweenKind::RotateBy:
            r.tween.from = node.getRotation3D();
            break;
        case TweenKind::FadeTo:
            r.tween.from.x = node.getOpacity();
            break;
        case TweenKind::TintTo:
            r.tween.from = colorOf(node);
            break;
        case TweenKind::Call:
        case TweenKind::Hide:
        case TweenKind::Show:
        case TweenKind::RemoveSelf:
            r.executed = false;
            break;
        case TweenKind::Other:
            r.part.source->startWithTarget(&node);
            break;
        case TweenKind::Sequence:
            r.cursor = i + 1;
            r.memberStarted = false;
            break;
        case TweenKind::Spawn:
            for (uint32_t m = i + 1; m < r.end; m = _records[m].end) {
                _records[m].finished = false;
            }
            for (uint32_t m = i + 1; m < r.end; m = _records[m].end) {
                startAt(m);
            }
            break;
        case TweenKind::Repeat:
            r.cursor = 0;
            if (r.part.times > 0) {
                startAt(i + 1);
            }
            break;
        case TweenKind::RepeatForever:
            startAt(i + 1);
            break;
        case TweenKind::Ease:
            startAt(i + 1);
            break;
        case TweenKind::Delay:
            break;
    }
}

// A part that stays inside its current member hands on to it in this loop
// (no call per level); only members that end or start recurse.
void TweenProgram::advance(uint32_t i, double elapsed, uint32_t run) {
    for (;;) {
        TweenRecord& r = _records[i];
        uint32_t next = 0;  // the member that goes on in this step (never the root)
        switch (r.kind) {
            case TweenKind::Delay:
                return;
            case TweenKind::Call:
            case TweenKind::Hide:
            case TweenKind::Show:
            case TweenKind::RemoveSelf:
                if (r.executed || !on(run)) {
                    return;
                }
                r.executed = true;
                if (r.kind == TweenKind::Call) {
                    if (const auto& function = static_cast<Call*>(r.part.source)->_function) {
                        function();
                    }
                } else if (r.kind == TweenKind::RemoveSelf) {
                    _path.target->removeFromParentAndCleanup(true);
                } else {
                    _path.target->setVisible(r.kind == TweenKind::Show);
                }
                return;
            case TweenKind::Other:
                static_cast<FiniteTimeAction*>(r.part.source)->advanceTo(elapsed);
                return;
            case TweenKind::Ease:
                next = i + 1;
                if (r.duration <= 0) {
                    elapsed = 0;
                } else {
                    const float t = float(std::clamp(elapsed * r.inverseDuration, 0.0, 1.0));
                    elapsed = double(static_cast<EaseAction*>(r.part.source)->ease(t)) * r.duration;
                }
                break;
            case TweenKind::Sequence:
                while (r.cursor < r.end && on(run)) {
                    const uint32_t m = r.cursor;
                    if (!r.memberStarted) {
                        r.memberStarted = true;
                        startAt(m);
                    }
                    const double local = elapsed - _records[m].offset;
                    const double duration = _records[m].duration;
                    if (local + kActionTimeEpsilon < duration) {
                        next = m;
                        elapsed = std::max(local, 0.0);
                        break;
                    }
                    // Finished: its end state, then the rest of the time to the next.
                    advance(m, duration, run);
                    if (!on(run)) {
                        return;
                    }
                    stopAt(m);
                    r.cursor = _records[m].end;
                    r.memberStarted = false;
                }
                break;
            case TweenKind::Spawn:
                for (uint32_t m = i + 1; m < r.end && on(run); m = _records[m].end) {
                    TweenRecord& member = _records[m];
                    if (member.finished) {
                        continue;
                    }
                    if (elapsed + kActionTimeEpsilon < member.duration) {
                        advance(m, std::max(elapsed, 0.0), run);
                        continue;
                    }
                    member.finished = true;
                    advance(m, member.duration, run);
                    if (on(run)) {
                        stopAt(m);
                    }
                }
                return;
            case TweenKind::Repeat: {
                const double one = _records[i + 1].duration;
                while (r.cursor < r.part.times && on(run)) {
                    const double local = elapsed - one * r.cursor;
                    if (local + kActionTimeEpsilon < one) {
                        next = i + 1;
                        elapsed = std::max(local, 0.0);
                        break;
                    }
                    advance(i + 1, one, run);
                    if (!on(run)) {
                        return;
                    }
                    stopAt(i + 1);
                    if (++r.cursor < r.part.times) {
                        startAt(i + 1);
                    }
                }
                break;
            }
            case TweenKind::RepeatForever:
                return;  // only ever the root: stepped by stepForever
            default:
                if (on(run)) {
                    apply(r, r.duration > 0 ? float(elapsed * r.inverseDuration) : 1.0f);
                }
                return;
        }
        if (next == 0) {
            return;
        }
        i = next;
    }
}

void TweenProgram::stepForever(float dt, uint32_t run) {
    if (!on(run)) {
        return;
    }
    const uint32_t inner = 1;
    const double one = _records[inner].duration;
    double& elapsed = _path.elapsed;
    elapsed += double(dt);
    if (one <= kActionTimeEpsilon) {
        // A run takes no time: once per frame, not in an endless loop.
        advance(inner, one, run);
        if (on(run)) {
            stopAt(inner);
            startAt(inner);
        }
        elapsed = 0;
        return;
    }
    while (on(run) && elapsed + kActionTimeEpsilon >= one) {
        advance(inner, one, run);
        if (!on(run)) {
            return;
        }
        stopAt(inner);
        elapsed -= one;
        startAt(inner);
    }
    if (on(run)) {
        advance(inner, std::max(elapsed, 0.0), run);
    }
}

void TweenProgram::stopAt(uint32_t i) {
    TweenRecord& r = _records[i];
    if (!r.running) {
        return;
    }
    r.running = false;
    switch (r.kind) {
        case TweenKind::Other:
            r.part.source->stop();
            break;
        case TweenKind::Sequence:
            if (r.cursor < r.end && r.memberStarted) {
                stopAt(r.cursor);
            }
            r.cursor = r.end;
            break;
        case TweenKind::Spawn:
            for (uint32_t m = i + 1; m < r.end; m = _records[m].end) {
                if (!_records[m].finished) {
                    _records[m].finished = true;
                    stopAt(m);
                }
            }
            break;
        case TweenKind::Repeat:
            if (r.cursor < r.part.times) {
                r.cursor = r.part.times;
                stopAt(i + 1);
            }
            break;
        case TweenKind::RepeatForever:
        case TweenKind::Ease:
            stopAt(i + 1);
            break;
        default:
            break;
    }
}

}  // namespace engine
