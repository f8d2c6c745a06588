// The colour settings dialog: what OK returns, the built-in sets, saving, renaming and deleting
// named sets (with the questions asked through the machine's message boxes), the "Working ..."
// captions, and stored sets and names that are not what they should be.

#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcolorbutton.h"
#include "cpl/cool/coolcolordialog.h"
#include "cpl/cool/coolcombobox.h"
#include "cpl/cool/cooldialog.h"
#include "cpl/cool/cooledit.h"
#include "cpl/cool/coolhint.h"
#include "cpl/cool/coollistctrl.h"
#include "cpl/cool/coolnamedialog.h"
#include "cpl/cool/coolorganizedialog.h"
#include "platform/gdi/syscolor.h"
#include "platform/messagebox/messagebox.h"
#include "platform/registry/registry.h"
#include "tests/cpl/cool/coolfixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTest>

using namespace cool;
namespace reg = platform::registry;
using A = platform::MessageBoxAnswer;

namespace {

// The set the dialog starts from when the store has no usable default for the program. The last
// field is the render mode; 9 has reflections on, and switching them off gives 8.
const ColorSet kMidnightBlue{0x594437, 0x6BB6FA, 0xB47800, 0x0000FF, 0x00FF00, 9};
const ColorSet kSaved{0x102030, 0x405060, 0x708090, 0x0000AA, 0x00AA00, 9};

// Writes straight into the registry, past CoolColorStore::write, so a test can store a value whose
// type or size no ColorSet has. The section is a subkey of kColorStorePath and the set's name is
// the value name. A failed ASSERT returns from this helper only; the calling test runs on with the
// failure recorded.
void storeRaw(const char* section, const std::string& name, reg::ValueType type, const void* data,
              std::uint32_t size) {
    reg::Key key = nullptr;
    ASSERT_EQ(reg::createKey(reg::HKEY_CURRENT_USER, std::string(kColorStorePath) + "\\" + section, &key),
              reg::kSuccess);
    ASSERT_EQ(reg::setValue(key, name, type, data, size), reg::kSuccess);
    reg::closeKey(key);
}

std::string programFile() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

// Types `text` into the name dialog and ends it with OK.
void answerName(QWidget* modal, const QString& text) {
    auto* names = dynamic_cast<CCoolNameDialog*>(modal);
    ASSERT_NE(names, nullptr);
    names->edit()->setText(text);
    names->accept();
}

// Each test gets its own machine, store and owner window. m_machine is declared first, so it
// exists before the store and the owner and outlives them; moving it down would reverse that.
class ColorDialog : public ::testing::Test {
protected:
    ColorDialog() {
        m_owner.scheme().SetColorSet({0x111111, 0x222222, 0x333333, 0x444444, 0x555555, 1});
        setCoolMainWindow(&m_owner);
        m_owner.setWindowTitle("Main");
    }
    // Runs before the members are destroyed, so the main window pointer is cleared while m_owner
    // still exists.
    ~ColorDialog() override { setCoolMainWindow(nullptr); }

    // Shows the dialog without exec(), so control comes back at once and a test can call its
    // methods directly. Sets that a test wants in the list must be written to the store before
    // this call, or wait for Organize().
    std::unique_ptr<CCoolColorDialog> open() {
        auto dialog = std::make_unique<CCoolColorDialog>(&m_owner);
        dialog->show();
        return dialog;
    }
    int comboIndex(CCoolColorDialog& dialog, const char* name) { return dialog.presetList()->findText(name); }

