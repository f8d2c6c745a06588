/*
 * Keeps painted bitmaps by key and copies them out on request, repainting one when its size no
 * longer matches.
 */
#include "cpl/cool/coolfaces.h"

namespace cool {

platform::GdiHandle CoolFaceCache::face(int key, platform::Size size, const Painter& paint) {
    if (size.cx <= 0 || size.cy <= 0)
        return nullptr;
    Entry& entry = m_faces[key];
    // Just the key and the size are compared and a hit ignores the painter, so after a colour
    // change the owner must call clear() to see new colours.
    if (entry.bitmap && entry.size == size)
        return entry.bitmap;
    if (entry.bitmap)
        platform::deleteObject(entry.bitmap);
    fw::CBitmapDC canvas(size.cx, size.cy);
    {
        CCoolDC dc(canvas.handle());
        paint(dc, {0, 0, size.cx, size.cy});
    }
    entry.bitmap = canvas.releaseBitmap();
    entry.size = size;
    return entry.bitmap;
}

void CoolFaceCache::draw(const fw::CDC& dc, int key, platform::Size size, const Painter& paint, Point at,
                         const Rect* part) {
    platform::GdiHandle bitmap = face(key, size, paint);
    if (!bitmap)
        return;
    // The bitmap is borrowed for the copy and stays in the cache.
    fw::CBitmapDC source = fw::CBitmapDC::adopting(bitmap);
    Rect whole{0, 0, size.cx, size.cy};
    const Rect& r = part ? *part : whole;
    dc.BitBlt(at.x, at.y, r.width(), r.height(), source, r.left, r.top);
}

void CoolFaceCache::clear() {
    for (auto& [key, entry] : m_faces)
        platform::deleteObject(entry.bitmap);
    m_faces.clear();
}

} // namespace cool
