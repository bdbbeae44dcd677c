#include "app_icon.h"

#include <cairo-svg.h>

#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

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

// The maskable icon: the sky to every edge, and the icon inside the middle
// 80 % circle that a launcher may keep (a square of 56 % of the side fits it).
void maskableIcon(cairo_t* cr, double w, double h) {
    art::sky(cr, w, h);
    const double side = 0.56 * w;
    cairo_save(cr);
    cairo_translate(cr, (w - side) / 2, (h - side) / 2);
    appIcon(cr, side, side * h / w);
    cairo_restore(cr);
}

bool writePicture(const Painter& paint, int size, const std::string& file) {
    cairo_surface_t* pic = renderPicture(paint, size, size);
    const bool ok = writePng(pic, file);
    cairo_surface_destroy(pic);
    return ok;
}

void appendLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// An ICO file of PNG images (every browser reads those): the header, one
// directory entry per image, then the images.
bool writeFavicon(const std::string& file) {
    std::vector<std::string> images;
    for (const int size : kFaviconSizes) {
        std::string png;
        cairo_surface_t* pic = renderPicture(appIcon, size, size);
        const cairo_status_t status = cairo_surface_write_to_png_stream(pic, appendTo, &png);
        cairo_surface_destroy(pic);
        if (status != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "assetgen: the %d px favicon cannot be drawn: %s\n", size,
                         cairo_status_to_string(status));
            return false;
        }
        images.push_back(std::move(png));
    }
    std::string ico;
    appendLittleEndian(ico, 0, 2);
    appendLittleEndian(ico, 1, 2);  // an icon, not a cursor
    appendLittleEndian(ico, uint32_t(images.size()), 2);
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        ico.push_back(static_cast<char>(kFaviconSizes[i]));
        ico.push_back(static_cast<char>(kFaviconSizes[i]));
        appendLittleEndian(ico, 0, 2);   // no palette
        appendLittleEndian(ico, 1, 2);   // planes
        appendLittleEndian(ico, 32, 2);  // bits per pixel
        appendLittleEndian(ico, uint32_t(images[i].size()), 4);
        appendLittleEndian(ico, offset, 4);
        offset += uint32_t(images[i].size());
    }
    for (const std::string& png : images) {
        ico += png;
    }
    return writeFile(file, ico.data(), ico.size());
}

}  // namespace

std::string pageIconPath(int size) {
    return "page/icon-" + std::to_string(size) + ".png";
}

std::string maskableIconPath() {
    return "page/icon-maskable-" + std::to_string(kMaskableIconSize) + ".png";
}

std::string faviconPath() {
    return "page/favicon.ico";
}

bool writePageIcons(const std::string& outDir) {
    if (!makeDirectories(outDir + "/page")) {
        return false;
    }
    bool ok = true;
    for (const int size : kPageIconSizes) {
        ok = writePicture(appIcon, size, outDir + "/" + pageIconPath(size)) && ok;
    }
    ok = writePicture(maskableIcon, kMaskableIconSize, outDir + "/" + maskableIconPath()) && ok;
    return writeFavicon(outDir + "/" + faviconPath()) && ok;
}

std::string iconPath(int size) {
    return size == 0 ? "icons/kelvara.svg" : "icons/kelvara_" + std::to_string(size) + ".png";
}

bool writeAppIcons(const std::string& outDir) {
    if (!makeDirectories(outDir + "/icons")) {
        return false;
    }
    bool ok = true;
    for (const int size : kIconSizes) {
        ok = writePicture(appIcon, size, outDir + "/" + iconPath(size)) && ok;
    }
    return writeSvg(outDir + "/" + iconPath(0), 128) && ok;
}

}  // namespace assetgen
