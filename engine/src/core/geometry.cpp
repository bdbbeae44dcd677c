/*
 * Does the arithmetic for 2D rectangles and 4x4 matrices. A matrix is stored by columns, the
 * element at a row and column being m[col * 4 + row], and it multiplies column vectors, so in a
 * product the right-hand matrix acts first. The builders start from a default Mat4, the identity,
 * and write only the entries that differ. Rectangles are transformed by moving their corners and
 * boxing the result.
 */
#include "engine/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Vec2::length() const {
    return std::sqrt(x * x + y * y);
}

Rect Rect::intersection(const Rect& o) const {
    const float minX = std::max(getMinX(), o.getMinX());
    const float minY = std::max(getMinY(), o.getMinY());
    const float maxX = std::min(getMaxX(), o.getMaxX());
    const float maxY = std::min(getMaxY(), o.getMaxY());
    // Rectangles that only touch count as not overlapping: x ranges 0 to 10 and 10 to 20 give minX
    // = maxX = 10. Both sizes are then zero, even if just one axis fails.
    if (maxX <= minX || maxY <= minY) {
        return Rect(minX, minY, 0, 0);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scale(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// A positive angle turns y towards z: at 90 degrees (0, 1, 0) becomes (0, 0, 1).
Mat4 Mat4::rotationX(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    Mat4 r;
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

// A positive angle turns z towards x, which is why the minus sign sits below the diagonal here and
// above it in the other two.
Mat4 Mat4::rotationY(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    Mat4 r;
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

// A positive angle turns x towards y: at 90 degrees (1, 0, 0) becomes (0, 1, 0).
Mat4 Mat4::rotationZ(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    Mat4 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

// The camera looks down negative z, and after the division by w depth runs from -1 at zNear to 1
// at zFar. The two distances must differ and aspect must not be zero. A field of view of 90
// degrees gives f = 1.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(degreesToRadians(fovYDegrees) * 0.5f);
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    // Makes w equal to -z, the distance in front of the camera; the identity's 1 in m[15] must go,
    // or it would be added to that.
    r.m[11] = -1;
    r.m[14] = 2 * zFar * zNear / (zNear - zFar);
    r.m[15] = 0;
    return r;
}

// Builds the world-to-camera matrix, with s pointing right, u up and f forward. The up vector must
// not be parallel to the viewing direction, or s and u come out as zero.
Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    auto normalize = [](Vec3 v) {
        const float len = std::sqrt(v.dot(v));
        // A zero vector is returned as it is, which avoids dividing by zero.
        return len > 0 ? v * (1.0f / len) : v;
    };
    const Vec3 f = normalize(target - eye);
    const Vec3 s = normalize(f.cross(up));
    // Already of unit length, since s and f are perpendicular unit vectors.
    const Vec3 u = s.cross(f);
    Mat4 r;
    r.m[0] = s.x;
    r.m[4] = s.y;
    r.m[8] = s.z;
    r.m[1] = u.x;
    r.m[5] = u.y;
    r.m[9] = u.z;
    r.m[2] = -f.x;
    r.m[6] = -f.y;
    r.m[10] = -f.z;
    // These dot products bring the eye itself to the origin.
    r.m[12] = -s.dot(eye);
    r.m[13] = -u.dot(eye);
    r.m[14] = f.dot(eye);
    return r;
}

// The order matters: translation(5, 0, 0) * scale(2, 2, 2) takes x = 1 to 7, while the reverse
// takes it to 12.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r.m[col * 4 + row] = m[row] * o.m[col * 4] + m[4 + row] * o.m[col * 4 + 1] +
                                 m[8 + row] * o.m[col * 4 + 2] + m[12 + row] * o.m[col * 4 + 3];
        }
    }
    return r;
}

// Divides the adjugate, built from the cofactors below, by the determinant, so it works for any
// invertible matrix and not just affine ones.
Mat4 Mat4::inverse() const {
    const float* a = m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first row, reusing cofactors already worked out.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A matrix that cannot be inverted, such as scale(0, 1, 1), yields the identity, and the
    // caller gets no other sign of it. A NaN determinant is not equal to 0 and is caught by the
    // second test.
    if (det == 0 || !std::isfinite(det)) {
        return Mat4{};
    }
    Mat4 r;
    for (int i = 0; i < 16; ++i) {
        r.m[i] = inv[i] / det;
    }
    return r;
}

Vec4 Mat4::transform(Vec4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// Drops w without dividing by it, which suits affine matrices; for a perspective matrix use
// transform() and divide.
Vec3 Mat4::transformPoint(Vec3 p) const {
    const Vec4 r = transform({p.x, p.y, p.z, 1});
    return {r.x, r.y, r.z};
}

// Takes z as 0 and leaves out the resulting depth.
Vec2 Mat4::transformPoint(Vec2 p) const {
    return {m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]};
}

Rect boundsOf(const Vec2 (&points)[4]) {
    // Starting from a real point, not from zero, keeps the box right when the coordinates are all
    // negative.
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Gives the upright box round the moved corners, which may be larger than the shape: a unit square
// turned by 45 degrees gets a box about 1.414 wide. All four corners are needed, as a turn or
// mirroring can make any of them the outermost.
Rect transformRect(const Rect& r, const Mat4& m) {
    const Vec2 corners[4] = {
        m.transformPoint(Vec2(r.getMinX(), r.getMinY())), m.transformPoint(Vec2(r.getMaxX(), r.getMinY())),
        m.transformPoint(Vec2(r.getMaxX(), r.getMaxY())), m.transformPoint(Vec2(r.getMinX(), r.getMaxY()))};
    return boundsOf(corners);
}

}  // namespace engine
