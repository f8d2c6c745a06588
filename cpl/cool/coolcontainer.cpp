/*
 * Paints and caches the background of a container and hands its colours down the widget tree.
 * ApplyColorsToChildren reaches direct children only; a child that is itself a container passes
 * the set on when it receives the render mode, with light points worked out for its own size.
 * Children that show the background fetch the bitmap and their offset into it from here.
 */
#include "cpl/cool/coolcontainer.h"

#include "cpl/cool/cooldc.h"

#include <QPainter>
#include <QWidget>

namespace cool {

// A child at (10, 10) of 40 × 20 in a container of 200 × 100 with the light at (100, 50) has its
// centre at (30, 20). It moves by 70 × 40 / 200 = 14 and 30 × 20 / 100 = 6, giving (34, 16) in the
// child's coordinates. The result can lie outside the child; GradientRect moves it back inside.
QPoint childLightPoint(const QRect& child, QSize size, QPoint light) {
    int left = child.left(), top = child.top();
    int right = left + child.width(), bottom = top + child.height();
    int cx = (left + right) / 2, cy = (top + bottom) / 2;
    int w = size.width(), h = size.height();
    // A container without extent gives no share: the light stays at the child's centre.
    int x = cx - (w > 0 ? (cx - light.x()) * (right - left) / w : 0) - left;
    int y = cy - top - (h > 0 ? (bottom - top) * (cy - light.y()) / h : 0);
    return {x, y};
}

QImage paintContainerBackground(const CCoolColorScheme& scheme, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    CCoolDC dc(image);
    QRect rect(QPoint(0, 0), size);
    if (scheme.reflections())
        dc.GradientRect(rect, scheme.GetColor(kBackgroundShadow), scheme.GetColor(kBackgroundHighlight),
                        scheme.GetLightPoint(), false);
    else
        dc.FillSolidRect(rect, scheme.GetColor(kBackground));
    const QImage& picture = scheme.backgroundPicture();
    if (picture.isNull())
        return image;
    // The picture is placed at the top left in its own size, so the colour or gradient stays
    // visible beyond it.
    QRect pictureRect(QPoint(0, 0), picture.size());
    if (scheme.blendsPicture())
        dc.AlphaBlend(pictureRect, picture, picture.rect(), 255 - scheme.transparency());
    else
        dc.painter().drawImage(QPoint(0, 0), picture);
    return image;
}

void GiveColorSet(CCoolSkinnable* target, const CCoolColorScheme& scheme, QPoint lightPoint) {
    for (int i = 0; i < kColorCount; ++i)
        target->CoolSetColor(i, scheme.GetColor(i));
    target->CoolSetLightPoint(lightPoint);
    // Must come last: a container target passes its set on at this call, and its children would
    // otherwise get the old colours and light.
    target->CoolSetRenderMode(scheme.GetRenderMode());
    target->widget()->update();
}

void ApplyColorsToChildren(QWidget* container, const CCoolColorScheme& scheme) {
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (CCoolSkinnable* target = skinnable(child))
            GiveColorSet(target, scheme,
                         childLightPoint(child->geometry(), container->size(), scheme.GetLightPoint()));
}

void CCoolContainer::CoolSetRenderMode(std::uint32_t mode) {
    CCoolSkinnable::CoolSetRenderMode(mode);
    ApplyColorsToChildren();
}

void CCoolContainer::CoolSysColors() {
    CCoolSkinnable::CoolSysColors();
    ApplyColorsToChildren();
}

bool CCoolContainer::CoolGetBkBitmap(QImage* bitmap) {
    if (!bitmap)
        return false;
    *bitmap = background();
    return true;
}

bool CCoolContainer::CoolGetBkOrigin(const QWidget* child, QPoint* origin) const {
    // The ancestor test comes first because mapTo requires it. A child at (30, 40) gets the origin
    // (-30, -40), where drawing the whole bitmap lines it up with the container.
    if (!child || !origin || !widget()->isAncestorOf(child))
        return false;
    *origin = -child->mapTo(widget(), QPoint(0, 0));
    return true;
}

void CCoolContainer::ApplyColorsToChildren() {
    // The namespace is needed here, as the plain name would find this member function.
    cool::ApplyColorsToChildren(widget(), scheme());
}

const QImage& CCoolContainer::background() {
    int depth = widget()->depth();
    // Size and depth are compared at each request, so a resize needs no notice of its own.
    if (m_background.isNull() || m_background.size() != widget()->size() || m_backgroundDepth != depth) {
        m_background = paintBackground();
        m_backgroundDepth = depth;
    }
    return m_background;
}

void CCoolContainer::OnColorsChanged() {
    // Dropped before the base class reacts, so that a repaint it sets off cannot pick up the old
    // bitmap. Painting waits until the bitmap is next asked for, so several changes in a row can
    // share one paint.
    m_background = QImage();
    CCoolSkinnable::OnColorsChanged();
}

QImage CCoolContainer::paintBackground() {
    return paintContainerBackground(scheme(), widget()->size());
}

void CCoolContainer::drawBackground(QPainter& painter) {
    painter.drawImage(QPoint(0, 0), background());
}

} // namespace cool
