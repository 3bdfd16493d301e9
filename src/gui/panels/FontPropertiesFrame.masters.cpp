// The Masters page: the masters list with its axis columns, the toolbar,
// the metric boxes of the selected masters, the rise/run labels beside the
// angle boxes, the gasp ranges and the vertical metrics switch.
#include "gui/panels/FontPropertiesFrame.h"

#include "document/FontContainer.h"
#include "document/GaspRanges.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/ValueFormat.h"
#include "gui/panels/AddGaspForm.h"
#include "gui/panels/AxisLocationBox.h"
#include "gui/panels/CollapsibleSection.h"
#include "gui/panels/MasterPropertyTexts.h"
#include "gui/panels/NumberBox.h"
#include "gui/panels/PanelRows.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt {

namespace {

// The range of a signed 16-bit number, from -32768 to 32767. metricBox gives it to every metric
// box except the underline thickness, whose lower end is 1.
constexpr int MetricMin = -32768;
constexpr int MetricMax = 32767;
// The gasp table holds at most this many ranges.
constexpr int MaxGaspRanges = 10;
// "Preview" and "Name" come before the axis columns, so the axis at position i is shown in column
// 2 + i; the third axis lands in column 4. The number has to match the two captions that
// RefreshMasterColumns puts first.
constexpr int MasterFixedColumns = 2;

// One metric described as data, used both to build its box and to refresh it. metricBox registers
// the box under Property and keeps Value for ShowMasterProperties. Both must mean the same metric,
// or the box would show one value and be registered for another.
struct TMetricRow {
    const char *Caption;
    const char *Name;
    TUniversalFontProperty Property;
    // A pointer to a member, not to a value: it is bound to an object only when read, as
    // ShowMasterProperties fills a new combined set on each call.
    TCombinedInteger TCombinedMasterProperties::*Value;
};

// The order of the entries is the order of the rows on the page. The tables are split where
// something else, such as a Calculate button or another section, comes between the rows.
const TMetricRow TypoRows[] = {
    {"Typo Ascender", "edMasterTypoAscender", ufpMasterTypoAscender, &TCombinedMasterProperties::fTypoAscender},
    {"Typo Descender", "edMasterTypoDescender", ufpMasterTypoDescender, &TCombinedMasterProperties::fTypoDescender},
    {"Typo Line Gap", "edMasterTypoLineGap", ufpMasterTypoLineGap, &TCombinedMasterProperties::fTypoLineGap},
    {"Win Ascent", "edMasterWinAscent", ufpMasterWinAscent, &TCombinedMasterProperties::fWinAscent},
    {"Win Descent", "edMasterWinDescent", ufpMasterWinDescent, &TCombinedMasterProperties::fWinDescent},
    {"Ascender", "edMasterAscender", ufpMasterAscender, &TCombinedMasterProperties::fAscender},
    {"Descender", "edMasterDescender", ufpMasterDescender, &TCombinedMasterProperties::fDescender},
    {"Line Gap", "edMasterLineGap", ufpMasterLineGap, &TCombinedMasterProperties::fLineGap},
};
const TMetricRow HeightRows[] = {
    {"Cap Height", "edMasterCapHeight", ufpMasterCapHeight, &TCombinedMasterProperties::fCapHeight},
    {"x-Height", "edMasterxHeight", ufpMasterxHeight, &TCombinedMasterProperties::fxHeight},
};
const TMetricRow VerticalRows[] = {
    {"Vertical Typo Ascender", "edMasterVertTypoAscender", ufpMasterVertTypoAscender,
     &TCombinedMasterProperties::fVertTypoAscender},
    {"Vertical Descender", "edMasterVertTypoDescender", ufpMasterVertTypoDescender,
     &TCombinedMasterProperties::fVertTypoDescender},
    {"Vertical Typo Line Gap", "edMasterVertTypoLineGap", ufpMasterVertTypoLineGap,
     &TCombinedMasterProperties::fVertTypoLineGap},
};
const TMetricRow AdditionalRows[] = {
    {"Subscript horizontal font size", "edMasterSubscriptXSize", ufpMasterSubscriptXSize,
     &TCombinedMasterProperties::fSubscriptXSize},
    {"Subscript vertical font size", "edMasterSubscriptYSize", ufpMasterSubscriptYSize,
     &TCombinedMasterProperties::fSubscriptYSize},
    {"Subscript x offset", "edMasterSubscriptXOffset", ufpMasterSubscriptXOffset,
     &TCombinedMasterProperties::fSubscriptXOffset},
    {"Subscript y offset", "edMasterSubscriptYOffset", ufpMasterSubscriptYOffset,
     &TCombinedMasterProperties::fSubscriptYOffset},
    {"Superscript horizontal font size", "edMasterSuperscriptXSize", ufpMasterSuperscriptXSize,
     &TCombinedMasterProperties::fSuperscriptXSize},
    {"Superscript vertical font size", "edMasterSuperscriptYSize", ufpMasterSuperscriptYSize,
     &TCombinedMasterProperties::fSuperscriptYSize},
    {"Superscript x offset", "edMasterSuperscriptXOffset", ufpMasterSuperscriptXOffset,
     &TCombinedMasterProperties::fSuperscriptXOffset},
    {"Superscript y offset", "edMasterSuperscriptYOffset", ufpMasterSuperscriptYOffset,
     &TCombinedMasterProperties::fSuperscriptYOffset},
    {"Strikeout Position", "edMasterStrikeoutPosition", ufpMasterStrikeoutPosition,
     &TCombinedMasterProperties::fStrikeoutPosition},
    {"Strikeout Thickness", "edMasterStrikeoutSize", ufpMasterStrikeoutSize,
     &TCombinedMasterProperties::fStrikeoutSize},
    {"Underline Position", "edMasterUnderlinePosition", ufpMasterUnderlinePosition,
     &TCombinedMasterProperties::fUnderlinePosition},
    {"Underline Thickness", "edMasterUnderlineThickness", ufpMasterUnderlineThickness,
     &TCombinedMasterProperties::fUnderlineThickness},
};

// The combined limits are ten separate members, and this table lets RefreshGaspList reach them by
// the index of a range. Entry i must therefore stay the limit of range i, and an index must be
// checked against MaxGaspRanges first.
TCombinedInteger TCombinedMasterProperties::*const GaspLimits[MaxGaspRanges] = {
    &TCombinedMasterProperties::fGaspRange0, &TCombinedMasterProperties::fGaspRange1,
    &TCombinedMasterProperties::fGaspRange2, &TCombinedMasterProperties::fGaspRange3,
    &TCombinedMasterProperties::fGaspRange4, &TCombinedMasterProperties::fGaspRange5,
    &TCombinedMasterProperties::fGaspRange6, &TCombinedMasterProperties::fGaspRange7,
    &TCombinedMasterProperties::fGaspRange8, &TCombinedMasterProperties::fGaspRange9,
};

// A box of a combined value: the value for one or equal values, empty with
// the hint "Multiple" for differing ones, empty for none.
template <class TCombined>
void ShowCombined(TNumberBox &aBox, const TCombined &aValue)
{
    // The hint is set in every case, so that "Multiple" from an earlier selection does not linger.
    // Two masters with 700 and 700 show 700; with 700 and 720 the box is emptied and the hint
    // becomes visible.
    aBox.setPlaceholderText(aValue.fCombined == cpMultiple ? QStringLiteral("Multiple") : QString());
    if (aValue.fCombined == cpSingle || aValue.fCombined == cpSame)
        aBox.SetValue(aValue.fValue);
    else
        aBox.SetEmpty();
}

} // namespace

