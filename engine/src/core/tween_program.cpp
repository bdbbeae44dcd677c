#include "tween_program.h"

#include <cmath>

#include "engine/node.h"

namespace engine {
namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Wraps an angle difference into [-180, 180).
float shortestTurn(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0) {
        d += 360.0f;
    }
    return d - 180.0f;
}

uint8_t lerpByte(float a, float b, float t) {
    const float v = std::round(lerp(a, b, t));
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

Vec3 scaleOf(const Node& node) {
    return Vec3(node.getScaleX(), node.getScaleY(), node.getScaleZ());
}

Vec3 colorOf(const Node& node) {
    const Color3B c = node.getColor();
    return Vec3(c.r, c.g, c.b);
}

// A rotate-to's end: in 2D the x and y turns stay where they started.
Vec3 rotationEnd(const TweenRecord& r) {
    return r.is3D ? r.tween.param : Vec3(r.tween.from.x, r.tween.from.y, r.tween.param.z);
}

}  // namespace

TweenRecord& TweenBuilder::add(TweenKind kind, double duration, Action* source) {
    TweenRecord& r = records.emplace_back();
    r.kind = kind;
    r.duration = duration;
    r.inverseDuration = duration > 0 ? 1 / duration : 0;
    if (kind >= TweenKind::Call) {
        r.part = {source, 0, 0};
    }
    r.end = uint32_t(records.size());
    return r;
}

void TweenBuilder::addMember(FiniteTimeAction& member, double offset) {
    const size_t at = records.size();
    if (!static_cast<Action&>(member).describe(*this)) {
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
    _target = target;
    ++_run;
    _elapsed = 0;
    _done = false;
    startAt(0);
}

void TweenProgram::stop() {
    if (_target) {
        stopAt(0);
    }
    _target = nullptr;
}

void TweenProgram::step(float dt) {
    TweenRecord& root = _records[0];
    if (root.kind == TweenKind::RepeatForever) {
        stepForever(root, dt, _run);
        return;
    }
    const uint32_t run = _run;
    stepFinite(_elapsed, _done, root.duration, dt, [this, run](double elapsed) { advance(0, elapsed, run); });
}

void TweenProgram::startAt(uint32_t i) {
    TweenRecord& r = _records[i];
    Node& node = *_target;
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
        case TweenKind::RotateTo: {
            r.tween.from = node.getRotation3D();
            const Vec3 to = rotationEnd(r);
            r.tween.delta = Vec3(shortestTurn(to.x - r.tween.from.x), shortestTurn(to.y - r.tween.from.y),
                                 shortestTurn(to.z - r.tween.from.z));
            break;
        }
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
            r.part.elapsed = 0;
            startAt(i + 1);
            break;
        case TweenKind::Ease:
            startAt(i + 1);
            break;
        case TweenKind::Delay:
            break;
    }
}

void TweenProgram::apply(TweenRecord& r, float t) {
    Node& node = *_target;
    const Vec3 param = r.tween.param, from = r.tween.from;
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
            const Vec3 turned = t == 1.0f ? rotationEnd(r) : from + r.tween.delta * t;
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
                    _target->removeFromParentAndCleanup(true);
                } else {
                    _target->setVisible(r.kind == TweenKind::Show);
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

void TweenProgram::stepForever(TweenRecord& root, float dt, uint32_t run) {
    if (!on(run)) {
        return;
    }
    const uint32_t inner = 1;
    const double one = _records[inner].duration;
    double& elapsed = root.part.elapsed;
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
