// The frame: its pages, the refresh bracket, the list pages' selection
// passes, the commit protocol's side of the panel, its keys and how the main
// window installs it. The Font page is FontPropertiesFrame.font.cpp.
#include "gui/panels/FontPropertiesFrame.h"

#include "document/ActionFontInstancesPropertyChange.h"
#include "document/ActionFontPropertyChange.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "framework/localization/LanguageManager.h"
#include "gui/panels/AxisLocationBox.h"
#include "gui/panels/CollapsibleSection.h"
#include "gui/panels/LocalizedEditForm.h"
#include "gui/panels/NumberBox.h"
#include "gui/panels/PanelRows.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/CombinedProperties.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <tuple>

namespace vt {

namespace {

// Each number snippet has a singular and a plural text. The tabs take theirs through
// NumberSnippetCount, with 0 while the pages are made and with the real count at every refresh.
const TNumberSnippetRec SAxesNumber{QStringLiteral("FontPropertiesAxesNumber"), QStringLiteral("%d Axis"),
                                    QStringLiteral("%d Axes")};
const TNumberSnippetRec SMastersNumber{QStringLiteral("FontPropertiesMastersNumber"), QStringLiteral("%d Master"),
                                       QStringLiteral("%d Masters")};
const TNumberSnippetRec SInstancesNumber{QStringLiteral("FontPropertiesInstancesNumber"),
                                         QStringLiteral("%d Instance"), QStringLiteral("%d Instances")};
// The count stands in brackets after the noun, so one text serves every number of values.
const TSnippetRec SAxisValuesCaption{QStringLiteral("FontPropertiesAxesValues"), QStringLiteral("Axis Values (%d)")};

// A scroll page moves by this much per wheel notch that no list takes.
constexpr int WheelLine = 64;

// The model items of a list page, in list order: the name shown, whether
// the item is selected, and how its selection is set.
struct TListItem {
    // The text is copied when the list is made; a pass that runs after a rename builds a new list
    // and so picks up the new name.
    QString Name;
    bool Selected;
    // The function holds a plain pointer to the model item, so a TListItem must not outlive the
    // pass that made it: removing the item would leave the pointer dangling.
    std::function<void(bool)> Select;
};

// Gives the four kinds of items one common shape, so that UpdateSelection needs a single loop. The
// index in the result is the item's index in its container, and the list nodes store that index.
template <class TItems, class TName>
QList<TListItem> ItemsOf(TItems &aItems, TName aName)
{
    QList<TListItem> items;
    for (const auto &item : aItems) {
        // &*item yields a plain pointer whatever pointer type the container holds. The lambda
        // copies it, because the loop variable is gone by the time Select runs.
        auto *object = &*item;
        items.append({aName(*object), object->Selected(), [object](bool aOn) { object->SetSelected(aOn); }});
    }
    return items;
}

} // namespace

// The Font page's texts are constants local to the other source file, so that file registers them
// itself.
void RegisterFontPropertiesSnippets()
{
    for (const TNumberSnippetRec *snippet : {&SAxesNumber, &SMastersNumber, &SInstancesNumber})
        RegisterNumberSnippet(*snippet);
    RegisterSnippet(SAxisValuesCaption);
    RegisterSnippet(SInvalidLanguages);
    RegisterFontPageSnippets();
}

// Builds all pages before the first Refresh, which reaches into every page: RefreshExportOptions
// alone sets boxes that CreateFontPage does not make. The Font page comes first because tabs are
// added in the order of creation.
TFontPropertiesFrame::TFontPropertiesFrame(QWidget *aParent)
    : TKVBaseFrame(aParent), pcFontProperties(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FontPropertiesFrame"));
    pcFontProperties->setObjectName(QStringLiteral("pcFontProperties"));
    // The keys move between fields; the pages change by Ctrl+PageDown.
    pcFontProperties->setFocusPolicy(Qt::NoFocus);
    pcFontProperties->tabBar()->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pcFontProperties);
    CreateFontPage();
    CreateListPages();
    // Each pair is a key and a page step. Both shortcuts end in ShowNextPage, which wraps at
    // either end.
    for (auto [key, step] : {std::pair{Qt::CTRL | Qt::Key_PageDown, 1}, std::pair{Qt::CTRL | Qt::Key_PageUp, -1}}) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        // The shortcut works only while the focus is inside the panel, which leaves the same keys
        // free for the rest of the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The step is captured by an initializer because a structured binding cannot be captured
        // by its plain name before C++20.
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { ShowNextPage(step); });
    }
    // Remembers the panel's field that lost the focus last, also when the focus went to nothing at
    // all, as after Escape. ContinueTabbing starts from it. Widgets outside the panel do not
    // replace it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *aOld, QWidget *) {
        if (aOld && isAncestorOf(aOld))
            fLastField = aOld;
    });
    Refresh();
}