    arcus_test::TempMachine m_machine;
    CoolColorStore m_store;
    CCoolDialog m_owner;
};

TEST_F(ColorDialog, OkAtOnceReturnsTheDefaultSet) {
    CCoolColorDialog dialog(&m_owner);
    // Armed before exec(), which blocks until the dialog ends; the click then comes from a timer
    // inside the dialog's own event loop.
    cool_test::whenModal([&](QWidget*) { QTest::mouseClick(dialog.okButton(), Qt::LeftButton); });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
    ColorSet set{};
    ASSERT_TRUE(dialog.GetColorSet(&set));
    EXPECT_EQ(set, kMidnightBlue) << "not the owner's colours";
    EXPECT_EQ(dialog.windowTitle(), "Color Settings");
    // Two sets are at work: the dialog paints itself in the owner's colours while it edits the
    // default set, until a choice is applied.
    EXPECT_EQ(dialog.scheme().GetColor(kBackground), 0x111111u) << "it showed the owner's colours";
    EXPECT_FALSE(dialog.GetColorSet(nullptr));
}

TEST_F(ColorDialog, TheStoresDefaultSetForThisProgramComesFirst) {
    ASSERT_TRUE(m_store.write(kDefaultSets, programFile(), kSaved));
    EXPECT_EQ(open()->currentSet(), kSaved);
    // A default that is not 24 bytes is not used.
    const unsigned char shortSet[20] = {1, 2, 3};
    storeRaw(kDefaultSets, programFile(), reg::ValueType::Binary, shortSet, sizeof shortSet);
    EXPECT_EQ(open()->currentSet(), kMidnightBlue);
}

TEST_F(ColorDialog, TwoRandomsInOneSecondAreEqual) {
    auto dialog = open();
    // Equality is expected only within one second, so an attempt during which the clock moved to
    // the next second proves nothing and is repeated, up to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        qint64 before = QDateTime::currentSecsSinceEpoch();
        dialog->ChoosePreset(comboIndex(*dialog, "- Random -"));
        ColorSet first = dialog->currentSet();
        // Another set in between makes sure the second Random really produces its colours anew;
        // otherwise the first result could simply have been left standing.
        dialog->ChoosePreset(comboIndex(*dialog, "Green"));
        dialog->ChoosePreset(comboIndex(*dialog, "- Random -"));
        ColorSet second = dialog->currentSet();
        if (QDateTime::currentSecsSinceEpoch() != before)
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
    EXPECT_EQ(dialog->reflectionsOff()->GetCheck(), 0);
    dialog->ChoosePreset(comboIndex(*dialog, "Black/White"));
    // Mode 9 becomes 8: the reflections bit is cleared and the checkbox, whose sense is the
    // reverse, becomes checked. Unchecking it at the end sets the bit again, 8 to 9.
    EXPECT_EQ(dialog->currentSet().renderMode, 8u);
    EXPECT_EQ(dialog->reflectionsOff()->GetCheck(), 1);
    EXPECT_EQ(dialog->scheme().GetColor(kBackground), 0x383838u);
    EXPECT_EQ(dialog->picker(kText)->color(), 0xFFFFFFu);
    // Every control shows the set.
    ColorRef shown = 0;
    ASSERT_TRUE(dialog->reflectionsOff()->CoolGetColor(kBackground, &shown));
    EXPECT_EQ(shown, 0x383838u);
    dialog->ToggleReflectionsOff(false);
    EXPECT_EQ(dialog->currentSet().renderMode, 9u);
}

TEST_F(ColorDialog, TheWindowsSetTakesTheSystemColoursAndKeepsTheRenderMode) {
    auto dialog = open();
    // Black/White goes first because it leaves values the starting set does not have: render mode
    // 8 instead of 9 and peak colour 0xAAAAAA instead of 0x0000FF. Finding them after the Windows
    // choice shows they were kept and not reset.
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
    std::vector<QString> dialogTitles, mainTitles;
    QObject::connect(dialog.get(), &QWidget::windowTitleChanged,
                     [&](const QString& title) { dialogTitles.push_back(title); });
    QObject::connect(&m_owner, &QWidget::windowTitleChanged,
                     [&](const QString& title) { mainTitles.push_back(title); });
    dialog->ChoosePreset(comboIndex(*dialog, "Hot Metal"));
    // Seven working captions come first, with 0, 3, 6 and so on up to 18 dots, then the old title
    // returns. The main window runs through the same steps and differs only in the last entry.
    std::vector<QString> expected{"Working ",
                                  "Working ...",
                                  "Working ......",
                                  "Working .........",
                                  "Working ............",
                                  "Working ...............",
                                  "Working ..................",
                                  "Color Settings"};
    EXPECT_EQ(dialogTitles, expected);
    expected.back() = "Main";
    EXPECT_EQ(mainTitles, expected);
}

TEST_F(ColorDialog, SavingUnderAnExistingNameAsksFirst) {
    ASSERT_TRUE(m_store.write(kUserSets, "Mine", kSaved));
    auto dialog = open();
    dialog->ChoosePreset(comboIndex(*dialog, "Green"));
    // The answer is queued and the name dialog's handler armed before Save(), because both
    // questions are asked and answered before Save() returns.
    platform::queueMessageBoxAnswer(A::No);
    cool_test::whenModal([](QWidget* modal) { answerName(modal, "Mine"); });
    dialog->Save();
    EXPECT_EQ(m_store.read(kUserSets, "Mine"), kSaved);
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "The color set name 'Mine' is already used!\nDo you want to overwrite it?");
    EXPECT_EQ(boxes[0].buttons, "yesno");

