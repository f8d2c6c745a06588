#pragma once

// The etched group box both the skinnable button and the skinnable static draw: a frame of colour 2
// and colour 1 (doubled when flat) from half the title's height down, and the title on the
// background beneath, left, centred or right.

#include "cpl/cool/coolcolorscheme.h"

#include <QFont>
#include <QImage>
#include <QString>

namespace cool {

class CCoolDC;

struct GroupBoxLook {
    QString title;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool flat = false;
    bool enabled = true;
    // The title is drawn one pixel right and down in colour 2 first.
    bool shadowedTitle = false;
};

// `beneath` is what lies under the control (may be null: flat colour 0).
void paintGroupBox(CCoolDC& dc, const QRect& rect, const CCoolColorScheme& scheme, const GroupBoxLook& look,
                   const QImage& beneath);

} // namespace cool