// The fields going give up the focus: the frame, half gone by then, must not
// hear of it.
TFontPropertiesFrame::~TFontPropertiesFrame()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Moves the sections into a new column, which owns them from then on, and enters the page in
// fScrollPages. The wheel handling, the scroll reset in Initialize and FitFloatingWidth all walk
// that list, so a page made in another way would miss all three.
QWidget *TFontPropertiesFrame::NewScrollPage(const QString &aName, QList<TCollapsibleSection *> &aSections)
{
    auto *scroller = new QScrollArea(pcFontProperties);
    scroller->setObjectName(aName + QStringLiteral("ScrollBox"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->verticalScrollBar()->setSingleStep(WheelLine);
    // Wheel events arrive at the viewport, not at the scroll area. Qt asks the filter installed
    // last first, so the frame sees a notch before the scroll area handles it.
    scroller->viewport()->installEventFilter(this);
    auto *column = new QWidget(scroller);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (TCollapsibleSection *section : aSections) {
        section->setParent(column);
        layout->addWidget(section);
    }
    // The stretch takes the spare height, so collapsed or short sections stay at the top instead
    // of spreading over the page.
    layout->addStretch();
    // The sections have to be in the column by now: the search below finds only the lists already
    // there. A drop-down list added later needs the filter installed separately.
    scroller->setWidget(column);
    // A drop-down list under the pointer would change its value while the
    // user scrolls the page.
    for (QComboBox *list : column->findChildren<QComboBox *>())
        list->installEventFilter(this);
    fScrollPages.append(scroller);
    fSections.append(aSections);
    return scroller;
}

// The page functions must run first, since they make the lists and pages used here. The tabs start
// with a count of 0, and RefreshListPages writes the real counts.
void TFontPropertiesFrame::CreateListPages()
{
    CreateAxesPage();
    CreateMastersPage();
    CreateInstancesPage();
    pcFontProperties->addTab(tsAxes, NumberSnippetCount(SAxesNumber, 0));
    pcFontProperties->addTab(tsMasters, NumberSnippetCount(SMastersNumber, 0));
    pcFontProperties->addTab(tsInstances, NumberSnippetCount(SInstancesNumber, 0));
    // Restoring a selection emits the same signal as a click. Without the check on fUpdateUICount,
    // a list restored only in part would be stored back into the items and wipe the flags of those
    // not yet reached.
    for (QTreeWidget *list : {lvAxes, lvAxisValues, lvMasters, lvInstances})
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] {
            if (fUpdateUICount == 0)
                UpdateSelection(*list, true);
        });
}

// Puts the panel into its opening state: Font page in front, pages scrolled to the top, user
// settings read. The controls must exist, so it runs after the constructor.
void TFontPropertiesFrame::Initialize()
{
    // InitializeFontPage sets the sort buttons, which emits their toggled signal. While the
    // bracket is open SortToggled ignores it, so reading the settings does not write them again.
    TUpdateBracket bracket(*this);
    pcFontProperties->setCurrentWidget(tsFont);
    for (QScrollArea *page : fScrollPages)
        page->verticalScrollBar()->setValue(0);
    InitializeFontPage();
    if (const shell::TAppSettings *settings = shell::AppSettings())
        fDisplayAsHex = settings->PanoseValueHexadecimal;
}

// Null without an active document. The manager is looked up anew at each call and not kept, so
// callers follow a change of document, and each of them has to handle null.
TTrueTypeFontManager *TFontPropertiesFrame::Manager() const
{
    shell::IFrameFont *document = fActiveFormInfo ? fActiveFormInfo->ActiveDocument() : nullptr;
    return document ? &document->FontManager() : nullptr;
}

// Comes from the manager, so a project that is not null implies a manager that is not null.
// RefreshExportOptions relies on this.
TVeltraneProject *TFontPropertiesFrame::Project() const
{
    TTrueTypeFontManager *manager = Manager();
    return manager ? &ProjectFile(*manager) : nullptr;
}

// The pointer is kept and read again by later commits and refreshes, so what it points to must
// stay valid after the call.
void TFontPropertiesFrame::SetData(shell::TActiveFormInfo *aActiveFormInfo)
{
    fActiveFormInfo = aActiveFormInfo;
    Refresh();
}

