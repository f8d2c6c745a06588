#include "framework/commondialogs.h"

#include "framework/application.h"
#include "framework/modal.h"
#include "framework/window.h"

#include "platform/dialog/dialogcodes.h"

#include <algorithm>
#include <cstring>

namespace fw {

using namespace platform;

namespace {

Hwnd ownerOf(CWindow* parent) {
    if (parent)
        return parent->GetSafeHwnd();
    CApplication* app = CApplication::current();
    CWindow* main = app ? app->GetMainWnd() : nullptr;
    return main && main->IsWindow() ? main->GetSafeHwnd() : 0;
}

// "Text|*.bin||" to "Text\0*.bin\0\0".
std::string systemFilter(std::string filter) {
    std::replace(filter.begin(), filter.end(), '|', '\0');
    filter.push_back('\0');
    return filter;
}

} // namespace

CFileDialog::CFileDialog(bool, std::string defaultExtension, std::string fileName, std::uint32_t flags,
                         std::string filter, CWindow* parent)
    : m_defaultExtension(std::move(defaultExtension)), m_filter(systemFilter(std::move(filter))),
      m_parent(parent) {
    std::strncpy(m_file.data(), fileName.c_str(), m_file.size() - 1);
    m_record.lpstrFilter = m_filter.c_str();
    m_record.lpstrFile = m_file.data();
    m_record.nMaxFile = static_cast<std::uint32_t>(m_file.size());
    m_record.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();
    m_record.Flags = flags | OFN_EXPLORER;
}

int CFileDialog::DoModal() {
    m_record.hwndOwner = ownerOf(m_parent);
    ModalScope open(nullptr);
    if (!getOpenFileName(m_record))
        return IDCANCEL;
    m_path = m_file.data();
    return IDOK;
}

std::string CFileDialog::GetFileName() const {
    std::size_t slash = m_path.find_last_of("\\/:");
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

CColorDialog::CColorDialog(ColorRef initial, std::uint32_t flags, CWindow* parent) : m_parent(parent) {
    m_record.rgbResult = initial;
    m_record.Flags = flags | CC_RGBINIT;
}

int CColorDialog::DoModal() {
    m_record.hwndOwner = ownerOf(m_parent);
    m_record.lpCustColors = m_custom.data();
    ModalScope open(nullptr);
    return chooseColor(m_record) ? IDOK : IDCANCEL;
}

} // namespace fw
