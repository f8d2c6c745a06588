#pragma once

// KzScrollBar: two arrow buttons around a track with a thumb. Arrows step a line, the track beside
// the thumb pages, the thumb drags; holding an arrow or the track repeats (first after 500 ms, then
// every 20 ms). Every change reaches the parent as onNotify (4, scroll bar, new position, 0).
//
// Geometry of the thumb areas is computed while painting.
// Ownership: the arrows are children; the timer is the scroll bar's own. Threading: the dialog's
// thread only; timer callbacks arrive through its message loop.

#include "kztools/inc/kzcontrol.h"
#include "kztools/inc/kztimer.h"

class KzArrowButton;

class KzScrollBar : public KzControl, public KzTimerListener {
public:
    static constexpr uint32_t kFirstDelayMs = 500;
    static constexpr uint32_t kRepeatMs = 20;

    KzScrollBar(const KzRect& rect, bool vertical);
    ~KzScrollBar() override;

    int32_t typeCode() const override { return KzTypeScrollBar; }
    // The arrows are made by the constructor.
    bool storesChildren() const override { return false; }
    void onRectChanged() override;
    void paint(KzPainter& painter) override;
    void onNotify(int32_t code, KzControl* sender, int32_t a, int32_t b) override;
    bool onMouseDown(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onMouseMove(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onMouseUp(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    void onCancelMode() override;
    void onTimer(int32_t code) override;

    void setRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize);
    int32_t position() const { return m_position; }
    int32_t minimum() const { return m_minimum; }
    int32_t maximum() const { return m_maximum; }
    int32_t pageSize() const { return m_pageSize; }
    bool isVertical() const { return m_vertical != 0; }
    bool isTimerRunning() const { return m_timer->isRunning(); }
    KzArrowButton* firstArrow() const { return m_firstArrow; }
    KzArrowButton* secondArrow() const { return m_secondArrow; }
    const KzRect& thumbRect() const { return m_thumb; }

private:
    // Timer codes: which part is held.
    enum Held : int32_t { FirstArrow = 1, SecondArrow = 2, BeforeThumb = 3, AfterThumb = 4 };

    void layout();
    void layoutThumb();
    void lineUp();
    void lineDown();
    void pageUp();
    void pageDown();
    void scrollTo(int32_t position);
    void startHold(int32_t code, uint32_t milliseconds, bool repeating);
    void startPaging(int32_t code, int32_t x, int32_t y);
    bool cursorInside(const KzRect& area) const;
    bool holdsCapture() const { return getCapture() == this; }
    int32_t lastThumbPosition() const;

    uint8_t m_vertical = 1;
    int32_t m_minimum = 0;
    int32_t m_maximum = 0;
    int32_t m_position = 0;
    int32_t m_pageSize = 0;
    int32_t m_dragX = 0;
    int32_t m_dragY = 0;
    uint8_t m_dragging = 0;
    int32_t m_dragStartPosition = 0;
    KzRect m_track;
    KzRect m_before;
    KzRect m_thumb;
    KzRect m_after;
    KzArrowButton* m_firstArrow = nullptr;
    KzArrowButton* m_secondArrow = nullptr;
    // Reference counted: the timer registry holds it while it runs.
    KzTimer* m_timer = nullptr;
};
