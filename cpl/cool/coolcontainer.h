#pragma once

// What the skinnable containers (dialog, property sheet, property page, and statics holding
// controls) share: a background bitmap painted once after each change (flat colour 0, or a
// gradient from colour 2 at the edges to colour 1 at the light point, with the background picture
// copied or blended over it), answers to the background questions of their children, and passing
// their colour set on to those children.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

namespace cool {

// The light point a container gives a child whose rectangle (in the container's client
// coordinates) is `child`, for a container of `size` with its light point at `light`: the child's
// centre moved towards the light by the child's share of the container, in the child's coordinates.
QPoint childLightPoint(const QRect& child, QSize size, QPoint light);

// Paints a container background of `size` for the colour set into a new image.
QImage paintContainerBackground(const CCoolColorScheme& scheme, QSize size);

// Gives `target` all twelve colours of `scheme`, then `lightPoint`, then the render mode, and
// repaints it.
void GiveColorSet(CCoolSkinnable* target, const CCoolColorScheme& scheme, QPoint lightPoint);

// Gives each skinnable direct child of `container` all twelve colours, a light point placed for it
// and the render mode, and repaints it.
void ApplyColorsToChildren(QWidget* container, const CCoolColorScheme& scheme);

class CCoolContainer : public CCoolSkinnable {
public:
    explicit CCoolContainer(QWidget* self) : CCoolSkinnable(self) {}

    // The render mode is the last of the colour messages a container gets: it passes the whole
    // colour set on, as it does after taking the system's colours.
    void CoolSetRenderMode(std::uint32_t mode) override;
    void CoolSysColors() override;
    bool CoolGetBkBitmap(QImage* bitmap) override;
    bool CoolGetBkOrigin(const QWidget* child, QPoint* origin) const override;

    virtual void ApplyColorsToChildren();
    // The background bitmap, painted now when there is none for the current size and depth.
    const QImage& background();

protected:
    void OnColorsChanged() override;
    // Paints a fresh background of the widget's size; containers inside a sheet copy the sheet's.
    virtual QImage paintBackground();
    // Paints the background bitmap into the widget; for paint events.
    void drawBackground(QPainter& painter);

private:
    QImage m_background;
    int m_backgroundDepth = 0;
};

} // namespace cool
