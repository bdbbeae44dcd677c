#pragma once

// What a renderer of N sprites must do at least, to compare the engine's
// frame with. Each writes every quad's four vertices (screen pixels, colour,
// texture coordinates) and six indices into arrays reused between frames,
// in one loop the compiler sees whole (the quad's writing inlined, straight
// into arrays sized once), as fast as a plain loop gets:
//  - plain: every quad's transform built from its position, rotation and
//    scale, sine and cosine included, every frame;
//  - matched: the work the engine's frame really has: the moving quads
//    advance a back-and-forth tween and rebuild their transform from a
//    rotation cached at start-up, the still ones reuse a transform made once.
// plainCall is plain with each quad written by an out-of-line call that
// appends to growing arrays: the earlier, slower form of the plain loop,
// kept so that ratios against it can still be read beside the honest ones.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/draw_list.h"
#include "engine/geometry.h"

namespace quad_baselines {

struct Placement {
    engine::Vec2 position;
    float rotation;  // degrees, clockwise
    float scale;
};

// `count` placements in a `width` x `height` area (design points), seeded.
inline std::vector<Placement> scatter(int count, float width, float height, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> x(0, width), y(0, height), turn(-30, 30), scale(0.5f, 1.5f);
    std::vector<Placement> placed(size_t(count > 0 ? count : 0));
    for (Placement& p : placed) {
        p.position = {x(random), y(random)};
        p.rotation = turn(random);
        p.scale = scale(random);
    }
    return placed;
}

// The move the moving quads make: 20 points right over 1 s, then back.
inline float tweenOffset(double time) {
    const double phase = std::fmod(time, 2.0);
    return float(phase < 1 ? 20 * phase : 20 * (2 - phase));
}

class Baselines {
public:
    // Quads of `side` x `side` points; `movingFraction` of them (the first
    // ones) move; the frame is `framePixels` with `pixelsPerPoint`.
    Baselines(std::vector<Placement> placed, float side, double movingFraction, engine::Size framePixels,
              float pixelsPerPoint)
        : _placed(std::move(placed)),
          _side(side),
          _movingFraction(movingFraction),
          _frameHeight(framePixels.height),
          _ppp(pixelsPerPoint) {
        _vertices.resize(_placed.size() * 4);
        _indices.resize(_placed.size() * 6);
        _appended.reserve(_placed.size() * 4);
        _appendedIndices.reserve(_placed.size() * 6);
        for (const Placement& p : _placed) {
            const float r = engine::degreesToRadians(p.rotation);
            _cached.push_back({std::cos(r) * p.scale, std::sin(r) * p.scale});
            _still.push_back(affine(p.position, _cached.back()));
        }
        use(_placed.size());
    }

    // Draws only the first `count` quads (at most all of them) from now on,
    // to follow a frame whose quad count changes.
    void use(size_t count) {
        _count = std::min(count, _placed.size());
        _moving = size_t(double(_count) * _movingFraction + 0.5);
    }

    void plainFrame() {
        engine::Vertex* vertices = _vertices.data();
        int* indices = _indices.data();
        for (size_t i = 0; i < _count; ++i) {
            const Placement& p = _placed[i];
            const float r = engine::degreesToRadians(p.rotation);
            write(affine(p.position, {std::cos(r) * p.scale, std::sin(r) * p.scale}), i, vertices, indices);
        }
        end();
    }

    void matchedFrame() {
        _time += 1.0 / 60.0;
        const float dx = tweenOffset(_time);
        engine::Vertex* vertices = _vertices.data();
        int* indices = _indices.data();
        for (size_t i = 0; i < _count; ++i) {
            write(i < _moving ? affine(_placed[i].position + engine::Vec2(dx, 0), _cached[i]) : _still[i], i,
                  vertices, indices);
        }
        end();
    }

    void plainCallFrame() {
        _appended.clear();
        _appendedIndices.clear();
        for (size_t i = 0; i < _count; ++i) {
            const Placement& p = _placed[i];
            const float r = engine::degreesToRadians(p.rotation);
            append(affine(p.position, {std::cos(r) * p.scale, std::sin(r) * p.scale}));
        }
        benchmark::DoNotOptimize(_appended.data());
        benchmark::DoNotOptimize(_appendedIndices.data());
        benchmark::ClobberMemory();
    }

private:
    struct Trig {
        float cosScaled, sinScaled;
    };
    struct Affine {
        float a, b, c, d, tx, ty;
    };

    // Centre anchor, clockwise turn, uniform scale: node space -> design.
    Affine affine(engine::Vec2 position, Trig t) const {
        const float a = t.cosScaled, b = -t.sinScaled, c = t.sinScaled, d = t.cosScaled;
        const float half = _side / 2;
        return {a, b, c, d, position.x - (a * half + c * half), position.y - (b * half + d * half)};
    }

    // Quad i's four vertices and six indices, in place.
    [[gnu::always_inline]] void write(const Affine& m, size_t i, engine::Vertex* vertices,
                                      int* indices) const {
        const engine::Vec2 corners[4] = {{0, 0}, {_side, 0}, {_side, _side}, {0, _side}};
        const engine::Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        engine::Vertex* v = vertices + i * 4;
        for (int k = 0; k < 4; ++k) {
            const engine::Vec2 p = corners[k];
            v[k] = engine::Vertex{(m.a * p.x + m.c * p.y + m.tx) * _ppp,
                                  _frameHeight - (m.b * p.x + m.d * p.y + m.ty) * _ppp,
                                  255,
                                  255,
                                  255,
                                  255,
                                  uvs[k].x,
                                  uvs[k].y};
        }
        const int base = int(i * 4);
        const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        std::copy(quad, quad + 6, indices + i * 6);
    }

    // The same quad appended, by a call the loop cannot see into.
    [[gnu::noinline]] void append(const Affine& m) {
        const engine::Vec2 corners[4] = {{0, 0}, {_side, 0}, {_side, _side}, {0, _side}};
        const engine::Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const int base = int(_appended.size());
        for (int k = 0; k < 4; ++k) {
            const engine::Vec2 p = corners[k];
            _appended.push_back(engine::Vertex{(m.a * p.x + m.c * p.y + m.tx) * _ppp,
                                               _frameHeight - (m.b * p.x + m.d * p.y + m.ty) * _ppp, 255, 255,
                                               255, 255, uvs[k].x, uvs[k].y});
        }
        const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
        _appendedIndices.insert(_appendedIndices.end(), quad, quad + 6);
    }

    void end() {
        benchmark::DoNotOptimize(_vertices.data());
        benchmark::DoNotOptimize(_indices.data());
        benchmark::ClobberMemory();
    }

    std::vector<Placement> _placed;
    float _side;
    double _movingFraction;
    size_t _count = 0;
    size_t _moving = 0;
    float _frameHeight;
    float _ppp;
    std::vector<Trig> _cached;
    std::vector<Affine> _still;
    std::vector<engine::Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<engine::Vertex> _appended;
    std::vector<int> _appendedIndices;
    double _time = 0;
};

}  // namespace quad_baselines
