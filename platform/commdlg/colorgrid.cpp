#include "platform/commdlg/colorgrid.h"

#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/window/input.h"

#include <algorithm>
#include <vector>

namespace platform::commdlg {

namespace {

constexpr int kColumns = 8;

class ColorGrid {
public:
    ColorGrid(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    int rows() const { return std::max((static_cast<int>(m_colors.size()) + kColumns - 1) / kColumns, 1); }
    Rect cell(int index) const {
        Rect client = controls::clientRectOf(m_hwnd);
        int w = client.width() / kColumns;
        int h = client.height() / rows();
        int x = (index % kColumns) * w;
        int y = (index / kColumns) * h;
        return {x, y, x + w, y + h};
    }
    void select(int index, bool notify);
    void paint();

    Hwnd m_hwnd;
    controls::CommonMessages m_common{m_hwnd, controls::kRedrawsOnFocus};
    std::vector<ColorRef> m_colors;
    int m_selected = -1;
};

void ColorGrid::select(int index, bool notify) {
    if (index < 0 || index >= static_cast<int>(m_colors.size()))
        return;
    m_selected = index;
    controls::redraw(m_hwnd);
    if (notify)
        notifyParentCommand(m_hwnd, 0);
}

void ColorGrid::paint() {
    controls::PaintPass pass(m_hwnd, nullptr);
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    fillRect(dc, controls::clientRectOf(m_hwnd), controls::sysColorBrush(COLOR_BTNFACE));
    for (int i = 0; i < static_cast<int>(m_colors.size()); ++i) {
        Rect r = cell(i);
        Rect inner{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        if (i == m_selected) {
            frameRect(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                      controls::sysColorBrush(COLOR_WINDOWTEXT));
            if (controls::hasFocus(m_hwnd))
                drawFocusRect(dc, r);
        }
        drawEdge(dc, inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        GdiHandle brush = createSolidBrush(m_colors[static_cast<std::size_t>(i)]);
        fillRect(dc, inner, brush);
        deleteObject(brush);
    }
}

LResult ColorGrid::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_PAINT:
        paint();
        return 0;
    case WM_LBUTTONDOWN: {
        setFocus(m_hwnd);
        Point p{xOfLParam(lParam), yOfLParam(lParam)};
        for (int i = 0; i < static_cast<int>(m_colors.size()); ++i) {
            Rect r = cell(i);
            if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
                select(i, true);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        int step = wParam == VK_LEFT    ? -1
                   : wParam == VK_RIGHT ? 1
                   : wParam == VK_UP    ? -kColumns
                   : wParam == VK_DOWN  ? kColumns
                                        : 0;
        if (step)
            select(std::clamp(std::max(m_selected, 0) + step, 0, static_cast<int>(m_colors.size()) - 1),
                   true);
        return 0;
    }
    case kGridSetColors: {
        const auto* colors = reinterpret_cast<const ColorRef*>(lParam);
        m_colors.assign(colors, colors + wParam);
        controls::redraw(m_hwnd);
        return 0;
    }
    case kGridGetSelection:
        return m_selected;
    case kGridSetSelection:
        if (index < 0) {
            m_selected = -1;
            controls::redraw(m_hwnd);
        } else {
            select(index, false);
        }
        return 0;
    case kGridGetColor:
        return index >= 0 && index < static_cast<int>(m_colors.size())
                   ? m_colors[static_cast<std::size_t>(index)]
                   : 0;
    case kGridSetColor:
        if (index >= 0 && index < static_cast<int>(m_colors.size())) {
            m_colors[static_cast<std::size_t>(index)] = static_cast<ColorRef>(lParam);
            controls::redraw(m_hwnd);
        }
        return 0;
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerColorGrid() {
    static const bool registered = [] {
        controls::registerControlClass(kColorGridClass, &controls::controlProc<ColorGrid>, 0);
        return true;
    }();
    (void)registered;
}

} // namespace platform::commdlg
