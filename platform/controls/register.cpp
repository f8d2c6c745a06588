// The control classes are there in every program from the moment the library loads, as the
// system's are.

namespace platform::controls {

void registerButton();
void registerStatic();
void registerEdit();
void registerListBox();
void registerComboBox();
void registerTrackbar();
void registerProgress();
void registerTabControl();
void registerListView();
void registerRichEdit();
void registerStatusBar();

namespace {

const bool registered = [] {
    registerButton();
    registerStatic();
    registerEdit();
    registerListBox();
    registerComboBox();
    registerTrackbar();
    registerProgress();
    registerTabControl();
    registerListView();
    registerRichEdit();
    registerStatusBar();
    return true;
}();

} // namespace

} // namespace platform::controls