// Builds the widgets and their connections but shows no font data; RefreshMasterColumns and
// ShowMasterProperties fill them later. It appends to fMasterMetrics, fMasterAngles and
// fMasterCalculateButtons without clearing them, so a second call would leave entries for two sets
// of widgets.
void TFontPropertiesFrame::CreateMastersPage()
{
    tsMasters = new QWidget(pcFontProperties);
    tsMasters->setObjectName(QStringLiteral("tsMasters"));
    auto *toolbar = new QToolBar(tsMasters);
    toolbar->setObjectName(QStringLiteral("tbMasters"));
    auto *addMenu = new QMenu(toolbar);
    addMenu->setObjectName(QStringLiteral("miMastersAdd"));
    // The menu is filled anew each time it opens. Without the clear, the entries would pile up
    // with each opening.
    connect(addMenu, &QMenu::aboutToShow, this, [this, addMenu] {
        addMenu->clear();
        if (OnFillAddMasterPopup)
            OnFillAddMasterPopup(*addMenu);
    });
    acMastersAdd = toolbar->addAction(QStringLiteral("Add Master"));
    acMastersAdd->setObjectName(QStringLiteral("acMastersAdd"));
    acMastersAdd->setMenu(addMenu);
    // InstantPopup makes a plain click on the button open the menu. The action has no triggered
    // handler here, so the menu is its only use.
    if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(acMastersAdd)))
        button->setPopupMode(QToolButton::InstantPopup);
    // Hidden: the menu of the item before adds every kind of master.
    acMastersAdd_NoMore = toolbar->addAction(QStringLiteral("Add Master"));
    acMastersAdd_NoMore->setObjectName(QStringLiteral("acMastersAdd_NoMore"));
    acMastersAdd_NoMore->setVisible(false);
    acMastersDelete = toolbar->addAction(QStringLiteral("Delete Masters"));
    acMastersDelete->setObjectName(QStringLiteral("acMastersDelete"));
    // OnForceProcessControl runs before the manager is fetched and asked to delete, so whatever it
    // changes is in place by then.
    connect(acMastersDelete, &QAction::triggered, this, [this] {
        if (OnForceProcessControl)
            OnForceProcessControl();
        // The order of the conditions matters: the deletion comes before the test of
        // OnFontChanged, so it also happens when nobody listens. The callback is called only if
        // the manager reports success.
        if (TTrueTypeFontManager *manager = Manager(); manager && manager->ActionFontMastersDelete() && OnFontChanged)
            OnFontChanged();
    });
    // This action is not on the toolbar; it is offered in the context menu of the list. The frame
    // owns it, so ShowMasterProperties can enable or disable it while no menu exists.
    acMastersSetAsDefault = new QAction(QStringLiteral("Set as Default"), this);
    acMastersSetAsDefault->setObjectName(QStringLiteral("acMastersSetAsDefault"));
    connect(acMastersSetAsDefault, &QAction::triggered, this, [this] {
        if (OnForceProcessControl)
            OnForceProcessControl();
        // As with deleting, the action is tried first and the callback is called only when it
        // returned true.
        if (TTrueTypeFontManager *manager = Manager();
            manager && manager->ActionFontMastersSetAsDefault() && OnFontChanged)
            OnFontChanged();
    });

    lvMasters = new QTreeWidget(tsMasters);
    lvMasters->setObjectName(QStringLiteral("lvMasters"));
    lvMasters->setHeaderLabels({QStringLiteral("Preview"), QStringLiteral("Name")});
    lvMasters->setRootIsDecorated(false);
    lvMasters->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvMasters->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu lives on the stack for the length of exec, while the action in it belongs to the
    // frame and outlasts it. The position of the signal is relative to the viewport of the list,
    // hence the mapping through viewport().
    connect(lvMasters, &QWidget::customContextMenuRequested, this, [this](const QPoint &aAt) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("pmMasters"));
        menu.addAction(acMastersSetAsDefault);
        menu.exec(lvMasters->viewport()->mapToGlobal(aAt));
    });
    connect(lvMasters, &QTreeWidget::itemDoubleClicked, this, [this] {
        TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
        // With extended selection a double click can leave several rows or none selected, so
        // exactly one is required before a master is set.
        if (!font || !OnSetMaster || lvMasters->selectedItems().size() != 1)
            return;
        // The row number is used as the index of the master, so the rows must stand in the order
        // of the font's masters. The range check covers a list that has more rows than the font
        // has masters.
        const int index = lvMasters->indexOfTopLevelItem(lvMasters->selectedItems().first());
        if (index >= 0 && index < font->FontMasters().Count())
            OnSetMaster(font->FontMasters()[index]);
    });

    // Sections are made without a parent and are handed to LayOutListPage at the end. A new
    // section also has to be added to that list, or nothing here would place it on the page.
    auto section = [](const char *aName, const QString &aCaption, const QString &aHint) {
        auto *made = new TCollapsibleSection(nullptr, aCaption, aHint);
        made->setObjectName(QString::fromLatin1(aName));
        return made;
    };
    // Makes and registers a box but does not place it: the caller adds the row. Only the box and
    // the member pointer are kept, so a temporary TMetricRow may be passed, as the caret offsets
    // do.
    auto metricBox = [this](QWidget &aGrid, const TMetricRow &aRow) {
        auto *box = new TNumberBox(&aGrid);
        box->setObjectName(QString::fromLatin1(aRow.Name));
        // An underline thickness starts at 1, which leaves out zero and negative numbers. The
        // other metrics may be negative, as descenders and offsets often are.
        box->SetRange(aRow.Property == ufpMasterUnderlineThickness ? 1 : MetricMin, MetricMax);
        AddField(box, aRow.Property, TKind::Integer);
        fMasterMetrics.append({box, aRow.Value});
        return box;
    };
    // The tables are taken by reference as auto, so that each keeps its array type and length;
    // passed as a pointer, the loop could not tell where a table ends.
    auto metricRows = [&metricBox](QWidget &aGrid, auto &aRows) {
        for (const TMetricRow &row : aRows) {
            TNumberBox *box = metricBox(aGrid, row);
            AddRow(aGrid, QString::fromLatin1(row.Caption), box, Line({box}));
        }
    };
    // Adds a button that asks the manager for one group of calculated metrics. The group is
    // captured by value, as the parameter is long gone when the button is clicked.
    auto calculateButton = [this](QWidget &aGrid, const char *aName, TCalcProperty aWhat) {
        auto *button = new QPushButton(QStringLiteral("Calculate"), &aGrid);
        button->setObjectName(QString::fromLatin1(aName));
        connect(button, &QPushButton::clicked, this, [this, aWhat] {
            if (TTrueTypeFontManager *manager = Manager();
                manager && manager->ActionFontMastersCalc(aWhat) && OnFontChanged)
                OnFontChanged();
        });
        // Kept so that ShowMasterProperties can switch all of these buttons together; they depend
        // on there being a font, not on the selection.
        fMasterCalculateButtons.append(button);
        AddRow(aGrid, {}, nullptr, Line({button}));
    };
    // Puts a box for degrees and its rise/run label in one row. ShowRiseRun fills the label from
    // the box, both while typing and after a refresh.
    auto angleRow = [this](QWidget &aGrid, const QString &aCaption, const char *aBox, const char *aLabel,
                           TUniversalFontProperty aProperty, TCombinedDouble TCombinedMasterProperties::*aValue) {
        auto *box = new TNumberBox(&aGrid, TNumberBox::TMode::Float);
        box->setObjectName(QString::fromLatin1(aBox));
        box->SetDecimals(4);
        box->SetRange(-90, 90);
        // Besides numbers it takes rise/run expressions such as "1/5".
        box->setValidator(nullptr);
        auto *label = new QLabel(&aGrid);
        label->setObjectName(QString::fromLatin1(aLabel));
        AddRow(aGrid, aCaption, box, Line({box, label}));
        AddField(box, aProperty, TKind::Angle);
        // The struct is copied into the lambda below. It holds just pointers, so the copy stays
        // good even when fMasterAngles grows and moves its elements.
        const TMasterAngle angle{box, label, aValue};
        fMasterAngles.append(angle);
        // textEdited is emitted for typing but not for text set by the program. A refresh
        // therefore does not come through here, and ShowMasterProperties updates the label itself.
        connect(box, &QLineEdit::textEdited, this, [this, angle] { ShowRiseRun(angle, true); });
    };

    auto *general = section("pnlMasterGeneral", QStringLiteral("General"), QStringLiteral("Show or hide general properties"));
    QWidget &g = general->Content();
    edMasterName = new QLineEdit(&g);
    edMasterName->setObjectName(QStringLiteral("edMasterName"));
    AddRow(g, QStringLiteral("Name"), edMasterName, Line({edMasterName}));
    AddField(edMasterName, ufpMasterName, TKind::Text);
    cbMasterIncludeMetrics = new QCheckBox(QStringLiteral("Include metrics"), &g);
    cbMasterIncludeMetrics->setObjectName(QStringLiteral("cbMasterIncludeMetrics"));
    AddRow(g, {}, nullptr, Line({cbMasterIncludeMetrics}));
    // clicked is used rather than a state signal, because setCheckState during a refresh does not
    // emit it. Otherwise showing a font would write the shown value back. The same holds for the
    // other check boxes of this page.
    connect(cbMasterIncludeMetrics, &QCheckBox::clicked, this,
            [this](bool aChecked) { ApplyBoolean(ufpMasterIncludeMetrics, aChecked); });

    auto *location = section("pnlMasterLocation", QStringLiteral("Axis Location"),
                             QStringLiteral("Show or hide axis location"));
    fMastersAxisLocationBox = new TAxisLocationBox(&location->Content());
    (new QVBoxLayout(&location->Content()))->addWidget(fMastersAxisLocationBox);
    // The widget that changed is ignored; the location box asks for the same processing as the
    // toolbar actions do.
    fMastersAxisLocationBox->fForceValueChanged = [this](QWidget *) {
        if (OnForceProcessControl)
            OnForceProcessControl();
    };

    auto *horizontal = section("pnlMasterHorizontal", QStringLiteral("Metrics for Horizontal Writing Mode"),
                               QStringLiteral("Show or hide metrics for horizontal layout"));
    QWidget &h = horizontal->Content();
    // The rows appear in the order of these calls, which puts each Calculate button right below
    // the rows of its group.
    metricRows(h, TypoRows);
    calculateButton(h, "btnCalculateMetrics", cpMetricsHorizontal);
    metricRows(h, HeightRows);
    calculateButton(h, "btnCalculateAdditionalMetrics", cpMetricsCapx);
    angleRow(h, QStringLiteral("Italic Angle (degrees)"), "edMasterItalicAngle", "lblRiseRunItalic",
             ufpMasterItalicAngle, &TCombinedMasterProperties::fItalicAngle);
    angleRow(h, QStringLiteral("Caret Slope (degrees)"), "edMasterCaretSlope", "lblRiseRunCaret", ufpMasterCaretSlope,
             &TCombinedMasterProperties::fCaretSlope);
    {
        // Built from a temporary row instead of a table, as it stands alone after the two angle
        // rows.
        TNumberBox *box =
            metricBox(h, {"Caret Offset", "edMasterCaretOffset", ufpMasterCaretOffset, &TCombinedMasterProperties::fCaretOffset});
        AddRow(h, QStringLiteral("Caret Offset"), box, Line({box}));
    }
    cbUseTypoMetrics = new QCheckBox(QStringLiteral("Use typo metrics for line spacing (recommended)"), &h);
    cbUseTypoMetrics->setObjectName(QStringLiteral("cbUseTypoMetrics"));
    AddRow(h, {}, nullptr, Line({cbUseTypoMetrics}));
    connect(cbUseTypoMetrics, &QCheckBox::clicked, this,
            [this](bool aChecked) { ApplyBoolean(ufpFontUseTypoMetrics, aChecked); });

    auto *vertical = section("pnlMasterVertical", QStringLiteral("Metrics for Vertical Writing Mode"),
                             QStringLiteral("Show or hide metrics for vertical layout"));
    QWidget &v = vertical->Content();
    cbIncludeVerticalMetrics =
        new QCheckBox(QStringLiteral("Include (recommended for fonts that are used for vertical writing)"), &v);
    cbIncludeVerticalMetrics->setObjectName(QStringLiteral("cbIncludeVerticalMetrics"));
    // Hidden: the vertical metrics have no defaults of their own.
    btnDefaultVerticalMetrics = new QPushButton(QStringLiteral("Default"), &v);
    btnDefaultVerticalMetrics->setObjectName(QStringLiteral("btnDefaultVerticalMetrics"));
    btnDefaultVerticalMetrics->setVisible(false);
    AddRow(v, {}, nullptr, Line({cbIncludeVerticalMetrics, btnDefaultVerticalMetrics}));
    connect(cbIncludeVerticalMetrics, &QCheckBox::clicked, this, [this] { IncludeVerticalClicked(); });
    metricRows(v, VerticalRows);
    angleRow(v, QStringLiteral("Vertical Caret Slope (degrees)"), "edMasterVertCaretSlope", "lblRiseRunVertCaret",
             ufpMasterVertCaretSlope, &TCombinedMasterProperties::fVertCaretSlope);
    {
        TNumberBox *box = metricBox(v, {"Vertical Caret Offset", "edMasterVertCaretOffset", ufpMasterVertCaretOffset,
                                        &TCombinedMasterProperties::fVertCaretOffset});
        AddRow(v, QStringLiteral("Vertical Caret Offset"), box, Line({box}));
    }

    auto *additional = section("pnlMasterAdditional", QStringLiteral("Additional Metrics"),
                               QStringLiteral("Show or hide additional metrics"));
    QWidget &a = additional->Content();
    cbAutoUpdateAdditionalMetrics = new QCheckBox(QStringLiteral("Update additional metrics on export"), &a);
    cbAutoUpdateAdditionalMetrics->setObjectName(QStringLiteral("cbAutoUpdateAdditionalMetrics"));
    AddRow(a, {}, nullptr, Line({cbAutoUpdateAdditionalMetrics}));
    // This setting is an export option and not a property of a master, so it goes through
    // ExportOptionClicked under its key instead of ApplyBoolean.
    connect(cbAutoUpdateAdditionalMetrics, &QCheckBox::clicked, this,
            [this] { ExportOptionClicked(*cbAutoUpdateAdditionalMetrics, "autometrics"); });
    metricRows(a, AdditionalRows);
    calculateButton(a, "btnCalculateRecommendedSizes", cpMetricsAdditional);

    // Two blanks in the hint, as the other pages' hints are matched by it.
    auto *hinting = section("pnlMasterHinting", QStringLiteral("Hinting"),
                            QStringLiteral("Show or hide hinting  properties"));
    QWidget &n = hinting->Content();
    auto *hintingLayout = new QVBoxLayout(&n);
    auto *gaspLabel =
        new QLabel(QStringLiteral("Preferred rasterization techniques for fonts with TrueType based outlines."), &n);
    gaspLabel->setWordWrap(true);
    hintingLayout->addWidget(gaspLabel);
    lvGaspRanges = new QTreeWidget(&n);
    lvGaspRanges->setObjectName(QStringLiteral("lvGaspRanges"));
    lvGaspRanges->setHeaderLabels({QStringLiteral("Limit"), QStringLiteral("Standard"), QStringLiteral("ClearType")});
    lvGaspRanges->setRootIsDecorated(false);
    lvGaspRanges->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells cannot be edited in place, which leaves the double click free to open the form for
    // the range.
    lvGaspRanges->setEditTriggers(QAbstractItemView::NoEditTriggers);
    hintingLayout->addWidget(lvGaspRanges);
    connect(lvGaspRanges, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateGaspButtons(); });
    // A double click does the same as "Modify...". It does not go through that button, so
    // EditGaspRange checks the selection itself.
    connect(lvGaspRanges, &QTreeWidget::itemDoubleClicked, this, [this] { EditGaspRange(false); });
    auto gaspButton = [&n](const char *aName, const QString &aCaption) {
        auto *button = new QPushButton(aCaption, &n);
        button->setObjectName(QString::fromLatin1(aName));
        return button;
    };
    btnGaspAdd = gaspButton("btnGaspAdd", QStringLiteral("Add..."));
    btnGaspModify = gaspButton("btnGaspModify", QStringLiteral("Modify..."));
    btnGaspDelete = gaspButton("btnGaspDelete", QStringLiteral("Delete"));
    btnGaspDefault = gaspButton("btnGaspDefault", QStringLiteral("Default"));
    hintingLayout->addLayout(Line({btnGaspAdd, btnGaspModify, btnGaspDelete, btnGaspDefault}));
    connect(btnGaspAdd, &QPushButton::clicked, this, [this] { EditGaspRange(true); });
    connect(btnGaspModify, &QPushButton::clicked, this, [this] { EditGaspRange(false); });
    connect(btnGaspDelete, &QPushButton::clicked, this, [this] { DeleteGaspRange(); });
    // The manager makes the ranges, and the callback follows only if it reports a change made.
    connect(btnGaspDefault, &QPushButton::clicked, this, [this] {
        if (TTrueTypeFontManager *manager = Manager(); manager && manager->ActionFontGaspRangesGenerate() && OnFontChanged)
            OnFontChanged();
    });

    auto *note = section("pnlMasterNote", QStringLiteral("Note"), QStringLiteral("Show or hide note"));
    mmMasterNote = new QPlainTextEdit(&note->Content());
    mmMasterNote->setObjectName(QStringLiteral("mmMasterNote"));
    // Tab moves on to the next widget as in the other boxes, instead of putting a tab character
    // into the note.
    mmMasterNote->setTabChangesFocus(true);
    (new QVBoxLayout(&note->Content()))->addWidget(mmMasterNote);
    AddField(mmMasterNote, ufpMasterNote, TKind::Text);

    // The order of this list is meant for the page as a whole, and every section made above must
    // be in it.
    QList<TCollapsibleSection *> sections{general, location, horizontal, vertical, additional, hinting, note};
    LayOutListPage(*tsMasters, *toolbar, *lvMasters, QStringLiteral("Masters"), sections);
}