    // The same name with Yes replaces the stored set: 0x5C5C34 is the background of Green, the set
    // current in the dialog.
    platform::queueMessageBoxAnswer(A::Yes);
    cool_test::whenModal([](QWidget* modal) { answerName(modal, "Mine"); });
    dialog->Save();
    EXPECT_EQ(m_store.read(kUserSets, "Mine")->background, 0x5C5C34u);
}

TEST_F(ColorDialog, SavingANewNameListsAndSelectsItWithoutApplying) {
    auto dialog = open();
    cool_test::whenModal([](QWidget* modal) {
        EXPECT_EQ(dynamic_cast<CCoolNameDialog*>(modal)->name(), "New");
        answerName(modal, "Evening");
    });
    dialog->Save();
    EXPECT_EQ(m_store.read(kUserSets, "Evening"), kMidnightBlue);
    EXPECT_EQ(dialog->presetList()->currentText(), "Evening");
    EXPECT_EQ(dialog->currentSet(), kMidnightBlue);
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
}

TEST_F(ColorDialog, NamesThatCannotBeStoredAreNotSaved) {
    auto dialog = open();
    for (QString bad : {QString(""), QString(300, 'x')}) {
        cool_test::whenModal([bad](QWidget* modal) { answerName(modal, bad); });
        dialog->Save();
    }
    EXPECT_EQ(m_store.count(kUserSets), 0);
    // The name has a single backslash. In a key path it would separate two keys, but a set's name
    // is a value name, where it is an ordinary character.
    cool_test::whenModal([](QWidget* modal) { answerName(modal, "back\\slash"); });
    dialog->Save();
    EXPECT_EQ(m_store.read(kUserSets, "back\\slash"), kMidnightBlue) << "a plain value name";
}

TEST_F(ColorDialog, StoredSetsThatAreNotColourSetsAreNotApplied) {
    // A set takes 24 bytes, so 23 and 25 are the nearest wrong sizes on either side. The text
    // value is given exactly 24 bytes, which leaves its type as the only thing wrong with it.
    const unsigned char shortSet[23] = {};
    const unsigned char longSet[25] = {};
    const char text[] = "0123456789012345678901234";
    // Written first by another program, a name longer than the dialog saves hides none after it.
    storeRaw(kUserSets, std::string(300, 'z'), reg::ValueType::Binary, &kSaved, sizeof kSaved);
    storeRaw(kUserSets, "Short", reg::ValueType::Binary, shortSet, sizeof shortSet);
    storeRaw(kUserSets, "Long", reg::ValueType::Binary, longSet, sizeof longSet);
    storeRaw(kUserSets, "Text", reg::ValueType::Sz, text, 24);
    auto dialog = open();
    for (const char* name : {"Short", "Long", "Text"}) {
        int index = comboIndex(*dialog, name);
        // Such values are still listed under their names; it is choosing them that leaves the
        // current set as it was.
        ASSERT_GE(index, 0) << name;
        dialog->ChoosePreset(index);
        EXPECT_EQ(dialog->currentSet(), kMidnightBlue) << name;
    }
    // Organizing refills the list with what the store holds now.
    ASSERT_TRUE(m_store.write(kUserSets, "Good", kSaved));
    // The store changed after the dialog was opened, and the list does not follow by itself, hence
    // -1.
    EXPECT_EQ(comboIndex(*dialog, "Good"), -1);
    cool_test::whenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    dialog->Organize();
    ASSERT_GE(comboIndex(*dialog, "Good"), 0);
    dialog->ChoosePreset(comboIndex(*dialog, "Good"));
    EXPECT_EQ(dialog->currentSet(), kSaved);
}

TEST_F(ColorDialog, PickersOfferTheDialogsAndTheSystemsColours) {
    auto dialog = open();
    // The first five slots follow the field order of ColorSet; the system's colours begin at slot
    // 8, and the slots checked between are white.
    auto custom = dialog->picker(kBackground)->customColors();
    const ColorRef owners[5] = {0x111111, 0x222222, 0x333333, 0x444444, 0x555555};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(custom[std::size_t(i)], owners[i]) << i;
    EXPECT_EQ(custom[5], 0xFFFFFFu);
    EXPECT_EQ(custom[7], 0xFFFFFFu);
    EXPECT_EQ(custom[8], platform::getSysColor(platform::COLOR_DESKTOP));
    EXPECT_EQ(custom[15], platform::getSysColor(platform::COLOR_BTNSHADOW));
    dialog->PickerConfirmed(kFace, 0x00C0C0);
    EXPECT_EQ(dialog->currentSet().face, 0x00C0C0u);
    EXPECT_EQ(dialog->scheme().GetColor(kFaceLight), ScaleColor(0x00C0C0, 1.5f));
    EXPECT_EQ(dialog->picker(kFace)->color(), 0x00C0C0u);
}