// The tab titles and the axis values caption are composed from snippets with their counts, so they
// have to be built again in the new language and not merely translated in place.
void TFontPropertiesFrame::LanguageChanged(const QString &aLang)
{
    TKVBaseFrame::LanguageChanged(aLang);
    Refresh();
}

// True only for the document whose data the fields show now. Null is never shown, even when the
// panel is empty, so a caller that gets true may also use the document.
bool TFontPropertiesFrame::Shows(shell::IFrameFont *aDocument) const
{
    return aDocument && fShownDocument == dynamic_cast<QObject *>(aDocument);
}

// Reloads all fields from the active document and records that document in fShownDocument. Commits
// compare against this record, so it must change together with the fields: otherwise a text typed
// for one font could be stored in another.
void TFontPropertiesFrame::Refresh()
{
    TUpdateBracket bracket(*this);
    shell::IFrameFont *document = fActiveFormInfo ? fActiveFormInfo->ActiveDocument() : nullptr;
    fShownDocument = document ? dynamic_cast<QObject *>(document) : nullptr;
    // The commit of the field just left refreshes the panel while the focus
    // is already in the next one: its text stays selected for typing over.
    auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // Taken before the fields are filled, because setting a text drops the selection. Only a fully
    // selected, non-empty text counts; a partial selection or a mere cursor position is not
    // restored.
    const bool selected = focused && isAncestorOf(focused) && !focused->text().isEmpty() &&
                          focused->selectedText() == focused->text();
    RefreshExportOptions();
    RefreshFontPage();
    RefreshListPages();
    if (selected)
        focused->selectAll();
}

// Without a font the counts are 0, the location boxes lose their values and the lists are disabled
// and emptied. With a font the lists take their selection from the items' flags, so a refresh does
// not lose what the user selected.
void TFontPropertiesFrame::RefreshListPages()
{
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    const int axes = font ? font->VariationAxes().Count() : 0;
    pcFontProperties->setTabText(pcFontProperties->indexOf(tsAxes), NumberSnippetCount(SAxesNumber, axes));
    const int masters = font ? font->FontMasters().Count() : 0;
    pcFontProperties->setTabText(pcFontProperties->indexOf(tsMasters), NumberSnippetCount(SMastersNumber, masters));
    const int instances = font ? font->VarInstances().Count() : 0;
    pcFontProperties->setTabText(pcFontProperties->indexOf(tsInstances),
                                 NumberSnippetCount(SInstancesNumber, instances));
    const int values = font ? font->StyleAttributes().StatAxisValues.Count() : 0;
    fAxisValuesSection->SetCaption(SnippetFormat(SAxisValuesCaption, {values}));
    // The boxes need the current axes before the tab order is set below, since that loop walks the
    // rows they have now.
    for (TAxisLocationBox *box : {fMastersAxisLocationBox, fInstancesAxisLocationBox}) {
        if (font)
            box->SetAxes(font->VariationAxes());
        else
            box->SetAxesLocation({});
    }
    // False restores: at a refresh the model's flags are right and the list may be out of date.
    // Storing here would copy an old selection over them.
    for (QTreeWidget *list : {lvAxes, lvAxisValues, lvMasters, lvInstances}) {
        list->setEnabled(font != nullptr);
        UpdateSelection(*list, false);
    }
    // Rows made for new axes would come last in the tab order.
    for (auto [box, before, after] :
         {std::tuple<TAxisLocationBox *, QWidget *, QWidget *>{fMastersAxisLocationBox, cbMasterIncludeMetrics,
                                                               fMasterMetrics.first().Box},
          std::tuple<TAxisLocationBox *, QWidget *, QWidget *>{fInstancesAxisLocationBox,
                                                               ItemNameField(ufpInstanceName).Edit,
                                                               cbInstanceWeightClass}}) {
        // Threads the tab order from the field before the box through its rows to the field after
        // it. With two axes on the Masters page it runs cbMasterIncludeMetrics, row 0, row 1,
        // first metric box. Without axes the field before is joined directly to the field after.
        QWidget *previous = before;
        // Edit returns null past the last row, which ends the loop.
        for (int row = 0; QLineEdit *edit = box->Edit(row); ++row) {
            setTabOrder(previous, edit);
            previous = edit;
        }
        setTabOrder(previous, after);
    }
    RefreshMasterColumns();
    RefreshAxisRows();
    RefreshInstanceColumns();
}

