// The game screen's head bar and bottom bar, and the face on the restart button.

#include <cmath>

#include "art.h"
#include "paint.h"

namespace assetgen::art {

namespace {

// The head bar's gradient; its lower colour, darkened, also makes the shade along the bottom edge.
const Rgb kBarTop = hex(0x5bb4ec);
const Rgb kBarBottom = hex(0x2f86cf);
const Rgb kAmber = hex(0xffb531);

// A glossy rounded tile that fills most of w x h; pressed tiles sit lower and darker.
void tile(cairo_t* cr, double w, double h, Rgb colour, bool pressed) {
    // The margin of 12 on each side leaves room for the shadow, so w and h must be well above 24.
    // For h = 100 the tile is 76 high and spans y 12 to 88.
    const double x = 12, y = 12, tw = w - 24, th = h - 24, r = 22;
    const double drop = pressed ? 2 : 0;
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, x, y + 3, tw, th, r); }, 6, 0, 2, {0, 0.1, 0.25, 0.35});
    // The dark base shows below the face as the tile's edge. Its bottom stays at y + th in both
    // states, while the face moves down by drop: with h = 100 the base ends at 88 and the face at
    // 82 raised or 84 pressed, so the visible edge shrinks from 6 to 4.
    roundedRect(cr, x, y + drop, tw, th - drop, r);
    setSource(cr, darker(colour, pressed ? 0.4 : 0.28));
    cairo_fill(cr);
    const Rgb face = pressed ? darker(colour, 0.15) : colour;
    roundedRect(cr, x, y + drop, tw, th - 6, r);
    setLinear(cr, 0, y, lighter(face, 0.3), 0, y + th, face);
    cairo_fill(cr);
    if (!pressed) {
        // The gloss covers the top third of a raised tile and fades downwards. A pressed tile goes
        // without it, which together with the darker face makes it look pushed in.
        roundedRect(cr, x + 8, y + 5, tw - 16, th * 0.32, r * 0.6);
        setLinear(cr, 0, y + 5, {1, 1, 1, 0.5}, 0, y + 5 + th * 0.32, {1, 1, 1, 0.05});
        cairo_fill(cr);
    }
}

// Only adds the path, shaft first and then the head, and leaves the stroking to the caller, who
// strokes it twice. The shaft stops at 0.45 s, short of the tip at 0.5 s, so that its round cap
// stays hidden in the head's corner.
void arrowLeft(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx + s * 0.55, cy);
    cairo_line_to(cr, cx - s * 0.45, cy);
    cairo_move_to(cr, cx - s * 0.05, cy - s * 0.45);
    cairo_line_to(cr, cx - s * 0.5, cy);
    cairo_line_to(cr, cx - s * 0.05, cy + s * 0.45);
}

// Only adds the path: the toothed outline and a round hole, which headButton then strokes and
// fills.
void gear(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // Four points make one tooth, two on the outer radius and two at 0.76 r, 11.25 degrees
        // apart. The half step at the start puts the first tooth between 5.6 and 16.9 degrees.
        // With r = 26 the gaps lie at about 19.8.
        const double a = i * kPi * 2 / (teeth * 4) + kPi / (teeth * 4);
        const double rr = (i % 4 < 2) ? r : r * 0.76;
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    // Closing the outline leaves a current point on it, and the arc would be joined to that by a
    // line without a new sub-path. The arc runs against the outline's direction.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.34, 0, -2 * kPi);
    cairo_close_path(cr);
}

