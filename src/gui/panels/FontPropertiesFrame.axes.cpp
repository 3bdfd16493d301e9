// The Axes page: the axes list with its toolbar and the properties of the
// selected axes; the STAT axis values with their toolbar, the properties of
// the single selected value and its axis combinations.
#include "gui/panels/FontPropertiesFrame.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/ValueFormat.h"
#include "gui/panels/AxisValueMultiForm.h"
#include "gui/panels/CollapsibleSection.h"
#include "gui/panels/NumberBox.h"
#include "gui/panels/PanelRows.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt {

namespace {

// RefreshAxisRows writes cells by these numbers, so their order must match the header labels given
// to lvAxes in CreateAxesPage. The next enum is tied to lvAxisValues in the same way.
enum TAxisColumn { acOrdering, acTag, acName, acUsed, acMin, acDefault, acMax, acHidden };
enum TAxisValueColumn { avcFormat, avcName, avcValues, avcLinked, avcFlags };

// Each pair is a caption and the tag handed to ActionFontAxesAdd when its menu item is chosen.
const char *const OfficialAxes[][2] = {
    {"Weight", "wght"}, {"Width", "wdth"}, {"Optical Size", "opsz"}, {"Italic", "ital"}, {"Slant", "slnt"},
};

// Gives the shared text of the selection, or an empty string when there is none or the values
// differ. Callers that must tell those two cases apart look at fCombined themselves and set a
// placeholder.
QString Combined(const TCombinedString &aValue)
{
    return aValue.fCombined == cpSingle || aValue.fCombined == cpSame ? aValue.fValue : QString();
}

// Shows a mixed selection as a partially checked box. The third state is allowed only in that
// case, so with a uniform value a click just toggles between on and off. A disabled box is
// cleared, whatever the combined value says.
void ShowBoolean(QCheckBox &aBox, const TCombinedBoolean &aValue, bool aEnabled)
{
    aBox.setEnabled(aEnabled);
    aBox.setTristate(aEnabled && aValue.fCombined == cpMultiple);
    aBox.setCheckState(!aEnabled                            ? Qt::Unchecked
                       : aValue.fCombined == cpMultiple     ? Qt::PartiallyChecked
                       : aValue.fValue                      ? Qt::Checked
                                                            : Qt::Unchecked);
}

// A disabled field loses both its text and its placeholder, so nothing from an earlier selection
// stays visible.
void ShowText(QLineEdit &aEdit, bool aEnabled, const QString &aText, bool aMultiple = false)
{
    aEdit.setEnabled(aEnabled);
    aEdit.setText(aEnabled ? aText : QString());
    aEdit.setPlaceholderText(aEnabled && aMultiple ? QStringLiteral("Multiple") : QString());
}

QToolBar *NewToolbar(QWidget *aParent, const char *aName)
{
    auto *toolbar = new QToolBar(aParent);
    toolbar->setObjectName(QString::fromLatin1(aName));
    return toolbar;
}

QAction *AddTool(QToolBar &aToolbar, const char *aName, const QString &aCaption, QMenu *aMenu = nullptr)
{
    QAction *action = aToolbar.addAction(aCaption);
    action->setObjectName(QString::fromLatin1(aName));
    if (aMenu) {
        action->setMenu(aMenu);
        // The toolbar makes the button itself when the action is added, so it can be looked up
        // only afterwards. InstantPopup opens the menu on a plain press, as the action has no
        // command of its own.
        if (auto *button = qobject_cast<QToolButton *>(aToolbar.widgetForAction(action)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    return action;
}

QTreeWidget *NewTree(QWidget *aParent, const char *aName, const QStringList &aColumns)
{
    auto *tree = new QTreeWidget(aParent);
    tree->setObjectName(QString::fromLatin1(aName));
    tree->setHeaderLabels(aColumns);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return tree;
}

} // namespace

// Every toolbar item of the list pages commits the focused field first.
void TFontPropertiesFrame::RunAction(const std::function<bool(TTrueTypeFontManager &)> &aAction, bool aCommitFirst)
{
    // The pending edit goes in before the action runs, so the action works on the font as the user
    // sees it. Callers that have already taken indexes from the model pass false.
    if (aCommitFirst && OnForceProcessControl)
        OnForceProcessControl();
    // An action that returns false counts as no change, and OnFontChanged is not called. Without a
    // manager nothing runs.
    if (TTrueTypeFontManager *manager = Manager(); manager && aAction(*manager) && OnFontChanged)
        OnFontChanged();
}

// Builds the page once: the toolbar with its menus, the axes list, then three collapsible
// sections, which LayOutListPage puts together at the end. The controls get no data here;
// RefreshAxisRows, ShowAxesProperties and ShowAxisValueProperties fill them from the font.
void TFontPropertiesFrame::CreateAxesPage()
{
    tsAxes = new QWidget(pcFontProperties);
    tsAxes->setObjectName(QStringLiteral("tsAxes"));
    QToolBar *axesBar = NewToolbar(tsAxes, "tbAxes");
    fAddAxisMenu = new QMenu(axesBar);
    fAddAxisMenu->setObjectName(QStringLiteral("miAxesAdd"));
    for (const auto &[name, tag] : OfficialAxes) {
        const QString axisTag = QString::fromLatin1(tag);
        QAction *item = fAddAxisMenu->addAction(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(name), axisTag));
        connect(item, &QAction::triggered, this,
                [this, axisTag] { RunAction([axisTag](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxesAdd(axisTag); }); });
        // The item is kept with its tag so that UpdateAddAxisMenu can disable it once the font has
        // that axis.
        fOfficialAxisItems.append({item, axisTag});
    }
    fAddAxisMenu->addSeparator();
    QMenu *unofficial = fAddAxisMenu->addMenu(QStringLiteral("Unofficial"));
    unofficial->setObjectName(QStringLiteral("miAxesAddUnofficial"));
    // This VariationAxes is a table of axis records to offer, not the axes of the font, which come
    // from FontContainer().VariationAxes(). Registered records are skipped, leaving the others for
    // this submenu.
    for (const TVariationAxisRecord &record : VariationAxes) {
        if (record.Registered)
            continue;
        const QString tag = QString::fromLatin1(record.Tag);
        QAction *item = unofficial->addAction(QStringLiteral("%1 (%2)").arg(QString::fromLatin1(record.Name), tag));
        connect(item, &QAction::triggered, this,
                [this, tag] { RunAction([tag](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxesAdd(tag); }); });
    }
    fAddAxisMenu->addSeparator();
    // Uses the same action as the items above, but passes no tag.
    connect(fAddAxisMenu->addAction(QStringLiteral("Custom Axis")), &QAction::triggered, this, [this] {
        RunAction([](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxesAdd(QString()); });
    });
    fAddAxisMenu->addSeparator();
    QAction *global = fAddAxisMenu->addAction(QStringLiteral("Global Axis (not used with masters and interpolation)"));
    global->setToolTip(QStringLiteral("Add a global axis which is not used for interpolating"));
    connect(global, &QAction::triggered, this,
            [this] { RunAction([](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxesAddGlobal(); }); });
    // The items are checked each time the menu opens, so adding or deleting an axis does not have
    // to update the menu.
    connect(fAddAxisMenu, &QMenu::aboutToShow, this, [this] { UpdateAddAxisMenu(); });
    acAxesAdd = AddTool(*axesBar, "acAxesAdd", QStringLiteral("Add Axis"), fAddAxisMenu);
    acAxesDelete = AddTool(*axesBar, "acAxesDelete", QStringLiteral("Delete Axes"));
    connect(acAxesDelete, &QAction::triggered, this,
            [this] { RunAction([](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxesDelete(); }); });
    acAxesMoveUp = AddTool(*axesBar, "acAxesMoveUp", QStringLiteral("Move Up"));
    acAxesMoveDown = AddTool(*axesBar, "acAxesMoveDown", QStringLiteral("Move Down"));
    // The init capture order = order is needed because a lambda could not capture a structured
    // binding directly before C++20.
    for (auto [action, order] : {std::pair{acAxesMoveUp, oaUp}, std::pair{acAxesMoveDown, oaDown}})
        connect(action, &QAction::triggered, this, [this, order = order] {
            RunAction([order](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxisMove(order); });
        });

    lvAxes = NewTree(tsAxes, "lvAxes",
                     {QStringLiteral("#"), QStringLiteral("Tag"), QStringLiteral("Name"), QStringLiteral("Used"),
                      QStringLiteral("Min"), QStringLiteral("Default"), QStringLiteral("Max"), QStringLiteral("Hidden")});

    // Axis Properties.
    auto *axisSection = new TCollapsibleSection(nullptr, QStringLiteral("Axis Properties"),
                                                QStringLiteral("Show or hide axis properties"));
    QWidget &a = axisSection->Content();
    cbAxisTag = new QComboBox(&a);
    cbAxisTag->setObjectName(QStringLiteral("cbAxisTag"));
    cbAxisTag->setEditable(true);
    cbAxisTag->addItems({QStringLiteral("wght"), QStringLiteral("wdth"), QStringLiteral("opsz"), QStringLiteral("slnt"),
                         QStringLiteral("ital")});
    // An OpenType tag has four characters, so no more can be typed. The box is editable, and its
    // list only suggests common tags.
    cbAxisTag->lineEdit()->setMaxLength(4);
    AddRow(a, QStringLiteral("Tag"), cbAxisTag, Line({cbAxisTag}));
    AddField(cbAxisTag, ufpAxisTag, TKind::Text);
    edAxisName = AddItemNameRow(a, QStringLiteral("Name"), "edAxisName", "btnAxisName", ufpAxisName).Edit;
    edAxisOrdering = new TNumberBox(&a);
    edAxisOrdering->setObjectName(QStringLiteral("edAxisOrdering"));
    // The ordering is an unsigned 16-bit number in the STAT table, hence the upper limit of 65535.
    edAxisOrdering->SetRange(0, 65535);
    AddRow(a, QStringLiteral("Ordering"), edAxisOrdering, Line({edAxisOrdering}));
    AddField(edAxisOrdering, ufpAxisOrdering, TKind::Integer);
    // Check boxes write their property at once instead of going through AddField. The clicked
    // signal comes only from the user; toggled would also fire when a refresh sets the box, and
    // would write the shown value back to the font.
    auto immediate = [this](QCheckBox *aBox, TUniversalFontProperty aProperty) {
        connect(aBox, &QCheckBox::clicked, this,
                [this, aBox, aProperty] { ApplyBoolean(aProperty, aBox->isChecked()); });
    };
    cbAxisDiscrete = new QCheckBox(QStringLiteral("Discrete (non-interpolatable)"), &a);
    cbAxisDiscrete->setObjectName(QStringLiteral("cbAxisDiscrete"));
    AddRow(a, {}, nullptr, Line({cbAxisDiscrete}));
    immediate(cbAxisDiscrete, ufpAxisDiscrete);
    cbAxisHidden =
        new QCheckBox(QStringLiteral("Hidden (the axis should not be exposed directly in user interfaces)"), &a);
    cbAxisHidden->setObjectName(QStringLiteral("cbAxisHidden"));
    AddRow(a, {}, nullptr, Line({cbAxisHidden}));
    immediate(cbAxisHidden, ufpAxisHidden);
    edAxisMappings = new QLineEdit(&a);
    edAxisMappings->setObjectName(QStringLiteral("edAxisMappings"));
    // The mappings are typed as text; their button stays hidden until
    // there is an editor for them.
    btnAxisMappings = MouseButton(new QToolButton(&a), "btnAxisMappings", QString());
    btnAxisMappings->setText(QStringLiteral("..."));
    btnAxisMappings->setVisible(false);
    AddRow(a, QStringLiteral("Mappings"), edAxisMappings, Line({edAxisMappings, btnAxisMappings}));
    AddField(edAxisMappings, ufpAxisMapping, TKind::Text);

    // Axis values: the list and its toolbar.
    fAxisValuesSection = new TCollapsibleSection(nullptr, QString(), QStringLiteral("Show or hide axis values"));
    QWidget &v = fAxisValuesSection->Content();
    auto *valuesLayout = new QVBoxLayout(&v);
    QToolBar *valuesBar = NewToolbar(&v, "tbAxisValues");
    auto *addValue = new QMenu(valuesBar);
    addValue->setObjectName(QStringLiteral("miAxisValuesAdd"));
    // The captions follow the STAT format numbers: Value is 1, Range 2, Linked 3 and Multi-axis 4.
    // The counter is captured by value, so each item keeps its own number after the loop moves on.
    // Reordering the captions would make the items create the wrong format.
    int format = 1;
    for (const QString &caption : {QStringLiteral("Value"), QStringLiteral("Range"), QStringLiteral("Linked"),
                                   QStringLiteral("Multi-axis")}) {
        connect(addValue->addAction(caption), &QAction::triggered, this, [this, format] {
            RunAction([format](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxisValuesAdd(format); });
        });
        ++format;
    }
    auto *generate = new QMenu(valuesBar);
    generate->setObjectName(QStringLiteral("miAxisValuesGenerate"));
    // The flag picks both the caption and the argument: false generates from the axes, true from
    // the instances.
    for (bool fromInstances : {false, true})
        connect(generate->addAction(fromInstances ? QStringLiteral("Generate from Instances")
                                                  : QStringLiteral("Generate from Axes")),
                &QAction::triggered, this, [this, fromInstances] {
                    RunAction([fromInstances](TTrueTypeFontManager &aManager) {
                        return aManager.ActionFontAxisValuesGenerate(fromInstances);
                    });
                });
    acAxisValuesAdd = AddTool(*valuesBar, "acAxisValuesAdd", QStringLiteral("Add Axis Value"), addValue);
    acAxisValuesDelete = AddTool(*valuesBar, "acAxisValuesDelete", QStringLiteral("Delete Axes Values"));
    connect(acAxisValuesDelete, &QAction::triggered, this,
            [this] { RunAction([](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxisValuesDelete(); }); });
    acAxisValuesGenerate = AddTool(*valuesBar, "acAxisValuesGenerate", QStringLiteral("Generate"), generate);
    lvAxisValues = NewTree(&v, "lvAxisValues",
                           {QStringLiteral("Format"), QStringLiteral("Name"), QStringLiteral("Values"),
                            QStringLiteral("Linked"), QStringLiteral("Flags")});
    lvAxisValues->setFixedHeight(ListPageHeight);
    valuesLayout->addWidget(valuesBar);
    valuesLayout->addWidget(lvAxisValues);

    // Axis Value Properties.
    auto *valueSection = new TCollapsibleSection(nullptr, QStringLiteral("Axis Value Properties"),
                                                 QStringLiteral("Show or hide characteristics"));
    QWidget &p = valueSection->Content();
    cbAxisValueFormat = new QComboBox(&p);
    cbAxisValueFormat->setObjectName(QStringLiteral("cbAxisValueFormat"));
    cbAxisValueFormat->addItems({QStringLiteral("Value"), QStringLiteral("Range"), QStringLiteral("Linked"),
                                 QStringLiteral("Multi-axis value combination")});
    AddRow(p, QStringLiteral("Format"), cbAxisValueFormat, Line({cbAxisValueFormat}));
    // The activated signal is sent only for a choice by the user, so setCurrentIndex in
    // ShowAxisValueProperties does not come back here as an edit.
    connect(cbAxisValueFormat, &QComboBox::activated, this, [this](int aIndex) {
        TChangedFontData data;
        data.Init();
        data.FontProperty = ufpAxisValueFormat;
        data.PropertyType = fptInteger;
        // Rows count from 0 and formats from 1: choosing Range, row 1, sends format 2.
        // ShowAxisValueProperties does the reverse with format - 1.
        data.ValueInteger = aIndex + 1;
        Apply(data);
    });
    edAxisValueName =
        AddItemNameRow(p, QStringLiteral("Name"), "edAxisValueName", "btnAxisValueName", ufpAxisValueName).Edit;

    // Two cards share this place: the common one with a single axis for formats 1 to 3, and the
    // one with a list of combinations for format 4. ShowAxisValueProperties switches between them.
    fAxisValueCards = new QStackedWidget(&p);
    cdAxisValuesCommon = new QWidget(fAxisValueCards);
    cdAxisValuesCommon->setObjectName(QStringLiteral("cdAxisValuesCommon"));
    cbAxisValueAxis = new QComboBox(cdAxisValuesCommon);
    cbAxisValueAxis->setObjectName(QStringLiteral("cbAxisValueAxis"));
    AddRow(*cdAxisValuesCommon, QStringLiteral("Axis"), cbAxisValueAxis, Line({cbAxisValueAxis}));
    connect(cbAxisValueAxis, &QComboBox::activated, this, [this](int aIndex) {
        TChangedFontData data;
        data.Init();
        data.FontProperty = ufpAxisValueAxis;
        data.PropertyType = fptInteger;
        // The row is sent as an axis index. That holds because ShowAxisValueProperties fills the
        // box with every axis of the font in model order; sorting or filtering the list would need
        // a mapping here.
        data.ValueInteger = aIndex;
        Apply(data);
    });
    // Makes one labelled field on the common card and ties it to its property. The card must exist
    // before the first call, since it becomes the parent of the edit.
    auto valueEdit = [this](const char *aName, const QString &aCaption, TUniversalFontProperty aProperty,
                            TKind aKind) {
        auto *edit = new QLineEdit(cdAxisValuesCommon);
        edit->setObjectName(QString::fromLatin1(aName));
        AddRow(*cdAxisValuesCommon, aCaption, edit, Line({edit}));
        AddField(edit, aProperty, aKind);
        return edit;
    };
    // The range limits are fixed-point values and are entered as Fixed, while the default and
    // linked values are Real. ShowAxisValueProperties formats each pair to match.
    edAxisValueMin = valueEdit("edAxisValueMin", QStringLiteral("Min Value"), ufpAxisValueMin, TKind::Fixed);
    edAxisValueDefault =
        valueEdit("edAxisValueDefault", QStringLiteral("Default Value"), ufpAxisValueDefault, TKind::Real);
    edAxisValueMax = valueEdit("edAxisValueMax", QStringLiteral("Max Value"), ufpAxisValueMax, TKind::Fixed);
    edAxisValueLinked = valueEdit("edAxisValueLinked", QStringLiteral("Linked Value"), ufpAxisValueLinked, TKind::Real);
    cdAxisValuesMulti = new QWidget(fAxisValueCards);
    cdAxisValuesMulti->setObjectName(QStringLiteral("cdAxisValuesMulti"));
    auto *multi = new QVBoxLayout(cdAxisValuesMulti);
    vstAxisValuesMulti = NewTree(cdAxisValuesMulti, "vstAxisValuesMulti", {QStringLiteral("Axis"), QStringLiteral("Value")});
    btnAxisValueMultiAdd = new QPushButton(QStringLiteral("Add..."), cdAxisValuesMulti);
    btnAxisValueMultiAdd->setObjectName(QStringLiteral("btnAxisValueMultiAdd"));
    btnAxisValueMultiModify = new QPushButton(QStringLiteral("Modify..."), cdAxisValuesMulti);
    btnAxisValueMultiModify->setObjectName(QStringLiteral("btnAxisValueMultiModify"));
    btnAxisValueMultiDelete = new QPushButton(QStringLiteral("Delete"), cdAxisValuesMulti);
    btnAxisValueMultiDelete->setObjectName(QStringLiteral("btnAxisValueMultiDelete"));
    multi->addWidget(Caption(cdAxisValuesMulti, QStringLiteral("Axis value combinations"), vstAxisValuesMulti));
    multi->addWidget(vstAxisValuesMulti);
    multi->addLayout(Line({btnAxisValueMultiAdd, btnAxisValueMultiModify, btnAxisValueMultiDelete}));
    connect(btnAxisValueMultiAdd, &QPushButton::clicked, this, [this] { EditAxisCombination(true); });
    connect(btnAxisValueMultiModify, &QPushButton::clicked, this, [this] { EditAxisCombination(false); });
    connect(btnAxisValueMultiDelete, &QPushButton::clicked, this, [this] { DeleteAxisCombinations(); });
    // Copies the selected rows into the model, where the edit and delete commands find the chosen
    // entries. Row i stands for entry i, and the loop stops at the shorter of the two in case the
    // counts differ.
    connect(vstAxisValuesMulti, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Selection changes made while the UI is being updated come from the model already and
        // must not be written back to it.
        if (fUpdateUICount > 0)
            return;
        if (TStatAxisValue *value = SingleAxisValue())
            for (int i = 0; i < value->axisCombinations.Count() && i < vstAxisValuesMulti->topLevelItemCount(); ++i)
                value->axisCombinations[i]->SetSelected(vstAxisValuesMulti->topLevelItem(i)->isSelected());
        // The Modify and Delete buttons depend on how many entries are selected, so they are
        // brought up to date here.
        ShowAxisValueProperties();
    });
    fAxisValueCards->addWidget(cdAxisValuesCommon);
    fAxisValueCards->addWidget(cdAxisValuesMulti);
    AddRow(p, {}, nullptr, Line({fAxisValueCards}));
    cbAxisValueElided = new QCheckBox(QStringLiteral("Elidable axis value name (represents the normal value)"), &p);
    cbAxisValueElided->setObjectName(QStringLiteral("cbAxisValueElided"));
    AddRow(p, {}, nullptr, Line({cbAxisValueElided}));
    immediate(cbAxisValueElided, ufpAxisValueElidable);
    cbAxisValueOlderSiblingFont = new QCheckBox(QStringLiteral("Older sibling font attribute"), &p);
    cbAxisValueOlderSiblingFont->setObjectName(QStringLiteral("cbAxisValueOlderSiblingFont"));
    AddRow(p, {}, nullptr, Line({cbAxisValueOlderSiblingFont}));
    immediate(cbAxisValueOlderSiblingFont, ufpAxisValueOlderSiblingFont);
    // This name belongs to the font, not to the selected axis value, so it is added as a font name
    // row and ShowAxisValueProperties leaves it alone.
    AddNameRow(p, QStringLiteral("Elided Fallback Name"), "edElidedFallbackName", "btnElidedFallbackName",
               ufpFontElidedFallbackName);

    QList<TCollapsibleSection *> sections{axisSection, fAxisValuesSection, valueSection};
    LayOutListPage(*tsAxes, *axesBar, *lvAxes, QStringLiteral("Axes"), sections);
}

// An official axis can be added once; the unofficial ones whenever asked.
void TFontPropertiesFrame::UpdateAddAxisMenu()
{
    // With no font open, every official item ends up disabled. Otherwise a negative index means
    // the tag is absent: a font whose first axis is wght gives 0 for it, and Weight is greyed out.
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    for (const auto &[item, tag] : fOfficialAxisItems)
        item->setEnabled(font && font->VariationAxes().IndexByTag(tag) < 0);
}

// Rewrites the cells of rows that already exist; it neither adds nor removes rows. Both loops stop
// at the shorter of list and model, so a list that has not been rebuilt yet is filled only as far
// as it goes. The two name columns are not written here.
void TFontPropertiesFrame::RefreshAxisRows()
{
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    if (!font)
        return;
    const TVariationAxes &axes = font->VariationAxes();
    for (int row = 0; row < lvAxes->topLevelItemCount() && row < axes.Count(); ++row) {
        const TVariationAxis &axis = *axes[row];
        QTreeWidgetItem *node = lvAxes->topLevelItem(row);
        // An axis that is not used for interpolation shows only its ordering and tag here; the
        // other cells written below are blanked, so old text does not remain when an axis stops
        // being used.
        const bool used = axis.axisUsed;
        node->setText(acOrdering, QString::number(axis.axisOrdering));
        node->setText(acTag, TagToString(axis.AxisTag));
        // The cell has three outcomes: blank for an unused axis, D for a used discrete one and Yes
        // for any other used axis.
        node->setText(acUsed, !used ? QString() : axis.axisDiscrete ? QStringLiteral("D") : QStringLiteral("Yes"));
        node->setText(acMin, used ? FloatToDisplayStr(true, axis.minValue) : QString());
        node->setText(acDefault, used ? FloatToDisplayStr(true, axis.defaultValue) : QString());
        node->setText(acMax, used ? FloatToDisplayStr(true, axis.maxValue) : QString());
        node->setText(acHidden, used && axis.axisHidden ? QStringLiteral("Yes") : QString());
        // Fonts are set per cell in a tree item, so each column is changed in turn. Bold is also
        // switched off again for unused axes.
        for (int column = 0; column < lvAxes->columnCount(); ++column) {
            QFont bold = node->font(column);
            bold.setBold(used);
            node->setFont(column, bold);
        }
    }
    const TStatAxisValues &values = font->StyleAttributes().StatAxisValues;
    for (int row = 0; row < lvAxisValues->topLevelItemCount() && row < values.Count(); ++row) {
        const TStatAxisValue &value = *values[row];
        QTreeWidgetItem *node = lvAxisValues->topLevelItem(row);
        node->setText(avcFormat, value.FormatToString());
        node->setText(avcValues, value.ValuesToString());
        node->setText(avcLinked, value.LinkedToString());
        node->setText(avcFlags, value.FlagsToString());
    }
}

// Shows the combined properties of all selected axes and sets the toolbar actions to fit the
// selection. A value shared by the selection is displayed, a differing one leaves the field empty
// with the placeholder Multiple, and with nothing selected the fields are disabled.
void TFontPropertiesFrame::ShowAxesProperties()
{
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    TCombinedAxisProperties combined;
    // Without a font, CalcCombinedProperties is not called, so the fields below then show the
    // state that Init leaves.
    combined.Init();
    int selected = 0;
    int first = -1;
    if (font) {
        font->VariationAxes().CalcCombinedProperties(combined);
        // Counts the selected axes and notes the first one. The move actions need both: they apply
        // to exactly one axis, and its position decides which way it can go.
        for (int i = 0; i < font->VariationAxes().Count(); ++i)
            if (font->VariationAxes()[i]->Selected()) {
                ++selected;
                if (first < 0)
                    first = i;
            }
    }
    const bool any = combined.fTag.fCombined != cpNone;
    cbAxisTag->setEnabled(any);
    // The index is reset before the text is set, because changing the index of an editable box
    // replaces its text. In the other order the tag could be wiped.
    cbAxisTag->setCurrentIndex(-1);
    cbAxisTag->setEditText(Combined(combined.fTag));
    cbAxisTag->lineEdit()->setPlaceholderText(combined.fTag.fCombined == cpMultiple ? QStringLiteral("Multiple")
                                                                                     : QString());
    ShowCombinedName(ItemNameField(ufpAxisName), combined.fName);
    edAxisOrdering->setEnabled(any);
    edAxisOrdering->setPlaceholderText(combined.fOrdering.fCombined == cpMultiple ? QStringLiteral("Multiple")
                                                                                   : QString());
    // Zero is a valid ordering, so a mixed or missing value is shown as an empty box and not as 0.
    if (combined.fOrdering.fCombined == cpSingle || combined.fOrdering.fCombined == cpSame)
        edAxisOrdering->SetValue(combined.fOrdering.fValue);
    else
        edAxisOrdering->SetEmpty();
    // Global axes take no part in interpolation: hiding, discreteness and
    // mappings mean nothing for them. A mix with used axes counts as used.
    const bool onlyGlobal = !any || ((combined.fAxisUse.fCombined == cpSingle || combined.fAxisUse.fCombined == cpSame) &&
                                     !combined.fAxisUse.fValue);
    // With one used and one global axis selected, fAxisUse is cpMultiple, so onlyGlobal is false
    // and these controls stay enabled. With nothing selected, onlyGlobal is true and all three are
    // cleared.
    ShowBoolean(*cbAxisHidden, combined.fAxisHidden, !onlyGlobal);
    ShowBoolean(*cbAxisDiscrete, combined.fAxisDiscrete, !onlyGlobal);
    ShowText(*edAxisMappings, !onlyGlobal, Combined(combined.fAxisMappings),
             combined.fAxisMappings.fCombined == cpMultiple);

    const int count = font ? font->VariationAxes().Count() : 0;
    acAxesAdd->setEnabled(font != nullptr);
    acAxesDelete->setEnabled(selected > 0);
    // With three axes and only the last selected, first is 2: Move Up is enabled since 2 > 0, and
    // Move Down is not since 2 < 2 fails. With two selected, neither is available.
    acAxesMoveUp->setEnabled(selected == 1 && first > 0);
    acAxesMoveDown->setEnabled(selected == 1 && first < count - 1);
    // Adding and generating axis values requires at least one axis in the font, but no axis has to
    // be selected.
    acAxisValuesAdd->setEnabled(count > 0);
    acAxisValuesGenerate->setEnabled(count > 0);
}

// Returns the axis value to edit, or null when there is no font, when none or several are
// selected, or when the format is outside 1 to 4. The pointer refers into the font's list and is
// not owned by the caller. A non-null result implies that a manager and a font exist, which
// ShowAxisValueProperties relies on.
TStatAxisValue *TFontPropertiesFrame::SingleAxisValue() const
{
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    if (!font)
        return nullptr;
    TStatAxisValue *single = nullptr;
    for (const auto &value : font->StyleAttributes().StatAxisValues)
        if (value->Selected()) {
            // A second selected value settles the result, so the search ends here.
            if (single)
                return nullptr;
            single = &*value;
        }
    return single && single->format >= 1 && single->format <= 4 ? single : nullptr;
}

// Fills the value properties from the single selected axis value, or clears and disables them when
// there is none. Besides outside callers, the selection handler of the combinations list uses it
// to refresh the buttons.
void TFontPropertiesFrame::ShowAxisValueProperties()
{
    // The bracket covers the whole refresh, since clearing and selecting rows below emits the same
    // signals as the user's own selection.
    TUpdateBracket bracket(*this);
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    TStatAxisValue *value = SingleAxisValue();
    // Counted separately because SingleAxisValue gives null both for none and for several, while
    // Delete works on any number of selected values.
    int selectedValues = 0;
    if (font)
        for (const auto &each : font->StyleAttributes().StatAxisValues)
            selectedValues += each->Selected() ? 1 : 0;
    acAxisValuesDelete->setEnabled(selectedValues > 0);

    // Format 0 stands for no single value. It turns into row -1 in the format box, which shows it
    // empty, while format 4 selects row 3.
    const int format = value ? value->format : 0;
    cbAxisValueFormat->setEnabled(value != nullptr);
    cbAxisValueFormat->setCurrentIndex(format - 1);
    // One value's names, shown as the font's own names are.
    ShowFontName(ItemNameField(ufpAxisValueName), value ? &value->ValueNames : nullptr);
    // Without a value the common card is shown, with its fields disabled.
    fAxisValueCards->setCurrentWidget(format == 4 ? cdAxisValuesMulti : cdAxisValuesCommon);
    const bool common = format >= 1 && format <= 3;
    cbAxisValueAxis->clear();
    cbAxisValueAxis->setEnabled(common);
    // Formats 1 to 3 concern one axis, so only the first combination is read. The entry stays null
    // if the list is empty, and the value field is then blank.
    const TAxisItem *entry = common && value->axisCombinations.Count() > 0 ? value->axisCombinations[0] : nullptr;
    if (common) {
        // Here font needs no check of its own: common is true only when SingleAxisValue found a
        // value, and that takes a font.
        for (const auto &axis : font->VariationAxes())
            cbAxisValueAxis->addItem(axis->Names.DefaultName());
        // An entry without an axis leaves the box at -1, with nothing chosen, instead of
        // suggesting the first axis.
        cbAxisValueAxis->setCurrentIndex(entry && entry->axis ? font->VariationAxes().IndexOf(entry->axis) : -1);
    }
    ShowText(*edAxisValueDefault, common, entry ? FloatToDisplayStr(true, entry->value) : QString());
    // Each format opens only the fields it has: the default value for 1 to 3, the range limits for
    // 2 and the linked value for 3. The format test comes before value is read, so a null value is
    // not dereferenced.
    ShowText(*edAxisValueMin, format == 2, format == 2 ? value->rangeMinValue.ToStringDec() : QString());
    ShowText(*edAxisValueMax, format == 2, format == 2 ? value->rangeMaxValue.ToStringDec() : QString());
    ShowText(*edAxisValueLinked, format == 3, format == 3 ? FloatToDisplayStr(true, value->linkedValue) : QString());
    cbAxisValueElided->setEnabled(value != nullptr);
    cbAxisValueElided->setChecked(value && value->Elidable());
    cbAxisValueOlderSiblingFont->setEnabled(value != nullptr);
    cbAxisValueOlderSiblingFont->setChecked(value && value->OlderSiblingFont());

    const int entries = value ? value->axisCombinations.Count() : 0;
    // Rows are rebuilt only when their number changes. This method also runs from the list's own
    // selection signal, and clearing the list there would delete the rows the user is just
    // selecting; with equal counts the existing rows are simply rewritten.
    if (vstAxisValuesMulti->topLevelItemCount() != entries) {
        vstAxisValuesMulti->clear();
        for (int i = 0; i < entries; ++i)
            new QTreeWidgetItem(vstAxisValuesMulti);
    }
    int selectedEntries = 0;
    for (int i = 0; i < entries; ++i) {
        const TAxisItem &item = *value->axisCombinations[i];
        QTreeWidgetItem *node = vstAxisValuesMulti->topLevelItem(i);
        node->setText(0, item.axis ? item.axis->Names.DefaultName() : QString());
        node->setText(1, FloatToDisplayStr(true, item.value));
        // The selection is taken from the model, so it is restored after a rebuild.
        node->setSelected(item.Selected());
        selectedEntries += item.Selected() ? 1 : 0;
    }
    // The combination dialog needs an axis to offer.
    const bool axes = font && font->VariationAxes().Count() > 0;
    btnAxisValueMultiAdd->setEnabled(value && axes);
    // Modify fills the dialog from one entry and so needs exactly one selected; Delete accepts
    // several and does not depend on the font having axes.
    btnAxisValueMultiModify->setEnabled(value && axes && selectedEntries == 1);
    btnAxisValueMultiDelete->setEnabled(value && selectedEntries > 0);
}

// Runs the combination dialog for a new entry or for the selected one and passes the result on as
// an action. The model is not touched before the user accepts, so cancelling leaves it as it was.
void TFontPropertiesFrame::EditAxisCombination(bool aAdd)
{
    TTrueTypeFontManager *manager = Manager();
    TStatAxisValue *value = SingleAxisValue();
    if (!manager || !value || manager->FontContainer().VariationAxes().Count() == 0)
        return;
    TVariationAxes &axes = manager->FontContainer().VariationAxes();
    auto form = MakeForm<TAxisValueMultiForm>(this);
    form->VariationAxes = &axes;
    if (!aAdd) {
        const TAxisItem *entry = nullptr;
        // Takes the first selected entry. The Modify button is enabled only with one selected, but
        // the method also copes with none by returning before the dialog opens.
        for (const auto &item : value->axisCombinations)
            if (item->Selected()) {
                entry = &*item;
                break;
            }
        if (!entry)
            return;
        // If the entry has no axis, Initialize treats it like a new one: it picks the first axis
        // and replaces this value with that axis's default.
        form->VariationAxis = entry->axis;
        form->Value = entry->value;
    }
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return;
    form->Finalize();
    // Finalize leaves the axis null when no row is chosen, and there would be no axis index to
    // pass on.
    if (!form->VariationAxis)
        return;
    TStatAxisValues &values = manager->FontContainer().StyleAttributes().StatAxisValues;
    // Keep this call ahead of ItemIndex, as DeleteAxisCombinations does too; the index taken next
    // is what tells the action which value to change.
    values.RebuildIds();
    const int index = value->ItemIndex();
    // The action receives positions, not pointers: the place of the axis value in its list and of
    // the axis in the font. All four captures are copies, so the lambda does not depend on the
    // form.
    const int axis = axes.IndexOf(form->VariationAxis);
    const double chosen = form->Value;
    // The false at the end skips the forced commit of the focused field. RunAction would do it
    // after the indexes were taken, and an edit at that point could change the lists they refer
    // to.
    RunAction(
        [aAdd, index, axis, chosen](TTrueTypeFontManager &aManager) {
            return aAdd ? aManager.ActionFontAxisValuesMultiAdd(index, axis, chosen)
                        : aManager.ActionFontAxisValuesMultiChange(index, axis, chosen);
        },
        false);
}

// Passes only the index of the axis value. The entries are not named in the call; their selection
// is already in the model, put there by the selection handler of vstAxisValuesMulti.
void TFontPropertiesFrame::DeleteAxisCombinations()
{
    TTrueTypeFontManager *manager = Manager();
    TStatAxisValue *value = SingleAxisValue();
    if (!manager || !value)
        return;
    // The order matches EditAxisCombination: ids first, then the index, then the action without a
    // forced commit in between.
    manager->FontContainer().StyleAttributes().StatAxisValues.RebuildIds();
    const int index = value->ItemIndex();
    RunAction([index](TTrueTypeFontManager &aManager) { return aManager.ActionFontAxisValuesMultiDelete(index); },
              false);
}

} // namespace vt
