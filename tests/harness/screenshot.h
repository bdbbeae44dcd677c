#pragma once

#include <string>

#include "engine/platform.h"

class Harness;

// Headless screenshots for harness tests: installs a Harness screenshotter
// that renders the last frame's draw list with SDL's software renderer (the
// same draw-list renderer the desktop uses) and writes it to a PNG file of
// the frame's pixel size. Call once per test program (further calls do
// nothing harmful); then Harness::screenshot(path) works.
void useHeadlessScreenshots();

// Writes the harness's last frame to `path` and reads the file back into
// `image`. False, with the reason in `error`, when either step fails.
bool takeScreenshot(const Harness& harness, const std::string& path, engine::Image& image,
                    std::string& error);

// For pictures kept for review: lets one frame pass, writes it to
// `folder`/`name` (making the folder) and reads it back. A failure counts as
// a test failure and gives an empty image.
engine::Image shootForReview(Harness& harness, const std::string& folder, const std::string& name);
