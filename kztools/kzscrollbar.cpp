/*
 * Turns arrow presses, clicks beside the thumb and thumb drags into one position within a range.
 * User input ends in scrollTo, which stores the position, lays out the thumb and notifies the
 * parent; setRange changes the same state silently. The layout methods compute the arrow, track
 * and thumb rectangles that painting and mouse hit tests share. One timer serves the arrows and
 * the paging, first as a single delay and then repeating, and its code tells which is held.
 */
#include "kztools/inc/kzscrollbar.h"

#include "kztools/inc/kzarrowbutton.h"
#include "kztools/inc/kzmodaldialog.h"
#include "kztools/inc/kzpainter.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

#include <algorithm>

KzScrollBar::KzScrollBar(const KzRect& rect, bool vertical) : KzControl(0, rect), m_vertical(vertical) {
    m_timer = new KzTimer;
    m_timer->retain();
    m_firstArrow = new KzArrowButton(KzRect(), vertical ? 0 : 2);
    m_secondArrow = new KzArrowButton(KzRect(), vertical ? 1 : 3);
    addChild(m_firstArrow);
    addChild(m_secondArrow);
    layout();
}

KzScrollBar::~KzScrollBar() {
    // Stopped first, because the timer may live on through another reference and would call a
    // destroyed listener. release() only drops the count, so deletion happens here.
    m_timer->stopTimer();
    m_timer->release();
    if (m_timer->isUnreferenced())
        delete m_timer;
}

void KzScrollBar::layout() {
    const KzRect& r = rect();
    // A vertical bar of 16 by 200 gets arrows 16 high and a track of 168. If two arrows do not
    // fit, the track length is negative, which layoutThumb counts as zero.
    int32_t s = std::min(r.width, r.height);
    if (isVertical()) {
        m_firstArrow->setRect(KzRect(r.x, r.y, r.width, s));
        m_secondArrow->setRect(KzRect(r.x, r.y + r.height - s, r.width, s));
        m_track = KzRect(r.x, r.y + s, r.width, r.height - 2 * s);
    } else {
        m_firstArrow->setRect(KzRect(r.x, r.y, s, r.height));
        m_secondArrow->setRect(KzRect(r.x + r.width - s, r.y, s, r.height));
        m_track = KzRect(r.x + s, r.y, r.width - 2 * s, r.height);
    }
    layoutThumb();
}

void KzScrollBar::onRectChanged() {
    layout();
}

void KzScrollBar::layoutThumb() {
    int32_t trackLength = isVertical() ? m_track.height : m_track.width;
    int64_t total = int64_t(std::max(trackLength, 0)) + 1;
    // The maximum is part of the range, hence the extra one. With a track of 168, range 0 to 99,
    // page 10 and position 50, total is 169 and span 100, so the thumb is 169 * 10 / 100 = 16 long
    // at offset 84, leaving 68 after it. The products need 64 bits.
    int64_t span = int64_t(m_maximum) + 1 - m_minimum;
    int64_t length = span > 0 ? total * m_pageSize / span : total;
    int64_t offset = span > 0 ? total * (int64_t(m_position) - m_minimum) / span : 0;
    int32_t thumbLength = int32_t(std::clamp<int64_t>(length, 0, total));
    int32_t thumbOffset = int32_t(std::clamp<int64_t>(offset, 0, total));
    int32_t rest = std::max(trackLength - thumbOffset - thumbLength, 0);
    const KzRect& t = m_track;
    if (isVertical()) {
        m_before = KzRect(t.x, t.y, t.width, thumbOffset);
        m_thumb = KzRect(t.x, t.y + thumbOffset, t.width, thumbLength);
        m_after = KzRect(t.x, t.y + thumbOffset + thumbLength, t.width, rest);
    } else {
        m_before = KzRect(t.x, t.y, thumbOffset, t.height);
        m_thumb = KzRect(t.x + thumbOffset, t.y, thumbLength, t.height);
        m_after = KzRect(t.x + thumbOffset + thumbLength, t.y, rest, t.height);
    }
}

void KzScrollBar::setRange(int32_t minimum, int32_t maximum, int32_t position, int32_t pageSize) {
    m_minimum = minimum;
    m_maximum = std::max(maximum, minimum);
    if (position > m_maximum)
        position = m_maximum - 1;
    if (position < m_minimum)
        position = m_minimum;
    m_position = position;
    pageSize = std::max(pageSize, 0);
    if (int64_t(position) + pageSize > m_maximum)
        pageSize = m_maximum - position;
    m_pageSize = pageSize;
    layoutThumb();
    invalidate(false);
}

void KzScrollBar::paint(KzPainter& painter) {
    layoutThumb();
    painter.fillRectIndex(m_track, 6);
    painter.bevel(m_track, false);
    painter.fillRectIndex(m_thumb, 0);
    painter.bevel(m_thumb, true);
}

// Nothing is clamped here, so callers pass a position within bounds. The parent is told last and
// finds the new position in place.
void KzScrollBar::scrollTo(int32_t position) {
    m_position = position;
    layoutThumb();
    invalidate(false);
    if (parent())
        parent()->onNotify(KzNotifyScrolled, this, m_position, 0);
}

int32_t KzScrollBar::lastThumbPosition() const {
    // From 90 a page of 10 just reaches the inclusive maximum 99. The lower bound keeps the clamp
    // in onMouseMove valid.
    return std::max(m_maximum - m_pageSize + 1, m_minimum);
}

