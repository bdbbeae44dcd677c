// Cells, their marks and the explosion.

#include <algorithm>
#include <cmath>

#include "art.h"
#include "paint.h"

namespace assetgen::art {

namespace {

const Rgb kClosed = hex(0x9fb6cf);
const Rgb kOpen = hex(0xebe6de);
const Rgb kAlert = hex(0xf0524a);

// The classic number colours, a touch softened to sit on the warm grey.
const Rgb kNumberColours[8] = {hex(0x2563d9), hex(0x2f9a3a), hex(0xe2362f), hex(0x1e2f8f),
                               hex(0x8c2424), hex(0x14908f), hex(0x202020), hex(0x7d7d7d)};

}  // namespace

void cellClosed(cairo_t* cr, double w, double h, bool pressed) {
    const double inset = w * 0.03;
    const double r = w * 0.14;
    const double x = inset, y = inset, cw = w - 2 * inset, ch = h - 2 * inset;
    if (pressed) {
        // One step darker and flat, with a faint inner shade at the top.
        roundedRect(cr, x, y, cw, ch, r);
        setSource(cr, darker(kClosed, 0.16));
        cairo_fill(cr);
        roundedRect(cr, x + 4, y + 4, cw - 8, ch - 8, r * 0.8);
        setLinear(cr, 0, y, darker(kClosed, 0.24), 0, y + ch * 0.4, darker(kClosed, 0.16));
        cairo_fill(cr);
        return;
    }
    // The raised tile: a darker base, a face lifted off it, light from the top.
    roundedRect(cr, x, y, cw, ch, r);
    setSource(cr, darker(kClosed, 0.28));
    cairo_fill(cr);
    const double bevel = h * 0.06;
    roundedRect(cr, x, y, cw, ch - bevel, r);
    setLinear(cr, 0, y, lighter(kClosed, 0.45), 0, y + ch - bevel, kClosed);
    cairo_fill(cr);
    roundedRect(cr, x + w * 0.06, y + h * 0.06, cw - w * 0.12, ch - bevel - h * 0.12, r * 0.7);
    setLinear(cr, 0, y, lighter(kClosed, 0.25), 0, y + ch - bevel, darker(kClosed, 0.03));
    cairo_fill(cr);
    // A soft gloss at the upper edge.
    roundedRect(cr, x + w * 0.1, y + h * 0.07, cw - w * 0.2, h * 0.1, h * 0.05);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

void cellOpen(cairo_t* cr, double w, double h, bool hitMine) {
    const Rgb base = hitMine ? kAlert : kOpen;
    cairo_rectangle(cr, 0, 0, w, h);
    setSource(cr, base);
    cairo_fill(cr);
    // A faint, soft border, so that neighbouring cells read as one tiled
    // surface; soft and several pixels wide so that it looks the same at every
    // zoom, also when the cell is shrunk to a fifth without mipmaps.
    const Rgb edge = darker(base, hitMine ? 0.2 : 0.09);
    for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, i + 0.5, i + 0.5, w - 2 * i - 1, h - 2 * i - 1);
        setSource(cr, {edge.r, edge.g, edge.b, 1.0 - i / 6.0});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    if (hitMine) {
        setRadial(cr, w / 2, h / 2, w * 0.6, lighter(base, 0.25), base);
        cairo_rectangle(cr, 6, 6, w - 12, h - 12);
        cairo_fill(cr);
    }
}

void number(cairo_t* cr, double w, double h, int n) {
    const Rgb c = kNumberColours[(n - 1) & 7];
    const std::string text = std::to_string(n);
    // A pale rim keeps the digit readable even when the board is zoomed far out.
    cairo_save(cr);
    textPath(cr, text, h * 0.74, w / 2, h / 2 + 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_set_line_width(cr, h * 0.1);
    cairo_stroke_preserve(cr);
    setSource(cr, c);
    cairo_set_line_width(cr, h * 0.035);  // rounds and thickens the strokes
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void flag(cairo_t* cr, double w, double h) {
    // Drawn on a 128 grid, a little enlarged about the centre.
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, 1.15, 1.15);
    cairo_translate(cr, -w / 2, -h / 2 + 2);
    const double s = std::min(w, h) / 128.0;
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, 30 * s, 94 * s, 68 * s, 14 * s, 7 * s); }, 6 * s, 0,
               3 * s, {0, 0, 0, 0.25});
    // Base.
    roundedRect(cr, 34 * s, 96 * s, 60 * s, 14 * s, 6 * s);
    setLinear(cr, 0, 96 * s, hex(0x5a5d68), 0, 110 * s, hex(0x2a2c33));
    cairo_fill(cr);
    roundedRect(cr, 46 * s, 88 * s, 36 * s, 12 * s, 5 * s);
    setSource(cr, hex(0x3d4049));
    cairo_fill(cr);
    // Pole.
    roundedRect(cr, 58 * s, 18 * s, 8 * s, 76 * s, 4 * s);
    setLinear(cr, 58 * s, 0, hex(0x4b4e58), 66 * s, 0, hex(0x22242a));
    cairo_fill(cr);
    // Pennant, with a gentle wave.
    cairo_move_to(cr, 64 * s, 18 * s);
    cairo_curve_to(cr, 80 * s, 22 * s, 92 * s, 30 * s, 104 * s, 40 * s);
    cairo_curve_to(cr, 92 * s, 48 * s, 80 * s, 56 * s, 64 * s, 64 * s);
    cairo_close_path(cr);
    setLinear(cr, 64 * s, 18 * s, hex(0xff5a4d), 100 * s, 60 * s, hex(0xc8231c));
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2.5 * s);
    setSource(cr, hex(0x9e1a15));
    cairo_stroke(cr);
    cairo_move_to(cr, 68 * s, 26 * s);
    cairo_curve_to(cr, 78 * s, 29 * s, 84 * s, 32 * s, 90 * s, 36 * s);
    cairo_set_line_width(cr, 4 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_stroke(cr);
    circle(cr, 62 * s, 17 * s, 6 * s);
    setSource(cr, hex(0xf2b233));
    cairo_fill(cr);
}

