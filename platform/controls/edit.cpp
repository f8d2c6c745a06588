/*
 * Implements the text field, single line or multiline, as a window class. The text itself stays
 * with the window and is fetched when needed, while the object holds the selection, the scroll
 * position, the limit and the modified flag. Messages enter through handle; typing and
 * EM_REPLACESEL go through replaceSelection, and caret movement goes through setSel. Lines are not
 * stored: layout works them out again from the text, style, font and width whenever painting, hit
 * testing or scrolling needs them. An edit stores the new text first, then places the caret,
 * scrolls to it and tells the parent.
 */
#include "platform/controls/edit.h"

#include "platform/controls/common_messages.h"
#include "platform/controls/control_base.h"
#include "platform/controls/scrollbar.h"
#include "platform/controls/textfield.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/input.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace platform::controls {

namespace {

// A stretch of the text as byte offsets, without its line break. "ab\r\ncd" gives {0, 2} and {4,
// 2}. A line made by wrapping keeps the space it was broken at.
struct Line {
    std::size_t start = 0;
    std::size_t length = 0;
};

class Edit {
public:
    Edit(Hwnd hwnd, const CreateStruct&) : m_hwnd(hwnd) {}
    LResult handle(std::uint32_t message, WParam wParam, LParam lParam);

private:
    bool multiline() const { return styleOf(m_hwnd) & ES_MULTILINE; }
    bool readOnly() const { return styleOf(m_hwnd) & ES_READONLY; }
    GdiHandle font() const { return m_common.font(); }
    // Each call copies the text out of the window, so offsets and lines worked out earlier no
    // longer hold once the text has been changed.
    std::string text() const { return textOf(m_hwnd); }
    std::vector<Line> layout(const std::string& text) const;
    std::size_t lineOf(const std::vector<Line>& lines, std::size_t index) const;
    int visibleLines() const;
    void setSel(std::size_t anchor, std::size_t caret);
    void replaceSelection(const std::string& with, bool notify);
    void keyDown(std::uint32_t vk);
    void character(std::uint32_t c);
    std::size_t indexAt(Point p) const;
    void scrollTo(int firstLine);
    void scrollRequest(std::uint32_t request);
    void ensureCaretVisible();
    void paint(WParam given);
    void paintLine(DcHandle dc, const std::string& text, const Line& line, int y, int x0);
    int lineX(const std::string& text, const Line& line) const;
    void updateScrollBar();
    void textChanged();

