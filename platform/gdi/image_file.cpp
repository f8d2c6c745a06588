/*
 * Loads a picture file into a new bitmap object and saves surfaces as PNG. The file is read whole,
 * its first bytes decide between cairo's PNG reader and readBmp, and either way a temporary
 * Surface results, which loadImageFile copies into a bitmap from the object table. Errors along
 * the way end as a null handle.
 */
#include "platform/gdi/image_file.h"

#include "platform/gdi/bmp_reader.h"
#include "platform/gdi/object_table.h"

#include <cairo.h>
#include <fstream>
#include <vector>

namespace platform {

namespace {

// Files larger than this are no pictures the system would load.
constexpr std::uintmax_t maxFileSize = 256u << 20;

ErrorOr<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is checked before the buffer is allocated; exactly 256 MiB still passes.
    if (ec || size > maxFileSize)
        return Error("cannot read " + path.string());
    std::vector<std::uint8_t> data(size);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(data.data()), std::streamsize(size)))
        return Error("cannot read " + path.string());
    return data;
}

// The content decides, not the extension, and the size test comes first so that a short or empty
// file is not read past its end.
bool isPng(const std::vector<std::uint8_t>& data) {
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= sizeof signature &&
           std::equal(std::begin(signature), std::end(signature), data.begin());
}

// Transparent parts of a PNG come out as if drawn over black, and the result is opaque.
ErrorOr<std::shared_ptr<Surface>> readPng(const std::filesystem::path& path) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    // cairo returns an error surface instead of null, and that has to be destroyed as well.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return Error("cannot read PNG " + path.string());
    }
    auto size = Surface::create(cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
    if (size.isError()) {
        cairo_surface_destroy(image);
        return size.releaseError();
    }
    auto surface = size.releaseValue();
    cairo_t* cr = cairo_create(surface->cairoSurface());
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    return surface;
}

ErrorOr<std::shared_ptr<Surface>> readPicture(const std::filesystem::path& path) {
    auto data = TRY(readFile(path));
    if (isPng(data))
        return readPng(path);
    return gdi::readBmp(data);
}

} // namespace

GdiHandle loadImageFile(const std::filesystem::path& path) {
    auto picture = readPicture(path);
    if (picture.isError())
        return nullptr;
    auto surface = picture.releaseValue();
    GdiHandle bitmap = createBitmap(surface->width(), surface->height());
    auto target = bitmapSurface(bitmap);
    // A failed createBitmap gives a null handle, which the table does not know, so this one check
    // covers both steps.
    if (!target)
        return nullptr;
    cairo_t* cr = cairo_create(target->cairoSurface());
    cairo_set_source_surface(cr, surface->cairoSurface(), 0, 0);
    // Replaces the target's pixels instead of blending, so its earlier content cannot show
    // through.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return bitmap;
}

ErrorOr<void> writePng(const Surface& surface, const std::filesystem::path& path) {
    return surface.writePng(path);
}

} // namespace platform
