#include "app_icon.h"

#include <cairo-svg.h>

#include <cstdio>
#include <regex>
#include <string>

#include "art.h"
#include "render.h"

namespace assetgen {

namespace {

// A little inset so the cell's shadow stays inside the square.
void appIcon(cairo_t* cr, double w, double h) {
    const double inset = w / 32;
    cairo_save(cr);
    cairo_translate(cr, inset, inset);
    art::cellClosed(cr, w - 2 * inset, h - 2 * inset, false);
    art::flag(cr, w - 2 * inset, h - 2 * inset);
    cairo_restore(cr);
}

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool writeSvg(const std::string& file, int side) {
    std::string svg;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendTo, &svg, side, side);
    cairo_t* cr = cairo_create(surface);
    appIcon(cr, side, side);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!drawn) {
        std::fprintf(stderr, "assetgen: the SVG icon cannot be drawn\n");
        return false;
    }
    // cairo numbers the group after a process-wide count of surfaces, which
    // depends on what the other generator threads made first; a fixed name
    // keeps the file the same on every run.
    svg = std::regex_replace(svg, std::regex("id=\"surface[0-9]+\""), "id=\"icon\"");
    return writeFile(file, svg.data(), svg.size());
}

}  // namespace

std::string iconPath(int size) {
    return size == 0 ? "icons/kelvara.svg" : "icons/kelvara_" + std::to_string(size) + ".png";
}

bool writeAppIcons(const std::string& outDir) {
    if (!makeDirectories(outDir + "/icons")) {
        return false;
    }
    bool ok = true;
    for (const int size : kIconSizes) {
        cairo_surface_t* pic = renderPicture(appIcon, size, size);
        ok = writePng(pic, outDir + "/" + iconPath(size)) && ok;
        cairo_surface_destroy(pic);
    }
    return writeSvg(outDir + "/" + iconPath(0), 128) && ok;
}

}  // namespace assetgen
