/*
 * Carries the selection between the overview's glyph list and the document manager, and preserves
 * view state while cells are rebuilt. Most document commands first write the selected cells into
 * the manager's glyph selection and then call the manager, which takes its targets from there. For
 * rebuilds, both helpers remember glyph containers instead of list items and search the new items
 * for them afterwards. The free functions at the end turn a window's placement into text, keep it
 * in an INI file and apply it when its centre lies on a screen.
 */
#include "gui/overview/FontOverviewFrmPositionHelper.h"

#include "gui/overview/Categories.h"
#include "gui/overview/FrameCategory.h"
#include "gui/overview/GlyphListView.h"
#include "gui/shell/MainFormPosition.h"

#include "document/DocumentClipboard.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QWidget>

namespace vt {

const QString TFontOverViewFrmSelectionHelper::kGlyphDataFormat = QStringLiteral("KV Glyph Data");
const QString TFontOverViewFrmSelectionHelper::kContourDataFormat = QStringLiteral("KV Contour Data");

// The three pointers are borrowed and must outlive the helper. The frame category may be null, as
// SelectGlyph tests it; the list and the manager are used without a test.
TFontOverViewFrmSelectionHelper::TFontOverViewFrmSelectionHelper(TFrameCategory *aFrameCategory,
                                                                 TGlyphListView *aListView,
                                                                 TTrueTypeFontManager *aFontManager)
    : fFrameCategory(aFrameCategory), fListView(aListView), fFontManager(aFontManager)
{
}

int TFontOverViewFrmSelectionHelper::Count() const
{
    return fListView->SelectedCount();
}

// Items are fetched only after Rebuild, and the old selection is cleared before the walk. With no
// cell selected, the document therefore ends up with no selected glyphs rather than with those of
// an earlier command.
void TFontOverViewFrmSelectionHelper::SyncNeeded()
{
    fListView->Rebuild();
    TSelectedGlyphList &selected = fFontManager->SelectedGlyphList();
    selected.Clear();
    for (TGlyphListItem *item = fListView->FirstSelected(); item; item = fListView->NextSelected(item))
        selected.SetSelected(item->Data()->GlyphIndex(), true);
    fFontManager->SelectedLayerInstance().Assign(fFontManager->FontContainer().LayerInstance());
}

// The counterpart of SyncNeeded for commands that work on code points. A row with a character
// container yields that one code point; any other row must have a glyph and yields the glyph's
// code points. Nothing filters duplicates, so a code point reached through two cells is appended
// twice.
void TFontOverViewFrmSelectionHelper::syncCharacters()
{
    fListView->Rebuild();
    QList<qint32> &characters = fFontManager->SelectedCharacterList();
    characters.clear();
    for (TGlyphListItem *item = fListView->FirstSelected(); item; item = fListView->NextSelected(item)) {
        const TAbstractRowData &data = *item->Data()->RowData();
        if (data.CharacterContainer())
            characters << qint32(data.CharacterContainer()->Codepoint());
        else
            characters << data.GlyphContainer()->CodePoints();
    }
}

void TFontOverViewFrmSelectionHelper::AddCompositeGlyphMember()
{
    SyncNeeded();
    fFontManager->ShowAddCompositeGlyphMember();
}

// Deletion of characters goes by the selected character list, so this is the one command that
// calls syncCharacters and leaves the selected glyph list as it was.
void TFontOverViewFrmSelectionHelper::CharacterDelete()
{
    syncCharacters();
    fFontManager->DeleteSelectedCharacters();
}

void TFontOverViewFrmSelectionHelper::ClearMask()
{
    SyncNeeded();
    fFontManager->ActionOutlineClearMask(stGlyphs);
}

void TFontOverViewFrmSelectionHelper::Colorize()
{
    SyncNeeded();
    fFontManager->ActionGlyphColorize();
}

void TFontOverViewFrmSelectionHelper::ColrToSvg()
{
    SyncNeeded();
    fFontManager->ActionGlyphCOLRtoSVG();
}

void TFontOverViewFrmSelectionHelper::CompleteComposites(TCompleteCompositesAction aAction)
{
    SyncNeeded();
    fFontManager->CompleteComposites(aAction);
}

void TFontOverViewFrmSelectionHelper::CompositesAutoAttach(bool aActivate)
{
    SyncNeeded();
    fFontManager->CompositesAutoAttach(aActivate);
}

void TFontOverViewFrmSelectionHelper::ContoursOperation(TMSIOperation aOperation)
{
    SyncNeeded();
    fFontManager->ContoursOperation(aOperation, stAllLayers, true);
}

void TFontOverViewFrmSelectionHelper::Copy()
{
    SyncNeeded();
    fFontManager->CopySelectedGlyphs();
}

void TFontOverViewFrmSelectionHelper::Cut()
{
    SyncNeeded();
    fFontManager->CutSelectedGlyphs();
}

void TFontOverViewFrmSelectionHelper::CustomFormula()
{
    SyncNeeded();
    fFontManager->CustomFormula();
}

void TFontOverViewFrmSelectionHelper::Decolorize()
{
    SyncNeeded();
    fFontManager->ActionGlyphDecolorize();
}

void TFontOverViewFrmSelectionHelper::Delete()
{
    SyncNeeded();
    fFontManager->DeleteSelectedGlyphs();
}

void TFontOverViewFrmSelectionHelper::GlyphsDecompose()
{
    SyncNeeded();
    fFontManager->ActionGlyphDecompose(stGlyphs);
}

// Needs exactly one selected cell. With none or several it returns before the synchronisation, so
// the document's selection stays untouched.
void TFontOverViewFrmSelectionHelper::ImportImage()
{
    if (Count() != 1)
        return;
    SyncNeeded();
    fFontManager->ImportImage();
}

void TFontOverViewFrmSelectionHelper::IncludeExports(int aTag)
{
    SyncNeeded();
    fFontManager->ActionGlyphExportChange(aTag);
}

void TFontOverViewFrmSelectionHelper::MakeGlyphsEmpty()
{
    SyncNeeded();
    fFontManager->ActionGlyphMakeEmpty(stGlyphs);
}

void TFontOverViewFrmSelectionHelper::OptimizeContours()
{
    SyncNeeded();
    fFontManager->OptimizeContours();
}

void TFontOverViewFrmSelectionHelper::SelectedGlyphsConvertGlyphOutlines(TBezierCurve aConvertTo)
{
    SyncNeeded();
    fFontManager->ActionConvertCurves(aConvertTo, stGlyphs);
}

void TFontOverViewFrmSelectionHelper::SetAsMask()
{
    SyncNeeded();
    fFontManager->ActionOutlineSetAsMask(stGlyphs);
}

void TFontOverViewFrmSelectionHelper::SwapWithMask()
{
    SyncNeeded();
    fFontManager->ActionOutlineSwapWithMask(stGlyphs);
}

void TFontOverViewFrmSelectionHelper::SetType(TGlyphOpenTypeType aType)
{
    SyncNeeded();
    fFontManager->ActionGlyphType(aType);
}

void TFontOverViewFrmSelectionHelper::ShowInsertGlyphs()
{
    SyncNeeded();
    fFontManager->ShowInsertGlyphs();
}

void TFontOverViewFrmSelectionHelper::Tag(int aTagIndex, bool aToggle, TSelectionTarget aTarget)
{
    SyncNeeded();
    fFontManager->ActionGlyphTagIndex(aTagIndex, aToggle, aTarget);
}

void TFontOverViewFrmSelectionHelper::CustomTagColor(TAlphaColor aColor, TSelectionTarget aTarget)
{
    SyncNeeded();
    fFontManager->ActionGlyphTagCustom(aColor, aTarget);
}

void TFontOverViewFrmSelectionHelper::Transform()
{
    SyncNeeded();
    fFontManager->Transform();
}

// The order of the tests sets the priority: glyph data wins over contour data when the clipboard
// holds both. The outline import is the last resort and needs a single target cell, so with
// neither format present and three cells selected nothing happens.
void TFontOverViewFrmSelectionHelper::Paste()
{
    const TDocumentClipboard &clipboard = DocumentClipboard();
    if (clipboard.HasFormat(kGlyphDataFormat)) {
        SyncNeeded();
        fFontManager->PasteSelectedGlyphs(false);
    } else if (clipboard.HasFormat(kContourDataFormat)) {
        SyncNeeded();
        fFontManager->PasteSelectedContours();
    } else if (Count() == 1) {
        SyncNeeded();
        fFontManager->ImportGlyphOutlineFromClipBoard();
    }
}

// Accepts glyph data only and has no fallback. It differs from the first branch of Paste in the
// flag handed to PasteSelectedGlyphs.
void TFontOverViewFrmSelectionHelper::PasteSpecial()
{
    if (!DocumentClipboard().HasFormat(kGlyphDataFormat))
        return;
    SyncNeeded();
    fFontManager->PasteSelectedGlyphs(true);
}

// The targets come from the caller, not from the cells. Calling SyncNeeded here would overwrite
// them with the list's own selection, so the glyphs and the layer are set directly.
bool TFontOverViewFrmSelectionHelper::ImportFromFiles(const QList<int> &aGlyphIndexes, const QStringList &aFileNames)
{
    TSelectedGlyphList &selected = fFontManager->SelectedGlyphList();
    selected.Clear();
    for (int index : aGlyphIndexes)
        selected.SetSelected(index, true);
    fFontManager->SelectedLayerInstance().Assign(fFontManager->FontContainer().LayerInstance());
    return fFontManager->ActionOutlineImportFromFiles(aFileNames, true, false);
}

void TFontOverViewFrmSelectionHelper::DeselectSelection()
{
    fListView->ClearSelection();
}

void TFontOverViewFrmSelectionHelper::SelectAll()
{
    fListView->SelectAll();
}

void TFontOverViewFrmSelectionHelper::Invert()
{
    fListView->InvertSelection();
}

// The rule decides for each item, so cells that fail it are deselected: the result replaces the
// previous selection and does not extend it.
void TFontOverViewFrmSelectionHelper::selectWhere(const std::function<bool(const TGlyphListItem &)> &aRule)
{
    fListView->BeginSelectionChange();
    for (TGlyphListItem *item : fListView->Items())
        fListView->SetSelected(item, aRule(*item));
    fListView->EndSelectionChange();
}

void TFontOverViewFrmSelectionHelper::SelectComposites()
{
    selectWhere([](const TGlyphListItem &aItem) { return aItem.Data()->RowData()->MasterOutlineType() == gtComposite; });
}

void TFontOverViewFrmSelectionHelper::SelectTaggedGlyphs(int aTagIndex)
{
    selectWhere([aTagIndex](const TGlyphListItem &aItem) {
        const TAbstractRowData &data = *aItem.Data()->RowData();
        // The tag type has to match as well as the number; a cell whose tag data happens to equal
        // the index under another tag type is not selected.
        return data.GlyphTagType() == ttIndex && data.GlyphTagData() == aTagIndex;
    });
}

void TFontOverViewFrmSelectionHelper::SelectGlyph(TGlyphContainer *aGlyph)
{
    // The glyph category is asked to execute before the list is searched, unless it is already the
    // selected one. Without a frame category the list is searched as it stands.
    if (fFrameCategory) {
        TAbstractCategory *glyphs = fFrameCategory->GetGlyphsCategory();
        if (glyphs && fFrameCategory->GetSelectedCategory() != glyphs)
            glyphs->NeedExecute();
    }
    TGlyphListItem *first = nullptr;
    selectWhere([aGlyph, &first](const TGlyphListItem &aItem) {
        const bool match = aItem.Data()->RowData()->GlyphContainer() == aGlyph;
        // All cells of the glyph are selected, but only the first in list order takes the focus.
        // The cast is valid because the items come from the list as non-const pointers.
        if (match && !first)
            first = const_cast<TGlyphListItem *>(&aItem);
        return match;
    });
    // When no cell shows the glyph, selectWhere has already deselected everything, while focus,
    // anchor and scroll position stay as they were.
    if (!first)
        return;
    fListView->SetFocusedItem(first);
    fListView->SetAnchorItem(first);
    fListView->ScrollNodeIntoView(first);
}

void TFontOverViewFrmSelectionHelper::Store(bool aStoreFocused)
{
    // A second store before the restore would append to fSelectStore and mix two selections, so it
    // is refused and the first one is kept.
    if (fIsStored) {
        LogAssert(false, QStringLiteral("Selection has already been set!"));
        return;
    }
    fIsStored = true;
    for (TGlyphListItem *item = fListView->FirstSelected(); item; item = fListView->NextSelected(item))
        fSelectStore << item->Data()->RowData()->GlyphContainer();
    const TGlyphListItem *focused = fListView->FocusedItem();
    // The focused glyph is remembered only if its cell is selected too. Otherwise the null makes
    // Restore focus the first selected cell.
    fFocusedStore = aStoreFocused && focused && focused->Selected() ? focused->Data()->RowData()->GlyphContainer()
                                                                    : nullptr;
}

// Lets the caller name the glyphs to be selected after the rebuild. It records no focused glyph of
// its own.
void TFontOverViewFrmSelectionHelper::Store(const QList<TGlyphContainer *> &aGlyphs)
{
    fIsStored = true;
    fSelectStore << aGlyphs;
}

// Marks a selection as stored without adding a glyph, so that, with nothing stored before, Restore
// deselects every cell.
void TFontOverViewFrmSelectionHelper::StoreEmpty()
{
    fIsStored = true;
}

// Works in the opposite direction to SyncNeeded: the document's selected glyphs replace the stored
// ones, and the cells follow at the next Restore. Indexes that are not valid in the font are
// skipped before the font is accessed with them.
void TFontOverViewFrmSelectionHelper::ReverseSync()
{
    fSelectStore.clear();
    fIsStored = true;
    const TSelectedGlyphList &selected = fFontManager->SelectedGlyphList();
    TFontContainer &font = fFontManager->FontContainer();
    for (int i = 0; i < selected.Count(); ++i)
        if (font.ValidGlyphId(selected[i]))
            fSelectStore << font[selected[i]];
}

void TFontOverViewFrmSelectionHelper::Restore()
{
    // The set keeps the lookup cheap, as it is made once for every item. If nothing was stored it
    // is empty and the loop clears the selection; IsStored lets a caller check this first.
    const QSet<TGlyphContainer *> stored(fSelectStore.begin(), fSelectStore.end());
    TGlyphListItem *focused = nullptr;
    fListView->BeginSelectionChange();
    for (TGlyphListItem *item : fListView->Items()) {
        TGlyphContainer *glyph = item->Data()->RowData()->GlyphContainer();
        fListView->SetSelected(item, stored.contains(glyph));
        // The test of fFocusedStore against null prevents a row without a glyph container from
        // matching when no focus was stored.
        if (!focused && fFocusedStore && glyph == fFocusedStore)
            focused = item;
    }
    if (!focused)
        focused = fListView->FirstSelected();
    fListView->EndSelectionChange();
    if (focused) {
        fListView->SetFocusedItem(focused);
        fListView->SetAnchorItem(focused);
    } else {
        fListView->SetFocusedItem(nullptr);
    }
    // Emptying the store here makes the next Store start afresh and pass its check.
    fSelectStore.clear();
    fFocusedStore = nullptr;
    fIsStored = false;
}

void TFontOverViewFrmPositionHelper::Store(bool aStoreFocus)
{
    // A request for focus is only ever added here. A later call with false does not withdraw it;
    // Restore resets it.
    if (aStoreFocus)
        fFocusStore = true;
    fOffset = 0;
    fStored = nullptr;
    const TGlyphListItem *start = fListView->GetItemNear(0, 0);
    const std::vector<TGlyphListItem *> &items = fListView->Items();
    const TGlyphListItem *found = nullptr;
    // The landmark must be an unselected cell, because commands such as Delete act on the selected
    // ones. The search runs down from the cell at the top left, then up: if cells 12 and 13 are
    // selected and it starts at 12, it finds 14; if all from 12 on are selected, it tries 11, 10
    // and so on.
    if (start) {
        for (size_t i = size_t(start->GlobalIndex()); i < items.size() && !found; ++i)
            if (!items[i]->Selected())
                found = items[i];
        for (int i = start->GlobalIndex() - 1; i >= 0 && !found; --i)
            if (!items[size_t(i)]->Selected())
                found = items[size_t(i)];
    }
    // Reached when the list is empty or every cell is selected. fStored stays null, so Restore
    // skips the scrolling by landmark but still honours a focus request.
    if (!found) {
        LogAssert(false, QStringLiteral("Cannot store first visible, because there are no visible items!!"));
        return;
    }
    // Keeps how far the view was scrolled past the top of the cell: a vertical offset of 500 and a
    // cell top of 480 give 20.
    fOffset = fListView->VerticalOffset() - fListView->GetItemRect(found).top();
    fStored = found->Data()->RowData()->GlyphContainer();
}

void TFontOverViewFrmPositionHelper::Restore()
{
    // The landmark is found again by its glyph, since the items may be new. If no cell shows that
    // glyph any more, this step does not scroll.
    if (fStored) {
        const std::vector<TGlyphListItem *> &items = fListView->Items();
        const auto item = std::find_if(items.begin(), items.end(), [this](const TGlyphListItem *aItem) {
            return aItem->Data()->RowData()->GlyphContainer() == fStored;
        });
        if (item != items.end())
            fListView->ForceNodeIntoViewByPosition(*item, QStringLiteral("top"), fOffset);
    }
    // Runs after the landmark step, so bringing the first selected cell into view takes precedence
    // over the old position. It reads the list's current selection, so the selection has to be
    // restored before this call.
    if (fFocusStore && fListView->SelectedCount() > 0) {
        TGlyphListItem *first = fListView->FirstSelected();
        fListView->ScrollNodeIntoView(first);
        if (!fListView->FocusedItem()) {
            fListView->SetFocusedItem(first);
            fListView->SetAnchorItem(first);
        }
    }
    fStored = nullptr;
    fFocusStore = false;
}

namespace FontOverviewFrmPositionHelper {

namespace {

// The next decimal field of a placement text; a field that is empty or not
// a number fails and stays. The last field is consumed like the others, so
// a short text never repeats its last number into the following fields.
bool readField(QString &aText, int &aValue)
{
    // From "12,34" the first call yields 12 and leaves "34", the second yields 34 and leaves an
    // empty text, and a third fails. A number too large for int fails as well. On failure aValue
    // keeps the default set by the caller.
    const qsizetype comma = aText.indexOf(u',');
    const QString field = comma < 0 ? aText : aText.left(comma);
    bool ok = false;
    const int value = field.toInt(&ok);
    if (field.isEmpty() || !ok)
        return false;
    aValue = value;
    aText = comma < 0 ? QString() : aText.mid(comma + 1);
    return true;
}

QWidget *applicationMainForm()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(widget))
            return widget;
    return nullptr;
}

void centreOnMainFormMonitor(QWidget &aForm)
{
    const QWidget *main = applicationMainForm();
    const QScreen *screen = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The lower bound matters for a form larger than the work area: with an area from 0 to 1000
    // and a form 1200 wide, centring gives -100, which is raised to 0.
    aForm.move(std::max(area.left(), area.left() + (area.width() - aForm.width()) / 2),
               std::max(area.top(), area.top() + (area.height() - aForm.height()) / 2));
}

} // namespace

