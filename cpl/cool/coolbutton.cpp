/*
 * Paints buttons of several kinds from one style word and reports presses when that style asks for
 * it. The constructor turns the style into Qt's checkable, exclusive and default settings, so the
 * base class keeps the press and check state that the painting code reads back. paintEvent
 * composes the button on an off-screen canvas that starts as the parent's background, and
 * paintFace picks one drawing routine from the style bits. Colours come from the shared scheme,
 * and push faces come from a cache keyed by state, size and depth.
 */
#include "cpl/cool/coolbutton.h"

#include "cpl/cool/cooldc.h"
#include "cpl/cool/coolgroupbox.h"
#include "cpl/cool/coolid.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace cool {

namespace {

// Cache keys for the three push faces. Two faces that look different need different keys, or one
// would be drawn in place of the other.
enum FaceKey { kUpFace, kDownFace, kSetFace };

} // namespace

CCoolButton::CCoolButton(const QString& text, std::uint32_t style, QWidget* parent)
    : QPushButton(text, parent), CCoolSkinnable(this), m_style(style) {
    std::uint32_t type = buttonType();
    // Qt does the toggling for every check kind, automatic or not. Only the two radio types become
    // exclusive, which in Qt means among siblings of the same parent.
    setCheckable(isCheckKind());
    setAutoExclusive(type == bs::kRadioButton || type == bs::kAutoRadioButton);
    setDefault(type == bs::kDefPushButton);
    setAutoDefault(false);
    // A group box is a frame around sibling controls, so it takes neither focus nor clicks. Mouse
    // events pass through it to whatever lies beneath.
    if (isGroupBox()) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

// Looks at the low four bits only, so style 0x1003 (push-like automatic check box) gives type 3
// and counts as a check kind. Type 7, the group box, falls to the default with the push buttons.
bool CCoolButton::isCheckKind() const {
    switch (buttonType()) {
    case bs::kCheckBox:
    case bs::kAutoCheckBox:
    case bs::kRadioButton:
    case bs::k3State:
    case bs::kAuto3State:
    case bs::kAutoRadioButton:
        return true;
    default:
        return false;
    }
}

// The state indexes the array directly, so it must be below kImageCount. A null image makes that
// state fall back to the normal one when painted.
void CCoolButton::SetBitmap(Image which, const QImage& image) {
    m_images[which] = image;
    update();
}

// The command goes out before the base class handles the press, so a receiver still sees the
// button in its state before the press.
void CCoolButton::mousePressEvent(QMouseEvent* event) {
    if ((m_style & bs::kNotify) && event->button() == Qt::LeftButton)
        emit command(controlId(this), 0x201);
    QPushButton::mousePressEvent(event);
}

// Sent before the base class acts, so 0x202 comes ahead of any clicked signal and any change of
// the check state. The pointer's position isn't tested: a release outside the button is reported
// too.
void CCoolButton::mouseReleaseEvent(QMouseEvent* event) {
    if ((m_style & bs::kNotify) && event->button() == Qt::LeftButton)
        emit command(controlId(this), 0x202);
    QPushButton::mouseReleaseEvent(event);
}

// A set check box or radio button stays down after the mouse is released, while a plain push
// button is down only during the press.
bool CCoolButton::isDownFace() const {
    return isDown() || (isCheckKind() && isChecked());
}

void CCoolButton::paintEvent(QPaintEvent*) {
    recordLayout();
    QImage canvas = parentBackground();
    if (canvas.isNull()) {
        canvas = QImage(size(), QImage::Format_RGB32);
        canvas.fill(toQColor(scheme().GetColor(kBackground)));
    }
    {
        // The inner scope destroys dc before the canvas is drawn onto the widget.
        CCoolDC dc(canvas);
        dc.painter().setFont(font());
        paintFace(dc, canvas.rect());
    }
    QPainter(this).drawImage(QPoint(0, 0), canvas);
}

// The order of the tests decides between combined bits: group box, then bitmap, then flat, then
// small box or push face. Style 0x8003, a flat check box, therefore gets its text alone, with no
// box.
void CCoolButton::paintFace(CCoolDC& dc, const QRect& rect) {
    if (isGroupBox()) {
        paintGroupBox(dc, rect);
        return;
    }
    if (m_style & bs::kBitmap) {
        paintBitmap(dc, rect);
        return;
    }
    bool pushFace = !isCheckKind() || (m_style & bs::kPushLike);
    if (m_style & bs::kFlat) {
        paintText(dc, rect, false);
        return;
    }
    if (!pushFace) {
        paintCheckBox(dc, rect);
        return;
    }
    bool down = isDownFace();
    paintPushFace(dc, rect, down);
    const CCoolColorScheme& s = scheme();
    // The focus frame is drawn over the cached face instead of into it, so focus needs no cache
    // key of its own. Its two colours swap when the button is down.
    if (hasFocus())
        dc.Draw3dRect(rect, down ? s.GetColor(kFace) : s.GetColor(kFaceBright),
                      down ? s.GetColor(kFaceBright) : s.GetColor(kFace));
    paintText(dc, rect, down);
}

void CCoolButton::paintPushFace(CCoolDC& dc, const QRect& rect, bool down) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // Only a set check kind glows. A push-like box that is pressed but not yet set gets the plain
    // down face, as a push button does.
    bool glowing = down && isCheckKind() && isChecked();
    int key = !down ? kUpFace : glowing ? kSetFace : kDownFace;
    const QImage& face = m_faces.face(key, rect.size(), depth(), [&](QImage& image) {
        CCoolDC f(image);
        QRect r = image.rect();
        QPoint light = s.GetLightPoint();
        // The up face is lit from the scheme's light point. The plain down face subtracts that
        // point from the middle: at 100 by 20 with light at (10, 5), its centre is (40, 5). The
        // glowing face is lit from its own centre.
        if (!s.reflections())
            f.FillSolidRect(r, c(kBackground));
        else if (!down)
            f.GradientRect(r, c(kBackgroundShadow), c(kBackground), light, false);
        else if (glowing)
            f.GradientRect(r, c(kBackgroundShadow), c(kPeakHigh), r.center(), false);
        else
            f.GradientRect(r, c(kBackgroundShadow), c(kBackground),
                           QPoint(r.width() / 2 - light.x(), r.height() / 2 - light.y()), false);
        // The up face has two raised rings. The down face has two sunken ones and a third, raised,
        // inset by 2.
        if (!down) {
            f.Draw3dRect(r, c(kBackgroundHighlight), c(kBackgroundShadow));
            f.Draw3dRect(r.adjusted(1, 1, -1, -1), c(kBackgroundHighlight), c(kBackgroundShadow));
            return;
        }
        f.Draw3dRect(r, c(kBackgroundShadow), c(kBackgroundHighlight));
        f.Draw3dRect(r.adjusted(1, 1, -1, -1), c(kBackgroundShadow), c(kBackgroundHighlight));
        f.Draw3dRect(r.adjusted(2, 2, -2, -2), c(kBackgroundHighlight), c(kBackgroundShadow));
    });
    dc.painter().drawImage(rect.topLeft(), face);
}

