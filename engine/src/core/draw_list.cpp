/*
 * Collects a frame's nodes, then has them draw themselves into shared vertex and index arrays cut
 * into batches. After begin, the caller queues nodes between pushClip and popClip; finish settles
 * the order by global z and calls each node's draw, which comes back through addQuad and
 * addTriangles. Positions are stored in frame pixels with y turned over, and the clip recorded
 * with a command is in force while its node draws.
 */
#include "engine/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/node.h"

namespace engine {

void DrawList::begin(Size framePixels, float pixelsPerPoint, const Camera* camera) {
    _frame = framePixels;
    _pixelsPerPoint = pixelsPerPoint;
    _camera = camera;
    clear();
}

// Clearing the vectors keeps their capacity, so later frames of a similar size need few
// allocations. Clip indices start again from 0, which is why commands and clips must be emptied
// together.
void DrawList::clear() {
    _commands.clear();
    _lifted.clear();
    _clips.clear();
    _clipStack.clear();
    _activeClip = -1;
    _anyGlobalZ = false;
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _quads = 0;
    _culled = 0;
}

void DrawList::queueNode(Node* node, const Mat4* nodeToWorld) {
    const float z = node->getGlobalZOrder();
    _anyGlobalZ = _anyGlobalZ || z != 0;
    // The transform is kept as a pointer, so both it and the node must stay alive and in place
    // until finish has run. The clip is an index into _clips, with -1 for none.
    _commands.push_back(Command{node, nodeToWorld, z, _clipStack.empty() ? -1 : _clipStack.back()});
}

// The clip is the upright box round the four transformed corners, so a turned rectangle clips to
// its bounding box and not to its own edges.
void DrawList::pushClip(const Mat4& nodeToWorld, const Rect& rect) {
    const Vec2 corners[4] = {toScreen(nodeToWorld, {rect.getMinX(), rect.getMinY()}),
                             toScreen(nodeToWorld, {rect.getMaxX(), rect.getMinY()}),
                             toScreen(nodeToWorld, {rect.getMaxX(), rect.getMaxY()}),
                             toScreen(nodeToWorld, {rect.getMinX(), rect.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Rounding outwards keeps partly covered pixels: 10.2 to 20.5 becomes x 10 and width 11.
    int x0 = int(std::floor(minX)), y0 = int(std::floor(minY));
    int x1 = int(std::ceil(maxX)), y1 = int(std::ceil(maxY));
    // A nested clip can only shrink the one around it: 90 to 120 inside 0 to 100 leaves x 90 and
    // width 10. Where the two do not meet, the size is held at 0 instead of going negative.
    if (!_clipStack.empty()) {
        const ClipRect& outer = _clips[size_t(_clipStack.back())];
        x0 = std::max(x0, outer.x);
        y0 = std::max(y0, outer.y);
        x1 = std::min(x1, outer.x + outer.w);
        y1 = std::min(y1, outer.y + outer.h);
    }
    _clips.push_back(ClipRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    _clipStack.push_back(int(_clips.size()) - 1);
}

void DrawList::popClip() {
    if (!_clipStack.empty()) {
        // Only the stack entry goes. The rectangle stays in _clips because queued commands still
        // refer to it by index.
        _clipStack.pop_back();
    }
}

void DrawList::runCommand(const Command& command) {
    _activeClip = command.clip;
    command.node->draw(*this, *command.transform);
}

// Draws in three runs: negative global z, then 0 in queue order, then positive. A node's draw must
// not queue further nodes, since _commands is being walked here.
void DrawList::finish() {
    if (!_anyGlobalZ) {
        for (const Command& command : _commands) {
            runCommand(command);
        }
    } else {
        // Most nodes share global z 0: lift the others out, order them
        // stably (insertion sort, no allocation once warmed), and draw them
        // before or after the flat run.
        for (size_t i = 0; i < _commands.size(); ++i) {
            if (_commands[i].globalZ != 0) {
                size_t j = _lifted.size();
                _lifted.push_back(int(i));
                // The strict comparison leaves equal values in queue order. With z values 0, 2,
                // -1, 2 for commands 0 to 3, _lifted becomes 2, 1, 3 and the drawing order is 2,
                // 0, 1, 3.
                while (j > 0 && _commands[size_t(_lifted[j - 1])].globalZ > _commands[i].globalZ) {
                    _lifted[j] = _lifted[j - 1];
                    --j;
                }
                _lifted[j] = int(i);
            }
        }
        size_t next = 0;
        for (; next < _lifted.size() && _commands[size_t(_lifted[next])].globalZ < 0; ++next) {
            runCommand(_commands[size_t(_lifted[next])]);
        }
        for (const Command& command : _commands) {
            if (command.globalZ == 0) {
                runCommand(command);
            }
        }
        for (; next < _lifted.size(); ++next) {
            runCommand(_commands[size_t(_lifted[next])]);
        }
    }
    _activeClip = -1;
}

Vec2 DrawList::toScreen(const Mat4& m, Vec2 p) const {
    // A flat transform needs only scaling and a flip: at 2 pixels per point in a frame 640 high,
    // world (10, 20) lands on (20, 600). Without a camera, other transforms take this path too.
    if (m.isAffine2D() || !_camera) {
        const Vec2 world = m.transformPoint(p);
        return {world.x * _pixelsPerPoint, _frame.height - world.y * _pixelsPerPoint};
    }
    const Vec3 world = m.transformPoint(Vec3(p.x, p.y, 0));
    const Vec3 window = _camera->project(world);
    const float designY = _camera->getDesignSize().height - window.y;
    return {window.x * _pixelsPerPoint, _frame.height - designY * _pixelsPerPoint};
}

bool DrawList::outsideView(float minX, float minY, float maxX, float maxY) const {
    // A box that merely touches an edge counts as outside. A NaN coordinate fails every
    // comparison, so it never causes culling by itself.
    if (maxX <= 0 || maxY <= 0 || minX >= _frame.width || minY >= _frame.height) {
        return true;
    }
    if (_activeClip < 0) {
        return false;
    }
    const ClipRect& c = _clips[size_t(_activeClip)];
    return maxX <= float(c.x) || maxY <= float(c.y) || minX >= float(c.x + c.w) || minY >= float(c.y + c.h);
}

// Only the last batch is a candidate for joining; going back to an earlier one would change what
// is painted over what. Call this before appending vertices or indices, because a new batch takes
// the current array sizes as its start. The returned reference holds only until another batch is
// added.
DrawBatch& DrawList::batchFor(const Texture* texture) {
    const TextureFilter filter = texture ? texture->getTexParameters().magFilter : TextureFilter::Linear;
    const bool clipped = _activeClip >= 0;
    const ClipRect clip = clipped ? _clips[size_t(_activeClip)] : ClipRect{};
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
    batch.firstIndex = int(_indices.size());
    batch.firstVertex = int(_vertices.size());
    _batches.push_back(batch);
    return _batches.back();
}

// Returns false, and counts the quad as culled, when it is fully transparent or outside the view.
// Both tests come before batchFor so that a rejected quad cannot leave an empty batch behind.
bool DrawList::addQuad(const Texture* texture, const Mat4& m, const Vec2 corners[4], const Vec2 uvs[4],
                       Color4B color) {
    if (color.a == 0) {
        ++_culled;
        return false;
    }
    Vec2 screen[4];
    if (m.isAffine2D() || !_camera) {
        const float s = _pixelsPerPoint, h = _frame.height;
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = corners[i];
            screen[i] = {(m.m[0] * p.x + m.m[4] * p.y + m.m[12]) * s,
                         h - (m.m[1] * p.x + m.m[5] * p.y + m.m[13]) * s};
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            screen[i] = toScreen(m, corners[i]);
        }
    }
    const float minX = std::min(std::min(screen[0].x, screen[1].x), std::min(screen[2].x, screen[3].x));
    const float maxX = std::max(std::max(screen[0].x, screen[1].x), std::max(screen[2].x, screen[3].x));
    const float minY = std::min(std::min(screen[0].y, screen[1].y), std::min(screen[2].y, screen[3].y));
    const float maxY = std::max(std::max(screen[0].y, screen[1].y), std::max(screen[2].y, screen[3].y));
    if (outsideView(minX, minY, maxX, maxY)) {
        ++_culled;
        return false;
    }
    DrawBatch& batch = batchFor(texture);
    const int base = int(_vertices.size());
    for (int i = 0; i < 4; ++i) {
        _vertices.push_back(
            Vertex{screen[i].x, screen[i].y, color.r, color.g, color.b, color.a, uvs[i].x, uvs[i].y});
    }
    // The corners must run round the outline, since the two triangles share the diagonal from 0 to
    // 2. With 8 vertices already stored the indices are 8, 9, 10 and 8, 10, 11.
    const int quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    _indices.insert(_indices.end(), quad, quad + 6);
    batch.indexCount += 6;
    batch.vertexCount += 4;
    ++_quads;
    return true;
}

// Vertices are copied untransformed, so they must already be in frame pixels as addQuad's are.
// There is no culling here, and the quad counters are left alone.
void DrawList::addTriangles(const Texture* texture, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) {
        return;
    }
    // All indices are checked before anything is appended, so one bad index drops the whole call
    // and leaves the arrays as they were.
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            logf("DrawList: triangle index %d outside 0 ... %d; triangles dropped", indices[i],
                 vertexCount - 1);
            return;
        }
    }
    DrawBatch& batch = batchFor(texture);
    const int base = int(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    for (int i = 0; i < indexCount; ++i) {
        // Stored indices count from the start of the whole vertex array, not from the batch: index
        // 2 after 8 earlier vertices becomes 10.
        _indices.push_back(base + indices[i]);
    }
    batch.indexCount += indexCount;
    batch.vertexCount += vertexCount;
}

}  // namespace engine
