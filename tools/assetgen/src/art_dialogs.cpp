// Dialog panels, the title ribbon, buttons, result banners, stars and the switch.

#include <algorithm>
#include <cmath>

#include "art.h"
#include "paint.h"

namespace assetgen::art {

namespace {

const Rgb kCream = hex(0xfff7e6);
const Rgb kCreamEdge = hex(0xe9cf9f);
// Shared by titleRibbon and the Win banner, so a change here recolours both.
const Rgb kRibbon = hex(0xff9f2e);
const Rgb kGold = hex(0xffc531);

void trophy(cairo_t* cr, double cx, double cy, double s) {
    // Handles, cup, stem and base, lit from the upper left.
    cairo_set_line_width(cr, s * 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Cairo's angles grow from the x axis towards positive y, so the left handle runs from 90 to
    // 270 degrees through 180, and the right one from -90 to 90 through 0. Both bulge away from
    // the cup.
    for (double sx : {-1.0, 1.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + sx * s * 0.42, cy - s * 0.25, s * 0.2, sx < 0 ? kPi * 0.5 : -kPi * 0.5,
                  sx < 0 ? kPi * 1.5 : kPi * 0.5);
        setSource(cr, hex(0xe59a12));
        cairo_stroke(cr);
    }
    // One closed outline for cup and stem, traced from the left end of the rim to the right, down,
    // and back up. The second curve mirrors the first, so a change to one side has to be made on
    // the other too.
    cairo_move_to(cr, cx - s * 0.45, cy - s * 0.55);
    cairo_line_to(cr, cx + s * 0.45, cy - s * 0.55);
    cairo_curve_to(cr, cx + s * 0.45, cy + s * 0.05, cx + s * 0.2, cy + s * 0.2, cx + s * 0.08,
                   cy + s * 0.22);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.38);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.38);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.22);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.2, cx - s * 0.45, cy + s * 0.05, cx - s * 0.45,
                   cy - s * 0.55);
    cairo_close_path(cr);
    setLinear(cr, cx - s * 0.45, 0, hex(0xfff1a8), cx + s * 0.45, 0, hex(0xf0a313));
    cairo_fill_preserve(cr);
    setSource(cr, hex(0xc07a0a));
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
    roundedRect(cr, cx - s * 0.3, cy + s * 0.38, s * 0.6, s * 0.18, s * 0.05);
    setLinear(cr, 0, cy + s * 0.38, hex(0xa0592a), 0, cy + s * 0.56, hex(0x6e3a18));
    cairo_fill(cr);
    roundedRect(cr, cx - s * 0.12, cy + s * 0.43, s * 0.24, s * 0.07, s * 0.02);
    setSource(cr, kGold);
    cairo_fill(cr);
    starPath(cr, cx, cy - s * 0.22, s * 0.17, s * 0.075, 5, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
}

// The outline narrows from 0.32 s at the ends to 0.05 s at cy, the waist. All offsets scale with
// s.
void hourglass(cairo_t* cr, double cx, double cy, double s) {
    // Glass with sand running out, in a wooden frame.
    cairo_move_to(cr, cx - s * 0.32, cy - s * 0.5);
    cairo_curve_to(cr, cx - s * 0.32, cy - s * 0.15, cx - s * 0.05, cy - s * 0.1, cx - s * 0.05, cy);
    cairo_curve_to(cr, cx - s * 0.05, cy + s * 0.1, cx - s * 0.32, cy + s * 0.15, cx - s * 0.32,
                   cy + s * 0.5);
    cairo_line_to(cr, cx + s * 0.32, cy + s * 0.5);
    cairo_curve_to(cr, cx + s * 0.32, cy + s * 0.15, cx + s * 0.05, cy + s * 0.1, cx + s * 0.05, cy);
    cairo_curve_to(cr, cx + s * 0.05, cy - s * 0.1, cx + s * 0.32, cy - s * 0.15, cx + s * 0.32,
                   cy - s * 0.5);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.85, 0.95, 1, 0.9);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // A little sand left on top, a pile below and the falling thread.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.14, cy - s * 0.12);
    cairo_line_to(cr, cx + s * 0.14, cy - s * 0.12);
    cairo_line_to(cr, cx, cy + s * 0.02);
    cairo_close_path(cr);
    // The pile's foot is 0.34 s wide to each side, slightly more than the glass at 0.32 s. The
    // clip trims it, so the sand meets the wall without a gap.
    cairo_move_to(cr, cx - s * 0.34, cy + s * 0.5);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.2, cx + s * 0.2, cy + s * 0.2, cx + s * 0.34, cy + s * 0.5);
    cairo_close_path(cr);
    // The thread overlaps the tip of the upper sand and the pile. All three shapes run in the same
    // direction, so the default winding rule fills the overlaps instead of cutting holes in them.
    cairo_rectangle(cr, cx - s * 0.015, cy, s * 0.03, s * 0.4);
    setSource(cr, hex(0xf4b548));
    cairo_fill(cr);
    // Lifts the clip again, since the wooden frame lies partly outside the glass.
    cairo_restore(cr);
    setSource(cr, hex(0x7a8da3));
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
    for (double y : {-0.58, 0.5}) {
        roundedRect(cr, cx - s * 0.45, cy + s * y, s * 0.9, s * 0.1, s * 0.04);
        setLinear(cr, 0, cy + s * y, hex(0xb7773f), 0, cy + s * (y + 0.1), hex(0x7d4a22));
        cairo_fill(cr);
    }
    // These are left edges, not centres, which is why the values are not mirror images: the posts
    // cover -0.38 to -0.33 s and 0.34 to 0.39 s, just clear of the glass on both sides.
    for (double x : {-0.38, 0.34}) {
        roundedRect(cr, cx + s * x, cy - s * 0.5, s * 0.05, s * 1.0, s * 0.02);
        setSource(cr, hex(0x8e5a2c));
        cairo_fill(cr);
    }
}

