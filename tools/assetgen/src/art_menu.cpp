// The main menu's garland, title signs and clouds, and the screen backgrounds.

#include <cmath>
#include <string>

#include "art.h"
#include "paint.h"

namespace assetgen::art {

namespace {

// A cloud made of overlapping puffs: (x, y, radius) in units of the box.
struct Puff {
    double x, y, r;
};

void puffs(cairo_t* cr, const Puff* p, int n, double ox, double oy, double sx, double sy) {
    for (int i = 0; i < n; ++i) {
        circle(cr, ox + p[i].x * sx, oy + p[i].y * sy, p[i].r * sy);
    }
}

}  // namespace

void garland(cairo_t* cr, double w, double h) {
    // Two swags of rope from the corners and the middle, pennants along them.
    const Rgb colours[5] = {hex(0xf0524a), hex(0xffb531), hex(0x3f9de6), hex(0x5cc46a), hex(0xffffff)};
    const double top = 8, sag = 46;
    auto ropeY = [&](double x) {
        const double u = std::fmod(x / (w / 2), 1.0);
        return top + sag * 4 * u * (1 - u);
    };
    int k = 0;
    for (int swag = 0; swag < 2; ++swag) {
        const double x0 = swag * w / 2;
        for (int i = 0; i < 6; ++i) {
            const double xa = x0 + w / 2 * (i + 0.18) / 6, xb = x0 + w / 2 * (i + 0.82) / 6;
            const double ya = ropeY(xa), yb = ropeY(xb);
            const double xm = (xa + xb) / 2, ym = (ya + yb) / 2 + 62;
            cairo_move_to(cr, xa, ya);
            cairo_line_to(cr, xb, yb);
            cairo_line_to(cr, xm, ym);
            cairo_close_path(cr);
            const Rgb c = colours[k++ % 5];
            softShadow(cr,
                       [&](cairo_t* m) {
                           cairo_move_to(m, xa, ya);
                           cairo_line_to(m, xb, yb);
                           cairo_line_to(m, xm, ym);
                           cairo_close_path(m);
                       },
                       4, 1, 3, {0.1, 0.2, 0.4, 0.25});
            cairo_move_to(cr, xa, ya);
            cairo_line_to(cr, xb, yb);
            cairo_line_to(cr, xm, ym);
            cairo_close_path(cr);
            setLinear(cr, xa, ya, lighter(c, 0.2), xm, ym, darker(c, 0.12));
            cairo_fill_preserve(cr);
            setSource(cr, darker(c, c.r + c.g + c.b > 2.9 ? 0.18 : 0.3));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
    for (int swag = 0; swag < 2; ++swag) {
        const double x0 = swag * w / 2;
        cairo_move_to(cr, x0, top);
        cairo_curve_to(cr, x0 + w / 6, top + sag * 4 / 3, x0 + w / 3, top + sag * 4 / 3, x0 + w / 2, top);
    }
    cairo_set_line_width(cr, 4);
    setSource(cr, hex(0x8a6a4a));
    cairo_stroke(cr);
    for (double x : {0.0, w / 2, w}) {
        circle(cr, x, top, 7);
        setSource(cr, hex(0x6d5037));
        cairo_fill(cr);
    }
    (void)h;
}

void titleLetter(cairo_t* cr, double w, double h, char letter, int index) {
    // A wooden sign hanging from a nail by a rope; each plank has its own tint
    // and grain so that the row looks hand-made. The letters turn about the
    // centre of the frame and come to rest turned 16.8 degrees clockwise, so
    // the nail sits at the centre and the sign is drawn turned back by that
    // much: it swings from the nail and hangs upright at rest.
    constexpr double kRestAngle = 16.8;
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -kRestAngle * kPi / 180);
    const double pw = 88, ph = 94, px = -pw / 2, py = 20;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, px + 14, py + 8);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, px + pw - 14, py + 8);
    cairo_set_line_width(cr, 3.5);
    setSource(cr, hex(0x8a6a4a));
    cairo_stroke(cr);
    circle(cr, 0, 0, 5);
    setSource(cr, hex(0x5a5d66));
    cairo_fill(cr);
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, px, py + 4, pw, ph, 14); }, 6, 0, 2,
               {0.1, 0.15, 0.3, 0.35});
    const Rgb wood = mix(hex(0xd08b4a), hex(0xc27a3c), (index % 3) / 2.0);
    roundedRect(cr, px, py, pw, ph, 14);
    setSource(cr, darker(wood, 0.35));
    cairo_fill(cr);
    roundedRect(cr, px + 4, py + 4, pw - 8, ph - 9, 11);
    setLinear(cr, 0, py, lighter(wood, 0.22), 0, py + ph, wood);
    cairo_fill(cr);
    // Grain.
    cairo_save(cr);
    roundedRect(cr, px + 4, py + 4, pw - 8, ph - 9, 11);
    cairo_clip(cr);
    for (int i = 0; i < 5; ++i) {
        const double y = py + 14 + i * 17 + (index * 5 + i * 3) % 7;
        cairo_move_to(cr, px, y);
        cairo_curve_to(cr, px + pw * 0.3, y - 4, px + pw * 0.6, y + 5, px + pw, y - 1);
    }
    setSource(cr, darker(wood, 0.14));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (double x : {px + 12, px + pw - 12}) {
        circle(cr, x, py + 10, 3.2);
        setSource(cr, hex(0x6b6e78));
        cairo_fill(cr);
    }
    const std::string text(1, letter);
    const double ty = py + ph / 2 + 2;
    outlinedText(cr, text, 66, 1, ty + 3, darker(wood, 0.5), darker(wood, 0.5), 9);
    outlinedText(cr, text, 66, 0, ty, hex(0xfff6df), hex(0x7a4420), 7);
}

