/*
 * Lets the user pick a 16-bit value by keyboard or by dragging a thumb along a horizontal or
 * vertical track. The shown position and the committed value are kept apart, so that a drag can
 * report once on release or, with live tracking, at each change. Painting computes the track ends
 * and the thumb rectangle, and the mouse methods read them, so dragging depends on an earlier
 * paint. setValue changes both values without notifying the parent.
 */
#include "kztools/inc/kzslider.h"

#include "kztools/inc/kzpainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
bool fits16(int32_t value) {
    return value >= INT16_MIN && value <= INT16_MAX;
}
} // namespace

KzSlider::KzSlider(const KzRect& rect, int32_t minimum, int32_t maximum, bool liveTracking, int32_t step)
    : KzControl(0, rect) {
    setTabStop(true);
    setRange(minimum, maximum);
    m_live = liveTracking;
    setStep(step);
}

KzSlider::KzSlider(KzByteBuffer& record, KzResourceStore* store, uintptr_t ownerWindow)
    : KzControl(record, store, ownerWindow) {
    int16_t minimum = 0;
    int16_t maximum = 0;
    uint16_t step = 0;
    bool live = false;
    record.readInt16(minimum);
    record.readInt16(maximum);
    record.readInt16(step);
    record.readBool(live);
    // A damaged range leaves the slider at its start range rather than an inverted one.
    setRange(minimum, maximum);
    m_step = step;
    m_live = live;
}

void KzSlider::writeRecord(KzByteBuffer& buffer) const {
    KzControl::writeRecord(buffer);
    buffer.writeInt16(m_minimum);
    buffer.writeInt16(m_maximum);
    // The cast keeps all 16 bits: a step of 40000 is written as -25536 and gives 40000 again when
    // read into an unsigned field.
    buffer.writeInt16(int16_t(m_step));
    buffer.writeBool(m_live);
}

