// The main menu's garland, title signs and clouds, and the screen backgrounds.

#include <algorithm>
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
    // Two swags of rope from the corners and the middle with pennants along
    // them, and a twine hanging from the rope for each title letter. The
    // letters turn about their centres, which sit kLetterRow below the top
    // edge (three quarters up the menu's area): each twine ends there, hidden
    // behind its sign whatever the sign's angle.
    constexpr double kLetterRow = 295;
    constexpr int kLetters = 7;
    constexpr double kRowMargin = 7.941009;
    const Rgb colours[5] = {hex(0xf0524a), hex(0xffb531), hex(0x3f9de6), hex(0x5cc46a), hex(0xffffff)};
    const double top = 8, sag = 46;
    auto ropeY = [&](double x) {
        const double u = std::fmod(x / (w / 2), 1.0);
        return top + sag * 4 * u * (1 - u);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double slot = (w - 2 * kRowMargin) / kLetters;
    for (int i = 0; i < kLetters; ++i) {
        const double x = kRowMargin + slot * (i + 0.5);
        const double y0 = ropeY(x);
        softShadow(cr, [&](cairo_t* m) { cairo_rectangle(m, x - 1.2, y0, 2.4, kLetterRow - y0); }, 3, 2, 1,
                   {0.1, 0.2, 0.4, 0.25});
        cairo_move_to(cr, x, y0);
        cairo_line_to(cr, x, std::min(h - 1, kLetterRow));
        cairo_set_line_width(cr, 2.6);
        setSource(cr, hex(0xa88662));
        cairo_stroke(cr);
        circle(cr, x, y0 + 2, 3.2);
        setSource(cr, hex(0x7d5f40));
        cairo_fill(cr);
    }
    int k = 0;
    for (int swag = 0; swag < 2; ++swag) {
        const double x0 = swag * w / 2;
        for (int i = 0; i < 6; ++i) {
            const double xa = x0 + w / 2 * (i + 0.18) / 6, xb = x0 + w / 2 * (i + 0.82) / 6;
            const double ya = ropeY(xa), yb = ropeY(xb);
            const double xm = (xa + xb) / 2, ym = (ya + yb) / 2 + 62;
            auto pennant = [&](cairo_t* m) {
                cairo_move_to(m, xa, ya);
                cairo_line_to(m, xb, yb);
                cairo_line_to(m, xm, ym);
                cairo_close_path(m);
            };
            const Rgb c = colours[k++ % 5];
            softShadow(cr, pennant, 4, 1, 3, {0.1, 0.2, 0.4, 0.25});
            pennant(cr);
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
}

void titleLetter(cairo_t* cr, double w, double h, char letter, int index) {
    // A wooden sign hung by its middle from the garland's twine. The letters
    // turn about the centre of the frame and come to rest turned 16.8 degrees
    // clockwise, so the sign is drawn turned back by that much: it hangs
    // upright at rest. The frame is no wider than the spacing of the row
    // allows, so that at rest no letter's frame reaches into its neighbour's
    // and a finger is on one letter at a time.
    constexpr double kRestAngle = 16.8;
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -kRestAngle * kPi / 180);
    const double side = 80, radius = 16, half = side / 2;
    softShadow(cr, [&](cairo_t* m) { roundedRect(m, -half, -half + 1.5, side, side, radius); }, 3, 0, 0,
               {0.1, 0.15, 0.3, 0.45});
    const Rgb wood = mix(hex(0xd69450), hex(0xbf7638), (index % 3) / 2.0);
    roundedRect(cr, -half, -half, side, side, radius);
    setSource(cr, darker(wood, 0.38));
    cairo_fill(cr);
    const double inset = 4;
    roundedRect(cr, -half + inset, -half + inset, side - 2 * inset, side - 2 * inset - 2, radius - 3);
    setLinear(cr, 0, -half, lighter(wood, 0.25), 0, half, wood);
    cairo_fill(cr);
    // Grain, a little different on every plank.
    cairo_save(cr);
    roundedRect(cr, -half + inset, -half + inset, side - 2 * inset, side - 2 * inset - 2, radius - 3);
    cairo_clip(cr);
    for (int i = 0; i < 4; ++i) {
        const double y = -half + 12 + i * 17 + (index * 5 + i * 3) % 6;
        cairo_move_to(cr, -half, y);
        cairo_curve_to(cr, -half + side * 0.3, y - 4, -half + side * 0.6, y + 5, half, y - 1);
    }
    setSource(cr, darker(wood, 0.13));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // A soft top light.
    roundedRect(cr, -half + inset + 3, -half + inset + 2, side - 2 * inset - 6, side * 0.3, radius - 5);
    setLinear(cr, 0, -half, {1, 1, 1, 0.35}, 0, -half + side * 0.34, {1, 1, 1, 0});
    cairo_fill(cr);
    cairo_restore(cr);
    for (double x : {-half + 9, half - 9}) {
        circle(cr, x, -half + 9, 2.6);
        setSource(cr, hex(0x6b6e78));
        cairo_fill(cr);
    }
    const std::string text(1, letter);
    outlinedText(cr, text, 52, 1, 4, darker(wood, 0.55), darker(wood, 0.55), 8);
    outlinedText(cr, text, 52, 0, 2, hex(0xfff6df), hex(0x6e3c1b), 6);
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
    // A round, soft puff cluster shaded from its middle outwards: the menu
    // turns half of its clouds upside down, so it has no flat side and no
    // light from above.
    static const Puff p[] = {{0.5, 0.5, 0.3},    {0.3, 0.52, 0.25},  {0.7, 0.5, 0.26},
                             {0.17, 0.56, 0.17}, {0.83, 0.54, 0.17}, {0.4, 0.34, 0.22},
                             {0.6, 0.36, 0.21},  {0.42, 0.68, 0.2},  {0.62, 0.66, 0.2}};
    const int n = int(sizeof p / sizeof p[0]);
    const double sy = h * 0.92, oy = (h - sy) / 2;
    auto shape = [&](cairo_t* m) { puffs(m, p, n, 0, oy, w, sy); };
    softShadow(cr, shape, 14, 0, 0, {1, 1, 1, 0.75});
    softShadow(cr, shape, 6, 0, 0, {0.55, 0.72, 0.88, 0.35});
    puffs(cr, p, n, 0, oy, w * 0.985, sy * 0.97);
    setRadial(cr, w * 0.5, h * 0.5, w * 0.5, hex(0xffffff), hex(0xe9f3fb));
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