void groundCloud(cairo_t* cr, double w, double h) {
    static const Puff back[] = {{0.02, 0.62, 0.42}, {0.14, 0.5, 0.5},   {0.3, 0.56, 0.46}, {0.45, 0.44, 0.56},
                                {0.6, 0.55, 0.48},  {0.74, 0.46, 0.54}, {0.88, 0.52, 0.5}, {1.0, 0.6, 0.44}};
    static const Puff front[] = {{0.06, 0.8, 0.36}, {0.22, 0.78, 0.4}, {0.38, 0.8, 0.38}, {0.54, 0.76, 0.42},
                                 {0.7, 0.8, 0.38},  {0.86, 0.78, 0.4}, {0.98, 0.82, 0.36}};
    puffs(cr, back, 8, 0, 0, w, h);
    cairo_rectangle(cr, 0, h * 0.6, w, h * 0.4);
    setLinear(cr, 0, 0, hex(0xe8f4fc), 0, h, hex(0xcfe6f6));
    cairo_fill(cr);
    puffs(cr, front, 7, 0, 0, w, h);
    cairo_rectangle(cr, 0, h * 0.85, w, h * 0.15);
    setLinear(cr, 0, h * 0.35, hex(0xffffff), 0, h, hex(0xe6f2fb));
    cairo_fill(cr);
}

void cloud(cairo_t* cr, double w, double h) {
    static const Puff p[] = {
        {0.22, 0.62, 0.26}, {0.4, 0.42, 0.34}, {0.62, 0.46, 0.3}, {0.8, 0.64, 0.24}, {0.5, 0.68, 0.26}};
    softShadow(cr, [&](cairo_t* m) { puffs(m, p, 5, 0, 4, w, h * 0.95); }, 8, 0, 0, {0.4, 0.6, 0.8, 0.3});
    puffs(cr, p, 5, 0, 0, w, h * 0.95);
    setLinear(cr, 0, 0, hex(0xffffff), 0, h, hex(0xe3f0fa));
    cairo_fill(cr);
}

void loadingSpinner(cairo_t* cr, double w, double h) {
    const double cx = w / 2, cy = h / 2;
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6 - kPi / 2;
        const double x = cx + std::cos(a) * w * 0.36, y = cy + std::sin(a) * h * 0.36;
        circle(cr, x, y, w * 0.07);
        const double alpha = 0.25 + 0.75 * (i / 11.0);
        cairo_set_source_rgba(cr, 1, 1, 1, alpha);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.2, 0.5, 0.8, alpha * 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

void sky(cairo_t* cr, double w, double h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0.0, 0x5e / 255.0, 0xbd / 255.0, 0xf0 / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0xa9 / 255.0, 0xdd / 255.0, 0xf8 / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1.0, 0xf2 / 255.0, 0xfa / 255.0, 0xff / 255.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    (void)w;
}

void skyPattern(cairo_t* cr, double w, double h) {
    // Soft white sparkles on a tile that repeats without seams (shown at 25 %):
    // each sparkle is also drawn one tile over in every direction, so that the
    // parts cut off at one edge come back at the opposite edge.
    const double pts[][3] = {{0.25, 0.25, 1.0}, {0.75, 0.75, 1.0}, {0.75, 0.25, 0.55}, {0.25, 0.75, 0.55},
                             {0.5, 0.5, 0.35},  {0.0, 0.5, 0.35},  {0.5, 0.0, 0.35}};
    for (const auto& p : pts) {
        for (double dx : {-w, 0.0, w}) {
            for (double dy : {-h, 0.0, h}) {
                starPath(cr, p[0] * w + dx, p[1] * h + dy, 9 * p[2] + 3, 2.6 * p[2] + 1, 4, 0);
            }
        }
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

}  // namespace assetgen::art
