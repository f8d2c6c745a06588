#pragma once

// CPropertyPage: one page of a CPropertySheet, a child dialog of the sheet made from the page's
// template when the page first comes to the front. The sheet's notifications arrive as the
// virtual calls below; those not from the page's own sheet are not the page's business.
//
// Ownership: the sheet does not own its pages; a page outlives its sheet's window. Threads: the
// sheet's thread.

#include "framework/dialog.h"

#include <string>

namespace fw {

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    // `caption`: the tab's text, in place of the template's caption when not empty.
    explicit CPropertyPage(std::vector<std::uint8_t> dialogTemplate = {}, std::string caption = {});

    const std::string& caption() const { return m_caption; }
    // The sheet the page is in, once its window exists.
    CPropertySheet* sheet() const;

    // Coming to the front: false keeps it from the front (the sheet shows the next page).
    virtual bool OnSetActive();
    // About to be left: false keeps it in front. The default takes the controls' values
    // (UpdateData) and refuses when they do not pass.
    virtual bool OnKillActive();
    // OK or Apply: false keeps the sheet open on this page.
    virtual bool OnApply();
    // Cancel.
    virtual void OnReset();
    // Before Cancel: false refuses it.
    virtual bool OnQueryCancel();

protected:
    bool OnNotify(WParam wParam, LParam lParam, LResult* result) override;

private:
    friend class CPropertySheet;
    static std::intptr_t PLATFORM_CALLBACK pageProc(Hwnd page, std::uint32_t message, WParam, LParam);

    std::string m_caption;
};

} // namespace fw
