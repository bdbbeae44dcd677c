#pragma once

// A flat node's local transform written out from its fields, for the
// conversions (node.cpp) and the frame's world transforms alike.

#include <cmath>

#include "engine/node.h"

namespace engine {

inline void Node::writeFlat(Mat4& out, const FlatTransform& f) {
    float* o = out.m;
    o[0] = f.a;
    o[1] = f.b;
    o[4] = f.c;
    o[5] = f.d;
    o[12] = f.tx;
    o[13] = f.ty;
    o[10] = f.z;
    o[2] = o[3] = o[6] = o[7] = o[8] = o[9] = o[11] = o[14] = 0;
    o[15] = 1;
}

// T(position) * Rz(clockwise) * S * T(-anchor), written out for a flat node.
// The sine and cosine are kept for the angle they were made for: a node that
// moves but does not turn needs no trigonometry.
inline Node::FlatTransform Node::flatLocalTransform() const {
    if (_rotation3D.z != _trigAngle) {
        const float r = degreesToRadians(_rotation3D.z);
        _trigAngle = _rotation3D.z;
        _cos = std::cos(r);
        _sin = std::sin(r);
    }
    const float ax = _anchorPoint.x * _contentSize.width;
    const float ay = _anchorPoint.y * _contentSize.height;
    const float a = _cos * _scaleX, b = -_sin * _scaleX, c = _sin * _scaleY, d = _cos * _scaleY;
    return {a, b, c, d, _position.x - (a * ax + c * ay), _position.y - (b * ax + d * ay), _scaleZ};
}

}  // namespace engine
