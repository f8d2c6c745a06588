#pragma once

// CDialog: a dialog from a template in memory (platform/dialog/dialogtemplate.h), run modally or
// made modeless. Its object subclasses the dialog window as the dialog manager makes it, so that
// OnInitDialog sees the controls of the template, and the dialog's messages pass through
// WindowProc from then on. OK and Cancel (IDOK, IDCANCEL, and the window's close, which the
// dialog manager turns into IDCANCEL) end a modal dialog through OnOK and OnCancel.
//
// Ownership: the object holds its template; the owner window is not owned (without one given, a
// modal dialog is owned by the application's main window). Threads: the thread that runs it.

#include "framework/modal.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fw {

class CDataExchange;

class CDialog : public CModalWindow {
public:
    explicit CDialog(std::vector<std::uint8_t> dialogTemplate = {}, CWindow* parent = nullptr);
    ~CDialog() override;

    void SetTemplate(std::span<const std::uint8_t> dialogTemplate);
    const std::vector<std::uint8_t>& dialogTemplate() const { return m_template; }
    CWindow* parentWindow() const { return m_parent; }
    void SetParentWindow(CWindow* parent) { m_parent = parent; }

    // Runs the dialog until it ends: what EndDialog was given (IDOK, IDCANCEL), -1 when it could
    // not be made.
    virtual std::intptr_t DoModal();
    // Makes the dialog modeless, shown when its template says WS_VISIBLE.
    bool Create(CWindow* parent = nullptr);
    // Ends a modal dialog (hidden at once, gone when its loop returns); destroys a modeless one.
    void EndDialog(std::intptr_t result);
    bool EndModal(int result) override;
    bool isRunningModal() const { return m_modal; }

    // Dialog data exchange: `save` takes the controls' values into the members, else the members
    // into the controls. False when a value did not pass.
    bool UpdateData(bool save = true);

protected:
    // After the controls are made: the members into the controls. True lets the dialog manager
    // give the first control the focus.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange& dx);
    // IDOK and IDCANCEL; a derived class that takes commands of its own calls this for the rest.
    bool OnCommand(WParam wParam, LParam lParam) override;
    LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam) override;

    // The dialog procedure the library gives the dialog manager: at WM_INITDIALOG it ties the
    // object `self` to the dialog and runs OnInitDialog; everything later reaches WindowProc.
    static std::intptr_t initialise(CDialog* self, Hwnd dialog, WParam focus);
    Hwnd ownerWindow() const;

private:
    static std::intptr_t PLATFORM_CALLBACK dialogProc(Hwnd dialog, std::uint32_t message, WParam, LParam);

    std::vector<std::uint8_t> m_template;
    CWindow* m_parent;
    bool m_modal = false;
};

} // namespace fw
