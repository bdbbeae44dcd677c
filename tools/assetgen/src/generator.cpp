/*
 * Turns the asset lists into files under one output directory, and can also draw the listed
 * pictures on a single labelled sheet. generateAll makes the directories, then queues one task per
 * atlas, separate image and sound plus two for icons, and runInParallel shares them out among
 * threads. Within an atlas task the data runs in a fixed order: paint, trim, pack, copy, extrude
 * the edges, then write the PNG and the plist that describes it. Failure travels back as false
 * through each step. writeContactSheet is a separate path that uses the same painters on the
 * calling thread, with no packing or trimming.
 */
#include "generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app_icon.h"
#include "asset_list.h"
#include "atlas_packer.h"
#include "frame_trim.h"
#include "mp3_encoder.h"
#include "paint.h"
#include "render.h"

namespace assetgen {

namespace {

constexpr int kPadding = 3;  // pixels around every frame in an atlas
// Must not exceed kPadding, or the repeated edge would run out of the frame's own margin. With 3
// and 2, the outermost margin pixel is left as it was.
constexpr int kExtrude = 2;  // of which this many repeat the frame's edge

// Runs the tasks on every core; each task reports its own failure on stderr.
bool runInParallel(const std::vector<std::function<bool()>>& tasks) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    // hardware_concurrency may return 0 when the count is unknown, so at least one worker is
    // assumed.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min<size_t>(cores, tasks.size());
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t t = 0; t < workers; ++t) {
        threads.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker, in list order. A failed
            // task only clears the flag; the remaining tasks still run.
            for (size_t i = next++; i < tasks.size(); i = next++) {
                if (!tasks[i]()) {
                    ok = false;
                }
            }
        });
    }
    // The workers hold references to this function's locals and to the task list, so they must be
    // joined before it returns.
    for (auto& thread : threads) {
        thread.join();
    }
    return ok;
}

// Repeats the outermost pixels of the frame at (x, y, w, h) into its margin.
void extrudeEdges(cairo_surface_t* atlas, int x, int y, int w, int h) {
    // Cairo gives the stride in bytes; a pixel here is four bytes, so this becomes the row step
    // for the uint32_t pointer.
    const int stride = cairo_image_surface_get_stride(atlas) / 4;
    const int aw = cairo_image_surface_get_width(atlas);
    const int ah = cairo_image_surface_get_height(atlas);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(atlas));
    for (int yy = y - kExtrude; yy < y + h + kExtrude; ++yy) {
        for (int xx = x - kExtrude; xx < x + w + kExtrude; ++xx) {
            if (xx >= x && xx < x + w && yy >= y && yy < y + h) {
                continue;
            }
            if (xx < 0 || yy < 0 || xx >= aw || yy >= ah) {
                continue;
            }
            // Clamping finds the nearest pixel of the frame. For x = 10 and w = 5, columns 8 and 9
            // copy column 10, and columns 15 and 16 copy column 14; the margin's corners copy the
            // frame's corner pixels.
            const int sx = std::clamp(xx, x, x + w - 1);
            const int sy = std::clamp(yy, y, y + h - 1);
            px[yy * stride + xx] = px[sy * stride + sx];
        }
    }
}

// A frame as its atlas holds it: the picture painted at the listed size and
// the box of it that is stored (the whole picture unless the frame is trimmed).
struct PaintedFrame {
    // Points into the list that frameAssets() returns; not owned.
    const FrameAsset* asset;
    // Owned by buildAtlas, and valid only until its release() runs.
    cairo_surface_t* picture;
    TrimBox box;
};