// Gives the rise/run labels their em size. Without a font it falls back to 1000, so that callers
// need no case of their own.
int TFontPropertiesFrame::UnitsPerEm() const
{
    TTrueTypeFontManager *manager = Manager();
    return manager ? manager->FontContainer().UnitsPerEm() : 1000;
}

// All columns after "Name" are made again: one per used axis, in axis order.
void TFontPropertiesFrame::RefreshMasterColumns()
{
    // Without a font the list keeps just its two fixed columns, as no axis is added below.
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    QStringList captions{QStringLiteral("Preview"), QStringLiteral("Name")};
    QList<int> locations;
    if (font)
        for (const auto &axis : font->VariationAxes())
            if (axis->axisUsed && axis->LocationIndex() >= 0) {
                // Both lists grow together, so the caption at 2 + i always belongs to
                // locations[i]. If the used axes have the location indexes 0 and 2, column 3 shows
                // coordinate 2, not coordinate 1.
                captions << TagToString(axis->AxisTag);
                locations << axis->LocationIndex();
            }
    // The count is set as well as the labels, so that columns of axes no longer used disappear.
    lvMasters->setColumnCount(int(captions.size()));
    lvMasters->setHeaderLabels(captions);
    // The width is meant for 96 dpi and scaled to the screen. Multiplying before dividing keeps
    // the fraction: a width of 80 at 144 dpi gives 80 * 144 / 96 = 120.
    for (int column = MasterFixedColumns; column < captions.size(); ++column)
        lvMasters->setColumnWidth(column, AxisColumnWidth * logicalDpiX() / 96);
    if (!font)
        return;
    TFontMasters &masters = font->FontMasters();
    // Fills rows that already exist and makes none. The loop stops at the shorter of list and
    // masters, so it stays in range while the two differ in length.
    for (int row = 0; row < lvMasters->topLevelItemCount() && row < masters.Count(); ++row) {
        const TFontMaster &master = *masters[row];
        QTreeWidgetItem *node = lvMasters->topLevelItem(row);
        // The default master is recognised by its address. Other rows get an empty text, which
        // removes the "D" of a master that was the default before.
        node->setText(0, &master == masters.DefaultMaster() ? QStringLiteral("D") : QString());
        node->setText(1, master.Name());
        QFont bold = node->font(1);
        // Set in both directions, so that a master that is no longer primary loses its bold name.
        bold.setBold(master.IsPrimary());
        node->setFont(1, bold);
        const TVarCoordinates &coordinates = master.Coordinates();
        // A master with fewer coordinates than the axis index needs gets an empty cell instead of
        // a read past the end.
        for (int i = 0; i < locations.size(); ++i)
            node->setText(MasterFixedColumns + i, locations[i] < coordinates.Count()
                                                      ? FloatToDisplayStr(true, coordinates[size_t(locations[i])])
                                                      : QString());
    }
}

