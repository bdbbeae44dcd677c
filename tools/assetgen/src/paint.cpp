/*
 * Draws shapes, gradients, blurred shadows and text through cairo. The path helpers only append to
 * the current path and the source helpers only set the paint, so a caller combines them and then
 * fills or strokes. Text shares one process-wide font face, loaded on first use and dropped by
 * releaseFonts, after which no text can be drawn. Shadows take a detour: the shape is filled into
 * a separate alpha mask, blurred there as floats, and painted back through the mask in one colour.
 */
#include "paint.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace assetgen {

namespace {

// Guards the loading of gFont: threads that ask for the font at the same time wait until the first
// one has set it.
std::once_flag gFontOnce;
cairo_font_face_t* gFont = nullptr;

// The bold sans font, found once through fontconfig. The generator refuses to
// run with a substitute, since another font would change every letter.
cairo_font_face_t* boldFont() {
    std::call_once(gFontOnce, [] {
        FcInit();
        FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:bold"));
        // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
        FcConfigSubstitute(nullptr, want, FcMatchPattern);
        FcDefaultSubstitute(want);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, want, &result);
        FcPatternDestroy(want);
        FcChar8* family = nullptr;
        int weight = 0;
        // FcFontMatch returns the nearest font it has, not a failure, so family and weight are
        // compared here. The family string belongs to the match, which must therefore outlive the
        // comparison.
        if (match == nullptr || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
            std::strcmp(reinterpret_cast<const char*>(family), "DejaVu Sans") != 0 ||
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) != FcResultMatch || weight < FC_WEIGHT_BOLD) {
            std::fprintf(stderr,
                         "assetgen: the font \"DejaVu Sans Bold\" is missing (Debian: fonts-dejavu-core)\n");
            std::exit(2);
        }
        gFont = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);  // the face keeps its own reference
    });
    return gFont;
}

void applyFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, boldFont());
    cairo_set_font_size(cr, size);
    // Unhinted outlines give the same shapes on every machine and at every size.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Three box-blur passes over an A8 image approximate a Gaussian of the radius.
void blurAlpha(std::vector<float>& a, int w, int h, int radius) {
    if (radius <= 0) {
        return;
    }
    std::vector<float> tmp(a.size());
    auto pass = [&](std::vector<float>& src, std::vector<float>& dst, bool horizontal) {
        const int lines = horizontal ? h : w;
        const int len = horizontal ? w : h;
        // Each output is the mean of 2 * radius + 1 inputs. With radius 1, a lone 1.0 becomes
        // three values of 1/3.
        const float norm = 1.0f / static_cast<float>(2 * radius + 1);
        for (int line = 0; line < lines; ++line) {
            auto at = [&](int i) -> float& {
                return horizontal ? src[static_cast<size_t>(line) * w + i]
                                  : src[static_cast<size_t>(i) * w + line];
            };
            auto out = [&](int i) -> float& {
                return horizontal ? dst[static_cast<size_t>(line) * w + i]
                                  : dst[static_cast<size_t>(i) * w + line];
            };
            // Fills the window centred on index 0. Positions outside the image count as zero, so
            // shapes fade out at the border.
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                sum += (i >= 0 && i < len) ? at(i) : 0.0f;
            }
            for (int i = 0; i < len; ++i) {
                out(i) = sum * norm;
                // Moves the window on by one: with radius 1, after i = 0 it adds index 2 and would
                // drop index -1, which counts as zero. The cost per pixel is thus the same for
                // every radius.
                const int add = i + radius + 1;
                const int sub = i - radius;
                sum += (add < len ? at(add) : 0.0f) - (sub >= 0 ? at(sub) : 0.0f);
            }
        }
    };
    // Each round goes from a to tmp and back, so the result ends up in a. A pass cannot work in
    // place, since it still reads inputs behind the position it writes.
    for (int i = 0; i < 3; ++i) {
        pass(a, tmp, true);
        pass(tmp, a, false);
    }
}

}  // namespace

// Does nothing if no text was ever drawn. Cairo's references to the font have to go before
// fontconfig is shut down, hence the order. The once flag stays set, so boldFont returns null
// afterwards and does not load the font again.
void releaseFonts() {
    if (gFont != nullptr) {
        cairo_font_face_destroy(gFont);
        gFont = nullptr;
        cairo_debug_reset_static_data();
        FcFini();
    }
}

Rgb hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Interpolates all four channels, alpha included; t = 0 gives a, t = 1 gives b, and t is not
// clamped.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgb lighter(Rgb c, double amount) {
    // The target takes the alpha of c, so only the colour moves: a channel of 0.2 with amount 0.25
    // becomes 0.4.
    return mix(c, {1, 1, 1, c.a}, amount);
}
Rgb darker(Rgb c, double amount) {
    return mix(c, {0, 0, 0, c.a}, amount);
}