// Paints a complete shovel about 1.46 s long, drawn upright and turned by 45 degrees so that the
// blade points to the lower left. Save and restore keep the rotation, colours and line width from
// reaching the caller.
void shovel(cairo_t* cr, double cx, double cy, double s) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, kPi / 4);
    // Handle with a grip, then the blade.
    roundedRect(cr, -s * 0.07, -s * 0.62, s * 0.14, s * 0.7, s * 0.06);
    setSource(cr, hex(0xb8783e));
    cairo_fill(cr);
    roundedRect(cr, -s * 0.2, -s * 0.72, s * 0.4, s * 0.14, s * 0.07);
    setSource(cr, hex(0x8a5528));
    cairo_fill(cr);
    // The blade is painted last and starts at 0.05 s, above the handle's end at 0.08 s, so it
    // hides the joint. The two curves mirror each other and meet at the tip.
    cairo_move_to(cr, -s * 0.25, s * 0.05);
    cairo_line_to(cr, s * 0.25, s * 0.05);
    cairo_line_to(cr, s * 0.25, s * 0.38);
    cairo_curve_to(cr, s * 0.25, s * 0.55, s * 0.08, s * 0.68, 0, s * 0.74);
    cairo_curve_to(cr, -s * 0.08, s * 0.68, -s * 0.25, s * 0.55, -s * 0.25, s * 0.38);
    cairo_close_path(cr);
    // The gradient is set while the rotation is active, so the shine runs across the blade's width
    // and turns with it.
    setLinear(cr, -s * 0.25, 0, hex(0xe6edf3), s * 0.25, 0, hex(0x8e9dac));
    cairo_fill_preserve(cr);
    setSource(cr, hex(0x5d6b79));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The parts overlap so that no gap shows: the pole reaches 0.04 s into the foot, and the cloth
// starts at 0.12 s left of cx, just inside the pole's right edge at 0.1 s.
void smallFlag(cairo_t* cr, double cx, double cy, double s) {
    roundedRect(cr, cx - s * 0.3, cy + s * 0.42, s * 0.6, s * 0.14, s * 0.06);
    setSource(cr, hex(0x3a3d46));
    cairo_fill(cr);
    roundedRect(cr, cx - s * 0.2, cy - s * 0.6, s * 0.1, s * 1.06, s * 0.05);
    setSource(cr, hex(0x3a3d46));
    cairo_fill(cr);
    cairo_move_to(cr, cx - s * 0.12, cy - s * 0.6);
    cairo_curve_to(cr, cx + s * 0.1, cy - s * 0.55, cx + s * 0.28, cy - s * 0.45, cx + s * 0.45,
                   cy - s * 0.32);
    cairo_curve_to(cr, cx + s * 0.28, cy - s * 0.2, cx + s * 0.1, cy - s * 0.1, cx - s * 0.12, cy - s * 0.02);
    cairo_close_path(cr);
    setLinear(cr, cx, cy - s * 0.6, hex(0xff5a4d), cx, cy, hex(0xd02a20));
    cairo_fill(cr);
}

// The path keeps its shape after the restore, so the fill gives an ellipse: r = 10 makes it 8 by
// 11 in half-axes. The white glint is added outside the scaling and stays round.
void eye(cairo_t* cr, double x, double y, double r) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 0.8, 1.1);
    circle(cr, 0, 0, r);
    cairo_restore(cr);
    setSource(cr, hex(0x3b2410));
    cairo_fill(cr);
    circle(cr, x - r * 0.25, y - r * 0.4, r * 0.35);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

}  // namespace

void headBar(cairo_t* cr, double w, double h) {
    setLinear(cr, 0, 0, kBarTop, 0, h, kBarBottom);
    cairo_paint(cr);
    // A light line along the lower edge and a soft shade under it.
    cairo_rectangle(cr, 0, h - 7, w, 3);
    // The light line takes h - 7 to h - 4 and the dark one below it the last 4 pixels. The
    // highlights further down stop at h - 7 to leave both untouched.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h - 4, w, 4);
    setSource(cr, darker(kBarBottom, 0.25));
    cairo_fill(cr);
    // Gentle round highlights, one per tile width so the bar repeats seamlessly.
    for (int i = 0; i < 2; ++i) {
        // The centres lie at a quarter and three quarters of w, so the spacing carries on into the
        // next copy: for w = 200 they are at 50 and 150, then 250. A highlight must fade out
        // before the side edge, which holds while 0.6 h is at most w / 4.
        const double x = w * (0.25 + 0.5 * i);
        setRadial(cr, x, h * 0.15, h * 0.6, {1, 1, 1, 0.08}, {1, 1, 1, 0});
        cairo_rectangle(cr, 0, 0, w, h - 7);
        cairo_fill(cr);
    }
}