// Combines the selected masters into one set of values and spreads it over the widgets, enabling
// each by what the combination says. Without a font the set stays as constructed and the controls
// set here are disabled.
void TFontPropertiesFrame::ShowMasterProperties()
{
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    TCombinedMasterProperties combined;
    if (font)
        font->FontMasters().CalcCombinedProperties(combined);
    const bool enabled = font != nullptr;
    // Read-only applies when the selected masters agree on being interpolated. A mixed selection
    // counts as cpMultiple and stays editable, and an empty one is not read-only either.
    const bool readOnly = enabled && combined.fInterpolated.fCombined != cpNone &&
                          combined.fInterpolated.fCombined != cpMultiple && combined.fInterpolated.fValue;
    fMastersAxisLocationBox->SetAxesLocation(combined.fAxesLocation);

    // The name does not depend on readOnly, so an interpolated master can still be renamed while
    // its metrics are locked.
    edMasterName->setEnabled(enabled && combined.fName.fCombined != cpNone);
    edMasterName->setPlaceholderText(combined.fName.fCombined == cpMultiple ? QStringLiteral("Multiple") : QString());
    edMasterName->setText(combined.fName.fValue);

    // The font's default primary master keeps its metrics.
    int selected = 0;
    // Holds the last selected master found, so it is the selected one only when the count is 1;
    // each use below checks that first.
    TFontMaster *single = nullptr;
    if (font)
        for (const auto &master : font->FontMasters())
            if (master->Selected()) {
                ++selected;
                single = &*master;
            }
    // The count is tested first. Without a font it is 0, so neither font nor single is
    // dereferenced.
    const bool defaultPrimary = selected == 1 && single == font->FontMasters().DefaultMaster() && single->IsPrimary();
    cbMasterIncludeMetrics->setEnabled(enabled && !defaultPrimary && combined.fIncludeMetrics.fCombined != cpNone);
    // The third state is allowed only for differing values. With agreeing masters a click then
    // switches between on and off and cannot land on the partial state.
    cbMasterIncludeMetrics->setTristate(combined.fIncludeMetrics.fCombined == cpMultiple);
    // The default primary master is shown checked whatever its combined value says, matching the
    // box being disabled for it. After that, differing values win over fValue.
    cbMasterIncludeMetrics->setCheckState(defaultPrimary ? Qt::Checked
                                          : combined.fIncludeMetrics.fCombined == cpMultiple ? Qt::PartiallyChecked
                                          : combined.fIncludeMetrics.fValue                   ? Qt::Checked
                                                                                              : Qt::Unchecked);
    cbUseTypoMetrics->setEnabled(enabled);
    // Read from the global metrics of the font, so it does not depend on which masters are
    // selected.
    cbUseTypoMetrics->setChecked(enabled && font->fGlobalMetrics.UseTypoMetrics());

    // The same loop serves all metrics: a box is usable when at least one master supplies a value
    // and the selection is not read-only.
    for (const TMasterMetric &metric : fMasterMetrics) {
        ShowCombined(*metric.Box, combined.*metric.Value);
        metric.Box->setEnabled(enabled && !readOnly && (combined.*metric.Value).fCombined != cpNone);
    }
    for (const TMasterAngle &angle : fMasterAngles) {
        ShowCombined(*angle.Box, combined.*angle.Value);
        angle.Box->setEnabled(enabled && !readOnly && (combined.*angle.Value).fCombined != cpNone);
        // Must come last, as ShowRiseRun reads both the text and the enabled state that the two
        // lines before have just set.
        ShowRiseRun(angle, false);
    }
    mmMasterNote->setEnabled(enabled && !readOnly && combined.fNote.fCombined != cpNone);
    mmMasterNote->setPlaceholderText(combined.fNote.fCombined == cpMultiple ? QStringLiteral("Multiple") : QString());
    // The text is replaced only if it differs, because setPlainText resets the cursor and the undo
    // history even for equal text. For read-only masters the note is shown empty.
    if (mmMasterNote->toPlainText() != (readOnly ? QString() : combined.fNote.fValue))
        mmMasterNote->setPlainText(readOnly ? QString() : combined.fNote.fValue);
    for (QPushButton *button : fMasterCalculateButtons)
        button->setEnabled(enabled);

    // Masters can be added to a variable font, or to a font that has none yet. A font that is not
    // variable and has one master cannot get a second.
    acMastersAdd->setEnabled(enabled && (font->IsVariable() || font->FontMasters().Count() == 0));
    // A single selected master can be deleted unless it is the default one. For several, being
    // selected is enough to enable the action.
    acMastersDelete->setEnabled(selected == 1 ? single != font->FontMasters().DefaultMaster() : selected > 0);
    // Only a single primary master that is not yet the default can be made the default.
    acMastersSetAsDefault->setEnabled(selected == 1 && single != font->FontMasters().DefaultMaster() &&
                                      single->IsPrimary());
    // A null pointer tells the gasp list that there is no font, and the list is then left empty.
    RefreshGaspList(readOnly, enabled ? &combined : nullptr);
}