void CCoolButton::paintText(CCoolDC& dc, const QRect& rect, bool down) {
    const CCoolColorScheme& s = scheme();
    ColorRef color = !isEnabled() ? s.GetColor(kTextDim)
                     : isHot()    ? s.GetColor(kTextBright)
                                  : s.GetColor(kText);
    // The text moves one pixel right and down with a sunken face. Flat buttons pass false for
    // down, so theirs stays put.
    QRect area = down ? rect.translated(1, 1) : rect;
    if (m_style & bs::kFlat) {
        QFont f = font();
        f.setUnderline(isHot() || hasFocus());
        dc.painter().setFont(f);
    }
    dc.DrawText(area, text(), color, Qt::AlignCenter | Qt::TextSingleLine);
}

void CCoolButton::paintCheckBox(CCoolDC& dc, const QRect& rect) {
    const CCoolColorScheme& s = scheme();
    auto c = [&](int i) { return s.GetColor(i); };
    // The box is as tall as the letter X in the button's font, so it scales with the text.
    int side = QFontMetrics(font()).boundingRect(QLatin1Char('X')).height();
    std::uint32_t vertical = m_style & bs::kVCenter;
    // kVCenter is both vertical bits together, so neither bit and both bits alike centre the box.
    // QRect's bottom() is the last row inside, hence the + 1: in a rectangle 20 high from 0, a box
    // of side 9 sits at 11 for bottom and at 5 for centre.
    int y = vertical == bs::kTop      ? rect.top()
            : vertical == bs::kBottom ? rect.bottom() + 1 - side
                                      : rect.top() + (rect.height() - side) / 2;
    QRect box(rect.left(), y, side, side);
    bool set = isChecked();
    ColorRef edge = !isEnabled() ? (set ? c(kBackground) : c(kBackgroundShadow))
                    : set        ? c(kFace)
                                 : c(kFaceShadow);
    ColorRef centre = !isEnabled() ? (set ? c(kBackgroundHighlight) : c(kBackground))
                      : set        ? c(kFaceBright)
                                   : c(kFace);
    if (s.reflections())
        dc.GradientRect(box, edge, centre, box.center(), false);
    else
        dc.FillSolidRect(box, centre);
    if (set)
        dc.Draw3dRect(box, c(kBackgroundShadow), c(kBackgroundHighlight));
    else
        dc.Draw3dRect(box, c(kBackgroundHighlight), c(kBackgroundShadow));
    if (set) {
        QPainter& p = dc.painter();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(toQColor(c(kText)), 2));
        bool radio = buttonType() == bs::kRadioButton || buttonType() == bs::kAutoRadioButton;
        // The mark is inset by a quarter on each side. For side 12 at the origin, inner runs from
        // 3 to 9, and the tick goes through (3, 6), (5, 9) and (9, 3).
        QRectF inner = QRectF(box).adjusted(side / 4.0, side / 4.0, -side / 4.0, -side / 4.0);
        if (radio) {
            p.setBrush(toQColor(c(kText)));
            p.drawEllipse(inner);
        } else {
            p.drawPolyline(
                QPolygonF({inner.bottomLeft() + QPointF(0, -inner.height() / 2),
                           QPointF(inner.left() + inner.width() / 3, inner.bottom()), inner.topRight()}));
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
    }
    ColorRef textColor = !isEnabled() ? c(kTextDim) : isHot() ? c(kTextBright) : c(kText);
    dc.DrawText(rect.adjusted(side + 4, 0, 0, 0), text(), textColor, Qt::AlignLeft | Qt::AlignVCenter);
    if (hasFocus())
        dc.Draw3dRect(rect, c(kFaceBright), c(kFace));
}

