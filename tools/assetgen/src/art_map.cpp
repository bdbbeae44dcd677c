// The level map's buttons, path, scroll thumb, tips bubble and digit font, and
// the cross-promotion gift icon.

#include <algorithm>
#include <cmath>
#include <string>

#include "art.h"
#include "paint.h"

namespace assetgen::art {

void levelButton(cairo_t* cr, double w, double h, bool locked) {
    const double cx = w / 2, cy = h / 2 - 1, r = w * 0.43;
    const Rgb ring = locked ? hex(0xaab2bd) : hex(0xffb531);
    softShadow(cr, [&](cairo_t* m) { circle(m, cx, cy + 3, r); }, 6, 0, 1, {0.1, 0.2, 0.35, 0.35});
    circle(cr, cx, cy + 2, r);
    setSource(cr, darker(ring, 0.3));
    cairo_fill(cr);
    circle(cr, cx, cy, r);
    setLinear(cr, 0, cy - r, lighter(ring, 0.35), 0, cy + r, ring);
    cairo_fill(cr);
    // The light face that the dark number is printed on.
    circle(cr, cx, cy, r * 0.76);
    setLinear(cr, 0, cy - r, locked ? hex(0xe9ecf0) : hex(0xfffdf4), 0, cy + r,
              locked ? hex(0xc9cfd8) : hex(0xfbe8be));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy - r * 0.45);
    cairo_scale(cr, 1.0, 0.45);
    circle(cr, 0, 0, r * 0.55);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
}

void pathBrush(cairo_t* cr, double w, double h) {
    // Two dots per piece: the map stretches each piece to about 64 units.
    for (double x : {w * 0.25, w * 0.75}) {
        circle(cr, x, h / 2, h * 0.34);
        cairo_set_source_rgba(cr, 0.45, 0.62, 0.8, 0.55);
        cairo_fill(cr);
        circle(cr, x, h / 2 - 0.5, h * 0.26);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
}

void scrollThumb(cairo_t* cr, double w, double h) {
    roundedRect(cr, 3, 3, w - 6, h - 6, 17);
    setLinear(cr, 0, 0, hex(0xffffff), w, 0, hex(0xdbe8f4));
    cairo_fill_preserve(cr);
    setSource(cr, hex(0x5b86b0));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void tipsBubble(cairo_t* cr, double w, double h, bool tailRight) {
    // The tail points at a spot 54 px below the top edge; the body leaves the
    // tail 24 px on its side.
    cairo_save(cr);
    if (!tailRight) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    auto shape = [&](cairo_t* c) {
        roundedRect(c, 4, 4, w - 31, h - 10, 18);
        cairo_move_to(c, w - 30, 40);
        cairo_line_to(c, w - 5, 54);
        cairo_line_to(c, w - 30, 68);
        cairo_close_path(c);
    };
    shape(cr);
    cairo_set_source_rgba(cr, 0.36, 0.52, 0.7, 1);
    cairo_set_line_width(cr, 5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    shape(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void fontGlyph(cairo_t* cr, double w, double h, char c) {
    // White, so that the label's colour tints it; rounded by a stroke of the
    // same colour. Every glyph shares one baseline, 8 px above the bottom.
    const std::string text(1, c);
    double gw = 0, gh = 0;
    // 48 px digits in 34 px frames: a best time "00:00" at the map's 0.43
    // stays inside the level button's face.
    textInkSize(cr, "0", 48, &gw, &gh);
    cairo_save(cr);
    textPath(cr, text, 48, w / 2, h - 8 - gh / 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void giftIcon(cairo_t* cr, double w, double h, bool pressed) {
    const double s = std::min(w, h) / 150.0;
    const double dy = pressed ? 3 * s : 0;
    const Rgb box = pressed ? hex(0xd93b33) : hex(0xf0524a);
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, 22 * s, 62 * s, 106 * s, 76 * s, 12 * s); }, 8 * s, 0,
               4 * s, {0.1, 0.1, 0.2, 0.35});
    roundedRect(cr, 26 * s, 62 * s + dy, 98 * s, 72 * s, 10 * s);
    setLinear(cr, 0, 62 * s, box, 0, 134 * s, darker(box, 0.2));
    cairo_fill(cr);
    roundedRect(cr, 18 * s, 46 * s + dy, 114 * s, 26 * s, 8 * s);
    setLinear(cr, 0, 46 * s, lighter(box, 0.2), 0, 72 * s, box);
    cairo_fill(cr);
    cairo_rectangle(cr, 66 * s, 46 * s + dy, 18 * s, 88 * s);
    setLinear(cr, 66 * s, 0, hex(0xffd35c), 84 * s, 0, hex(0xf0a52a));
    cairo_fill(cr);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 75 * s, 46 * s + dy);
        cairo_curve_to(cr, (75 + side * 10) * s, 14 * s + dy, (75 + side * 46) * s, 18 * s + dy,
                       (75 + side * 14) * s, 46 * s + dy);
        cairo_close_path(cr);
    }
    setSource(cr, hex(0xffc13b));
    cairo_fill_preserve(cr);
    setSource(cr, hex(0xd98a14));
    cairo_set_line_width(cr, 2.5 * s);
    cairo_stroke(cr);
    circle(cr, 75 * s, 45 * s + dy, 8 * s);
    setSource(cr, hex(0xf0a52a));
    cairo_fill(cr);
}

void badge(cairo_t* cr, double w, double h) {
    circle(cr, w / 2, h / 2, w * 0.44);
    setSource(cr, hex(0xffffff));
    cairo_fill(cr);
    circle(cr, w / 2, h / 2, w * 0.37);
    setLinear(cr, 0, 0, hex(0xff6a5c), 0, h, hex(0xd9261d));
    cairo_fill(cr);
}

}  // namespace assetgen::art
