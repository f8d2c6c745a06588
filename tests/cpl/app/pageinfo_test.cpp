// The Misc page: each part of the information text and its fallback, the text as the page shows
// it (bold, centred ranges) for a device no driver serves, and the colour settings dialog, whose
// Cancel writes nothing and whose OK is stored and applied.

#include "appfixture.h"
#include "cpl/cool/coolcolordialog.h"
#include "cpl/cool/coolcolorscheme.h"
#include "cpl/infotext.h"
#include "cpl/pageinfo.h"
#include "platform/devices/devicetree.h"
#include "platform/dialog/dialogcodes.h"
#include "tests/cpl/cool/coolfixture.h"

#include <cstring>

using namespace cpl;

namespace {

class InfoPageTest : public cpl_test::AppTest {};

// The rich text's lines as the control counts them: text, whether centred, whether bold.
int lineCount(const fw::CRichEditCtrl& text) {
    return static_cast<int>(text.SendMessage(platform::EM_GETLINECOUNT));
}

// EM_LINELENGTH takes the index of a character and not the number of a line, so the line's start
// is looked up first and serves for both the length and the range.
std::string lineText(const fw::CRichEditCtrl& text, int line) {
    int start = text.LineIndex(line);
    int length =
        static_cast<int>(text.SendMessage(platform::EM_LINELENGTH, static_cast<platform::WParam>(start)));
    // One byte more than the line holds, for the zero that EM_GETTEXTRANGE writes behind the text.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    platform::TEXTRANGEA range{{start, start + length}, buffer.data()};
    text.SendMessage(platform::EM_GETTEXTRANGE, 0, reinterpret_cast<platform::LParam>(&range));
    // The buffer was filled with zeros, so cutting at the first one also gives the right length
    // when the control copies fewer characters than asked.
    buffer.resize(std::strlen(buffer.c_str()));
    // Without the paragraph's end.
    while (!buffer.empty() && (buffer.back() == '\n' || buffer.back() == '\r'))
        buffer.pop_back();
    return buffer;
}

// Alignment belongs to the whole paragraph, so an empty selection at the line's start is enough to
// ask for it. This moves the control's selection.
bool centred(fw::CRichEditCtrl& text, int line) {
    int start = text.LineIndex(line);
    text.SetSel(start, start);
    platform::PARAFORMAT format;
    text.SendMessage(platform::EM_GETPARAFORMAT, 0, reinterpret_cast<platform::LParam>(&format));
    return format.wAlignment == platform::PFA_CENTER;
}

// Bold belongs to characters, so one has to be selected. An empty line has none of its own, which
// is why the caller asks only about lines with text. The selection moves here too.
bool boldAtStart(fw::CRichEditCtrl& text, int line) {
    int start = text.LineIndex(line);
    text.SetSel(start, start + 1);
    platform::CHARFORMATA format;
    text.SendMessage(platform::EM_GETCHARFORMAT, platform::SCF_SELECTION,
                     reinterpret_cast<platform::LParam>(&format));
    return format.dwEffects & platform::CFE_BOLD;
}

// The block starts zeroed and a longer text is cut at the field's size. A text that fills the
// field leaves no zero behind it, so a reader has to stop at the field's end.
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
    // The high byte is the major number and the low byte the minor one, both in hexadecimal, the
    // minor with two digits: 0x010A gives 1 and 0a. An empty name still leaves the slash, as the
    // last case shows.
    EXPECT_EQ(firmwareText(firmware(0x010A, u"A12")), "A12/1.0a");
    EXPECT_EQ(firmwareText(firmware(0x0203, u"ABCDEFGHIJ")), "ABCDEFGHIJ/2.03") << "all ten code units";
    EXPECT_EQ(firmwareText(firmware(0xFF00, u"")), "/ff.00");

    // Without a version the file's name moves into the message. With one, the parts after the
    // first are padded to two digits, so 5, 1, 2600, 0 becomes 5.01.2600.00.
    EXPECT_EQ(driverLine("ARCUS12M.SYS", std::nullopt), "unknown. (ARCUS12M.SYS not found.)");
    EXPECT_EQ(driverLine("ARCUS12U.SYS", platform::FileVersion{5, 1, 2600, 0}),
              "5.01.2600.00\t(ARCUS12U.SYS)");

    // The last part loses its leading zero, 0904 to 904. A string with too few parts is treated
    // like a missing one and gives an empty text.
    EXPECT_EQ(directXText(std::string("4.09.00.0904")), "9.0  (4.09.00.904)");
    EXPECT_EQ(directXText(std::string("4.09")), "");
    EXPECT_EQ(directXText(std::nullopt), "");