// Painted from back to front. The two bursts differ in point count and rotation, so their spikes
// do not line up. The outer one reaches 0.62 s from the centre; banner passes 1.25 r, which gives
// 0.775 r and stays within the medallion's face of 0.86 r.
void burstBomb(cairo_t* cr, double cx, double cy, double s) {
    starPath(cr, cx, cy, s * 0.62, s * 0.36, 12, 0.1);
    setRadial(cr, cx, cy, s * 0.62, hex(0xfff3a0), hex(0xff7a2a));
    cairo_fill(cr);
    starPath(cr, cx, cy, s * 0.45, s * 0.28, 10, 0.35);
    setSource(cr, hex(0xfff8d8));
    cairo_fill(cr);
    bomb(cr, cx, cy, s * 0.26);
}

// A horizontal ribbon with folded, notched tails.
void ribbonBand(cairo_t* cr, double x0, double x1, double y, double hgt, Rgb colour, double tail) {
    // side mirrors the tail, so one set of offsets serves both ends. The tails come before the
    // band, which then hides most of their inner ends. With x0 = 24 and tail = 22, the left tail
    // starts at 28.4, its tips are at 2 and its notch at 9.7. Tails hang a quarter of hgt below
    // the band, so callers need 1.25 hgt of height.
    for (double side : {-1.0, 1.0}) {
        const double edge = side < 0 ? x0 : x1;
        const double out = edge + side * tail;
        cairo_move_to(cr, edge - side * tail * 0.2, y + hgt * 0.25);
        cairo_line_to(cr, out, y + hgt * 0.25);
        cairo_line_to(cr, out - side * tail * 0.35, y + hgt * 0.75);
        cairo_line_to(cr, out, y + hgt * 1.25);
        cairo_line_to(cr, edge - side * tail * 0.2, y + hgt * 1.25);
        cairo_close_path(cr);
        setSource(cr, darker(colour, 0.22));
        cairo_fill(cr);
        // The small dark triangle under the band's end is the fold, where the ribbon seems to turn
        // back into its tail.
        cairo_move_to(cr, edge, y + hgt);
        cairo_line_to(cr, edge - side * tail * 0.2, y + hgt * 1.25);
        cairo_line_to(cr, edge - side * tail * 0.2, y + hgt);
        cairo_close_path(cr);
        setSource(cr, darker(colour, 0.45));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x0, y, x1 - x0, hgt);
    setLinear(cr, 0, y, lighter(colour, 0.25), 0, y + hgt, darker(colour, 0.06));
    cairo_fill(cr);
    // Two highlight lines, each 2 px thick and 4 px in from its edge. These are fixed pixels and
    // do not scale with hgt.
    cairo_rectangle(cr, x0, y + 4, x1 - x0, 2);
    cairo_rectangle(cr, x0, y + hgt - 6, x1 - x0, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

}  // namespace

// The panel keeps 4 px free at the sides, 2 at the top and 8 at the bottom, which leaves the
// shadow most room below.
void dialogPanel(cairo_t* cr, double w, double h) {
    const double x = 4, y = 2, pw = w - 8, ph = h - 10, r = 26;
    // The lambda only lays the path, and must do so on m, the context it is handed, not on cr.
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, x, y + 3, pw, ph, r); }, 6, 0, 2, {0.1, 0.15, 0.3, 0.4});
    roundedRect(cr, x, y, pw, ph, r);
    setSource(cr, kCreamEdge);
    cairo_fill(cr);
    // The face is inset 3 px at the top and sides but 5 at the bottom, so the edge looks thicker
    // below. The radius shrinks by the same 3 px to keep the corners concentric.
    roundedRect(cr, x + 3, y + 3, pw - 6, ph - 8, r - 3);
    setLinear(cr, 0, y, hex(0xfffcf3), 0, y + ph, kCream);
    cairo_fill(cr);
}

