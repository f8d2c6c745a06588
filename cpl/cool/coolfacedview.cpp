/*
 * Supplies both halves of a see-through control: the painter that fills its face image, and the
 * palette change that keeps Qt from covering that face.
 */
#include "cpl/cool/coolfacedview.h"

#include "cpl/cool/cooldc.h"

#include <QWidget>

namespace cool {

void paintListFace(QImage& image, const CCoolColorScheme& s) {
    CCoolDC dc(image);
    QRect r = image.rect();
    if (s.reflections())
        dc.GradientRect(r, s.GetColor(kFaceShadow), s.GetColor(kFace), r.center(), false);
    else
        dc.FillSolidRect(r, s.GetColor(kBackground));
}

void makeTransparentOnFace(QWidget* widget, ColorRef text) {
    QPalette palette = widget->palette();
    // Both pairs of roles are set, because some widgets paint with Base and Text and others with
    // Window and WindowText.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, toQColor(text));
    palette.setColor(QPalette::WindowText, toQColor(text));
    widget->setPalette(palette);
    widget->setAutoFillBackground(false);
}

} // namespace cool