// A selection pass: storing copies the list's selection into the items'
// flags, restoring shows the flags; then the combined properties of the
// flagged items are shown.
void TFontPropertiesFrame::UpdateSelection(QTreeWidget &aList, bool aStoring)
{
    // Opened before the list is touched, since clearing it and selecting nodes emit
    // itemSelectionChanged. It may lie inside the bracket of Refresh, so the pages stay quiet
    // until the outermost one closes.
    TUpdateBracket bracket(*this);
    TFontContainer *font = Manager() ? &Manager()->FontContainer() : nullptr;
    // Stays empty without a font, and the size comparison below then clears the list.
    QList<TListItem> items;
    if (font && &aList == lvAxes)
        items = ItemsOf(font->VariationAxes(), [](TVariationAxis &aAxis) { return aAxis.Names.DefaultName(); });
    else if (font && &aList == lvAxisValues)
        items = ItemsOf(font->StyleAttributes().StatAxisValues,
                        [](TStatAxisValue &aValue) { return aValue.ValueNames.DefaultName(); });
    else if (font && &aList == lvMasters)
        items = ItemsOf(font->FontMasters(), [](TFontMaster &aMaster) { return aMaster.Name(); });
    else if (font && &aList == lvInstances)
        items = ItemsOf(font->VarInstances(), [](TVarInstance &aInstance) { return aInstance.StyleName().DefaultName(); });
    // The nodes are rebuilt only when their number differs. They hold an index and not an item, so
    // with an equal count the old nodes are reused and get their texts and selection again, which
    // spares the list's scroll position.
    if (aList.topLevelItemCount() != items.size()) {
        aList.clear();
        for (int i = 0; i < items.size(); ++i)
            AddListNode(aList, i);
    }
    // The name's column of each list: the axes list shows ordering and tag
    // first, the others a preview or format column.
    const int nameColumn = &aList == lvAxes ? 2 : 1;
    // A sorted list keeps each node's item in its data.
    for (int row = 0; row < items.size(); ++row) {
        QTreeWidgetItem *node = aList.topLevelItem(row);
        const int i = node->data(0, Qt::UserRole).toInt();
        node->setText(nameColumn, items[i].Name);
        if (aStoring)
            items[i].Select(node->isSelected());
        else
            node->setSelected(items[i].Selected);
    }
    // By now the flags match the list in either direction, and the property functions read the
    // flags. They run inside the bracket, so filling the fields does not come back as an edit.
    if (&aList == lvMasters)
        ShowMasterProperties();
    else if (&aList == lvAxes)
        ShowAxesProperties();
    else if (&aList == lvAxisValues)
        ShowAxisValueProperties();
    else if (&aList == lvInstances)
        ShowInstanceProperties();
}

// Turns the content of a control into a change record. False means that the control is no field or
// holds nothing that can be stored; the caller tells the two apart with FieldOf.
bool TFontPropertiesFrame::DetermineChangedFontData(QWidget *aControl, TChangedFontData &aData) const
{
    aData.Init();
    // The location boxes recognize their own edits, whose number changes with the axes. The same
    // box type serves both pages, so the property set here tells a master's location from an
    // instance's.
    if (fMastersAxisLocationBox->DetermineChangedFontData(aControl, aData)) {
        aData.FontProperty = ufpMasterLocation;
        return true;
    }
    if (fInstancesAxisLocationBox->DetermineChangedFontData(aControl, aData)) {
        aData.FontProperty = ufpInstanceLocation;
        return true;
    }
    const TField *field = FieldOf(aControl);
    // ReadField copies the property from the field, so a control registered with ufpUndefined
    // never produces a change.
    return field && ReadField(*field, aData) && aData.FontProperty != ufpUndefined;
}

// Called for a control whose value should be stored. True means that the control belongs to this
// panel and is dealt with, even if nothing changed. False says that it is not the panel's, so that
// another committer may take it.
bool TFontPropertiesFrame::CommitControl(shell::IFrameFont *aDocument, QWidget *aControl)
{
    if (!aControl || !isAncestorOf(aControl))
        return false;
    TChangedFontData data;
    // While the panel fills its fields, what stands in them comes from the model and is not an
    // edit.
    if (fUpdateUICount > 0)
        return true;
    // The text was typed for another document than the one given. It is dropped by a refresh,
    // since storing it would change the wrong font.
    if (!Shows(aDocument)) {
        Refresh();
        return true;
    }
    if (DetermineChangedFontData(aControl, data))
        ApplyTo(aDocument->FontManager(), data);
    else if (FieldOf(aControl))
        // A text the field refuses (a weight class past 1000) changes nothing
        // and would stay on screen as if it had been stored.
        Refresh();
    return true;
}