    Hwnd m_hwnd;
    // Initialised from m_hwnd, so it must stay declared after it.
    CommonMessages m_common{m_hwnd, kKeepsFont | kRedrawsOnEnable};
    // The end of the selection that stays put while m_caret moves. Either may be the larger, and
    // equal values mean that nothing is selected; code that needs a range takes the min and max.
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    // Caps what replaceSelection lets in. Text set with WM_SETTEXT is not held to it.
    std::size_t m_limit = 30000;
    // Index into the lines of layout, wrapped lines included. It stays 0 in a single-line field,
    // since scrollTo clamps it there.
    int m_firstLine = 0;
    int m_scrollX = 0; // single line: pixels scrolled to the left
    bool m_modified = false;
    SelectionDrag m_drag;
};

// Gives at least one line, even for empty text, so callers may index the result after clamping.
// Starts rise from line to line, which lineOf depends on.
std::vector<Line> Edit::layout(const std::string& text) const {
    std::vector<Line> lines;
    if (!multiline()) {
        lines.push_back({0, text.size()});
        return lines;
    }
    // A field that scrolls sideways does not wrap; its lines end only at line breaks.
    bool wrap = !(styleOf(m_hwnd) & ES_AUTOHSCROLL);
    int width = std::max(clientRectOf(m_hwnd).width() - 2, 1);
    std::size_t start = 0;
    // The `<=` lets a text that ends in a line break have an empty last line, where the caret can
    // stand: "a\n" gives {0, 1} and {2, 0}.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::size_t hardEnd = end == std::string::npos ? text.size() : end;
        std::size_t contentEnd = (hardEnd > start && text[hardEnd - 1] == '\r') ? hardEnd - 1 : hardEnd;
        std::size_t pos = start;
        // Words go onto the line while they fit; a word wider than the line is cut.
        while (wrap && textWidth(font(), std::string_view(text).substr(pos, contentEnd - pos)) > width) {
            std::size_t cut = pos;
            std::size_t lastSpace = std::string::npos;
            while (cut < contentEnd &&
                   textWidth(font(), std::string_view(text).substr(pos, cut + 1 - pos)) <= width) {
                if (text[cut] == ' ')
                    lastSpace = cut;
                ++cut;
            }
            // Breaks after the last space that fitted, otherwise before the first character that
            // did not. If "one tw" fits but "one two" does not, the lines are {0, 4} and {4, 3}.
            // Taking at least one character keeps the loop moving when the field is narrower than
            // a single character.
            std::size_t next = lastSpace != std::string::npos ? lastSpace + 1 : std::max(cut, pos + 1);
            lines.push_back({pos, next - pos});
            pos = next;
        }
        lines.push_back({pos, contentEnd - pos});
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Searches from the end for the last line that starts at or before `index`. An offset within a
// line break belongs to the line before it, and the offset where a wrapped line begins belongs to
// that lower line.
std::size_t Edit::lineOf(const std::vector<Line>& lines, std::size_t index) const {
    for (std::size_t i = lines.size(); i-- > 0;)
        if (index >= lines[i].start)
            return i;
    return 0;
}

// Counts whole lines only, but at least one, so that a page step moves even in a very low field.
int Edit::visibleLines() const {
    return std::max(clientRectOf(m_hwnd).height() / std::max(lineHeight(font()), 1), 1);
}

// Offsets past the end are cut to the text's size, so callers need not check them. The redraw is
// needed even without scrolling, because the selection and the caret are part of the painted
// picture.
void Edit::setSel(std::size_t anchor, std::size_t caret) {
    std::size_t size = text().size();
    m_anchor = std::min(anchor, size);
    m_caret = std::min(caret, size);
    ensureCaretVisible();
    redraw(m_hwnd);
}

// The flag is set before the parent is told, so a parent that asks with EM_GETMODIFY in reply gets
// 1. EN_UPDATE goes out before the redraw request and EN_CHANGE at the end.
void Edit::textChanged() {
    m_modified = true;
    notifyParentCommand(m_hwnd, EN_UPDATE);
    redraw(m_hwnd);
    updateScrollBar();
    notifyParentCommand(m_hwnd, EN_CHANGE);
}

void Edit::replaceSelection(const std::string& with, bool notify) {
    std::string current = text();
    std::size_t from = std::min(m_anchor, m_caret);
    std::size_t to = std::max(m_anchor, m_caret);
    std::string insert = with;
    // The selected text is about to go, so its length counts as free. With a limit of 10, a text
    // of 9 and 2 selected, 7 remain and 3 may come in. The comparison first keeps the unsigned
    // subtraction from wrapping when the text is already over the limit.
    std::size_t room = m_limit > current.size() - (to - from) ? m_limit - (current.size() - (to - from)) : 0;
    if (insert.size() > room) {
        insert.resize(room);
        notifyParentCommand(m_hwnd, EN_MAXTEXT);
        // With no room and nothing selected the text would stay the same, so it is not stored
        // again and no change is reported. A selection is still removed.
        if (insert.empty() && from == to)
            return;
    }
    current.replace(from, to - from, insert);
    // Goes straight to defWindowProc: sent as a message, WM_SETTEXT would reach handle, which
    // resets caret, scrolling and the modified flag. It must come before ensureCaretVisible, which
    // reads the text back from the window.
    defWindowProc(m_hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(current.c_str()));
    m_anchor = m_caret = from + insert.size();
    ensureCaretVisible();
    if (notify)
        textChanged();
    else
        redraw(m_hwnd);
}

// Movement keys work on a local `caret` and meet at the setSel at the end; keys that edit or talk
// to the dialog return before it.
void Edit::keyDown(std::uint32_t vk) {
    bool shift = getKeyState(VK_SHIFT) & 0x8000;
    std::string current = text();
    std::vector<Line> lines = layout(current);
    std::size_t line = lineOf(lines, m_caret);
    std::size_t caret = m_caret;
    switch (vk) {
    case VK_LEFT:
        // Without Shift a selection collapses to its left end instead of moving on: with 2 to 5
        // selected, Left goes to 2 and Right, below, to 5.
        if (!shift && m_anchor != m_caret)
            caret = std::min(m_anchor, m_caret);
        else if (caret > 0)
            --caret;
        break;
    case VK_RIGHT:
        if (!shift && m_anchor != m_caret)
            caret = std::max(m_anchor, m_caret);
        else if (caret < current.size())
            ++caret;
        break;
    case VK_HOME:
        caret = lines[line].start;
        break;
    case VK_END:
        caret = lines[line].start + lines[line].length;
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!multiline())
            return;
        int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : visibleLines();
        int target = static_cast<int>(line) + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step);
        // Up on the first line and Down on the last stay on that line, and a page step too far
        // stops at the first or last line.
        target = std::clamp(target, 0, static_cast<int>(lines.size()) - 1);
        // The column is counted in characters, not pixels, and cut to the target line: from column
        // 8 to a line of 3 it lands at the end.
        std::size_t column = std::min(caret - lines[line].start, lines[target].length);
        caret = lines[target].start + column;
        break;
    }
    case VK_DELETE:
        if (readOnly())
            return;
        // With nothing selected, the next character is selected first, so that deletion has one
        // path.
        if (m_anchor == m_caret && m_caret < current.size())
            m_caret = m_caret + 1;
        replaceSelection("", true);
        return;
    case VK_TAB:
        // With lParam 0 the message moves the focus by direction, 0 to the next control and 1 to
        // the previous one. The tab character itself is dropped in character.
        if (multiline())
            sendMessage(getParent(m_hwnd), WM_NEXTDLGCTL, shift ? 1 : 0, 0);
        return;
    case VK_RETURN:
        // Enter presses the dialog's default button, or IDOK if the dialog names none. With
        // ES_WANTRETURN nothing happens here, because character inserts the line break.
        if (multiline() && !(styleOf(m_hwnd) & ES_WANTRETURN)) {
            LResult id = sendMessage(getParent(m_hwnd), DM_GETDEFID, 0, 0);
            int command = hiWord(static_cast<std::uintptr_t>(id)) == DC_HASDEFID ? loWord(id) : IDOK;
            // Posted rather than sent, so this method has returned before the dialog acts on the
            // command, which may destroy the field and this object with it.
            postMessage(getParent(m_hwnd), WM_COMMAND, makeWParam(command, 0), 0);
        }
        return;
    case VK_ESCAPE:
        if (multiline())
            postMessage(getParent(m_hwnd), WM_COMMAND, makeWParam(IDCANCEL, 0), 0);
        return;
    default:
        return;
    }
    // With Shift the anchor stays and the selection grows or shrinks; without it both ends move
    // together.
    setSel(shift ? m_anchor : caret, caret);
}

