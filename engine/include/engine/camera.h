#pragma once

// Camera: the perspective projection that draws 3D-transformed nodes (the
// flip of dialogs) and turns screen points back into rays.
//
// The default camera looks down -z at the centre of the design area from the
// distance where the plane z = 0 maps 1:1 onto the design area: a 60 degree
// vertical field of view, eye at (W/2, H/2, (H/2) / tan(30 deg)), near plane
// 10, far plane eye distance + H/2. Flat nodes therefore look the same with
// or without it.
//
// "Window coordinates" below are design units with y DOWN from the top left
// (the window flipped), and a depth in normalised device units: -1 on the
// near plane, 1 on the far plane.

#include "engine/geometry.h"

namespace engine {

class Camera {
public:
    Camera() = default;
    explicit Camera(Size designSize) { setDesignSize(designSize); }

    // Rebuilds the default projection for a design area.
    void setDesignSize(Size designSize);
    Size getDesignSize() const { return _design; }
    float getEyeDistance() const { return _eyeDistance; }

    const Mat4& getViewMatrix() const { return _view; }
    const Mat4& getProjectionMatrix() const { return _projection; }
    // projection * view: world -> clip space.
    const Mat4& getViewProjectionMatrix() const { return _viewProjection; }

    // World point -> window coordinates (x, y down, depth).
    Vec3 project(Vec3 world) const;
    // Window coordinates (x, y down, depth -1 ... 1) -> world point.
    Vec3 unproject(Vec3 window) const;

private:
    Size _design;
    float _eyeDistance = 0;
    Mat4 _view, _projection, _viewProjection, _inverseViewProjection;
};

}  // namespace engine
