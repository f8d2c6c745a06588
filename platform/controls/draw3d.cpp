/*
 * Paints the classic look of control faces with plain filled rectangles and single pixels. Colours
 * come from sysColor at the moment of drawing, and no state is kept between calls. Edges are built
 * from one-pixel rings, each of which shrinks a working rectangle, so the outer ring has to be
 * drawn before the inner one and the middle last. drawFrameControl picks the kind of face, lets
 * drawEdge paint its border where it has a square one, and then a glyph helper paints on top.
 */
#include "platform/controls/draw3d.h"

#include "platform/controls/control_base.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/syscolor.h"

#include <algorithm>

namespace platform {

using controls::sysColor;
using controls::sysColorBrush;

namespace {

// Makes and deletes a brush of its own, so callers pass plain colours and own nothing. An empty
// rectangle returns before a brush is made.
void fill(DcHandle dc, const Rect& rect, ColorRef color) {
    if (rect.isEmpty())
        return;
    GdiHandle brush = createSolidBrush(color);
    fillRect(dc, rect, brush);
    deleteObject(brush);
}

// One ring of an edge: `light` on the left and top, `dark` on the right and bottom.
void ring(DcHandle dc, Rect& r, ColorRef light, ColorRef dark, std::uint32_t flags) {
    if (flags & BF_LEFT)
        fill(dc, {r.left, r.top, r.left + 1, r.bottom}, light);
    if (flags & BF_TOP)
        fill(dc, {r.left, r.top, r.right, r.top + 1}, light);
    // Right and bottom are painted after left and top, so the corners they share, top right and
    // bottom left, end up in the dark colour.
    if (flags & BF_RIGHT)
        fill(dc, {r.right - 1, r.top, r.right, r.bottom}, dark);
    if (flags & BF_BOTTOM)
        fill(dc, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
    // Only the sides that were drawn move inwards, ready for the next ring. With BF_RECT {0, 0,
    // 10, 10} becomes {1, 1, 9, 9}; with BF_TOP alone it becomes {0, 1, 10, 10}.
    r.left += (flags & BF_LEFT) ? 1 : 0;
    r.top += (flags & BF_TOP) ? 1 : 0;
    r.right -= (flags & BF_RIGHT) ? 1 : 0;
    r.bottom -= (flags & BF_BOTTOM) ? 1 : 0;
}

// The colours of the outer and inner rings, light side first.
struct RingColors {
    ColorRef light;
    ColorRef dark;
};

// drawEdge calls this only when an outer bit is set, so whatever is not raised is sunken. If both
// bits are set, raised wins.
RingColors outerColors(std::uint32_t edge) {
    if (edge & BDR_RAISEDOUTER)
        return {sysColor(COLOR_3DLIGHT), sysColor(COLOR_3DDKSHADOW)};
    return {sysColor(COLOR_BTNSHADOW), sysColor(COLOR_BTNHIGHLIGHT)};
}

// The inner counterpart of outerColors, with the same rule. The pairs differ so that the two rings
// of one edge stay distinguishable: a raised edge goes from 3DLIGHT outside to BTNHIGHLIGHT inside
// on its lit sides.
RingColors innerColors(std::uint32_t edge) {
    if (edge & BDR_RAISEDINNER)
        return {sysColor(COLOR_BTNHIGHLIGHT), sysColor(COLOR_BTNSHADOW)};
    return {sysColor(COLOR_3DDKSHADOW), sysColor(COLOR_3DLIGHT)};
}

// `box` is the inside left over after the edge was drawn, not the whole check box. In a 9 x 9
// inside the 7 x 7 mark starts one pixel in from the left and top. Column 2 is the lowest point of
// the tick and covers rows 4 to 6 of the mark.
void checkMark(DcHandle dc, const Rect& box, ColorRef color) {
    // The classic tick in the 9 x 9 inside of the box: seven columns, each three pixels tall.
    static constexpr int tops[7] = {2, 3, 4, 3, 2, 1, 0};
    int x = box.left + (box.width() - 7) / 2;
    int y = box.top + (box.height() - 7) / 2;
    for (int i = 0; i < 7; ++i)
        fill(dc, {x + i, y + tops[i], x + i + 1, y + tops[i] + 3}, color);
}

// The circle is centred in `rect` at a fixed 12 x 12, whatever the size of the rectangle. A
// rectangle 20 wide puts it 4 pixels from the left.
void radio(DcHandle dc, const Rect& rect, std::uint32_t state) {
    Rect box{rect.left + (rect.width() - 12) / 2, rect.top + (rect.height() - 12) / 2, 0, 0};
    box.right = box.left + 12;
    box.bottom = box.top + 12;
    ColorRef face =
        (state & (DFCS_INACTIVE | DFCS_PUSHED)) ? sysColor(COLOR_BTNFACE) : sysColor(COLOR_WINDOW);
    // The circle of the classic radio button, as rows of its outer shadow and light arcs.
    static constexpr const char* shape[12] = {
        "....SSSS....", "..SSDDDDSS..", ".SDDWWWWDDH.", ".SDWWWWWWLH.", "SDWWWWWWWWLH", "SDWWWWWWWWLH",
        "SDWWWWWWWWLH", "SDWWWWWWWWLH", ".SDWWWWWWLH.", ".SLLWWWWLLH.", "..HHLLLLHH..", "....HHHH....",
    };
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            char c = shape[y][x];
            // W has no test of its own and falls through to the face colour, which is how the
            // inside turns grey for a pushed or inactive button.
            ColorRef color = c == 'S'   ? sysColor(COLOR_BTNSHADOW)
                             : c == 'D' ? sysColor(COLOR_3DDKSHADOW)
                             : c == 'H' ? sysColor(COLOR_BTNHIGHLIGHT)
                             : c == 'L' ? sysColor(COLOR_3DLIGHT)
                                        : face;
            // Dots lie outside the circle and are left alone, so the parent's background shows at
            // the corners.
            if (c != '.')
                setPixel(dc, box.left + x, box.top + y, color);
        }
    if (state & DFCS_CHECKED) {
        ColorRef dot = (state & DFCS_INACTIVE) ? sysColor(COLOR_BTNSHADOW) : sysColor(COLOR_WINDOWTEXT);
        // Two crossing bars, 2 x 4 and 4 x 2, make a 4 x 4 dot without its corners.
        fill(dc, {box.left + 5, box.top + 4, box.left + 7, box.top + 8}, dot);
        fill(dc, {box.left + 4, box.top + 5, box.left + 8, box.top + 7}, dot);
    }
}

// Stacks four strips, 1, 3, 5 and 7 pixels long, into a triangle around the centre of `rect`. For
// the up arrow, i = 0 is the single pixel at row cy - 2 and i = 3 the seven pixels at row cy + 1.
void arrow(DcHandle dc, const Rect& rect, std::uint32_t direction, ColorRef color) {
    int cx = rect.left + rect.width() / 2;
    int cy = rect.top + rect.height() / 2;
    for (int i = 0; i < 4; ++i) {
        switch (direction) {
        case DFCS_SCROLLUP:
            fill(dc, {cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, color);
            break;
        case DFCS_SCROLLLEFT:
            fill(dc, {cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, color);
            break;
        case DFCS_SCROLLRIGHT:
            fill(dc, {cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1}, color);
            break;
        // The down arrow, and also any direction without a case above. It runs from the wide strip
        // to the tip, so i = 0 is seven pixels and i = 3 is one.
        default:
            fill(dc, {cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, color);
            break;
        }
    }
}

// A caption button's glyph, drawn in a 16 x 14 face at `origin`: minimise's bar, maximise's window,
// restore's two overlapping windows, close's cross.
void captionGlyph(DcHandle dc, Point origin, std::uint32_t kind, ColorRef ink) {
    auto at = [&](const Rect& r) { return offsetRect(r, origin.x, origin.y); };
    // An outline whose top side is two pixels thick, as the title bar of the little window.
    auto window = [&](const Rect& r) {
        fill(dc, at({r.left, r.top, r.right, r.top + 2}), ink);
        fill(dc, at({r.left, r.top, r.left + 1, r.bottom}), ink);
        fill(dc, at({r.right - 1, r.top, r.right, r.bottom}), ink);
        fill(dc, at({r.left, r.bottom - 1, r.right, r.bottom}), ink);
    };
    switch (kind) {
    case DFCS_CAPTIONMIN:
        fill(dc, at({4, 9, 10, 11}), ink);
        return;
    case DFCS_CAPTIONMAX:
        window({3, 2, 12, 11});
        return;
    case DFCS_CAPTIONRESTORE: {
        const Rect back{5, 2, 12, 8}, front{2, 5, 9, 11};
        window(back);
        window(front);
        // The front window is hollowed out with the face colour after both outlines are drawn;
        // otherwise the lower left part of the back window would show through it.
        fill(dc, at({front.left + 1, front.top + 2, front.right - 1, front.bottom - 1}),
             sysColor(COLOR_BTNFACE));
        return;
    }
    // The cross, also drawn for kinds without a case. Each row has two strokes two pixels wide
    // that move towards each other, coincide at i = 3 (columns 7 and 8) and part again.
    default:
        for (int i = 0; i < 7; ++i) {
            fill(dc, at({4 + i, 3 + i, 6 + i, 4 + i}), ink);
            fill(dc, at({10 - i, 3 + i, 12 - i, 4 + i}), ink);
        }
    }
}

void captionButton(DcHandle dc, const Rect& rect, std::uint32_t state) {
    Rect r = rect;
    // Without BF_ADJUST drawEdge leaves the rectangle as it is; the copy is there because it takes
    // a non-const reference.
    drawEdge(dc, r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    Point origin{rect.left + (rect.width() - 16) / 2, rect.top + (rect.height() - 14) / 2};
    // The glyph moves one pixel down and right with the pressed face.
    if (state & DFCS_PUSHED)
        origin = {origin.x + 1, origin.y + 1};
    // The glyph kind sits in the low byte; the state flags start at 0x100 and must be masked off
    // before the switch.
    std::uint32_t kind = state & 0xFF;
    if (!(state & DFCS_INACTIVE)) {
        captionGlyph(dc, origin, kind, sysColor(COLOR_BTNTEXT));
        return;
    }
    // Greyed as the system greys it: a light copy one pixel down and right under a grey one.
    captionGlyph(dc, {origin.x + 1, origin.y + 1}, kind, sysColor(COLOR_BTNHIGHLIGHT));
    captionGlyph(dc, origin, kind, sysColor(COLOR_BTNSHADOW));
}

} // namespace

// Works on a copy and writes it back only under BF_ADJUST. Each ring shrinks the copy, so the
// inner ring and the middle land inside what was drawn before: EDGE_SUNKEN with BF_RECT leaves 9 x
// 9 of a 13 x 13 square. BF_MONO wins over BF_FLAT when both are given. The result tells only
// whether there was a DC.
bool drawEdge(DcHandle dc, Rect& rect, std::uint32_t edge, std::uint32_t flags) {
    Rect r = rect;
    if (flags & (BF_FLAT | BF_MONO)) {
        ColorRef color = (flags & BF_MONO) ? sysColor(COLOR_WINDOWFRAME) : sysColor(COLOR_BTNSHADOW);
        if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER))
            ring(dc, r, color, color, flags);
        if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER))
            ring(dc, r, sysColor(COLOR_BTNFACE), sysColor(COLOR_BTNFACE), flags);
    } else {
        if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
            RingColors c = outerColors(edge);
            ring(dc, r, c.light, c.dark, flags);
        }
        if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
            RingColors c = innerColors(edge);
            ring(dc, r, c.light, c.dark, flags);
        }
    }
    if (flags & BF_MIDDLE)
        fill(dc, r, sysColor(COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        rect = r;
    return dc != nullptr;
}

bool drawFocusRect(DcHandle dc, const Rect& rect) {
    if (!dc)
        return false;
    auto invert = [&](int x, int y) {
        // Flipping all colour bits means that drawing the same rectangle a second time restores
        // the pixels, so long as nothing else was painted there meanwhile. A point that cannot be
        // read is skipped.
        ColorRef c = getPixel(dc, x, y);
        if (c != CLR_INVALID)
            setPixel(dc, x, y, c ^ 0xFFFFFF);
    };
    for (int x = rect.left; x < rect.right; x += 2) {
        invert(x, rect.top);
        invert(x, rect.bottom - 1);
    }
    // The columns start two rows down and stop before the bottom row, so they do not flip a corner
    // that the rows above have already done, which would cancel it.
    for (int y = rect.top + 2; y < rect.bottom - 1; y += 2) {
        invert(rect.left, y);
        invert(rect.right - 1, y);
    }
    return true;
}

// The sides lie inside `rect`, and the brush stays the caller's. An empty rectangle draws nothing
// and answers false.
bool frameRect(DcHandle dc, const Rect& rect, GdiHandle brush) {
    if (!dc || rect.isEmpty())
        return false;
    fillRect(dc, {rect.left, rect.top, rect.right, rect.top + 1}, brush);
    fillRect(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, brush);
    fillRect(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, brush);
    fillRect(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, brush);
    return true;
}

// Captions and scroll arrows are told apart by `kind`; every other kind is treated as a button,
// and a button that is neither push nor radio is drawn as a check box.
bool drawFrameControl(DcHandle dc, const Rect& rect, std::uint32_t kind, std::uint32_t state) {
    if (!dc)
        return false;
    Rect r = rect;
    if (kind == DFC_CAPTION) {
        captionButton(dc, rect, state);
        return true;
    }
    if (kind == DFC_SCROLL) {
        // BF_ADJUST leaves the inside of the edge in `r`, and the arrow is centred in that. A
        // pushed arrow button gets a flat edge instead of a sunken one.
        drawEdge(dc, r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED,
                 BF_RECT | BF_MIDDLE | BF_ADJUST | ((state & DFCS_PUSHED) ? BF_FLAT : 0));
        ColorRef color = (state & DFCS_INACTIVE) ? sysColor(COLOR_GRAYTEXT) : sysColor(COLOR_BTNTEXT);
        std::uint32_t direction = (state & 0xFF) == DFCS_SCROLLCOMBOBOX ? DFCS_SCROLLDOWN : (state & 0xFF);
        if (state & DFCS_PUSHED)
            r = offsetRect(r, 1, 1);
        arrow(dc, r, direction, color);
        return true;
    }
    if ((state & 0xFF) == DFCS_BUTTONPUSH) {
        drawEdge(dc, r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
        return true;
    }
    if ((state & 0xFF) == DFCS_BUTTONRADIO) {
        radio(dc, rect, state);
        return true;
    }
    // A check box: a 13 x 13 sunken square.
    Rect box{rect.left + (rect.width() - 13) / 2, rect.top + (rect.height() - 13) / 2, 0, 0};
    box.right = box.left + 13;
    box.bottom = box.top + 13;
    // After this `box` is the 9 x 9 inside, which both the fill and the tick rely on.
    drawEdge(dc, box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // Pushing greys the inside only; the tick below turns grey for an inactive box alone.
    bool grey = state & (DFCS_INACTIVE | DFCS_PUSHED);
    fill(dc, box, grey ? sysColor(COLOR_BTNFACE) : sysColor(COLOR_WINDOW));
    if (state & DFCS_CHECKED)
        checkMark(dc, box, (state & DFCS_INACTIVE) ? sysColor(COLOR_BTNSHADOW) : sysColor(COLOR_WINDOWTEXT));
    return true;
}

} // namespace platform