// Climbs from the control to the frame and returns the nearest registered ancestor, or null.
// Several entries may carry the same property, as the date and time of one timestamp do, so the
// search goes by control.
const TFontPropertiesFrame::TField *TFontPropertiesFrame::FieldOf(QWidget *aControl) const
{
    // The focus may rest on a part of a field (an editable list's edit).
    for (QWidget *control = aControl; control && control != this; control = control->parentWidget())
        for (const TField &field : fFields)
            if (field.Control == control)
                return &field;
    return nullptr;
}

// Stores an on/off property without a registered field, so no control has to be read.
void TFontPropertiesFrame::ApplyBoolean(TUniversalFontProperty aProperty, bool aValue)
{
    TChangedFontData data;
    data.Init();
    data.FontProperty = aProperty;
    data.PropertyType = fptBoolean;
    data.ValueBoolean = aValue;
    Apply(data);
}

// Stores a change that does not come from a field losing the focus, such as a click on a button.
// It takes the active document itself but applies the same rule as CommitControl: no change goes
// to a document that the panel does not show.
void TFontPropertiesFrame::Apply(const TChangedFontData &aData)
{
    if (fUpdateUICount > 0)
        return;
    // Shows is false for null, so the other branch can use the document unchecked.
    if (shell::IFrameFont *document = fActiveFormInfo ? fActiveFormInfo->ActiveDocument() : nullptr;
        !Shows(document))
        Refresh();
    else
        ApplyTo(document->FontManager(), aData);
}

// Every field change passes here. OnFontChanged runs only if the action reports a change, so
// leaving a field untouched does not invalidate the font. The callback may be unset, as it is
// until the panel is installed.
void TFontPropertiesFrame::ApplyTo(TTrueTypeFontManager &aManager, const TChangedFontData &aData)
{
    // The controller records nothing for a value already stored.
    if (aManager.ActionFontPropertyChange(aData) && OnFontChanged)
        OnFontChanged();
}

// Null both for no selection and for more than one. With the flags off, on, off it returns the
// second instance; with off, on, on the third one ends the search with null.
TVarInstance *TFontPropertiesFrame::SingleSelectedInstance() const
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager)
        return nullptr;
    TVarInstance *single = nullptr;
    for (const auto &instance : manager->FontContainer().VarInstances())
        if (instance->Selected()) {
            if (single)
                return nullptr;
            single = &*instance;
        }
    return single;
}

// Finds the name list behind a property: first among the font's own names, then in the single
// selected axis, axis value or instance. Null if there is no such item or several are selected.
// The result points into the model, so it is for immediate use only.
TSingleNameList *TFontPropertiesFrame::NameListOf(TUniversalFontProperty aProperty) const
{
    TTrueTypeFontManager *manager = Manager();
    if (!manager)
        return nullptr;
    TFontContainer &font = manager->FontContainer();
    if (TSingleNameList *names = FontNameListOf(font, aProperty))
        return names;
    // The same rule as in SingleSelectedInstance: a second selected axis makes the choice
    // ambiguous and ends the search.
    if (aProperty == ufpAxisName) {
        TVariationAxis *single = nullptr;
        for (const auto &axis : font.VariationAxes())
            if (axis->Selected()) {
                if (single)
                    return nullptr;
                single = &*axis;
            }
        return single ? &single->Names : nullptr;
    }
    if (aProperty == ufpAxisValueName) {
        TStatAxisValue *value = SingleAxisValue();
        return value ? &value->ValueNames : nullptr;
    }
    // What is neither a font, axis nor axis value name is looked up as a name of the selected
    // instance.
    TVarInstance *instance = SingleSelectedInstance();
    return instance ? InstanceNameListOf(*instance, aProperty) : nullptr;
}

// The row must have been made by AddItemNameRow before; there is no result for an unknown
// property.
const TFontPropertiesFrame::TNameField &TFontPropertiesFrame::ItemNameField(TUniversalFontProperty aProperty) const
{
    const auto field = std::find_if(fItemNameFields.begin(), fItemNameFields.end(),
                                    [aProperty](const TNameField &aField) { return aField.Property == aProperty; });
    Q_ASSERT(field != fItemNameFields.end());
    return *field;
}