    // The first number is the platform: 2 for the NT line, 1 for Windows 95, 98 and ME. On the
    // latter only the low 16 bits of the build count: 0x04BD0BB8 ends in 0x0BB8, which is 3000,
    // and 0x040A08AE in 0x08AE, which is 2222. The last two cases, a version and a platform not in
    // the list, give an empty text. Spaces are compared too, also those at the end.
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
    // Each field holds a different word, so two fields filled in the wrong order would show in the
    // text.
    InfoTexts t{"1.04.00.02", "kernel", "audio", "fw", "win", "dx", "play", "rec", "status"};
    const std::string text = infoText(t);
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
    // Added before start(), so the program finds the device at its first look and no arrival is
    // involved.
    platform::devices::DeviceDescription d;
    d.hardwareId = "USB\\VID_1D2A&PID_0012";
    d.friendlyName = "ARCUS 12 USB";
    d.interfaces = {{kzaudio::GUID_DEVINTERFACE_USB_DEVICE, ""}};
    auto node = platform::devices::addDevice(d);
    ASSERT_FALSE(node.isError());
    CArcus12Sheet& sheet = start();
    EXPECT_EQ(m_app.deviceState(), DeviceState::DriverNotLoaded);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.infoPage());
    fw::CRichEditCtrl& text = *sheet.infoPage().textControl();
    for (int line = 0; line < lineCount(text); ++line) {
        SCOPED_TRACE(lineText(text, line));
        const bool emphasised = line == 1 || line == 8 || line >= 15;
        EXPECT_EQ(centred(text, line), emphasised || line == 7) << line;
        if (!lineText(text, line).empty()) {
            EXPECT_EQ(boldAtStart(text, line), emphasised);
        }
    }
    EXPECT_EQ(lineText(text, 15), "Problem: ARCUS 12 USB driver has not been loaded!");
    EXPECT_EQ(lineText(text, 17), "and/or update ARCUS 12 USB firmware (see manual)");
    EXPECT_EQ(lineCount(text), 18);
    platform::devices::surpriseRemove(node.value());
}

TEST_F(InfoPageTest, TheDriverLinesReadTheVersionsOfTheDriverFilesInTheMachine) {
    CArcus12Sheet& sheet = start();
    const std::string text = sheet.infoPage().textControl()->GetWindowText();
    EXPECT_NE(text.find("Driver:     \tVersion unknown. (ARCUS12M.SYS not found.)"), std::string::npos)
        << text;
    // The macro supplies the initialiser with its brackets, so the expected text follows the
    // program's version number without a change here.
    const std::string own = fileVersionText(platform::FileVersion ARCUS_VERSION_PARTS);
    EXPECT_NE(text.find("CntrlPanel: \tVersion " + own + "\t(ARCUS12CPL.EXE)"), std::string::npos) << text;
    EXPECT_NE(text.find("DirectX:    \tVersion 9.0  (4.09.00.904)"), std::string::npos) << text;
    EXPECT_NE(text.find("Windows:    \tWindows XPService Pack 2 (5.1 Build 2600)"), std::string::npos)
        << text;
}

TEST_F(InfoPageTest, TheColourDialogsCancelWritesNothingAndItsOkIsStoredAndApplied) {
    CArcus12Sheet& sheet = start();
    const char* names[] = {"ColBgrd", "ColText", "ColLum", "ColSelLow", "ColSelHi", "RenderMode"};
    // Set up before OnColorSettings, because that call does not return until the dialog is closed.
    // The command is posted, so the dialog takes it from its message queue like a user's click.
    cool_test::whenModal([](platform::Hwnd dialog) {
        platform::postMessage(dialog, platform::WM_COMMAND, platform::IDCANCEL, 0);
    });
    sheet.infoPage().OnColorSettings();
    // This also shows that none of the names was stored beforehand, so finding them after OK
    // proves that OK wrote them.
    for (const char* name : names)
        EXPECT_FALSE(m_app.settings().Read(name).has_value()) << name;

    cool_test::whenModal([](platform::Hwnd dialog) {
        platform::postMessage(dialog, platform::WM_COMMAND, platform::IDOK, 0);
    });
    sheet.infoPage().OnColorSettings();
    for (const char* name : names)
        EXPECT_TRUE(m_app.settings().Read(name).has_value()) << name;
    // Only this one bit is checked; the other bits of the value are left open.
    EXPECT_EQ(*m_app.settings().Read("RenderMode") & 8u, 8u);
    // Comparing the sheet's scheme with the stored value shows that the colour was both saved and
    // put to use.
    EXPECT_EQ(sheet.scheme().GetColor(cool::kBackground), *m_app.settings().Read("ColBgrd"));
}
