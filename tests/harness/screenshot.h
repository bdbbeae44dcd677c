#pragma once

// Headless screenshots for harness tests: installs a Harness screenshotter
// that renders the last frame's draw list with SDL's software renderer (the
// same draw-list renderer the desktop uses) and writes it to a PNG file of
// the frame's pixel size. Call once per test program (further calls do
// nothing harmful); then Harness::screenshot(path) works.
void useHeadlessScreenshots();
