#pragma once

// A face for the skinnable list and edit: a gradient from colour 3 to colour 4 centred on the
// control (flat colour 0 without reflections), under which nothing else of the control's
// background is drawn, so that its text stands directly on the face.

#include "cpl/cool/coolcolorscheme.h"

#include <QImage>

class QWidget;

namespace cool {

void paintListFace(QImage& image, const CCoolColorScheme& scheme);
// Clears the widget's base colour so that what it paints itself lands on the face; text in `text`.
void makeTransparentOnFace(QWidget* widget, ColorRef text);

} // namespace cool
