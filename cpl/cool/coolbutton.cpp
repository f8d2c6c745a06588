/*
 * Paints a button in the scheme's colours while the system's button underneath keeps the pressed,
 * checked and focus state. WindowProc offers a message to the shared control handling first, then
 * reports left presses and releases to the parent before the button acts on them. paint lays the
 * background and calls paintFace, which picks one painter from the style bits. The painters read
 * the state afresh on each call, so a change shows only once the window is painted again. Push
 * faces go through a cache keyed by look and size.
 */
#include "cpl/cool/coolbutton.h"

#include "cpl/cool/coolgroupbox.h"

#include "platform/gdi/draw.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"

namespace cool {

using namespace platform;

namespace {

// The looks a cached push face can have: raised, held down, and checked. A further look needs a
// key of its own, or it would share a cached picture with one of these.
enum FaceKey { kUpFace, kDownFace, kSetFace };

bool hasFocus(const fw::CWindow& w) {
    return getFocus() == w.GetSafeHwnd();
}

// A button's text as shown: "&" marks the key the dialog manager presses it with, "&&" is a plain
// "&" (the sheet's "&Apply").
std::string shownText(const std::string& text) {
    // An "&" is dropped and the character after it copied untested, so "&Apply" gives "Apply" and
    // "A && B" gives "A & B". An "&" at the very end has nothing to mark and stays.
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace

CCoolButton::CCoolButton() : CCoolControl(*this, kHoverTimerId) {}

// Push buttons and group boxes give false. Push-like check boxes and radio buttons still count as
// check kinds, because the type bits are looked at without BS_PUSHLIKE.
bool CCoolButton::isCheckKind() const {
    switch (buttonType()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON:
        return true;
    }
    return false;
}

// The handle is kept as given and read at each paint, so the image must outlive its use here. The
// index is not checked and must be below kImageCount. Null clears a state, which then falls back
// to the normal image.
void CCoolButton::SetBitmap(Image which, GdiHandle image) {
    m_images[which] = image;
    Invalidate(false);
}

// Shaped like an ordinary button notification: control id in the low word, code in the high word.
// A press on control 5 arrives as wParam 0x02010005. The send is synchronous, so the parent's
// handler has finished before the button sees the mouse message.
void CCoolButton::notifyMouse(std::uint32_t code) {
    if (GetStyle() & BS_NOTIFY)
        sendMessage(GetParent(), WM_COMMAND, makeWParam(static_cast<std::uint32_t>(GetDlgCtrlID()), code),
                    static_cast<LParam>(m_hWnd));
}

LResult CCoolButton::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    LResult result = 0;
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_LBUTTONDOWN:
        notifyMouse(kPressCode);
        return defaultQuietly(message, wParam, lParam);
    case WM_LBUTTONUP:
        notifyMouse(kReleaseCode);
        return defaultQuietly(message, wParam, lParam);
    // The system's button can redraw itself directly while handling several of these, such as
    // BM_SETSTATE, without waiting for WM_PAINT, so they do not go straight to the base class.
    case WM_MOUSEMOVE:
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDBLCLK:
    case WM_CAPTURECHANGED:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case BM_CLICK:
        return defaultQuietly(message, wParam, lParam);
    }
    return CButton::WindowProc(message, wParam, lParam);
}

// The background must come first, since text, check boxes and bitmaps cover only part of the
// client area.
void CCoolButton::paint(const CCoolDC& dc, const Rect& client) {
    if (!drawParentBackground(dc))
        dc.FillSolidRect(client, scheme().GetColor(kBackground));
    paintFace(dc, client);
}

// A set check box stays down after the mouse is released. The indeterminate state of a three-state
// box is non-zero and counts as set too.
bool CCoolButton::isDownFace() const {
    return isDown() || (isCheckKind() && GetCheck());
}

// Disabled wins over hot, so a dimmed button does not light up under the mouse.
ColorRef CCoolButton::textColor() const {
    const CCoolColorScheme& s = scheme();
    return !IsWindowEnabled() ? s.GetColor(kTextDim) : isHot() ? s.GetColor(kTextBright) : s.GetColor(kText);
}

// The order of the tests decides between combined styles. A group box comes before BS_FLAT because
// it has a flat form of its own, while a flat check box is drawn as text alone, without its box.
void CCoolButton::paintFace(const CCoolDC& dc, const Rect& rect) {
    std::uint32_t style = GetStyle();
    if (isGroupBox()) {
        paintGroupBox(dc, rect);
        return;
    }
    if (style & BS_BITMAP) {
        paintBitmap(dc, rect);
        return;
    }
    if (style & BS_FLAT) {
        paintText(dc, rect, false);
        return;
    }
    bool pushFace = !isCheckKind() || (style & BS_PUSHLIKE);
    if (!pushFace) {
        paintCheckBox(dc, rect);
        return;
    }
    bool down = isDownFace();
    paintPushFace(dc, rect, down);
    const CCoolColorScheme& s = scheme();
    // Drawn after the face, over its outermost frame line. It stays out of the cached picture
    // because focus is not part of the key.
    if (hasFocus(*this))
        dc.Draw3dRect(rect, down ? s.GetColor(kFace) : s.GetColor(kFaceBright),
                      down ? s.GetColor(kFaceBright) : s.GetColor(kFace));
    paintText(dc, rect, down);
}

// The drawing function may depend on the look only through the key and the size. Both down and
// glowing are therefore folded into the key: an unset check button held down gets kDownFace, a set
// one kSetFace.
void CCoolButton::paintPushFace(const CCoolDC& dc, const Rect& rect, bool down) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    bool glowing = down && isCheckKind() && GetCheck();
    int key = !down ? kUpFace : glowing ? kSetFace : kDownFace;
    m_faces.draw(dc, key, {rect.width(), rect.height()},
                 [&](const CCoolDC& f, const Rect& r) {
                     Point light = s.GetLightPoint();
                     if (!s.reflections())
                         f.FillSolidRect(r, c(kBackground));
                     else if (!down)
                         f.GradientRect(r, c(kBackgroundShadow), c(kBackground), light, false);
                     else if (glowing)
                         f.GradientRect(r, c(kBackgroundShadow), c(kPeakHigh), centreOf(r), false);
                     else
                         f.GradientRect(r, c(kBackgroundShadow), c(kBackground),
                                        Point{r.width() / 2 - light.x, r.height() / 2 - light.y}, false);
                     // Two raised lines make the up face. The down face has two sunken lines with
                     // a raised one inside them.
                     if (!down) {
                         f.Draw3dRect(r, c(kBackgroundHighlight), c(kBackgroundShadow));
                         f.Draw3dRect(inset(r, 1, 1), c(kBackgroundHighlight), c(kBackgroundShadow));
                         return;
                     }
                     f.Draw3dRect(r, c(kBackgroundShadow), c(kBackgroundHighlight));
                     f.Draw3dRect(inset(r, 1, 1), c(kBackgroundShadow), c(kBackgroundHighlight));
                     f.Draw3dRect(inset(r, 2, 2), c(kBackgroundHighlight), c(kBackgroundShadow));
                 },
                 {rect.left, rect.top});
}

