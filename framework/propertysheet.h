#pragma once

// CPropertySheet: the system's property sheet (platform/propsheet) holding CPropertyPages, run
// modally or made modeless. The object subclasses the sheet's window as the system makes it, so
// that its messages pass through WindowProc; OnInitDialog runs once the system has made the
// sheet's controls and its first page, before the sheet is shown, which is where a derived sheet
// takes over or removes the standard controls. The modal loop is the library's own: it passes the
// sheet its keyboard navigation, ends when OK or Cancel close the sheet or EndDialog is called,
// and then destroys the window. A hidden sheet goes on running.
//
// Ownership: pages are not owned; they must outlive the sheet's window. The owner window is not
// owned. Threads: the thread that runs it.

#include "framework/modal.h"
#include "framework/propertypage.h"

#include "platform/propsheet/propsheet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class CPropertySheet : public CModalWindow {
public:
    static constexpr int kTabControlId = platform::kSheetTabId;
    static constexpr int kApplyId = platform::kSheetApplyId;
    static constexpr int kHelpId = 9;
    static constexpr int kBackId = 0x3023;
    static constexpr int kNextId = 0x3024;
    static constexpr int kFinishId = 0x3025;

    explicit CPropertySheet(std::string caption, CWindow* parent = nullptr, int startPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    // The page in front, null before the sheet exists.
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // Brings the page to the front, asking the page in front first; before the sheet exists, the
    // page it opens with.
    bool SetActivePage(int index);
    void SetStartPage(int index) { m_startPage = index; }
    Hwnd GetTabControl() const;
    // PSH_* flags beyond the library's own (PSH_NOAPPLYNOW, PSH_HASHELP, PSH_WIZARD).
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t flags() const { return m_flags; }
    bool IsWizard() const { return m_flags & platform::PSH_WIZARD; }
    const std::string& caption() const { return m_caption; }

    // IDOK when OK closed it, IDCANCEL when Cancel did, what EndDialog was given otherwise; -1 when
    // the sheet could not be made.
    virtual std::intptr_t DoModal();
    // Modeless: made but not shown.
    bool Create(CWindow* parent = nullptr);
    // Ends the modal loop with `result` (the sheet is hidden at once), or destroys a modeless sheet.
    void EndDialog(std::intptr_t result);
    bool EndModal(int result) override;
    bool isRunningModal() const { return m_running; }

protected:
    // After the system's own initialisation, before the sheet is shown.
    virtual bool OnInitDialog();
    bool OnCommand(WParam wParam, LParam lParam) override;

private:
    static int PLATFORM_CALLBACK sheetCallback(Hwnd sheet, std::uint32_t message, LParam lParam);
    bool make(Hwnd owner, bool modal);
    void runLoop();
    Hwnd ownerWindow() const;

    std::string m_caption;
    CWindow* m_parent;
    int m_startPage;
    std::uint32_t m_flags = 0;
    std::vector<CPropertyPage*> m_pages;
    std::vector<platform::PROPSHEETPAGEA> m_records;
    bool m_running = false;
    std::intptr_t m_result = platform::IDCANCEL;
    int m_lastButton = platform::IDCANCEL;
};

} // namespace fw