// Relies on packed.rects having the same order as frames. The frame entry gives the stored box,
// while offset and sourceSize let a reader restore the listed picture. A 100 x 100 frame with the
// box {10, 20, 60, 50} gets the offset {-10,5}: its centre lies 10 px left of and 5 px above the
// picture's.
std::string plistText(const std::vector<PaintedFrame>& frames, const PackedAtlas& packed,
                      const std::string& textureFile) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    char buf[256];
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameAsset& f = *frames[i].asset;
        const TrimBox& box = frames[i].box;
        std::snprintf(buf, sizeof buf, "{{%d,%d},{%d,%d}}", packed.rects[i].x, packed.rects[i].y, box.width,
                      box.height);
        out += "    <key>" + f.name + "</key>\n    <dict>\n";
        out += "      <key>frame</key><string>" + std::string(buf) + "</string>\n";
        std::snprintf(buf, sizeof buf, "{%d,%d}", trimOffsetX(box, f.width), trimOffsetY(box, f.height));
        out += "      <key>offset</key><string>" + std::string(buf) + "</string>\n";
        out += "      <key>rotated</key><false/>\n";
        std::snprintf(buf, sizeof buf, "{%d,%d}", f.width, f.height);
        out += "      <key>sourceSize</key><string>" + std::string(buf) + "</string>\n    </dict>\n";
    }
    std::snprintf(buf, sizeof buf, "{%d,%d}", packed.width, packed.height);
    out += "  </dict>\n  <key>metadata</key>\n  <dict>\n    <key>format</key><integer>2</integer>\n";
    out += "    <key>size</key><string>" + std::string(buf) + "</string>\n";
    out +=
        "    <key>textureFileName</key><string>" + textureFile + "</string>\n  </dict>\n</dict>\n</plist>\n";
    return out;
}

bool buildAtlas(int index, const std::string& outDir) {
    std::vector<PaintedFrame> frames;
    std::vector<RectSize> sizes;
    for (const FrameAsset& f : frameAssets()) {
        if (f.atlas == index) {
            cairo_surface_t* picture = renderPicture(f.paint, f.width, f.height);
            const TrimBox box = f.trim ? opaqueBox(picture) : TrimBox{0, 0, f.width, f.height};
            frames.push_back({&f, picture, box});
            sizes.push_back({box.width, box.height});
        }
    }
    const auto release = [&] {
        for (const PaintedFrame& frame : frames) {
            cairo_surface_destroy(frame.picture);
        }
    };
    const std::string name = atlasName(index);  // "plist/kelv1_atlas_N"
    auto packed = packAtlas(sizes, kPadding);
    if (!packed) {
        std::fprintf(stderr, "assetgen: the frames of %s do not fit into 4096 x 4096\n", name.c_str());
        release();
        return false;
    }
    cairo_surface_t* atlas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packed->width, packed->height);
    cairo_t* cr = cairo_create(atlas);
    // SOURCE replaces the pixels, alpha included, instead of blending them, so the atlas holds
    // exact copies.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < frames.size(); ++i) {
        const TrimBox& box = frames[i].box;
        const PackedRect& at = packed->rects[i];
        // Shifts the picture so that its box lands on the packed place: with at.x = 103 and box.x
        // = 10 the picture starts at 93. The rectangle then keeps what lies outside the box off
        // the neighbouring frames.
        cairo_set_source_surface(cr, frames[i].picture, at.x - box.x, at.y - box.y);
        cairo_rectangle(cr, at.x, at.y, box.width, box.height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // From here on the picture pointers dangle; the later steps use only the boxes and the asset
    // pointers.
    release();
    // extrudeEdges writes to the pixel memory directly, so cairo has to finish its drawing first
    // and be told of the change afterwards.
    cairo_surface_flush(atlas);
    for (size_t i = 0; i < frames.size(); ++i) {
        extrudeEdges(atlas, packed->rects[i].x, packed->rects[i].y, frames[i].box.width,
                     frames[i].box.height);
    }
    cairo_surface_mark_dirty(atlas);
    // The plist names its texture without a directory, since both files lie side by side:
    // "plist/kelv1_atlas_3" becomes "kelv1_atlas_3".
    const std::string base = name.substr(name.find('/') + 1);
    const std::string plist = plistText(frames, *packed, base + ".png");
    const bool ok = writePng(atlas, outDir + "/" + name + ".png") &&
                    writeFile(outDir + "/" + name + ".plist", plist.data(), plist.size());
    cairo_surface_destroy(atlas);
    return ok;
}

bool buildImage(const ImageAsset& image, const std::string& outDir) {
    cairo_surface_t* pic = renderPicture(image.paint, image.width, image.height);
    const bool ok = writePng(pic, outDir + "/" + image.path);
    cairo_surface_destroy(pic);
    return ok;
}

bool buildSound(const SoundAsset& sound, const std::string& outDir) {
    Samples samples = sound.synthesise();
    if (samples.empty()) {
        std::fprintf(stderr, "assetgen: %s synthesised no samples\n", sound.path.c_str());
        return false;
    }
    // Changes the samples in place, so it has to come before encoding.
    normaliseLoudness(samples);
    const std::vector<unsigned char> mp3 = encodeMp3(samples);
    if (mp3.empty()) {
        std::fprintf(stderr, "assetgen: encoding %s failed\n", sound.path.c_str());
        return false;
    }
    return writeFile(outDir + "/" + sound.path, mp3.data(), mp3.size());
}

}  // namespace