void setSource(cairo_t* cr, Rgb c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // A 40 x 20 rectangle with radius 15 gets 10, so opposite arcs meet but never overlap; a
    // negative radius gives square corners.
    const double r = std::max(0.0, std::min(radius, std::min(w, h) / 2));
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // arcs are then joined by straight edges that cairo adds itself.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // Tips and notches alternate in steps of pi / points, 36 degrees for five points. The
        // quarter turn back puts the first tip straight up when rotation is 0.
        const double a = rotation - kPi / 2 + i * kPi / points;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void setLinear(cairo_t* cr, double x0, double y0, Rgb c0, double x1, double y1, Rgb c1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, c0.a);
    cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, c1.a);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this drops only the local one.
    cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx, double cy, double radius, Rgb inner, Rgb outer) {
    // The inner circle has radius 0, so the blend starts at the centre; beyond the radius the
    // outer colour carries on.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double blur, double dx, double dy,
                Rgb colour) {
    // The size comes from the target, which has to be an image surface.
    cairo_surface_t* target = cairo_get_target(cr);
    const int w = cairo_image_surface_get_width(target);
    const int h = cairo_image_surface_get_height(target);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t userToDevice;
    cairo_get_matrix(cr, &userToDevice);
    // With the caller's matrix the shape lands where it would on cr. The offset is applied after
    // it and so is in user units, while the blur works on pixels and ignores the scale.
    cairo_set_matrix(m, &userToDevice);
    cairo_translate(m, dx, dy);
    shape(m);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    cairo_fill(m);
    cairo_destroy(m);
    cairo_surface_flush(mask);

    // Rows of the mask may be padded, so it is indexed by stride, while the float copy is packed
    // at w per row.
    const int stride = cairo_image_surface_get_stride(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    std::vector<float> alpha(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            alpha[static_cast<size_t>(y) * w + x] = data[y * stride + x] / 255.0f;
        }
    }
    // Half the blur becomes the box radius: 6 gives 3, and anything below 1 gives 0, which leaves
    // the edge sharp.
    blurAlpha(alpha, w, h, static_cast<int>(std::lround(blur / 2)));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float v = std::clamp(alpha[static_cast<size_t>(y) * w + x], 0.0f, 1.0f);
            data[y * stride + x] = static_cast<unsigned char>(std::lround(v * 255.0f));
        }
    }
    // Tells cairo that the pixels were changed directly, as the flush above made them ready to
    // read.
    cairo_surface_mark_dirty(mask);

    cairo_save(cr);
    // The mask is already in device pixels, so the caller's matrix must not be applied a second
    // time.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    setSource(cr, colour);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

// Expects an empty path, since the first stroke would draw anything left in it. Line cap, line
// width and source stay changed afterwards.
void bomb(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_set_line_width(cr, r * 0.28);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        // Spikes start inside the body, which is painted later and hides their inner ends. With r
        // = 10 they reach 14.2, plus 1.4 for the round cap.
        cairo_move_to(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.42, cy + std::sin(a) * r * 1.42);
    }
    cairo_stroke(cr);
    circle(cr, cx, cy, r);
    setRadial(cr, cx - r * 0.35, cy - r * 0.35, r * 1.35, hex(0x4a4d57), hex(0x0c0c10));
    cairo_fill(cr);
    circle(cr, cx - r * 0.36, cy - r * 0.36, r * 0.26);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.92);
    cairo_fill(cr);
}

void textInkSize(cairo_t* cr, const std::string& text, double size, double* w, double* h) {
    cairo_save(cr);
    applyFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    *w = ext.width;
    *h = ext.height;
}

void textPath(cairo_t* cr, const std::string& text, double size, double cx, double cy) {
    applyFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // The bearings lead from the text origin to the ink box. With width 20, x_bearing 2 and cx 50
    // the origin is at 38 and the ink spans 40 to 60. Centring follows the ink, so the baseline
    // shifts with the letters used.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
}

void outlinedText(cairo_t* cr, const std::string& text, double size, double cx, double cy, Rgb fill,
                  Rgb outline, double outlineWidth) {
    cairo_save(cr);
    cairo_new_path(cr);
    textPath(cr, text, size, cx, cy);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (outlineWidth > 0) {
        setSource(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        // The stroke straddles the glyph edge and the fill then covers its inner half, so with an
        // opaque fill a width of 4 shows as 2. The path is preserved for that fill.
        cairo_stroke_preserve(cr);
    }
    setSource(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
