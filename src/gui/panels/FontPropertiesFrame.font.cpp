// The Font page: the font-wide data of the global metrics in three sections
// (General, Legal, Coverage), the conversion of each field into its change
// record, the range lists and dialogs, the sample text check, the open
// buttons and the export options kept in the project.
#include "gui/panels/FontPropertiesFrame.h"

#include "framework/weblinks.h"
#include "document/ActionFontPropertyChange.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/project/VeltraneProject.h"
#include "framework/ValueFormat.h"
#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"
#include "gui/panels/CollapsibleSection.h"
#include "gui/panels/FontPropertyConversions.h"
#include "gui/panels/InstancePropertyConversions.h"
#include "gui/panels/MasterPropertyTexts.h"
#include "gui/panels/NumberBox.h"
#include "gui/panels/PanelRows.h"
#include "gui/panels/RangeForms.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/CodePagesUnit.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "model/vocabulary/FontVendors.h"
#include "model/vocabulary/OS2RangeNames.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace vt {

namespace {

const TSnippetRec SSampleComplete{QStringLiteral("FontProperties.SampleComplete"),
                                  QStringLiteral("All characters from the sample text are available in the font.")};
// The codes of the missing characters are appended behind this text, each after a space, so a
// translation must also end in a way that a list can follow.
const TSnippetRec SSampleMissing{QStringLiteral("FontProperties.SampleMissing"),
                                 QStringLiteral("The sample text contains characters that are not included in the font:")};

// The embedding items and the fsType usage each stands for.
const std::array<std::pair<const char *, int>, 4> EmbeddingItems{{
    {"Installable (no embedding restrictions)", 0},
    {"Editable (read-write)", 8},
    {"Preview & Print (read-only)", 4},
    {"Restricted (embedding is not allowed)", 2},
}};
// The two flags are independent of the usage and are combined with it in one number. "Preview &
// Print" without subsetting is 4 + 256 = 260.
constexpr int NoSubsettingBit = 0x0100;
constexpr int BitmapOnlyBit = 0x0200;

// At most this many missing characters are reported.
constexpr int MaxMissingCharacters = 10;

// The day count of the date-time convention (days since 1899-12-30).
const QDate DayZero(1899, 12, 30);

// A key in the project's export settings and the value assumed when a project does not contain it.
struct TExportOption {
    const char *Key;
    bool Default;
};
constexpr TExportOption AutoModified{"automodified", true};
constexpr TExportOption AutoCharRanges{"autocharranges", true};
// The only option that is off unless the project says otherwise.
constexpr TExportOption AutoMetrics{"autometrics", false};
// The two naming keys differ by one digit but belong to different boxes: RefreshExportOptions ties
// this one to the extended naming and autocalcnaming2 to the family names. Exchanging them would
// swap the choices in saved projects.
constexpr TExportOption AutoCalcNaming{"autocalcnaming", true};
constexpr TExportOption AutoCalcNaming2{"autocalcnaming2", true};
const QString OptionsSection = QStringLiteral("options");

// The vendor list shows each vendor's name beside its ID.
class TVendorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Lets the style draw the row without its text, which keeps the selection and focus look of
    // the platform, and then writes the ID and the name as two columns.
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        QStyleOptionViewItem option = aOption;
        initStyleOption(&option, aIndex);
        const QString id = option.text;
        // The ID is kept aside first. If the text stayed in the option, the style would draw it as
        // well, under the columns.
        option.text.clear();
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &option, aPainter, option.widget);
        const int scale = option.widget ? option.widget->logicalDpiX() : 96;
        // The distances are given for 96 dpi. There the ID starts 4 pixels from the left and the
        // name at 64; at 192 dpi it is 6 and 126. The fixed column start lines up the names
        // whatever the width of the IDs.
        const int left = option.rect.left() + 2 + 2 * scale / 96;
        // The view draws its other rows with the same painter, so the pen set here has to be
        // undone.
        aPainter->save();
        aPainter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                     : QPalette::Text));
        QRect idRect = option.rect;
        idRect.setLeft(left);
        aPainter->drawText(idRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, id);
        // The name comes from the item's user data, where InitializeFontPage puts it. Typing and
        // committing therefore deal with the ID alone.
        idRect.setLeft(left + 60 * scale / 96);
        aPainter->drawText(idRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           aIndex.data(Qt::UserRole).toString());
        aPainter->restore();
    }
};

// Stored seconds since 1904 as the local date and time.
QDateTime LocalDateTimeOf(qint64 aSeconds)
{
    // The value is a day number whose fraction is the time of day. 2.5 becomes day 2, which is
    // 1900-01-01, and half of 86400000 ms, which is 12:00.
    const double local = UTCToLocalTime(LongDateTimeToDateTime(aSeconds));
    // Rounds down and does not cut off, so the fraction is never negative: -1.25 is day -2 and
    // 0.75 of a day.
    const double days = std::floor(local);
    const qint64 msecs = std::llround((local - days) * 86400000.0);
    // A fraction just below 1 may round up to 86400000 ms, which is no valid time of day. The
    // limit turns it into the last millisecond of that day.
    return QDateTime(DayZero.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(std::min<qint64>(msecs, 86399999))));
}

// The way back from LocalDateTimeOf: days since DayZero plus the part of the day, taken as local
// time and stored as UTC. 1900-01-01 at 6:00 gives 2.25 before the conversion.
qint64 SecondsOf(const QDate &aDate, const QTime &aTime)
{
    const double local = double(DayZero.daysTo(aDate)) + aTime.msecsSinceStartOfDay() / 86400000.0;
    return DateTimeToLongDateTime(LocalTimeToUTC(local));
}

} // namespace

// Called by RegisterFontPropertiesSnippets, because the two texts are visible in this source only.
void RegisterFontPageSnippets()
{
    RegisterSnippet(SSampleComplete);
    RegisterSnippet(SSampleMissing);
}