void headPlate(cairo_t* cr, double w, double h) {
    // The inset of 2 keeps the 2 wide outline, centred on this path, one pixel clear of the
    // surface's edge. The fill is translucent, so the bar shows through.
    roundedRect(cr, 2, 2, w - 4, h - 4, 8);
    setLinear(cr, 0, 0, hex(0x16568f, 0.75), 0, h, hex(0x1d6aa8, 0.75));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_stroke(cr);
}

// Draws the tile first and the symbol over it. Line and fill settings made here are not restored,
// so further painting on the same context inherits them.
void headButton(cairo_t* cr, double w, double h, HeadButton kind, bool pressed) {
    const Rgb colour = kind == HeadButton::Restart ? kAmber : hex(0x7cc6f4);
    tile(cr, w, h, colour, pressed);
    // A pressed symbol moves down by the same 2 pixels as the tile's face: for h = 100 from 49 to
    // 51.
    const double cx = w / 2, cy = h / 2 - 1 + (pressed ? 2 : 0);
    if (kind == HeadButton::Return) {
        arrowLeft(cr, cx, cy, 46);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, 0.1, 0.3, 0.5, 0.35);
        cairo_set_line_width(cr, 15);
        // The path is kept for a second stroke. White at width 10 over the shade at 15 leaves a
        // rim of 2.5 on either side.
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    } else if (kind == HeadButton::Settings) {
        gear(cr, cx, cy, 26);
        // The even-odd rule leaves the hole open in the fill. The shade is stroked first because
        // the white fill then covers its inner half, leaving 2.5 pixels around the teeth.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_set_source_rgba(cr, 0.1, 0.3, 0.5, 0.35);
        cairo_set_line_width(cr, 5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    // The restart tile stays plain: the face is drawn on top of it.
}

void modeButton(cairo_t* cr, double w, double h, Mode mode, bool selected) {
    // Three of these side by side form the bottom bar.
    setLinear(cr, 0, 0, hex(0xfdfcf8), 0, h, hex(0xe3e8ee));
    // Covers the whole surface, so the button is opaque and neighbours join without a gap.
    cairo_paint(cr);
    cairo_rectangle(cr, 0, 0, w, 4);
    setSource(cr, hex(0xb7c7d8));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 10, 1.5, h - 20);
    cairo_rectangle(cr, w - 1.5, 10, 1.5, h - 20);
    cairo_set_source_rgba(cr, 0.55, 0.62, 0.7, 0.35);
    cairo_fill(cr);
    // The pill is centred, with 22 free at the sides and 15 above and below. For h = 100 it is 70
    // high with end radius 35. Both states share this geometry, so the symbol stays in place when
    // the selection changes.
    const double pw = w - 44, ph = h - 30;
    if (selected) {
        softShadow(cr, [&](cairo_t* m) { roundedRect(m, 22, 17, pw, ph, ph / 2); }, 6, 0, 2,
                   {0.5, 0.3, 0, 0.35});
        roundedRect(cr, 22, 15, pw, ph, ph / 2);
        setLinear(cr, 0, 15, hex(0xffd568), 0, 15 + ph, hex(0xffa62b));
        cairo_fill_preserve(cr);
        setSource(cr, hex(0xe08a12));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    } else {
        roundedRect(cr, 22, 15, pw, ph, ph / 2);
        setSource(cr, hex(0xdfe6ee));
        cairo_fill(cr);
    }
    const double cx = w / 2, cy = 15 + ph / 2;
    switch (mode) {
        case Mode::Dig:
            shovel(cr, cx, cy, 60);
            break;
        case Mode::Flag:
            smallFlag(cr, cx + 4, cy, 58);
            break;
        case Mode::Question:
            outlinedText(cr, "?", 58, cx, cy, hex(0x2a6fe0), {1, 1, 1, 0.8}, 6);
            break;
    }
}

void clockIcon(cairo_t* cr, double w, double h) {
    // The radius follows w alone, so the icon expects a roughly square surface; the mine and the
    // face do the same.
    const double cx = w / 2, cy = h / 2, r = w * 0.4;
    circle(cr, cx, cy, r);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill_preserve(cr);
    setSource(cr, hex(0x1f4f7d));
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both hands start at the centre as separate sub-paths and share one stroke. The long one
    // points straight up, the short one to the right and slightly down.
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.62);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.45, cy + r * 0.15);
    cairo_set_line_width(cr, 3.5);
    setSource(cr, hex(0xe2362f));
    cairo_stroke(cr);
}

