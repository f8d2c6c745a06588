#include "platform/dialog/dialogtemplate.h"

#include <algorithm>

namespace platform {

namespace {

void putWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putDword(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putWord(out, static_cast<std::uint16_t>(value & 0xFFFF));
    putWord(out, static_cast<std::uint16_t>(value >> 16));
}

void putString(std::vector<std::uint8_t>& out, const std::string& text) {
    for (unsigned char c : text)
        putWord(out, c);
    putWord(out, 0);
}

void putRect(std::vector<std::uint8_t>& out, const Rect& r) {
    putWord(out, static_cast<std::uint16_t>(r.left));
    putWord(out, static_cast<std::uint16_t>(r.top));
    putWord(out, static_cast<std::uint16_t>(r.width()));
    putWord(out, static_cast<std::uint16_t>(r.height()));
}

void alignDword(std::vector<std::uint8_t>& out) {
    while (out.size() % 4)
        out.push_back(0);
}

constexpr std::uint32_t kSetFont = 0x0040; // DS_SETFONT

// Reads the template field by field; every read checks the bytes left.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    std::size_t position() const { return m_at; }
    std::uint16_t word() {
        if (m_at + 2 > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        std::uint16_t value = static_cast<std::uint16_t>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
        m_at += 2;
        return value;
    }
    std::uint32_t dword() {
        std::uint32_t low = word();
        return low | static_cast<std::uint32_t>(word()) << 16;
    }
    Rect rect() {
        auto x = static_cast<std::int16_t>(word());
        auto y = static_cast<std::int16_t>(word());
        auto cx = static_cast<std::int16_t>(word());
        auto cy = static_cast<std::int16_t>(word());
        return {x, y, x + cx, y + cy};
    }
    std::string string() {
        std::string text;
        while (m_ok) {
            std::uint16_t c = word();
            if (c == 0)
                break;
            text += c < 0x100 ? static_cast<char>(c) : '?';
        }
        return text;
    }
    // A string or 0xFFFF and an ordinal (returned in `ordinal`, the text left empty).
    std::string nameOrOrdinal(std::uint16_t& ordinal) {
        ordinal = 0;
        if (m_at + 2 <= m_bytes.size() && m_bytes[m_at] == 0xFF && m_bytes[m_at + 1] == 0xFF) {
            word();
            ordinal = word();
            return {};
        }
        return string();
    }
    void skip(std::size_t count) {
        if (m_at + count > m_bytes.size())
            m_ok = false;
        else
            m_at += count;
    }
    std::vector<std::uint8_t> take(std::size_t count) {
        if (m_at + count > m_bytes.size()) {
            m_ok = false;
            return {};
        }
        std::vector<std::uint8_t> data(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                                       m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + count));
        m_at += count;
        return data;
    }
    // The last item may end without padding.
    void alignDword() { m_at = std::min(m_at + (4 - m_at % 4) % 4, m_bytes.size()); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_ok = true;
};

std::string predefinedClass(std::uint16_t ordinal) {
    switch (ordinal) {
    case kClassButton:
        return "Button";
    case kClassEdit:
        return "Edit";
    case kClassStatic:
        return "Static";
    case kClassListBox:
        return "ListBox";
    case kClassScrollBar:
        return "ScrollBar";
    case kClassComboBox:
        return "ComboBox";
    }
    return {};
}

std::optional<DialogSpec> readTemplate(std::span<const std::uint8_t> bytes, std::size_t& used);

} // namespace

DialogTemplate::DialogTemplate(std::uint32_t style, std::uint32_t exStyle, Rect units,
                               const std::string& title, std::uint16_t pointSize, const std::string& font) {
    if (!font.empty())
        style |= kSetFont;
    putDword(m_bytes, style);
    putDword(m_bytes, exStyle);
    putWord(m_bytes, 0); // item count, kept by addItem
    putRect(m_bytes, units);
    putWord(m_bytes, 0); // no menu
    putWord(m_bytes, 0); // the dialog class
    putString(m_bytes, title);
    if (style & kSetFont) {
        putWord(m_bytes, pointSize);
        putString(m_bytes, font);
    }
}

DialogTemplate& DialogTemplate::add(std::uint16_t ordinal, const std::string& text, int id, Rect units,
                                    std::uint32_t style, std::uint32_t exStyle) {
    addItem(nullptr, ordinal, text, id, units, style, exStyle);
    return *this;
}

DialogTemplate& DialogTemplate::add(const std::string& className, const std::string& text, int id, Rect units,
                                    std::uint32_t style, std::uint32_t exStyle) {
    addItem(&className, 0, text, id, units, style, exStyle);
    return *this;
}

void DialogTemplate::addItem(const std::string* className, std::uint16_t ordinal, const std::string& text,
                             int id, Rect units, std::uint32_t style, std::uint32_t exStyle) {
    alignDword(m_bytes);
    putDword(m_bytes, style);
    putDword(m_bytes, exStyle);
    putRect(m_bytes, units);
    putWord(m_bytes, static_cast<std::uint16_t>(id));
    if (className) {
        putString(m_bytes, *className);
    } else {
        putWord(m_bytes, 0xFFFF);
        putWord(m_bytes, ordinal);
    }
    putString(m_bytes, text);
    putWord(m_bytes, 0); // no creation data
    ++m_count;
    m_bytes[8] = static_cast<std::uint8_t>(m_count & 0xFF);
    m_bytes[9] = static_cast<std::uint8_t>(m_count >> 8);
}

std::optional<DialogSpec> readDialogTemplate(std::span<const std::uint8_t> bytes) {
    std::size_t used = 0;
    return readTemplate(bytes, used);
}

std::size_t dialogTemplateSize(const void* start, std::size_t limit) {
    if (!start)
        return 0;
    std::size_t used = 0;
    auto spec = readTemplate({static_cast<const std::uint8_t*>(start), limit}, used);
    return spec ? used : 0;
}

namespace {

std::optional<DialogSpec> readTemplate(std::span<const std::uint8_t> bytes, std::size_t& used) {
    Reader in(bytes);
    DialogSpec spec;
    spec.style = in.dword();
    spec.exStyle = in.dword();
    std::uint16_t count = in.word();
    spec.units = in.rect();
    std::uint16_t ordinal = 0;
    in.nameOrOrdinal(ordinal); // menus are not kept
    spec.className = in.nameOrOrdinal(ordinal);
    spec.title = in.string();
    if (spec.style & kSetFont) {
        spec.pointSize = in.word();
        spec.font = in.string();
    }
    for (std::uint16_t i = 0; i < count && in.ok(); ++i) {
        in.alignDword();
        DialogItemSpec item;
        item.style = in.dword();
        item.exStyle = in.dword();
        item.units = in.rect();
        item.id = in.word();
        item.className = in.nameOrOrdinal(ordinal);
        if (ordinal)
            item.className = predefinedClass(ordinal);
        item.text = in.nameOrOrdinal(item.textResource);
        std::uint16_t extra = in.word();
        item.creationData = in.take(extra);
        if (item.className.empty())
            return std::nullopt;
        spec.items.push_back(std::move(item));
    }
    if (!in.ok())
        return std::nullopt;
    used = in.position();
    return spec;
}

} // namespace

} // namespace platform
