#pragma once

// The skinnable line edit. Qt paints the text, in colour 6 (colour 4 when read-only), with
// transparent ground onto a cached face from colour 3 to colour 4 centred (flat colour 0 without
// reflections), framed by one pixel of colour 4 while focused.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

#include <QLineEdit>

namespace cool {

class CCoolEdit : public QLineEdit, public CCoolSkinnable {
public:
    const char* ClassName() const override { return "CCoolEdit"; }
    explicit CCoolEdit(const QString& text = {}, QWidget* parent = nullptr);

    void SetReadOnly(bool readOnly);

protected:
    void paintEvent(QPaintEvent* event) override;
    void OnColorsChanged() override;
};

} // namespace cool
