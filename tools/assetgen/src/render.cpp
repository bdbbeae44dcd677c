/*
 * Runs a painter on a fresh image surface and writes surfaces or raw bytes to disk. The file
 * functions report a failure on stderr and return false, leaving it to the caller to go on or
 * stop.
 */
#include "render.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace assetgen {

cairo_surface_t* renderPicture(const Painter& paint, int w, int h) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    paint(cr, w, h);
    // The surface has its own reference and outlives the context.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

bool writePng(cairo_surface_t* surface, const std::string& file) {
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", file.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

bool makeDirectories(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing directory sets no error, so the code is tested and not the return value.
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool writeFile(const std::string& file, const void* data, size_t size) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) {
        std::perror(("assetgen: cannot write " + file).c_str());
        return false;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // reports errors from flushing buffered data.
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "assetgen: writing %s failed\n", file.c_str());
        return false;
    }
    return true;
}

}  // namespace assetgen