class Organize : public ColorDialog {
protected:
    // Reads the names from the store and not from the dialog's list, so the tests see what was
    // really kept. The loop ends at the first index without a name.
    std::vector<std::string> names() {
        std::vector<std::string> all;
        for (int i = 0; auto name = m_store.name(kUserSets, i); ++i)
            all.push_back(*name);
        return all;
    }
    void select(CCoolOrganizeDialog& dialog, const char* name) {
        auto items = dialog.list()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        dialog.list()->setCurrentItem(items.front());
    }
};

TEST_F(Organize, AnEmptyStoreDisablesRenameAndDelete) {
    CCoolOrganizeDialog dialog(&m_owner);
    EXPECT_EQ(dialog.list()->count(), 0);
    EXPECT_FALSE(dialog.renameButton()->isEnabled());
    EXPECT_FALSE(dialog.deleteButton()->isEnabled());
    // The dialog is never shown, so isVisible() would be false for every button. isVisibleTo()
    // tells whether this one would appear once the dialog is shown.
    EXPECT_FALSE(dialog.cancelButton()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Color Sets");
}

TEST_F(Organize, RenamingOntoItselfDoesNothingAndOntoAnotherReplacesSilently) {
    const ColorSet other{0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 9};
    ASSERT_TRUE(m_store.write(kUserSets, "Day", kSaved));
    ASSERT_TRUE(m_store.write(kUserSets, "Night", other));
    CCoolOrganizeDialog dialog(&m_owner);
    EXPECT_TRUE(dialog.renameButton()->isEnabled());
    select(dialog, "Day");
    cool_test::whenModal([](QWidget* modal) { answerName(modal, "Day"); });
    dialog.Rename();
    EXPECT_EQ(names(), (std::vector<std::string>{"Day", "Night"}));

    select(dialog, "Day");
    cool_test::whenModal([](QWidget* modal) { answerName(modal, "Night"); });
    dialog.Rename();
    EXPECT_EQ(names(), (std::vector<std::string>{"Night"}));
    // Night now holds Day's colours and its own are gone. Unlike saving in the colour dialog,
    // renaming onto a used name asks nothing.
    EXPECT_EQ(m_store.read(kUserSets, "Night"), kSaved);
    EXPECT_TRUE(platform::recordedMessageBoxes().empty());
    EXPECT_EQ(dialog.list()->count(), 1);
}

// Registry value names ignore letter case, so day and Day are the same value. Writing the new name
// and then deleting the old one would therefore remove the set; it has to survive, with the new
// spelling.
TEST_F(Organize, RenamingToAnotherLetterCaseKeepsTheSet) {
    ASSERT_TRUE(m_store.write(kUserSets, "day", kSaved));
    CCoolOrganizeDialog dialog(&m_owner);
    select(dialog, "day");
    cool_test::whenModal([](QWidget* modal) { answerName(modal, "Day"); });
    dialog.Rename();
    EXPECT_EQ(names(), (std::vector<std::string>{"Day"}));
    EXPECT_EQ(m_store.read(kUserSets, "Day"), kSaved);
}

TEST_F(Organize, DeleteAsksAndRemovesEverySelectedSet) {
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(m_store.write(kUserSets, name, kSaved));
    CCoolOrganizeDialog dialog(&m_owner);
    dialog.list()->item(0)->setSelected(true);
    dialog.list()->item(2)->setSelected(true);
    platform::queueMessageBoxAnswer(A::No);
    dialog.Delete();
    EXPECT_EQ(names().size(), 3u);
    platform::queueMessageBoxAnswer(A::Yes);
    // The selection outlived the No, so the same two sets, A and C, are deleted without selecting
    // them again.
    dialog.Delete();
    EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
    auto boxes = platform::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Are you sure to delete the selected color sets?");
    EXPECT_EQ(boxes[0].icon, "question");
}

} // namespace
