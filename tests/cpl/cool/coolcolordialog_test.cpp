// The colour settings dialog: what OK returns, the built-in sets, saving, renaming and deleting
// named sets (with the questions asked through the machine's message boxes), the "Working ..."
// captions, and stored sets and names that are not what they should be.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcolorbutton.h"
#include "cpl/cool/coolcolordialog.h"
#include "cpl/cool/coolcombobox.h"
#include "cpl/cool/cooldialog.h"
#include "cpl/cool/cooledit.h"
#include "cpl/cool/coollistctrl.h"
#include "cpl/cool/coolnamedialog.h"
#include "cpl/cool/coolorganizedialog.h"
#include "tests/cpl/cool/coolfixture.h"
#include "tests/support/temp_machine.h"

#include "framework/application.h"

#include "platform/com/module.h"
#include "platform/controls/listview.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/gdi/syscolor.h"
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace cool;
using namespace platform;
namespace reg = platform::registry;
using A = platform::MessageBoxAnswer;

namespace {

// The two sets differ in all five colours, so a comparison tells which one a dialog took. In
// render mode 9 the lowest bit stands for reflections: switching them off leaves 8.
const ColorSet kMidnightBlue{0x594437, 0x6BB6FA, 0xB47800, 0x0000FF, 0x00FF00, 9};
const ColorSet kSaved{0x102030, 0x405060, 0x708090, 0x0000AA, 0x00AA00, 9};

// Writes a value straight into the registry with a free choice of type and size, which lets the
// tests plant entries that are not colour sets. A failed ASSERT leaves only this helper; the
// calling test goes on.
void storeRaw(const char* section, const std::string& name, reg::ValueType type, const void* data,
              std::uint32_t size) {
    reg::Key key = nullptr;
    ASSERT_EQ(reg::createKey(reg::HKEY_CURRENT_USER, std::string(kColorStorePath) + "\\" + section, &key),
              reg::kSuccess);
    ASSERT_EQ(reg::setValue(key, name, type, data, size), reg::kSuccess);
    reg::closeKey(key);
}

// Gives the part of the module path after the last backslash, slash or colon, or the whole path if
// it has none: "C:\bin\app.exe" becomes "app.exe". The dialog's default set is stored under this
// name.
std::string programFile() {
    std::string path = getModuleFileName(nullptr);
    std::size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Sends the command an OK button would send when clicked, with the ID and BN_CLICKED in wParam and
// the button's handle in lParam. It is sent, not posted, so the dialog has handled it when the
// call returns.
void pressOk(Hwnd dialog) {
    sendMessage(dialog, WM_COMMAND, makeWParam(IDOK, BN_CLICKED),
                static_cast<LParam>(getDlgItem(dialog, IDOK)));
}

// Types `text` into the name dialog and ends it with OK.
void answerName(Hwnd modal, const std::string& text) {
    // The cast also checks that the window now modal really is the name dialog and not some other
    // one that came up in its place.
    auto* names = dynamic_cast<CCoolNameDialog*>(fw::CWindow::FromHandle(modal));
    ASSERT_NE(names, nullptr);
    setWindowText(names->GetDlgItem(CCoolNameDialog::kEditId), text);
    pressOk(modal);
}

// Records the captions it is given.
template <typename Base> class Captions : public Base {
public:
    using Base::Base;
    std::vector<std::string> captions;

protected:
    // Copies the text at once, since the pointer need only be valid while the message is handled,
    // and then lets the base class set the caption as usual. Captions set during creation can be
    // recorded too, so tests that compare the list clear it first.
    LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam) override {
        if (message == WM_SETTEXT && lParam)
            captions.push_back(reinterpret_cast<const char*>(lParam));
        return Base::WindowProc(message, wParam, lParam);
    }
};

// Gives each test its own machine, a colour store, an application and a visible owner window.
// Tests either run the dialog modally or open it without a modal loop and call its methods
// directly. Anything that answers a nested modal dialog or message box has to be set up before the
// call that brings it up, because that call does not return until it is answered.
class ColorDialog : public ::testing::Test {
protected:
    ColorDialog() {
        cool_test::makeHost(m_owner, 300, 200);
        m_owner.SetWindowText("Main");
        // These colours match none of the sets the tests expect from the dialog, so it shows
        // whether a colour came from the owner or from the chosen set.
        m_owner.scheme().SetColorSet({0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 1});
        m_app.SetMainWnd(&m_owner);
    }
    // The owner is the last member and is destroyed before the application, so the application has
    // to let go of it here.
    ~ColorDialog() override { m_app.SetMainWnd(nullptr); }

