// The Instances page: the instances list, sortable by its header, with its
// toolbar; inclusion, location, weight and width class, the PANOSE value and
// the family classification of the selected instances.
#include "gui/panels/FontPropertiesFrame.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/ValueFormat.h"
#include "framework/utils.naturalsort.h"
#include "gui/panels/AxisLocationBox.h"
#include "gui/panels/CollapsibleSection.h"
#include "gui/panels/InstancePropertyConversions.h"
#include "gui/panels/PanelRows.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FontListTree.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FamilyClassNames.h"
#include "model/vocabulary/FontDataTypes.tags.h"
#include "model/vocabulary/PanoseNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <span>

namespace vt {

namespace {

// The Preview and Style Name columns come before the axis columns, so the first shown axis is
// column 2, the next column 3. RefreshInstanceColumns and InstanceLess both count from here; a new
// fixed column needs this number and the captions changed together.
constexpr int InstanceFixedColumns = 2;
// Coordinates closer than this compare equal.
constexpr double CoordinateScale = 100000;

// Indexed by digit minus one, in the order of the PANOSE digits: digit 4 is entry 3, the
// proportion. ShowPanose reads the value and fills the digit lists through this table, so
// reordering it would show digits under the wrong labels.
TCombinedInteger TCombinedPanose::*const PanoseDigits[PanoseDigitCount] = {
    &TCombinedPanose::fFamilyType,      &TCombinedPanose::fSerifStyle, &TCombinedPanose::fWeight,
    &TCombinedPanose::fProportion,      &TCombinedPanose::fContrast,   &TCombinedPanose::fStrokeVariation,
    &TCombinedPanose::fArmStyle,        &TCombinedPanose::fLetterform, &TCombinedPanose::fMidline,
    &TCombinedPanose::fXHeight};

// True when fValue can be shown: one item is selected, or the selected ones agree. With cpNone or
// cpMultiple there is no common value, and callers must not use fValue.
bool HasValue(const TCombinedInteger &aValue)
{
    return aValue.fCombined == cpSingle || aValue.fCombined == cpSame;
}

// A drop-down list showing a combined position: none disabled, one or
// equal values that position, differing values no item and "Multiple".
void ShowPosition(QComboBox &aList, const TCombinedInteger &aValue, int aPosition)
{
    aList.setEnabled(aValue.fCombined != cpNone);
    // The list must be filled before this call, because its count bounds the position. A position
    // past the end, or -1 from the caller, selects no item instead of a wrong one.
    aList.setCurrentIndex(HasValue(aValue) && aPosition < aList.count() ? aPosition : -1);
    aList.setPlaceholderText(aValue.fCombined == cpMultiple ? QStringLiteral("Multiple") : QString());
}

// A naming field of the instances: its caption, edit, button, property and
// the combined value it shows.
struct TInstanceNameRow {
    const char *Caption;
    const char *Edit;
    const char *Button;
    // Ties the row to its control: ShowInstanceProperties finds the field again by this property
    // through ItemNameField, so no two rows may share one.
    TUniversalFontProperty Property;
    // A member pointer, so that one loop can read the matching combined name out of any
    // TCombinedInstanceProperties.
    TCombinedName TCombinedInstanceProperties::*Value;
};

// Kept apart from the tables below because it goes into the General section, while their rows go
// under Additional Naming Fields.
const TInstanceNameRow StyleNameRow{"Style Name", "edInstanceName", "btnInstanceName", ufpInstanceName,
                                    &TCombinedInstanceProperties::fName};
// Generated on export unless the first option is cleared.
const TInstanceNameRow FamilyNameRows[] = {
    {"Typographic Family Name", "edInstanceNameTypographicFamily", "btnInstanceNameTypographicFamily",
     ufpInstanceTypographicFamily, &TCombinedInstanceProperties::fNameTypographicFamily},
    {"Typographic Subfamily Name", "edInstanceNameTypographicSubfamily", "btnInstanceNameTypographicSubfamily",
     ufpInstanceTypographicSubfamily, &TCombinedInstanceProperties::fNameTypographicSubfamily},
    {"Style Map Family Name", "edInstanceNameFontFamily", "btnInstanceNameFontFamily", ufpInstanceFontFamily,
     &TCombinedInstanceProperties::fNameFontFamily},
    {"Style Map Style Name", "edInstanceNameFontSubfamily", "btnInstanceNameFontSubfamily", ufpInstanceFontSubfamily,
     &TCombinedInstanceProperties::fNameFontSubfamily},
};
// Generated on export unless the second option is cleared.
const TInstanceNameRow ExtendedNameRows[] = {
    {"Full Font Name", "edInstanceNameFullFontName", "btnInstanceNameFullFontName", ufpInstanceFullFontName,
     &TCombinedInstanceProperties::fNameFullFontName},
    {"Version String", "edInstanceNameVersion", "btnInstanceNameVersion", ufpInstanceVersion,
     &TCombinedInstanceProperties::fNameVersion},
    {"Unique Font Identifier", "edInstanceNameUniqueFontID", "btnInstanceNameUniqueFontID", ufpInstanceUniqueFontID,
     &TCombinedInstanceProperties::fNameUniqueFontID},
    {"PostScript Name", "edInstanceNamePostscript", "btnInstanceNamePostscript", ufpInstancePostScript,
     &TCombinedInstanceProperties::fNamePostscript},
};
// Best left empty.
const TInstanceNameRow RareNameRows[] = {
    {"WWS Family Name", "edInstanceNameWWSFamily", "btnInstanceNameWWSFamily", ufpInstanceWWSFamily,
     &TCombinedInstanceProperties::fNameWWSFamily},
    {"WWS Subfamily Name", "edInstanceNameWWSSubfamily", "btnInstanceNameWWSSubfamily", ufpInstanceWWSSubfamily,
     &TCombinedInstanceProperties::fNameWWSSubfamily},
    {"PostScript CID Findfont Name", "edInstanceNamePostScriptCIDFindfontName",
     "btnInstanceNamePostScriptCIDFindfontName", ufpInstancePostScriptCIDFindfontName,
     &TCombinedInstanceProperties::fNamePostScriptCIDFindfontName},
    {"Compatible Full (Mac only)", "edInstanceNameCompatibleFull", "btnInstanceNameCompatibleFull",
     ufpInstanceCompatibleFull, &TCombinedInstanceProperties::fNameCompatibleFull},
};

// The kind that selects the digit names and entries, or -1 when nothing is selected or the
// selected instances differ in it.
int FamilyKindOf(const TCombinedPanose &aPanose)
{
    return HasValue(aPanose.fFamilyType) ? aPanose.fFamilyType.fValue : -1;
}

} // namespace

// A node of the instances list: its order is the frame's, for the sort
// column of the list's header.
class TFontPropertiesFrame::TInstanceNode : public QTreeWidgetItem {
public:
    TInstanceNode(QTreeWidget *aList, const TFontPropertiesFrame &aFrame) : QTreeWidgetItem(aList), fFrame(aFrame) {}
    bool operator<(const QTreeWidgetItem &aOther) const override
    {
        // Compares the model items behind the two nodes, not their cell texts, so numbers sort as
        // numbers. Outside a tree the column is -1, which InstanceLess takes as model order.
        return fFrame.InstanceLess(data(0, Qt::UserRole).toInt(), aOther.data(0, Qt::UserRole).toInt(),
                                   treeWidget() ? treeWidget()->sortColumn() : -1);
    }

private:
    const TFontPropertiesFrame &fFrame;
};

// Only the instances list gets nodes with their own ordering; the other lists use plain Qt items.
void TFontPropertiesFrame::AddListNode(QTreeWidget &aList, int aIndex)
{
    QTreeWidgetItem *node = &aList == lvInstances ? new TInstanceNode(&aList, *this) : new QTreeWidgetItem(&aList);
    // The model index travels with the node. After sorting, a row number no longer equals a model
    // index, so code that needs the instance must read this role and not the row.
    node->setData(0, Qt::UserRole, aIndex);
}

// Builds the page once and fills in no document values; that is left to RefreshInstanceColumns and
// ShowInstanceProperties. Controls passed to AddField take part in the commit when the focus
// leaves them, while check boxes act at once through their clicked signal.
void TFontPropertiesFrame::CreateInstancesPage()
{
    tsInstances = new QWidget(pcFontProperties);
    tsInstances->setObjectName(QStringLiteral("tsInstances"));
    auto *toolbar = new QToolBar(tsInstances);
    toolbar->setObjectName(QStringLiteral("tbInstances"));
    auto tool = [toolbar](const char *aName, const QString &aCaption) {
        QAction *action = toolbar->addAction(aCaption);
        action->setObjectName(QString::fromLatin1(aName));
        return action;
    };
    acInstancesAdd = tool("acInstancesAdd", QStringLiteral("Add Instance"));
    connect(acInstancesAdd, &QAction::triggered, this, [this] {
        // The layer is looked up at the click, not when the page is built, since the active
        // document changes. Without a layer the action does nothing.
        TBaseLayer *layer = fActiveFormInfo ? fActiveFormInfo->BaseLayer() : nullptr;
        if (layer)
            RunAction([layer](TTrueTypeFontManager &aManager) { return aManager.ActionFontInstancesAdd(*layer); });
    });
    acInstancesDelete = tool("acInstancesDelete", QStringLiteral("Delete Instances"));
    connect(acInstancesDelete, &QAction::triggered, this,
            [this] { RunAction([](TTrueTypeFontManager &aManager) { return aManager.ActionFontInstancesDelete(); }); });
    acInstancesGenerate = tool("acInstancesGenerate", QStringLiteral("Generate from Axis Values"));
    connect(acInstancesGenerate, &QAction::triggered, this,
            [this] { RunAction([](TTrueTypeFontManager &aManager) { return aManager.ActionFontInstancesGenerate(); }); });

    lvInstances = new QTreeWidget(tsInstances);
    lvInstances->setObjectName(QStringLiteral("lvInstances"));
    lvInstances->setHeaderLabels({QStringLiteral("Preview"), QStringLiteral("Style Name")});
    lvInstances->setRootIsDecorated(false);
    lvInstances->setSelectionMode(QAbstractItemView::ExtendedSelection);
    shell::SortOnHeaderClick(*lvInstances);
    connect(lvInstances->header(), &QHeaderView::sectionClicked, this, [this] {
        const int column = shell::SortColumn(*lvInstances->header());
        // The caption is kept rather than the column number, because axis columns move when axes
        // are added, removed or reordered. Preview, or no sort column, is kept as an empty text,
        // and RefreshInstanceColumns tells those two apart by the header.
        fInstancesSortColumnText = column >= 1 ? lvInstances->headerItem()->text(column) : QString();
    });
    connect(lvInstances, &QTreeWidget::itemDoubleClicked, this, [this] {
        TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
        // An extended selection may hold several rows, and then it is unclear which instance to
        // show, so only a single selected one is passed on.
        if (!font || !OnSetVarInstance || lvInstances->selectedItems().size() != 1)
            return;
        const int index = lvInstances->selectedItems().first()->data(0, Qt::UserRole).toInt();
        // The index was stored when the node was made, so it is checked against the model as it is
        // now before it is used.
        if (index >= 0 && index < font->VarInstances().Count())
            OnSetVarInstance(*font->VarInstances()[index]);
    });

    auto *general = new TCollapsibleSection(nullptr, QStringLiteral("General"),
                                            QStringLiteral("Show or hide general properties"));
    QWidget &g = general->Content();
    cbInstanceInclude = new QCheckBox(QStringLiteral("Include on export"), &g);
    cbInstanceInclude->setObjectName(QStringLiteral("cbInstanceInclude"));
    AddRow(g, {}, nullptr, Line({cbInstanceInclude}));
    // Qt emits clicked for a user's click but not for setCheckState, so showing another selection
    // does not write the box back into the model. A click on the mixed state moves the box to
    // checked and applies true.
    connect(cbInstanceInclude, &QCheckBox::clicked, this,
            [this](bool aChecked) { ApplyBoolean(ufpInstanceInclude, aChecked); });
    // The field that AddItemNameRow returns is dropped here, because ShowInstanceProperties looks
    // it up later by its property.
    auto nameRow = [this](QWidget &aGrid, const TInstanceNameRow &aRow, const QStringList &aItems = {}) {
        AddItemNameRow(aGrid, QString::fromLatin1(aRow.Caption), aRow.Edit, aRow.Button, aRow.Property, aItems);
    };
    nameRow(g, StyleNameRow);

    auto *location = new TCollapsibleSection(nullptr, QStringLiteral("Axis Location"),
                                             QStringLiteral("Show or hide axis location"));
    fInstancesAxisLocationBox = new TAxisLocationBox(&location->Content());
    (new QVBoxLayout(&location->Content()))->addWidget(fInstancesAxisLocationBox);
    // The widget argument is ignored: the main window's service commits the field that has the
    // focus.
    fInstancesAxisLocationBox->fForceValueChanged = [this](QWidget *) {
        if (OnForceProcessControl)
            OnForceProcessControl();
    };

    auto *identification = new TCollapsibleSection(nullptr, QStringLiteral("Identification"),
                                                   QStringLiteral("Show or hide indentification properties"));
    QWidget &i = identification->Content();
    cbInstanceWeightClass = new QComboBox(&i);
    cbInstanceWeightClass->setObjectName(QStringLiteral("cbInstanceWeightClass"));
    cbInstanceWeightClass->setEditable(true);
    // Enter would otherwise append the typed weight to the list as a new item. The list must keep
    // the entries of WeightClassItems, because WeightClassItemIndex gives positions among them.
    cbInstanceWeightClass->setInsertPolicy(QComboBox::NoInsert);
    cbInstanceWeightClass->addItems(WeightClassItems());
    AddRow(i, QStringLiteral("Weight Class"), cbInstanceWeightClass, Line({cbInstanceWeightClass}));
    AddField(cbInstanceWeightClass, ufpInstanceWeightClass, TKind::WeightClass);
    cbInstanceWidthClass = new QComboBox(&i);
    cbInstanceWidthClass->setObjectName(QStringLiteral("cbInstanceWidthClass"));
    // Positions count from 0 and width classes from 1, so class 5 is item 4;
    // ShowInstanceProperties does the shift.
    cbInstanceWidthClass->addItems(WidthClassItems());
    AddRow(i, QStringLiteral("Width Class"), cbInstanceWidthClass, Line({cbInstanceWidthClass}));
    AddField(cbInstanceWidthClass, ufpInstanceWidthClass, TKind::WidthClass);

    auto *naming = new TCollapsibleSection(nullptr, QStringLiteral("Additional Naming Fields"),
                                           QStringLiteral("Show or hide additional naming fields"));
    QWidget &n = naming->Content();
    const QString generate = QStringLiteral("Generate the following naming fields on export (recommended)");
    cbAutoUpdateFontFamNames = new QCheckBox(generate, &n);
    cbAutoUpdateFontFamNames->setObjectName(QStringLiteral("cbAutoUpdateFontFamNames"));
    cbAutoUpdateExtendedNaming = new QCheckBox(generate, &n);
    cbAutoUpdateExtendedNaming->setObjectName(QStringLiteral("cbAutoUpdateExtendedNaming"));
    // The keys are easily swapped: "autocalcnaming2" belongs to the family names and
    // "autocalcnaming" to the extended names. The lambda copies box and key because the loop's
    // pair is gone when a click arrives; key points to a literal, which lives on.
    for (auto [box, key] : {std::pair{cbAutoUpdateFontFamNames, "autocalcnaming2"},
                            std::pair{cbAutoUpdateExtendedNaming, "autocalcnaming"}})
        connect(box, &QCheckBox::clicked, this, [this, box = box, key = key] { ExportOptionClicked(*box, key); });
    AddRow(n, {}, nullptr, Line({cbAutoUpdateFontFamNames}));
    // The Style Map Style Name row alone passes items, so its edit sits in an editable list
    // offering the four usual styles; the other rows get a plain edit.
    for (const TInstanceNameRow &row : FamilyNameRows)
        nameRow(n, row,
                row.Property == ufpInstanceFontSubfamily
                    ? QStringList{QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                                  QStringLiteral("Bold Italic")}
                    : QStringList{});
    AddRow(n, {}, nullptr, Line({cbAutoUpdateExtendedNaming}));
    for (const TInstanceNameRow &row : ExtendedNameRows)
        nameRow(n, row);
    auto *rareNote = new QLabel(QStringLiteral("In general it is best to leave the following naming fields empty."), &n);
    rareNote->setWordWrap(true);
    AddRow(n, {}, nullptr, Line({rareNote}));
    for (const TInstanceNameRow &row : RareNameRows)
        nameRow(n, row);

    auto *panose = new TCollapsibleSection(nullptr, QStringLiteral("PANOSE"), QStringLiteral("Show or hide Panose"));
    QWidget &p = panose->Content();
    edInstancePanose = new QLineEdit(&p);
    edInstancePanose->setObjectName(QStringLiteral("edInstancePanose"));
    cbHex = new QCheckBox(QStringLiteral("Show hexadecimal "), &p);
    cbHex->setObjectName(QStringLiteral("cbHex"));
    AddRow(p, QStringLiteral("Value"), edInstancePanose, Line({edInstancePanose, cbHex}));
    AddField(edInstancePanose, ufpInstancePanose, TKind::Panose);
    connect(cbHex, &QCheckBox::clicked, this, [this] { PanoseHexadecimalClicked(); });
    // Digits count from 1 and the lists from 0: digit n lives at fPanoseLists[n - 1] and
    // fPanoseLabels[n - 1]. ShowPanose relies on this order of appending.
    for (int digit = 1; digit <= PanoseDigitCount; ++digit) {
        auto *list = new QComboBox(&p);
        list->setObjectName(QStringLiteral("cbPanose%1").arg(digit));
        // A first caption, for family kind 2. The lists start without items, which makes
        // ShowPanose set captions and entries for the actual kind when it first fills them.
        auto *label = new QLabel(PanoseDigitLabel(2, digit), &p);
        label->setObjectName(QStringLiteral("lblP%1").arg(digit));
        label->setBuddy(list);
        GridOf(p).addWidget(label, GridOf(p).rowCount(), 0);
        // Adding the label has already made the grid one row longer, hence the minus one. With 3
        // rows, the label goes into row 3, the count becomes 4, and the list lands in row 3 beside
        // it.
        GridOf(p).addWidget(list, GridOf(p).rowCount() - 1, 1);
        // The digit lists share one property and kind, so these do not tell which digit was
        // edited; the control itself does.
        AddField(list, ufpInstancePanoseField, TKind::PanoseDigit);
        fPanoseLists.append(list);
        fPanoseLabels.append(label);
    }
    // The family kind decides the other digits' names: it is stored at once.
    connect(fPanoseLists.first(), &QComboBox::activated, this, [this] {
        // Qt emits activated for a user's choice but not for setCurrentIndex, so refilling the
        // lists in ShowPanose does not start a commit.
        if (OnForceProcessControl)
            OnForceProcessControl();
    });
    AddRow(p, {}, nullptr,
           Line({new QLabel(QStringLiteral("Note: for monospaced fonts set Family Kind to 2 and Proportion to 9"), &p)}));

    auto *family = new TCollapsibleSection(nullptr, QStringLiteral("Font Family Classification"),
                                           QStringLiteral("Show or hide font family classification properties"));
    QWidget &f = family->Content();
    cbFontFamilyClass = new QComboBox(&f);
    cbFontFamilyClass->setObjectName(QStringLiteral("cbFontFamilyClass"));
    cbFontFamilyClass->addItems(FamilyClassNames());
    AddRow(f, QStringLiteral("Class"), cbFontFamilyClass, Line({cbFontFamilyClass}));
    AddField(cbFontFamilyClass, ufpInstanceFamilyClassification, TKind::FamilyClass);
    // Left empty here, because its items depend on the class; ShowFamilyClass fills it.
    cbFontFamilySubclass = new QComboBox(&f);
    cbFontFamilySubclass->setObjectName(QStringLiteral("cbFontFamilySubclass"));
    AddRow(f, QStringLiteral("Subclass"), cbFontFamilySubclass, Line({cbFontFamilySubclass}));
    // Class and subclass are two controls for one property, so leaving either of them commits the
    // same family classification.
    AddField(cbFontFamilySubclass, ufpInstanceFamilyClassification, TKind::FamilyClass);

    QList<TCollapsibleSection *> sections{general, location, identification, naming, panose, family};
    LayOutListPage(*tsInstances, *toolbar, *lvInstances, QStringLiteral("Instances"), sections);
}

// The axis columns are made again; the one captioned with the kept tag
// becomes the sort column again, and the list is sorted.
void TFontPropertiesFrame::RefreshInstanceColumns()
{
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    QStringList captions{QStringLiteral("Preview"), QStringLiteral("Style Name")};
    QList<int> locations;
    if (font)
        for (const auto &axis : font->VariationAxes())
            if (axis->axisUsed && axis->LocationIndex() >= 0) {
                // Captions and locations grow together, so locations[i] always belongs to column 2
                // + i. The location index says where the axis sits in an instance's coordinates
                // and need not equal the column's place. InstanceLess repeats this filter and must
                // change with it.
                captions << TagToString(axis->AxisTag);
                locations << axis->LocationIndex();
            }
    QHeaderView &header = *lvInstances->header();
    // Read before the columns are rebuilt and handed back to SetSortColumn, so that the user's
    // direction outlasts the change.
    const Qt::SortOrder direction = shell::SortDirection(header);
    // setHeaderLabels adds columns but does not remove them, so the count is set first; otherwise
    // the columns of deleted axes would remain.
    lvInstances->setColumnCount(int(captions.size()));
    lvInstances->setHeaderLabels(captions);
    // The width is meant for 96 dpi and scaled to the screen: at 144 dpi a width of 40 becomes 60.
    // Multiplying before dividing keeps the integer arithmetic from losing the fraction.
    for (int column = InstanceFixedColumns; column < captions.size(); ++column)
        lvInstances->setColumnWidth(column, AxisColumnWidth * logicalDpiX() / 96);
    const int previous = shell::SortColumn(header);
    // With no kept caption, Preview stays the sort column if it was one, else there is none. With
    // a kept "wght" and the captions Preview, Style Name, wdth, wght the result is 3; if that axis
    // is gone, indexOf gives -1 and the list falls back to no sort column.
    const int kept = fInstancesSortColumnText.isEmpty() ? (previous == 0 ? 0 : -1)
                                                        : int(captions.indexOf(fInstancesSortColumnText));
    shell::SetSortColumn(header, kept, direction);
    // Without a document the header has still been cut back to the two fixed columns.
    if (!font)
        return;
    TVarInstances &instances = font->VarInstances();
    for (int row = 0; row < lvInstances->topLevelItemCount(); ++row) {
        QTreeWidgetItem *node = lvInstances->topLevelItem(row);
        const int index = node->data(0, Qt::UserRole).toInt();
        if (index < 0 || index >= instances.Count())
            continue;
        const TVarInstance &instance = *instances[index];
        // "D" marks an instance that lies at the default location of the axes.
        node->setText(0, font->VariationAxes().IsDefault(instance.Coordinates()) ? QStringLiteral("D") : QString());
        QFont bold = node->font(1);
        // Bold shows that the instance is included on export. It is set both ways, so that a row
        // loses the bold face once its instance is excluded.
        bold.setBold(instance.Include());
        node->setFont(1, bold);
        const TVarCoordinates &coordinates = instance.Coordinates();
        for (int i = 0; i < locations.size(); ++i)
            node->setText(InstanceFixedColumns + i, locations[i] < coordinates.Count()
                                                        ? FloatToDisplayStr(true, coordinates[size_t(locations[i])])
                                                        : QString());
    }
    // Sorting comes last: the loop above walks by row number, and moving rows under it would skip
    // some and visit others twice.
    shell::SortTreeByHeader(*lvInstances);
}

// Works out a three-way result for the sort column, negative when the first instance goes first. A
// tie is then broken by the number of coordinates and after that by the coordinates themselves, in
// order.
bool TFontPropertiesFrame::InstanceLess(int aFirst, int aSecond, int aColumn) const
{
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    // Nodes can be compared while their indices do not fit the model; plain index order still
    // gives the sort a consistent answer.
    if (!font || !font->VarInstances().ValidIndex(aFirst) || !font->VarInstances().ValidIndex(aSecond))
        return aFirst < aSecond;
    const TVarInstance &a = *font->VarInstances()[aFirst];
    const TVarInstance &b = *font->VarInstances()[aSecond];
    const TVarCoordinates &ca = a.Coordinates();
    const TVarCoordinates &cb = b.Coordinates();
    int result = 0;
    if (aColumn < 0) {
        result = (aFirst > aSecond) - (aFirst < aSecond);
    } else if (aColumn == 0) {
        const bool da = font->VariationAxes().IsDefault(ca);
        const bool db = font->VariationAxes().IsDefault(cb);
        // Default instances come first: if only the first one is default, this is 0 - 1 = -1.
        result = int(db) - int(da);
    } else if (aColumn == 1) {
        result = NaturalCompare(a.StyleName().DefaultName(), b.StyleName().DefaultName());
    } else {
        // The axis of the column: the used axes in order.
        int location = -1;
        // Counts the shown axis columns as RefreshInstanceColumns laid them out. The increment
        // stands last in the condition, so skipped axes do not count. For column 3 the first shown
        // axis compares 2 and moves on to 3, and the second one matches.
        int column = InstanceFixedColumns;
        for (const auto &axis : font->VariationAxes())
            if (axis->axisUsed && axis->LocationIndex() >= 0 && column++ == aColumn)
                location = axis->LocationIndex();
        // If either instance lacks this coordinate, the result stays 0 and the tie-break below
        // decides.
        if (location >= 0 && location < ca.Count() && location < cb.Count()) {
            const double va = ca[size_t(location)];
            const double vb = cb[size_t(location)];
            result = (va > vb) - (va < vb);
        }
    }
    // Also guards the loop below: when the result is still 0 after this, both counts are equal, so
    // indexing cb up to ca's count stays in range.
    if (result == 0 && ca.Count() != cb.Count())
        result = ca.Count() < cb.Count() ? -1 : 1;
    for (int i = 0; result == 0 && i < ca.Count(); ++i) {
        // The scaled difference is rounded, so tiny noise counts as equal: 0.000004 becomes 0.4
        // and rounds to 0, while 0.00002 becomes 2 and decides the order.
        const double difference = std::round((ca[size_t(i)] - cb[size_t(i)]) * CoordinateScale);
        result = (difference > 0) - (difference < 0);
    }
    return result < 0;
}

// Shows the combined values of the instances selected in the model, then enables the toolbar to
// match. Without a document the combined record stays as constructed. Setting the controls emits
// their change signals, hence the TUpdateBracket that PanoseHexadecimalClicked holds around its
// call.
void TFontPropertiesFrame::ShowInstanceProperties()
{
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    TCombinedInstanceProperties combined;
    if (font)
        font->VarInstances().CalcCombinedProperties(combined);
    fInstancesAxisLocationBox->SetAxesLocation(combined.fAxesLocation);
    ShowCombinedName(ItemNameField(StyleNameRow.Property), combined.*StyleNameRow.Value);
    for (std::span<const TInstanceNameRow> rows :
         std::initializer_list<std::span<const TInstanceNameRow>>{FamilyNameRows, ExtendedNameRows, RareNameRows})
        for (const TInstanceNameRow &row : rows)
            ShowCombinedName(ItemNameField(row.Property), combined.*row.Value);

    cbInstanceInclude->setEnabled(combined.fInclude.fCombined != cpNone);
    // The third state is allowed only while the selected instances differ. Otherwise a user's
    // clicks would step through the partial state as well.
    cbInstanceInclude->setTristate(combined.fInclude.fCombined == cpMultiple);
    cbInstanceInclude->setCheckState(combined.fInclude.fCombined == cpMultiple ? Qt::PartiallyChecked
                                     : combined.fInclude.fValue                 ? Qt::Checked
                                                                                : Qt::Unchecked);

    const TCombinedInteger &weight = combined.fWeightClass;
    cbInstanceWeightClass->setEnabled(weight.fCombined != cpNone);
    // setEditText leaves the current index alone, so without this reset an unlisted weight would
    // be shown while the former item still counted as current.
    cbInstanceWeightClass->setCurrentIndex(-1);
    cbInstanceWeightClass->lineEdit()->setPlaceholderText(weight.fCombined == cpMultiple ? QStringLiteral("Multiple")
                                                                                          : QString());
    if (HasValue(weight)) {
        // A listed weight selects its item; one that is not in the list is shown as a typed
        // number.
        const int item = WeightClassItemIndex(weight.fValue);
        if (item >= 0)
            cbInstanceWeightClass->setCurrentIndex(item);
        else
            cbInstanceWeightClass->setEditText(QString::number(weight.fValue));
    } else {
        // The placeholder shows only in an empty edit, so the text is cleared for "Multiple" to
        // appear.
        cbInstanceWeightClass->setEditText(QString());
    }
    const int width = combined.fWidthClass.fValue;
    // Width 5 becomes position 4; a width outside 1 to 9 selects no item.
    ShowPosition(*cbInstanceWidthClass, combined.fWidthClass, width >= 1 && width <= 9 ? width - 1 : -1);
    cbHex->setChecked(fDisplayAsHex);
    ShowPanose(combined.fPanose);
    ShowFamilyClass(combined.fFamilyClass);

    const int count = font ? font->VarInstances().Count() : 0;
    // Counted from the model's selected flags, which the controller's operations act on, not from
    // the rows of the list.
    int selected = 0;
    if (font)
        for (const auto &instance : font->VarInstances())
            selected += instance->Selected() ? 1 : 0;
    const bool variable = font && font->IsVariable();
    // A static font can get an instance only when it has none; a variable font can always get
    // more.
    acInstancesAdd->setEnabled(font && (variable || count == 0));
    // A variable font needs a selected instance. A static font needs more than one instance,
    // whatever is selected, so with exactly one it offers neither adding nor deleting.
    acInstancesDelete->setEnabled(font && (variable ? selected > 0 : count > 1));
    acInstancesGenerate->setEnabled(variable);
}

void TFontPropertiesFrame::ShowFamilyClass(const TCombinedPair &aClass)
{
    const TCombinedInteger &main = aClass.fMain;
    const TCombinedInteger &sub = aClass.fSub;
    // The class number serves directly as the list position, whereas the subclass below goes
    // through FamilySubclassPosition.
    ShowPosition(*cbFontFamilyClass, main, main.fValue);
    const bool oneClass = HasValue(main);
    // The subclass list is refilled only when the class changes. This must come before its
    // position is shown, since ShowPosition checks against the item count. The initial -1 makes
    // the first class fill it.
    if (oneClass && fShownFamilyClass != main.fValue) {
        cbFontFamilySubclass->clear();
        cbFontFamilySubclass->addItems(FamilySubclassNames(main.fValue));
        fShownFamilyClass = main.fValue;
    }
    // Without one common class a subclass number has no single meaning, so the list is disabled
    // and its placeholder removed. Its items and fShownFamilyClass stay, so returning to that
    // class needs no refill.
    if (!oneClass) {
        cbFontFamilySubclass->setEnabled(false);
        cbFontFamilySubclass->setCurrentIndex(-1);
        cbFontFamilySubclass->setPlaceholderText(QString());
        return;
    }
    ShowPosition(*cbFontFamilySubclass, sub, FamilySubclassPosition(main.fValue, sub.fValue));
}

void TFontPropertiesFrame::ShowPanose(const TCombinedPanose &aPanose)
{
    if (!fCurrentPanose)
        fCurrentPanose = std::make_unique<TCombinedPanose>();
    // An equal value leaves the controls as they are, so whoever changes how the value is
    // displayed must replace fCurrentPanose first. An empty selection always goes on, so that the
    // controls get disabled even if it equals a fresh record.
    if (aPanose.fCombined != cpNone && aPanose.Equals(*fCurrentPanose))
        return;
    const int kind = FamilyKindOf(aPanose);
    const TCombinedInteger &shownKind = fCurrentPanose->fFamilyType;
    // The family kind decides the captions and entries of the digits, so they are rebuilt when it
    // changes. An empty first list also forces this, on the first call and after
    // PanoseHexadecimalClicked.
    if (fPanoseLists.first()->count() == 0 || aPanose.fFamilyType.fCombined != shownKind.fCombined ||
        aPanose.fFamilyType.fValue != shownKind.fValue) {
        for (int digit = 1; digit <= PanoseDigitCount; ++digit) {
            fPanoseLabels[digit - 1]->setText(PanoseDigitLabel(kind, digit));
            QComboBox &list = *fPanoseLists[digit - 1];
            list.clear();
            list.addItems(PanoseDigitEntries(kind, digit, fDisplayAsHex));
        }
    }
    *fCurrentPanose = aPanose;
    edInstancePanose->setEnabled(aPanose.fCombined != cpNone);
    edInstancePanose->setPlaceholderText(aPanose.fCombined == cpMultiple ? QStringLiteral("Multiple") : QString());
    if (aPanose.fCombined == cpSingle || aPanose.fCombined == cpSame) {
        TPanose value;
        // The text is put together only when the whole value is common to the selection.
        for (int digit = 1; digit <= PanoseDigitCount; ++digit)
            PanoseDigit(value, digit) = quint8((aPanose.*PanoseDigits[digit - 1]).fValue);
        edInstancePanose->setText(PanoseText(value, fDisplayAsHex));
    } else {
        edInstancePanose->clear();
    }
    for (int digit = 1; digit <= PanoseDigitCount; ++digit) {
        // Each digit is combined on its own. If two instances differ only in weight, the value
        // edit and the third list say "Multiple" while the other lists keep their digits. The
        // digit is the list position, so this must follow the refill above.
        const TCombinedInteger &value = aPanose.*PanoseDigits[digit - 1];
        ShowPosition(*fPanoseLists[digit - 1], value, value.fValue);
    }
}

void TFontPropertiesFrame::PanoseHexadecimalClicked()
{
    if (fUpdateUICount > 0)
        return;
    fDisplayAsHex = cbHex->isChecked();
    if (shell::TAppSettings *settings = shell::AppSettings())
        settings->PanoseValueHexadecimal = fDisplayAsHex;
    // The PANOSE value has not changed, only its notation. A fresh record keeps ShowPanose from
    // returning early, and emptying the first list makes it rebuild the entries even if the family
    // kind looks the same.
    fCurrentPanose = std::make_unique<TCombinedPanose>();
    fPanoseLists.first()->clear();
    // Held until the method returns, so the refresh below does not echo into the model. It must
    // come after the depth check at the top, which would otherwise see its own bracket.
    TUpdateBracket bracket(*this);
    ShowInstanceProperties();
}

} // namespace vt