void titleRibbon(cairo_t* cr, double w, double h) {
    // The band is centred 42 px below the top edge, where the title text sits.
    softShadow(cr, [&](cairo_t* m) { cairo_rectangle(m, 24, 16, w - 48, 56); }, 6, 0, 4, {0.4, 0.2, 0, 0.3});
    // 14 + 56 / 2 gives the centre at 42. The tails end 2 px from the frame's sides and reach down
    // to y = 84, whatever h is.
    ribbonBand(cr, 24, w - 24, 14, 56, kRibbon, 22);
    (void)h;
}

// Pressing moves the face down 3 px while the bottom of the base stays at h - 4. The face ends at
// h - 10 at rest and h - 7 when pressed, so the visible edge shrinks from 6 px to 3.
void candyButton(cairo_t* cr, double w, double h, bool pressed) {
    const double r = std::min(w, h) * 0.36;
    const double drop = pressed ? 3 : 0;
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, 4, 6, w - 8, h - 9, r); }, 5, 0, 1,
               {0.45, 0.25, 0, 0.35});
    roundedRect(cr, 3, 3 + drop, w - 6, h - 7 - drop, r);
    setSource(cr, pressed ? hex(0xc8790c) : hex(0xdd8a12));
    cairo_fill(cr);
    roundedRect(cr, 3, 3 + drop, w - 6, h - 13, r);
    setLinear(cr, 0, 3, pressed ? hex(0xf7c24a) : hex(0xffe17a), 0, h - 10,
              pressed ? hex(0xeb9a22) : hex(0xffae2e));
    cairo_fill(cr);
    if (!pressed) {
        roundedRect(cr, 12, 8, w - 24, (h - 16) * 0.36, r * 0.7);
        setLinear(cr, 0, 8, {1, 1, 1, 0.6}, 0, 8 + (h - 16) * 0.36, {1, 1, 1, 0.08});
        cairo_fill(cr);
    }
}

