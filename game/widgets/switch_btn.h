#pragma once

// SwitchBtn: an on/off slide switch. A track image tinted from light grey
// (off) to green (on) and a knob that rests at a quarter of the track's width
// (off) or three quarters (on). A tap toggles it in 0.1 s; the knob can also
// be dragged, the colour blending as it goes, and snaps to the nearer side
// when the finger lifts. Main thread only.

#include <functional>

#include "engine/events.h"
#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/sprite.h"

class SwitchBtn : public engine::Node {
public:
    static engine::RefPtr<SwitchBtn> create() { return engine::createHelper<SwitchBtn>(); }

    // Called with the switch's state when an animated change has finished its
    // tint (taps, releases after a drag, setState(on, true)). Empty: skipped.
    std::function<void(bool)> _callback;

    // The track ("kelv1_switch_btn1_0.png") gives the switch its size; the
    // knob ("kelv1_switch_btn0_0.png") starts off. Anchor (0.5, 0.5); opacity
    // cascades to track and knob. False when a frame is missing.
    bool init() override;
    void onEnter() override;

    bool getState() const { return _state; }
    // Sets the state. Not animated: knob and colour jump there and _callback
    // is not called (showing a stored setting). Animated: the knob slides
    // there in 0.1 s while the track tints, then _callback runs with the state
    // the switch has at that moment. A second animated change within 0.1 s
    // stops the knob's slide but not the earlier tint: both calls happen.
    void setState(bool on, bool animated);
    // Animated setState to the side the knob is strictly nearer; exactly in
    // the middle goes off.
    void autoSetState();
    // Puts the knob at `x` (clamped to the two rest positions) and blends the
    // track colour by how far along it is.
    void setBtnPosition(float x);
    // Turns touch handling on or off; the look stays, setState still works.
    void setEnable(bool enable);

    engine::Sprite* getTrack() const { return _track; }
    engine::Sprite* getKnob() const { return _knob; }
    float getOffX() const { return _offX; }
    float getOnX() const { return _onX; }

    static constexpr engine::Color3B kOnColor{20, 192, 20};
    static constexpr engine::Color3B kOffColor{225, 225, 225};

private:
    // One touch at a time, swallowed: a tap (movement of at most 5 points)
    // toggles; a drag moves the knob and snaps on release.
    void bindTouchEvent();

    bool _state = false;
    engine::Sprite* _track = nullptr;
    engine::Sprite* _knob = nullptr;
    float _offX = 0;
    float _onX = 0;
    bool _isTap = true;
    engine::Color3B _onColor = kOnColor;
    engine::Color3B _offColor = kOffColor;
    engine::RefPtr<engine::TouchListener> _listener;
};

// Per channel trunc(from * (1 - t) + to * t), modulo 256: t = 0 gives `from`,
// t = 1 gives `to`.
engine::Color3B lerpColor(engine::Color3B to, engine::Color3B from, float t);

// Whether the screen point `point` (design points, y up) lands inside `rect`
// of `node` (in the node's own space), exactly also when the node is scaled,
// turned or seen in 3D through the camera (a dialog mid-flip): the ray of the
// camera drawing now (else the stage's default camera) through the point is
// met with the rect's plane. `hit`, when given, receives that meeting point in
// the node's space. False without a stage, for an empty rect, and when the
// ray runs parallel to the plane (edge-on).
bool isScreenPointInRect(engine::Vec2 point, const engine::Node* node, const engine::Rect& rect,
                         engine::Vec3* hit = nullptr);

// False when the node or any of its ancestors is invisible.
bool isVisible(const engine::Node* node);