void KzScrollBar::lineUp() {
    if (m_position > m_minimum)
        scrollTo(m_position - 1);
}

void KzScrollBar::lineDown() {
    if (int64_t(m_position) + m_pageSize <= m_maximum)
        scrollTo(m_position + 1);
}

void KzScrollBar::pageUp() {
    if (m_position > m_minimum)
        scrollTo(std::max(m_position - m_pageSize, m_minimum));
}

void KzScrollBar::pageDown() {
    if (int64_t(m_position) + m_pageSize <= m_maximum)
        scrollTo(std::min(m_position + m_pageSize, lastThumbPosition()));
}

void KzScrollBar::startHold(int32_t code, uint32_t milliseconds, bool repeating) {
    // onTimer asks for the repeat after each step; once the repeating timer runs, the request is
    // dropped here and its rhythm is not restarted.
    if (m_timer->isRunning())
        return;
    m_timer->setListener(this, code);
    m_timer->startTimer(milliseconds, repeating);
}

void KzScrollBar::onNotify(int32_t code, KzControl* sender, int32_t a, int32_t b) {
    if (sender != m_firstArrow && sender != m_secondArrow) {
        KzControl::onNotify(code, sender, a, b);
        return;
    }
    int32_t held = sender == m_firstArrow ? FirstArrow : SecondArrow;
    switch (code) {
    case KzNotifyPressed:
        startHold(held, kFirstDelayMs, false);
        break;
    case KzNotifyReleased:
        // One timer serves all holds, so a released arrow may stop it only if the hold is its own.
        if (m_timer->code() == held)
            m_timer->stopTimer();
        break;
    case KzNotifyClicked:
        if (held == FirstArrow)
            lineUp();
        else
            lineDown();
        break;
    default:
        break;
    }
}

void KzScrollBar::startPaging(int32_t code, int32_t x, int32_t y) {
    if (m_timer->isRunning())
        return;
    // onMouseUp ignores a release without capture, so without this call the release would not stop
    // the timer.
    setCapture(this);
    m_dragX = x;
    m_dragY = y;
    if (code == BeforeThumb)
        pageUp();
    else
        pageDown();
    startHold(code, kFirstDelayMs, false);
}

bool KzScrollBar::onMouseDown(int32_t x, int32_t y, bool left, bool, bool, bool) {
    if (!left)
        return false;
    if (m_before.contains(x, y)) {
        startPaging(BeforeThumb, x, y);
        return true;
    }
    if (m_after.contains(x, y)) {
        startPaging(AfterThumb, x, y);
        return true;
    }
    if (!m_thumb.contains(x, y))
        return false;
    m_dragX = x;
    m_dragY = y;
    m_dragging = 1;
    // onMouseMove adds the whole distance to this start, so rounding does not build up over many
    // small moves.
    m_dragStartPosition = m_position;
    setCapture(this);
    return true;
}

bool KzScrollBar::cursorInside(const KzRect& area) const {
    KzModalDialog* dialog = rootDialog();
    platform::Point point;
    // A timer tick brings no mouse position, so the cursor is fetched and converted to the dialog
    // window's client coordinates. Any failure counts as outside, which ends the paging.
    if (!dialog || !platform::getCursorPos(&point) || !platform::screenToClient(dialog->window(), &point))
        return false;
    return area.contains(point.x, point.y);
}

void KzScrollBar::onTimer(int32_t code) {
    switch (code) {
    case FirstArrow:
        lineUp();
        break;
    case SecondArrow:
        lineDown();
        break;
    case BeforeThumb:
    case AfterThumb:
        // Paging stops once the pointer has left the area it pages towards (the thumb came to it).
        if (!cursorInside(code == BeforeThumb ? m_before : m_after)) {
            m_timer->stopTimer();
            releaseCapture(this);
            return;
        }
        if (code == BeforeThumb)
            pageUp();
        else
            pageDown();
        break;
    default:
        return;
    }
    startHold(code, kRepeatMs, true);
}

bool KzScrollBar::onMouseMove(int32_t x, int32_t y, bool, bool, bool, bool) {
    if (!holdsCapture() || !m_dragging)
        return false;
    int32_t offset = isVertical() ? y - m_dragY : x - m_dragX;
    int32_t trackLength = isVertical() ? m_track.height : m_track.width;
    // Dragging 34 pixels on a track of 168 with range 0 to 99 gives 99 * 34 / 168 = 20, so a drag
    // begun at 50 reaches 70.
    int64_t moved = trackLength > 0 ? (int64_t(m_maximum) - m_minimum) * offset / trackLength : 0;
    int64_t position = std::clamp<int64_t>(moved + m_dragStartPosition, m_minimum, lastThumbPosition());
    if (position != m_position)
        scrollTo(int32_t(position));
    return true;
}

bool KzScrollBar::onMouseUp(int32_t, int32_t, bool left, bool, bool, bool) {
    if (!holdsCapture())
        return false;
    if (left)
        return true; // another button went up; the drag or the paging goes on
    onCancelMode();
    return true;
}

void KzScrollBar::onCancelMode() {
    m_dragging = 0;
    // An arrow hold can be cancelled too, and the bar itself need not have the capture then.
    if (holdsCapture())
        releaseCapture(this);
    m_timer->stopTimer();
    invalidate(false);
}
