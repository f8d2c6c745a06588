#pragma once

// The skinnable slider (the system's track bar). Qt keeps the position, keys, dragging and the
// geometry of channel and thumb; this class paints, all into one image: its own gradient background
// (colour 0 to colour 1 at the light point), tick marks in colour 8 up to the position and colour 9
// beyond, a channel face for normal, hot and focused, the level bar of the selection range (the
// peak meter: colour 10 at the left or bottom to colour 11 at the right or top, of which only the
// selected stretch shows), and the thumb.
//
// The minimum is at the left, and for vertical sliders at the top. A double-click moves the
// slider to its default position and reports one scroll; every other change the user makes is
// reported as a scroll too, so that a parent needs to listen to nothing else.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

#include <QSlider>

namespace cool {

class CCoolSliderCtrl : public QSlider, public CCoolSkinnable {
    Q_OBJECT
public:
    const char* ClassName() const override { return "CCoolSliderCtrl"; }
    explicit CCoolSliderCtrl(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The selection-range style (0x20): the channel shows the level bar between start and end.
    void SetSelectionRange(bool enabled);
    bool hasSelectionRange() const { return m_selectionRange; }
    void SetSelection(int start, int end);
    int selectionStart() const { return m_selStart; }
    int selectionEnd() const { return m_selEnd; }
    // No thumb (the no-thumb style).
    void SetThumb(bool shown);

    void SetDefaultPosition(int position) { m_defaultPosition = position; }
    int defaultPosition() const { return m_defaultPosition; }
    void EnableDoubleClick(bool enabled) { m_doubleClick = enabled; }

    // The channel and thumb in client coordinates, as Qt lays them out.
    QRect channelRect() const;
    QRect thumbRect() const;
    // The pixel along the channel for a position (x for horizontal, y for vertical sliders).
    int pixelOf(int position) const;

signals:
    // The user moved the slider (by keys, mouse, wheel or double-click); `position` is where it is.
    void scrolled(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool AnnouncesHot() const override { return false; }

private:
    void paintBackground(QImage& canvas);
    void paintTicks(class CCoolDC& dc);
    void paintChannel(class CCoolDC& dc, const QRect& channel);
    void paintLevel(class CCoolDC& dc, const QRect& channel);
    void paintThumb(class CCoolDC& dc, const QRect& thumb);

    bool m_selectionRange = false;
    int m_selStart = 0;
    int m_selEnd = 0;
    bool m_thumb = true;
    int m_defaultPosition = 0;
    bool m_doubleClick = true;
};

} // namespace cool
