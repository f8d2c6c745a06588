/*
 * Shows formatted text broken into lines and lets the user select and scroll in it. m_doc holds
 * the characters and formats; layout() turns them into m_lines, which painting, hit testing, caret
 * movement and the line messages read. A change of text, format or size only calls changed(), and
 * the lines are rebuilt when something next calls layout(), so code that reads m_lines must call
 * it first. Positions count characters in m_doc, where a paragraph ends in a single "\r"; only
 * text handed to programs through exported() has "\r\n".
 */
#include "platform/controls/richedit.h"

#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/edit.h"
#include "platform/controls/richtext.h"
#include "platform/controls/scrollbar.h"
#include "platform/controls/textfield.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace platform::controls {

namespace {

constexpr int kMargin = 1;
// The distance between tab stops where a paragraph names none: half an inch, or 48 pixels.
constexpr int kDefaultTabTwips = 720;

// 1440 twips make an inch, taken as 96 pixels. Adding 720, half the divisor, rounds to the nearest
// pixel: 200 twips are 13.33 pixels and give 13.
int twipsToPixels(int twips) {
    return (twips * 96 + 720) / 1440;
}

struct Piece {
    int from = 0;
    int to = 0;
    int x = 0;
};

// One displayed line, a whole paragraph or a wrapped part of one. `next` equals `end` where the
// text merely wraps and is one more where a "\r" is skipped. xs has end - start + 1 entries, so
// even an empty line has an x for the caret.
struct Line {
    int start = 0;
    int end = 0;  // exclusive, without the paragraph's "\r"
    int next = 0; // where the next line starts
    // Measured from the top of the document, not of the window; subtract the y of line m_firstLine
    // to get client coordinates.
    int y = 0;
    int height = 0;
    int ascent = 0;
    std::vector<Piece> pieces;
    std::vector<int> xs; // the x of each character of the line, and of its end
};

class RichEdit {
public:
    RichEdit(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    // The fonts in m_fonts belong to this object. m_metrics uses the same handles as keys and owns
    // nothing.
    ~RichEdit() {
        for (auto& [key, font] : m_fonts)
            deleteObject(font);
    }
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    bool readOnly() const { return styleOf(m_hwnd) & ES_READONLY; }
    GdiHandle fontOf(const CharFormat& format);
    int charWidth(int position);
    struct Metrics {
        int ascent = 0;
        int descent = 0;
    };
    const Metrics& metricsOf(const CharFormat& format);
    void layout();
    void layoutParagraph(int start, int end, int& y);
    int lineOf(int position) const;
    int positionAt(Point p) const;
    int visibleHeight() const { return clientRectOf(m_hwnd).height(); }
    // The lines a page scrolls by: as many of the first line's height as are in view.
    int pageLines() const { return std::max(visibleHeight() / std::max(m_lines.front().height, 1), 1); }
    void setSel(int anchor, int caret);
    void scrollToLine(int line);
    void ensureVisible(int position);
    void updateScrollBar();
    void paint();
    void keyDown(std::uint32_t vk);
    LResult setCharFormat(WParam scope, const CHARFORMATA* format);
    LResult setParaFormat(const PARAFORMAT* format);
    std::string exported(int from, int to) const;
    // Leaves the lines stale on purpose: several changes in a row cost one layout, done at the
    // next paint or query.
    void changed() {
        m_dirty = true;
        redraw(m_hwnd);
    }

    Hwnd m_hwnd;
    CommonMessages m_common{m_hwnd};
    RichText m_doc;
    // Derived from m_doc and the client width, and up to date only while m_dirty is false. After
    // the first layout() it holds at least one line, also for an empty text, which is what allows
    // front() and back() without a check.
    std::vector<Line> m_lines;
    bool m_dirty = true;
    // The end of the selection that stays put while the other, m_caret, moves. Either may be the
    // larger, so code that needs a range takes their minimum and maximum; equal values mean no
    // selection.
    int m_anchor = 0;
    int m_caret = 0;
    int m_firstLine = 0;
    SelectionDrag m_drag;
    bool m_hideSelection = false;
    // While true, m_background is ignored and the window colour is looked up at each paint, so it
    // follows the system's.
    bool m_systemBackground = true;
    ColorRef m_background = 0;
    std::uint32_t m_eventMask = 0;
    // One font for each combination of face, size and the four style flags. Colour isn't part of
    // the key, so runs that differ only in colour share a font.
    std::map<std::tuple<std::string, int, bool, bool, bool, bool>, GdiHandle> m_fonts;
    std::map<GdiHandle, Metrics> m_metrics;
};

GdiHandle RichEdit::fontOf(const CharFormat& f) {
    auto key = std::make_tuple(f.face, f.twips, f.bold, f.italic, f.underline, f.strikeout);
    // Looking the key up creates a null entry when it is new, and the test below then fills it in
    // place.
    GdiHandle& font = m_fonts[key];
    if (!font) {
        FontSpec spec;
        spec.face = f.face;
        // A negative height asks GDI for the size of the characters themselves, without the
        // internal leading, which is how point sizes are meant.
        spec.height = -twipsToPixels(f.twips);
        spec.weight = f.bold ? FW_BOLD : FW_NORMAL;
        spec.italic = f.italic;
        spec.underline = f.underline;
        spec.strikeout = f.strikeout;
        font = createFont(spec);
    }
    return font;
}

// Measured once for each font, through a temporary device context. The reference stays good while
// further fonts are added, since a map doesn't move its entries.
const RichEdit::Metrics& RichEdit::metricsOf(const CharFormat& format) {
    GdiHandle font = fontOf(format);
    auto found = m_metrics.find(font);
    if (found != m_metrics.end())
        return found->second;
    DcHandle dc = createCompatibleDc();
    selectObject(dc, font);
    TextMetric metrics;
    getTextMetrics(dc, metrics);
    deleteDc(dc);
    return m_metrics[font] = {metrics.tmAscent, metrics.tmDescent};
}

// Characters are measured singly, and paint() draws them singly at the resulting places; the two
// must stay in step, or the text drifts away from its selection and caret. The position must be
// below the document's length.
int RichEdit::charWidth(int position) {
    char c = m_doc.text()[static_cast<std::size_t>(position)];
    return textWidth(fontOf(m_doc.formatAt(position)), std::string_view(&c, 1));
}

// Breaks the characters from start up to, not including, end into lines appended to m_lines, and
// moves y below the last of them.
void RichEdit::layoutParagraph(int start, int end, int& y) {
    const ParaFormat& para = m_doc.paragraph(m_doc.paragraphOf(start));
    int left = kMargin + twipsToPixels(para.startIndent);
    int right = clientRectOf(m_hwnd).width() - kMargin - twipsToPixels(para.rightIndent);
    // A floor of 8 pixels keeps the wrapping going when the indents leave no room in a narrow
    // window.
    int width = std::max(right - left, 8);
    // The first of the paragraph's own stops beyond x, or else the next multiple of the default
    // distance: with 48 pixels, x = 50 leads to 96. The result is strictly greater than x, so a
    // tab has a width even when it begins exactly on a stop.
    auto nextTab = [&](int x) {
        for (int tab : para.tabs)
            if (twipsToPixels(tab) > x)
                return twipsToPixels(tab);
        int step = twipsToPixels(kDefaultTabTwips);
        return (x / step + 1) * step;
    };
    int lineStart = start;
    // The body runs before the test, so an empty paragraph still gets its one line.
    do {
        // Characters go onto the line while they fit; the line breaks after its last blank.
        std::vector<int> xs{0};
        int lastBreak = -1;
        int pos = lineStart;
        for (; pos < end; ++pos) {
            char c = m_doc.text()[static_cast<std::size_t>(pos)];
            int x = xs.back();
            int advance = c == '\t' ? nextTab(x) - x : charWidth(pos);
            // A line takes at least one character however narrow it is, since otherwise lineStart
            // would never advance. Blanks may run over the right edge instead of starting the next
            // line.
            if (x + advance > width && pos > lineStart && c != ' ') {
                // With characters 10 wide and a width of 40, the "d" of "ab cd" doesn't fit;
                // lastBreak is 2, so pos returns to 3, xs shrinks to 0, 10, 20, 30, and "cd"
                // starts the next line. Without a blank the line breaks right before the character
                // that didn't fit.
                if (lastBreak >= 0) {
                    pos = lastBreak + 1;
                    xs.resize(static_cast<std::size_t>(pos - lineStart + 1));
                }
                break;
            }
            if (c == ' ' || c == '\t')
                lastBreak = pos;
            xs.push_back(x + advance);
        }
        Line line;
        line.start = lineStart;
        line.end = pos;
        line.next = pos;
        int offset = left;
        if (para.alignment == PFA_CENTER)
            offset = left + (width - xs.back()) / 2;
        else if (para.alignment == PFA_RIGHT)
            offset = right - xs.back();
        for (int& each : xs)
            each += offset;
        line.xs = std::move(xs);
        int ascent = 0, descent = 0;
        // An empty line still looks at one format, so that it gets a height and a caret can stand
        // in it.
        int last = std::max(line.end - 1, line.start);
        for (int p = line.start; p <= last; ++p) {
            const Metrics& m = metricsOf(m_doc.formatAt(p < m_doc.length() ? p : m_doc.length() - 1));
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
        }
        line.y = y;
        line.ascent = ascent;
        // The greatest ascent and the greatest descent may come from different characters: ascents
        // of 12 and 20 with descents of 5 and 3 give a height of 25, and the characters share one
        // baseline.
        line.height = ascent + descent;
        y += line.height;
        m_lines.push_back(std::move(line));
        lineStart = pos;
    } while (lineStart < end);
}

void RichEdit::layout() {
    if (!m_dirty)
        return;
    // Cleared before the work starts, so that a change reported while it runs marks the lines
    // stale again instead of being lost.
    m_dirty = false;
    m_lines.clear();
    int y = 0;
    int start = 0;
    const std::string& text = m_doc.text();
    while (true) {
        std::size_t end = text.find('\r', static_cast<std::size_t>(start));
        int paraEnd = end == std::string::npos ? m_doc.length() : static_cast<int>(end);
        layoutParagraph(start, paraEnd, y);
        // Only here is it known whether a "\r" follows, so the `next` of the paragraph's last line
        // is corrected to step over it.
        m_lines.back().next = paraEnd + (end == std::string::npos ? 0 : 1);
        if (end == std::string::npos)
            break;
        start = paraEnd + 1;
    }
    // The new layout may have fewer lines than the old one, and m_firstLine is used as an index
    // without further checks.
    m_firstLine = std::clamp(m_firstLine, 0, static_cast<int>(m_lines.size()) - 1);
    updateScrollBar();
}

// Searches from the end for the last line that starts at or before the position. At a wrap the
// position therefore belongs to the lower line, a "\r" belongs to the line it ends, and a position
// past the text gives the last line.
int RichEdit::lineOf(int position) const {
    for (std::size_t i = m_lines.size(); i-- > 0;)
        if (position >= m_lines[i].start)
            return static_cast<int>(i);
    return 0;
}

// Finds the gap between characters nearest to a client point. Points below the text fall on the
// last line, and points above the window can reach lines scrolled out of view, which lets a drag
// select upwards.
int RichEdit::positionAt(Point p) const {
    if (m_lines.empty())
        return 0;
    int top = m_lines[static_cast<std::size_t>(m_firstLine)].y;
    const Line* line = &m_lines.back();
    for (const Line& each : m_lines)
        if (p.y + top < each.y + each.height) {
            line = &each;
            break;
        }
    for (int i = line->start; i < line->end; ++i) {
        int left = line->xs[static_cast<std::size_t>(i - line->start)];
        int right = line->xs[static_cast<std::size_t>(i - line->start + 1)];
        // The middle of the character decides: for one from 10 to 20, x = 14 puts the position
        // before it and x = 15 after it.
        if (p.x < (left + right) / 2)
            return i;
    }
    return line->end;
}

void RichEdit::updateScrollBar() {
    if (!hasVerticalBar(m_hwnd) || m_lines.empty())
        return;
    setVerticalBar(m_hwnd, static_cast<int>(m_lines.size()) - 1, pageLines(), m_firstLine);
}

// Takes any line number and brings it into range, so callers may pass a sum that runs past either
// end.
void RichEdit::scrollToLine(int line) {
    layout();
    int last = static_cast<int>(m_lines.size()) - 1;
    // The last line may come up to the bottom, no further.
    int limit = last;
    for (int i = last, height = 0; i >= 0; --i) {
        height += m_lines[static_cast<std::size_t>(i)].height;
        if (height > visibleHeight())
            break;
        limit = i;
    }
    line = std::clamp(line, 0, std::max(limit, 0));
    if (line == m_firstLine)
        return;
    m_firstLine = line;
    updateScrollBar();
    redraw(m_hwnd);
}

// A line above the view becomes the first one; a line below it is brought just up to the bottom
// edge; a line in view moves nothing.
void RichEdit::ensureVisible(int position) {
    layout();
    int line = lineOf(position);
    if (line < m_firstLine) {
        scrollToLine(line);
        return;
    }
    int top = m_lines[static_cast<std::size_t>(m_firstLine)].y;
    const Line& target = m_lines[static_cast<std::size_t>(line)];
    if (target.y + target.height - top > visibleHeight()) {
        int first = m_firstLine;
        while (first < line &&
               target.y + target.height - m_lines[static_cast<std::size_t>(first)].y > visibleHeight())
            ++first;
        scrollToLine(first);
    }
}

// Keeps the direction of the selection and doesn't scroll; keyDown() follows it with
// ensureVisible(), while the selection messages leave the view where it is.
void RichEdit::setSel(int anchor, int caret) {
    // The document ends in a paragraph mark of its own, which a selection may take in.
    m_anchor = std::clamp(anchor, 0, m_doc.length() + 1);
    m_caret = std::clamp(caret, 0, m_doc.length() + 1);
    redraw(m_hwnd);
}

void RichEdit::paint() {
    layout();
    PaintPass pass(m_hwnd, nullptr);
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    ColorRef back = m_systemBackground ? sysColor(COLOR_WINDOW) : m_background;
    GdiHandle brush = createSolidBrush(back);
    fillRect(dc, client, brush);
    deleteObject(brush);
    setBkMode(dc, TRANSPARENT);
    int from = std::min(m_anchor, m_caret);
    int to = std::max(m_anchor, m_caret);
    bool showSelection = !m_hideSelection && (hasFocus(m_hwnd) || (styleOf(m_hwnd) & ES_NOHIDESEL));
    int top = m_lines.empty() ? 0 : m_lines[static_cast<std::size_t>(m_firstLine)].y;
    const std::string& text = m_doc.text();
    for (std::size_t l = static_cast<std::size_t>(m_firstLine); l < m_lines.size(); ++l) {
        const Line& line = m_lines[l];
        // Line positions are relative to the document, so the first visible line's y is taken off
        // to reach the client area.
        int y = line.y - top;
        if (y >= client.bottom)
            break;
        for (int p = line.start; p < line.end; ++p) {
            char c = text[static_cast<std::size_t>(p)];
            int x0 = line.xs[static_cast<std::size_t>(p - line.start)];
            int x1 = line.xs[static_cast<std::size_t>(p - line.start + 1)];
            const CharFormat& format = m_doc.formatAt(p);
            // The highlight is filled before blanks and tabs are skipped, so that a selection runs
            // through them without holes.
            bool selected = showSelection && p >= from && p < to;
            if (selected)
                fillRect(dc, {x0, y, x1, y + line.height}, sysColorBrush(COLOR_HIGHLIGHT));
            if (c == '\t' || c == ' ')
                continue;
            selectObject(dc, fontOf(format));
            TextMetric metrics;
            getTextMetrics(dc, metrics);
            setTextColor(dc, selected ? sysColor(COLOR_HIGHLIGHTTEXT)
                                      : (format.autoColor ? sysColor(COLOR_WINDOWTEXT) : format.color));
            // Lowers a small character to the common baseline: with a line ascent of 20 and a font
            // ascent of 12 it starts 8 pixels below the line's top.
            Rect r{x0, y + line.ascent - metrics.tmAscent, x1 + 8, y + line.height};
            drawText(dc, std::string_view(&text[static_cast<std::size_t>(p)], 1), r,
                     DT_SINGLELINE | DT_NOCLIP);
        }
    }
    // The caret is painted as part of the text, so it moves only with a redraw, which setSel()
    // requests. It is left out in a read-only control and while there is a selection.
    if (hasFocus(m_hwnd) && !readOnly() && from == to && !m_lines.empty()) {
        const Line& line = m_lines[static_cast<std::size_t>(lineOf(m_caret))];
        // m_caret may be one past the text, for which xs has no entry; the line's end is used
        // then.
        int x = line.xs[static_cast<std::size_t>(std::min(m_caret, line.end) - line.start)];
        fillRect(dc, {x, line.y - top, x + 1, line.y - top + line.height}, sysColorBrush(COLOR_WINDOWTEXT));
    }
}

void RichEdit::keyDown(std::uint32_t vk) {
    layout();
    bool shift = getKeyState(VK_SHIFT) & 0x8000;
    int line = lineOf(m_caret);
    int caret = m_caret;
    int page = pageLines();
    switch (vk) {
    case VK_LEFT:
        caret = std::max(caret - 1, 0);
        break;
    case VK_RIGHT:
        caret = std::min(caret + 1, m_doc.length());
        break;
    case VK_HOME:
        caret = m_lines[static_cast<std::size_t>(line)].start;
        break;
    case VK_END:
        caret = m_lines[static_cast<std::size_t>(line)].end;
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : page;
        int target = std::clamp(line + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step), 0,
                                static_cast<int>(m_lines.size()) - 1);
        const Line& from = m_lines[static_cast<std::size_t>(line)];
        const Line& to = m_lines[static_cast<std::size_t>(target)];
        // Keeps the number of characters from the line's start, not the horizontal place, and
        // stops at the end of a shorter line: from the third character to a line of 10 to 12,
        // min(13, 12) gives 12.
        caret = std::min(to.start + (caret - from.start), to.end);
        if (vk == VK_PRIOR || vk == VK_NEXT)
            scrollToLine(m_firstLine + ((vk == VK_PRIOR) ? -page : page));
        break;
    }
    case VK_TAB:
        // Tab belongs to the dialog, not the text: the parent is asked to move the focus,
        // backwards with Shift, and the selection stays as it was.
        sendMessage(getParent(m_hwnd), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return;
    default:
        return;
    }
    // Shift leaves the anchor and so extends the selection; without it both ends land on the new
    // caret.
    setSel(shift ? m_anchor : caret, caret);
    ensureVisible(caret);
}

// The selection flag wins when both scopes are set, and with neither the default format changes.
// The size check turns away records shorter than CHARFORMATA before their fields are read; longer
// ones pass. New formats can change widths and heights, hence the new layout.
LResult RichEdit::setCharFormat(WParam scope, const CHARFORMATA* format) {
    if (!format || format->cbSize < sizeof(CHARFORMATA))
        return 0;
    if (scope & SCF_SELECTION)
        m_doc.applyChar(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret), *format);
    else if (scope & SCF_ALL)
        m_doc.applyChar(0, m_doc.length(), *format);
    else
        m_doc.setDefault(*format);
    changed();
    return 1;
}

