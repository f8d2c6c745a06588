#pragma once

// Faces a skinnable window paints once and reuses, each a bitmap of its own kept under a key,
// until the colours, the window's size or its state change them: a face asked for at another size
// is painted again, and clear() discards them all.
//
// Ownership: the cache owns its bitmaps. Threads: the GUI thread.

#include "cpl/cool/cooldc.h"

#include <functional>
#include <map>

namespace cool {

class CoolFaceCache {
public:
    // Paints a face of `size` from its (0, 0).
    using Painter = std::function<void(const CCoolDC& dc, const Rect& rect)>;

    CoolFaceCache() = default;
    ~CoolFaceCache() { clear(); }
    CoolFaceCache(const CoolFaceCache&) = delete;
    CoolFaceCache& operator=(const CoolFaceCache&) = delete;

    // Copies the face under `key` (painted now when missing or of another size) to `at` of `dc`,
    // the part `part` of it (all of it by default).
    void draw(const fw::CDC& dc, int key, platform::Size size, const Painter& paint, Point at,
              const Rect* part = nullptr);
    // The face's bitmap, painted now when needed; null for an empty size.
    platform::GdiHandle face(int key, platform::Size size, const Painter& paint);
    void clear();
    bool empty() const { return m_faces.empty(); }

private:
    struct Entry {
        platform::GdiHandle bitmap = nullptr;
        platform::Size size;
    };
    std::map<int, Entry> m_faces;
};

} // namespace cool
