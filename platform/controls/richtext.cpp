/*
 * Keeps the text in step with two parallel arrays, one format entry per character and one per
 * paragraph, indexed by character position and by the count of "\r" before it. setText rebuilds
 * both arrays and creates a paragraph entry even for empty text, so it has to run before
 * describePara reads one. Format changes pass through masks, so a call alters just the fields it
 * names, and the describe methods turn the stored entries back into message structures.
 */
#include "platform/controls/richtext.h"

#include <algorithm>
#include <cstring>

namespace platform::controls {

namespace {

void apply(CharFormat& out, const CHARFORMATA& in) {
    std::uint32_t mask = in.dwMask;
    if (mask & CFM_BOLD)
        out.bold = in.dwEffects & CFE_BOLD;
    if (mask & CFM_ITALIC)
        out.italic = in.dwEffects & CFE_ITALIC;
    if (mask & CFM_UNDERLINE)
        out.underline = in.dwEffects & CFE_UNDERLINE;
    if (mask & CFM_STRIKEOUT)
        out.strikeout = in.dwEffects & CFE_STRIKEOUT;
    // Heights are held to 20..2880 twips, which is 1 to 144 points, so a zero or negative height
    // cannot be stored.
    if (mask & CFM_SIZE)
        out.twips = std::clamp(in.yHeight, 20, 1440 * 2);
    // The length is bounded by the array, so a name filling all 32 bytes without a terminator is
    // still read correctly.
    if (mask & CFM_FACE)
        out.face = std::string(in.szFaceName, strnlen(in.szFaceName, sizeof in.szFaceName));
    if (mask & CFM_COLOR) {
        out.autoColor = in.dwEffects & CFE_AUTOCOLOR;
        out.color = in.crTextColor;
    }
}

} // namespace

void RichText::setText(std::string_view text) {
    m_text.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips the "\r" of a pair so that its "\n" gives the single break: "a\r\nb\n" becomes
        // "a\rb\r", with three paragraphs, the last one empty.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        m_text += text[i] == '\n' ? '\r' : text[i];
    }
    m_formats.assign(m_text.size(), m_default);
    m_paras.assign(static_cast<std::size_t>(std::count(m_text.begin(), m_text.end(), '\r')) + 1,
                   ParaFormat{});
}

const CharFormat& RichText::formatAt(int position) const {
    // The position after the last character has no entry, so the end of the text, and empty text,
    // report the default.
    if (position < 0 || position >= length())
        return m_default;
    return m_formats[static_cast<std::size_t>(position)];
}

int RichText::paragraphOf(int position) const {
    position = std::clamp(position, 0, length());
    // A "\r" belongs to the paragraph it ends: in "ab\rcd" position 2 is in paragraph 0 and
    // position 3 in paragraph 1.
    return static_cast<int>(std::count(m_text.begin(), m_text.begin() + position, '\r'));
}

void RichText::setDefault(const CHARFORMATA& format) {
    apply(m_default, format);
    // Characters still in the old default take the new one, as text typed later would.
    for (CharFormat& each : m_formats)
        apply(each, format);
}

void RichText::applyChar(int from, int to, const CHARFORMATA& format) {
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    for (int i = from; i < to; ++i)
        apply(m_formats[static_cast<std::size_t>(i)], format);
}

void RichText::applyPara(int from, int to, const PARAFORMAT& format) {
    int first = paragraphOf(from);
    // The end is exclusive, so 0..3 in "ab\rcd" touches paragraph 0 alone; an empty range still
    // covers the paragraph it stands in.
    int last = paragraphOf(std::max(to - 1, from));
    for (int p = first; p <= last && p < paragraphCount(); ++p) {
        ParaFormat& para = m_paras[static_cast<std::size_t>(p)];
        if (format.dwMask & PFM_ALIGNMENT)
            para.alignment = format.wAlignment;
        if (format.dwMask & PFM_STARTINDENT)
            para.startIndent = format.dxStartIndent;
        if (format.dwMask & PFM_RIGHTINDENT)
            para.rightIndent = format.dxRightIndent;
        if (format.dwMask & PFM_TABSTOPS) {
            int count = std::clamp<int>(format.cTabCount, 0, MAX_TAB_STOPS);
            para.tabs.assign(format.rgxTabs, format.rgxTabs + count);
        }
    }
}

CHARFORMATA RichText::describeChar(int position) const {
    const CharFormat& f = formatAt(position);
    CHARFORMATA out;
    out.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE;
    out.dwEffects = (f.bold ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) |
                    (f.underline ? CFE_UNDERLINE : 0) | (f.strikeout ? CFE_STRIKEOUT : 0) |
                    (f.autoColor ? CFE_AUTOCOLOR : 0);
    out.yHeight = f.twips;
    out.crTextColor = f.color;
    // Copies at most 31 bytes into a zeroed array, so the last byte stays as the terminator.
    std::strncpy(out.szFaceName, f.face.c_str(), sizeof out.szFaceName - 1);
    return out;
}

PARAFORMAT RichText::describePara(int position) const {
    const ParaFormat& p = paragraph(std::min(paragraphOf(position), paragraphCount() - 1));
    PARAFORMAT out;
    out.dwMask = PFM_ALIGNMENT | PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_TABSTOPS;
    out.wAlignment = p.alignment;
    out.dxStartIndent = p.startIndent;
    out.dxRightIndent = p.rightIndent;
    out.cTabCount = static_cast<std::int16_t>(p.tabs.size());
    std::copy(p.tabs.begin(), p.tabs.end(), out.rgxTabs);
    return out;
}

} // namespace platform::controls
