#pragma once

// The "Misc" page (dialog 132): a read-only rich text with the versions of the control panel, the
// kernel drivers and the firmware, the computer's Windows, DirectX and sound mapper devices, and a
// status message that explains the device state (the title, "System Information" and the status
// bold and centred, two tab stops, in colours 3 and 6 of the page's colour set); and the button
// that opens the colour settings and applies what they return to the whole main window. Always
// enabled; the page the program opens with when no device is ready.
//
// Threads: the GUI thread. The control objects are the page's and subclass the template's
// controls; the application outlives the page.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolpropertysheet.h"
#include "cpl/cool/coolstatic.h"

#include "framework/controls.h"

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

    // Rebuilds the text; only once the page's window exists.
    void RefreshInfo();
    // Command 1048: the colour settings dialog, owned by the main window; its OK is stored and
    // applied.
    void OnColorSettings();

    fw::CRichEditCtrl* textControl() { return &m_text; }

protected:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnCommand(platform::WParam wParam, platform::LParam lParam) override;

private:
    void formatText();
    // Lines [first, end) as the control counts them, from the first character of `first` to
    // the first of `end` (the end of the text without such a line).
    void selectLines(int first, int end);

    CArcus12App& m_app;
    fw::CRichEditCtrl m_text;
    cool::CCoolStatic m_about;
    cool::CCoolButton m_colors;
};

} // namespace cpl