QString FormPositionText(const QWidget &aForm, bool aStoreMaximized)
{
    const bool maximized = aForm.isMaximized() && aStoreMaximized;
    // For a maximized form the normal geometry is stored, so that it has a size to return to.
    // Without aStoreMaximized the flag is 0 and the current bounds are stored, even if they are
    // the maximized ones.
    const QRect bounds = maximized ? aForm.normalGeometry() : aForm.geometry();
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(aForm.isVisible() ? 1 : 0)
        .arg(maximized ? 1 : 0)
        .arg(bounds.left())
        .arg(bounds.top())
        .arg(bounds.width())
        .arg(bounds.height());
}

void StoreFormPosition(const QWidget &aForm, const QString &aKey, bool aStoreMaximized)
{
    QSettings registry(shell::RegistryFileName(), QSettings::IniFormat);
    registry.setValue(shell::PositionValue(aKey), FormPositionText(aForm, aStoreMaximized));
}

bool ApplyFormPosition(QWidget &aForm, const QString &aText, bool aRestoreMaximized)
{
    QString text = aText;
    int visible = 0;
    // The visible flag must be readable for the text to count as valid, but its value is not
    // applied; showing the form is left to the caller.
    if (!readField(text, visible)) {
        centreOnMainFormMonitor(aForm);
        return false;
    }
    const QRect current = aForm.geometry();
    int left = current.left();
    int top = current.top();
    int width = current.width();
    int height = current.height();
    bool maximize = false;
    // A damaged field stays at the front of the text, so the fields behind it fail too and keep
    // the form's current values. "1,0,100,x,800,600" sets left to 100 and changes neither top,
    // width nor height.
    if (int maximized = 0; readField(text, maximized)) {
        maximize = maximized != 0 && aRestoreMaximized;
        readField(text, left);
        readField(text, top);
        readField(text, width);
        readField(text, height);
    }
    // The centre of the form decides which screen it belongs to: left 100, top 50, width 800 and
    // height 600 give the point 500, 350.
    const QScreen *screen = shell::ScreenAt(QPoint(left + width / 2, top + height / 2));
    if (!screen) {
        centreOnMainFormMonitor(aForm);
        return false;
    }
    const QRect area = screen->availableGeometry();
    // The state is cleared first so that the geometry below is set on a normal window. Raising top
    // to the work area's edge keeps the form from starting above it.
    aForm.setWindowState(aForm.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    top = std::max(top, area.top());
    // The first call places the form at the corner of the target screen, so it is already there
    // when the final bounds are set.
    aForm.setGeometry(area.left(), area.top(), width, height);
    aForm.setGeometry(left, top, width, height);
    // Maximizing comes last, after the normal bounds are in place.
    if (maximize)
        aForm.setWindowState(aForm.windowState() | Qt::WindowMaximized);
    return true;
}

bool RestoreFormPosition(QWidget &aForm, const QString &aKey, bool aRestoreMaximized)
{
    const QSettings registry(shell::RegistryFileName(), QSettings::IniFormat);
    // A value with commas reads back as a list.
    const QVariant value = registry.value(shell::PositionValue(aKey));
    // Joining the list restores the commas. A missing value becomes an empty text, which
    // ApplyFormPosition answers by centring the form and returning false.
    return ApplyFormPosition(aForm, value.toStringList().join(u','), aRestoreMaximized);
}

} // namespace FontOverviewFrmPositionHelper

} // namespace vt
