#pragma once

// Plain value types of the engine: points, sizes, rectangles, colours and a
// 4x4 matrix. Design coordinates are in points (720 wide), y up, origin at the
// bottom left, unless a function says otherwise.

#include <cstdint>
#include <cstring>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const;
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float distanceSquared(Vec2 o) const { return (x - o.x) * (x - o.x) + (y - o.y) * (y - o.y); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size&) const = default;
    // The size as a vector (width, height), handy for centring.
    constexpr Vec2 toVec2() const { return {width, height}; }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Inclusive of all four edges.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // True when the two rectangles share interior area (touching edges do not count).
    constexpr bool intersectsRect(const Rect& o) const {
        return getMinX() < o.getMaxX() && o.getMinX() < getMaxX() && getMinY() < o.getMaxY() &&
               o.getMinY() < getMaxY();
    }
    // The overlap of the two rectangles; an empty rectangle (size 0) when they do not overlap.
    Rect intersection(const Rect& o) const;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B&) const = default;

    static const Color3B WHITE;
    static const Color3B BLACK;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B&) const = default;
};

// Colour with float channels in 0 ... 1.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// 4x4 matrix, column major (m[12], m[13], m[14] hold the translation), applied
// to column vectors: p' = M * p. Products read right to left: (A * B) * p
// applies B first.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return Mat4{}; }
    static Mat4 translation(float x, float y, float z);
    static Mat4 scale(float x, float y, float z);
    // Rotations by an angle in radians, right-handed (counter-clockwise when
    // looking down the axis towards the origin).
    static Mat4 rotationX(float radians);
    static Mat4 rotationY(float radians);
    static Mat4 rotationZ(float radians);
    // OpenGL-style perspective projection to clip space (depth -1 ... 1).
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);

    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4&) const = default;

    // General inverse; a singular matrix gives the identity.
    Mat4 inverse() const;
    // Transforms the point (x, y, z, 1) and ignores the resulting w.
    Vec3 transformPoint(Vec3 p) const;
    Vec2 transformPoint(Vec2 p) const;
    Vec4 transform(Vec4 v) const;
    // True when the matrix only acts in the x-y plane (no z terms, no
    // perspective): such a transform draws without the camera.
    bool isAffine2D() const {
        // Branch-free: the entries must be +0 or -0, so their bits without
        // the sign must all be zero. (Nine float compares cost nine branches
        // per quad.) Neighbouring pairs are read as one 64-bit word.
        auto pair = [this](int i) {
            uint64_t bits;
            std::memcpy(&bits, &m[i], sizeof bits);
            return bits;
        };
        auto single = [this](int i) {
            uint32_t bits;
            std::memcpy(&bits, &m[i], sizeof bits);
            return bits;
        };
        const uint64_t bits = pair(2) | pair(6) | pair(8) | single(11) | single(14);
        return (bits & 0x7fffffff7fffffffull) == 0 && m[15] == 1;
    }
};

// Degrees <-> radians.
constexpr float degreesToRadians(float d) {
    return d * 0.01745329251994329577f;
}
constexpr float radiansToDegrees(float r) {
    return r * 57.29577951308232088f;
}

// Axis-aligned bounding box of a rectangle after a transform (x-y part only).
Rect transformRect(const Rect& r, const Mat4& m);
// Smallest axis-aligned rectangle holding the four points.
Rect boundsOf(const Vec2 (&points)[4]);

}  // namespace engine
