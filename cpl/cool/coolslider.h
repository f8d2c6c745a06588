#pragma once

// The skinnable slider, subclassing the system's trackbar, which keeps the position, the keys,
// the dragging, paging and the geometry of its channel and thumb, and tells the parent of every
// move with its scroll messages. This class paints, all into one bitmap: its own gradient
// background (colour 0 to colour 1 at the light point), tick marks in colour 8 up to the position
// and colour 9 beyond, a channel face for normal, hot and focused, the level bar of the selection
// range (the peak meter: colour 10 at the left or bottom to colour 11 at the right or top, of
// which only the selected stretch shows), and the thumb.
//
// A double-click, or two presses within the system's double-click time, moves the slider to its
// default position and reports one scroll; the second press goes no further.
//
// Threads: the GUI thread.

#include "cpl/cool/coolcontrol.h"

#include "framework/controls.h"

#include <chrono>
#include <optional>

namespace cool {

class CCoolSliderCtrl : public fw::CSliderCtrl, public CCoolControl {
public:
    const char* ClassName() const override { return "CCoolSliderCtrl"; }
    static constexpr std::uintptr_t kHoverTimerId = 686;
    static constexpr std::uint32_t kDoubleClickMs = 500;

    CCoolSliderCtrl();

    void SetDefaultPosition(int position) { m_defaultPosition = position; }
    int defaultPosition() const { return m_defaultPosition; }
    void EnableDoubleClick(bool enabled) { m_doubleClick = enabled; }

    bool vertical() const { return GetStyle() & platform::TBS_VERT; }
    bool hasSelectionRange() const { return GetStyle() & platform::TBS_ENABLESELRANGE; }
    // The channel as the control paints it (the system's channel, as thick as the skin draws it)
    // and the thumb, in client coordinates.
    Rect channelRect() const;
    Rect thumbRect() const { return GetThumbRect(); }
    // The pixel along the channel for a position (x for horizontal, y for vertical sliders).
    int pixelOf(int position) const { return scale().pixelOf(position); }

protected:
    platform::LResult WindowProc(std::uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override;
    bool AnnouncesHot() const override { return false; }

private:
    // Positions to pixels along the channel, as the control stands now.
    struct Scale {
        int start, length, low, high;
        int pixelOf(int position) const;
    };
    Scale scale() const;
    // The system's channel, upright for a vertical slider.
    Rect systemChannel() const;
    void paint(const CCoolDC& dc, const Rect& client) override;
    void paintBackground(const CCoolDC& dc, const Rect& client);
    void paintTicks(const CCoolDC& dc);
    void paintChannel(const CCoolDC& dc, const Rect& channel);
    void paintLevel(const CCoolDC& dc, const Rect& channel);
    void paintThumb(const CCoolDC& dc, const Rect& thumb);
    // A press: true when it completes a double-click (which it then carries out).
    bool doubleClicked(bool systemDoubleClick);
    void returnToDefault();

    int m_defaultPosition = 0;
    bool m_doubleClick = true;
    int m_tickFrequency = 1;
    std::optional<std::chrono::steady_clock::time_point> m_lastPress;
};

} // namespace cool
