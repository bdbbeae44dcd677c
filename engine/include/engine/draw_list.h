#pragma once

// DrawList: one frame's geometry, built by the stage's visit and consumed by
// a backend. Textured, coloured triangles in final screen pixels (y down,
// origin top left), 3D transforms already projected, batched by texture in
// drawing order, with clip rectangles. Reused from frame to frame: once its
// arrays have grown, building a frame allocates nothing.
//
// Building a frame (the stage does this):
//   begin(...); scene->visit(...);  // nodes draw (global z 0) or queue, clips push/pop
//   finish();                        // draws the queued nodes by global z
// Draw hooks (Node::draw) call addQuad / addTriangles.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

class Camera;

// Same layout as the vertex of common geometry renderers: position (pixels),
// colour bytes (straight alpha), texture coordinates (0 ... 1).
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// The one textured rectangle a plain sprite draws: corners in node space
// (bottom-left, bottom-right, top-right, top-left), their texture
// coordinates, and the texture with the version the coordinates were made
// for (null: a plain coloured rectangle).
struct SpriteQuad {
    const Texture* texture = nullptr;
    uint64_t textureVersion = 0;
    Vec2 corners[4];
    Vec2 uvs[4];
};

// Pixels, y down.
struct ClipRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ClipRect&) const = default;
};

// Consecutive triangles that share texture, filtering and clip.
struct DrawBatch {
    const Texture* texture = nullptr;  // null: untextured (colour only)
    TextureFilter filter = TextureFilter::Linear;
    bool clipped = false;
    ClipRect clip;
    int firstIndex = 0;
    int indexCount = 0;
    int firstVertex = 0;
    int vertexCount = 0;
    bool operator==(const DrawBatch&) const = default;
};

class DrawList {
public:
    DrawList() = default;
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Starts a frame of `framePixels` where one design point is
    // `pixelsPerPoint` pixels and design y = 0 is the bottom pixel row.
    // `camera` (kept by pointer for the frame) projects 3D transforms.
    void begin(Size framePixels, float pixelsPerPoint, const Camera* camera);

    // ---- Visit phase --------------------------------------------------------
    // Draws `node` with its world transform: at once for global z 0,
    // otherwise in finish() (the transform must stay valid until then).
    // Node::visit calls this.
    void queueNode(Node* node, const Mat4* nodeToWorld);
    // Clips what is queued until the matching popClip to the screen bounds of
    // `rect` (node space) under `nodeToWorld`, intersected with the current clip.
    void pushClip(const Mat4& nodeToWorld, const Rect& rect);
    void popClip();

    // Draws the held-back nodes by global z-order (stable): those below 0
    // end up before everything else, those above 0 after it.
    void finish();

    // ---- Draw hooks -----------------------------------------------------------
    // A quad with corners (node space) bottom-left, bottom-right, top-right,
    // top-left and their texture coordinates. Returns false when culled: its
    // screen bounds lie outside the frame or the current clip, or it is fully
    // transparent.
    bool addQuad(const Texture* texture, const Mat4& nodeToWorld, const Vec2 corners[4], const Vec2 uvs[4],
                 Color4B color);
    // The visit's own path for plain sprites (no draw hook of their own):
    // their quad under the current clip, exactly as addQuad would add it
    // (false: culled).
    bool addSpriteQuad(const SpriteQuad& quad, const Mat4& nodeToWorld, Color4B color) {
        _activeClip = currentClip();
        return addQuad(quad.texture, nodeToWorld, quad.corners, quad.uvs, color);
    }
    // Triangles already in screen pixels; `indices` index into `vertices`.
    // A call with an index outside 0 ... vertexCount - 1 is refused (logged).
    void addTriangles(const Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount);
    // Node point -> screen pixels (through the camera when the transform has
    // 3D parts).
    Vec2 toScreen(const Mat4& nodeToWorld, Vec2 point) const;

    // ---- Results (valid until the next begin) ----------------------------------
    std::span<const Vertex> vertices() const { return _vertices.view(); }
    std::span<const int> indices() const { return _indices.view(); }
    std::span<const DrawBatch> batches() const { return _batches.view(); }
    Size frameSize() const { return _frame; }
    int quadCount() const { return _quads; }
    int culledCount() const { return _culled; }
    void clear();
    // Room for `quads` more quads than the last frame held, in this frame's
    // arrays and the kept ones alike, so that growing to them allocates nothing.
    void reserveQuads(size_t quads);

