/*
 * Lets the system draw the edit's text on the key colour and lays it over the skin's face. The
 * colours for that drawing come from OnChildNotify, whose brush and background colour must match
 * the key that overlaySystemDrawing leaves out, or the face would be covered.
 */
#include "cpl/cool/cooledit.h"

#include "cpl/cool/coolfacedview.h"

#include "platform/window/input.h"

namespace cool {

using namespace platform;

CCoolEdit::CCoolEdit() : CCoolControl(*this, kHoverTimerId), m_keyBrush(createSolidBrush(kSkinKey)) {}

CCoolEdit::~CCoolEdit() {
    // The window is detached first so that its messages no longer reach an object being destroyed
    // or ask for the deleted brush.
    UnsubclassWindow();
    deleteObject(m_keyBrush);
}

bool CCoolEdit::OnChildNotify(std::uint32_t message, WParam wParam, LParam, LResult* result) {
    // Windows sends the static variant for read-only and disabled edits.
    if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORSTATIC)
        return false;
    auto dc = reinterpret_cast<DcHandle>(wParam);
    bool readOnly = GetStyle() & ES_READONLY;
    setTextColor(dc, scheme().GetColor(readOnly ? kFace : kFaceBright));
    setBkColor(dc, kSkinKey);
    *result = reinterpret_cast<LResult>(m_keyBrush);
    return true;
}

LResult CCoolEdit::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    // A paint into a DC of the caller's is left to the system.
    if (message == WM_PAINT && wParam)
        return CEdit::WindowProc(message, wParam, lParam);
    LResult result = 0;
    if (HandleControlMessage(message, wParam, lParam, &result))
        return result;
    if (message == WM_SIZE)
        m_faces.clear();
    return CEdit::WindowProc(message, wParam, lParam);
}

void CCoolEdit::paint(const CCoolDC& dc, const Rect& client) {
    m_faces.draw(dc, 0, {client.width(), client.height()},
                 [this](const CCoolDC& f, const Rect& r) { paintListFace(f, r, scheme()); }, {0, 0});
    // The text goes over the face, and the focus frame comes last so that neither covers it.
    overlaySystemDrawing(dc, *this, client);
    if (getFocus() == m_hWnd)
        dc.Draw3dRect(client, scheme().GetColor(kFace), scheme().GetColor(kFace));
}

} // namespace cool
