/*
 * Builds a frame's vertices, indices and batches in pixels with y running down, and keeps the
 * frame before for comparison. begin swaps the two sets and resets the state, nodes then add quads
 * and triangles, and finish draws the held-back commands and records texture versions, which
 * sameAsPrevious needs. Clips live in a list that only grows during a frame; the stack, commands
 * and active clip refer to it by index. The view, the same area in design points with y up, must
 * follow each change of the clip stack.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/node.h"

namespace engine {

void DrawList::begin(Size framePixels, float pixelsPerPoint, const Camera* camera) {
    _previous.frame = _frame;
    std::swap(_previous.vertices, _vertices);
    std::swap(_previous.indices, _indices);
    std::swap(_previous.batches, _batches);
    std::swap(_previous.textureVersions, _textureVersions);
    _frame = framePixels;
    _pixelsPerPoint = pixelsPerPoint;
    _camera = camera;
    // Must follow the swaps: the members now hold the older of the two frames, and clearing
    // earlier would have lost the one to compare with.
    clear();
    updateView();
}

// Pixel y runs down and design y up, so the clip's bottom edge gives minY. With a frame 600 high,
// scale 2 and a clip at y 100 with height 200, minY is (600 - 300) / 2 = 150 and maxY is (600 -
// 100) / 2 = 250.
void DrawList::updateView() {
    ClipRect pixels{0, 0, int(_frame.width), int(_frame.height)};
    if (!_clipStack.empty()) {
        pixels = _clips[size_t(_clipStack.back())];
    }
    const float s = _pixelsPerPoint;
    _view = {float(pixels.x) / s, (_frame.height - float(pixels.y + pixels.h)) / s,
             float(pixels.x + pixels.w) / s, (_frame.height - float(pixels.y)) / s};
}

// Leaves _view untouched although the clip stack is emptied, so a caller must run updateView
// afterwards, as begin does.
void DrawList::clear() {
    _commands.clear();
    _clips.clear();
    _clipStack.clear();
    _activeClip = -1;
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _textureVersions.clear();
    _batchTexture = nullptr;
    _batchClip = -1;
    _quads = 0;
    _culled = 0;
}

// Sizes both sets alike because begin swaps them. With 40 vertices now, 80 in the previous frame
// and 100 quads asked for, both get room for 80 + 400 = 480.
void DrawList::reserveQuads(size_t quads) {
    const size_t vertices = std::max(_vertices.size(), _previous.vertices.size()) + 4 * quads;
    const size_t indices = std::max(_indices.size(), _previous.indices.size()) + 6 * quads;
    _vertices.reserve(vertices);
    _previous.vertices.reserve(vertices);
    _indices.reserve(indices);
    _previous.indices.reserve(indices);
}

// Keeps pointers, not copies, so the node and its matrix must stay alive and in place until
// finish. The clip is recorded now because the stack will have changed by then.
void DrawList::holdBack(Node* node, const Mat4* nodeToWorld, float globalZ) {
    _commands.push_back(Command{node, nodeToWorld, globalZ, currentClip()});
}

// Clips to the upright box around the four transformed corners, so a rotated rectangle clips to
// its bounding box. Edges round outwards: 10.3 to 20.2 becomes x 10, width 11.
void DrawList::pushClip(const Mat4& nodeToWorld, const Rect& rect) {
    const Vec2 corners[4] = {toScreen(nodeToWorld, {rect.getMinX(), rect.getMinY()}),
                             toScreen(nodeToWorld, {rect.getMaxX(), rect.getMinY()}),
                             toScreen(nodeToWorld, {rect.getMaxX(), rect.getMaxY()}),
                             toScreen(nodeToWorld, {rect.getMinX(), rect.getMaxY()})};
    const Rect bounds = boundsOf(corners);
    // Clamped to the frame before converting: a projection can give any float.
    auto toPixel = [](float v, float limit) { return int(std::clamp(v, 0.0f, limit)); };
    int x0 = toPixel(std::floor(bounds.getMinX()), _frame.width);
    int y0 = toPixel(std::floor(bounds.getMinY()), _frame.height);
    int x1 = toPixel(std::ceil(bounds.getMaxX()), _frame.width);
    int y1 = toPixel(std::ceil(bounds.getMaxY()), _frame.height);
    // Nested clips can only shrink: an outer span of 0 to 100 and a new one of 80 to 150 leave 80
    // to 100.
    if (!_clipStack.empty()) {
        const ClipRect& outer = _clips[size_t(_clipStack.back())];
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    // Clips that don't overlap would give a negative size; zero makes an empty clip instead.
    _clips.push_back(ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    _clipStack.push_back(int(_clips.size()) - 1);
    updateView();
}

// Only the stack shrinks. The rectangle stays in _clips because held-back commands may still refer
// to its index. A pop with nothing pushed is ignored.
void DrawList::popClip() {
    if (!_clipStack.empty()) {
        _clipStack.pop_back();
        updateView();
    }
}

void DrawList::runCommand(const Command& command) {
    _activeClip = command.clip;
    command.node->draw(*this, *command.transform);
}

void DrawList::finish() {
    // Nodes with a global z other than 0 were held back; order them stably
    // (insertion sort: no allocation once warmed, and there are few).
    for (size_t i = 1; i < _commands.size(); ++i) {
        const Command moving = _commands[i];
        size_t j = i;
        // Strictly greater, so commands of equal z keep the order they were queued in: z values 1,
        // -1, 1 become -1, 1, 1 with the two 1s unswapped.
        while (j > 0 && _commands[j - 1].globalZ > moving.globalZ) {
            _commands[j] = _commands[j - 1];
            --j;
        }
        _commands[j] = moving;
    }
    size_t next = 0;
    if (!_commands.empty() && _commands.front().globalZ < 0) {
        // Those below 0 belong before everything drawn so far: draw them at
        // the end, then rotate their geometry to the front.
        const size_t vertices = _vertices.size(), indices = _indices.size(), batches = _batches.size();
        for (; next < _commands.size() && _commands[next].globalZ < 0; ++next) {
            runCommand(_commands[next]);
        }
        moveTailToFront(vertices, indices, batches);
    }
    // Carries on from where the negative ones stopped; these commands land after everything
    // already drawn, so they need no rotation.
    for (; next < _commands.size(); ++next) {
        runCommand(_commands[next]);
    }
    _activeClip = -1;
    // Read after all drawing and reordering, so that entry i belongs to batch i in its final
    // place. Batch textures must therefore still be alive here.
    uint64_t* version = _textureVersions.grow(_batches.size());
    for (const DrawBatch& batch : _batches) {
        *version++ = batch.texture ? batch.texture->getVersion() : 0;
    }
}

bool DrawList::sameAsPrevious() const {
    // Cheapest tests first; a moving frame usually differs within the
    // first few vertices.
    const Previous& p = _previous;
    // Equal sizes are also what keeps the comparisons below within the previous arrays, as they
    // take their length from the current ones.
    if (!(_frame == p.frame) || _vertices.size() != p.vertices.size() ||
        _indices.size() != p.indices.size() || _batches.size() != p.batches.size()) {
        return false;
    }
    // Compares bytes, not values: 0.0 and -0.0 count as different, which at worst reports a change
    // that doesn't show. Empty arrays are settled first, without handing their data pointers to
    // memcmp.
    auto same = [](const auto& a, const auto& b) {
        return a.empty() || std::memcmp(a.view().data(), b.view().data(), a.size() * sizeof a[0]) == 0;
    };
    // The versions catch a texture redrawn in place, where the batches still hold the same pointer
    // and the geometry is identical.
    return same(_textureVersions, p.textureVersions) &&
           std::equal(_batches.view().begin(), _batches.view().end(), p.batches.view().begin()) &&
           same(_vertices, p.vertices) && same(_indices, p.indices);
}

// Renumbers before rotating, because position i tells head from tail only while the old order
// stands. With 8 head and 4 tail vertices, head indices gain 4 and tail indices lose 8, so index 0
// becomes 4 and index 8 becomes 0.
void DrawList::moveTailToFront(size_t vertexStart, size_t indexStart, size_t batchStart) {
    const int headVertices = int(vertexStart), tailVertices = int(_vertices.size() - vertexStart);
    const int headIndices = int(indexStart), tailIndices = int(_indices.size() - indexStart);
    for (size_t i = 0; i < _indices.size(); ++i) {
        _indices[i] += i < indexStart ? tailVertices : -headVertices;
    }
    for (size_t i = 0; i < _batches.size(); ++i) {
        DrawBatch& b = _batches[i];
        b.firstIndex += i < batchStart ? tailIndices : -headIndices;
        b.firstVertex += i < batchStart ? tailVertices : -headVertices;
    }
    std::rotate(_vertices.begin(), _vertices.begin() + vertexStart, _vertices.end());
    std::rotate(_indices.begin(), _indices.begin() + indexStart, _indices.end());
    std::rotate(_batches.begin(), _batches.begin() + batchStart, _batches.end());
    _batchTexture = nullptr;  // the last batch is another one now
    // Neither a clip index nor the -1 for no clip, so the next request can't match the cached
    // pair, even with a null texture, and is compared with the real last batch.
    _batchClip = -2;
}

// Both paths end in the same flip from y up to y down. At scale 2 and frame height 600, world y 50
// gives 500; with a camera, window y 250 in a design height of 300 is first turned back into 50.
Vec2 DrawList::toScreen(const Mat4& m, Vec2 p) const {
    if (m.isAffine2D() || !_camera) {
        const Vec2 world = m.transformPoint(p);
        return {world.x * _pixelsPerPoint, _frame.height - world.y * _pixelsPerPoint};
    }
    const Vec3 world = m.transformPoint(Vec3(p.x, p.y, 0));
    const Vec3 window = _camera->project(world);
    const float designY = _camera->getDesignSize().height - window.y;
    return {window.x * _pixelsPerPoint, _frame.height - designY * _pixelsPerPoint};
}

// Returns a reference into _batches, good only until another batch is added.
DrawBatch& DrawList::batchFor(const Texture* texture) {
    // The empty test matters: after clear the cached pair equals that of an untextured, unclipped
    // request.
    if (!_batches.empty() && texture == _batchTexture && _activeClip == _batchClip) {
        return _batches.back();
    }
    const TextureFilter filter = texture ? texture->getTexParameters().magFilter : TextureFilter::Linear;
    const bool clipped = _activeClip >= 0;
    const ClipRect clip = clipped ? _clips[size_t(_activeClip)] : ClipRect{};
    _batchTexture = texture;
    _batchClip = _activeClip;
    // Two clip indices can hold equal rectangles, for instance when siblings push the same one, so
    // comparing the contents still lets them share a batch.
    if (!_batches.empty()) {
        DrawBatch& last = _batches.back();
        if (last.texture == texture && last.filter == filter && last.clipped == clipped &&
            last.clip == clip) {
            return last;
        }
    }
    DrawBatch batch;
    batch.texture = texture;
    batch.filter = filter;
    batch.clipped = clipped;
    batch.clip = clip;
    // Callers must ask for the batch before growing the arrays, or these starts would point past
    // their own geometry.
    batch.firstIndex = int(_indices.size());
    batch.firstVertex = int(_vertices.size());
    _batches.push_back(batch);
    return _batches.back();
}

// Corners must run round the quad in order, since the two triangles share the diagonal from corner
// 0 to corner 2. A false result means nothing was counted and no batch was opened.
bool DrawList::addQuad(const Texture* texture, const Mat4& m, const Vec2 corners[4], const Vec2 uvs[4],
                       Color4B color) {
    if (color.a == 0) {
        ++_culled;
        return false;
    }
    // The screen positions go straight into the next four vertex slots (not
    // yet counted); a culled quad leaves them behind unused. Keeping them in
    // locals until after the cull made the compiler spill them to the stack.
    Vertex* v = _vertices.tail(4);
    if (m.isAffine2D() || !_camera) {
        // Flat: the transform and the design-to-pixel step folded into six numbers.
        const float s = _pixelsPerPoint, h = _frame.height;
        // The y terms are negated to include the flip. At scale 2 and height 600, a translation of
        // 50 gives ty 500 and a corner at y 10 lands at 480, just as toScreen would put it.
        const float a = m.m[0] * s, b = -m.m[1] * s, c = m.m[4] * s, d = -m.m[5] * s;
        const float tx = m.m[12] * s, ty = h - m.m[13] * s;
        for (int i = 0; i < 4; ++i) {
            v[i].x = a * corners[i].x + c * corners[i].y + tx;
            v[i].y = b * corners[i].x + d * corners[i].y + ty;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = toScreen(m, corners[i]);
            v[i].x = p.x;
            v[i].y = p.y;
        }
    }
    const float minX = std::min(std::min(v[0].x, v[1].x), std::min(v[2].x, v[3].x));
    const float maxX = std::max(std::max(v[0].x, v[1].x), std::max(v[2].x, v[3].x));
    const float minY = std::min(std::min(v[0].y, v[1].y), std::min(v[2].y, v[3].y));
    const float maxY = std::max(std::max(v[0].y, v[1].y), std::max(v[2].y, v[3].y));
    // The span test also fails for NaN and infinite corners (a degenerate
    // projection), which are culled like quads off screen.
    if (!(maxX - minX < 1e7f && maxY - minY < 1e7f) || outsideView(minX, minY, maxX, maxY, _activeClip)) {
        ++_culled;
        return false;
    }
    // Same texture and clip as the quad before is the common case; check it
    // here rather than in a call.
    DrawBatch& batch = (!_batches.empty() && texture == _batchTexture && _activeClip == _batchClip)
                           ? _batches.back()
                           : batchFor(texture);
    // Taken before the grow, which moves the count past this quad. The writes through v below rely
    // on tail having already made room, so nothing in between may add vertices.
    const int base = int(_vertices.size());
    _vertices.grow(4);
    // The colour goes in as one 4-byte word: assembling it byte by byte per
    // vertex made the compiler round-trip it through the stack.
    uint32_t rgba;
    std::memcpy(&rgba, &color, sizeof rgba);
    for (int i = 0; i < 4; ++i) {
        std::memcpy(&v[i].r, &rgba, sizeof rgba);
        v[i].u = uvs[i].x;
        v[i].v = uvs[i].y;
    }
    int* index = _indices.grow(6);
    // For base 8 this gives 8, 9, 10 and 8, 10, 11.
    index[0] = base;
    index[1] = base + 1;
    index[2] = base + 2;
    index[3] = base;
    index[4] = base + 2;
    index[5] = base + 3;
    batch.indexCount += 6;
    batch.vertexCount += 4;
    ++_quads;
    return true;
}

// Takes vertices already in screen pixels: unlike addQuad it neither transforms nor culls them,
// and leaves the quad count alone.
void DrawList::addTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    // Checks the whole list before appending anything, so a bad index can't leave half a mesh
    // behind. With 4 vertices, index 4 is already out of range.
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            logf("DrawList: triangle index %d outside 0 ... %d; triangles dropped", indices[i],
                 vertexCount - 1);
            return;
        }
    }
    DrawBatch& batch = batchFor(texture);
    const int base = int(_vertices.size());
    std::copy(vertices, vertices + vertexCount, _vertices.grow(size_t(vertexCount)));
    int* out = _indices.grow(size_t(indexCount));
    for (int i = 0; i < indexCount; ++i) {
        // Indices arrive relative to the caller's own vertices: index 2 with 12 vertices already
        // stored becomes 14.
        out[i] = base + indices[i];
    }
    batch.indexCount += indexCount;
    batch.vertexCount += vertexCount;
}

}  // namespace engine