// Chooses between two texts. While typing, the raw text goes along with the value, since it may be
// an expression such as "1/5". After a refresh, an empty box counts as having no value.
void TFontPropertiesFrame::ShowRiseRun(const TMasterAngle &aAngle, bool aTyping)
{
    const std::optional<double> value = aAngle.Box->Value();
    const bool enabled = aAngle.Box->isEnabled();
    aAngle.Label->setText(aTyping ? TypingRiseRunLabel(aAngle.Box->text(), value, enabled, UnitsPerEm())
                                  : RiseRunLabel(aAngle.Box->text().isEmpty() ? std::nullopt : value, enabled,
                                                 UnitsPerEm()));
}

// Builds the list again from two sources: the limits come from the combined masters, the behavior
// from the ranges of the font. Row i is range i, which EditGaspRange and DeleteGaspRange rely on.
void TFontPropertiesFrame::RefreshGaspList(bool aInterpolated, const TCombinedMasterProperties *aCombined)
{
    // The selected row is noted as a number before clear, which deletes the items and leaves these
    // pointers unusable.
    const QList<QTreeWidgetItem *> selected = lvGaspRanges->selectedItems();
    const int remembered = selected.isEmpty() ? -1 : lvGaspRanges->indexOfTopLevelItem(selected.first());
    lvGaspRanges->clear();
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    if (font && aCombined) {
        const TGaspRanges &ranges = font->GaspRanges();
        for (int i = 0; i < ranges.Count(); ++i) {
            const TGaspRange &range = ranges[size_t(i)];
            // Stands in for the limit of a range beyond the tenth, for which GaspLimits has no
            // entry.
            const TCombinedInteger none;
            const TCombinedInteger &limit = i < MaxGaspRanges ? aCombined->*GaspLimits[i] : none;
            // The tree is passed as parent, so it takes ownership of the item and appends it.
            new QTreeWidgetItem(lvGaspRanges, {GaspLimitText(aInterpolated, limit),
                                               GaspStandardText(quint16(range.RangeGaspBehavior)),
                                               GaspClearTypeText(quint16(range.RangeGaspBehavior))});
        }
    }
    const int count = lvGaspRanges->topLevelItemCount();
    // Selects the same position again, or the first row if that is gone. After the last of four
    // rows is deleted, the remembered 3 is not below the count of 3, so row 0 is chosen.
    if (count > 0)
        lvGaspRanges->topLevelItem(remembered >= 0 && remembered < count ? remembered : 0)->setSelected(true);
    // Called directly as well, because a list that was and stays empty gives no selection signal,
    // although the buttons also depend on the manager.
    UpdateGaspButtons();
}

