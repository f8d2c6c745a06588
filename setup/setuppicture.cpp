/*
 * Draws a shaded picture in memory and hands it to a static control: showSetupPicture sizes a
 * bitmap to the control, selects it into a memory device context, lets paint fill it with bands
 * from mix and centred text, and then sends it to the control.
 */
#include "setup/setuppicture.h"

#include "platform/controls/button.h"
#include "platform/controls/static.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "setup/packageinfo.h"

namespace setup {

using namespace platform;

namespace {

constexpr int kBands = 32;

ColorRef mix(ColorRef from, ColorRef to, int step, int steps) {
    auto channel = [&](int shift) {
        int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        // Multiplies before dividing to keep precision: from 255 to 0 at step 16 of 32 gives 255 -
        // 127 = 128.
        return static_cast<ColorRef>(a + (b - a) * step / steps) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

void paint(DcHandle dc, int width, int height) {
    ColorRef top = getSysColor(COLOR_ACTIVECAPTION);
    for (int band = 0; band < kBands; ++band) {
        // Neighbouring bands share an edge, so rounding leaves no gap: a height of 100 gives 0 to
        // 3, 3 to 6, 6 to 9.
        Rect r{0, height * band / kBands, width, height * (band + 1) / kBands};
        GdiHandle brush = createSolidBrush(mix(top, 0x000000, band, kBands));
        fillRect(dc, r, brush);
        deleteObject(brush);
    }
    setBkMode(dc, TRANSPARENT);
    setTextColor(dc, 0xFFFFFF);
    Rect text{0, height / 8, width, height / 2};
    drawText(dc, kInstallFolderName, text, DT_CENTER | DT_SINGLELINE);
}

} // namespace

GdiHandle showSetupPicture(Hwnd control) {
    Rect client;
    if (!getClientRect(control, &client))
        return nullptr;
    GdiHandle bitmap = createBitmap(client.width(), client.height());
    if (!bitmap)
        return nullptr;
    DcHandle dc = createCompatibleDc();
    GdiHandle old = selectObject(dc, bitmap);
    paint(dc, client.width(), client.height());
    // The bitmap must be out of the device context before that is deleted and the control uses it.
    selectObject(dc, old);
    deleteDc(dc);
    sendMessage(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LParam>(bitmap));
    showWindow(control, SW_SHOW);
    return bitmap;
}

} // namespace setup
