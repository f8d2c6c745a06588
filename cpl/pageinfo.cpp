/*
 * Builds the page's text anew at each activation and after a colour change, then styles it in
 * place. RefreshInfo replaces the whole text, and formatText finds the lines to emphasise by the
 * constants of infotext.h, so the text's line layout and those constants must change together. The
 * colour button runs a modal dialog whose result goes to the settings, then to the main window and
 * last back into this text.
 */
#include "cpl/pageinfo.h"

#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"
#include "cpl/cool/coolcolordialog.h"
#include "cpl/infotext.h"
#include "cpl/pagetemplate.h"

#include "platform/dialog/dialogcodes.h"

namespace cpl {

using namespace platform;

namespace {

// Dialog 132: the text in its "About" frame, the colour settings button below it.
std::vector<std::uint8_t> infoTemplate() {
    constexpr std::uint32_t kChild = WS_CHILD | WS_VISIBLE;
    DialogTemplate t = pageTemplate("Misc", 312, 185);
    t.add(kClassButton, "About", CPageInfo::kAboutId, units(0, 0, 312, 185), kChild | BS_GROUPBOX);
    t.add(RICHEDIT_CLASSA, "", CPageInfo::kTextId, units(7, 12, 298, 144),
          kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL);
    t.add(kClassButton, "Color Settings", CPageInfo::kColorSettingsId, units(7, 161, 80, 16),
          kChild | WS_TABSTOP | BS_PUSHBUTTON);
    return bytesOf(t);
}

} // namespace

CPageInfo::CPageInfo(CArcus12App& app) : CCoolPropertyPage(infoTemplate(), "Misc"), m_app(app) {}

bool CPageInfo::OnInitDialog() {
    m_about.SubclassDlgItem(kAboutId, *this);
    m_text.SubclassDlgItem(kTextId, *this);
    m_colors.SubclassDlgItem(kColorSettingsId, *this);
    return CCoolPropertyPage::OnInitDialog();
}

bool CPageInfo::OnSetActive() {
    bool shown = CCoolPropertyPage::OnSetActive();
    RefreshInfo();
    return shown;
}

bool CPageInfo::OnCommand(WParam wParam, LParam lParam) {
    if (loWord(wParam) == kColorSettingsId && hiWord(wParam) == BN_CLICKED) {
        OnColorSettings();
        return true;
    }
    return CCoolPropertyPage::OnCommand(wParam, lParam);
}

void CPageInfo::RefreshInfo() {
    if (!IsWindow())
        return;
    m_text.SetWindowText(infoText(gatherInfo(m_app)));
    // Selects everything, since the indent and tab stops that formatText sets first act on the
    // selected paragraphs.
    m_text.SetSel(0, -1);
    formatText();
}

void CPageInfo::selectLines(int first, int end) {
    int from = m_text.LineIndex(first);
    // A line past the last gives -1, and a selection that ends at -1 runs to the end of the text.
    int to = m_text.LineIndex(end);
    m_text.SetSel(from, to);
}

void CPageInfo::formatText() {
    m_text.SetBackgroundColor(scheme().GetColor(cool::kFaceShadow));
    CHARFORMATA plain;
    plain.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    plain.dwEffects = 0;
    plain.crTextColor = scheme().GetColor(cool::kFaceBright);
    m_text.SetDefaultCharFormat(plain);
    PARAFORMAT paragraph;
    paragraph.dwMask = PFM_STARTINDENT | PFM_TABSTOPS;
    paragraph.dxStartIndent = 0;
    paragraph.cTabCount = 2;
    paragraph.rgxTabs[0] = kFirstTabTwips;
    paragraph.rgxTabs[1] = kSecondTabTwips;
    m_text.SetParaFormat(paragraph);
    m_text.SetSel(0, 0);
    const std::pair<int, int> emphasised[] = {{kSystemInformationLine - 1, kSystemInformationLine + 1},
                                              {kTitleLine, kTitleLine + 1},
                                              {kStatusLine, kStatusLine + 3}};
    for (auto [first, end] : emphasised) {
        selectLines(first, end);
        CHARFORMATA bold;
        // The mask names bold alone, so the text colour set above stays; likewise the alignment
        // mask below leaves the indent and tab stops.
        bold.dwMask = CFM_BOLD;
        bold.dwEffects = CFE_BOLD;
        m_text.SetSelectionCharFormat(bold);
        PARAFORMAT centred;
        centred.dwMask = PFM_ALIGNMENT;
        centred.wAlignment = PFA_CENTER;
        m_text.SetParaFormat(centred);
    }
    m_text.SetSel(0, 0);
}

void CPageInfo::OnColorSettings() {
    auto* sheet = dynamic_cast<CArcus12Sheet*>(FromHandle(GetParent()));
    // Without the main window as parent there is nothing to own the dialog or take the colours, so
    // nothing opens.
    if (!sheet)
        return;
    cool::CCoolColorDialog dialog(sheet);
    if (dialog.DoModal() != IDOK)
        return;
    cool::ColorSet set{};
    dialog.GetColorSet(&set);
    PanelColors colors;
    colors.background = set.background;
    colors.text = set.text;
    colors.luminance = set.face;
    colors.levelHigh = set.peakHigh;
    colors.levelLow = set.peakLow;
    // The automatic shades bit is added to whatever mode the dialog returned, so both the stored
    // and the applied colours carry it.
    colors.renderMode = set.renderMode | cool::kAutomaticShades;
    writePanelColors(m_app.settings(), colors);
    sheet->ApplyPanelColors(colors);
    // The text's own colours are set as it is built.
    RefreshInfo();
    Invalidate(true);
}

} // namespace cpl
