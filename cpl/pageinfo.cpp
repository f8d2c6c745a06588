/*
 * Shows a text that is gathered anew at each activation and after a colour change, then formatted
 * by line number. Content and format are separate passes: RefreshInfo replaces the whole text, and
 * formatText lays colours, tabs and emphasis over it. Accepted colours go from the dialog to the
 * settings, then to the sheet, and last into a rebuilt text.
 */
#include "cpl/pageinfo.h"

#include "cpl/arcus12app.h"
#include "cpl/arcus12sheet.h"
#include "cpl/cool/coolbutton.h"
#include "cpl/cool/coolcolordialog.h"
#include "cpl/cool/cooldc.h"
#include "cpl/cool/coolid.h"
#include "cpl/cool/coolstatic.h"
#include "cpl/infotext.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace cpl {

using namespace cool;

namespace {

constexpr QSize kPageSize{468, 300};

// Twips at the screen's resolution.
qreal pixelsOfTwips(int twips, const QWidget* widget) {
    // At 96 dots per inch the tab stops of 2100 and 4500 twips fall at 140 and 300 pixels.
    return twips * widget->logicalDpiX() / 1440.0;
}

// From the first character of line `first` to the first character of line `end` (to the end of
// the text when there is no such line), as the control counts lines. The range stops before the
// end line's first character: a selection that reaches into a paragraph would format it too.
QTextCursor lineRange(QTextDocument* document, int first, int end) {
    QTextCursor cursor(document);
    QTextBlock from = document->findBlockByNumber(first);
    if (!from.isValid())
        return cursor;
    cursor.setPosition(from.position());
    QTextBlock to = document->findBlockByNumber(end);
    if (to.isValid())
        cursor.setPosition(to.position() - 1, QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

CPageInfo::CPageInfo(CArcus12App& app) : CCoolPropertyPage("Misc"), m_app(app) {
    resize(kPageSize);
    m_about = new CCoolStatic("About", this);
    setControlId(m_about, kAboutId);
    m_about->SetGroupBox(true);
    m_about->setGeometry(0, 0, kPageSize.width(), kPageSize.height());
    m_text = new QTextEdit(this);
    setControlId(m_text, kTextId);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->setGeometry(10, 20, kPageSize.width() - 20, 234);
    m_colors = new CCoolButton("Color Settings", bs::kPushButton, this);
    setControlId(m_colors, kColorSettingsId);
    m_colors->setGeometry(10, 262, 120, 26);
    connect(m_colors, &QAbstractButton::clicked, this, [this] { OnColorSettings(); });
}

void CPageInfo::OnInitDialog() {
    CCoolPropertyPage::OnInitDialog();
    // Opens RefreshInfo, which does nothing until the base class has finished its initialisation.
    m_created = true;
}

void CPageInfo::OnSetActive() {
    RefreshInfo();
}

void CPageInfo::RefreshInfo() {
    if (!m_created)
        return;
    // The new text arrives without the page's emphasis, so formatText has to follow each time.
    m_text->setPlainText(QString::fromStdString(infoText(gatherInfo(m_app))));
    formatText();
}

void CPageInfo::formatText() {
    QTextDocument* document = m_text->document();
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    QPalette palette = m_text->palette();
    // Base is the palette role a text view paints its background with.
    palette.setColor(QPalette::Base, toQColor(scheme().GetColor(kFaceShadow)));
    m_text->setPalette(palette);
    QTextCharFormat plain;
    plain.setForeground(toQColor(scheme().GetColor(kFaceBright)));
    plain.setFontWeight(QFont::Normal);
    plain.setFontItalic(false);
    plain.setFontUnderline(false);
    plain.setFontStrikeOut(false);
    // Replaces the character format of the whole text, so it has to come before the bold ranges;
    // after them it would wipe them out.
    all.setCharFormat(plain);
    QTextBlockFormat paragraph;
    paragraph.setIndent(0);
    paragraph.setTextIndent(0);
    paragraph.setTabPositions({QTextOption::Tab(pixelsOfTwips(kFirstTabTwips, this), QTextOption::LeftTab),
                               QTextOption::Tab(pixelsOfTwips(kSecondTabTwips, this), QTextOption::LeftTab)});
    all.setBlockFormat(paragraph);
    const std::pair<int, int> emphasised[] = {{kSystemInformationLine - 1, kSystemInformationLine + 1},
                                              {kTitleLine, kTitleLine + 1},
                                              {kStatusLine, kStatusLine + 3}};
    for (auto [first, end] : emphasised) {
        QTextCursor range = lineRange(document, first, end);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        // Merging changes the weight alone and keeps the colour set above; the block merge below
        // keeps the tab stops in the same way.
        range.mergeCharFormat(bold);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        range.mergeBlockFormat(centred);
    }
    // Leaves the caret at the first character with nothing selected.
    QTextCursor start(document);
    m_text->setTextCursor(start);
}

void CPageInfo::OnColorSettings() {
    // Without the main sheet as parent there is nothing to apply colours to, so no dialog opens.
    auto* sheet = dynamic_cast<CArcus12Sheet*>(parentWidget());
    if (!sheet)
        return;
    CCoolColorDialog dialog(sheet);
    // A cancelled dialog changes neither the settings nor the window.
    if (dialog.exec() != QDialog::Accepted)
        return;
    ColorSet set{};
    dialog.GetColorSet(&set);
    // The two structures name some fields differently: face becomes luminance, and peakHigh and
    // peakLow become levelHigh and levelLow.
    PanelColors colors;
    colors.background = set.background;
    colors.text = set.text;
    colors.luminance = set.face;
    colors.levelHigh = set.peakHigh;
    colors.levelLow = set.peakLow;
    // This flag is set whatever render mode the dialog returns.
    colors.renderMode = set.renderMode | kAutomaticShades;
    writePanelColors(m_app.settings(), colors);
    sheet->ApplyPanelColors(colors);
    // The text's own colours are set as it is built.
    RefreshInfo();
    update();
}

} // namespace cpl