void question(cairo_t* cr, double w, double h) {
    outlinedText(cr, "?", h * 0.72, w / 2, h / 2, hex(0x2a6fe0), {1, 1, 1, 0.75}, h * 0.09);
    cairo_save(cr);
    textPath(cr, "?", h * 0.72, w / 2, h / 2);
    setSource(cr, hex(0x2a6fe0));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, h * 0.03);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void mine(cairo_t* cr, double w, double h) {
    bomb(cr, w / 2, h / 2, w * 0.25);
}

void wrongFlag(cairo_t* cr, double w, double h) {
    bomb(cr, w / 2, h / 2, w * 0.25);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_move_to(cr, w * 0.2, h * 0.2);
        cairo_line_to(cr, w * 0.8, h * 0.8);
        cairo_move_to(cr, w * 0.8, h * 0.2);
        cairo_line_to(cr, w * 0.2, h * 0.8);
        if (pass == 0) {
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_set_line_width(cr, w * 0.15);
        } else {
            setSource(cr, hex(0xe8302a));
            cairo_set_line_width(cr, w * 0.09);
        }
        cairo_stroke(cr);
    }
}

void explosion(cairo_t* cr, double w, double h, int frame, int frames) {
    const double t = static_cast<double>(frame) / (frames - 1);  // 0 ... 1
    const double cx = w / 2, cy = h / 2, R = w / 2;
    auto ramp = [](double x, double a, double b) {
        return std::fmax(0.0, std::fmin(1.0, (x - a) / (b - a)));
    };

    // Grey smoke: puffs that rise a little, swell and thin out to nothing.
    const double smoke = ramp(t, 0.18, 0.42) * std::pow(1 - ramp(t, 0.62, 1.0), 0.8);
    if (smoke > 0) {
        for (int i = 0; i < 9; ++i) {
            const double a = i * 2 * kPi / 9 + 0.4;
            const double d = R * (0.18 + 0.34 * ramp(t, 0.2, 1.0));
            const double px = cx + std::cos(a) * d;
            const double py = cy + std::sin(a) * d * 0.8 - R * 0.18 * t;
            const double pr = R * (0.22 + 0.18 * ramp(t, 0.25, 1.0)) * (0.85 + 0.15 * ((i * 7) % 3));
            circle(cr, px, py, pr);
            setRadial(cr, px - pr * 0.3, py - pr * 0.3, pr * 1.3, {0.78, 0.78, 0.8, 0.95 * smoke},
                      {0.42, 0.42, 0.47, 0.35 * smoke});
            cairo_fill(cr);
        }
    }
    // Fireball: swells orange, then cools and shrinks into the smoke.
    const double fire = ramp(t, 0.0, 0.12) * (1 - ramp(t, 0.35, 0.7));
    if (fire > 0) {
        const double fr = R * (0.35 + 0.55 * ramp(t, 0.0, 0.35));
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, fr);
        cairo_pattern_add_color_stop_rgba(p, 0.0, 1.0, 0.97, 0.75, fire);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1.0, 0.78, 0.25, fire);
        cairo_pattern_add_color_stop_rgba(p, 0.75, 0.96, 0.42, 0.12, 0.85 * fire);
        cairo_pattern_add_color_stop_rgba(p, 1.0, 0.8, 0.2, 0.1, 0.0);
        // A lumpy rim: the ball is the union of a ring of lobes.
        for (int i = 0; i < 10; ++i) {
            const double a = i * 2 * kPi / 10 + t * 2;
            const double lr = fr * (0.42 + 0.08 * (i % 3));
            circle(cr, cx + std::cos(a) * fr * 0.5, cy + std::sin(a) * fr * 0.5, lr);
        }
        circle(cr, cx, cy, fr * 0.7);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // The first flash: a white-yellow core with rays.
    const double flash = 1 - ramp(t, 0.0, 0.22);
    if (flash > 0) {
        const double fr = R * (0.3 + 0.5 * ramp(t, 0.0, 0.1));
        starPath(cr, cx, cy, fr * 1.2, fr * 0.5, 8, t * 1.5);
        setRadial(cr, cx, cy, fr * 1.2, {1, 1, 0.92, flash}, {1, 0.85, 0.3, 0.2 * flash});
        cairo_fill(cr);
        circle(cr, cx, cy, fr * 0.55);
        setRadial(cr, cx, cy, fr * 0.55, {1, 1, 1, flash}, {1, 0.95, 0.6, 0.0});
        cairo_fill(cr);
    }
    // Sparks flying out while the fire burns.
    const double sparks = ramp(t, 0.04, 0.1) * (1 - ramp(t, 0.3, 0.55));
    if (sparks > 0) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < 12; ++i) {
            const double a = i * 2 * kPi / 12 + 0.2 * (i % 2);
            const double d0 = R * (0.35 + 0.6 * ramp(t, 0.04, 0.55));
            const double d1 = d0 + R * 0.12;
            cairo_move_to(cr, cx + std::cos(a) * d0, cy + std::sin(a) * d0);
            cairo_line_to(cr, cx + std::cos(a) * std::fmin(d1, R * 0.93),
                          cy + std::sin(a) * std::fmin(d1, R * 0.93));
        }
        cairo_set_source_rgba(cr, 1, 0.85, 0.35, sparks);
        cairo_set_line_width(cr, w * 0.025);
        cairo_stroke(cr);
    }
}

}  // namespace assetgen::art