// A name of several items: the edit shows the default-language value they
// share; the "..." button edits one item's list only.
void TFontPropertiesFrame::ShowCombinedName(const TNameField &aField, const TCombinedName &aName)
{
    auto *list = qobject_cast<QComboBox *>(aField.Control);
    // With cpNone no item is selected and the whole row is disabled. With several items the edit
    // stays usable, so one typed name can go to all of them, while the button needs exactly one.
    const bool any = aName.fCombined != cpNone;
    aField.Control->setEnabled(any);
    aField.Button->setEnabled(aName.fCombined == cpSingle);
    aField.Button->setText(any && aName.fNonDefaultCount > 0 ? QStringLiteral("+%1").arg(aName.fNonDefaultCount)
                                                             : QStringLiteral("..."));
    // Has to come before the text is set: a change to index -1 empties the edit of an editable
    // list.
    if (list)
        list->setCurrentIndex(-1);
    // Cases: one item or equal names show the value. Different names leave the edit empty with
    // "Multiple" as placeholder, or "Multiple and Localized" if other languages are present too.
    const bool shared = aName.fCombined == cpSingle || aName.fCombined == cpSame;
    aField.Edit->setText(shared ? aName.fValue : QString());
    aField.Edit->setPlaceholderText(aName.fCombined != cpMultiple ? QString()
                                    : aName.fNonDefaultCount > 0  ? QStringLiteral("Multiple and Localized")
                                                                  : QStringLiteral("Multiple"));
}

// Opens the list of one name in all languages and stores it as one change. It is reached from the
// "..." button and from Alt+Down.
void TFontPropertiesFrame::EditLocalizedNames(const TNameField &aField)
{
    TTrueTypeFontManager *manager = Manager();
    // The key does not pass through the button, so its disabled state is checked here; otherwise
    // Alt+Down would open the editor for several items.
    if (!manager || !aField.Button->isEnabled())
        return;
    // The typed default-language value first, so that the editor shows it.
    if (OnForceProcessControl)
        OnForceProcessControl();
    // Fetched only after the pending text was committed, since that commit may change the list or
    // the selection it is found by.
    const TSingleNameList *names = NameListOf(aField.Property);
    if (!names)
        return;
    // The dialog runs its own event loop, so the comparison afterwards uses this copy and not the
    // pointer into the model.
    TSingleNameList copy;
    copy.Assign(*names);
    auto form = MakeForm<TLocalizedEditForm>(this);
    form->SingleNameList.Assign(copy);
    form->FontContainer = &manager->FontContainer();
    form->VarInstance = SingleSelectedInstance();
    // Descriptions and licenses may run over several lines; the other names are held to one.
    form->SingleLine = aField.Property != ufpFontDescription && aField.Property != ufpFontLicense;
    form->setWindowTitle(UniversalFontPropertyCaption(aField.Property));
    form->Initialize();
    // Accepting the dialog without an edit counts as cancelling, so no change is recorded for it.
    if (form->exec() != QDialog::Accepted || form->SingleNameList.Same(copy))
        return;
    if (manager->ActionFontSetSingleName(aField.Property, form->SingleNameList) && OnFontChanged)
        OnFontChanged();
}

// Arranges a list page: toolbar and list above, scrolling property sections below, with a splitter
// between them. The toolbar and list change their parent to the upper half, the sections to the
// column that NewScrollPage makes.
void TFontPropertiesFrame::LayOutListPage(QWidget &aPage, QWidget &aToolbar, QTreeWidget &aList, const QString &aName,
                                          QList<TCollapsibleSection *> &aSections)
{
    auto *splitter = new QSplitter(Qt::Vertical, &aPage);
    splitter->setObjectName(QStringLiteral("spl") + aName);
    // Neither half can be dragged shut, so the list and the fields both stay reachable.
    splitter->setChildrenCollapsible(false);
    auto *top = new QWidget(splitter);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    aToolbar.setParent(top);
    aList.setParent(top);
    topLayout->addWidget(&aToolbar);
    topLayout->addWidget(&aList, 1);
    splitter->addWidget(top);
    splitter->addWidget(NewScrollPage(aName, aSections));
    // The sections take what the window gains; the list keeps its height
    // until the user drags the splitter.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // ListPageHeight is given for 96 dpi and scaled to the screen: at 144 dpi the list gets one
    // and a half times as many pixels.
    const int listHeight = ListPageHeight * logicalDpiY() / 96;
    splitter->setSizes({listHeight, QWIDGETSIZE_MAX / 2});
    auto *layout = new QVBoxLayout(&aPage);
    layout->addWidget(splitter);
}