void KzSlider::setRange(int32_t minimum, int32_t maximum) {
    // offsetOf divides by the span, so the minimum must lie strictly below the maximum. A refused
    // range changes nothing.
    if (minimum >= maximum || !fits16(minimum) || !fits16(maximum))
        return;
    m_minimum = int16_t(minimum);
    m_maximum = int16_t(maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
    invalidate(false);
}

void KzSlider::setValue(int32_t value) {
    if (value < m_minimum || value > m_maximum)
        return;
    m_position = int16_t(value);
    m_committed = value;
    invalidate(false);
}

void KzSlider::setStep(int32_t step) {
    if (step == m_step || step < 0 || step > UINT16_MAX)
        return;
    m_step = uint16_t(step);
    invalidate(false);
}

// The caller must have limited the value to the range, as the cast to 16 bits is unchecked.
void KzSlider::moveToValue(int32_t value) {
    m_position = int16_t(value);
    m_committed = value;
    invalidate(false);
    if (parent())
        parent()->onValueChanged(this);
}

bool KzSlider::onKeyDown(int32_t key, bool, bool, bool) {
    if (!isEffectivelyVisible() || !isEffectivelyEnabled() || focusedControlIfActive() != this)
        return false;
    // After this test, default can stand for the two keys not named. A recognised key is consumed
    // even when the value is already at its end and nothing is sent.
    if (key < KzKeyLeft || key > KzKeyEnd)
        return false;
    int32_t position = m_position;
    switch (key) {
    case KzKeyLeft:
    case KzKeyUp:
        if (position < m_maximum)
            moveToValue(std::min(position + int32_t(m_step), int32_t(m_maximum)));
        break;
    case KzKeyRight:
    case KzKeyDown:
        if (position > m_minimum)
            moveToValue(std::max(position - int32_t(m_step), int32_t(m_minimum)));
        break;
    case KzKeyPageUp:
    case KzKeyHome:
        if (position < m_maximum)
            moveToValue(m_maximum);
        break;
    default: // Page Down, End
        if (position > m_minimum)
            moveToValue(m_minimum);
        break;
    }
    return true;
}

bool KzSlider::onMouseDown(int32_t x, int32_t y, bool left, bool, bool, bool) {
    if (!left)
        return false; // only the left button takes the thumb (or the focus)
    // Focus comes before the hit test, so a left click beside the thumb focuses the slider
    // although it starts no drag.
    focusSelf();
    if (!m_thumb.contains(x, y) || !setCapture(this))
        return false;
    // onMouseUp compares with this value, so without live tracking a drag that returns to its
    // start reports nothing.
    m_committed = m_position;
    invalidate(false);
    return true;
}

int32_t KzSlider::valueAt(int32_t x, int32_t y) const {
    double span = double(m_maximum) - double(m_minimum);
    double track = double(m_trackEnd) - double(m_trackStart);
    // With range 0 to 100 and a track from 8 to 208, x = 58 gives 0.5 * 50 = 25; vertically the
    // same offset gives 75, as the minimum lies at the bottom. The track must have a length, or
    // the division yields no usable number.
    double value = isHorizontal() ? m_minimum + span / track * (x - m_trackStart)
                                  : m_maximum - (y - m_trackStart) * (span / track);
    // Clamping before the cast keeps far-away points within int range; inside it the two orders agree.
    return int32_t(std::trunc(std::clamp(value, double(m_minimum), double(m_maximum))));
}

bool KzSlider::onMouseMove(int32_t x, int32_t y, bool, bool, bool, bool) {
    if (!holdsCapture())
        return false;
    // Before the first paint the track has no length and no point maps to a value.
    if (!rect().contains(x, y) || m_trackEnd == m_trackStart)
        return true;
    int32_t value = valueAt(x, y);
    if (value == m_position)
        return true;
    m_position = int16_t(value);
    invalidate(false);
    if (liveTracking()) {
        // Keeps onMouseUp from reporting the same value a second time.
        m_committed = value;
        if (parent())
            parent()->onValueChanged(this);
    }
    return true;
}

bool KzSlider::onMouseUp(int32_t, int32_t, bool left, bool, bool, bool) {
    if (!holdsCapture())
        return false;
    if (left)
        return true; // another button went up; the drag goes on
    releaseCapture(this);
    invalidate(false);
    if (m_position != m_committed) {
        m_committed = m_position;
        if (parent())
            parent()->onValueChanged(this);
    }
    return true;
}

void KzSlider::onCancelMode() {
    invalidate(false);
}

int32_t KzSlider::offsetOf(int32_t length, int32_t value) const {
    int64_t span = int64_t(m_maximum) - m_minimum;
    return int32_t(int64_t(length) * (int64_t(value) - m_minimum) / span);
}

void KzSlider::paint(KzPainter& painter) {
    painter.setBackColour(0);
    painter.fillRectIndex(rect(), 0);
    KzRect r = rect();
    r.deflate(2);
    if (focusedControlIfActive() == this)
        painter.focusRect(r);
    int32_t markColour = isEffectivelyEnabled() ? 3 : 4;
    if (isHorizontal())
        paintHorizontal(painter, r, markColour);
    else
        paintVertical(painter, r, markColour);
    // m_thumb is set by paintHorizontal or paintVertical, so it can be drawn only after them.
    painter.fillRectIndex(m_thumb, holdsCapture() ? 5 : 6);
    painter.bevel(m_thumb, true);
}

namespace {
void groove(KzPainter& painter, KzRect rect) {
    painter.bevelColours(rect, 12, 14);
    rect.deflate(1);
    painter.bevelColours(rect, 11, 13);
}
} // namespace

// Without a step there are no ticks; the thumb keeps the place it has with ticks.
void KzSlider::paintHorizontal(KzPainter& painter, const KzRect& r, int32_t markColour) {
    groove(painter, KzRect(r.x + 2, r.y + r.height / 2 - 1, r.width - 4, 4));
    // Eight pixels stay free at each end. With r.x = 0 and width 216 the track runs from 8 to 208;
    // in the range 0 to 100, value 25 has offset 50, its tick at 58 and the 9-pixel thumb starting
    // at 54, centred on the tick.
    int32_t length = r.width - 16;
    m_trackStart = r.x + 8;
    m_trackEnd = r.x + 8 + length;
    int32_t tickTop = r.y + 4;
    int32_t tickBottom = r.y + r.height - 5;
    if (m_step > 0) {
        // Ticks start at the minimum, so the maximum gets one only if the range is a multiple of
        // the step: 0 to 100 by 30 ends at 90. The 32-bit counter can pass 32767 without wrapping.
        for (int32_t v = m_minimum; v <= m_maximum; v += m_step) {
            int32_t x = r.x + offsetOf(length, v) + 8;
            painter.line(x, tickTop, x, tickTop - 3, markColour);
            painter.line(x, tickBottom, x, tickBottom + 3, markColour);
        }
    }
    m_thumb = KzRect(r.x + offsetOf(length, m_position) + 4, tickTop + 2, 9, r.height - 12);
}

void KzSlider::paintVertical(KzPainter& painter, const KzRect& r, int32_t markColour) {
    groove(painter, KzRect(r.x + r.width / 2 - 1, r.y + 2, 4, r.height - 4));
    int32_t length = r.height - 16;
    m_trackStart = r.y + 8;
    m_trackEnd = r.y + 8 + length;
    int32_t tickLeft = r.x + 4;
    int32_t tickRight = r.x + r.width - 5;
    if (m_step > 0) {
        for (int32_t v = m_minimum; v <= m_maximum; v += m_step) {
            // Offsets count up from the bottom: with r.y = 0, height 216 and range 0 to 100, value
            // 25 lands at 216 - 50 - 8 = 158, which valueAt maps back to 25.
            int32_t e = r.y + r.height - offsetOf(length, v) - 8;
            painter.line(tickLeft, e, tickLeft - 3, e, markColour);
            painter.line(tickRight, e, tickRight + 3, e, markColour);
        }
    }
    m_thumb = KzRect(tickLeft + 2, r.y + r.height - offsetOf(length, m_position) - 13, r.width - 12, 9);
}