// The common part of all localized name rows: the field, its "..." button, the Alt+Down key and
// the registration for commits. For a plain edit aControl and aEdit are the same widget; for a
// drop-down list aEdit is the edit inside it.
TFontPropertiesFrame::TNameField TFontPropertiesFrame::NewNameRow(QWidget &aGrid, const QString &aCaption,
                                                                  QWidget &aControl, QLineEdit &aEdit,
                                                                  const char *aButton, TUniversalFontProperty aProperty)
{
    // Installed on the control and not on the inner edit, since eventFilter compares the watched
    // object with the field's Control.
    aControl.installEventFilter(this);
    auto *button = MouseButton(new QToolButton(&aGrid), aButton, QStringLiteral("Edit localized values (Alt+Down)"));
    button->setText(QStringLiteral("..."));
    const TNameField field{&aEdit, button, aProperty, &aControl};
    // The lambda keeps its own copy of the field. The callers put theirs into a list that may move
    // its elements when it grows.
    connect(button, &QToolButton::clicked, this, [this, field] { EditLocalizedNames(field); });
    AddRow(aGrid, aCaption, &aControl, Line({&aControl, button}));
    AddField(&aControl, aProperty, TKind::Text);
    return field;
}

// Makes a row for one of the font's own names. The position in fNameFields follows the order of
// the calls, and the tab chain in CreateFontPage picks the edits by that position, so a row added
// in between shifts the numbers there.
TFontPropertiesFrame::TNameField TFontPropertiesFrame::AddNameRow(QWidget &aGrid, const QString &aCaption,
                                                                  const char *aEdit, const char *aButton,
                                                                  TUniversalFontProperty aProperty)
{
    auto *edit = new QLineEdit(&aGrid);
    edit->setObjectName(QString::fromLatin1(aEdit));
    const TNameField field = NewNameRow(aGrid, aCaption, *edit, *edit, aButton, aProperty);
    fNameFields.append(field);
    return field;
}

// Makes a name row for the selected items of a list page. With suggestions in aItems it is an
// editable drop-down list, otherwise a plain edit. Such fields go into fItemNameFields, where
// ItemNameField finds them by property.
TFontPropertiesFrame::TNameField TFontPropertiesFrame::AddItemNameRow(QWidget &aGrid, const QString &aCaption,
                                                                      const char *aEdit, const char *aButton,
                                                                      TUniversalFontProperty aProperty,
                                                                      const QStringList &aItems)
{
    QWidget *control = nullptr;
    QLineEdit *edit = nullptr;
    if (aItems.isEmpty()) {
        // Here the control and the edit are one widget, so both pointers are set.
        control = edit = new QLineEdit(&aGrid);
    } else {
        auto *list = new QComboBox(&aGrid);
        list->setEditable(true);
        // A typed name is a value for the font and must not become a further suggestion when Enter
        // is pressed.
        list->setInsertPolicy(QComboBox::NoInsert);
        list->addItems(aItems);
        control = list;
        // The inner edit exists only once the list is editable, so setEditable has to come first.
        edit = list->lineEdit();
    }
    control->setObjectName(QString::fromLatin1(aEdit));
    const TNameField field = NewNameRow(aGrid, aCaption, *control, *edit, aButton, aProperty);
    fItemNameFields.append(field);
    return field;
}

// Registers a control for commits: FieldOf finds it by the pointer, and the kind tells ReadField
// how to read it. Controls that together form one value are entered one by one with the same
// property and kind.
void TFontPropertiesFrame::AddField(QWidget *aControl, TUniversalFontProperty aProperty, TKind aKind)
{
    fFields.append({aControl, aProperty, aKind});
}

