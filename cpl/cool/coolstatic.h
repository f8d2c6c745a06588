#pragma once

// The skinnable static text. Its background is of a kind chosen per control: 0 a gradient from
// colour 2 to colour 1 at the light point, 1 (the default) colour 3 to colour 4 centred on the
// control, 2 the parent's background under it; kinds 0 and 1 have a raised frame. As a group box
// it draws an etched frame and its title instead. A text taller than the control scrolls while the
// mouse rests over it. It passes its colours on to controls placed inside it.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

#include <QBasicTimer>
#include <QLabel>

namespace cool {

class CCoolStatic : public QLabel, public CCoolSkinnable {
public:
    const char* ClassName() const override { return "CCoolStatic"; }
    enum Kind { kGradient = 0, kFace = 1, kParentBackground = 2 };

    explicit CCoolStatic(const QString& text, QWidget* parent = nullptr);

    void SetBackgroundKind(Kind kind);
    Kind backgroundKind() const { return m_kind; }
    // A group box (button style 7), the title aligned left, centred or right; `flat` doubles the frame.
    void SetGroupBox(bool groupBox, Qt::Alignment titleAlignment = Qt::AlignLeft, bool flat = false);
    int textOffset() const { return m_offset; }

    void CoolSetRenderMode(std::uint32_t mode) override;
    void CoolSysColors() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void OnHotChanged() override;

private:
    void paintBackground(class CCoolDC& dc, const QRect& rect);
    void paintGroupBox(class CCoolDC& dc, const QRect& rect);
    int textHeight() const;

    Kind m_kind = kFace;
    bool m_groupBox = false;
    bool m_flat = false;
    Qt::Alignment m_titleAlignment = Qt::AlignLeft;
    QBasicTimer m_scroll;
    int m_offset = 0;
};

} // namespace cool
