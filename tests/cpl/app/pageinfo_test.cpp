// The Misc page: each part of the information text and its fallback, the text as the page shows
// it (bold, centred ranges) for a device no driver serves, and the colour settings dialog, whose
// Cancel writes nothing and whose OK is stored and applied.

#include "appfixture.h"
#include "cpl/cool/coolcolordialog.h"
#include "cpl/cool/coolcolorscheme.h"
#include "cpl/infotext.h"
#include "cpl/pageinfo.h"
#include "platform/devices/devicetree.h"
#include "tests/cpl/cool/coolfixture.h"

#include <QTextBlock>
#include <QTextEdit>

using namespace cpl;

namespace {

// The text tests call the formatting functions directly with values made up in the test, so they
// need no device and no started program. The fixture tests start the program and read the same
// text back from the page's control, which also covers what the page feeds into those functions. A
// test that needs a device adds it before start(), because the state found at startup decides
// which page opens and what it says.
class InfoPageTest : public cpl_test::AppTest {};

// The block starts zeroed, so a text shorter than the array is followed by zeros; a longer one is
// cut at the array's end instead of running past it.
kzaudio::FirmwareVersionBlock firmware(std::uint16_t version, std::u16string text) {
    kzaudio::FirmwareVersionBlock block{};
    block.version = version;
    for (std::size_t i = 0; i < text.size() && i < std::size(block.text); ++i)
        block.text[i] = text[i];
    return block;
}

} // namespace

TEST(InfoText, EachPartWithItsFallback) {
    EXPECT_EQ(firmwareText(std::nullopt), "-> Not detected or Mac");
    // The version is read as two hex bytes, the low one padded to two digits: 0x010A gives "1.0a",
    // 0x0203 gives "2.03". The text goes in front of the slash, so an empty text still leaves
    // "/ff.00".
    EXPECT_EQ(firmwareText(firmware(0x010A, u"A12")), "A12/1.0a");
    EXPECT_EQ(firmwareText(firmware(0x0203, u"ABCDEFGHIJ")), "ABCDEFGHIJ/2.03") << "all ten code units";
    EXPECT_EQ(firmwareText(firmware(0xFF00, u"")), "/ff.00");

    EXPECT_EQ(driverLine("ARCUS12M.SYS", std::nullopt), "unknown. (ARCUS12M.SYS not found.)");
    // Only the second and fourth parts need padding to two digits here: 5, 1, 2600, 0 becomes
    // 5.01.2600.00.
    EXPECT_EQ(driverLine("ARCUS12U.SYS", platform::FileVersion{5, 1, 2600, 0}),
              "5.01.2600.00\t(ARCUS12U.SYS)");

    // The last part loses its leading zero (0904 becomes 904) while 09 and 00 keep theirs. A
    // version with too few parts gives the same empty text as no version.
    EXPECT_EQ(directXText(std::string("4.09.00.0904")), "9.0  (4.09.00.904)");
    EXPECT_EQ(directXText(std::string("4.09")), "");
    EXPECT_EQ(directXText(std::nullopt), "");

    // The first number is the platform, 2 for the NT line and 1 for the 9x line. For ME and 98
    // just the low word of the build is shown: 0x0BB8 is 3000 and 0x08AE is 2222. Spaces count in
    // the comparison, trailing ones included, and a system outside the known ones gives an empty
    // text.
    struct Case {
        platform::OsVersion os;
        const char* text;
    } cases[] = {
        {{2, 5, 1, 2600, "Service Pack 2"}, "Windows XPService Pack 2 (5.1 Build 2600)"},
        {{2, 5, 0, 2195, "Service Pack 4"}, "Windows 2000 Service Pack 4 (5.0 Build 2195)"},
        {{2, 4, 0, 1381, "Service Pack 6"}, "Windows NT 4.0.1381 Service Pack 6"},
        {{1, 4, 90, 0x04BD0BB8u, ""}, "Windows ME (4.90.3000)"},
        {{1, 4, 10, 0x040A08AEu, " A"}, "Windows 98 A (4.10.2222) "},
        {{1, 4, 0, 950, ""}, "Windows 95 (4.0.950) "},
        {{2, 6, 0, 6000, ""}, ""},
        {{3, 5, 1, 1, ""}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowsText(c.os), c.text);
}

TEST(InfoText, TheTemplateFilledInOrder) {
    // Each member gets a different word, so two values swapped in the template would show up.
    InfoTexts t{"1.04.00.02", "kernel", "audio", "fw", "win", "dx", "play", "rec", "status"};
    const std::string text = infoText(t);
    // A search with rfind from position 0 can match only at the very start, so 0 means the text
    // begins with this heading.
    EXPECT_EQ(
        text.rfind(
            "\n            Arcus 12 USB\n\n            CntrlPanel: \tVersion 1.04.00.02\t(ARCUS12CPL.EXE)\n",
            0),
        0u)
        << text;
    EXPECT_NE(text.find("Wave Mapper:\tplay\t(Playback)\n            Wave Mapper:\trec\t(Record)\n\nstatus"),
              std::string::npos);
    EXPECT_NE(text.find("DirectX:    \tVersion dx\n"), std::string::npos);
}

TEST_F(InfoPageTest, AKnownDeviceNoDriverServesGetsTheDriverProblemBoldAndCentred) {
    platform::devices::DeviceDescription d;
    d.hardwareId = "USB\\VID_1D2A&PID_0012";
    d.friendlyName = "ARCUS 12 USB";
    d.interfaces = {{kzaudio::GUID_DEVINTERFACE_USB_DEVICE, ""}};
    auto node = platform::devices::addDevice(d);
    ASSERT_FALSE(node.isError());
    CArcus12Sheet& sheet = start();
    EXPECT_EQ(m_app.deviceState(), DeviceState::DriverNotLoaded);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.infoPage());
    QTextDocument* document = sheet.infoPage().textControl()->document();
    for (int line = 0; line < document->blockCount(); ++line) {
        QTextBlock block = document->findBlockByNumber(line);
        SCOPED_TRACE(block.text().toStdString());
        const bool emphasised = line == 1 || line == 8 || line >= 15;
        EXPECT_EQ(block.blockFormat().alignment() == Qt::AlignHCenter, emphasised || line == 7) << line;
        // An empty block has no fragment whose weight could be asked for.
        if (!block.text().isEmpty()) {
            EXPECT_EQ(block.begin().fragment().charFormat().fontWeight() == QFont::Bold, emphasised);
        }
    }
    EXPECT_EQ(document->findBlockByNumber(15).text().toStdString(),
              "Problem: ARCUS 12 USB driver has not been loaded!");
    EXPECT_EQ(document->findBlockByNumber(17).text().toStdString(),
              "and/or update ARCUS 12 USB firmware (see manual)");
    EXPECT_EQ(document->blockCount(), 18);
    // The node was added directly and not through the fixture's plug(), so the test takes it out
    // itself.
    platform::devices::surpriseRemove(node.value());
}