LResult RichEdit::setParaFormat(const PARAFORMAT* format) {
    if (!format || format->cbSize < sizeof(PARAFORMAT))
        return 0;
    m_doc.applyPara(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret), *format);
    changed();
    return 1;
}

// The text as programs read it back: paragraph ends as "\r\n".
std::string RichEdit::exported(int from, int to) const {
    std::string out;
    // The upper limit drops the closing paragraph mark that a selection may take in. The result
    // can be longer than the range: "a\rb" has 3 characters and comes out as 4.
    for (int i = std::max(from, 0); i < std::min(to, m_doc.length()); ++i) {
        char c = m_doc.text()[static_cast<std::size_t>(i)];
        out += c;
        if (c == '\r')
            out += '\n';
    }
    return out;
}

LResult copyOut(const std::string& text, WParam size, LParam buffer) {
    return static_cast<LResult>(copyText(text, reinterpret_cast<char*>(buffer), size));
}

LResult RichEdit::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    case WM_GETDLGCODE:
        return textDialogCode(m_hwnd);
    case WM_PAINT:
        paint();
        return 0;
    // The width decides where the lines wrap, so a new size needs a new layout, not just a redraw.
    case WM_SIZE:
        changed();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focusChanged(m_hwnd, message);
        return 0;
    case WM_SETTEXT:
        m_doc.setText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        // Old positions mean nothing in the new text, so selection and scrolling go back to the
        // beginning.
        m_anchor = m_caret = 0;
        m_firstLine = 0;
        changed();
        return 1;
    case WM_GETTEXT:
        return copyOut(exported(0, m_doc.length()), wParam, lParam);
    case WM_GETTEXTLENGTH:
        // Counts the exported form, in which a paragraph end is two characters, to agree with what
        // WM_GETTEXT copies.
        return static_cast<LResult>(exported(0, m_doc.length()).size());
    case WM_LBUTTONDOWN: {
        Point p{xOfLParam(lParam), yOfLParam(lParam)};
        // The scroll bar gets the press first; a press it takes neither moves the caret nor starts
        // a selection.
        if (pressScrollBar(m_hwnd, p))
            return 0;
        setFocus(m_hwnd);
        layout();
        int at = positionAt(p);
        setSel((wParam & MK_SHIFT) ? m_anchor : at, at);
        m_drag.begin(m_hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_drag.active())
            setSel(m_anchor, positionAt({xOfLParam(lParam), yOfLParam(lParam)}));
        return 0;
    case WM_LBUTTONUP:
        m_drag.end();
        return 0;
    case WM_KEYDOWN:
        keyDown(static_cast<std::uint32_t>(wParam));
        return 0;
    case WM_CHAR:
        return 0;
    case WM_VSCROLL: {
        layout();
        int page = pageLines();
        std::uint32_t request = loWord(wParam);
        int delta = request == SB_LINEUP     ? -1
                    : request == SB_LINEDOWN ? 1
                    : request == SB_PAGEUP   ? -page
                    : request == SB_PAGEDOWN ? page
                                             : 0;
        if (request == SB_TOP)
            scrollToLine(0);
        else if (request == SB_BOTTOM)
            scrollToLine(1 << 20);
        else if (delta)
            scrollToLine(m_firstLine + delta);
        return 0;
    }
    case EM_SETSEL: {
        int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        int end = static_cast<int>(lParam);
        // A start of -1 drops the selection and leaves the caret. A negative end selects through
        // the closing mark: 0 and -1 on 10 characters give 0 to 11.
        if (start == -1) {
            setSel(m_caret, m_caret);
            return 0;
        }
        setSel(start, end < 0 ? m_doc.length() + 1 : end);
        return 0;
    }
    case EM_GETSEL:
        return answerGetSel(static_cast<std::uint32_t>(std::min(m_anchor, m_caret)),
                            static_cast<std::uint32_t>(std::max(m_anchor, m_caret)), wParam, lParam);
    case EM_EXSETSEL: {
        const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (range)
            setSel(range->cpMin, range->cpMax < 0 ? m_doc.length() + 1 : range->cpMax);
        return std::max(m_anchor, m_caret);
    }
    case EM_EXGETSEL:
        if (lParam)
            *reinterpret_cast<CHARRANGE*>(lParam) = {std::min(m_anchor, m_caret),
                                                     std::max(m_anchor, m_caret)};
        return 0;
    case EM_SETCHARFORMAT:
        return setCharFormat(wParam, reinterpret_cast<const CHARFORMATA*>(lParam));
    case EM_GETCHARFORMAT:
        if (lParam)
            *reinterpret_cast<CHARFORMATA*>(lParam) =
                m_doc.describeChar(wParam ? std::min(m_anchor, m_caret) : -1);
        return lParam ? static_cast<LResult>(reinterpret_cast<CHARFORMATA*>(lParam)->dwMask) : 0;
    case EM_SETPARAFORMAT:
        return setParaFormat(reinterpret_cast<const PARAFORMAT*>(lParam));
    case EM_GETPARAFORMAT:
        if (lParam)
            *reinterpret_cast<PARAFORMAT*>(lParam) = m_doc.describePara(std::min(m_anchor, m_caret));
        return lParam ? static_cast<LResult>(reinterpret_cast<PARAFORMAT*>(lParam)->dwMask) : 0;
    case EM_SETBKGNDCOLOR: {
        // Reports the colour in use, so it has to be worked out before the two fields are
        // overwritten.
        ColorRef previous = m_systemBackground ? sysColor(COLOR_WINDOW) : m_background;
        m_systemBackground = wParam != 0;
        m_background = static_cast<ColorRef>(lParam);
        redraw(m_hwnd);
        return static_cast<LResult>(previous);
    }
    case EM_SETEVENTMASK: {
        std::uint32_t previous = m_eventMask;
        m_eventMask = static_cast<std::uint32_t>(lParam);
        return previous;
    }
    case EM_HIDESELECTION:
        m_hideSelection = wParam != 0;
        redraw(m_hwnd);
        return 0;
    case EM_SETREADONLY:
        setReadOnlyStyle(m_hwnd, wParam != 0);
        return 1;
    case EM_GETLINECOUNT:
        layout();
        // Counts displayed lines, wrapped ones included, so the answer can change with the
        // window's width; an empty text has 1.
        return static_cast<LResult>(m_lines.size());
    case EM_LINEINDEX:
        layout();
        if (index == -1)
            index = lineOf(m_caret);
        return index >= 0 && index < static_cast<int>(m_lines.size())
                   ? m_lines[static_cast<std::size_t>(index)].start
                   : -1;
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR:
        layout();
        // EM_EXLINEFROMCHAR carries the position in lParam, EM_LINEFROMCHAR in wParam, where -1
        // stands for the caret.
        return lineOf(message == EM_EXLINEFROMCHAR ? static_cast<int>(lParam)
                                                   : (index == -1 ? m_caret : index));
    case EM_LINELENGTH: {
        layout();
        // wParam is a character position, not a line number; the answer is the length of the line
        // that holds it, without the paragraph's "\r".
        const Line& line = m_lines[static_cast<std::size_t>(lineOf(index == -1 ? m_caret : index))];
        return line.end - line.start;
    }
    case EM_GETFIRSTVISIBLELINE:
        return m_firstLine;
    case EM_LINESCROLL:
        scrollToLine(m_firstLine + static_cast<int>(lParam));
        return 1;
    case EM_SCROLLCARET:
        ensureVisible(m_caret);
        return 0;
    case EM_GETSELTEXT: {
        // The message carries no buffer size, so the caller's buffer must hold the exported text,
        // with two characters for each paragraph end, and the terminator.
        std::string selected = exported(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret));
        return copyOut(selected, selected.size() + 1, lParam);
    }
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGEA*>(lParam);
        if (!range || !range->lpstrText)
            return 0;
        int to = range->chrg.cpMax < 0 ? m_doc.length() : range->chrg.cpMax;
        std::string part =
            m_doc.text().substr(static_cast<std::size_t>(std::clamp(range->chrg.cpMin, 0, m_doc.length())),
                                static_cast<std::size_t>(std::max(to - range->chrg.cpMin, 0)));
        return copyOut(part, part.size() + 1, reinterpret_cast<LParam>(range->lpstrText));
    }
    // Answered here so that it doesn't reach m_common: the fonts come from the character formats,
    // and a font set on the window has no effect on the text.
    case WM_SETFONT:
        return 0;
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

void registerRichEdit() {
    registerControlClass(RICHEDIT_CLASSA, &controlProc<RichEdit>, CS_DBLCLKS);
}

} // namespace platform::controls