// Builds the three sections without a parent, and NewScrollPage takes them over at the end. Most
// fields are registered here and commit when they are left; buttons and the last resort box store
// at the click.
void TFontPropertiesFrame::CreateFontPage()
{
    auto *general = new TCollapsibleSection(nullptr, QStringLiteral("General"),
                                            QStringLiteral("Show or hide general properties"));
    auto *legal = new TCollapsibleSection(nullptr, QStringLiteral("Legal"), QStringLiteral("Show or hide legal properties"));
    auto *coverage = new TCollapsibleSection(nullptr, QStringLiteral("Coverage"),
                                             QStringLiteral("Show or hide coverage properties"));
    general->setObjectName(QStringLiteral("pnlFontGeneral"));
    legal->setObjectName(QStringLiteral("pnlFontLegal"));
    coverage->setObjectName(QStringLiteral("pnlFontCoverage"));

    // General.
    QWidget &g = general->Content();
    fFirstFontField = AddNameRow(g, QStringLiteral("Family &Name"), "edFontPreferredFamily", "btnFontPreferredFamily",
                                 ufpFontName)
                          .Edit;
    edFontUnitsPerEm = new TNumberBox(&g);
    edFontUnitsPerEm->setObjectName(QStringLiteral("edFontUnitsPerEm"));
    AddRow(g, QStringLiteral("&Units per Em"), edFontUnitsPerEm, Line({edFontUnitsPerEm}));
    AddField(edFontUnitsPerEm, ufpFontUnitsPerEm, TKind::Integer);
    edFontRevisionMajor = new TNumberBox(&g);
    edFontRevisionMajor->setObjectName(QStringLiteral("edFontRevisionMajor"));
    // These are the limits of the 16-bit signed major part, so the conversion to qint16 in
    // ReadField loses nothing.
    edFontRevisionMajor->SetRange(-32768, 32767);
    edFontRevisionMinor = new TNumberBox(&g);
    edFontRevisionMinor->setObjectName(QStringLiteral("edFontRevisionMinor"));
    edFontRevisionMinor->SetRange(0, 65535);
    // The number stands behind a "." label, so its leading zeros matter: a 5 has to appear as 005
    // to read as 1.005 and not as 1.5.
    edFontRevisionMinor->SetMinimumDigits(3);
    AddRow(g, QStringLiteral("&Version"), edFontRevisionMajor,
           Line({edFontRevisionMajor, new QLabel(QStringLiteral("."), &g), edFontRevisionMinor}));
    // Both boxes carry the whole revision. Leaving either one reads the two together.
    AddField(edFontRevisionMajor, ufpFontRevision, TKind::Revision);
    AddField(edFontRevisionMinor, ufpFontRevision, TKind::Revision);
    // Makes one timestamp row. The widgets are returned through references to the frame's members,
    // because RefreshFontPage and ReadField reach them by those names.
    auto timestampRow = [this, &g](const QString &aCaption, const char *aDate, const char *aTime, const char *aNow,
                                   QDateEdit *&aDateEdit, QTimeEdit *&aTimeEdit, QPushButton *&aNowButton,
                                   TUniversalFontProperty aProperty, TKind aKind) {
        aDateEdit = new QDateEdit(&g);
        aDateEdit->setObjectName(QString::fromLatin1(aDate));
        aDateEdit->setCalendarPopup(true);
        // The stored value counts seconds from 1904, so an earlier date would fall before its zero
        // point.
        aDateEdit->setMinimumDate(QDate(1904, 1, 1));
        aTimeEdit = new QTimeEdit(&g);
        aTimeEdit->setObjectName(QString::fromLatin1(aTime));
        aTimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        aNowButton = new QPushButton(QStringLiteral("Now"), &g);
        aNowButton->setObjectName(QString::fromLatin1(aNow));
        // The property is captured by value; the parameters of the helper are gone when the button
        // is clicked.
        connect(aNowButton, &QPushButton::clicked, this, [this, aProperty] { TimestampNow(aProperty); });
        AddRow(g, aCaption, aDateEdit, Line({aDateEdit, aTimeEdit, aNowButton}));
        // Date and time are one stored number. Both are registered, so leaving either of them
        // commits the pair.
        AddField(aDateEdit, aProperty, aKind);
        AddField(aTimeEdit, aProperty, aKind);
    };
    timestampRow(QStringLiteral("C&reated"), "dtFontCreatedDate", "dtFontCreatedTime", "btnFontCreatedNow",
                 dtFontCreatedDate, dtFontCreatedTime, btnFontCreatedNow, ufpFontCreated, TKind::Created);
    timestampRow(QStringLiteral("&Modified"), "dtFontModifiedDate", "dtFontModifiedTime", "btnFontModifiedNow",
                 dtFontModifiedDate, dtFontModifiedTime, btnFontModifiedNow, ufpFontModified, TKind::Modified);
    cbAutoUpdateModifiedTimestamp = new QCheckBox(QStringLiteral("Update modified timestamp on export (recommended)"), &g);
    cbAutoUpdateModifiedTimestamp->setObjectName(QStringLiteral("cbAutoUpdateModifiedTimestamp"));
    // Listens to clicked and not to toggled, since clicked comes only from the user. The
    // setChecked calls of RefreshExportOptions therefore do not write the option back into the
    // project.
    connect(cbAutoUpdateModifiedTimestamp, &QCheckBox::clicked, this,
            [this] { ExportOptionClicked(*cbAutoUpdateModifiedTimestamp, AutoModified.Key); });
    AddRow(g, {}, nullptr, Line({cbAutoUpdateModifiedTimestamp}));

    // Legal.
    QWidget &l = legal->Content();
    AddNameRow(l, QStringLiteral("&Copyright"), "edFontNameCopyright", "btnFontNameCopyright", ufpFontCopyright);
    AddNameRow(l, QStringLiteral("&Trademark"), "edFontTrademark", "btnFontTrademark", ufpFontTrademark);
    AddNameRow(l, QStringLiteral("&Description"), "edFontDescription", "btnFontDescription", ufpFontDescription);
    AddNameRow(l, QStringLiteral("License &Agreement"), "edFontLicenseAgreement", "btnFontLicenseAgreement",
               ufpFontLicense);
    // Makes a name row for an address and adds an Open button to it. The address may be localized
    // like any other name; the button opens the text shown in the edit.
    auto linkRow = [this, &l](const QString &aCaption, const char *aEdit, const char *aButton, const char *aOpen,
                              const QString &aHint, TUniversalFontProperty aProperty) {
        // The new row is the last one of the grid and its line lies in column 1. The lookup
        // further down depends on this, so no other row may be added in between.
        const TNameField field = AddNameRow(l, aCaption, aEdit, aButton, aProperty);
        field.Edit->setMaxLength(1024);
        auto *open = MouseButton(new QToolButton(&l), aOpen, aHint);
        open->setText(QStringLiteral("Open"));
        // Only the pointer to the edit is captured. Its text is read at the click, so an address
        // just typed can be opened.
        connect(open, &QToolButton::clicked, this, [this, edit = field.Edit] { OpenAddress(*edit); });
        // Between the edit and its "..." button.
        static_cast<QHBoxLayout *>(GridOf(l).itemAtPosition(GridOf(l).rowCount() - 1, 1)->layout())
            ->insertWidget(1, open);
        // Collected so that RefreshFontPage can disable the buttons when there is no font.
        fOpenButtons.append(open);
    };
    linkRow(QStringLiteral("License &URL"), "edFontLicenseAgreementLink", "btnFontLicenseAgreementLink",
            "btnFontLicenseAgreementLinkOpen", QStringLiteral("Go to license page"), ufpFontLicenseURL);
    cbFontEmbedding = new QComboBox(&l);
    cbFontEmbedding->setObjectName(QStringLiteral("cbFontEmbedding"));
    // The order of the items has to match EmbeddingItems: ReadField uses the list's current index
    // as an index into that array, and RefreshFontPage selects by the same numbers.
    for (const auto &[caption, usage] : EmbeddingItems)
        cbFontEmbedding->addItem(QString::fromUtf8(caption), usage);
    cbFontEmbeddingNoSubsetting = new QCheckBox(QStringLiteral("No &subsetting"), &l);
    cbFontEmbeddingNoSubsetting->setObjectName(QStringLiteral("cbFontEmbeddingNoSubsetting"));
    cbFontEmbeddingBitmapOnly = new QCheckBox(QStringLiteral("&Bitmap embedding only"), &l);
    cbFontEmbeddingBitmapOnly->setObjectName(QStringLiteral("cbFontEmbeddingBitmapOnly"));
    AddRow(l, QStringLiteral("&Embedding Licensing Rights"), cbFontEmbedding, Line({cbFontEmbedding}));
    AddRow(l, {}, nullptr, Line({cbFontEmbeddingNoSubsetting, cbFontEmbeddingBitmapOnly}));
    // The usage and the two flags form one number, so each of the three controls is registered for
    // the whole of it.
    for (QWidget *control : {static_cast<QWidget *>(cbFontEmbedding), static_cast<QWidget *>(cbFontEmbeddingNoSubsetting),
                             static_cast<QWidget *>(cbFontEmbeddingBitmapOnly)})
        AddField(control, ufpFontEmbedding, TKind::Embedding);
    cbFontVendorID = new QComboBox(&l);
    cbFontVendorID->setObjectName(QStringLiteral("cbFontVendorID"));
    cbFontVendorID->setEditable(true);
    cbFontVendorID->setInsertPolicy(QComboBox::NoInsert);
    // A vendor ID is a tag of four characters.
    cbFontVendorID->lineEdit()->setMaxLength(4);
    // The list becomes the delegate's parent and deletes it.
    cbFontVendorID->setItemDelegate(new TVendorDelegate(cbFontVendorID));
    AddRow(l, QStringLiteral("Vendor &ID"), cbFontVendorID, Line({cbFontVendorID}));
    // As a text field the list commits its current text, so an ID that is not among the vendors
    // can be stored too.
    AddField(cbFontVendorID, ufpFontVendorID, TKind::Text);
    AddNameRow(l, QStringLiteral("Vend&or (Manufacturer)"), "edFontVendor", "btnFontVendor", ufpFontVendor);
    linkRow(QStringLiteral("Vendor U&RL"), "edFontVendorLink", "btnFontVendorLink", "btnFontVendorLinkOpen",
            QStringLiteral("Go to vendor page"), ufpFontVendorURL);
    AddNameRow(l, QStringLiteral("Desi&gner"), "edFontDesigner", "btnFontDesigner", ufpFontDesigner);
    linkRow(QStringLiteral("Designer UR&L"), "edFontDesignerLink", "btnFontDesignerLink", "btnFontDesignerLinkOpen",
            QStringLiteral("Go to designer page"), ufpFontDesignerURL);
    // The edit is kept because CheckSampleText reads the sample from it and not from the font, so
    // the check covers the text as it stands on screen.
    edFontSample = AddNameRow(l, QStringLiteral("Sam&ple Text"), "edFontSample", "btnFontSample", ufpFontSample).Edit;
    btnFontSampleCheck = MouseButton(new QToolButton(&l), "btnFontSampleCheck", QStringLiteral("Validate"));
    btnFontSampleCheck->setText(QStringLiteral("Check"));
    // The Check button goes into the row just added, at index 1, between the edit and its "..."
    // button, as the Open buttons do.
    connect(btnFontSampleCheck, &QToolButton::clicked, this, [this] { CheckSampleText(); });
    static_cast<QHBoxLayout *>(GridOf(l).itemAtPosition(GridOf(l).rowCount() - 1, 1)->layout())
        ->insertWidget(1, btnFontSampleCheck);
    AddNameRow(l, QStringLiteral("Variations &PostScript Prefix"), "edFontVariationsPostScriptNamePrefix",
               "btnFontVariationsPostScriptNamePrefix", ufpFontVarPostScriptPrefix);

    // Coverage.
    QWidget &c = coverage->Content();
    cbAutoUpdateCharacterRanges = new QCheckBox(QStringLiteral("Update character ranges on export (recommended)"), &c);
    cbAutoUpdateCharacterRanges->setObjectName(QStringLiteral("cbAutoUpdateCharacterRanges"));
    connect(cbAutoUpdateCharacterRanges, &QCheckBox::clicked, this,
            [this] { ExportOptionClicked(*cbAutoUpdateCharacterRanges, AutoCharRanges.Key); });
    AddRow(c, {}, nullptr, Line({cbAutoUpdateCharacterRanges}));
    // Makes a range list with its edit and sort buttons beside it and a Calculate button in a row
    // of its own below. The lists are not registered as fields: their content changes only through
    // the dialog or the calculation.
    auto rangeRow = [this, &c](const QString &aCaption, const char *aList, const char *aEdit, const char *aSort,
                               const char *aCalculate, QListWidget *&aListWidget, QToolButton *&aEditButton,
                               QToolButton *&aSortButton, QPushButton *&aCalculateButton) {
        aListWidget = new QListWidget(&c);
        aListWidget->setObjectName(QString::fromLatin1(aList));
        aListWidget->setFixedHeight(120);
        // Gives the list the Alt+Down key; eventFilter knows both range lists by their pointers.
        aListWidget->installEventFilter(this);
        aEditButton = MouseButton(new QToolButton(&c), aEdit, QStringLiteral("Edit the ranges (Alt+Down)"));
        aEditButton->setText(QStringLiteral("..."));
        aSortButton = MouseButton(new QToolButton(&c), aSort, QStringLiteral("Sort"));
        aSortButton->setText(QStringLiteral("A-Z"));
        aSortButton->setCheckable(true);
        aCalculateButton = new QPushButton(QStringLiteral("Calculate"), &c);
        aCalculateButton->setObjectName(QString::fromLatin1(aCalculate));
        auto *buttons = new QVBoxLayout;
        buttons->addWidget(aEditButton);
        buttons->addWidget(aSortButton);
        buttons->addStretch();
        auto *line = Line({aListWidget});
        line->addLayout(buttons);
        AddRow(c, aCaption, aListWidget, line);
        AddRow(c, {}, nullptr, Line({aCalculateButton}));
    };
    rangeRow(QStringLiteral("Unicode C&haracter Ranges"), "lbUnicodeRanges", "btnEditUnicodeCharacterRanges",
             "btnUnicodeCRToggleSort", "btnCalculateUnicodeCharacterRanges", lbUnicodeRanges,
             btnEditUnicodeCharacterRanges, btnUnicodeCRToggleSort, btnCalculateUnicodeCharacterRanges);
    // The helper gives both buttons the same caption, which is replaced here so that each names
    // its own ranges.
    btnCalculateUnicodeCharacterRanges->setText(QStringLiteral("Calculate Uni&code Ranges"));
    rangeRow(QStringLiteral("Code Pa&ge Character Ranges"), "lbCodePageRanges", "btnEditCodePageCharacterRanges",
             "btnCodePageCRToggleSort", "btnCalculateCodePageCharacterRanges", lbCodePageRanges,
             btnEditCodePageCharacterRanges, btnCodePageCRToggleSort, btnCalculateCodePageCharacterRanges);
    btnCalculateCodePageCharacterRanges->setText(QStringLiteral("Calculate Code Page Ranges"));
    connect(btnEditUnicodeCharacterRanges, &QToolButton::clicked, this, [this] { EditUnicodeRanges(); });
    connect(btnEditCodePageCharacterRanges, &QToolButton::clicked, this, [this] { EditCodePageRanges(); });
    // Unlike clicked, toggled is also emitted when InitializeFontPage sets the button. SortToggled
    // holds that call off by the update count.
    connect(btnUnicodeCRToggleSort, &QToolButton::toggled, this, [this](bool aOn) { SortToggled(true, aOn); });
    connect(btnCodePageCRToggleSort, &QToolButton::toggled, this, [this](bool aOn) { SortToggled(false, aOn); });
    connect(btnCalculateUnicodeCharacterRanges, &QPushButton::clicked, this, [this] { CalculateUnicodeRanges(); });
    connect(btnCalculateCodePageCharacterRanges, &QPushButton::clicked, this, [this] { CalculateCodePageRanges(); });
    cbFontLastResort = new QCheckBox(QStringLiteral("Last resort font (not supported by Windows, so use with care)"), &c);
    cbFontLastResort->setObjectName(QStringLiteral("cbFontLastResort"));
    // Stored at the click and not when the focus leaves, so the box has no entry in fFields.
    connect(cbFontLastResort, &QCheckBox::clicked, this, [this](bool aChecked) {
        TChangedFontData data;
        data.FontProperty = ufpFontLastResort;
        data.PropertyType = fptBoolean;
        data.ValueBoolean = aChecked;
        Apply(data);
    });
    AddRow(c, {}, nullptr, Line({cbFontLastResort}));
    edDesignLanguages = new QLineEdit(&c);
    edDesignLanguages->setObjectName(QStringLiteral("edDesignLanguages"));
    AddRow(c, QStringLiteral("Design La&nguages"), edDesignLanguages, Line({edDesignLanguages}));
    AddField(edDesignLanguages, ufpFontDesignLanguages, TKind::Text);
    edSupportedLanguages = new QLineEdit(&c);
    edSupportedLanguages->setObjectName(QStringLiteral("edSupportedLanguages"));
    AddRow(c, QStringLiteral("Supported Lang&uages"), edSupportedLanguages, Line({edSupportedLanguages}));
    AddField(edSupportedLanguages, ufpFontSupportedLanguages, TKind::Text);

    // The order in this list is the order of the sections on the page.
    QList<TCollapsibleSection *> sections{general, legal, coverage};
    // From here on the sections share one window. Qt links two widgets in the tab order only if
    // they do, so the chain below has to come after this call.
    tsFont = NewScrollPage(QStringLiteral("tsFont"), sections);
    tsFont->setObjectName(QStringLiteral("tsFont"));
    pcFontProperties->addTab(tsFont, QStringLiteral("Font"));

    // Tab follows the screen order of the rows.
    const QList<QWidget *> chain{fFirstFontField,
                                 edFontUnitsPerEm,
                                 edFontRevisionMajor,
                                 edFontRevisionMinor,
                                 dtFontCreatedDate,
                                 dtFontCreatedTime,
                                 btnFontCreatedNow,
                                 dtFontModifiedDate,
                                 dtFontModifiedTime,
                                 btnFontModifiedNow,
                                 cbAutoUpdateModifiedTimestamp,
                                 fNameFields[1].Edit,
                                 fNameFields[2].Edit,
                                 fNameFields[3].Edit,
                                 fNameFields[4].Edit,
                                 fNameFields[5].Edit,
                                 cbFontEmbedding,
                                 cbFontEmbeddingNoSubsetting,
                                 cbFontEmbeddingBitmapOnly,
                                 cbFontVendorID,
                                 fNameFields[6].Edit,
                                 fNameFields[7].Edit,
                                 fNameFields[8].Edit,
                                 fNameFields[9].Edit,
                                 fNameFields[10].Edit,
                                 fNameFields[11].Edit,
                                 cbAutoUpdateCharacterRanges,
                                 lbUnicodeRanges,
                                 btnCalculateUnicodeCharacterRanges,
                                 lbCodePageRanges,
                                 btnCalculateCodePageCharacterRanges,
                                 cbFontLastResort,
                                 edDesignLanguages,
                                 edSupportedLanguages};
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Reads the user's sort choices and fills the vendor list. Initialize calls it inside an update
// bracket, which it needs because setting the buttons emits signals.
void TFontPropertiesFrame::InitializeFontPage()
{
    if (const shell::TAppSettings *settings = shell::AppSettings()) {
        fUnicodeRangesSort = settings->UnicodeRangesSort;
        fCodePageRangesSort = settings->CodePageRangesSort;
    }
    btnUnicodeCRToggleSort->setChecked(fUnicodeRangesSort);
    btnCodePageCRToggleSort->setChecked(fCodePageRangesSort);
    // Emptied first, so that a second call does not list the vendors twice.
    cbFontVendorID->clear();
    if (GlobalFontVendors)
        for (int i = 0; i < GlobalFontVendors->Count(); ++i) {
            const TFontVendor &vendor = *GlobalFontVendors->Get(i);
            // The ID is the item's text and the name its user data, which is the role
            // TVendorDelegate draws as the second column.
            cbFontVendorID->addItem(vendor.Id, vendor.Name);
        }
}

// Shows the options kept in the project, including those whose boxes stand on other pages. Without
// a project all boxes are off and disabled.
void TFontPropertiesFrame::RefreshExportOptions()
{
    TVeltraneProject *project = Project();
    for (auto [box, option] : {std::pair{cbAutoUpdateModifiedTimestamp, AutoModified},
                               std::pair{cbAutoUpdateCharacterRanges, AutoCharRanges},
                               std::pair{cbAutoUpdateAdditionalMetrics, AutoMetrics},
                               std::pair{cbAutoUpdateFontFamNames, AutoCalcNaming2},
                               std::pair{cbAutoUpdateExtendedNaming, AutoCalcNaming}}) {
        box->setEnabled(project != nullptr);
        // The default applies when the project has no entry for the key, so a new project shows
        // the recommended choices without storing them.
        box->setChecked(project && project->ExportSettings().ReadBool(OptionsSection, QString::fromLatin1(option.Key),
                                                                      option.Default));
    }
    // This one is a property of the font and not an entry in the export settings. The manager can
    // be used unchecked, because a project is only found through one.
    cbIncludeVerticalMetrics->setEnabled(project != nullptr);
    cbIncludeVerticalMetrics->setChecked(project && Manager()->FontContainer().IncludesVertical());
}

// Writes the box's state under the section and key that RefreshExportOptions reads. It goes
// directly into the project and not through Apply, since no font data changes.
void TFontPropertiesFrame::ExportOptionClicked(QCheckBox &aBox, const char *aKey)
{
    TVeltraneProject *project = Project();
    if (fUpdateUICount > 0 || !project)
        return;
    // Not an undoable change, but one the project must be saved for.
    project->ExportSettings().WriteBool(OptionsSection, QString::fromLatin1(aKey), aBox.isChecked());
    // The callback lets the window show that the project has unsaved changes; it is unset until
    // the panel is installed.
    if (OnProjectChanged)
        OnProjectChanged();
}

// The font's own names: the default-language value in the edit; the button
// counts the other languages, "<Localized>" marks a list without the
// default language.
void TFontPropertiesFrame::ShowFontName(const TNameField &aField, const TSingleNameList *aList)
{
    // A null list means that there is no font, and the row is then disabled and emptied.
    aField.Edit->setEnabled(aList != nullptr);
    aField.Button->setEnabled(aList != nullptr);
    // Both marks are reset first, because the cases below set them only when needed and those of
    // the last font would otherwise remain.
    aField.Edit->setPlaceholderText(QString());
    aField.Button->setText(QStringLiteral("..."));
    if (!aList) {
        aField.Edit->clear();
        return;
    }
    aField.Edit->setText(aList->DefaultName());
    // Examples: a default name and two other languages show the name and "+2". Three languages
    // without a default show "<Localized>" and "+3". An empty list leaves the edit empty and the
    // button at "...".
    if (aList->ContainsDefault()) {
        if (const int others = aList->NonDefaultCount(); others > 0)
            aField.Button->setText(QStringLiteral("+%1").arg(others));
    } else if (aList->Count() > 0) {
        aField.Edit->setPlaceholderText(QStringLiteral("<Localized>"));
        aField.Button->setText(QStringLiteral("+%1").arg(aList->Count()));
    }
}

// Fills the Font page from the global metrics. It is called by Refresh inside its bracket, which
// keeps the changes made to the controls here from being taken for edits.
void TFontPropertiesFrame::RefreshFontPage()
{
    TTrueTypeFontManager *manager = Manager();
    TFontContainer *font = manager ? &manager->FontContainer() : nullptr;
    // Without a font each field gets a null list, which ShowFontName turns into an empty, disabled
    // row.
    for (const TNameField &field : fNameFields)
        ShowFontName(field, font ? FontNameListOf(*font, field.Property) : nullptr);
    const bool enabled = font != nullptr;
    for (QWidget *control : std::initializer_list<QWidget *>{
             edFontUnitsPerEm, edFontRevisionMajor, edFontRevisionMinor, dtFontCreatedDate, dtFontCreatedTime,
             btnFontCreatedNow, dtFontModifiedDate, dtFontModifiedTime, btnFontModifiedNow, cbFontEmbedding,
             cbFontEmbeddingNoSubsetting, cbFontEmbeddingBitmapOnly, cbFontVendorID, btnFontSampleCheck,
             lbUnicodeRanges, btnEditUnicodeCharacterRanges, btnUnicodeCRToggleSort, btnCalculateUnicodeCharacterRanges,
             lbCodePageRanges, btnEditCodePageCharacterRanges, btnCodePageCRToggleSort,
             btnCalculateCodePageCharacterRanges, cbFontLastResort, edDesignLanguages, edSupportedLanguages})
        control->setEnabled(enabled);
    for (QToolButton *open : fOpenButtons)
        open->setEnabled(enabled);
    // The number boxes, texts and lists are emptied. Date and time edits always hold a value, so
    // they show the current moment instead, disabled like the rest.
    if (!font) {
        for (TNumberBox *box : {edFontUnitsPerEm, edFontRevisionMajor, edFontRevisionMinor})
            box->SetEmpty();
        const QDateTime now = QDateTime::currentDateTime();
        for (QDateEdit *date : {dtFontCreatedDate, dtFontModifiedDate})
            date->setDate(now.date());
        for (QTimeEdit *time : {dtFontCreatedTime, dtFontModifiedTime})
            time->setTime(now.time());
        // Index -1 shows no item at all; item 0 would claim an installable font.
        cbFontEmbedding->setCurrentIndex(-1);
        cbFontEmbeddingNoSubsetting->setChecked(false);
        cbFontEmbeddingBitmapOnly->setChecked(false);
        cbFontVendorID->setEditText(QString());
        cbFontLastResort->setChecked(false);
        edDesignLanguages->clear();
        edSupportedLanguages->clear();
        lbUnicodeRanges->clear();
        lbCodePageRanges->clear();
        return;
    }
    const TGlobalMetrics &metrics = font->fGlobalMetrics;
    edFontUnitsPerEm->SetValue(metrics.UnitsPerEm());
    edFontRevisionMajor->SetValue(metrics.FontRevision().Major);
    // The decimals are taken out with the counterpart of SetFixedRecMinorDecimals, which ReadField
    // uses to put them back.
    edFontRevisionMinor->SetValue(FixedRecMinorDecimals(metrics.FontRevision()));
    // Each tuple joins a stored time with the two edits that show it.
    for (auto [seconds, date, time] : {std::tuple{metrics.Created(), dtFontCreatedDate, dtFontCreatedTime},
                                       std::tuple{metrics.Modified(), dtFontModifiedDate, dtFontModifiedTime}}) {
        const QDateTime local = LocalDateTimeOf(seconds);
        date->setDate(local.date());
        time->setTime(local.time());
    }
    const int usage = metrics.FontEmbedding();
    // The bits are tested from 8 down to 2 and the first one set decides, so a usage of 12 shows
    // as "Editable". With none of them set the font is installable. The results are positions in
    // EmbeddingItems. A stored 264 is 256 + 8: "Editable" with no subsetting checked.
    cbFontEmbedding->setCurrentIndex((usage & 8) ? 1 : (usage & 4) ? 2 : (usage & 2) ? 3 : 0);
    cbFontEmbeddingNoSubsetting->setChecked(usage & NoSubsettingBit);
    cbFontEmbeddingBitmapOnly->setChecked(usage & BitmapOnlyBit);
    // The selection is removed first because doing so may empty the edit. The text is then set by
    // itself, so an ID missing from the vendor list is shown as well.
    cbFontVendorID->setCurrentIndex(-1);
    cbFontVendorID->setEditText(TagToString(metrics.VendID()));
    cbFontLastResort->setChecked(metrics.LastResort());
    edDesignLanguages->setText(metrics.DataDlng());
    edSupportedLanguages->setText(metrics.DataSlng());
    RefreshRangeLists();
}

// Fills both lists from the font's bit fields, with one line for each bit that is set. Without a
// font the lists are left empty.
void TFontPropertiesFrame::RefreshRangeLists()
{
    TTrueTypeFontManager *manager = Manager();
    lbUnicodeRanges->clear();
    lbCodePageRanges->clear();
    if (!manager)
        return;
    const TGlobalMetrics &metrics = manager->FontContainer().fGlobalMetrics;
    // The four 32-bit words form one run of bits: bit 37 is bit 5 of the second word, since 37 /
    // 32 = 1 and 37 % 32 = 5.
    const std::array<quint32, 4> unicode{metrics.UnicodeRange1(), metrics.UnicodeRange2(), metrics.UnicodeRange3(),
                                         metrics.UnicodeRange4()};
    for (int bit = 0; bit < kUnicodeRangeBitCount; ++bit)
        if (IsBitSet(unicode[size_t(bit / 32)], bit % 32))
            lbUnicodeRanges->addItem(UnicodeRangeName(4, bit));
    // The code pages work alike with two words, so bit 33 is bit 1 of the second.
    const std::array<quint32, 2> codePages{metrics.CodePageRange1(), metrics.CodePageRange2()};
    for (int bit = 0; bit < kCodePageRangeBitCount; ++bit)
        if (IsBitSet(codePages[size_t(bit / 32)], bit % 32))
            lbCodePageRanges->addItem(CodePageRangeName(bit));
    lbUnicodeRanges->setSortingEnabled(fUnicodeRangesSort);
    lbCodePageRanges->setSortingEnabled(fCodePageRangesSort);
    if (fUnicodeRangesSort)
        lbUnicodeRanges->sortItems();
    if (fCodePageRangesSort)
        lbCodePageRanges->sortItems();
}

// Keeps the choice in the frame and, if settings exist, in those too. The frame's flag also goes
// to the range dialogs, so they open with the same choice.
void TFontPropertiesFrame::SortToggled(bool aUnicode, bool aSorted)
{
    // Ignores the buttons being set from the settings while Initialize runs.
    if (fUpdateUICount > 0)
        return;
    shell::TAppSettings *settings = shell::AppSettings();
    if (aUnicode) {
        fUnicodeRangesSort = aSorted;
        if (settings)
            settings->UnicodeRangesSort = aSorted;
    } else {
        fCodePageRangesSort = aSorted;
        if (settings)
            settings->CodePageRangesSort = aSorted;
    }
    RefreshRangeLists();
}

// Converts a field into the type its property is stored in. False means that the content is no
// usable value; CommitControl then refreshes, which puts the stored value back on screen. Kinds
// that span several controls read the frame's members and not aField.Control.
bool TFontPropertiesFrame::ReadField(const TField &aField, TChangedFontData &aData) const
{
    aData.FontProperty = aField.Property;
    switch (aField.Kind) {
    // Drop-down lists give their typed text and memos their plain text. Anything else registered
    // as Text has to be a QLineEdit, as the last branch casts without a check.
    case TKind::Text:
        aData.PropertyType = fptText;
        if (auto *combo = qobject_cast<QComboBox *>(aField.Control))
            aData.ValueText = combo->currentText();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(aField.Control))
            aData.ValueText = memo->toPlainText();
        else
            aData.ValueText = static_cast<QLineEdit *>(aField.Control)->text();
        return true;
    case TKind::Integer: {
        // No value means an empty or unreadable box, which must not be stored as 0.
        const std::optional<double> value = static_cast<TNumberBox *>(aField.Control)->Value();
        if (!value)
            return false;
        aData.PropertyType = fptInteger;
        // The box delivers a double; a fraction would be cut off towards zero.
        aData.ValueInteger = qint64(*value);
        return true;
    }
    // Unlike Integer, this kind reads a plain line edit, whose text is parsed here.
    case TKind::Real: {
        const std::optional<double> value = RealOfText(static_cast<QLineEdit *>(aField.Control)->text());
        if (!value)
            return false;
        aData.PropertyType = fptFloat;
        aData.ValueDouble = *value;
        return true;
    }
    case TKind::Fixed: {
        const std::optional<TFixedRec> value = FixedOfText(static_cast<QLineEdit *>(aField.Control)->text());
        if (!value)
            return false;
        aData.PropertyType = fptFixed;
        aData.ValueFixed = *value;
        return true;
    }
    case TKind::Angle: {
        // A rise/run text stands for its angle.
        const auto *box = static_cast<TNumberBox *>(aField.Control);
        // The rise/run reading is tried first, on the raw text. If the text is not of that form,
        // the box's own number counts as the angle.
        std::optional<double> value = RiseRunAngle(box->text());
        if (!value)
            value = box->Value();
        if (!value)
            return false;
        aData.PropertyType = fptFloat;
        aData.ValueDouble = *value;
        return true;
    }
    case TKind::WeightClass:
        // The text is read and not the list's index, so a weight typed by hand is possible.
        // ReadWeightClass decides whether it is accepted.
        return ReadWeightClass(cbInstanceWeightClass->currentText(), aData);
    case TKind::WidthClass:
        return ReadWidthClass(cbInstanceWidthClass->currentIndex(), aData);
    case TKind::FamilyClass:
        return ReadFamilyClass(cbFontFamilyClass->currentIndex(), fShownFamilyClass,
                               cbFontFamilySubclass->currentIndex(), aData);
    case TKind::Panose:
        // The text must be read in the notation it is shown in: the same digits mean different
        // numbers in decimal and hexadecimal.
        return ReadPanoseText(edInstancePanose->text(), fDisplayAsHex, aData);
    case TKind::PanoseDigit: {
        auto *list = static_cast<QComboBox *>(aField.Control);
        // Nothing is chosen, as when the list shows no common value; storing -1 has to be
        // prevented.
        if (list->currentIndex() < 0)
            return false;
        aData.PropertyType = fptInteger;
        aData.ValueInteger = list->currentIndex();
        // The digit's number counts from 1 and follows the position of the list in fPanoseLists:
        // choosing item 5 in the third list gives Index 3 and value 5.
        aData.Index = int(fPanoseLists.indexOf(list)) + 1;
        return true;
    }
    case TKind::Revision: {
        const std::optional<double> major = edFontRevisionMajor->Value();
        const std::optional<double> minor = edFontRevisionMinor->Value();
        // The revision is one value, so an empty box on either side refuses the whole.
        if (!major || !minor)
            return false;
        aData.PropertyType = fptFixed;
        // The major part is set before the decimals are added to the same record.
        aData.ValueFixed.Major = qint16(*major);
        SetFixedRecMinorDecimals(aData.ValueFixed, int(*minor));
        return true;
    }
    case TKind::Created:
    case TKind::Modified: {
        // Either edit of a row leads here, and the pair is always read together: a change of the
        // date keeps the time on screen.
        const bool created = aField.Kind == TKind::Created;
        aData.PropertyType = fptInteger;
        aData.ValueInteger = SecondsOf((created ? dtFontCreatedDate : dtFontModifiedDate)->date(),
                                       (created ? dtFontCreatedTime : dtFontModifiedTime)->time());
        return true;
    }
    case TKind::Embedding: {
        // No selection counts as the first item, since -1 cannot index the array.
        const int item = std::max(0, cbFontEmbedding->currentIndex());
        aData.PropertyType = fptInteger;
        // Puts together what RefreshFontPage takes apart: "Editable" with both boxes checked is 8
        // + 256 + 512 = 776.
        aData.ValueInteger = EmbeddingItems[size_t(item)].second |
                             (cbFontEmbeddingNoSubsetting->isChecked() ? NoSubsettingBit : 0) |
                             (cbFontEmbeddingBitmapOnly->isChecked() ? BitmapOnlyBit : 0);
        return true;
    }
    }
    // Every case above returns by itself, so only a kind that the switch does not list comes here,
    // and it is refused.
    return false;
}

