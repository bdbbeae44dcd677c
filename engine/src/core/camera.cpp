/*
 * Maps between world points and window points measured in design units with y running down.
 * setDesignSize() builds the matrices that project() and unproject() use, so it has to come first.
 */
#include "engine/camera.h"

#include <cmath>

namespace engine {

void Camera::setDesignSize(Size designSize) {
    _design = designSize;
    const float w = designSize.width > 0 ? designSize.width : 1;
    const float h = designSize.height > 0 ? designSize.height : 1;
    // Half of the 60 degree view angle is 30, so at this distance the plane z = 0 fills the design
    // height exactly: a height of 640 gives about 554.
    _eyeDistance = (h / 2) / std::tan(degreesToRadians(30));
    _projection = Mat4::perspective(60, w / h, 10, _eyeDistance + h / 2);
    _view = Mat4::lookAt({w / 2, h / 2, _eyeDistance}, {w / 2, h / 2, 0}, {0, 1, 0});
    _viewProjection = _projection * _view;
    _inverseViewProjection = _viewProjection.inverse();
}

Vec3 Camera::project(Vec3 world) const {
    const Vec4 clip = _viewProjection.transform({world.x, world.y, world.z, 1});
    // A point in the eye's plane has w = 0; it lands in the middle of the window instead of
    // dividing by zero.
    const float invW = clip.w != 0 ? 1 / clip.w : 0;
    const float ndcX = clip.x * invW, ndcY = clip.y * invW, ndcZ = clip.z * invW;
    return {(ndcX + 1) * 0.5f * _design.width, (1 - ndcY) * 0.5f * _design.height, ndcZ};
}

Vec3 Camera::unproject(Vec3 window) const {
    // Undoes the mapping in project(), so window.z must be the depth project() returned. For a
    // width of 960, x = 480 becomes 0 and x = 960 becomes 1.
    const float ndcX = _design.width > 0 ? window.x / _design.width * 2 - 1 : 0;
    const float ndcY = _design.height > 0 ? 1 - window.y / _design.height * 2 : 0;
    const Vec4 world = _inverseViewProjection.transform({ndcX, ndcY, window.z, 1});
    const float invW = world.w != 0 ? 1 / world.w : 0;
    return {world.x * invW, world.y * invW, world.z * invW};
}

}  // namespace engine
