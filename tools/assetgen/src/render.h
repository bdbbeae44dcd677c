#pragma once

// Turning painters into pixels and pixels into files.

#include <cairo.h>

#include <string>

#include "asset_list.h"

namespace assetgen {

// A new ARGB surface of w x h pixels with the picture painted on it; the caller
// destroys it.
cairo_surface_t* renderPicture(const Painter& paint, int w, int h);

// Writes an RGBA PNG (straight alpha, no time stamp). False after a message on
// stderr.
bool writePng(cairo_surface_t* surface, const std::string& file);

// Creates the directory and its parents; false after a message on stderr.
bool makeDirectories(const std::string& dir);

bool writeFile(const std::string& file, const void* data, size_t size);

}  // namespace assetgen
