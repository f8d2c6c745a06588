#pragma once

// KzSlider: a thumb on a groove with tick marks every step, horizontal when wider than high
// (maximum at the top when vertical). The thumb is dragged with
// the mouse or moved by keys; the parent hears onValueChanged when the committed value changes:
// at the end of a drag, or on every change with live tracking.
//
// Geometry (track ends, thumb rect) is computed while painting; a drag starts on the thumb only.
// Threading: the dialog's thread only.

#include "kztools/inc/kzcontrol.h"

class KzSlider : public KzControl {
public:
    KzSlider(const KzRect& rect, int32_t minimum, int32_t maximum, bool liveTracking, int32_t step);
    KzSlider(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow);

    int32_t typeCode() const override { return KzTypeSlider; }
    bool canFocus() const override { return true; }
    void writeRecord(KzByteBuffer& buffer) const override;
    void paint(KzPainter& painter) override;
    bool onKeyDown(int32_t key, bool shift, bool ctrl, bool alt) override;
    bool onMouseMove(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onMouseDown(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    bool onMouseUp(int32_t x, int32_t y, bool left, bool right, bool shift, bool ctrl) override;
    void onCancelMode() override;

    // Ignored unless minimum < maximum and both fit 16 bits; the position is clamped into it.
    void setRange(int32_t minimum, int32_t maximum);
    // Ignored outside the range; tells nobody.
    void setValue(int32_t value);
    // The committed value: the last one the parent was told about (or that setValue set).
    int32_t value() const { return m_committed; }
    // Where the thumb is; differs from value() during a drag without live tracking.
    int32_t position() const { return m_position; }
    int32_t minimum() const { return m_minimum; }
    int32_t maximum() const { return m_maximum; }
    int32_t step() const { return m_step; }
    // Ignored when equal, negative or above 16 bits.
    void setStep(int32_t step);
    bool liveTracking() const { return m_live != 0; }
    void setLiveTracking(bool live) { m_live = live; }

    bool isHorizontal() const { return rect().width > rect().height; }
    const KzRect& thumbRect() const { return m_thumb; }

private:
    bool holdsCapture() const { return getCapture() == this; }
    // Position and committed value become v; the parent is told.
    void moveToValue(int32_t value);
    int32_t valueAt(int32_t x, int32_t y) const;
    void paintHorizontal(KzPainter& painter, const KzRect& r, int32_t markColour);
    void paintVertical(KzPainter& painter, const KzRect& r, int32_t markColour);
    // Distance along a track of length L for value v.
    int32_t offsetOf(int32_t length, int32_t value) const;

    int32_t m_committed = 0;
    int32_t m_trackEnd = 0;
    int32_t m_trackStart = 0;
    KzRect m_thumb;
    int16_t m_minimum = -1;
    int16_t m_maximum = 1;
    uint16_t m_step = 0;
    uint8_t m_live = 0;
    int16_t m_position = 0;
};
