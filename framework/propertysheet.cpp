#include "framework/propertysheet.h"

#include "framework/application.h"

#include "platform/dialog/dialog.h"
#include "platform/window/input.h"

#include <algorithm>

namespace fw {

using namespace platform;

namespace {

// The sheet whose window the system is making on this thread.
CPropertySheet*& sheetBeingMade() {
    thread_local CPropertySheet* sheet = nullptr;
    return sheet;
}

// The style of a dialog template, plain or extended (whose signature word is 0xFFFF).
std::uint32_t* styleOf(LParam dialogTemplate) {
    auto* words = reinterpret_cast<std::uint16_t*>(dialogTemplate);
    auto* bytes = reinterpret_cast<std::uint8_t*>(dialogTemplate);
    return reinterpret_cast<std::uint32_t*>(words[1] == 0xFFFF ? bytes + 12 : bytes);
}

} // namespace

CPropertySheet::CPropertySheet(std::string caption, CWindow* parent, int startPage)
    : m_caption(std::move(caption)), m_parent(parent), m_startPage(startPage) {}

CPropertySheet::~CPropertySheet() {
    if (IsWindow())
        platform::destroyWindow(m_hWnd);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    m_pages.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    if (!m_hWnd)
        return nullptr;
    auto page = static_cast<Hwnd>(SendMessage(PSM_GETCURRENTPAGEHWND));
    return dynamic_cast<CPropertyPage*>(FromHandle(page));
}

int CPropertySheet::GetActiveIndex() const {
    return GetPageIndex(GetActivePage());
}

bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount())
        return false;
    if (!m_hWnd) {
        m_startPage = index;
        return true;
    }
    return SendMessage(PSM_SETCURSEL, static_cast<WParam>(index), 0) != 0;
}

Hwnd CPropertySheet::GetTabControl() const {
    return m_hWnd ? static_cast<Hwnd>(SendMessage(PSM_GETTABCONTROL)) : 0;
}

Hwnd CPropertySheet::ownerWindow() const {
    if (m_parent)
        return m_parent->GetSafeHwnd();
    CApplication* app = CApplication::current();
    CWindow* main = app ? app->GetMainWnd() : nullptr;
    return main && main != this && main->IsWindow() ? main->GetSafeHwnd() : 0;
}

int PLATFORM_CALLBACK CPropertySheet::sheetCallback(Hwnd sheet, std::uint32_t message, LParam lParam) {
    CPropertySheet* self = sheetBeingMade();
    if (message == PSCB_PRECREATE && lParam) {
        // Shown by the library once OnInitDialog has had its say.
        *styleOf(lParam) &= ~WS_VISIBLE;
    } else if (message == PSCB_INITIALIZED && self) {
        sheetBeingMade() = nullptr;
        self->SubclassWindow(sheet);
    }
    return 0;
}

bool CPropertySheet::make(Hwnd owner, bool modal) {
    if (m_hWnd || m_pages.empty())
        return false;
    m_records.clear();
    for (CPropertyPage* page : m_pages) {
        PROPSHEETPAGEA record;
        record.dwFlags = PSP_DLGINDIRECT | (page->caption().empty() ? 0 : PSP_USETITLE);
        record.pResource = page->dialogTemplate().data();
        record.pszTitle = page->caption().c_str();
        record.pfnDlgProc = &CPropertyPage::pageProc;
        record.lParam = reinterpret_cast<LParam>(page);
        m_records.push_back(record);
    }
    PROPSHEETHEADERA header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK | m_flags;
    header.hwndParent = owner;
    header.pszCaption = m_caption.c_str();
    header.nPages = static_cast<std::uint32_t>(m_records.size());
    header.nStartPage = static_cast<std::uint32_t>(std::clamp(m_startPage, 0, GetPageCount() - 1));
    header.ppsp = m_records.data();
    header.pfnCallback = &CPropertySheet::sheetCallback;
    sheetBeingMade() = this;
    std::intptr_t made = propertySheet(header);
    sheetBeingMade() = nullptr;
    if (made <= 0 || static_cast<Hwnd>(made) != m_hWnd)
        return false;
    m_running = modal;
    m_result = IDCANCEL;
    m_lastButton = IDCANCEL;
    OnInitDialog();
    return m_hWnd != 0;
}

bool CPropertySheet::OnInitDialog() {
    return true;
}

std::intptr_t CPropertySheet::DoModal() {
    Hwnd owner = ownerWindow();
    ModalScope open(this);
    if (!make(owner, true))
        return -1;
    bool ownerWasEnabled = owner && isWindowEnabled(owner);
    if (ownerWasEnabled)
        enableWindow(owner, false);
    if (m_running)
        ShowWindow(SW_SHOW);
    runLoop();
    m_running = false;
    if (ownerWasEnabled)
        enableWindow(owner, true);
    if (IsWindow())
        platform::destroyWindow(m_hWnd);
    if (owner && platform::isWindow(owner) && platform::isWindowVisible(owner))
        setActiveWindow(owner);
    return m_result;
}

void CPropertySheet::runLoop() {
    Msg msg;
    while (m_running && IsWindow()) {
        int got = getMessage(&msg, 0, 0, 0);
        if (got <= 0) {
            // WM_QUIT ends the loop and goes on to the loop outside.
            if (got == 0)
                postQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LParam>(&msg))) {
            translateMessage(msg);
            dispatchMessage(msg);
        }
        // OK or Cancel closed the sheet: it has no page any more.
        if (m_running && IsWindow() && !SendMessage(PSM_GETCURRENTPAGEHWND)) {
            m_result = m_lastButton;
            m_running = false;
        }
    }
}

bool CPropertySheet::Create(CWindow* parent) {
    if (parent)
        m_parent = parent;
    return make(ownerWindow(), false);
}

void CPropertySheet::EndDialog(std::intptr_t result) {
    if (!m_hWnd)
        return;
    if (!m_running) {
        platform::destroyWindow(m_hWnd);
        return;
    }
    m_result = result;
    m_running = false;
    ShowWindow(SW_HIDE);
    // Wake the loop, which may be asleep.
    PostMessage(WM_NULL);
}

bool CPropertySheet::EndModal(int result) {
    if (!m_running)
        return false;
    EndDialog(result);
    return true;
}

bool CPropertySheet::OnCommand(WParam wParam, LParam) {
    int id = static_cast<int>(loWord(wParam));
    if (id == IDOK || id == IDCANCEL)
        m_lastButton = id;
    return false;
}

} // namespace fw
