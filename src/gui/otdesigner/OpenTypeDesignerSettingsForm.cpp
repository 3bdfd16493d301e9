/*
 * Edits the designer's settings on two pages that keep their state in different ways. On the
 * visual page the widgets themselves hold the values between Initialize and Finalize. On the code
 * page changes go into fCodeSettings, a copy from which ShowCodeSettings redraws the widgets.
 * Neither reaches the application settings before Finalize, so the order is Initialize, run the
 * dialog, then Finalize if it was accepted.
 */
#include "gui/otdesigner/OpenTypeDesignerSettingsForm.h"

#include "framework/utils.color.h"
#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/KvcSpTBXColorButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

constexpr int kDesignerSettingsHelpContext = 349;
// Limits in points for the editor font; SelectFont pulls a size outside them to the nearer end.
constexpr int kMinFontDialogSize = 4;
constexpr int kMaxFontDialogSize = 64;
// The values are the positions of the entries in cbElement, so the enum and that list must keep
// the same order.
enum TElement { elEditor, elLineNumbers };

// 0xAARRGGBB to a screen colour (0x00BBGGRR), the alpha dropped.
TColor ScreenColorOf(TAlphaColor aColor)
{
    // For example 0xFF336699 (red 33, green 66, blue 99) becomes 0x00996633.
    return SwapRedBlue(aColor);
}

// A button's colour as the opaque alpha colour the drawing code reads; a
// system colour is stored as what it is on this system now.
TAlphaColor StoredColorOf(const shell::TSpTBXColorButton &aButton)
{
    return ColorToARGB(aButton.ColorActive());
}

} // namespace

TFormOpenTypeDesignerSettings::TFormOpenTypeDesignerSettings(QWidget *aOwner, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fSettings(aSettings)
{
    // Loaded first, because ShowCodeSettings at the end of the constructor fills the widgets from
    // this copy.
    fCodeSettings.LoadFromSettings(fSettings);
    setObjectName(QStringLiteral("FormOpenTypeDesignerSettings"));
    setWindowTitle(QStringLiteral("OpenType Designer Settings"));
    auto *layout = new QVBoxLayout(this);
    pcTabs = new QTabWidget(this);
    pcTabs->setObjectName(QStringLiteral("pcTabs"));
    pcTabs->addTab(CreateVisualEditorPage(), QStringLiteral("Visual Editor"));
    pcTabs->addTab(CreateCodeEditorPage(), QStringLiteral("Code Editor"));
    layout->addWidget(pcTabs, 1);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kDesignerSettingsHelpContext);
    btnOk = buttons.Ok;
    // Accepting only closes the dialog with a positive result; nothing is stored here.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    ShowCodeSettings();
}