void Edit::character(std::uint32_t c) {
    // keyDown has already dealt with these keys, so their characters must not end up in the text.
    if (c == '\t' || c == 0x1B || (c == '\r' && !multiline()))
        return;
    if (readOnly())
        return;
    if (c == 0x08) {
        // Mirrors Delete: with nothing selected, the anchor steps back over the character to
        // remove.
        if (m_anchor == m_caret && m_caret > 0)
            m_anchor = m_caret - 1;
        replaceSelection("", true);
        return;
    }
    // Only a multiline field gets this far. Without ES_WANTRETURN the character is swallowed, as
    // keyDown has passed Enter to the dialog.
    if (c == '\r') {
        if (styleOf(m_hwnd) & ES_WANTRETURN)
            replaceSelection("\r\n", true);
        return;
    }
    if (c < 0x20)
        return;
    char ch = static_cast<char>(c);
    std::uint32_t style = styleOf(m_hwnd);
    // These style rules apply to typed characters only; text from EM_REPLACESEL or WM_SETTEXT does
    // not pass through here. The cast to unsigned char matters because the cctype functions are
    // undefined for negative values.
    if ((style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(ch)))
        return;
    if (style & ES_UPPERCASE)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (style & ES_LOWERCASE)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    replaceSelection(std::string(1, ch), true);
}

// Client x at which the line's text starts. Painting and hit testing both take it from here, so a
// change of margin belongs in this one place. In a width of 100, a text of 40 starts at 30 when
// centred and at 59 when right-aligned.
int Edit::lineX(const std::string& text, const Line& line) const {
    int width = clientRectOf(m_hwnd).width();
    int textW = textWidth(font(), std::string_view(text).substr(line.start, line.length));
    switch (styleOf(m_hwnd) & (ES_CENTER | ES_RIGHT)) {
    case ES_CENTER:
        return (width - textW) / 2;
    case ES_RIGHT:
        return width - 1 - textW;
    }
    return 1 - (multiline() ? 0 : m_scrollX);
}

