#pragma once

// A white memory bitmap selected into a memory DC, for the painting tests.

#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

namespace paint_test {

using namespace platform;

constexpr ColorRef white = rgb(255, 255, 255);
constexpr ColorRef red = rgb(255, 0, 0);
constexpr ColorRef green = rgb(0, 160, 0);
constexpr ColorRef blue = rgb(0, 0, 255);
constexpr ColorRef black = rgb(0, 0, 0);

class MemoryDc {
public:
    MemoryDc(int width, int height) : m_width(width), m_height(height) {
        dc = createCompatibleDc();
        bitmap = createBitmap(width, height);
        EXPECT_NE(selectObject(dc, bitmap), nullptr);
        GdiHandle brush = createSolidBrush(white);
        fillRect(dc, {0, 0, width, height}, brush);
        deleteObject(brush);
    }
    ~MemoryDc() {
        deleteDc(dc);
        deleteObject(bitmap);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    ColorRef at(int x, int y) const { return getPixel(dc, x, y); }

    // Smallest rectangle holding every pixel that is not `background` (empty when none).
    Rect ink(ColorRef background = white) const {
        Rect r{m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (at(x, y) == background)
                    continue;
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
        return r.isEmpty() ? Rect{} : r;
    }

    DcHandle dc = nullptr;
    GdiHandle bitmap = nullptr;

private:
    int m_width;
    int m_height;
};

// Selects an object for the life of the guard and deletes it afterwards.
class Selected {
public:
    Selected(DcHandle dc, GdiHandle object) : m_dc(dc), m_object(object) {
        m_previous = selectObject(dc, object);
    }
    ~Selected() {
        selectObject(m_dc, m_previous);
        deleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    DcHandle m_dc;
    GdiHandle m_object;
    GdiHandle m_previous = nullptr;
};

} // namespace paint_test
