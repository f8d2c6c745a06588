/*
 * Composes the bar from one cached image that holds its empty and full looks next to each other. A
 * paint copies the whole empty half and lays the filled part of the full half over it, so a new
 * value needs only another copy with a different length from filledLength. The parts are put
 * together on an off-screen image, which then reaches the widget in one step.
 */
#include "cpl/cool/coolprogress.h"

#include "cpl/cool/cooldc.h"

#include <QPainter>

namespace cool {

CCoolProgressCtrl::CCoolProgressCtrl(QWidget* parent) : QProgressBar(parent), CCoolSkinnable(this) {
    setTextVisible(false);
}

int CCoolProgressCtrl::filledLength() const {
    QRect inner = rect().adjusted(1, 1, -1, -1);
    int length = orientation() == Qt::Horizontal ? inner.width() : inner.height();
    // Widened before subtracting, since a range from -2000000000 to 2000000000 does not fit in an
    // int.
    long long span = (long long)maximum() - minimum();
    // Also keeps the division below from dividing by zero when minimum and maximum are equal.
    if (span <= 0 || length <= 0)
        return 0;
    // After a reset the value lies below the minimum; the clamp turns that into an empty bar.
    long long done = std::clamp<long long>((long long)value() - minimum(), 0, span);
    // Multiplying first keeps the fraction, and the result rounds down: 1 of 3 steps on 100 pixels
    // gives 33.
    return int(done * length / span);
}

void CCoolProgressCtrl::paintEvent(QPaintEvent*) {
    recordLayout();
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    bool horizontal = orientation() == Qt::Horizontal;
    QRect inner = rect().adjusted(1, 1, -1, -1);
    if (inner.isEmpty())
        return;
    // Empty half first, full half after it along the bar's length.
    QSize doubled =
        horizontal ? QSize(inner.width() * 2, inner.height()) : QSize(inner.width(), inner.height() * 2);
    const QImage& halves = m_faces.face(0, doubled, depth(), [&](QImage& image) {
        CCoolDC dc(image);
        QRect empty(QPoint(0, 0), inner.size());
        // For a horizontal inner area 98 wide, the empty half takes columns 0 to 97 and the full
        // half 98 to 195.
        QRect full = empty.translated(horizontal ? inner.width() : 0, horizontal ? 0 : inner.height());
        // The bands run across the bar: top and bottom for a horizontal one.
        dc.MirrorGradient(empty, c(kFaceShadow), c(kFace), !horizontal);
        dc.MirrorGradient(full, c(kFaceShadow), c(kFaceLight), !horizontal);
        dc.MirrorGradient(full.adjusted(2, 2, -2, -2), c(kFace), c(kFaceBright), !horizontal);
    });
    // A new QImage has undefined pixels. The empty half covers the inner area and the frame the
    // border around it, so both have to be drawn on every paint.
    QImage canvas(size(), QImage::Format_RGB32);
    {
        CCoolDC dc(canvas);
        int filled = filledLength();
        QPainter& p = dc.painter();
        if (horizontal) {
            p.drawImage(inner.topLeft(), halves, QRect(0, 0, inner.width(), inner.height()));
            p.drawImage(inner.topLeft(), halves, QRect(inner.width(), 0, filled, inner.height()));
        } else {
            p.drawImage(inner.topLeft(), halves, QRect(0, 0, inner.width(), inner.height()));
            // Filling starts at the bottom: with an inner height of 98 and 30 filled, from is 68,
            // and rows 166 to 195 of the image land on the lowest 30 rows.
            int from = inner.height() - filled;
            p.drawImage(QPoint(inner.left(), inner.top() + from), halves,
                        QRect(0, inner.height() + from, inner.width(), filled));
        }
        dc.Draw3dRect(rect(), c(kBackgroundHighlight), c(kBackgroundShadow));
    }
    QPainter(this).drawImage(QPoint(0, 0), canvas);
}

} // namespace cool
