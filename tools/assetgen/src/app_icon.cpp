#include "app_icon.h"

#include <cairo-svg.h>

#include <cstdio>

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

bool writeSvg(const std::string& file, int side) {
    cairo_surface_t* svg = cairo_svg_surface_create(file.c_str(), side, side);
    cairo_t* cr = cairo_create(svg);
    appIcon(cr, side, side);
    cairo_destroy(cr);
    cairo_surface_finish(svg);
    const bool ok = cairo_surface_status(svg) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(svg);
    if (!ok) {
        std::fprintf(stderr, "assetgen: %s cannot be written\n", file.c_str());
    }
    return ok;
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