void CCoolButton::paintText(const CCoolDC& dc, const Rect& rect, bool down) {
    // The text moves one pixel right and down with a pressed face. Flat buttons pass false for
    // down, so their text stays put.
    Rect area = down ? offsetRect(rect, 1, 1) : rect;
    std::string text = shownText(GetWindowText());
    if (!(GetStyle() & BS_FLAT) || !(isHot() || hasFocus(*this))) {
        dc.DrawTextIn(area, text, textColor(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    // Flat buttons underline their text while hot or focused.
    FontSpec underlined;
    underlined.height = -11;
    underlined.underline = true;
    fw::CGdiObject font(createFont(underlined));
    GdiHandle old = dc.SelectObject(font.get());
    dc.DrawTextIn(area, text, textColor(), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The old font goes back before the underlined one is destroyed at the end of the scope, as a
    // font must not be deleted while selected.
    dc.SelectObject(old);
}

void CCoolButton::paintCheckBox(const CCoolDC& dc, const Rect& rect) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    TextMetric metrics;
    getTextMetrics(dc.handle(), metrics);
    // The height of the letter X: the ascent above the font's internal leading.
    int side = std::max(metrics.tmAscent - (metrics.tmHeight - metrics.tmAscent - metrics.tmDescent) - 2, 6);
    // BS_VCENTER is BS_TOP and BS_BOTTOM together, so it serves as the mask. Both bits or neither
    // centre the box: a side of 11 in a height of 20 starts 4 pixels down.
    std::uint32_t vertical = GetStyle() & BS_VCENTER;
    int y = vertical == BS_TOP      ? rect.top
            : vertical == BS_BOTTOM ? rect.bottom - side
                                    : rect.top + (rect.height() - side) / 2;
    Rect box{rect.left, y, rect.left + side, y + side};
    bool set = GetCheck() != 0;
    bool enabled = IsWindowEnabled();
    ColorRef edge = !enabled ? (set ? c(kBackground) : c(kBackgroundShadow))
                    : set    ? c(kFace)
                             : c(kFaceShadow);
    ColorRef centre = !enabled ? (set ? c(kBackgroundHighlight) : c(kBackground))
                      : set    ? c(kFaceBright)
                               : c(kFace);
    if (s.reflections())
        dc.GradientRect(box, edge, centre, centreOf(box), false);
    else
        dc.FillSolidRect(box, centre);
    if (set)
        dc.Draw3dRect(box, c(kBackgroundShadow), c(kBackgroundHighlight));
    else
        dc.Draw3dRect(box, c(kBackgroundHighlight), c(kBackgroundShadow));
    if (set) {
        // The mark scales with the box: a side of 11 is inset by 2, leaving 7 by 7. The tick then
        // runs from (0, 3) to (2, 6) and up to (6, -1), counted from the inner corner. The minimum
        // side of 6 still leaves 4 by 4.
        Rect inner = inset(box, side / 4, side / 4);
        bool radio = buttonType() == BS_RADIOBUTTON || buttonType() == BS_AUTORADIOBUTTON;
        if (radio) {
            fw::CGdiObject brush(createSolidBrush(c(kText)));
            fw::CGdiObject pen(createPen(c(kText)));
            GdiHandle oldBrush = dc.SelectObject(brush.get());
            GdiHandle oldPen = dc.SelectObject(pen.get());
            ellipse(dc.handle(), inner.left, inner.top, inner.right, inner.bottom);
            dc.SelectObject(oldBrush);
            dc.SelectObject(oldPen);
        } else {
            Point low{inner.left + inner.width() / 3, inner.bottom - 1};
            dc.Line({inner.left, inner.top + inner.height() / 2}, low, c(kText), 2);
            dc.Line(low, {inner.right - 1, inner.top - 1}, c(kText), 2);
        }
    }
    dc.DrawTextIn({rect.left + side + 4, rect.top, rect.right, rect.bottom}, shownText(GetWindowText()),
                  textColor(), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (hasFocus(*this))
        dc.Draw3dRect(rect, c(kFaceBright), c(kFace));
}

void CCoolButton::paintGroupBox(const CCoolDC& dc, const Rect& rect) {
    // BS_CENTER is BS_LEFT and BS_RIGHT together and so works as the mask; with neither bit set
    // the caption goes left.
    std::uint32_t align = GetStyle() & BS_CENTER;
    unsigned alignment = align == BS_CENTER ? DT_CENTER : align == BS_RIGHT ? DT_RIGHT : DT_LEFT;
    // The qualifier is needed: the member of the same name hides the free function here.
    cool::paintGroupBox(
        dc, rect, scheme(),
        {shownText(GetWindowText()), alignment, (GetStyle() & BS_FLAT) != 0, IsWindowEnabled(), true});
}

void CCoolButton::paintBitmap(const CCoolDC& dc, const Rect& rect) {
    // The first match wins, so a pressed button that is also hot shows its pressed image. A state
    // without an image takes the normal one, then the image set on the system's button; with none
    // at all, nothing is drawn.
    Image which = !IsWindowEnabled() ? kDisabled
                  : isDown()         ? kPressed
                  : isHot()          ? kHot
                  : hasFocus(*this)  ? kFocused
                                     : kNormal;
    GdiHandle image = m_images[which] ? m_images[which] : m_images[kNormal];
    if (!image)
        image = reinterpret_cast<GdiHandle>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP));
    BitmapInfo info;
    if (!image || !getObject(image, info))
        return;
    // The image is centred at its own size, never stretched.
    Rect target = rectOf(rect.left + (rect.width() - info.width) / 2,
                         rect.top + (rect.height() - info.height) / 2, info.width, info.height);
    fw::CBitmapDC source = fw::CBitmapDC::adopting(image);
    const Rect whole{0, 0, info.width, info.height};
    constexpr ColorRef kKey = 0xFF00FF;
    if (info.bitsPerPixel != 1) {
        dc.TransparentCopy(target, source, whole, kKey);
        return;
    }
    // A one-bit image is a mask in the text colour: its set bits are the ink.
    const CCoolColorScheme& s = scheme();
    ColorRef ink = !IsWindowEnabled()             ? s.GetColor(kTextDim)
                   : (isHot() || hasFocus(*this)) ? s.GetColor(kTextBright)
                                                  : s.GetColor(kText);
    fw::CBitmapDC inked(info.width, info.height);
    // Both colours must be set before the blit, which turns each one-bit pixel into ink or key
    // colour. The transparent copy then leaves out the key pixels.
    inked.SetTextColor(ink);
    inked.SetBkColor(kKey);
    inked.BitBlt(0, 0, info.width, info.height, source, 0, 0);
    dc.TransparentCopy(target, inked, whole, kKey);
}

} // namespace cool
