#pragma once

// Internal: the document of a rich edit control: its characters ("\r" ends a paragraph), the
// character format of each and the paragraph format of each paragraph, and the operations the
// control's messages need. Values only; the control's thread.

#include "platform/controls/richedit.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::controls {

struct CharFormat {
    std::string face = "MS Sans Serif";
    int twips = 160; // 8 points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool autoColor = true;
    ColorRef color = 0;
    bool operator==(const CharFormat&) const = default;
};

struct ParaFormat {
    std::uint16_t alignment = PFA_LEFT;
    int startIndent = 0; // twips
    int rightIndent = 0;
    std::vector<int> tabs; // twips
};

class RichText {
public:
    // Replaces everything; line breaks become "\r". Every character takes the default format.
    void setText(std::string_view text);
    const std::string& text() const { return m_text; }
    int length() const { return static_cast<int>(m_text.size()); }
    const CharFormat& formatAt(int position) const;
    // The paragraph a position lies in, and the positions where it starts and ends (its "\r").
    int paragraphOf(int position) const;
    const ParaFormat& paragraph(int index) const { return m_paras[static_cast<std::size_t>(index)]; }
    int paragraphCount() const { return static_cast<int>(m_paras.size()); }

    void setDefault(const CHARFORMATA& format);
    // Applies the fields the mask names to the characters from..to (exclusive).
    void applyChar(int from, int to, const CHARFORMATA& format);
    // Applies the fields to every paragraph the range touches.
    void applyPara(int from, int to, const PARAFORMAT& format);
    CHARFORMATA describeChar(int position) const;
    PARAFORMAT describePara(int position) const;

private:
    std::string m_text;
    std::vector<CharFormat> m_formats; // one per character
    std::vector<ParaFormat> m_paras;   // one per paragraph
    CharFormat m_default;
};

} // namespace platform::controls
