/*
 * Builds the Options dialog page by page and moves values between its controls and TAppSettings.
 * The constructor calls one function per tab; these create the controls and register check boxes
 * in fChecks and the Personalize rows in fNamingRows. Initialize then copies the settings into the
 * controls, and Finalize copies them back. Until Finalize runs, edits live in the controls and in
 * PreviewTexts, except for the language, which switches at once and which RestoreSettings can
 * switch back. Several tables and combo boxes are tied to stored values by position, so the order
 * of their entries matters.
 */
#include "gui/dialogs/OptionsForm.h"

#include "framework/System.h"
#include "framework/ValueFormat.h"
#include "framework/localization/LanguageManager.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/dialogs/UserDataFiles.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/WindowDocumentUI.h"
#include "model/vocabulary/FontVendors.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vt::dialogs {

using shell::TAppSettings;

namespace {

// Caption and number of days, in the order of the combo box rows. The 0 entry has to stay last,
// because UpdateIntervalPosition falls back to the last row for a number that is not listed.
const std::pair<const char *, int> UpdateIntervals[] = {
    {"Every day", 1},     {"Once a week (recommended)", 7}, {"Once a month", 30},
    {"Twice a year", 182}, {"Once a year", 365},             {"Never", 0},
};

// Pairs a check box's object name with the settings member it edits, so that one loop can load or
// store all the boxes.
struct TCheckField {
    const char *Name;
    bool TAppSettings::*Field;
};

// AddCheck looks its field name up here. A name without an entry still gives a visible check box,
// but one that Initialize and Finalize pass over. Boxes that pages create without AddCheck are
// entered in fChecks directly and need no entry.
const TCheckField CheckFields[] = {
    {"OnStartupShowWelcome", &TAppSettings::OnStartupShowWelcome},
    {"OnStartupOpenFonts", &TAppSettings::OnStartupOpenFonts},
    {"ForceLightGlyphBackground", &TAppSettings::ForceLightGlyphBackground},
    {"FontOpenFriendlyGlyphNames", &TAppSettings::FontOpenFriendlyGlyphNames},
    {"FontEnableOpenContours", &TAppSettings::FontEnableOpenContours},
    {"FontExportForceNotdef", &TAppSettings::FontExportForceNotdef},
    {"FontExportExcludeLegacy", &TAppSettings::FontExportExcludeLegacy},
    {"FontExportExcludeUnusedGlyphs", &TAppSettings::FontExportExcludeUnusedGlyphs},
    {"FontExportCompressOTLF", &TAppSettings::FontExportCompressOTLF},
    {"FontExportCalcOverlap", &TAppSettings::FontExportCalcOverlap},
    {"FontExportFlattenComponents", &TAppSettings::FontExportFlattenComponents},
    {"VectorImageEPSForceRepositioning", &TAppSettings::VectorImageEPSForceRepositioning},
    {"VectorImageEPSReset", &TAppSettings::VectorImageEPSReset},
    {"AlwaysCreateBackupCopy", &TAppSettings::AlwaysCreateBackupCopy},
    {"WarnWhenOpening10OrMoreFonts", &TAppSettings::WarnWhenOpening10OrMoreFonts},
    {"WarnBeforeCloseOpenTypeDesigner", &TAppSettings::WarnBeforeCloseOpenTypeDesigner},
    {"WarnImportSmallImage", &TAppSettings::WarnImportSmallImage},
    {"WarnBeforeAnchorDelete", &TAppSettings::WarnBeforeAnchorDelete},
};

// A Personalize row: its check box's caption and field, its text's field and
// whether its button opens the text as a link instead of editing it.
struct TNamingField {
    // Also becomes the check box's object name, which is what NamingEdit searches for.
    const char *Caption;
    bool TAppSettings::*Included;
    QString TAppSettings::*Text;
    bool Link;
};

// Row i here belongs to fNamingRows[i], and Initialize and Finalize walk both with one index. The
// Vendor ID entry must stay at VendorIDRow with Vendor right after it, because choosing an ID
// fills in the row that follows.
const TNamingField NamingFields[] = {
    {"Copyright Notice", &TAppSettings::DefaultNamingCopyrightIncluded, &TAppSettings::DefaultNamingCopyrightText,
     false},
    {"Trademark", &TAppSettings::DefaultNamingTrademarkIncluded, &TAppSettings::DefaultNamingTrademarkText, false},
    {"License Agreement", &TAppSettings::DefaultNamingLicenseAgreementIncluded,
     &TAppSettings::DefaultNamingLicenseAgreementText, false},
    {"License URL", &TAppSettings::DefaultNamingLicenseAgreementLinkIncluded,
     &TAppSettings::DefaultNamingLicenseAgreementLinkText, true},
    {"Vendor ID", &TAppSettings::DefaultVendorIDIncluded, &TAppSettings::DefaultPersVendorIDText, false},
    {"Vendor", &TAppSettings::DefaultVendorIncluded, &TAppSettings::DefaultPersVendorText, false},
    {"Vendor URL", &TAppSettings::DefaultVendorURLIncluded, &TAppSettings::DefaultPersVendorURLText, true},
    {"Designer", &TAppSettings::DefaultNamingFontDesignerIncluded, &TAppSettings::DefaultNamingFontDesignerText,
     false},
    {"Designer URL", &TAppSettings::DefaultNamingFontDesignerLinkIncluded,
     &TAppSettings::DefaultNamingFontDesignerLinkText, true},
};
constexpr int VendorIDRow = 4;

// In the same order as the array of pages in the constructor and as PageHelpContexts.
const char *const PageNames[] = {"General",     "View",       "Preview",  "Font",
                                 "Personalize", "Validation", "Exchange", "Advanced"};
// The help context of each page, in page order.
constexpr int PageHelpContexts[] = {191, 196, 351, 357, 226, 219, 197, 231};

// The vendor list's entries: the ID, and 60 pixels (at 96 dpi) further right
// the vendor's name, grey when the list is disabled.
class TVendorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        // The base class draws the background, the selection and the ID first; the name is then
        // painted on top.
        QStyledItemDelegate::paint(aPainter, aOption, aIndex);
        const QString name = aIndex.data(Qt::UserRole).toString();
        if (name.isEmpty())
            return;
        // An option can come without a widget; 96 dpi then leaves the offset at 60 pixels. At 144
        // dpi it is 60 * 144 / 96 = 90.
        const int dpi = aOption.widget ? aOption.widget->logicalDpiX() : 96;
        const int offset = qRound(60 * dpi / 96.0);
        aPainter->save();
        const bool enabled = aOption.state & QStyle::State_Enabled;
        // The pen follows both states, so the name stays readable on the highlight and matches the
        // ID drawn by the base class.
        aPainter->setPen(aOption.palette.color(enabled ? QPalette::Normal : QPalette::Disabled,
                                               aOption.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
        aPainter->drawText(aOption.rect.adjusted(offset, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        aPainter->restore();
    }
};

QGroupBox *Group(QWidget *aOwner, const char *aTitle)
{
    return new QGroupBox(QString::fromUtf8(aTitle), aOwner);
}

// The label takes the field's parent, so the field must already have one. An ampersand in the
// caption makes a shortcut that moves the focus to the field.
QLabel *Buddy(const char *aCaption, QWidget *aField)
{
    auto *label = new QLabel(QString::fromUtf8(aCaption), aField->parentWidget());
    label->setBuddy(aField);
    return label;
}

} // namespace

// The combo box row for a number of days: 30 gives row 2, while an unlisted 14 gives row 5,
// "Never".
int UpdateIntervalPosition(int aDays)
{
    for (int i = 0; i < int(std::size(UpdateIntervals)); ++i)
        if (UpdateIntervals[i].second == aDays)
            return i;
    return int(std::size(UpdateIntervals)) - 1;
}

// The reverse of UpdateIntervalPosition: row 1 gives 7. A position outside the table, such as the
// -1 of a combo box without a selection, gives 0, the same as "Never".
int UpdateIntervalDays(int aPosition)
{
    return aPosition >= 0 && aPosition < int(std::size(UpdateIntervals)) ? UpdateIntervals[aPosition].second : 0;
}

TOptionsForm::TOptionsForm(QWidget *aOwner, TAppSettings &aSettings)
    : TKVBaseForm(aOwner), pcOptions(new QTabWidget(this)), fSettings(aSettings)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    // Every page is built here, before Initialize can run, since Initialize touches controls on
    // all of them. The page functions also fill fChecks and fNamingRows, so each must run exactly
    // once.
    QWidget *pages[] = {GeneralPage(),     ViewPage(),       PreviewPage(),  FontPage(),
                        PersonalizePage(), ValidationPage(), ExchangePage(), AdvancedPage()};
    for (int i = 0; i < 8; ++i)
        pcOptions->addTab(pages[i], QString::fromLatin1(PageNames[i]));
    // The window is as wide as its tabs: none hides behind the bar's arrows.
    pcOptions->setUsesScrollButtons(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcOptions, 1);
    // The first tab became current while the tabs were being added, before the signal below is
    // connected, so its help context is passed in directly.
    const TDialogButtons buttons = AddDialogButtons(*this, *layout, PageHelpContexts[0]);
    KeepDefaultButton(*this, *buttons.OK);
    // Help explains the page in front.
    connect(pcOptions, &QTabWidget::currentChanged, buttons.Help, [help = buttons.Help](int aPage) {
        // The index is -1 when the tab widget has no current page.
        if (aPage >= 0 && aPage < int(std::size(PageHelpContexts)))
            help->setProperty("helpContext", PageHelpContexts[aPage]);
    });
}

// Remembers the page in front however the dialog was closed. The tab widget is a child that Qt
// deletes only after this body, so it can still be read, but the settings object must outlive the
// form.
TOptionsForm::~TOptionsForm()
{
    fSettings.OptionsPage = pcOptions->currentIndex();
}

// Makes a check box named after its settings field, adds it to the layout and registers it for
// Initialize and Finalize. The parent comes from the layout, so a layout installed on a group box
// puts the check box inside that group.
QCheckBox *TOptionsForm::AddCheck(QLayout &aLayout, const char *aField, const char *aCaption)
{
    auto *check = new QCheckBox(QString::fromUtf8(aCaption), aLayout.parentWidget());
    check->setObjectName(QString::fromLatin1(aField));
    aLayout.addWidget(check);
    // The names are compared by content, as equal literals need not share an address.
    for (const TCheckField &field : CheckFields)
        if (qstrcmp(field.Name, aField) == 0)
            fChecks.emplace_back(check, field.Field);
    return check;
}

// Searches all the pages by object name, which for boxes made by AddCheck is the settings field's
// name. Returns null when no check box has that name.
QCheckBox *TOptionsForm::CheckBox(const QString &aField) const
{
    return findChild<QCheckBox *>(aField);
}

// Here aField is the row's caption, such as "Designer URL", not a settings field's name. The
// result is null for an unknown caption and also for "Vendor ID", whose row has a combo box
// instead of an edit.
QLineEdit *TOptionsForm::NamingEdit(const QString &aField) const
{
    for (size_t i = 0; i < std::size(NamingFields); ++i)
        if (fNamingRows[i].Included->objectName() == aField)
            return fNamingRows[i].Edit;
    return nullptr;
}

QWidget *TOptionsForm::GeneralPage()
{
    auto *page = new QWidget(pcOptions);
    auto *layout = new QVBoxLayout(page);
    AddCheck(*layout, "OnStartupShowWelcome", "On start show &Welcome dialog");
    AddCheck(*layout, "OnStartupOpenFonts", "On start open &files from last time");
    auto *grid = new QGridLayout;
    cbUpdateCheckInterval = new QComboBox(page);
    cbUpdateCheckInterval->setObjectName(QStringLiteral("cbUpdateCheckInterval"));
    // The rows must follow the table, because loading and storing go by row number through
    // UpdateIntervalPosition and UpdateIntervalDays.
    for (const auto &[caption, days] : UpdateIntervals)
        cbUpdateCheckInterval->addItem(QString::fromLatin1(caption), days);
    cbLanguage = new QComboBox(page);
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    cmbInterfaceFillMode = new QComboBox(page);
    cmbInterfaceFillMode->setObjectName(QStringLiteral("cmbInterfaceFillMode"));
    // The row number is the stored value: 0 for Winding, 1 for Alternate.
    cmbInterfaceFillMode->addItems({QStringLiteral("Winding"), QStringLiteral("Alternate")});
    grid->addWidget(Buddy("Check for updates", cbUpdateCheckInterval), 0, 0);
    grid->addWidget(cbUpdateCheckInterval, 0, 1);
    grid->addWidget(Buddy("&Language", cbLanguage), 1, 0);
    grid->addWidget(cbLanguage, 1, 1);
    grid->addWidget(Buddy("Glyph outline fill mode", cmbInterfaceFillMode), 2, 0);
    grid->addWidget(cmbInterfaceFillMode, 2, 1);
    layout->addLayout(grid);
    AddCheck(*layout, "ForceLightGlyphBackground", "Force light glyph background");
    QGroupBox *samples = Group(page, " Samples Panel Font ");
    auto *row = new QGridLayout(samples);
    edSamplesFontFileName = new QLineEdit(samples);
    edSamplesFontFileName->setObjectName(QStringLiteral("edSamplesFontFileName"));
    auto *browse = new QPushButton(QStringLiteral("..."), samples);
    browse->setObjectName(QStringLiteral("btnSamplesFontFileName"));
    row->addWidget(Buddy("File&name", edSamplesFontFileName), 0, 0);
    row->addWidget(edSamplesFontFileName, 0, 1);
    row->addWidget(browse, 0, 2);
    row->addWidget(new QLabel(QStringLiteral("Leave empty for default samples"), samples), 1, 1);
    layout->addWidget(samples);
    layout->addStretch(1);
    connect(browse, &QPushButton::clicked, this, [this] {
        // Opens in the folder of the file named in the edit.
        QFileDialog dialog(this, QString(), QFileInfo(edSamplesFontFileName->text()).absolutePath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(shell::FileDialogFilters(
            QStringLiteral("All Font Files (*.ttf;*.otf)|*.ttf;*.otf|TrueType Fonts (*.ttf)|*.ttf|"
                           "OpenType Fonts (*.otf)|*.otf")));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            edSamplesFontFileName->setText(dialog.selectedFiles().first());
    });
    // The language switches at once, so the dialog shows it.
    connect(cbLanguage, &QComboBox::activated, this, [this](int aIndex) {
        // activated fires only for a choice by the user, so filling the list in Initialize
        // switches nothing. fLangNew stays empty until such a choice, which is how Finalize and
        // RestoreSettings know whether there is one to keep or undo.
        fLangNew = cbLanguage->itemData(aIndex).toString();
        if (TLanguageManager *manager = LanguageManager())
            manager->TrySetLang(fLangNew, false);
    });
    return page;
}

QWidget *TOptionsForm::ViewPage()
{
    auto *page = new QWidget(pcOptions);
    auto *layout = new QVBoxLayout(page);
    QGroupBox *overview = Group(page, " Font Overview Panel ");
    auto *inner = new QGridLayout(overview);
    auto *sample = new QCheckBox(QStringLiteral("Show &sample in empty glyphs"), overview);
    sample->setObjectName(QStringLiteral("OverviewShowSample"));
    // The box spans two grid columns, which AddCheck cannot lay out, so it is registered by hand.
    fChecks.emplace_back(sample, &TAppSettings::OverviewShowSample);
    cbSamples = new QComboBox(overview);
    cbSamples->setObjectName(QStringLiteral("cbSamples"));
    // Editable, so that a stored font name can be shown and kept even when that font is not
    // installed.
    cbSamples->setEditable(true);
    inner->addWidget(sample, 0, 0, 1, 2);
    inner->addWidget(Buddy("&Font used in cells", cbSamples), 1, 0);
    inner->addWidget(cbSamples, 1, 1);
    layout->addWidget(overview);
    QGroupBox *notation = Group(page, " Code-Point Notation ");
    auto *row = new QVBoxLayout(notation);
    cbHexPrefix = new QComboBox(notation);
    cbHexPrefix->setObjectName(QStringLiteral("cbHexPrefix"));
    // The row number is the notation's code: Finalize passes it to SetDisplayMode and Initialize
    // selects the row from DisplayMode. The samples all show the same code point, as 8364 is 20AC
    // in hexadecimal.
    cbHexPrefix->addItems({QStringLiteral("Decimal (8364)"), QStringLiteral("Hexadecimal $ prefix ($20AC)"),
                           QStringLiteral("Hexadecimal 0x prefix (0x20AC)"),
                           QStringLiteral("Hexadecimal without prefix (20AC)")});
    row->addWidget(cbHexPrefix);
    layout->addWidget(notation);
    layout->addStretch(1);
    return page;
}

QWidget *TOptionsForm::PreviewPage()
{
    auto *page = new QWidget(pcOptions);
    auto *layout = new QVBoxLayout(page);
    QGroupBox *group = Group(page, " Preview Text ");
    auto *inner = new QGridLayout(group);
    lbPreviewText = new QListWidget(group);
    lbPreviewText->setObjectName(QStringLiteral("lbPreviewText"));
    edPreviewText = new QLineEdit(group);
    edPreviewText->setObjectName(QStringLiteral("edPreviewText"));
    auto *add = new QPushButton(QStringLiteral("&Add"), group);
    auto *remove = new QPushButton(QStringLiteral("&Delete"), group);
    add->setObjectName(QStringLiteral("btnAddPreviewText"));
    remove->setObjectName(QStringLiteral("btnDeletePreviewText"));
    inner->addWidget(lbPreviewText, 0, 0, 1, 3);
    inner->addWidget(Buddy("Text", edPreviewText), 1, 0);
    inner->addWidget(edPreviewText, 1, 1, 1, 2);
    inner->addWidget(add, 2, 1);
    inner->addWidget(remove, 2, 2);
    layout->addWidget(group);
    connect(lbPreviewText, &QListWidget::currentRowChanged, this, [this] { PreviewSelected(); });
    // textEdited reports typing only. PreviewSelected's setText does not emit it, so loading a
    // text into the edit never writes back into the list.
    connect(edPreviewText, &QLineEdit::textEdited, this, [this](const QString &aText) {
        const int row = lbPreviewText->currentRow();
        if (row < 0 || row >= PreviewTexts.size())
            return;
        // Row n of the list box always stands for PreviewTexts[n], so each change has to be made
        // in both.
        PreviewTexts[row] = aText;
        lbPreviewText->item(row)->setText(aText);
    });
    connect(add, &QPushButton::clicked, this, [this] { AddPreviewText(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeletePreviewText(); });
    return page;
}

// Loads the current row's text into the edit. Without a current row the edit is emptied and
// disabled, so nothing can be typed that has no entry to go to.
void TOptionsForm::PreviewSelected()
{
    const int row = lbPreviewText->currentRow();
    const bool selected = row >= 0 && row < PreviewTexts.size();
    edPreviewText->setText(selected ? PreviewTexts.at(row) : QString());
    edPreviewText->setEnabled(selected);
}

void TOptionsForm::AddPreviewText()
{
    // The text is appended before the row is selected: selecting it runs PreviewSelected, which
    // checks the row against the size of PreviewTexts. With three texts, the new one gets row 3 of
    // now four.
    PreviewTexts.append(QStringLiteral("New preview text"));
    lbPreviewText->addItem(PreviewTexts.last());
    lbPreviewText->setCurrentRow(int(PreviewTexts.size()) - 1);
}

void TOptionsForm::DeletePreviewText()
{
    const int row = lbPreviewText->currentRow();
    if (row < 0 || row >= PreviewTexts.size())
        return;
    // While the item is being taken out, the list box may move its current row and run
    // PreviewSelected with the two lists one entry apart. The range check there covers that
    // moment.
    PreviewTexts.removeAt(row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbPreviewText->takeItem(row);
    // Stays on the same row, or on the new last one: deleting row 2 of three selects min(2, 1) =
    // 1. Deleting the only text gives -1, which means no row.
    lbPreviewText->setCurrentRow(std::min(row, int(PreviewTexts.size()) - 1));
    // Selecting a row that is already current emits no signal, though a different text may now
    // stand in it, so the edit is reloaded explicitly.
    PreviewSelected();
}

QWidget *TOptionsForm::FontPage()
{
    auto *page = new QWidget(pcOptions);
    auto *layout = new QVBoxLayout(page);
    QGroupBox *open = Group(page, " Open Font ");
    // Installed on the group box, from which AddCheck takes the parent for its check boxes.
    auto *openLayout = new QVBoxLayout(open);
    AddCheck(*openLayout, "FontOpenFriendlyGlyphNames", "&Generate friendly glyph names (recommended)");
    layout->addWidget(open);
    QGroupBox *special = Group(page, " Special Features ");
    auto *specialLayout = new QVBoxLayout(special);
    AddCheck(*specialLayout, "FontEnableOpenContours", "&Enable open contours (design time only)");
    auto *note = new QLabel(QStringLiteral("Open contours are mainly useful for designing single line (CNC) fonts. To "
                                           "actually make use of this feature, also ensure it is enabled in the font "
                                           "export settings dialog."),
                            special);
    // Without wrapping, the long sentence would demand its full width from the page.
    note->setWordWrap(true);
    specialLayout->addWidget(note);
    layout->addWidget(special);
    QGroupBox *exportGroup = Group(page, " Export Font ");
    auto *exportLayout = new QVBoxLayout(exportGroup);
    AddCheck(*exportLayout, "FontExportForceNotdef", "Ensure first glyph is .notdef (recommended)");
    AddCheck(*exportLayout, "FontExportExcludeLegacy", "E&xclude legacy data (recommended)");
    AddCheck(*exportLayout, "FontExportExcludeUnusedGlyphs", "Exclude &unused glyphs (recommended)");
    AddCheck(*exportLayout, "FontExportCompressOTLF", "Optimize storage of OpenType layout features");
    AddCheck(*exportLayout, "FontExportCalcOverlap", "Calculate overlap flags");
    AddCheck(*exportLayout, "FontExportFlattenComponents", "Flatten components");
    layout->addWidget(exportGroup);
    layout->addStretch(1);
    return page;
}

// Makes one row for each entry of NamingFields: a check box, then an edit with a button, or for
// the vendor ID a combo box. The rows are appended to fNamingRows in table order, which the rest
// of the class relies on.
QWidget *TOptionsForm::PersonalizePage()
{
    auto *page = new QWidget(pcOptions);
    auto *layout = new QVBoxLayout(page);
    QGroupBox *group = Group(page, " Default Settings for New Fonts ");
    auto *grid = new QGridLayout(group);
    int row = 0;
    for (const TNamingField &field : NamingFields) {
        auto *included = new QCheckBox(QString::fromUtf8(field.Caption), group);
        included->setObjectName(QString::fromUtf8(field.Caption));
        // The edit and the button stay null in the vendor ID row, so code that walks the rows has
        // to test them.
        TNamingRow naming{included, nullptr, nullptr};
        grid->addWidget(included, row, 0);
        if (row == VendorIDRow) {
            cbVendor = new QComboBox(group);
            cbVendor->setObjectName(QStringLiteral("cbVendor"));
            cbVendor->setEditable(true);
            cbVendor->setMaxCount(100000);
            // The OpenType OS/2 table holds a vendor ID of four characters. The line edit exists
            // only because the combo box was made editable first.
            cbVendor->lineEdit()->setMaxLength(4);
            // The items' text is the ID alone; the delegate adds the vendor's name beside it in
            // the open list. The combo box owns it as its parent.
            cbVendor->setItemDelegate(new TVendorDelegate(cbVendor));
            grid->addWidget(cbVendor, row, 1);
            connect(cbVendor, &QComboBox::activated, this, [this](int aIndex) {
                // Choosing an ID also fills in the Vendor edit in the next row. That row does not
                // exist yet when this is connected, so it is looked up at the time of the choice,
                // not captured. Only a user's choice fires activated, so loading the settings does
                // not overwrite the vendor's name.
                fNamingRows[VendorIDRow + 1].Edit->setText(cbVendor->itemData(aIndex, Qt::UserRole).toString());
            });
        } else {
            naming.Edit = new QLineEdit(group);
            naming.Button = new QPushButton(field.Link ? QString() : QStringLiteral("..."), group);
            if (field.Link) {
                naming.Button->setIcon(QIcon::fromTheme(QStringLiteral("internet-web-browser")));
                naming.Button->setToolTip(QStringLiteral("Open link"));
            }
            grid->addWidget(naming.Edit, row, 1);
            grid->addWidget(naming.Button, row, 2);
            const QString caption = QString::fromUtf8(field.Caption);
            QLineEdit *edit = naming.Edit;
            // The edit, caption and link flag are captured by value because the locals they come
            // from end with this pass of the loop.
            connect(naming.Button, &QPushButton::clicked, this, [this, edit, caption, link = field.Link] {
                if (link) {
                    TSystemUtils::LaunchFile(edit->text());
                    return;
                }
                // The edit takes over the text only when the callback returns true. With no
                // callback set, the button changes nothing.
                QString text = edit->text();
                if (OnEditNamingField && OnEditNamingField(QStringLiteral("Edit Naming Field: %1").arg(caption), text))
                    edit->setText(text);
            });
        }
        // Each box updates all the rows, which costs little and keeps the enabling rule in one
        // place.
        connect(included, &QCheckBox::toggled, this, [this] { UpdatePersonalizeStates(); });
        fNamingRows.push_back(naming);
        ++row;
    }
    cbFontEmbedding = new QComboBox(group);
    cbFontEmbedding->setObjectName(QStringLiteral("cbFontEmbedding"));
    // The row number is what the settings store, 0 to 3, so new entries belong at the end and the
    // bound in Initialize must grow with them.
    cbFontEmbedding->addItems({QStringLiteral("Installable (no embedding restrictions)"),
                               QStringLiteral("Editable (read-write)"), QStringLiteral("Preview & Print (read-only)"),
                               QStringLiteral("Restricted (embedding is not allowed)")});
    grid->addWidget(Buddy("E&mbedding Lic. Rights", cbFontEmbedding), row, 0);
    grid->addWidget(cbFontEmbedding, row, 1);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

// A row's controls are usable only while its box is checked. Their contents stay, so clearing a
// box and checking it again loses no text.
void TOptionsForm::UpdatePersonalizeStates()
{
    for (size_t i = 0; i < fNamingRows.size(); ++i) {
        const bool on = fNamingRows[i].Included->isChecked();
        // The combo box is not part of TNamingRow, so it is handled apart from the edits and
        // buttons.
        if (i == size_t(VendorIDRow))
            cbVendor->setEnabled(on);
        if (fNamingRows[i].Edit)
            fNamingRows[i].Edit->setEnabled(on);
        if (fNamingRows[i].Button)
            fNamingRows[i].Button->setEnabled(on);
    }
}

QWidget *TOptionsForm::ValidationPage()
{
    auto *page = new QWidget(pcOptions);
    auto *layout = new QVBoxLayout(page);
    QGroupBox *realtime = Group(page, " Real-time glyph validation ");
    auto *grid = new QGridLayout(realtime);
    // Both arrays and seLimits share one order, points, contours, composite members, which
    // Initialize and Finalize repeat by index.
    const char *const limits[] = {"Disable when number of points exceeds", "Disable when number of contours exceeds",
                                  "Disable when number of members exceeds"};
    const char *const limitNames[] = {"seDisableValidationMaxNumberOfPoints", "seDisableValidationMaxNumberOfContours",
                                      "seDisableValidationMaxNumberOfCompositeGlyphMembers"};
    for (int i = 0; i < 3; ++i) {
        seLimits[i] = new QSpinBox(realtime);
        seLimits[i]->setObjectName(QString::fromLatin1(limitNames[i]));
        // A stored value outside this range is brought to the nearest end when it is loaded, and
        // Finalize then stores that value.
        seLimits[i]->setRange(0, 65535);
        grid->addWidget(Buddy(limits[i], seLimits[i]), i, 0);
        grid->addWidget(seLimits[i], i, 1);
    }
    layout->addWidget(realtime);
    QGroupBox *extremes = Group(page, " Off-curve extreme coordinates ");
    auto *radios = new QVBoxLayout(extremes);
    // The two radio buttons exclude each other because they share the group box as parent, so no
    // button group is needed.
    rbGlobalDetection = new QRadioButton(QStringLiteral("Global detection"), extremes);
    rbLocalDetection = new QRadioButton(QStringLiteral("Local detection"), extremes);
    radios->addWidget(rbGlobalDetection);
    radios->addWidget(rbLocalDetection);
    layout->addWidget(extremes);
    QGroupBox *diagonal = Group(page, " Diagonal redundant points detection ");
    auto *distances = new QGridLayout(diagonal);
    cbMaxOnCurveDistance = new QCheckBox(QStringLiteral("Maximum on-curve distance"), diagonal);
    cbMaxOnCurveDistance->setObjectName(QStringLiteral("DiagonalRedundantOnCurvePointsDetection"));
    cbMaxOffCurveDistance = new QCheckBox(QStringLiteral("Maximum off-curve distance"), diagonal);
    cbMaxOffCurveDistance->setObjectName(QStringLiteral("DiagonalRedundantOffCurvePointsDetection"));
    // Registered by hand because AddCheck could not place them beside their distances in the grid.
    fChecks.emplace_back(cbMaxOnCurveDistance, &TAppSettings::DiagonalRedundantOnCurvePointsDetection);
    fChecks.emplace_back(cbMaxOffCurveDistance, &TAppSettings::DiagonalRedundantOffCurvePointsDetection);
    edMaximumRedundantOnCurvePointsDistance = new QDoubleSpinBox(diagonal);
    edMaximumRedundantOffCurvePointsDistance = new QDoubleSpinBox(diagonal);
    for (QDoubleSpinBox *distance : {edMaximumRedundantOnCurvePointsDistance, edMaximumRedundantOffCurvePointsDistance}) {
        // Distances run from 0 to 4 with two decimals. A loaded 5 becomes 4 and 0.126 becomes
        // 0.13, and that is also what Finalize stores.
        distance->setRange(0, 4);
        distance->setSingleStep(0.1);
        distance->setDecimals(2);
    }
    distances->addWidget(cbMaxOnCurveDistance, 0, 0);
    distances->addWidget(edMaximumRedundantOnCurvePointsDistance, 0, 1);
    distances->addWidget(cbMaxOffCurveDistance, 1, 0);
    distances->addWidget(edMaximumRedundantOffCurvePointsDistance, 1, 1);
    layout->addWidget(diagonal);
    layout->addStretch(1);
    for (QCheckBox *check : {cbMaxOnCurveDistance, cbMaxOffCurveDistance})
        connect(check, &QCheckBox::toggled, this, [this] { UpdateDistanceStates(); });
    return page;
}

// Each distance can be edited only while its detection is checked; a disabled one keeps its value
// and is still stored.
void TOptionsForm::UpdateDistanceStates()
{
    edMaximumRedundantOnCurvePointsDistance->setEnabled(cbMaxOnCurveDistance->isChecked());
    edMaximumRedundantOffCurvePointsDistance->setEnabled(cbMaxOffCurveDistance->isChecked());
}

QWidget *TOptionsForm::ExchangePage()
{
    auto *page = new QWidget(pcOptions);
    auto *layout = new QVBoxLayout(page);
    QGroupBox *outlines = Group(page, " Exchange Glyph Outlines ");
    auto *row = new QGridLayout(outlines);
    cbExchangeOutlineFormat = new QComboBox(outlines);
    cbExchangeOutlineFormat->setObjectName(QStringLiteral("cbExchangeOutlineFormat"));
    // The row number is the stored format, 0 to 4, so the order has to stay as it is.
    cbExchangeOutlineFormat->addItems({QStringLiteral("Don't change it, but use quadratic with new contours"),
                                       QStringLiteral("Don't change it, but use cubic with new contours"),
                                       QStringLiteral("Always convert to quadratic"),
                                       QStringLiteral("Always convert to cubic"),
                                       QStringLiteral("Project based (from desktop font export settings)")});
    row->addWidget(Buddy("&Preferred outline format", cbExchangeOutlineFormat), 0, 0);
    row->addWidget(cbExchangeOutlineFormat, 0, 1);
    layout->addWidget(outlines);
    QGroupBox *images = Group(page, " Vector Based Images (EPS, AI, PDF, SVG) ");
    auto *grid = new QGridLayout(images);
    const char *const captions[] = {"Pixels per em", "Origin X", "Origin Y"};
    const char *const names[] = {"seEPSPixelsPerEm", "seEPSOriginX", "seEPSOriginY"};
    for (int i = 0; i < 3; ++i) {
        seEPS[i] = new QDoubleSpinBox(images);
        seEPS[i]->setObjectName(QString::fromLatin1(names[i]));
        if (i == 0) {
            // The lower end keeps the pixels per em above zero; 0.01 is the smallest step the
            // default two decimals can show. The origins may be negative.
            seEPS[i]->setRange(0.01, 10000);
        } else {
            seEPS[i]->setRange(-32000, 32000);
        }
        grid->addWidget(Buddy(captions[i], seEPS[i]), i, 0);
        grid->addWidget(seEPS[i], i, 1);
    }
    // This layout has no widget yet, so AddCheck creates the two boxes without a parent. Adding
    // the layout to the grid below gives them the group box as parent, which CheckBox needs to
    // find them.
    auto *checks = new QVBoxLayout;
    AddCheck(*checks, "VectorImageEPSForceRepositioning", "Move imported outlines to origin (0,0)");
    AddCheck(*checks, "VectorImageEPSReset", "Reset on next import");
    grid->addLayout(checks, 3, 0, 1, 2);
    layout->addWidget(images);
    layout->addStretch(1);
    return page;
}

QWidget *TOptionsForm::AdvancedPage()
{
    auto *page = new QWidget(pcOptions);
    auto *layout = new QVBoxLayout(page);
    QGroupBox *settings = Group(page, " Settings ");
    auto *inner = new QVBoxLayout(settings);
    AddCheck(*inner, "AlwaysCreateBackupCopy", "Create &backup copy (bck) on saving a font project");
    AddCheck(*inner, "WarnWhenOpening10OrMoreFonts", "Warn when opening 10 or more fonts");
    AddCheck(*inner, "WarnBeforeCloseOpenTypeDesigner",
             "Warn about losing changes when cancelling or closing OpenType Designer dialog");
    AddCheck(*inner, "WarnImportSmallImage", "Warn when importing small image");
    AddCheck(*inner, "WarnBeforeAnchorDelete", "Warn when deleting an anchor used by OpenType layout features");
    layout->addWidget(settings);
    QGroupBox *data = Group(page, " Data Files ");
    auto *grid = new QGridLayout(data);
    // Both buttons act at once on the folder that GetSettingsFolder returns, one copying into it
    // and the other opening it. Neither waits for Finalize, so closing the dialog does not undo a
    // copy.
    btnCopyDataFiles = new QPushButton(QStringLiteral("Copy Data Files to User Data Folder"), data);
    btnCopyDataFiles->setObjectName(QStringLiteral("btnCopyDataFiles"));
    btnOpenUserDataFolder = new QPushButton(QStringLiteral("Open User Data Folder"), data);
    btnOpenUserDataFolder->setObjectName(QStringLiteral("btnOpenUserDataFolder"));
    grid->addWidget(btnCopyDataFiles, 0, 0);
    grid->addWidget(btnOpenUserDataFolder, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Restart Veltrane after making changes to these data files."), data), 1,
                    0, 1, 2);
    layout->addWidget(data);
    layout->addStretch(1);
    connect(btnCopyDataFiles, &QPushButton::clicked, this, [] {
        CopyDataFilesToUserDataFolder(TSystemUtils::GetSettingsFolder(),
                                      {TSystemUtils::AppPath(), TSystemUtils::InstalledDataFolder()});
    });
    connect(btnOpenUserDataFolder, &QPushButton::clicked, this,
            [] { TSystemUtils::LaunchFile(TSystemUtils::GetSettingsFolder()); });
    return page;
}

// Copies the settings into the controls. A setting that is not in one of the tables needs a line
// here and its counterpart in Finalize.
void TOptionsForm::Initialize()
{
    fUpdating = true;
    const int page = fSettings.OptionsPage;
    // A stored page number that no longer fits falls back to the first page; with eight pages,
    // both -1 and 8 give 0.
    pcOptions->setCurrentIndex(page >= 0 && page < pcOptions->count() ? page : 0);

    TLanguageManager *manager = LanguageManager();
    // The language in force when the dialog opens, which RestoreSettings returns to.
    fLangOrg = manager ? manager->Lang() : fSettings.Language;
    cbLanguage->clear();
    if (manager) {
        const TTranslations &translations = manager->Translations();
        for (int i = 0; i < translations.Count(); ++i) {
            cbLanguage->addItem(translations.Item(i)->Description(), translations.Item(i)->Lang());
            // If no translation matches, the list shows its first entry, but fLangNew stays empty,
            // so Finalize leaves the stored language alone.
            if (translations.Item(i)->Lang() == fLangOrg)
                cbLanguage->setCurrentIndex(i);
        }
    }

    for (const auto &[check, field] : fChecks)
        check->setChecked(fSettings.*field);

    cbSamples->clear();
    cbSamples->addItems(QFontDatabase::families());
    // This match ignores case and gives -1 for a font that is not installed. Setting the text
    // afterwards puts the stored name into the edit either way.
    const int sample = cbSamples->findText(fSettings.OverviewSampleFont, Qt::MatchFixedString);
    cbSamples->setCurrentIndex(sample);
    cbSamples->setCurrentText(fSettings.OverviewSampleFont);
    edSamplesFontFileName->setText(fSettings.SampleFileName);

    // Without a vendor table the list stays empty, but an ID can still be typed. The name goes
    // into the item's user data, where the delegate and the activated handler read it.
    cbVendor->clear();
    if (GlobalFontVendors)
        for (int i = 0; i < GlobalFontVendors->Count(); ++i)
            cbVendor->addItem(GlobalFontVendors->Get(i)->Id, GlobalFontVendors->Get(i)->Name);
    for (size_t i = 0; i < std::size(NamingFields); ++i) {
        fNamingRows[i].Included->setChecked(fSettings.*NamingFields[i].Included);
        if (fNamingRows[i].Edit)
            fNamingRows[i].Edit->setText(fSettings.*NamingFields[i].Text);
    }
    // Set after the list is filled, because adding the first item to an empty combo box selects it
    // and would leave that vendor's ID in the edit.
    cbVendor->setCurrentText(fSettings.DefaultPersVendorIDText);
    // A stored index outside the list is brought to the nearest row: 7 gives 3 and -1 gives 0.
    cbFontEmbedding->setCurrentIndex(qBound(0, fSettings.DefaultPersFontEmbeddingItemIndex, 3));
    // Called explicitly because toggled fires only on a change: a box that was unchecked and stays
    // so would leave its edit enabled.
    UpdatePersonalizeStates();

    seLimits[0]->setValue(fSettings.ValidationMaxNumberOfPoints);
    seLimits[1]->setValue(fSettings.ValidationMaxNumberOfContours);
    seLimits[2]->setValue(fSettings.ValidationMaxNumberOfCompositeGlyphMembers);
    (fSettings.LocalExtremeCoordinatesDetection ? rbLocalDetection : rbGlobalDetection)->setChecked(true);
    edMaximumRedundantOnCurvePointsDistance->setValue(fSettings.MaximumRedundantOnCurvePointsDistance);
    edMaximumRedundantOffCurvePointsDistance->setValue(fSettings.MaximumRedundantOffCurvePointsDistance);
    // Needed for the same reason as UpdatePersonalizeStates above: loading an unchanged check
    // state emits no signal.
    UpdateDistanceStates();

    cbExchangeOutlineFormat->setCurrentIndex(qBound(0, fSettings.ExchangeOutlineFormat, 4));
    seEPS[0]->setValue(fSettings.VectorImageEPSPixelsPerEm);
    seEPS[1]->setValue(fSettings.VectorImageEPSOriginX);
    seEPS[2]->setValue(fSettings.VectorImageEPSOriginY);
    cmbInterfaceFillMode->setCurrentIndex(qBound(0, fSettings.GlyphOutlineFillMode, 1));
    cbUpdateCheckInterval->setCurrentIndex(UpdateIntervalPosition(fSettings.UpdateCheckInterval));

    // PreviewTexts is not loaded here but shown as it stands, so it has to be filled before this
    // call.
    lbPreviewText->clear();
    lbPreviewText->addItems(PreviewTexts);
    cbHexPrefix->setCurrentIndex(qBound(0, int(DisplayMode()), 3));
    // Filling the list selects no row, so this empties and disables the edit until the user picks
    // a text.
    PreviewSelected();
    fUpdating = false;
}

// Writes the controls back to the settings object and applies the notation and the preview texts.
// It reads the widgets, so it has to run while the form still exists, and after Initialize, or the
// controls' initial values would replace the settings.
void TOptionsForm::Finalize()
{
    // Empty means the user chose no language, and the stored one stays.
    if (!fLangNew.isEmpty())
        fSettings.Language = fLangNew;
    for (const auto &[check, field] : fChecks)
        fSettings.*field = check->isChecked();
    fSettings.OverviewSampleFont = cbSamples->currentText();
    fSettings.SampleFileName = edSamplesFontFileName->text();
    for (size_t i = 0; i < std::size(NamingFields); ++i) {
        fSettings.*NamingFields[i].Included = fNamingRows[i].Included->isChecked();
        // The vendor ID row has no edit; its text is taken from the combo box after the loop.
        if (fNamingRows[i].Edit)
            fSettings.*NamingFields[i].Text = fNamingRows[i].Edit->text();
    }
    fSettings.DefaultPersVendorIDText = cbVendor->currentText();
    fSettings.DefaultPersFontEmbeddingItemIndex = cbFontEmbedding->currentIndex();
    fSettings.ValidationMaxNumberOfPoints = seLimits[0]->value();
    fSettings.ValidationMaxNumberOfContours = seLimits[1]->value();
    fSettings.ValidationMaxNumberOfCompositeGlyphMembers = seLimits[2]->value();
    fSettings.LocalExtremeCoordinatesDetection = rbLocalDetection->isChecked();
    fSettings.MaximumRedundantOnCurvePointsDistance = edMaximumRedundantOnCurvePointsDistance->value();
    fSettings.MaximumRedundantOffCurvePointsDistance = edMaximumRedundantOffCurvePointsDistance->value();
    fSettings.ExchangeOutlineFormat = cbExchangeOutlineFormat->currentIndex();
    fSettings.VectorImageEPSPixelsPerEm = seEPS[0]->value();
    fSettings.VectorImageEPSOriginX = seEPS[1]->value();
    fSettings.VectorImageEPSOriginY = seEPS[2]->value();
    fSettings.GlyphOutlineFillMode = cmbInterfaceFillMode->currentIndex();
    // Stored as days, not as a row: "Once a month" is row 2 and stores 30.
    fSettings.UpdateCheckInterval = UpdateIntervalDays(cbUpdateCheckInterval->currentIndex());
    fSettings.CodePointNotation = cbHexPrefix->currentIndex();
    // Puts the notation into effect for the running program, next to storing it in the settings on
    // the line before.
    SetDisplayMode(uint8_t(cbHexPrefix->currentIndex()));
    if (dmGlobalNon)
        dmGlobalNon->PreviewText() = PreviewTexts;
}

// Undoes the immediate language switch when the dialog's changes are dropped. Nothing else in the
// settings needs undoing, as the other controls reach them only through Finalize.
void TOptionsForm::RestoreSettings()
{
    // Nothing to do if the user never chose a language or ended on the one that was in force at
    // the start.
    if (fLangNew.isEmpty() || fLangNew == fLangOrg)
        return;
    if (TLanguageManager *manager = LanguageManager())
        manager->TrySetLang(fLangOrg, false);
}

} // namespace vt::dialogs