// On the Font page this is the family name, on the others the page's main list. A text is selected
// whole so that typing replaces it; a list is no QLineEdit and only gets the focus.
void TFontPropertiesFrame::FocusFirstField()
{
    QWidget *page = pcFontProperties->currentWidget();
    QWidget *first = page == tsFont ? fFirstFontField
                     : page == tsAxes ? static_cast<QWidget *>(lvAxes)
                     : page == tsMasters ? static_cast<QWidget *>(lvMasters)
                                         : static_cast<QWidget *>(lvInstances);
    first->setFocus(Qt::ShortcutFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(first))
        edit->selectAll();
}

void TFontPropertiesFrame::ShowNextPage(int aStep)
{
    const int count = pcFontProperties->count();
    // The count is added because % keeps the sign of a negative operand in C++. With four pages,
    // back from page 0 gives (0 - 1 + 4) % 4 = 3, and forward from page 3 gives (3 + 1 + 4) % 4 =
    // 0.
    pcFontProperties->setCurrentIndex((pcFontProperties->currentIndex() + aStep + count) % count);
    FocusFirstField();
}

// Escape leaves no field focused; Tab then goes on from the field it left,
// not from the start of the window.
bool TFontPropertiesFrame::ContinueTabbing(QEvent *aEvent)
{
    const auto *key = static_cast<QKeyEvent *>(aEvent);
    // Steps in only when nothing has the focus and the remembered field can still take it. A field
    // on a hidden page or a disabled one is passed over, and Tab keeps its normal course.
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || QApplication::focusWidget() || !fLastField ||
        !fLastField->isVisible() || !fLastField->isEnabled())
        return false;
    // The field gets the focus first and then a copy of the key, which moves on from there in the
    // direction pressed. Should the copy travel up to the window, the test above lets it pass, as
    // a widget has the focus again.
    fLastField->setFocus(Qt::OtherFocusReason);
    QKeyEvent tab(QEvent::KeyPress, key->key(), key->modifiers());
    QApplication::sendEvent(fLastField, &tab);
    return true;
}

// One filter serves several kinds of objects: the dock and main window, the pages' viewports, the
// drop-down lists, the name fields and the range lists. Returning true keeps the event from the
// watched object, so it is done only where the event was used up.
bool TFontPropertiesFrame::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Does not return, since the dock must still handle its own show event.
    if (aEvent->type() == QEvent::Show)
        if (auto *dock = qobject_cast<QDockWidget *>(aWatched); dock && dock->isFloating())
            FitFloatingWidth(*dock);
    // The window of the remembered field is the main window while the panel is docked and the dock
    // while it floats. Both are watched, and the comparison makes only the right one react.
    if (aEvent->type() == QEvent::KeyPress && fLastField && aWatched == fLastField->window() && ContinueTabbing(aEvent))
        return true;
    // A drop-down list on a page is treated like the page itself: the notch scrolls and never
    // reaches the list. The cast to QComboBox also ensures that the object is a widget before it
    // is used as one.
    if (aEvent->type() == QEvent::Wheel)
        for (QScrollArea *page : fScrollPages)
            if (aWatched == page->viewport() ||
                (qobject_cast<QComboBox *>(aWatched) && page->isAncestorOf(static_cast<QWidget *>(aWatched))))
                return HandleWheel(*page, aEvent);
    if (aEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        // Alt+Down opens what the field's "..." button opens.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier) {
            // The joined list is a temporary that lives until the loop ends, so the reference
            // handed to EditLocalizedNames stays valid while its dialog is open.
            for (const TNameField &field : fNameFields + fItemNameFields)
                if (aWatched == field.Control) {
                    EditLocalizedNames(field);
                    return true;
                }
            if (aWatched == lbUnicodeRanges || aWatched == lbCodePageRanges) {
                if (aWatched == lbUnicodeRanges)
                    EditUnicodeRanges();
                else
                    EditCodePageRanges();
                return true;
            }
        }
    }
    return TKVBaseFrame::eventFilter(aWatched, aEvent);
}

