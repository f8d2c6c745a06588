#pragma once

// Dialog templates in memory, in the system's binary layout: a DLGTEMPLATE header followed by the
// menu, class and title (16-bit character strings or 0xFFFF and an ordinal), the font when
// DS_SETFONT, then DWORD-aligned DLGITEMTEMPLATEs each with its class, title and creation data.
// DialogTemplate writes one; readDialogTemplate reads one back, refusing a template that runs past
// its end.
//
// Threads: any; values only.

#include "platform/window/types.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The predefined control classes of an item, by ordinal.
constexpr std::uint16_t kClassButton = 0x0080;
constexpr std::uint16_t kClassEdit = 0x0081;
constexpr std::uint16_t kClassStatic = 0x0082;
constexpr std::uint16_t kClassListBox = 0x0083;
constexpr std::uint16_t kClassScrollBar = 0x0084;
constexpr std::uint16_t kClassComboBox = 0x0085;

// Builds a template. Texts are 8-bit (Latin-1) and stored as 16-bit characters.
class DialogTemplate {
public:
    DialogTemplate(std::uint32_t style, std::uint32_t exStyle, Rect dialogUnits, const std::string& title,
                   std::uint16_t pointSize = 8, const std::string& font = "MS Sans Serif");
    // An item of a predefined class (kClass*) or of a class named `className`.
    DialogTemplate& add(std::uint16_t classOrdinal, const std::string& text, int id, Rect dialogUnits,
                        std::uint32_t style, std::uint32_t exStyle = 0);
    DialogTemplate& add(const std::string& className, const std::string& text, int id, Rect dialogUnits,
                        std::uint32_t style, std::uint32_t exStyle = 0);
    // The template's bytes; the item count in the header is kept up to date.
    std::span<const std::uint8_t> bytes() const { return m_bytes; }

private:
    void addItem(const std::string* className, std::uint16_t ordinal, const std::string& text, int id,
                 Rect dialogUnits, std::uint32_t style, std::uint32_t exStyle);
    std::vector<std::uint8_t> m_bytes;
    std::uint16_t m_count = 0;
};

struct DialogItemSpec {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    Rect units; // x, y, x + cx, y + cy in dialog units
    int id = 0;
    std::string className; // a predefined class by its name ("Button", ...)
    std::string text;
    std::uint16_t textResource = 0; // a title given as 0xFFFF and a resource number
    std::vector<std::uint8_t> creationData;
};

struct DialogSpec {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    Rect units;
    std::string className; // empty: the dialog class
    std::string title;
    std::uint16_t pointSize = 0; // with DS_SETFONT
    std::string font;
    std::vector<DialogItemSpec> items;
};

// Nothing when the template is cut short or malformed.
std::optional<DialogSpec> readDialogTemplate(std::span<const std::uint8_t> bytes);

// The size of a template known only by where it starts (a property page's, as the system takes
// it), read up to `limit` bytes; 0 when it does not end within them.
std::size_t dialogTemplateSize(const void* start, std::size_t limit = 0x10000);

} // namespace platform