bool generateAll(const std::string& outDir) {
    // The build tasks write straight into these directories, so they must exist before any task
    // starts.
    for (const char* sub : {"/plist", "/local", "/sound"}) {
        if (!makeDirectories(outDir + sub)) {
            return false;
        }
    }
    std::vector<std::function<bool()>> tasks;
    // The longest jobs first so that the short ones fill the gaps.
    for (const SoundAsset& s : soundAssets()) {
        if (s.loop) {
            // The reference is to the list's element, not to a loop copy, so it stays good after
            // the loop; outDir is copied into each task.
            tasks.push_back([&s, outDir] { return buildSound(s, outDir); });
        }
    }
    for (int i = 0; i < kAtlasCount; ++i) {
        tasks.push_back([i, outDir] { return buildAtlas(i, outDir); });
    }
    for (const SoundAsset& s : soundAssets()) {
        if (!s.loop) {
            tasks.push_back([&s, outDir] { return buildSound(s, outDir); });
        }
    }
    for (const ImageAsset& image : imageAssets()) {
        tasks.push_back([&image, outDir] { return buildImage(image, outDir); });
    }
    tasks.push_back([outDir] { return writeAppIcons(outDir); });
    tasks.push_back([outDir] { return writePageIcons(outDir); });
    return runInParallel(tasks);
}

bool writeContactSheet(const std::string& file) {
    struct Item {
        std::string label;
        const Painter* paint;
        int w, h;
    };
    std::vector<Item> items;
    for (const FrameAsset& f : frameAssets()) {
        items.push_back({f.name + "  [" + std::to_string(f.atlas) + "]", &f.paint, f.width, f.height});
    }
    for (const ImageAsset& i : imageAssets()) {
        items.push_back({i.path, &i.paint, i.width, i.height});
    }
    constexpr int kCell = 240;
    constexpr int kLabel = 34;
    constexpr int kColumns = 8;
    // Rounds up, so that a part-filled last row gets its space: 17 items need 3 rows.
    const int rows = static_cast<int>((items.size() + kColumns - 1) / kColumns);
    cairo_surface_t* sheet =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kColumns * kCell, rows * (kCell + kLabel));
    cairo_t* cr = cairo_create(sheet);
    setSource(cr, hex(0x8a8f96));
    cairo_paint(cr);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        const double cx = (i % kColumns) * kCell;
        // The integer division picks the row before the multiplication: item 9 goes to column 1,
        // row 1, at (240, 274).
        const double cy = (i / kColumns) * (kCell + kLabel);
        // Checks behind each picture show its transparent parts.
        for (int ty = 0; ty < kCell - 16; ty += 16) {
            for (int tx = 0; tx < kCell - 16; tx += 16) {
                setSource(cr, ((tx + ty) / 16) % 2 ? hex(0x9aa0a8) : hex(0x8f959d));
                cairo_rectangle(cr, cx + 8 + tx, cy + 8 + ty, 16, 16);
                cairo_fill(cr);
            }
        }
        cairo_surface_t* pic = renderPicture(*it.paint, it.w, it.h);
        // Shrinks large pictures to 216 px on the longer side and never enlarges small ones. A 480
        // x 240 picture gets the scale 0.45 and is centred as 216 x 108.
        const double scale = std::min(1.0, (kCell - 24.0) / std::max(it.w, it.h));
        cairo_save(cr);
        cairo_translate(cr, cx + (kCell - it.w * scale) / 2, cy + (kCell - it.h * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pic);
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", it.w, it.h);
        std::string label = it.label;
        // rfind with position 0 matches only at the start, so this drops the six-character prefix
        // and leaves other labels whole.
        if (label.rfind("kelv1_", 0) == 0) {
            label = label.substr(6);
        }
        outlinedText(cr, label, 13, cx + kCell / 2.0, cy + kCell + 6, hex(0xffffff), {}, 0);
        outlinedText(cr, size, 12, cx + kCell / 2.0, cy + kCell + 23, hex(0x20242a), {}, 0);
    }
    cairo_destroy(cr);
    const bool ok = writePng(sheet, file);
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace assetgen
