#pragma once

// The property sheet and page the control set builds on, in plain Qt widgets (Qt has no such
// classes): a dialog holding pages that each fill the display area of a tab control (control id
// 12320), one page shown at a time, and the standard buttons OK (1), Cancel (2), Apply (12321) and,
// when asked for, Help (9); a wizard has Back (12323), Next (12324), Finish (12325) and Cancel
// instead of the tabs. A page may refuse to be left (OnKillActive).
//
// The sheet builds its controls at the first show (OnInitDialog), so that derived sheets can take
// them over then. Pages are the sheet's children; the sheet does not own pages added from outside
// unless they have it as parent when it is destroyed (Qt's ownership).
//
// Threads: the GUI thread.

#include <QDialog>
#include <QString>

#include <vector>

class QTabBar;

namespace cool {

class PropertySheet;

class PropertyPage : public QWidget {
public:
    explicit PropertyPage(const QString& caption, QWidget* parent = nullptr);

    // True lets the sheet leave the page.
    virtual bool OnKillActive() { return true; }
    virtual void OnSetActive() {}
    virtual void OnApply() {}
    // The page's share of a kill-active notification from its sheet: non-zero refuses.
    int KillActiveNotification() { return OnKillActive() ? 0 : 1; }
    PropertySheet* sheet() const;
};

class PropertySheet : public QDialog {
public:
    static constexpr int kTabControlId = 12320;
    static constexpr int kApplyId = 12321;
    static constexpr int kHelpId = 9;
    static constexpr int kBackId = 12323;
    static constexpr int kNextId = 12324;
    static constexpr int kFinishId = 12325;

    explicit PropertySheet(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);

    void AddPage(PropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    PropertyPage* GetActivePage() const { return m_active; }
    int GetActiveIndex() const;
    // Shows the page without asking the active one; false for an index out of range.
    bool SetActivePage(int index);

    // The page shown first; set before the first show.
    void SetStartPage(int index) { m_firstPage = index; }
    void SetWizardMode(bool wizard) { m_wizard = wizard; }
    bool IsWizard() const { return m_wizard; }
    void SetHelpButton(bool help) { m_help = help; }

    // The tab control, or null (a wizard, or before the first show).
    QTabBar* tabControl() const;

protected:
    void showEvent(QShowEvent* event) override;
    // Builds the tab control, the buttons and the layout, and shows the first page.
    virtual void OnInitDialog();
    // A standard button was pressed.
    virtual void OnButton(int id);
    // Connects a standard button (a replacement too) to OnButton.
    void connectButton(QWidget* button, int id);
    // Connects the tab control's selection to the pages.
    void connectTabControl(QTabBar* tabs);

private:
    void createTabs();
    void createButtons();
    QRect pageArea() const;

    std::vector<PropertyPage*> m_pages;
    PropertyPage* m_active = nullptr;
    int m_firstPage;
    bool m_wizard = false;
    bool m_help = false;
    bool m_initialised = false;
};

} // namespace cool
