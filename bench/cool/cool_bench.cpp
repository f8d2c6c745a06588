// The skinnable controls against plain Qt: a full repaint of a 400 × 300 dialog holding twenty
// controls, skinned (gradient background, cached faces) and plain, one colour change applied to
// every skinned control and repainted, and GradientRect over 400 × 300 alone. Runs on Qt's
// offscreen platform; no machine is needed (the graphics library is the Windows XP one).

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcombobox.h"
#include "cpl/cool/cooldc.h"
#include "cpl/cool/cooldialog.h"
#include "cpl/cool/cooledit.h"
#include "cpl/cool/coolprogress.h"
#include "cpl/cool/coolslider.h"
#include "cpl/cool/coolstatic.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>

#include <memory>

namespace {

using namespace cool;

// Times painting into an image in memory, so that skinned controls can be set beside plain Qt
// ones. fill lays out the same grid for both through a factory, skinned or plain, and repaint
// holds the loop that the two repaint benchmarks share. The BENCHMARK lines register during static
// initialisation; the bodies run later, once main has created the QApplication that widgets need.
constexpr QSize kSize{400, 300};

// Twenty controls in a 4 × 5 grid: the same kinds, skinned or plain.
template <typename Make> void fill(QWidget* parent, Make make) {
    // Kinds repeat every 5 and columns every 4, so each kind comes four times. Control 7 is a
    // slider (kind 2) in column 3 of row 1, at x = 298, y = 66. The last control ends at 386 by
    // 278, inside the dialog.
    for (int i = 0; i < 20; ++i) {
        QWidget* control = make(i % 5, parent);
        control->setGeometry(10 + (i % 4) * 96, 10 + (i / 4) * 56, 88, 44);
    }
}

// The parent owns the control, so nothing is deleted by the benchmarks. fill passes kinds 0 to 4,
// which makes the default case kind 4.
QWidget* skinned(int kind, QWidget* parent) {
    switch (kind) {
    case 0:
        return new CCoolButton("Button", bs::kPushButton, parent);
    case 1:
        return new CCoolStatic("Static", parent);
    case 2: {
        auto* slider = new CCoolSliderCtrl(Qt::Horizontal, parent);
        slider->setTickPosition(QSlider::TicksBelow);
        return slider;
    }
    case 3:
        return new CCoolEdit("Edit", parent);
    default: {
        auto* progress = new CCoolProgressCtrl(parent);
        progress->setValue(60);
        return progress;
    }
    }
}

// Must match skinned kind for kind, with the same text, ticks and value, or the two repaint
// figures would not compare like with like.
QWidget* plain(int kind, QWidget* parent) {
    switch (kind) {
    case 0:
        return new QPushButton("Button", parent);
    case 1:
        return new QLabel("Static", parent);
    case 2: {
        auto* slider = new QSlider(Qt::Horizontal, parent);
        slider->setTickPosition(QSlider::TicksBelow);
        return slider;
    }
    case 3:
        return new QLineEdit("Edit", parent);
    default: {
        auto* progress = new QProgressBar(parent);
        progress->setValue(60);
        return progress;
    }
    }
}

void repaint(QWidget* dialog, QImage& target, benchmark::State& state) {
    for (auto _ : state) {
        // render paints the dialog and its children at once, without an event loop.
        dialog->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_PlainRepaint(benchmark::State& state) {
    QDialog dialog;
    dialog.resize(kSize);
    fill(&dialog, plain);
    // Shown before the loop, so that first-show work such as polishing is not timed.
    dialog.show();
    QImage target(kSize, QImage::Format_RGB32);
    repaint(&dialog, target, state);
}
BENCHMARK(BM_PlainRepaint)->Unit(benchmark::kMicrosecond);

void BM_CoolRepaint(benchmark::State& state) {
    CCoolDialog dialog;
    dialog.resize(kSize);
    dialog.scheme().SetLightPoint({120, 60});
    fill(&dialog, skinned);
    dialog.show();
    dialog.ApplyColorsToChildren();
    QImage target(kSize, QImage::Format_RGB32);
    repaint(&dialog, target, state);
}
BENCHMARK(BM_CoolRepaint)->Unit(benchmark::kMicrosecond);

void BM_CoolColorChangeAndRepaint(benchmark::State& state) {
    CCoolDialog dialog;
    dialog.resize(kSize);
    dialog.scheme().SetLightPoint({120, 60});
    fill(&dialog, skinned);
    dialog.show();
    QImage target(kSize, QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        // Alternates two colours, starting with 0x524A3F at step 0, so each iteration sets a
        // colour other than the one before. The mode set next is the one just read from the
        // scheme, and both calls are timed.
        dialog.CoolSetColor(kBackground, step++ % 2 ? 0x594437 : 0x524A3F);
        dialog.CoolSetRenderMode(dialog.scheme().GetRenderMode());
        dialog.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_CoolColorChangeAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_GradientRect(benchmark::State& state) {
    QImage image(kSize, QImage::Format_RGB32);
    CCoolDC dc(image);
    // Arg(0) times the gradient with this flag off, Arg(1) with it on.
    bool corners = state.range(0) != 0;
    for (auto _ : state) {
        dc.GradientRect(image.rect(), 0x2D221C, 0x97745E, QPoint(120, 60), corners);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_GradientRect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
