/*
 * Offers the game's pictures as free functions that draw on a cairo context owned by the caller
 * and return nothing. A painter works in the context's current transform, so pictures can be
 * layered: the app icon shifts the origin by an inset, then paints flag over cellClosed at the
 * same reduced size. Errors stay in cairo's own status, which writeSvg reads from the surface
 * after finishing it. Variants such as pressed, mode or mood come in as arguments.
 */
#pragma once

// The painters of every picture, grouped by where the game shows them. Each
// draws into a transparent w x h pixel surface (origin top-left, y down).

#include <cairo.h>

namespace assetgen::art {

// ---- Board: cells are drawn at 128 px and shown at 64 units -------------------
void cellClosed(cairo_t* cr, double w, double h, bool pressed);
void cellOpen(cairo_t* cr, double w, double h, bool hitMine);
void number(cairo_t* cr, double w, double h, int n);  // 1 ... 8
void flag(cairo_t* cr, double w, double h);
void question(cairo_t* cr, double w, double h);
void mine(cairo_t* cr, double w, double h);
void wrongFlag(cairo_t* cr, double w, double h);
void explosion(cairo_t* cr, double w, double h, int frame, int frames);  // frame 0 ... frames-1

// ---- Game screen bars ------------------------------------------------------
enum class HeadButton { Return, Restart, Settings };
// Picks the symbol on modeButton. Its switch has no default, so a new value without a case there
// gives a button with an empty pill.
enum class Mode { Dig, Flag, Question };
// Picks the features drawn by face(). A new mood needs a case in its switch and, if it is a happy
// one, a place in the test for the cheeks after it.
enum class Face { Smile, Blink, Sunglasses, Surprised, Cry };
void headBar(cairo_t* cr, double w, double h);
void headPlate(cairo_t* cr, double w, double h);
void headButton(cairo_t* cr, double w, double h, HeadButton kind, bool pressed);
void modeButton(cairo_t* cr, double w, double h, Mode mode, bool selected);
void clockIcon(cairo_t* cr, double w, double h);
void mineIcon(cairo_t* cr, double w, double h);
void face(cairo_t* cr, double w, double h, Face mood);

// ---- Dialogs ---------------------------------------------------------------
enum class Banner { Win, MineHit, TimeOut };
void dialogPanel(cairo_t* cr, double w, double h);
void titleRibbon(cairo_t* cr, double w, double h);
void candyButton(cairo_t* cr, double w, double h, bool pressed);
void rowStrip(cairo_t* cr, double w, double h);
void banner(cairo_t* cr, double w, double h, Banner kind);
void star(cairo_t* cr, double w, double h, bool lit);
void switchTrack(cairo_t* cr, double w, double h);
void switchKnob(cairo_t* cr, double w, double h);

// ---- Main menu and backgrounds ---------------------------------------------
void garland(cairo_t* cr, double w, double h);
void titleLetter(cairo_t* cr, double w, double h, char letter, int index);
void groundCloud(cairo_t* cr, double w, double h);
void cloud(cairo_t* cr, double w, double h);
void loadingSpinner(cairo_t* cr, double w, double h);
void sky(cairo_t* cr, double w, double h);
void skyPattern(cairo_t* cr, double w, double h);

// ---- Level map -------------------------------------------------------------
void levelButton(cairo_t* cr, double w, double h, bool locked);
void pathBrush(cairo_t* cr, double w, double h);
void scrollThumb(cairo_t* cr, double w, double h);
void tipsBubble(cairo_t* cr, double w, double h, bool tailRight);
void fontGlyph(cairo_t* cr, double w, double h, char c);

// ---- Cross-promotion icon --------------------------------------------------
void giftIcon(cairo_t* cr, double w, double h, bool pressed);
void badge(cairo_t* cr, double w, double h);

}  // namespace assetgen::art