// Makes a button whose default and active colours start out equal. The active one is replaced
// later by the stored setting, while the default stays as given unless it is set again, as
// ShowElementColors does.
shell::TSpTBXColorButton *TFormOpenTypeDesignerSettings::ColorButton(QWidget *aParent, const char *aName,
                                                                    quint32 aDefault)
{
    auto *button = new shell::TSpTBXColorButton(aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->SetColorDefault(aDefault);
    button->SetColorActive(aDefault);
    return button;
}

QCheckBox *TFormOpenTypeDesignerSettings::CheckBox(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *box = new QCheckBox(aText, aParent);
    box->setObjectName(QString::fromLatin1(aName));
    return box;
}

QWidget *TFormOpenTypeDesignerSettings::CreateVisualEditorPage()
{
    // Created without a parent; the tab widget takes ownership when the constructor adds the page.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsVisualEditor"));
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox(QStringLiteral(" Colors "), page);
    auto *grid = new QGridLayout(group);
    btnGrid = ColorButton(group, "btnGrid", MakeColor(192, 192, 192));
    btnBackground = ColorButton(group, "btnBackground", clWindow);
    btnBaseLine = ColorButton(group, "btnBaseLine", MakeColor(255, 0, 0));
    // Plain numbers here are screen colours with blue in the high byte: 0x0066FF is red FF, green
    // 66, blue 00, an orange. The next one, 0xF0B080, is red 80, green B0, blue F0, a light blue.
    btnGlyphFillColor = ColorButton(group, "btnGlyphFillColor", 0x0066FF);
    btnAnchorCloud = ColorButton(group, "btnAnchorCloud", 0xF0B080);
    cbShowGrid = CheckBox(group, "cbShowGrid", QStringLiteral("Show grid"));
    cbShowBearings = CheckBox(group, "cbShowBearings", QStringLiteral("Show bearings"));
    cbShowBaseline = CheckBox(group, "cbShowBaseline", QStringLiteral("Show baseline"));
    cbFillGlyphOutlines = CheckBox(group, "cbFillGlyphOutlines", QStringLiteral("Fill glyph outlines"));
    cbShowAnchorCloud = CheckBox(group, "cbShowAnchorCloud", QStringLiteral("Show anchor cloud"));
    // Each entry becomes one grid row of label, colour button and check box. Sharing a row does
    // not tie two settings together: the bearings switch sits beside the background colour but is
    // stored on its own.
    const struct {
        const char *Label;
        shell::TSpTBXColorButton *Button;
        QCheckBox *Box;
    } rows[] = {
        {"Grid", btnGrid, cbShowGrid},
        {"Background", btnBackground, cbShowBearings},
        {"Baseline", btnBaseLine, cbShowBaseline},
        {"Glyph outlines", btnGlyphFillColor, cbFillGlyphOutlines},
        {"Anchor cloud", btnAnchorCloud, cbShowAnchorCloud},
    };
    for (int row = 0; row < int(std::size(rows)); ++row) {
        grid->addWidget(new QLabel(QString::fromLatin1(rows[row].Label), group), row, 0);
        grid->addWidget(rows[row].Button, row, 1);
        grid->addWidget(rows[row].Box, row, 2);
    }
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget *TFormOpenTypeDesignerSettings::CreateCodeEditorPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsCodeEditor"));
    auto *layout = new QVBoxLayout(page);

    auto *options = new QGroupBox(QStringLiteral(" Editor Options "), page);
    auto *optionsGrid = new QGridLayout(options);
    optionsGrid->addWidget(new QLabel(QStringLiteral("Font:"), options), 0, 0);
    // The text is a placeholder that ShowCodeSettings replaces before the constructor ends.
    lblSelectedFont = new QLabel(QStringLiteral("%font%"), options);
    lblSelectedFont->setObjectName(QStringLiteral("lblSelectedFont"));
    optionsGrid->addWidget(lblSelectedFont, 0, 1);
    btnSelect = new QPushButton(QStringLiteral("Select"), options);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    // Push buttons in a dialog are auto-default, so without this Enter could open the font dialog
    // while this button has the focus.
    btnSelect->setAutoDefault(false);
    connect(btnSelect, &QPushButton::clicked, this, &TFormOpenTypeDesignerSettings::SelectFont);
    optionsGrid->addWidget(btnSelect, 0, 2);
    cbShowLineNumbers = CheckBox(options, "cbShowLineNumbers", QStringLiteral("Show line numbers"));
    cbUseLineWrapping = CheckBox(options, "cbUseLineWrapping", QStringLiteral("Use line wrapping"));
    cbShowLineNumbers->setChecked(true);
    cbUseLineWrapping->setChecked(true);
    // Uses clicked, which setChecked does not emit, so only a user's click writes to the copy and
    // ShowCodeSettings can fill the boxes without writing back.
    connect(cbShowLineNumbers, &QCheckBox::clicked, this,
            [this](bool aChecked) { fCodeSettings.SetShowLineNumbers(aChecked); });
    connect(cbUseLineWrapping, &QCheckBox::clicked, this,
            [this](bool aChecked) { fCodeSettings.SetUseLineWrapping(aChecked); });
    optionsGrid->addWidget(cbShowLineNumbers, 1, 1, 1, 2);
    optionsGrid->addWidget(cbUseLineWrapping, 2, 1, 1, 2);
    optionsGrid->setColumnStretch(1, 1);
    layout->addWidget(options);

    auto *colors = new QGroupBox(QStringLiteral(" Colors "), page);
    auto *colorsGrid = new QGridLayout(colors);
    cbQuickPick = new QComboBox(colors);
    cbQuickPick->setObjectName(QStringLiteral("cbQuickPick"));
    // The position in this list is cast straight to TQuickPickSetting below, so the entries must
    // stay in the order of that enum.
    cbQuickPick->addItems({QStringLiteral("Custom"), QStringLiteral("Default Light"), QStringLiteral("Default Dark")});
    // The activated signal comes only from a user's choice. The setCurrentIndex calls elsewhere
    // therefore don't apply a scheme, which could replace colours the user has picked.
    connect(cbQuickPick, &QComboBox::activated, this, [this](int aIndex) {
        fCodeSettings.SetQuickPick(TQuickPickSetting(aIndex), fSettings.OTLFEditorSettings);
        // A scheme can change several values at once, so the whole page is redrawn from the copy.
        ShowCodeSettings();
    });
    cbElement = new QComboBox(colors);
    cbElement->setObjectName(QStringLiteral("cbElement"));
    cbElement->addItems({QStringLiteral("Editor"), QStringLiteral("Line numbers")});
    // Connected after the entries are added. Adding the first entry to an empty box changes its
    // current index, and ShowElementColors would then run while the two colour buttons below are
    // still null.
    connect(cbElement, &QComboBox::currentIndexChanged, this, [this] { ShowElementColors(); });
    btnForeGroundColor = ColorButton(colors, "btnForeGroundColor", clBlack);
    btnBackgroundColor = ColorButton(colors, "btnBackgroundColor", clWhite);
    // Both buttons serve whichever element is selected; the flag only tells which of the two was
    // changed.
    btnForeGroundColor->OnChange = [this](shell::TSpTBXColorButton *) { ElementColorChosen(true); };
    btnBackgroundColor->OnChange = [this](shell::TSpTBXColorButton *) { ElementColorChosen(false); };
    const struct {
        const char *Label;
        QWidget *Control;
    } rows[] = {{"Quick pick:", cbQuickPick},
                {"Element:", cbElement},
                {"Foreground:", btnForeGroundColor},
                {"Background:", btnBackgroundColor}};
    for (int row = 0; row < int(std::size(rows)); ++row) {
        colorsGrid->addWidget(new QLabel(QString::fromLatin1(rows[row].Label), colors), row, 0);
        colorsGrid->addWidget(rows[row].Control, row, 1, Qt::AlignLeft);
    }
    colorsGrid->setColumnStretch(1, 1);
    layout->addWidget(colors);
    layout->addStretch();
    return page;
}

void TFormOpenTypeDesignerSettings::Initialize(int aPageIndex)
{
    btnGlyphFillColor->SetColorActive(ScreenColorOf(fSettings.OTDGlyphFillColor));
    cbFillGlyphOutlines->setChecked(fSettings.OTDFillGlyphOutlines);
    btnGrid->SetColorActive(ScreenColorOf(fSettings.KerningColorGridLines));
    btnBackground->SetColorActive(ScreenColorOf(fSettings.KerningColorBackground));
    btnBaseLine->SetColorActive(ScreenColorOf(fSettings.KerningColorBaseLine));
    btnAnchorCloud->SetColorActive(ScreenColorOf(fSettings.KerningColorAnchorCloud));
    cbShowGrid->setChecked(fSettings.KerningShowGridLines);
    cbShowBearings->setChecked(fSettings.KerningShowBearingLines);
    cbShowBaseline->setChecked(fSettings.KerningShowBaseLine);
    cbShowAnchorCloud->setChecked(fSettings.KerningShowAnchorCloud);
    // Reads the copy afresh, so edits left from an earlier run that was cancelled are dropped and
    // changes made to the settings since construction are picked up.
    fCodeSettings.LoadFromSettings(fSettings);
    ShowCodeSettings();
    // With the tabs hidden the user sees only the page the host asked for; Finalize still stores
    // both.
    pcTabs->tabBar()->hide();
    // An index out of range goes to the nearest page: with two pages, 5 becomes 1 and -1 becomes
    // 0.
    pcTabs->setCurrentIndex(qBound(0, aPageIndex, pcTabs->count() - 1));
}

// Brings the code page in line with fCodeSettings. It is called after each change that may touch
// more than one widget: loading, a quick pick or a new font.
void TFormOpenTypeDesignerSettings::ShowCodeSettings()
{
    cbQuickPick->setCurrentIndex(int(fCodeSettings.QuickPick()));
    const QFont &font = fCodeSettings.EditorFont();
    lblSelectedFont->setText(QStringLiteral("%1, %2").arg(font.family()).arg(font.pointSize()));
    cbShowLineNumbers->setChecked(fCodeSettings.ShowLineNumbers());
    cbUseLineWrapping->setChecked(fCodeSettings.UseLineWrapping());
    ShowElementColors();
}

void TFormOpenTypeDesignerSettings::ShowElementColors()
{
    // Stays set until both buttons are filled, so that ElementColorChosen returns at once if a
    // button reports a change meanwhile.
    fChanging = true;
    if (cbElement->currentIndex() == elLineNumbers) {
        // The default colours depend on the element too, so they are swapped along with the active
        // ones. Both greys have equal red, green and blue, so the byte order doesn't matter for
        // them.
        btnForeGroundColor->SetColorDefault(0x808080);
        btnBackgroundColor->SetColorDefault(0xF4F4F4);
        btnForeGroundColor->SetColorActive(fCodeSettings.LineForeColor());
        btnBackgroundColor->SetColorActive(fCodeSettings.LineBackColor());
    } else {
        btnForeGroundColor->SetColorDefault(clBlack);
        btnBackgroundColor->SetColorDefault(clWhite);
        btnForeGroundColor->SetColorActive(fCodeSettings.EditorForeColor());
        btnBackgroundColor->SetColorActive(fCodeSettings.EditorBackColor());
    }
    fChanging = false;
}

// Stores a user's colour in the copy, under the element selected in cbElement, and turns the
// scheme to "Custom", since the colours no longer have to match a ready-made one.
void TFormOpenTypeDesignerSettings::ElementColorChosen(bool aForeground)
{
    if (fChanging)
        return;
    const bool lineNumbers = cbElement->currentIndex() == elLineNumbers;
    if (aForeground) {
        const TColor color = ColorToRGB(btnForeGroundColor->ColorActive());
        lineNumbers ? fCodeSettings.SetLineForeColor(color) : fCodeSettings.SetEditorForeColor(color);
    } else {
        const TColor color = ColorToRGB(btnBackgroundColor->ColorActive());
        lineNumbers ? fCodeSettings.SetLineBackColor(color) : fCodeSettings.SetEditorBackColor(color);
    }
    // Changes only the display; the copy is marked in the next line. Both are needed, because
    // ShowCodeSettings and Finalize set the box from the copy and would otherwise bring the old
    // scheme back.
    cbQuickPick->setCurrentIndex(int(qpsCustom));
    fCodeSettings.ForceQuickPick(qpsCustom);
}

void TFormOpenTypeDesignerSettings::SelectFont()
{
    bool ok = false;
    QFont font = QFontDialog::getFont(&ok, fCodeSettings.EditorFont(), this, QString(),
                                      QFontDialog::MonospacedFonts);
    // After Cancel the copy keeps its font.
    if (!ok)
        return;
    // A size of 72 becomes 64 and a size of 2 becomes 4. A font sized in pixels reports -1 and
    // also ends up at 4.
    font.setPointSize(qBound(kMinFontDialogSize, font.pointSize(), kMaxFontDialogSize));
    fCodeSettings.SetEditorFont(font);
    ShowCodeSettings();
}

void TFormOpenTypeDesignerSettings::Finalize()
{
    // Turns the colour back the way Initialize converted it: an active 0x0066FF is stored as
    // 0xFFFF6600.
    fSettings.OTDGlyphFillColor = StoredColorOf(*btnGlyphFillColor);
    fSettings.OTDFillGlyphOutlines = cbFillGlyphOutlines->isChecked();
    fSettings.KerningColorGridLines = StoredColorOf(*btnGrid);
    fSettings.KerningColorBackground = StoredColorOf(*btnBackground);
    fSettings.KerningColorBaseLine = StoredColorOf(*btnBaseLine);
    fSettings.KerningColorAnchorCloud = StoredColorOf(*btnAnchorCloud);
    fSettings.KerningShowGridLines = cbShowGrid->isChecked();
    fSettings.KerningShowBearingLines = cbShowBearings->isChecked();
    fSettings.KerningShowBaseLine = cbShowBaseline->isChecked();
    fSettings.KerningShowAnchorCloud = cbShowAnchorCloud->isChecked();
    cbQuickPick->setCurrentIndex(int(fCodeSettings.QuickPick()));
    // Reads the boxes once more, which also covers a state that was set by code, since their
    // handlers react only to clicks.
    fCodeSettings.SetShowLineNumbers(cbShowLineNumbers->isChecked());
    fCodeSettings.SetUseLineWrapping(cbUseLineWrapping->isChecked());
    // Must stay last, as it carries the copy, with the two switches just updated, into the
    // application settings.
    fCodeSettings.SaveToSettings(fSettings);
}

// Puts the visual page into a fixed look that doesn't depend on the user's settings. It changes
// widgets only, but a Finalize afterwards would store these values. The glyph fill colour, its
// switch and the anchor cloud switch are left as they are.
void TFormOpenTypeDesignerSettings::PrepareScreenshot()
{
    btnGrid->SetColorActive(MakeColor(192, 192, 192));
    btnBackground->SetColorActive(clWindow);
    btnBaseLine->SetColorActive(MakeColor(255, 0, 0));
    btnAnchorCloud->SetColorActive(0x800000);
    for (QCheckBox *box : {cbShowBearings, cbShowGrid, cbShowBaseline})
        box->setChecked(true);
    btnOk->setFocus();
}

} // namespace vt::otdesigner