std::size_t Edit::indexAt(Point p) const {
    std::string current = text();
    std::vector<Line> lines = layout(current);
    // A point above the field, as during a drag, counts as the first visible line, and the clamp
    // below turns one beneath the text into the last line.
    int row = m_firstLine + std::max(p.y, 0) / std::max(lineHeight(font()), 1);
    const Line& line = lines[std::clamp(row, 0, static_cast<int>(lines.size()) - 1)];
    int x0 = lineX(current, line);
    for (std::size_t i = 0; i < line.length; ++i) {
        int left = textWidth(font(), std::string_view(current).substr(line.start, i));
        int right = textWidth(font(), std::string_view(current).substr(line.start, i + 1));
        // The middle of a character decides the side. If it spans 10 to 18 and x0 is 1, a click at
        // 14 goes before it and one at 15 after it.
        if (p.x < x0 + (left + right) / 2)
            return line.start + i;
    }
    return line.start + line.length;
}

void Edit::ensureCaretVisible() {
    std::string current = text();
    if (!multiline()) {
        int width = clientRectOf(m_hwnd).width() - 2;
        int caretX = textWidth(font(), std::string_view(current).substr(0, m_caret));
        if (caretX - m_scrollX > width)
            m_scrollX = caretX - width;
        if (caretX < m_scrollX)
            m_scrollX = caretX;
        return;
    }
    std::vector<Line> lines = layout(current);
    int line = static_cast<int>(lineOf(lines, m_caret));
    if (line < m_firstLine)
        scrollTo(line);
    else if (line >= m_firstLine + visibleLines())
        scrollTo(line - visibleLines() + 1);
}

void Edit::updateScrollBar() {
    if (hasVerticalBar(m_hwnd))
        setVerticalBar(m_hwnd, static_cast<int>(layout(text()).size()) - 1, visibleLines(), m_firstLine);
}

void Edit::scrollTo(int firstLine) {
    int count = static_cast<int>(layout(text()).size());
    // Callers may pass any number, negative or far too large. The highest first line still fills
    // the field: 20 lines with 5 visible stop at 15, and a text that fits stays at 0.
    firstLine = std::clamp(firstLine, 0, std::max(count - visibleLines(), 0));
    if (firstLine == m_firstLine)
        return;
    m_firstLine = firstLine;
    updateScrollBar();
    redraw(m_hwnd);
}

// Serves both WM_VSCROLL and EM_SCROLL, and leaves all range checks to scrollTo.
void Edit::scrollRequest(std::uint32_t request) {
    int page = visibleLines();
    switch (request) {
    case SB_LINEUP:
        scrollTo(m_firstLine - 1);
        break;
    case SB_LINEDOWN:
        scrollTo(m_firstLine + 1);
        break;
    case SB_PAGEUP:
        scrollTo(m_firstLine - page);
        break;
    case SB_PAGEDOWN:
        scrollTo(m_firstLine + page);
        break;
    case SB_TOP:
        scrollTo(0);
        break;
    case SB_BOTTOM:
        scrollTo(1 << 20);
        break;
    }
}