// Stores the current moment without touching the edits. Apply carries the change like any other,
// with its check that the shown document is still the active one.
void TFontPropertiesFrame::TimestampNow(TUniversalFontProperty aProperty)
{
    const QDateTime now = QDateTime::currentDateTime();
    TChangedFontData data;
    data.FontProperty = aProperty;
    data.PropertyType = fptInteger;
    data.ValueInteger = SecondsOf(now.date(), now.time());
    Apply(data);
}

// Opens the range dialog on the font's current bits and stores the result as one change. Alt+Down
// leads here too and bypasses the button, which is why the button's state is tested.
void TFontPropertiesFrame::EditUnicodeRanges()
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager || !btnEditUnicodeCharacterRanges->isEnabled())
        return;
    const TGlobalMetrics &metrics = manager->FontContainer().fGlobalMetrics;
    auto form = MakeForm<TUnicodeRangeForm>(this);
    // The dialog works by the OS/2 table version: 1 for symbol fonts, 4 for all others.
    form->OS2Version = manager->FontContainer().IsSymbol() ? 1 : 4;
    form->UnicodeRanges = {metrics.UnicodeRange1(), metrics.UnicodeRange2(), metrics.UnicodeRange3(),
                           metrics.UnicodeRange4()};
    form->Initialize(fUnicodeRangesSort);
    if (form->exec() != QDialog::Accepted)
        return;
    // The record is made only after the dialog was accepted, so cancelling leaves the font
    // untouched. All four words go in together, as the property is stored as a whole.
    TChangedFontData data;
    data.FontProperty = ufpFontUnicodeCharacterRanges;
    data.PropertyType = fptRanges;
    data.ValueRanges = {form->UnicodeRanges.Range1, form->UnicodeRanges.Range2, form->UnicodeRanges.Range3,
                        form->UnicodeRanges.Range4};
    Apply(data);
}

