/*
 * Supplies the two layers of a skinned list or edit: the face, and the system's drawing laid over
 * it.
 */
#include "cpl/cool/coolfacedview.h"

#include "framework/window.h"

namespace cool {

void paintListFace(const CCoolDC& dc, const Rect& r, const CCoolColorScheme& s) {
    if (s.reflections())
        dc.GradientRect(r, s.GetColor(kFaceShadow), s.GetColor(kFace), centreOf(r), false);
    else
        dc.FillSolidRect(r, s.GetColor(kBackground));
}

void overlaySystemDrawing(const CCoolDC& dc, fw::CWindow& control, const Rect& client) {
    fw::CBitmapDC own(client.width(), client.height());
    // Pixels the control does not paint keep the key colour and so let the face show through.
    own.FillSolidRect(client, kSkinKey);
    control.DefWindowProc(platform::WM_PAINT, reinterpret_cast<platform::WParam>(own.handle()), 0);
    dc.TransparentCopy(client, own, client, kSkinKey);
}

} // namespace cool