void TFontPropertiesFrame::UpdateGaspButtons()
{
    const bool enabled = Manager() != nullptr;
    const bool one = lvGaspRanges->selectedItems().size() == 1;
    // Adding stops at ten rows: with nine it is still possible, with ten the button is off.
    btnGaspAdd->setEnabled(enabled && lvGaspRanges->topLevelItemCount() < MaxGaspRanges);
    btnGaspModify->setEnabled(enabled && one);
    btnGaspDelete->setEnabled(enabled && one);
    btnGaspDefault->setEnabled(enabled);
}

// With aInsert it adds a new range, without it changes the selected one. Cancelling the form
// leaves the font untouched.
void TFontPropertiesFrame::EditGaspRange(bool aInsert)
{
    TTrueTypeFontManager *manager = Manager();
    const QList<QTreeWidgetItem *> selected = lvGaspRanges->selectedItems();
    // Adding leans on the state of the button, which holds the limit of ten ranges. Changing needs
    // exactly one selected row, and this must be checked here because a double click gets here
    // without the button.
    if (!manager || (aInsert ? !btnGaspAdd->isEnabled() : selected.size() != 1))
        return;
    auto form = MakeForm<TAddGaspForm>(this);
    // The form is given the ranges and the index before Initialize. An index of -1 stands for a
    // new range, otherwise it is the row and thus the index of the range.
    form->GaspRanges = &manager->FontContainer().GaspRanges();
    form->GaspRangeIndex = aInsert ? -1 : lvGaspRanges->indexOfTopLevelItem(selected.first());
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return;
    // Finalize runs after acceptance and before the fields of the form are read for the manager.
    form->Finalize();
    const bool changed =
        aInsert ? manager->ActionFontGaspRangeAdd(form->RangeMaxPPEM, form->RangeGaspBehavior)
                : manager->ActionFontGaspRangeChange(form->GaspRangeIndex, form->RangeMaxPPEM, form->RangeGaspBehavior);
    if (changed && OnFontChanged)
        OnFontChanged();
}

