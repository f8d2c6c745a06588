#pragma once

// The "Misc" page: a read-only rich text with the versions of the control panel, the kernel
// drivers and the firmware, the computer's Windows, DirectX and sound mapper devices, and a status
// message that explains the device state (the title, "System Information" and the status bold and
// centred, two tab stops, in colours 3 and 6 of the page's colour set); and the button that opens
// the colour settings and applies what they return to the whole main window. Always enabled; the
// page the program opens with when no device is ready.
//
// Threads: the Qt GUI thread. The controls are the page's children; the application outlives it.

#include "cpl/cool/coolpropertysheet.h"

class QTextEdit;

namespace cool {
class CCoolButton;
class CCoolStatic;
} // namespace cool

namespace cpl {

class CArcus12App;

class CPageInfo : public cool::CCoolPropertyPage {
public:
    static constexpr int kTextId = 1046;
    static constexpr int kAboutId = 1047;
    static constexpr int kColorSettingsId = 1048;
    // The tab stops, in twips (1/1440 inch).
    static constexpr int kFirstTabTwips = 2100;
    static constexpr int kSecondTabTwips = 4500;

    explicit CPageInfo(CArcus12App& app);

    // Rebuilds the text; only once the page has been shown.
    void RefreshInfo();
    // Command 1048: the colour settings dialog, owned by the main window; its OK is stored and
    // applied.
    void OnColorSettings();

    QTextEdit* textControl() const { return m_text; }

protected:
    void OnInitDialog() override;
    void OnSetActive() override;

private:
    void formatText();

    CArcus12App& m_app;
    bool m_created = false;
    QTextEdit* m_text = nullptr;
    cool::CCoolStatic* m_about = nullptr;
    cool::CCoolButton* m_colors = nullptr;
};

} // namespace cpl
