#include "platform/commdlg/openfile.h"

#include "platform/commdlg/dialogstate.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/control_base.h"
#include "platform/controls/listbox.h"
#include "platform/controls/static.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/files/files.h"
#include "platform/files/findfile.h"
#include "platform/messagebox/messagebox.h"

#include <cstring>
#include <vector>

namespace platform {

namespace {

thread_local std::uint32_t t_lastError = 0;

struct Filter {
    std::string description;
    std::vector<std::string> patterns;
};

struct State {
    OPENFILENAMEA* open = nullptr;
    std::vector<Filter> filters;
    std::string folder; // the folder shown, a Windows path ending in "\"
};

std::vector<Filter> parseFilters(const char* text) {
    std::vector<Filter> filters;
    while (text && *text) {
        Filter filter;
        filter.description = text;
        text += filter.description.size() + 1;
        std::string patterns = *text ? text : "*.*";
        text += *text ? patterns.size() + 1 : 0;
        std::size_t start = 0;
        while (start <= patterns.size()) {
            std::size_t end = patterns.find(';', start);
            std::string one =
                patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!one.empty())
                filter.patterns.push_back(one);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        filters.push_back(std::move(filter));
    }
    if (filters.empty())
        filters.push_back({"All files", {"*.*"}});
    return filters;
}

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

bool isFolder(const std::string& path) {
    std::uint32_t attributes = getFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isAbsolute(const std::string& path) {
    return path.size() >= 2 && path[1] == ':';
}

// "." and ".." taken out of a full Windows path.
std::string normalise(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") {
            if (parts.size() > 1)
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i)
        out += (i ? "\\" : "") + parts[i];
    return parts.size() == 1 ? out + "\\" : out;
}

std::vector<std::uint8_t> openTemplate(const char* title) {
    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, 0, {0, 0, 280, 164},
                     title ? title : "Open");
    t.add(kClassStatic, "Look &in:", -1, {7, 8, 44, 17}, child);
    t.add(kClassStatic, "", kOpenFileFolder, {46, 6, 273, 18}, child | WS_BORDER | SS_LEFTNOWORDWRAP);
    t.add(kClassListBox, "", kOpenFileList, {7, 24, 273, 110},
          child | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY);
    t.add(kClassStatic, "File &name:", -1, {7, 118, 60, 127}, child);
    t.add(kClassEdit, "", kOpenFileNameField, {62, 116, 212, 128}, child | WS_TABSTOP | WS_BORDER | 0x0080);
    t.add(kClassStatic, "Files of &type:", -1, {7, 136, 60, 145}, child);
    t.add(kClassComboBox, "", kOpenFileFilter, {62, 134, 212, 200},
          child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
    t.add(kClassButton, "&Open", IDOK, {220, 116, 273, 130}, child | WS_TABSTOP | BS_DEFPUSHBUTTON);
    t.add(kClassButton, "Cancel", IDCANCEL, {220, 134, 273, 148}, child | WS_TABSTOP);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

State* stateOf(Hwnd dialog) {
    return commdlg::dialogState<State>(dialog);
}

const Filter& currentFilter(Hwnd dialog) {
    State* state = stateOf(dialog);
    auto index = sendDlgItemMessage(dialog, kOpenFileFilter, CB_GETCURSEL, 0, 0);
    if (index < 0 || index >= static_cast<LResult>(state->filters.size()))
        index = 0;
    return state->filters[static_cast<std::size_t>(index)];
}

bool matches(const Filter& filter, const std::string& name) {
    for (const std::string& pattern : filter.patterns)
        if (matchesWildcard(pattern, name) || (pattern == "*.*" && name.find('.') == std::string::npos))
            return true;
    return false;
}

void list(Hwnd dialog) {
    State* state = stateOf(dialog);
    setDlgItemText(dialog, kOpenFileFolder, state->folder);
    sendDlgItemMessage(dialog, kOpenFileList, LB_RESETCONTENT, 0, 0);
    auto add = [&](const std::string& text) {
        sendDlgItemMessage(dialog, kOpenFileList, LB_ADDSTRING, 0, reinterpret_cast<LParam>(text.c_str()));
    };
    if (state->folder.size() > 3)
        add("[..]");
    std::vector<std::string> files;
    FindData data;
    Handle search = findFirstFile(state->folder + "*", &data);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (data.attributes & FILE_ATTRIBUTE_DIRECTORY)
            add("[" + data.fileName + "]");
        else if (matches(currentFilter(dialog), data.fileName))
            files.push_back(data.fileName);
    } while (findNextFile(search, &data));
    findClose(search);
    for (const std::string& file : files)
        add(file);
}

std::string listText(Hwnd dialog, LResult index) {
    auto length = sendDlgItemMessage(dialog, kOpenFileList, LB_GETTEXTLEN, static_cast<WParam>(index), 0);
    if (length < 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    sendDlgItemMessage(dialog, kOpenFileList, LB_GETTEXT, static_cast<WParam>(index),
                       reinterpret_cast<LParam>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

void enter(Hwnd dialog, const std::string& folder) {
    stateOf(dialog)->folder = withSlash(normalise(folder));
    list(dialog);
}

// The list's selection: a folder is entered (on a double click), a file's name goes to the field.
void listChosen(Hwnd dialog, bool doubleClick) {
    auto index = sendDlgItemMessage(dialog, kOpenFileList, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    std::string text = listText(dialog, index);
    bool folder = text.size() > 2 && text.front() == '[' && text.back() == ']';
    if (!folder) {
        setDlgItemText(dialog, kOpenFileNameField, text);
        if (doubleClick)
            sendMessage(dialog, WM_COMMAND, IDOK, 0);
        return;
    }
    if (doubleClick)
        enter(dialog, stateOf(dialog)->folder + text.substr(1, text.size() - 2));
}

bool finish(Hwnd dialog, const std::string& path) {
    OPENFILENAMEA* open = stateOf(dialog)->open;
    if (open->nMaxFile < path.size() + 1) {
        t_lastError = FNERR_BUFFERTOOSMALL;
        endDialog(dialog, 0);
        return true;
    }
    std::memcpy(open->lpstrFile, path.c_str(), path.size() + 1);
    std::size_t slash = path.rfind('\\');
    std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    open->nFileOffset = static_cast<std::uint16_t>(name);
    open->nFileExtension =
        static_cast<std::uint16_t>(dot != std::string::npos && dot > name ? dot + 1 : path.size());
    endDialog(dialog, 1);
    return true;
}

void ok(Hwnd dialog) {
    State* state = stateOf(dialog);
    std::string typed = getDlgItemText(dialog, kOpenFileNameField);
    if (typed.empty())
        return;
    std::string path = normalise(isAbsolute(typed) ? typed : state->folder + typed);
    if (isFolder(path)) {
        enter(dialog, path);
        setDlgItemText(dialog, kOpenFileNameField, "");
        return;
    }
    std::size_t name = path.rfind('\\') + 1;
    if (path.find('.', name) == std::string::npos && state->open->lpstrDefExt && *state->open->lpstrDefExt &&
        getFileAttributes(path) == INVALID_FILE_ATTRIBUTES)
        path += std::string(".") + state->open->lpstrDefExt;
    if ((state->open->Flags & OFN_FILEMUSTEXIST) && getFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
        showMessageBox(dialog, path + "\nFile not found.\nPlease verify the correct file name was given.",
                       state->open->lpstrTitle ? state->open->lpstrTitle : "Open",
                       mb::kOk | mb::kIconWarning);
        return;
    }
    finish(dialog, path);
}

void init(Hwnd dialog, OPENFILENAMEA* open) {
    State& state = commdlg::newDialogState<State>(dialog);
    state.open = open;
    state.filters = parseFilters(open->lpstrFilter);
    for (const Filter& filter : state.filters)
        sendDlgItemMessage(dialog, kOpenFileFilter, CB_ADDSTRING, 0,
                           reinterpret_cast<LParam>(filter.description.c_str()));
    std::uint32_t index = open->nFilterIndex ? open->nFilterIndex - 1 : 0;
    sendDlgItemMessage(dialog, kOpenFileFilter, CB_SETCURSEL, index < state.filters.size() ? index : 0, 0);
    std::string folder = open->lpstrInitialDir && *open->lpstrInitialDir ? open->lpstrInitialDir : "C:\\";
    if (!isFolder(folder))
        folder = "C:\\";
    enter(dialog, folder);
    if (open->lpstrFile && *open->lpstrFile)
        setDlgItemText(dialog, kOpenFileNameField, open->lpstrFile);
}

std::intptr_t PLATFORM_CALLBACK openProc(Hwnd dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case WM_INITDIALOG:
        init(dialog, reinterpret_cast<OPENFILENAMEA*>(lParam));
        // The typing goes to the file name first.
        sendMessage(dialog, WM_NEXTDLGCTL, static_cast<WParam>(getDlgItem(dialog, kOpenFileNameField)), 1);
        return 0;
    case WM_COMMAND: {
        int id = static_cast<int>(loWord(wParam));
        std::uint32_t code = hiWord(wParam);
        if (id == IDOK)
            ok(dialog);
        else if (id == IDCANCEL)
            endDialog(dialog, 0);
        else if (id == kOpenFileList && (code == LBN_SELCHANGE || code == LBN_DBLCLK))
            listChosen(dialog, code == LBN_DBLCLK);
        else if (id == kOpenFileFilter && code == CBN_SELCHANGE)
            list(dialog);
        return 1;
    }
    case WM_DESTROY:
        commdlg::deleteDialogState<State>(dialog);
        return 0;
    }
    return 0;
}

} // namespace

bool getOpenFileName(OPENFILENAMEA& open) {
    t_lastError = 0;
    if (open.lStructSize != sizeof(OPENFILENAMEA) || !open.lpstrFile || open.nMaxFile == 0) {
        t_lastError = CDERR_STRUCTSIZE;
        return false;
    }
    std::vector<std::uint8_t> bytes = openTemplate(open.lpstrTitle);
    return dialogBoxIndirectParam(bytes, open.hwndOwner, &openProc, reinterpret_cast<LParam>(&open)) == 1;
}

std::uint32_t commDlgExtendedError() {
    return t_lastError;
}

} // namespace platform
