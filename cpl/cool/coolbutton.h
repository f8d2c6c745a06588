#pragma once

// The skinnable button: push buttons, check boxes, radio buttons and group boxes, as the button
// style names them (the low byte is the button type; the other bits as the system's button styles).
// Qt keeps pressing, checking and focus; this class paints: push faces from colour 2 to colour 0
// with raised or sunken frames, push-like check boxes and radio buttons with a down face glowing
// in colour 11 when set, small boxes for the others, etched group boxes, flat buttons with their
// text underlined while hot or focused, and bitmap buttons. With the notify style a left press and
// release are also reported as commands 0x201 and 0x202.
//
// Threads: the GUI thread.

#include "cpl/cool/coolskinnable.h"

#include <QPushButton>

#include <array>

namespace cool {

namespace bs {
constexpr std::uint32_t kPushButton = 0x0;
constexpr std::uint32_t kDefPushButton = 0x1;
constexpr std::uint32_t kCheckBox = 0x2;
constexpr std::uint32_t kAutoCheckBox = 0x3;
constexpr std::uint32_t kRadioButton = 0x4;
constexpr std::uint32_t k3State = 0x5;
constexpr std::uint32_t kAuto3State = 0x6;
constexpr std::uint32_t kGroupBox = 0x7;
constexpr std::uint32_t kAutoRadioButton = 0x9;
constexpr std::uint32_t kTypeMask = 0xF;
constexpr std::uint32_t kBitmap = 0x80;
constexpr std::uint32_t kLeft = 0x100;
constexpr std::uint32_t kRight = 0x200;
constexpr std::uint32_t kCenter = 0x300;
constexpr std::uint32_t kTop = 0x400;
constexpr std::uint32_t kBottom = 0x800;
constexpr std::uint32_t kVCenter = 0xC00;
constexpr std::uint32_t kPushLike = 0x1000;
constexpr std::uint32_t kNotify = 0x4000;
constexpr std::uint32_t kFlat = 0x8000;
} // namespace bs

class CCoolButton : public QPushButton, public CCoolSkinnable {
    Q_OBJECT
public:
    const char* ClassName() const override { return "CCoolButton"; }
    enum Image { kNormal, kPressed, kFocused, kDisabled, kHot, kImageCount };

    CCoolButton(const QString& text, std::uint32_t style, QWidget* parent = nullptr);

    std::uint32_t buttonStyle() const { return m_style; }
    std::uint32_t buttonType() const { return m_style & bs::kTypeMask; }
    bool isCheckKind() const;
    bool isGroupBox() const { return buttonType() == bs::kGroupBox; }

    // 0 clear, 1 set.
    void SetCheck(int check) { setChecked(check != 0); }
    int GetCheck() const { return isChecked() ? 1 : 0; }

    // The button's own image, and the images the program may assign per state (bitmap style).
    void SetBitmap(Image which, const QImage& image);

signals:
    // The notify style's press (0x201) and release (0x202) of the left button.
    void command(int id, int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Draws the face of the button kind into `canvas` (already holding what lies beneath).
    virtual void paintFace(class CCoolDC& dc, const QRect& rect);
    // The up or down face of push-style buttons, cached.
    void paintPushFace(class CCoolDC& dc, const QRect& rect, bool down);

private:
    void paintCheckBox(class CCoolDC& dc, const QRect& rect);
    void paintGroupBox(class CCoolDC& dc, const QRect& rect);
    void paintBitmap(class CCoolDC& dc, const QRect& rect);
    void paintText(class CCoolDC& dc, const QRect& rect, bool down);
    bool isDownFace() const;

    std::uint32_t m_style;
    std::array<QImage, kImageCount> m_images;
};

} // namespace cool