// Replaces the stored ranges by those computed from the font, without a dialog. It is a normal
// change record, so it takes the same path as an edit by hand.
void TFontPropertiesFrame::CalculateUnicodeRanges()
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager)
        return;
    const TUnicodeRanges ranges = manager->FontContainer().CalculatedUnicodeRanges();
    TChangedFontData data;
    data.FontProperty = ufpFontUnicodeCharacterRanges;
    data.PropertyType = fptRanges;
    data.ValueRanges = {ranges.Range1, ranges.Range2, ranges.Range3, ranges.Range4};
    Apply(data);
}

// The counterpart of EditUnicodeRanges for the code pages, with two words instead of four.
void TFontPropertiesFrame::EditCodePageRanges()
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager || !btnEditCodePageCharacterRanges->isEnabled())
        return;
    const TGlobalMetrics &metrics = manager->FontContainer().fGlobalMetrics;
    auto form = MakeForm<TCodePageRangeForm>(this);
    form->CodePageRanges = {metrics.CodePageRange1(), metrics.CodePageRange2()};
    form->Initialize(fCodePageRangesSort);
    if (form->exec() != QDialog::Accepted)
        return;
    TChangedFontData data;
    data.FontProperty = ufpFontCodePageRanges;
    data.PropertyType = fptRanges;
    // The change record has room for four words and code pages fill two, so the others are set to
    // 0.
    data.ValueRanges = {form->CodePageRanges.Range1, form->CodePageRanges.Range2, 0, 0};
    Apply(data);
}