void mineIcon(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = w * 0.27;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The first pass paints a larger white silhouette, the second the dark mine over it, leaving a
    // light rim of 1.75 along the spikes and 2 around the body. Finishing all the white first
    // keeps it from covering dark spikes.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            cairo_move_to(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5);
            // Spikes start inside the body, which is filled after them and hides their inner ends.
            // For w = 50 the radius is 13.5 and the tips reach about 19.6 from the centre.
            cairo_line_to(cr, cx + std::cos(a) * r * 1.45, cy + std::sin(a) * r * 1.45);
        }
        if (pass == 0) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_set_line_width(cr, 7);
        } else {
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
            cairo_set_line_width(cr, 3.5);
        }
        cairo_stroke(cr);
        circle(cr, cx, cy, r + (pass == 0 ? 2 : 0));
        if (pass == 0) {
            cairo_set_source_rgb(cr, 1, 1, 1);
        } else {
            setRadial(cr, cx - r * 0.3, cy - r * 0.3, r * 1.4, hex(0x50535c), hex(0x0e0e12));
        }
        cairo_fill(cr);
    }
    circle(cr, cx - r * 0.35, cy - r * 0.35, r * 0.27);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
}

void face(cairo_t* cr, double w, double h, Face mood) {
    const double cx = w / 2, cy = h / 2, r = w * 0.42;
    softShadow(cr, [&](cairo_t* m) { circle(m, cx, cy + 2, r); }, 4, 0, 1, {0.4, 0.2, 0, 0.35});
    circle(cr, cx, cy, r);
    // The light centre sits up and to the left, as on the mine, so the ball looks lit from there.
    setRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 1.5, hex(0xfff07a), hex(0xf6b52a));
    cairo_fill_preserve(cr);
    setSource(cr, hex(0xc9851a));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    const Rgb ink = hex(0x3b2410);
    const double ex = r * 0.38, ey = cy - r * 0.18;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Strokes a mouth whose corners stay at 0.22 r below the centre. Such a curve reaches three
    // quarters of the way to its control points, so a depth of 0.4 puts the lowest point at 0.52
    // r.
    auto smile = [&](double width, double depth) {
        cairo_move_to(cr, cx - r * width, cy + r * 0.22);
        cairo_curve_to(cr, cx - r * width * 0.5, cy + r * (0.22 + depth), cx + r * width * 0.5,
                       cy + r * (0.22 + depth), cx + r * width, cy + r * 0.22);
        setSource(cr, ink);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    };
    switch (mood) {
        case Face::Smile:
            eye(cr, cx - ex, ey, r * 0.13);
            eye(cr, cx + ex, ey, r * 0.13);
            smile(0.42, 0.4);
            break;
        case Face::Blink:
            // Here sx is the eye's offset in pixels, while the sunglasses use it as a sign. The
            // arches bend upwards; Cry turns them over.
            for (double sx : {-ex, ex}) {
                cairo_move_to(cr, cx + sx - r * 0.14, ey + r * 0.02);
                cairo_curve_to(cr, cx + sx - r * 0.07, ey - r * 0.12, cx + sx + r * 0.07, ey - r * 0.12,
                               cx + sx + r * 0.14, ey + r * 0.02);
            }
            setSource(cr, ink);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            smile(0.42, 0.4);
            break;
        case Face::Sunglasses: {
            for (double sx : {-1.0, 1.0}) {
                roundedRect(cr, cx + sx * r * 0.42 - r * 0.3, ey - r * 0.17, r * 0.6, r * 0.38, r * 0.15);
            }
            // The bridge reaches 0.03 r into each lens, whose inner edge is at 0.12 r, and the
            // arms start on the outer edge at 0.72 r, so the frame has no gaps.
            cairo_move_to(cr, cx - r * 0.15, ey - r * 0.05);
            cairo_line_to(cr, cx + r * 0.15, ey - r * 0.05);
            cairo_move_to(cr, cx - r * 0.72, ey - r * 0.08);
            cairo_line_to(cr, cx - r * 0.9, ey - r * 0.2);
            cairo_move_to(cr, cx + r * 0.72, ey - r * 0.08);
            cairo_line_to(cr, cx + r * 0.9, ey - r * 0.2);
            cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
            cairo_set_line_width(cr, 3);
            // The stroke draws the bridge, the arms and the lens rims. The fill that follows only
            // affects the lenses, since the single lines enclose no area.
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
            for (double sx : {-1.0, 1.0}) {
                // Only the lens position is mirrored by sx: both glints sit left of their lens's
                // middle, as light from one side would make them.
                cairo_move_to(cr, cx + sx * r * 0.42 - r * 0.18, ey - r * 0.08);
                cairo_line_to(cr, cx + sx * r * 0.42 - r * 0.05, ey - r * 0.08);
            }
            cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            smile(0.4, 0.42);
            break;
        }
        case Face::Surprised:
            eye(cr, cx - ex, ey - 1, r * 0.15);
            eye(cr, cx + ex, ey - 1, r * 0.15);
            cairo_save(cr);
            cairo_translate(cr, cx, cy + r * 0.42);
            cairo_scale(cr, 0.8, 1.0);
            circle(cr, 0, 0, r * 0.2);
            // Restored before the outline is stroked, so the line is evenly 3 wide although the
            // mouth is an ellipse.
            cairo_restore(cr);
            setSource(cr, hex(0x6b2a14));
            cairo_fill_preserve(cr);
            setSource(cr, ink);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            break;
        case Face::Cry:
            for (double sx : {-ex, ex}) {
                cairo_move_to(cr, cx + sx - r * 0.14, ey - r * 0.04);
                cairo_curve_to(cr, cx + sx - r * 0.07, ey + r * 0.08, cx + sx + r * 0.07, ey + r * 0.08,
                               cx + sx + r * 0.14, ey - r * 0.04);
            }
            cairo_move_to(cr, cx - r * 0.36, cy + r * 0.55);
            // With the control points above the corners the mouth bends upwards in the middle, to
            // about 0.36 r below the centre.
            cairo_curve_to(cr, cx - r * 0.18, cy + r * 0.3, cx + r * 0.18, cy + r * 0.3, cx + r * 0.36,
                           cy + r * 0.55);
            setSource(cr, ink);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
            for (double sx : {-ex, ex}) {
                // Each tear starts slightly outside its eye's middle and 0.2 r below it. It is
                // pointed at the top, 0.4 r long, and painted after the mouth.
                const double tx = cx + sx + (sx < 0 ? -r * 0.05 : r * 0.05), ty = ey + r * 0.2;
                cairo_move_to(cr, tx, ty);
                cairo_curve_to(cr, tx + r * 0.14, ty + r * 0.24, tx + r * 0.12, ty + r * 0.4, tx,
                               ty + r * 0.4);
                cairo_curve_to(cr, tx - r * 0.12, ty + r * 0.4, tx - r * 0.14, ty + r * 0.24, tx, ty);
                cairo_close_path(cr);
                setLinear(cr, 0, ty, hex(0xbfe7ff), 0, ty + r * 0.4, hex(0x3fa2f0));
                cairo_fill_preserve(cr);
                setSource(cr, hex(0x2b7fc4));
                cairo_set_line_width(cr, 1.5);
                cairo_stroke(cr);
            }
            break;
    }
    // Rosy cheeks for the happy moods.
    if (mood == Face::Smile || mood == Face::Blink || mood == Face::Sunglasses) {
        // Each cheek spans 0.49 r to 0.75 r from the middle, just outside the smile's corners at
        // 0.42 r or 0.4 r.
        for (double sx : {-1.0, 1.0}) {
            circle(cr, cx + sx * r * 0.62, cy + r * 0.18, r * 0.13);
            cairo_set_source_rgba(cr, 1, 0.45, 0.35, 0.35);
            cairo_fill(cr);
        }
    }
}

}  // namespace assetgen::art
