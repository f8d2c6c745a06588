#pragma once

// KzMessageBox: the driver's few words to the user, shown with the system message box (OK button,
// no owner window). Modal on the calling thread; every operation returns 0 whatever the answer.

#include "kztools/inc/kzstring.h"

#include <cstdint>

class KzMessageBox {
public:
    enum Kind : int32_t { Information = 0, Warning = 1, Error = 2 };

    KzMessageBox() = default;
    KzMessageBox(int32_t kind, const char* text, const char* caption);

    int32_t show(int32_t kind, const char* text, const char* caption);
    int32_t info(const char* text) { return show(Information, text, "Info"); }
    int32_t warning(const char* text) { return show(Warning, text, "Warning"); }
    int32_t error(const char* text) { return show(Error, text, "Error"); }

    const KzString& text() const { return m_text; }
    const KzString& caption() const { return m_caption; }
    int32_t kind() const { return m_kind; }

private:
    KzString m_text{"KzMessageBox"};
    KzString m_caption{"Message"};
    int32_t m_kind = Information;
};
