#pragma once

// Helpers of the skinnable-control tests: pixels of what a widget paints, and acting on a modal
// dialog once it is open (a modal dialog's exec() returns only when it ends).

#include "cpl/cool/cooldc.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace cool_test {

// The widget as it paints itself now.
inline QImage shot(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline cool::ColorRef colorAt(const QImage& image, int x, int y) {
    return cool::fromQColor(QColor(image.pixel(x, y)));
}

// Whether every pixel of `rect` has the colour.
inline bool uniform(const QImage& image, const QRect& rect, cool::ColorRef color) {
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (colorAt(image, x, y) != color)
                return false;
    return true;
}

// Runs `act` on the next modal dialog that opens other than `current`, from the event loop.
inline void whenModal(std::function<void(QWidget*)> act,
                      QWidget* current = QApplication::activeModalWidget()) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act, current] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == current)
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start(5);
}

} // namespace cool_test