// The computation needs the global code page tables; without them the button does nothing.
void TFontPropertiesFrame::CalculateCodePageRanges()
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager || !GlobalCodePages)
        return;
    const TCodePageRanges ranges = GlobalCodePages->CalculatedCodePageRanges(manager->FontContainer());
    TChangedFontData data;
    data.FontProperty = ufpFontCodePageRanges;
    data.PropertyType = fptRanges;
    data.ValueRanges = {ranges.Range1, ranges.Range2, 0, 0};
    Apply(data);
}

// Reports which characters of the sample the font cannot show. It only reads, so nothing is stored
// even if the text was just typed.
void TFontPropertiesFrame::CheckSampleText()
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager)
        return;
    const TFontContainer &font = manager->FontContainer();
    QList<uint> missing;
    // The text is walked by code points and not by UTF-16 units, so a character outside the basic
    // plane is looked up once as a whole and not as two halves.
    for (const uint codePoint : edFontSample->text().toUcs4()) {
        // Glyph 0 stands for a missing character, so only indexes from 1 up count as present. A
        // character already noted is skipped: if A and C are missing, "ABAC" reports two codes.
        if (codePoint == 0 || font.GlyphIndexByCodepoint(codePoint) >= 1 || missing.contains(codePoint))
            continue;
        missing.append(codePoint);
        // The search stops at the limit in text order, and the sorting follows afterwards. A
        // longer list would therefore show the first ten found, in ascending order, and not the
        // ten lowest.
        if (missing.size() == MaxMissingCharacters)
            break;
    }
    if (missing.isEmpty()) {
        MessageDlgLocalized(SnippetText(SSampleComplete), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
        return;
    }
    std::sort(missing.begin(), missing.end());
    QString text = SnippetText(SSampleMissing);
    for (const uint codePoint : missing)
        text += QLatin1Char(' ') + IntToDisplayStr(int(codePoint));
    MessageDlgLocalized(text, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

// The vt:: in front of the call is needed: inside the class the plain name finds this method and
// not the free function.
void TFontPropertiesFrame::OpenAddress(const QLineEdit &aEdit)
{
    // Only web and mail addresses: anything else would run whatever the
    // desktop associates with it.
    vt::OpenAddress(aEdit.text());
}

} // namespace vt