// The delete action takes no index and works from the Selected flags of the ranges, so the
// selection of the list is first copied into those flags.
void TFontPropertiesFrame::DeleteGaspRange()
{
    TTrueTypeFontManager *manager = Manager();
    const QList<QTreeWidgetItem *> selected = lvGaspRanges->selectedItems();
    if (!manager || selected.size() != 1)
        return;
    TGaspRanges &ranges = manager->FontContainer().GaspRanges();
    const int index = lvGaspRanges->indexOfTopLevelItem(selected.first());
    // Protects the access below if the list has more rows than the font has ranges.
    if (index < 0 || index >= ranges.Count())
        return;
    // Old flags are cleared first, so that no range marked earlier is taken along with the one
    // selected in the list.
    ranges.ClearSelection();
    ranges[size_t(index)].Selected = true;
    if (manager->ActionFontGaspRangeDelete() && OnFontChanged)
        OnFontChanged();
}

// Vertical metrics are switched on the font directly, without an undo step;
// the document still has to be saved for it.
void TFontPropertiesFrame::IncludeVerticalClicked()
{
    TTrueTypeFontManager *manager = Manager();
    // Nothing is written while the frame is updating its own widgets, which fUpdateUICount above
    // zero signals, or when there is no manager.
    if (fUpdateUICount > 0 || !manager)
        return;
    manager->FontContainer().SetIncludesVertical(cbIncludeVerticalMetrics->isChecked());
    // The switch above makes no history entry, so the project is told separately that the font
    // changed. This comes before the callbacks, so that listeners already find the project
    // informed.
    ProjectFile(*manager).FontChangedOutsideHistory();
    if (OnFontChanged)
        OnFontChanged();
    if (OnProjectChanged)
        OnProjectChanged();
}

} // namespace vt
