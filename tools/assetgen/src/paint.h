#pragma once

// Small drawing helpers shared by the painters: colours, rounded shapes,
// gradients, soft shadows and text from the bundled bold sans font.

#include <cairo.h>

#include <functional>
#include <string>

namespace assetgen {

inline constexpr double kPi = 3.14159265358979323846;

// Frees the font and the font caches; call once all drawing is done (keeps
// leak checkers quiet about fontconfig's configuration).
void releaseFonts();

struct Rgb {
    double r, g, b, a = 1.0;
};

// 0xRRGGBB with an optional alpha.
Rgb hex(unsigned rgb, double alpha = 1.0);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double amount);  // towards white
Rgb darker(Rgb c, double amount);   // towards black

void setSource(cairo_t* cr, Rgb c);

// Adds a closed rounded-rectangle path (radius clamped to half the short side).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Adds a circle path.
void circle(cairo_t* cr, double cx, double cy, double radius);
// Adds a closed star path with `points` tips.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);

// Linear gradient from (x0, y0) in c0 to (x1, y1) in c1, made the source.
void setLinear(cairo_t* cr, double x0, double y0, Rgb c0, double x1, double y1, Rgb c1);
// Radial gradient from the centre outwards, made the source.
void setRadial(cairo_t* cr, double cx, double cy, double radius, Rgb inner, Rgb outer);

// Paints a blurred copy of `shape` (a path builder in the current user space)
// in `colour`, offset by (dx, dy): soft shadows and glows. The blur radius is in
// pixels. The current path is left empty.
void softShadow(cairo_t* cr, const std::function<void(cairo_t*)>& shape, double blur, double dx, double dy,
                Rgb colour);

// The round black bomb with spikes and a highlight, centred at (cx, cy) with
// body radius r.
void bomb(cairo_t* cr, double cx, double cy, double r);

// Text in the bold sans font. textPath adds the glyph outlines of `text` at
// `size` pixels with the ink box centred on (cx, cy).
void textPath(cairo_t* cr, const std::string& text, double size, double cx, double cy);
// Width and height of the ink box of `text` at `size` pixels.
void textInkSize(cairo_t* cr, const std::string& text, double size, double* w, double* h);

// The glyph outlines of `text`, filled with `fill` after a rounded outline of
// `outlineWidth` in `outline` (skipped when the width is 0).
void outlinedText(cairo_t* cr, const std::string& text, double size, double cx, double cy, Rgb fill,
                  Rgb outline, double outlineWidth);

}  // namespace assetgen