void CCoolButton::paintGroupBox(CCoolDC& dc, const QRect& rect) {
    std::uint32_t align = m_style & bs::kCenter;
    Qt::Alignment alignment = align == bs::kCenter  ? Qt::AlignHCenter
                              : align == bs::kRight ? Qt::AlignRight
                                                    : Qt::AlignLeft;
    // The cool:: prefix is required: without it the member of the same name hides the free
    // function.
    cool::paintGroupBox(dc, rect, scheme(),
                        {text(), font(), alignment, bool(m_style & bs::kFlat), isEnabled(), true},
                        parentBackground());
}

void CCoolButton::paintBitmap(CCoolDC& dc, const QRect& rect) {
    // The first matching state wins, so a disabled button never shows its hot image. This tests
    // isDown, not isDownFace: a set check kind returns to its other images once released.
    Image which = !isEnabled() ? kDisabled
                  : isDown()   ? kPressed
                  : isHot()    ? kHot
                  : hasFocus() ? kFocused
                               : kNormal;
    QImage image = !m_images[which].isNull() ? m_images[which] : m_images[kNormal];
    // With no normal image either, the button's icon is tried; if that is null too, nothing is
    // drawn over the background.
    if (image.isNull())
        image = icon().pixmap(iconSize()).toImage();
    if (image.isNull())
        return;
    // Centred without scaling. An image larger than the button gets a negative offset, such as -2
    // for width 14 in 10.
    QRect target(rect.left() + (rect.width() - image.width()) / 2,
                 rect.top() + (rect.height() - image.height()) / 2, image.width(), image.height());
    const CCoolColorScheme& s = scheme();
    // A one-bit image serves as a stencil: its dark pixels take the text colour for the current
    // state and its light ones become the key colour. Magenta reads the same in Qt's and
    // ColorRef's channel order, so qRgb(255, 0, 255) matches 0xFF00FF.
    if (image.depth() == 1) {
        ColorRef ink = !isEnabled()              ? s.GetColor(kTextDim)
                       : (isHot() || hasFocus()) ? s.GetColor(kTextBright)
                                                 : s.GetColor(kText);
        QImage mask = image.convertToFormat(QImage::Format_RGB32);
        QImage inked(mask.size(), QImage::Format_RGB32);
        inked.fill(toQColor(ink));
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (qGray(mask.pixel(x, y)) > 127)
                    inked.setPixel(x, y, qRgb(255, 0, 255));
        dc.TransparentCopy(target, inked, inked.rect(), 0xFF00FF);
        return;
    }
    dc.TransparentCopy(target, image, image.rect(), 0xFF00FF);
}

} // namespace cool