// Draws the line in up to three pieces: before, inside and after the selection. Each piece is
// placed by measuring the line from its start, so the pieces join up.
void Edit::paintLine(DcHandle dc, const std::string& current, const Line& line, int y, int x0) {
    std::size_t from = std::min(m_anchor, m_caret);
    std::size_t to = std::max(m_anchor, m_caret);
    bool showSelection = hasFocus(m_hwnd) || (styleOf(m_hwnd) & ES_NOHIDESEL);
    std::string_view all(current);
    int height = lineHeight(font());
    auto segment = [&](std::size_t a, std::size_t b, bool selected) {
        if (b <= a)
            return;
        int left = x0 + textWidth(font(), all.substr(line.start, a - line.start));
        int right = x0 + textWidth(font(), all.substr(line.start, b - line.start));
        Rect r{left, y, right, y + height};
        if (selected) {
            fillRect(dc, r, sysColorBrush(COLOR_HIGHLIGHT));
            ColorRef old = setTextColor(dc, sysColor(COLOR_HIGHLIGHTTEXT));
            drawText(dc, all.substr(a, b - a), r, DT_SINGLELINE | DT_NOCLIP);
            // The piece after the selection needs the control's own text colour again.
            setTextColor(dc, old);
        } else {
            drawText(dc, all.substr(a, b - a), r, DT_SINGLELINE | DT_NOCLIP);
        }
    };
    std::size_t end = line.start + line.length;
    // Clamping makes the pieces fit any line. For a line from 10 to 20 and a selection from 5 to
    // 15 they are 10 to 10, 10 to 15 and 15 to 20; the empty one is skipped.
    std::size_t selFrom = std::clamp(from, line.start, end);
    std::size_t selTo = std::clamp(to, line.start, end);
    // A hidden selection becomes empty at the end of the line, so the first piece draws the whole
    // line plainly.
    if (!showSelection)
        selFrom = selTo = end;
    segment(line.start, selFrom, false);
    segment(selFrom, selTo, true);
    segment(selTo, end, false);
}

void Edit::paint(WParam given) {
    PaintPass pass(m_hwnd, font(), given);
    DcHandle dc = pass.dc();
    if (!dc)
        return;
    Rect client = clientRectOf(m_hwnd);
    bool grey = readOnly() || !enabled(m_hwnd);
    // A read-only or disabled field asks for its colours as a static control does, so the parent
    // can tell it from one that accepts typing.
    GdiHandle brush = controlColors(m_hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                    grey ? COLOR_BTNFACE : COLOR_WINDOW);
    fillRect(dc, client, brush);
    setBkMode(dc, TRANSPARENT);
    std::string current = text();
    // One star per byte keeps the length, so selection and caret offsets still fit the masked
    // text.
    if (styleOf(m_hwnd) & ES_PASSWORD)
        current.assign(current.size(), '*');
    std::vector<Line> lines = layout(current);
    int height = lineHeight(font());
    int y = multiline() ? 0 : 1;
    // Starts at the first visible line and goes on while the top of a line is inside the field, so
    // a partly visible last line is painted too.
    for (std::size_t i = static_cast<std::size_t>(m_firstLine); i < lines.size() && y < client.bottom; ++i) {
        paintLine(dc, current, lines[i], y, lineX(current, lines[i]));
        y += height;
    }
    if (hasFocus(m_hwnd) && m_anchor == m_caret) {
        std::size_t row = lineOf(lines, m_caret);
        int caretY = (multiline() ? 0 : 1) + (static_cast<int>(row) - m_firstLine) * height;
        int x =
            lineX(current, lines[row]) +
            textWidth(font(), std::string_view(current).substr(lines[row].start, m_caret - lines[row].start));
        fillRect(dc, {x, caretY, x + 1, caretY + height}, sysColorBrush(COLOR_WINDOWTEXT));
    }
}

// A negative end means the end of the text, so EM_SETSEL with 0 and -1 selects everything.
std::size_t selectionEnd(LParam value, std::size_t size) {
    return value < 0 ? size : static_cast<std::size_t>(value);
}

