#include "platform/wdm/debug.h"

#include "platform/debuglog/debuglog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::wdm {

namespace {

// One buffer per thread needs no lock and keeps the partial lines of two threads from mixing.
thread_local std::string t_pending; // text of the line not yet ended
std::atomic<ULONG> g_assertions{0};
std::atomic<ULONG> g_breaks{0};

// Writes one code point in one to four bytes. U+20AC takes the three-byte branch and becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// `count` code units, or up to the NUL when count is -1.
std::string utf8(const WCHAR* text, long count) {
    std::string out;
    if (!text)
        return "(null)";
    for (long i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
        char32_t c = text[i];
        // Looking one unit ahead stays inside the text: a counted string checks i + 1, and in a
        // terminated one the unit after a nonzero unit is at worst the NUL.
        bool pair = c >= 0xD800 && c < 0xDC00 && (count < 0 || i + 1 < count) && text[i + 1] >= 0xDC00 &&
                    text[i + 1] < 0xE000;
        if (pair) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The second unit is
            // consumed here, and the loop's own increment passes the first.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Formats one integer, character or pointer conversion `pattern` (already spelled for snprintf)
// with the next argument, read at the width the kernel's conversion names.
void formatOne(std::string& out, const std::string& pattern, char conversion, bool wide, va_list* args) {
    // snprintf cuts a longer result at 511 characters, so a huge width cannot overrun the buffer.
    char piece[512];
    bool isSigned = conversion == 'd' || conversion == 'i';
    if (conversion == 'p')
        std::snprintf(piece, sizeof piece, pattern.c_str(), va_arg(*args, void*));
    else if (conversion == 'c')
        std::snprintf(piece, sizeof piece, pattern.c_str(), va_arg(*args, int));
    else if (wide && isSigned)
        std::snprintf(piece, sizeof piece, pattern.c_str(), va_arg(*args, long long));
    else if (wide)
        std::snprintf(piece, sizeof piece, pattern.c_str(), va_arg(*args, unsigned long long));
    else if (isSigned)
        std::snprintf(piece, sizeof piece, pattern.c_str(), va_arg(*args, int));
    else
        std::snprintf(piece, sizeof piece, pattern.c_str(), va_arg(*args, unsigned int));
    out += piece;
}

// The kernel's conversions over a va_list. As on the system the drivers are written for, a long
// is 32 bits: plain and l sizes read 32-bit arguments, ll, I64, I and z read 64-bit ones.
std::string format(const char* f, va_list* args) {
    std::string out;
    while (*f) {
        if (*f != '%') {
            out += *f++;
            continue;
        }
        const char* start = f++;
        if (*f == '%') {
            out += '%';
            ++f;
            continue;
        }
        while (*f && std::strchr("-+ #0", *f))
            ++f;
        while ((*f >= '0' && *f <= '9') || *f == '.')
            ++f;
        // Holds the percent sign too, for example "%08", and so serves as the start of the host
        // pattern.
        std::string flags(start, f);
        if (*f == 'w' && (f[1] == 's' || f[1] == 'Z')) {
            if (f[1] == 's') {
                out += utf8(va_arg(*args, const WCHAR*), -1);
            } else {
                auto* s = va_arg(*args, const UNICODE_STRING*);
                // Length counts bytes, so a Length of 10 is 5 code units. The count is passed
                // because such a buffer need not end in a NUL.
                out += s ? utf8(s->Buffer, s->Length / 2) : "(null)";
            }
            f += 2;
            continue;
        }
        bool wide = false;
        if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
            wide = true;
            f += 3;
        }
        while (*f == 'l' || *f == 'h' || *f == 'z' || *f == 'I') {
            // A single l leaves the argument at 32 bits; only a doubled one widens it, and both
            // letters are then consumed together.
            wide = wide || *f == 'z' || *f == 'I' || (f[0] == 'l' && f[1] == 'l');
            f += f[0] == 'l' && f[1] == 'l' ? 2 : 1;
        }
        // A format that ends inside a conversion stops here, and the unfinished piece is not
        // printed.
        if (!*f)
            break;
        char conversion = *f++;
        if (conversion == 's') {
            const char* text = va_arg(*args, const char*);
            out += text ? text : "(null)";
        } else if (std::strchr("diuxXcp", conversion)) {
            bool integer = conversion != 'c' && conversion != 'p';
            // The kernel's size letters are left out and ll is put in for wide integers: "%08I64x"
            // becomes "%08llx" and "%lu" becomes "%u".
            formatOne(out, flags + (integer && wide ? "ll" : "") + conversion, conversion, wide, args);
        } else {
            // An unknown conversion is copied as written and takes no argument.
            out.append(start, f);
        }
    }
    return out;
}

// With nothing pending, "a\nb" sends "a" to the log without its newline and keeps "b" for the next
// call.
void emit(const std::string& text) {
    t_pending += text;
    std::size_t newline;
    while ((newline = t_pending.find('\n')) != std::string::npos) {
        outputDebugString(t_pending.substr(0, newline));
        t_pending.erase(0, newline + 1);
    }
}

} // namespace

ULONG DbgPrint(const char* formatText, ...) {
    va_list args;
    va_start(args, formatText);
    std::string text = format(formatText, &args);
    va_end(args);
    emit(text);
    return STATUS_SUCCESS;
}

void RtlAssert(PVOID failedAssertion, PVOID fileName, ULONG lineNumber, PSTR message) {
    g_assertions.fetch_add(1, std::memory_order_relaxed);
    DbgPrint("\n*** Assertion failed: %s%s\n***   Source File: %s, line %lu\n\n", message ? message : "",
             static_cast<const char*>(failedAssertion), static_cast<const char*>(fileName), lineNumber);
}

void DbgBreakPoint() {
    g_breaks.fetch_add(1, std::memory_order_relaxed);
    writeKernelLine("*** break into the debugger asked for; no debugger is attached");
}

ULONG assertionReports() {
    return g_assertions.load(std::memory_order_relaxed);
}

ULONG debugBreaks() {
    return g_breaks.load(std::memory_order_relaxed);
}

void writeKernelLine(const std::string& line) {
    if (!t_pending.empty()) {
        outputDebugString(t_pending);
        t_pending.clear();
    }
    outputDebugString(line);
}

} // namespace platform::wdm