// A floating panel narrower than its fields hides their right-aligned
// values behind the horizontal scroll bar. A window manager may remember a
// good width; without one the panel would open at whatever the layout gave
// it, so it is widened to what the fields need, within its screen.
void TFontPropertiesFrame::FitFloatingWidth(QDockWidget &aDock) const
{
    // A scroll area's own size hint is capped, so the pages' contents say
    // what the fields need; then the vertical scroll bar, the tab page's
    // frame and the panel's frame on both sides.
    int content = 0;
    // The widest page counts, including those not in front, so that a change of page does not
    // bring back the horizontal bar.
    for (const QScrollArea *page : fScrollPages)
        if (const QWidget *column = page->widget())
            content = std::max(content, column->sizeHint().width());
    const int chrome = style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                       2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                       2 * aDock.style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth);
    // The screen limit is applied last and so wins over the need: contents of 380 with 26 for bar
    // and frames ask for 406, but a screen 400 wide gives 400.
    int needed = std::max(sizeHint().width(), content + chrome);
    if (const QScreen *screen = aDock.screen())
        needed = std::min(needed, screen->availableGeometry().width());
    // The panel is only ever widened. A larger width chosen by the user stays, and so does the
    // height.
    if (aDock.width() < needed)
        aDock.resize(needed, aDock.height());
}

// A wheel notch that no list under the pointer took scrolls the page by a
// line.
bool TFontPropertiesFrame::HandleWheel(QScrollArea &aPage, QEvent *aEvent)
{
    // A purely horizontal movement has no vertical part; it is left to the normal handling.
    const int delta = static_cast<QWheelEvent *>(aEvent)->angleDelta().y();
    if (delta == 0)
        return false;
    QScrollBar &bar = *aPage.verticalScrollBar();
    // Only the direction counts, not the size of the delta. A positive delta means away from the
    // user, hence up. The bar limits the value itself: at 30, a notch up ends at 0. The event
    // counts as used even at the end of the range.
    bar.setValue(bar.value() + (delta > 0 ? -WheelLine : WheelLine));
    return true;
}

// Makes the panel, puts it into its dock and connects it to the main window. Returns null if the
// window has no such dock.
TFontPropertiesFrame *InstallFontPropertiesPanel(shell::TMainFormVeltrane &aWindow)
{
    auto *dock = aWindow.findChild<QDockWidget *>(QStringLiteral("dpFontProperties"));
    if (!dock)
        return nullptr;
    auto *frame = new TFontPropertiesFrame(nullptr);
    frame->AfterConstruction();
    // The frame was made without a parent and gets its place in the window here, before Initialize
    // sets up its pages.
    shell::PlaceInToolPanel(aWindow, "dpFontProperties", *frame);
    frame->Initialize();
    aWindow.SetAllGenericKeyPress(*frame);
    // Docked or floating, the panel's window sees the keys no field takes.
    dock->installEventFilter(frame);
    aWindow.installEventFilter(frame);
    // The callbacks keep the panel independent of the main window's type. They hold the window by
    // reference, so it has to outlive the frame.
    frame->OnForceProcessControl = [&aWindow] { aWindow.ForceProcessControl(); };
    frame->OnFontChanged = [&aWindow] { aWindow.InvalidateActiveFont(); };
    frame->OnFillAddMasterPopup = [&aWindow](QMenu &aMenu) { aWindow.FillAddMasterPopup(aMenu); };
    frame->OnSetMaster = [&aWindow](TFontMaster *aMaster) { aWindow.SetMaster(aMaster); };
    frame->OnSetVarInstance = [&aWindow](const TVarInstance &aInstance) { aWindow.SetVarInstance(aInstance); };
    // Export options bypass the font's change actions, so the document's modified mark is
    // refreshed explicitly here, followed by the menus. The document may be missing, the menu
    // update runs in any case.
    frame->OnProjectChanged = [&aWindow] {
        if (shell::IFrameFont *document = aWindow.ActiveFormInfo().ActiveDocument())
            document->RefreshModifiedMark();
        aWindow.UpdateMenuAndToolWindows({mcMenu});
    };
    // The kind of change is ignored: each call hands over the form info and reloads the whole
    // panel.
    aWindow.SetPanelRefresher(QStringLiteral("dpFontProperties"),
                              [&aWindow, frame](TModelChanges) { frame->SetData(&aWindow.ActiveFormInfo()); });
    aWindow.SetPanelFocuser(QStringLiteral("dpFontProperties"), [frame] { frame->FocusFirstField(); });
    // The window asks its committers about a control, and the result of CommitControl tells
    // whether the control was this panel's.
    aWindow.ControlCommitters.append(shell::TMainFormVeltrane::TControlCommitter(
        [frame](shell::IFrameFont *aDocument, QWidget *aControl) { return frame->CommitControl(aDocument, aControl); }));
    return frame;
}

} // namespace vt