// Messages without a case, including those for the font, go to m_common at the end.
LResult Edit::handle(std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return textDialogCode(m_hwnd);
    case WM_PAINT:
        paint(wParam);
        return 0;
    case WM_SIZE:
        // A new size changes how many lines fit and, with wrapping, how many there are.
        updateScrollBar();
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        focusChanged(m_hwnd, message);
        return 0;
    case WM_LBUTTONDOWN: {
        Point p{xOfLParam(lParam), yOfLParam(lParam)};
        // The scroll bar gets the press first, so using it moves neither caret nor focus here.
        if (pressScrollBar(m_hwnd, p))
            return 0;
        setFocus(m_hwnd);
        std::size_t at = indexAt(p);
        bool shift = wParam & MK_SHIFT;
        setSel(shift ? m_anchor : at, at);
        m_drag.begin(m_hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        // The anchor set at the press stays, and the selection follows the pointer.
        if (m_drag.active())
            setSel(m_anchor, indexAt({xOfLParam(lParam), yOfLParam(lParam)}));
        return 0;
    case WM_LBUTTONUP:
        m_drag.end();
        return 0;
    case WM_CAPTURECHANGED:
        m_drag.lost();
        return 0;
    case WM_KEYDOWN:
        keyDown(static_cast<std::uint32_t>(wParam));
        return 0;
    case WM_CHAR:
        character(static_cast<std::uint32_t>(wParam));
        return 0;
    case WM_VSCROLL:
        scrollRequest(loWord(wParam));
        return 0;
    case WM_SETTEXT: {
        LResult done = defWindowProc(m_hwnd, message, wParam, lParam);
        // The old offsets and scroll position belong to the old text, so they are reset before
        // anything is redrawn or the parent is told.
        m_anchor = m_caret = 0;
        m_firstLine = 0;
        m_scrollX = 0;
        m_modified = false;
        redraw(m_hwnd);
        updateScrollBar();
        // Text set from outside changes the field too, and the parent hears of it.
        notifyParentCommand(m_hwnd, EN_UPDATE);
        notifyParentCommand(m_hwnd, EN_CHANGE);
        return done;
    }
    case EM_GETSEL:
        return answerGetSel(static_cast<std::uint32_t>(std::min(m_anchor, m_caret)),
                            static_cast<std::uint32_t>(std::max(m_anchor, m_caret)), wParam, lParam);
    case EM_SETSEL: {
        std::size_t size = text().size();
        auto start = static_cast<LParam>(static_cast<std::intptr_t>(wParam));
        // -1 as the start removes the selection, keeping the caret.
        if (start == -1 || static_cast<std::int32_t>(wParam) == -1) {
            setSel(m_caret, m_caret);
            return 0;
        }
        setSel(selectionEnd(start, size), selectionEnd(lParam, size));
        return 0;
    }
    case EM_REPLACESEL:
        // A null pointer counts as empty text, so it deletes the selection. Read-only is checked
        // only for keys, so the program can still change such a field this way.
        replaceSelection(lParam ? reinterpret_cast<const char*>(lParam) : "", true);
        return 0;
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Text already in the field is not shortened.
        m_limit = wParam ? static_cast<std::size_t>(wParam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LResult>(m_limit);
    case EM_GETMODIFY:
        return m_modified ? 1 : 0;
    case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
    case EM_SETREADONLY:
        setReadOnlyStyle(m_hwnd, wParam != 0);
        // The style decides the colours in paint, so the field must be painted again.
        redraw(m_hwnd);
        return 1;
    case EM_GETLINECOUNT:
        return static_cast<LResult>(layout(text()).size());
    case EM_GETFIRSTVISIBLELINE:
        return multiline() ? m_firstLine : 0;
    case EM_LINESCROLL:
        if (multiline())
            scrollTo(m_firstLine + static_cast<int>(lParam));
        return multiline() ? 1 : 0;
    case EM_SCROLL:
        scrollRequest(static_cast<std::uint32_t>(wParam));
        return 1;
    case EM_SCROLLCARET:
        ensureCaretVisible();
        redraw(m_hwnd);
        return 1;
    case EM_LINEINDEX: {
        std::vector<Line> lines = layout(text());
        auto line = static_cast<std::intptr_t>(wParam);
        // -1 asks for the line of the caret. A line past the last one is answered with -1.
        if (line == -1 || static_cast<std::int32_t>(wParam) == -1)
            line = static_cast<std::intptr_t>(lineOf(lines, m_caret));
        return line < static_cast<std::intptr_t>(lines.size()) ? static_cast<LResult>(lines[line].start) : -1;
    }
    case EM_LINEFROMCHAR: {
        std::vector<Line> lines = layout(text());
        std::size_t index =
            static_cast<std::int32_t>(wParam) == -1 ? m_caret : static_cast<std::size_t>(wParam);
        return static_cast<LResult>(lineOf(lines, index));
    }
    case EM_LINELENGTH: {
        std::vector<Line> lines = layout(text());
        std::size_t index =
            static_cast<std::int32_t>(wParam) == -1 ? m_caret : static_cast<std::size_t>(wParam);
        // The message takes a character offset, not a line number, and the length leaves out the
        // line break.
        return static_cast<LResult>(lines[lineOf(lines, index)].length);
    }
    }
    return m_common.answer(message, wParam, lParam);
}

} // namespace

// Has to run before the first WC_EDIT window is created, since the class must exist by then.
void registerEdit() {
    registerControlClass(WC_EDIT, &controlProc<Edit>, CS_DBLCLKS);
}

} // namespace platform::controls
