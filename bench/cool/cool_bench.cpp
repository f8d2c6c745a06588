// The skinnable controls against the system's plain ones: a full repaint of a 400 x 300 dialog
// holding twenty controls, skinned (gradient background, cached faces) and plain, one colour
// change applied to every skinned control and repainted, and GradientRect over 400 x 300 alone.
// A repaint is the whole dialog invalidated (its controls with it) and every paint then taken, as
// the message loop takes them; each window paints into the dialog's surface. Headless; no machine
// is needed (the graphics library is the Windows XP one).

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/cooldc.h"
#include "cpl/cool/cooldialog.h"
#include "cpl/cool/cooledit.h"
#include "cpl/cool/coolmessages.h"
#include "cpl/cool/coolprogress.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace cool;
using namespace platform;

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The five kinds of control, each as the system's class and style.
struct Kind {
    const char* className;
    const char* text;
    std::uint32_t style;
};
constexpr Kind kKinds[5] = {
    {WC_BUTTON, "Button", BS_PUSHBUTTON},
    {WC_STATIC, "Static", SS_LEFT},
    {TRACKBAR_CLASS, "", TBS_HORZ | TBS_AUTOTICKS | TBS_BOTTOM},
    {WC_EDIT, "Edit", WS_BORDER | ES_AUTOHSCROLL},
    {PROGRESS_CLASS, "", 0},
};

Rect cell(int i) {
    return rectOf(10 + (i % 4) * 96, 10 + (i / 4) * 56, 88, 44);
}

// A frameless dialog of 400 x 300 client pixels, shown.
void show(fw::CDialog& dialog) {
    DialogTemplate t(WS_POPUP | DS_SETFONT, 0, {0, 0, 10, 10}, "");
    auto bytes = t.bytes();
    dialog.SetTemplate(bytes);
    dialog.Create();
    dialog.SetWindowPos(0, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Paints every window of the thread that has something to paint.
void paintAll() {
    Msg msg;
    while (peekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE))
        dispatchMessage(msg);
}

void repaint(Hwnd dialog, benchmark::State& state) {
    paintAll();
    for (auto _ : state) {
        invalidateRect(dialog, nullptr, true);
        paintAll();
    }
}

std::unique_ptr<fw::CWindow> skinnedControl(int kind) {
    switch (kind) {
    case 0:
        return std::make_unique<CCoolButton>();
    case 1:
        return std::make_unique<CCoolStatic>();
    case 2:
        return std::make_unique<CCoolSliderCtrl>();
    case 3:
        return std::make_unique<CCoolEdit>();
    default:
        return std::make_unique<CCoolProgressCtrl>();
    }
}

// The skinned dialog: twenty controls in a 4 x 5 grid.
class SkinnedDialog {
public:
    SkinnedDialog() {
        show(m_dialog);
        m_dialog.scheme().SetLightPoint({120, 60});
        for (int i = 0; i < 20; ++i) {
            const Kind& kind = kKinds[i % 5];
            auto control = skinnedControl(i % 5);
            control->Create(0, kind.className, kind.text, WS_CHILD | WS_VISIBLE | kind.style, cell(i),
                            m_dialog.GetSafeHwnd(), 100 + i);
            control->SetFont(m_dialog.GetFont(), false);
            if (i % 5 == 4)
                control->SendMessage(PBM_SETPOS, 60);
            m_controls.push_back(std::move(control));
        }
        m_dialog.ApplyColorsToChildren();
    }
    CCoolDialog& dialog() { return m_dialog; }

private:
    CCoolDialog m_dialog;
    std::vector<std::unique_ptr<fw::CWindow>> m_controls;
};

void BM_PlainRepaint(benchmark::State& state) {
    fw::CDialog dialog;
    show(dialog);
    for (int i = 0; i < 20; ++i) {
        const Kind& kind = kKinds[i % 5];
        Rect r = cell(i);
        Hwnd control =
            createWindowEx(0, kind.className, kind.text, WS_CHILD | WS_VISIBLE | kind.style, r.left, r.top,
                           r.width(), r.height(), dialog.GetSafeHwnd(), std::uintptr_t(100 + i), nullptr);
        sendMessage(control, WM_SETFONT, reinterpret_cast<WParam>(dialog.GetFont()), 0);
        if (i % 5 == 4)
            sendMessage(control, PBM_SETPOS, 60, 0);
    }
    repaint(dialog.GetSafeHwnd(), state);
}
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMicrosecond);

void BM_CoolRepaint(benchmark::State& state) {
    SkinnedDialog skinned;
    repaint(skinned.dialog().GetSafeHwnd(), state);
}
BENCHMARK(BM_CoolRepaint)->Unit(benchmark::kMicrosecond);

void BM_CoolColorChangeAndRepaint(benchmark::State& state) {
    SkinnedDialog skinned;
    CCoolDialog& dialog = skinned.dialog();
    paintAll();
    int step = 0;
    for (auto _ : state) {
        // The colour, then the render mode, which passes the whole set on to every control.
        dialog.SendMessage(WM_COOL_SETCOLOR, kBackground, step++ % 2 ? 0x594437 : 0x524A3F);
        dialog.SendMessage(WM_COOL_SETRENDERMODE, 0, static_cast<LParam>(dialog.scheme().GetRenderMode()));
        paintAll();
    }
}
BENCHMARK(BM_CoolColorChangeAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_GradientRect(benchmark::State& state) {
    fw::CBitmapDC image(kWidth, kHeight);
    CCoolDC dc(image.handle());
    bool corners = state.range(0) != 0;
    for (auto _ : state) {
        dc.GradientRect({0, 0, kWidth, kHeight}, 0x2D221C, 0x97745E, Point{120, 60}, corners);
        benchmark::DoNotOptimize(getPixel(image.handle(), 0, 0));
    }
}
BENCHMARK(BM_GradientRect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("ARCUS12_HEADLESS", "1", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
