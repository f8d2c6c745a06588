#include "platform/controls/label.h"

#include "platform/controls/control_base.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"

#include <cctype>

namespace platform::controls {

std::string stripMnemonic(std::string_view text, std::size_t* mnemonic) {
    std::string plain;
    std::size_t found = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && found == std::string::npos)
                found = plain.size();
        }
        plain += text[i];
    }
    if (mnemonic)
        *mnemonic = found;
    return plain;
}

char mnemonicOf(std::string_view text) {
    std::size_t at = std::string::npos;
    std::string plain = stripMnemonic(text, &at);
    return at == std::string::npos ? 0
                                   : static_cast<char>(std::tolower(static_cast<unsigned char>(plain[at])));
}

namespace {

void underline(DcHandle dc, const std::string& plain, std::size_t at, const Rect& textRect, ColorRef color) {
    Size before, letter;
    getTextExtentPoint32(dc, std::string_view(plain).substr(0, at), before);
    getTextExtentPoint32(dc, std::string_view(plain).substr(at, 1), letter);
    TextMetric metrics;
    getTextMetrics(dc, metrics);
    GdiHandle brush = createSolidBrush(color);
    int y = textRect.top + metrics.tmAscent + 1;
    fillRect(dc, {textRect.left + before.cx, y, textRect.left + before.cx + letter.cx, y + 1}, brush);
    deleteObject(brush);
}

Rect placed(DcHandle dc, const std::string& plain, const Rect& rect, unsigned format) {
    Rect measure = rect;
    drawText(dc, plain, measure, format | DT_CALCRECT);
    int width = measure.width();
    int height = measure.height();
    Rect out = rect;
    if (format & DT_CENTER)
        out.left = rect.left + (rect.width() - width) / 2;
    else if (format & DT_RIGHT)
        out.left = rect.right - width;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        out.top = rect.top + (rect.height() - height) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        out.top = rect.bottom - height;
    out.right = out.left + width;
    out.bottom = out.top + height;
    return out;
}

void drawOnce(DcHandle dc, const std::string& plain, std::size_t at, const Rect& rect, unsigned format,
              ColorRef color) {
    ColorRef old = setTextColor(dc, color);
    Rect r = rect;
    drawText(dc, plain, r, format);
    if (at != std::string::npos && (format & DT_SINGLELINE))
        underline(dc, plain, at, placed(dc, plain, rect, format), color);
    setTextColor(dc, old);
}

} // namespace

Rect drawLabel(DcHandle dc, std::string_view text, const Rect& rect, unsigned format, bool disabled) {
    std::size_t at = std::string::npos;
    std::string plain = stripMnemonic(text, &at);
    int oldMode = setBkMode(dc, TRANSPARENT);
    if (disabled) {
        drawOnce(dc, plain, at, offsetRect(rect, 1, 1), format, sysColor(COLOR_BTNHIGHLIGHT));
        drawOnce(dc, plain, at, rect, format, sysColor(COLOR_GRAYTEXT));
    } else {
        ColorRef color = setTextColor(dc, 0);
        setTextColor(dc, color);
        drawOnce(dc, plain, at, rect, format, color);
    }
    setBkMode(dc, oldMode);
    return placed(dc, plain, rect, format);
}

} // namespace platform::controls