    // Creates and shows the dialog without a modal loop. The caller owns it, and dropping the
    // pointer ends it, so a second call starts from what the store holds by then.
    std::unique_ptr<Captions<CCoolColorDialog>> open() {
        auto dialog = std::make_unique<Captions<CCoolColorDialog>>(&m_owner);
        dialog->Create(&m_owner);
        dialog->ShowWindow(SW_SHOW);
        return dialog;
    }
    // Looks a set up by its exact name and gives -1 if the list has none.
    int comboIndex(CCoolColorDialog& dialog, const char* name) {
        return dialog.presetList().FindStringExact(name);
    }

    // Declared first, so it is set up before the store, the application and the owner and torn
    // down after them.
    arcus_test::TempMachine m_machine;
    CoolColorStore m_store;
    fw::CApplication m_app{"CoolTest"};
    Captions<CCoolDialog> m_owner;
};

TEST_F(ColorDialog, OkAtOnceReturnsTheDefaultSet) {
    CCoolColorDialog dialog(&m_owner);
    std::string caption;
    ColorRef shownBackground = 0;
    // This has to be registered before DoModal, which returns only once the dialog has ended. The
    // caption and the shown colour are copied out while the window still exists.
    cool_test::whenModal([&](Hwnd modal) {
        caption = dialog.GetWindowText();
        shownBackground = dialog.scheme().GetColor(kBackground);
        Hwnd ok = getDlgItem(modal, IDOK);
        injectMouseButton(ok, MouseButton::Left, true, 4, 4);
        injectMouseButton(ok, MouseButton::Left, false, 4, 4);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ColorSet set{};
    ASSERT_TRUE(dialog.GetColorSet(&set));
    // The dialog is painted in the owner's colours while its current set is already the default
    // one. OK returns the current set, not what is on show.
    EXPECT_EQ(set, kMidnightBlue) << "not the owner's colours";
    EXPECT_EQ(caption, "Color Settings");
    EXPECT_EQ(shownBackground, 0x111111u) << "it showed the owner's colours";
    EXPECT_FALSE(dialog.GetColorSet(nullptr));
}

TEST_F(ColorDialog, TheStoresDefaultSetForThisProgramComesFirst) {
    ASSERT_TRUE(m_store.write(kDefaultSets, programFile(), kSaved));
    // The dialog is a temporary that is gone at the end of the statement, so the next open() reads
    // the store afresh.
    EXPECT_EQ(open()->currentSet(), kSaved);
    // A default that is not 24 bytes is not used.
    const unsigned char shortSet[20] = {1, 2, 3};
    // Replaces the valid default under the same name. A set takes 24 bytes, five colours and the
    // render mode at 4 bytes each, so 20 bytes are one colour short.
    storeRaw(kDefaultSets, programFile(), reg::ValueType::Binary, shortSet, sizeof shortSet);
    EXPECT_EQ(open()->currentSet(), kMidnightBlue);
}

TEST_F(ColorDialog, TwoRandomsInOneSecondAreEqual) {
    auto dialog = open();
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Random sets depend on the clock's second. If the time is the same before the first
        // choice and after the second, both fell into one second and have to be equal; otherwise
        // the attempt is dropped and tried again, up to five times.
        std::time_t before = std::time(nullptr);
        dialog->ChoosePreset(comboIndex(*dialog, "- Random -"));
        ColorSet first = dialog->currentSet();
        // Another set is applied in between, so the second random set has to be made anew and
        // cannot just be the first one left standing.
        dialog->ChoosePreset(comboIndex(*dialog, "Green"));
        dialog->ChoosePreset(comboIndex(*dialog, "- Random -"));
        ColorSet second = dialog->currentSet();
        if (std::time(nullptr) != before)
            continue; // the second turned meanwhile
        EXPECT_EQ(first, second);
        EXPECT_EQ(first.renderMode, 9u);
        EXPECT_NE(first, dialog->presets()[kMidnightBlueRow].set);
        return;
    }
    FAIL() << "never two choices within one second";
}

TEST_F(ColorDialog, BlackWhiteChecksReflectionsOff) {
    auto dialog = open();
    EXPECT_EQ(dialog->reflectionsOff().GetCheck(), 0);
    dialog->ChoosePreset(comboIndex(*dialog, "Black/White"));
    EXPECT_EQ(dialog->currentSet().renderMode, 8u);
    EXPECT_EQ(dialog->reflectionsOff().GetCheck(), 1);
    EXPECT_EQ(dialog->scheme().GetColor(kBackground), 0x383838u);
    EXPECT_EQ(dialog->picker(kText)->color(), 0xFFFFFFu);
    // Every control shows the set.
    ColorRef shown = 0;
    ASSERT_TRUE(dialog->reflectionsOff().CoolGetColor(kBackground, &shown));
    EXPECT_EQ(shown, 0x383838u);
    // Unchecking the box puts the reflections bit back, which turns 8 into 9.
    dialog->ToggleReflectionsOff(false);
    EXPECT_EQ(dialog->currentSet().renderMode, 9u);
}

TEST_F(ColorDialog, TheWindowsSetTakesTheSystemColoursAndKeepsTheRenderMode) {
    auto dialog = open();
    // Black/White comes first because its peak colour 0xAAAAAA and render mode 8 differ from those
    // of the default set. Finding them afterwards shows that the system set left them alone.
    dialog->ChoosePreset(comboIndex(*dialog, "Black/White"));
    dialog->ChoosePreset(comboIndex(*dialog, "- Windows -"));
    ColorSet set = dialog->currentSet();
    EXPECT_EQ(set.background, platform::getSysColor(platform::COLOR_BTNFACE));
    EXPECT_EQ(set.text, platform::getSysColor(platform::COLOR_BTNTEXT));
    EXPECT_EQ(set.peakHigh, 0xAAAAAAu) << "colours 10 and 11 stay";
    EXPECT_EQ(set.renderMode, 8u);
}

TEST_F(ColorDialog, ApplyingShowsTheWorkInBothCaptions) {
    auto dialog = open();
    // Opening the dialog and naming the owner have already set captions, so both records start
    // empty here.
    dialog->captions.clear();
    m_owner.captions.clear();
    dialog->ChoosePreset(comboIndex(*dialog, "Hot Metal"));
    // Seven captions count the work from no dots to eighteen in steps of three, and then the
    // window's own caption returns. The owner goes through the same steps and differs only in the
    // last entry.
    std::vector<std::string> expected{"Working ",
                                      "Working ...",
                                      "Working ......",
                                      "Working .........",
                                      "Working ............",
                                      "Working ...............",
                                      "Working ..................",
                                      "Color Settings"};
    EXPECT_EQ(dialog->captions, expected);
    expected.back() = "Main";
    EXPECT_EQ(m_owner.captions, expected);
}

TEST_F(ColorDialog, SavingUnderAnExistingNameAsksFirst) {
    ASSERT_TRUE(m_store.write(kUserSets, "Mine", kSaved));
    auto dialog = open();
    dialog->ChoosePreset(comboIndex(*dialog, "Green"));
    // Saving brings up the name dialog first and the question second, and both answers have to be
    // waiting before Save is called. After No the stored set must be untouched.
    platform::queueMessageBoxAnswer(A::No);
    cool_test::whenModal([](Hwnd modal) { answerName(modal, "Mine"); });
    dialog->Save();
    EXPECT_EQ(m_store.read(kUserSets, "Mine"), kSaved);
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The color set name 'Mine' is already used!\nDo you want to overwrite it?");
    EXPECT_EQ(boxes[0].buttons, "yesno");

    platform::queueMessageBoxAnswer(A::Yes);
    cool_test::whenModal([](Hwnd modal) { answerName(modal, "Mine"); });
    dialog->Save();
    // The background of "Green", the set chosen above, now stands in place of the one in kSaved.
    EXPECT_EQ(m_store.read(kUserSets, "Mine")->background, 0x5C5C34u);
}

TEST_F(ColorDialog, SavingANewNameListsAndSelectsItWithoutApplying) {
    auto dialog = open();
    cool_test::whenModal([](Hwnd modal) {
        EXPECT_EQ(getDlgItemText(modal, CCoolNameDialog::kEditId), "New");
        answerName(modal, "Evening");
    });
    dialog->Save();
    // No set was chosen after opening, so the one stored is the default set.
    EXPECT_EQ(m_store.read(kUserSets, "Evening"), kMidnightBlue);
    CCoolComboBox& list = dialog->presetList();
    EXPECT_EQ(list.GetLBText(list.GetCurSel()), "Evening");
    EXPECT_EQ(dialog->currentSet(), kMidnightBlue);
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
}

TEST_F(ColorDialog, NamesThatCannotBeStoredAreNotSaved) {
    auto dialog = open();
    // One name is empty and the other is 300 characters long. Neither may reach the store, so the
    // count stays 0.
    for (std::string bad : {std::string(), std::string(300, 'x')}) {
        cool_test::whenModal([bad](Hwnd modal) { answerName(modal, bad); });
        dialog->Save();
    }
    EXPECT_EQ(m_store.count(kUserSets), 0);
    // A backslash separates keys in a registry path but is an ordinary character in a value name,
    // so this name is stored as it stands.
    cool_test::whenModal([](Hwnd modal) { answerName(modal, "back\\slash"); });
    dialog->Save();
    EXPECT_EQ(m_store.read(kUserSets, "back\\slash"), kMidnightBlue) << "a plain value name";
}

TEST_F(ColorDialog, StoredSetsThatAreNotColourSetsAreNotApplied) {
    const unsigned char shortSet[23] = {};
    const unsigned char longSet[25] = {};
    const char text[] = "0123456789012345678901234";
    // Written first by another program, a name longer than the dialog saves hides none after it.
    storeRaw(kUserSets, std::string(300, 'z'), reg::ValueType::Binary, &kSaved, sizeof kSaved);
    // The sizes 23 and 25 lie on either side of the valid 24. "Text" has exactly 24 bytes but the
    // wrong type, so checking the size alone would let it through.
    storeRaw(kUserSets, "Short", reg::ValueType::Binary, shortSet, sizeof shortSet);
    storeRaw(kUserSets, "Long", reg::ValueType::Binary, longSet, sizeof longSet);
    storeRaw(kUserSets, "Text", reg::ValueType::Sz, text, 24);
    auto dialog = open();
    for (const char* name : {"Short", "Long", "Text"}) {
        int index = comboIndex(*dialog, name);
        // Such entries are still listed under their names; only choosing them has no effect, and
        // the current set stays as it was.
        ASSERT_GE(index, 0) << name;
        dialog->ChoosePreset(index);
        EXPECT_EQ(dialog->currentSet(), kMidnightBlue) << name;
    }
    // Organizing refills the list with what the store holds now.
    ASSERT_TRUE(m_store.write(kUserSets, "Good", kSaved));
    // The open dialog does not notice a write to the store by itself. The new name appears only
    // after Organize has returned.
    EXPECT_EQ(comboIndex(*dialog, "Good"), -1);
    cool_test::whenModal([](Hwnd modal) { pressOk(modal); });
    dialog->Organize();
    ASSERT_GE(comboIndex(*dialog, "Good"), 0);
    dialog->ChoosePreset(comboIndex(*dialog, "Good"));
    EXPECT_EQ(dialog->currentSet(), kSaved);
}

TEST_F(ColorDialog, PickersOfferTheDialogsAndTheSystemsColours) {
    auto dialog = open();
    auto custom = dialog->picker(kBackground)->customColors();
    // The first five custom colours are those of the owner, which the dialog shows on opening.
    // White fills the gap up to the system's colours, which start at 8.
    const ColorRef owners[5] = {0x111111, 0x222222, 0x333333, 0x444444, 0x555555};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(custom[std::size_t(i)], owners[i]) << i;
    EXPECT_EQ(custom[5], 0xFFFFFFu);
    EXPECT_EQ(custom[7], 0xFFFFFFu);
    EXPECT_EQ(custom[8], platform::getSysColor(platform::COLOR_DESKTOP));
    EXPECT_EQ(custom[15], platform::getSysColor(platform::COLOR_BTNSHADOW));
    // Confirming a picker changes the current set, the dialog's own scheme and the picker. The
    // lighter face shade follows at 1.5 times the new colour.
    dialog->PickerConfirmed(kFace, 0x00C0C0);
    EXPECT_EQ(dialog->currentSet().face, 0x00C0C0u);
    EXPECT_EQ(dialog->scheme().GetColor(kFaceLight), ScaleColor(0x00C0C0, 1.5f));
    EXPECT_EQ(dialog->picker(kFace)->color(), 0x00C0C0u);
}

// Adds an organize dialog, created while the store is still empty. A test that writes sets
// therefore has to call Refill before it selects anything in the list.
class Organize : public ColorDialog {
protected:
    Organize() { m_dialog.Create(&m_owner); }

    // Reads the names from the store itself and not from the list, counting up until an index has
    // no name.
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (int i = 0; auto name = m_store.name(kUserSets, i); ++i)
            all.push_back(*name);
        return all;
    }
    CCoolListCtrl& list() {
        return *dynamic_cast<CCoolListCtrl*>(
            fw::CWindow::FromHandle(m_dialog.GetDlgItem(CCoolOrganizeDialog::kListId)));
    }
    bool enabled(int id) { return isWindowEnabled(m_dialog.GetDlgItem(id)); }
    void setSelected(int index, bool selected) {
        // The mask limits the change to the selected bit, so the item's other states stay as they
        // are.
        list().SetItemState(index, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    // Makes the set named `name` the only one selected.
    void select(const char* name) {
        int found = -1;
        // Goes through the whole list even after a match, both to clear every other selection and
        // to catch a name that is listed twice.
        for (int i = 0; i < list().GetItemCount(); ++i) {
            setSelected(i, false);
            if (list().GetItemText(i) == name) {
                ASSERT_EQ(found, -1) << name;
                found = i;
            }
        }
        ASSERT_GE(found, 0) << name;
        setSelected(found, true);
    }

    CCoolOrganizeDialog m_dialog{&m_owner};
};

TEST_F(Organize, AnEmptyStoreDisablesRenameAndDelete) {
    EXPECT_EQ(list().GetItemCount(), 0);
    EXPECT_FALSE(enabled(CCoolOrganizeDialog::kRenameId));
    EXPECT_FALSE(enabled(CCoolOrganizeDialog::kDeleteId));
    // The Cancel button exists but is hidden.
    EXPECT_FALSE(getWindowLong(m_dialog.GetDlgItem(IDCANCEL), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(m_dialog.GetWindowText(), "Color Sets");
}

TEST_F(Organize, RenamingOntoItselfDoesNothingAndOntoAnotherReplacesSilently) {
    const ColorSet other{0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 9};
    ASSERT_TRUE(m_store.write(kUserSets, "Day", kSaved));
    ASSERT_TRUE(m_store.write(kUserSets, "Night", other));
    m_dialog.Refill();
    EXPECT_TRUE(enabled(CCoolOrganizeDialog::kRenameId));
    select("Day");
    cool_test::whenModal([](Hwnd modal) { answerName(modal, "Day"); });
    m_dialog.Rename();
    EXPECT_EQ(names(), (std::vector<std::string>{"Day", "Night"}));

    // Renaming "Day" to "Night" leaves one entry, named "Night" and holding the set of "Day".
    // Unlike saving under a used name, this asks nothing.
    select("Day");
    cool_test::whenModal([](Hwnd modal) { answerName(modal, "Night"); });
    m_dialog.Rename();
    EXPECT_EQ(names(), (std::vector<std::string>{"Night"}));
    EXPECT_EQ(m_store.read(kUserSets, "Night"), kSaved);
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
    EXPECT_EQ(list().GetItemCount(), 1);
}

TEST_F(Organize, RenamingToAnotherLetterCaseKeepsTheSet) {
    // Registry value names ignore letter case, so "day" and "Day" are the same value. Writing the
    // new name and then deleting the old one would lose the set.
    ASSERT_TRUE(m_store.write(kUserSets, "day", kSaved));
    m_dialog.Refill();
    select("day");
    cool_test::whenModal([](Hwnd modal) { answerName(modal, "Day"); });
    m_dialog.Rename();
    EXPECT_EQ(names(), (std::vector<std::string>{"Day"}));
    EXPECT_EQ(m_store.read(kUserSets, "Day"), kSaved);
}

TEST_F(Organize, DeleteAsksAndRemovesEverySelectedSet) {
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(m_store.write(kUserSets, name, kSaved));
    m_dialog.Refill();
    setSelected(0, true);
    setSelected(2, true);
    platform::queueMessageBoxAnswer(A::No);
    m_dialog.Delete();
    EXPECT_EQ(names().size(), 3u);
    platform::queueMessageBoxAnswer(A::Yes);
    // Nothing is selected again after the refusal, so answering No also has to leave the selection
    // of "A" and "C" in place.
    m_dialog.Delete();
    EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Are you sure to delete the selected color sets?");
    EXPECT_EQ(boxes[0].icon, "question");
}

} // namespace
