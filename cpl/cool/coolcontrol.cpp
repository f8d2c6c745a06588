/*
 * Answers the messages that painted controls share, trying the colour messages first and leaving
 * what it does not answer to the control's own window procedure.
 */
#include "cpl/cool/coolcontrol.h"

namespace cool {

using namespace platform;

bool CCoolControl::HandleControlMessage(std::uint32_t message, WParam wParam, LParam lParam,
                                        LResult* result) {
    if (HandleCoolMessage(message, wParam, lParam, result))
        return true;
    switch (message) {
    case WM_PAINT:
        // result is left as the caller set it, so callers start it at 0.
        paintBuffered([this](const CCoolDC& dc, const Rect& client) { paint(dc, client); });
        return true;
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_MOUSEMOVE:
        mouseMoved();
        return false;
    case WM_TIMER:
        return hoverTick(wParam);
    }
    return false;
}

} // namespace cool