void rowStrip(cairo_t* cr, double w, double h) {
    // The radius is half of the strip's height of h - 4, which makes the ends full semicircles.
    // The 2 px outline is centred on the edge and takes 1 px of the 2 px margin.
    roundedRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
    setLinear(cr, 0, 0, hex(0xf6e7c9), 0, h, hex(0xfbf0da));
    cairo_fill_preserve(cr);
    setSource(cr, hex(0xead3a8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void banner(cairo_t* cr, double w, double h, Banner kind) {
    // Every kind other than Win and MineHit gets the last colour. A new kind would take it too,
    // and also needs its own case in the switch below to get a picture.
    const Rgb colour = kind == Banner::Win       ? kRibbon
                       : kind == Banner::MineHit ? hex(0xe8483f)
                                                 : hex(0x6f7fe0);
    const double cx = w / 2, cy = h * 0.46, r = h * 0.42;
    // Rays behind the medallion.
    if (kind == Banner::Win) {
        const double rays = std::min(r * 1.25, cy - 2);  // kept inside the frame
        // Sixteen wedges, each 11.25 degrees wide with a gap of the same width, collected into one
        // path and filled once with a glow that fades to nothing at the tips.
        for (int i = 0; i < 16; ++i) {
            const double a0 = i * kPi / 8, a1 = a0 + kPi / 16;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + std::cos(a0) * rays, cy + std::sin(a0) * rays);
            cairo_line_to(cr, cx + std::cos(a1) * rays, cy + std::sin(a1) * rays);
            cairo_close_path(cr);
        }
        setRadial(cr, cx, cy, rays, {1, 0.93, 0.55, 0.8}, {1, 0.93, 0.55, 0});
        cairo_fill(cr);
    }
    softShadow(cr, [&](cairo_t* m) { cairo_rectangle(m, 40, h * 0.62, w - 80, h * 0.26); }, 8, 0, 4,
               {0.2, 0.1, 0, 0.3});
    ribbonBand(cr, 40, w - 40, h * 0.62, h * 0.26, colour, 34);
    // The medallion with its picture.
    softShadow(cr, [&](cairo_t* m) { circle(m, cx, cy, r); }, 8, 0, 4, {0.2, 0.1, 0, 0.35});
    // The disc spans 0.04 h to 0.88 h, so its lower edge meets that of the band. It is drawn after
    // the ribbon, to lie on top of it.
    circle(cr, cx, cy, r);
    setLinear(cr, 0, cy - r, lighter(colour, 0.35), 0, cy + r, darker(colour, 0.15));
    cairo_fill(cr);
    circle(cr, cx, cy, r * 0.86);
    setRadial(cr, cx - r * 0.2, cy - r * 0.3, r, hex(0xfffdf5), hex(0xf4e6c8));
    cairo_fill(cr);
    for (double sx : {-1.0, 1.0}) {
        // 0.75 h is the middle of the band, which runs from 0.62 h to 0.88 h.
        starPath(cr, cx + sx * (w * 0.3), h * 0.75, h * 0.05, h * 0.022, 5, 0);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    switch (kind) {
        case Banner::Win:
            trophy(cr, cx, cy + r * 0.02, r * 1.02);
            break;
        case Banner::MineHit:
            burstBomb(cr, cx, cy, r * 1.25);
            break;
        case Banner::TimeOut:
            hourglass(cr, cx, cy, r * 1.15);
            break;
    }
}

void star(cairo_t* cr, double w, double h, bool lit) {
    const double cx = w / 2, cy = h / 2 + h * 0.03;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (lit) {
        softShadow(cr, [&](cairo_t* m) { starPath(m, cx, cy + 2, w * 0.44, w * 0.21, 5, 0); }, 5, 0, 1,
                   {0.5, 0.3, 0, 0.4});
    }
    starPath(cr, cx, cy, w * 0.42, w * 0.2, 5, 0);
    cairo_set_line_width(cr, w * 0.07);
    setSource(cr, lit ? hex(0xe8870f) : hex(0xa9b4c2));
    // The stroke goes under the fill: the fill then covers its inner half, leaving a rim of 0.035
    // w outside the star. The path is kept for that fill, which both states share.
    cairo_stroke_preserve(cr);
    if (lit) {
        setRadial(cr, cx - w * 0.1, cy - h * 0.15, w * 0.5, hex(0xfff3a0), hex(0xffb619));
    } else {
        setLinear(cr, 0, cy - h * 0.4, hex(0xdfe5ec), 0, cy + h * 0.4, hex(0xc6cfda));
    }
    cairo_fill(cr);
    if (lit) {
        starPath(cr, cx - w * 0.05, cy - h * 0.06, w * 0.16, w * 0.07, 5, 0);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_fill(cr);
    }
}

void switchTrack(cairo_t* cr, double w, double h) {
    // Drawn near white: the switch tints it grey (off) or green (on).
    roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    setLinear(cr, 0, 2, hex(0xd9d9d9), 0, h - 2, hex(0xffffff));
    cairo_fill(cr);
    // The inner shape leaves 4 px of the outer one showing at the top but only 1 at the bottom, so
    // the track looks sunken.
    roundedRect(cr, 5, 6, w - 10, h - 9, (h - 10) / 2);
    setLinear(cr, 0, 6, hex(0xf0f0f0), 0, h, hex(0xffffff));
    cairo_fill(cr);
}

void switchKnob(cairo_t* cr, double w, double h) {
    // Its centre sits at 47.5 % across and 53.5 % up (the switch's anchor), the
    // shadow falls to the lower right.
    const double cx = w * 0.475, cy = h * (1 - 0.535), r = w * 0.41;
    // The shadow's shift is built into the circle itself. The off-centre knob leaves room for it:
    // in a 100 by 100 frame the margins are 6.5 left, 5.5 top, 11.5 right and 12.5 bottom.
    softShadow(cr, [&](cairo_t* m) { circle(m, cx + 1.5, cy + 2.5, r); }, 5, 0, 0, {0, 0, 0, 0.5});
    circle(cr, cx, cy, r);
    setLinear(cr, 0, cy - r, hex(0xffffff), 0, cy + r, hex(0xe4e7eb));
    cairo_fill_preserve(cr);
    setSource(cr, hex(0xb4bac3));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace assetgen::art