    // True when this frame would show exactly what the frame before it
    // showed: the same frame size, vertices, indices and batches, and every
    // batch's texture at the same version as then. The main loop skips
    // presenting such a frame, so a still screen costs no drawing. The
    // previous frame is the one built by the begin() ... finish() before
    // this one; its arrays are kept for this test (and reused, so building
    // frames still allocates nothing once both have grown).
    bool sameAsPrevious() const;

private:
    // A growable array whose storage is kept between frames: clear() only
    // resets the count, and growth happens in one step for several items.
    template <class T>
    class Buffer {
    public:
        T* grow(size_t n) {
            // The capacity is kept as a count: asking the vector for its size
            // costs a division by sizeof(T) on every quad.
            if (_count + n > _capacity) {
                _storage.resize(std::max(_capacity * 2, _count + n + 64));
                _data = _storage.data();
                _capacity = _storage.size();
            }
            T* p = _data + _count;
            _count += n;
            return p;
        }
        // Room for n more items past the end, not counted yet: a following
        // grow(n) counts them without moving them.
        T* tail(size_t n) {
            T* p = grow(n);
            _count -= n;
            return p;
        }
        void push_back(const T& value) { *grow(1) = value; }
        void reserve(size_t n) {
            if (n > _capacity) {
                _storage.resize(n);
                _data = _storage.data();
                _capacity = n;
            }
        }
        void clear() { _count = 0; }
        size_t size() const { return _count; }
        bool empty() const { return _count == 0; }
        T* begin() { return _data; }
        T* end() { return _data + _count; }
        T& operator[](size_t i) { return _data[i]; }
        const T& operator[](size_t i) const { return _data[i]; }
        T& back() { return _data[_count - 1]; }
        std::span<const T> view() const { return {_data, _count}; }

    private:
        std::vector<T> _storage;
        T* _data = nullptr;
        size_t _capacity = 0;
        size_t _count = 0;
    };

    struct Command {
        Node* node;
        const Mat4* transform;
        float globalZ;
        int clip;  // index into _clips or -1
    };
    void runCommand(const Command& command);
    void holdBack(Node* node, const Mat4* nodeToWorld, float globalZ);
    int currentClip() const { return _clipStack.empty() ? -1 : _clipStack.back(); }
    void moveTailToFront(size_t vertexStart, size_t indexStart, size_t batchStart);
    DrawBatch& batchFor(const Texture* texture);
    // A pixel rectangle misses the frame or the clip `clip` (-1: none).
    bool outsideView(float minX, float minY, float maxX, float maxY, int clip) const;

    // What decided the frame before this one, for sameAsPrevious; begin()
    // swaps the arrays, so both sets are reused.
    struct Previous {
        Size frame;
        Buffer<Vertex> vertices;
        Buffer<int> indices;
        Buffer<DrawBatch> batches;
        Buffer<uint64_t> textureVersions;
    };

    // What the frame shows under the current clip, in design points (y up),
    // for the visit's culling by bounds (engine/src/core/frame/); updated by
    // begin, pushClip and popClip.
    friend class Frame;
    struct DesignRect {
        float minX, minY, maxX, maxY;
    };
    void updateView();
    DesignRect _view{};

    Size _frame;
    float _pixelsPerPoint = 1;
    const Camera* _camera = nullptr;
    // Nodes with a global z other than 0, drawn in finish().
    std::vector<Command> _commands;
    std::vector<ClipRect> _clips;
    std::vector<int> _clipStack;
    int _activeClip = -1;
    Buffer<Vertex> _vertices;
    Buffer<int> _indices;
    Buffer<DrawBatch> _batches;
    // The version of each batch's texture when the frame was finished: a
    // texture redrawn in place (a label's) changes what the frame shows.
    Buffer<uint64_t> _textureVersions;
    Previous _previous;
    // Texture and clip of the last batch, for the common same-as-before case.
    const Texture* _batchTexture = nullptr;
    int _batchClip = -1;
    int _quads = 0;
    int _culled = 0;
};

inline bool DrawList::outsideView(float minX, float minY, float maxX, float maxY, int clip) const {
    if (maxX <= 0 || maxY <= 0 || minX >= _frame.width || minY >= _frame.height) {
        return true;
    }
    if (clip < 0) {
        return false;
    }
    const ClipRect& c = _clips[size_t(clip)];
    return maxX <= float(c.x) || maxY <= float(c.y) || minX >= float(c.x + c.w) || minY >= float(c.y + c.h);
}

// Inline: every node of every frame passes through here, and most draw at once.
inline void DrawList::queueNode(Node* node, const Mat4* nodeToWorld) {
    const float z = node->getGlobalZOrder();
    if (z != 0) {
        holdBack(node, nodeToWorld, z);
        return;
    }
    // Drawn at once, while the node is still in the cache from its visit.
    _activeClip = currentClip();
    node->draw(*this, *nodeToWorld);
}

}  // namespace engine