TEST_F(InfoPageTest, TheDriverLinesReadTheVersionsOfTheDriverFilesInTheMachine) {
    CArcus12Sheet& sheet = start();
    const std::string text = sheet.infoPage().textControl()->toPlainText().toStdString();
    EXPECT_NE(text.find("Driver:     \tVersion unknown. (ARCUS12M.SYS not found.)"), std::string::npos)
        << text;
    // Built from the version macro, so the expectation follows the program's version without an
    // edit here.
    const std::string own = fileVersionText(platform::FileVersion ARCUS_VERSION_PARTS);
    EXPECT_NE(text.find("CntrlPanel: \tVersion " + own + "\t(ARCUS12CPL.EXE)"), std::string::npos) << text;
    EXPECT_NE(text.find("DirectX:    \tVersion 9.0  (4.09.00.904)"), std::string::npos) << text;
    EXPECT_NE(text.find("Windows:    \tWindows XPService Pack 2 (5.1 Build 2600)"), std::string::npos)
        << text;
}

TEST_F(InfoPageTest, TheColourDialogsCancelWritesNothingAndItsOkIsStoredAndApplied) {
    CArcus12Sheet& sheet = start();
    const char* names[] = {"ColBgrd", "ColText", "ColLum", "ColSelLow", "ColSelHi", "RenderMode"};
    // The answer is set up before the call, since the dialog is closed while OnColorSettings is
    // still running. Cancel has to be tested first: once OK has stored the values, their absence
    // can no longer show that Cancel wrote nothing.
    cool_test::whenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    sheet.infoPage().OnColorSettings();
    for (const char* name : names)
        EXPECT_FALSE(m_app.settings().Read(name).has_value()) << name;

    cool_test::whenModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    sheet.infoPage().OnColorSettings();
    for (const char* name : names)
        EXPECT_TRUE(m_app.settings().Read(name).has_value()) << name;
    // Only bit 3 is checked; the other bits of the mode are left open.
    EXPECT_EQ(*m_app.settings().Read("RenderMode") & 8u, 8u);
    EXPECT_EQ(sheet.scheme().GetColor(cool::kBackground), *m_app.settings().Read("ColBgrd"));
}
