// Rasterising one frame of 900 rotated, tinted quads at 720 x 1280 through
// the draw-list renderer, on SDL's software renderer and (where a display is
// available, e.g. under Xvfb) on SDL's OpenGL renderer. One iteration is
// render + wait until the pixels are done.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "backends/offscreen_renderer.h"
#include "engine/draw_list.h"
#include "engine/texture.h"

namespace {

using engine::OffscreenRenderer;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kQuads = 900;

// A 64 x 64 texture with a soft round spot, like a cell image.
engine::RefPtr<engine::Texture> spotTexture() {
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            uint8_t* p = &rgba[(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - 80 * d);
            p[3] = d < 1 ? 255 : 0;
        }
    }
    return engine::Texture::create(64, 64, std::move(rgba));
}

// 30 x 30 quads of 48 pixels on a grid over the frame, each turned and tinted.
void fillFrame(engine::DrawList& list, const engine::Texture* texture) {
    list.begin(engine::Size(kWidth, kHeight), 1.0f, nullptr);
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < kQuads; ++i) {
        const float cx = 12 + (i % 30) * 23.6f;
        const float cy = 20 + (i / 30) * 41.5f;
        const float angle = i * 0.37f;
        const float c = std::cos(angle) * 24;
        const float s = std::sin(angle) * 24;
        const auto r = static_cast<uint8_t>(120 + (i * 7) % 135);
        const auto g = static_cast<uint8_t>(120 + (i * 13) % 135);
        engine::Vertex v[4] = {
            {cx - c + s, cy - s - c, r, g, 255, 230, 0, 0},
            {cx + c + s, cy + s - c, r, g, 255, 230, 1, 0},
            {cx + c - s, cy + s + c, r, g, 255, 230, 1, 1},
            {cx - c - s, cy - s + c, r, g, 255, 230, 0, 1},
        };
        list.addTriangles(texture, v, 4, indices, 6);
    }
}

void renderFrames(benchmark::State& state, OffscreenRenderer::Kind kind) {
    std::string whyNot;
    auto target = OffscreenRenderer::create(kind, kWidth, kHeight, whyNot);
    if (target == nullptr) {
        state.SkipWithError(("renderer not available here: " + whyNot).c_str());
        return;
    }
    auto texture = spotTexture();
    engine::DrawList list;
    fillFrame(list, texture.get());
    int calls = 0;
    for (auto _ : state) {
        calls = target->render(list);
        target->finish();
    }
    state.counters["draw_calls"] = calls;
    state.counters["quads"] = kQuads;
    state.SetLabel(target->name());
}

void BM_SoftwareRenderer(benchmark::State& state) {
    renderFrames(state, OffscreenRenderer::Kind::Software);
}
void BM_OpenGLRenderer(benchmark::State& state) {
    renderFrames(state, OffscreenRenderer::Kind::OpenGL);
}

BENCHMARK(BM_SoftwareRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenGLRenderer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
