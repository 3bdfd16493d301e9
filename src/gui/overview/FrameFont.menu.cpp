// The overview's cell menu, its enabling queries, the keys of the cells and
// the category panel's popup.
#include "gui/overview/FrameFont.h"

#include "document/DocumentClipboard.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "framework/gui/utils.clipboard.h"
#include "gui/overview/Categories.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/FrameCategory.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/ResultSet.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"

#include <QColorDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QSet>

namespace vt {

namespace {

// Size of the block that initializeTags inserts. It also bounds the shortcuts Ctrl+1 to Ctrl+5,
// whose tag indexes run from 0 to 4.
constexpr int kTagItems = 5;

// The object name is what GlyphMenuOpening looks items up by, so a name changed here has to change
// there too. The connection has the menu as its context object and ends with it.
QAction *addItem(QMenu &aMenu, const char *aName, const char *aCaption, std::function<void()> aAction)
{
    QAction *item = aMenu.addAction(QString::fromUtf8(aCaption));
    item->setObjectName(QString::fromLatin1(aName));
    QObject::connect(item, &QAction::triggered, &aMenu, std::move(aAction));
    return item;
}

// The name goes to the submenu and to its menuAction as well: GlyphMenuOpening searches for
// QAction children and finds miEditCompositesNew, a submenu, through that action.
QMenu *addSubmenu(QMenu &aMenu, const char *aName, const char *aCaption)
{
    QMenu *submenu = aMenu.addMenu(QString::fromUtf8(aCaption));
    submenu->setObjectName(QString::fromLatin1(aName));
    submenu->menuAction()->setObjectName(QString::fromLatin1(aName));
    return submenu;
}

// The glyph's layer for the layer the cells show.
bool hasShownLayer(const TGlyphContainer &aGlyph, const TGlyphListView &aList)
{
    return aGlyph.Layers().FindByLayer(aList.LayerInstance().Layer()) != nullptr;
}

} // namespace

// Builds pmGlyph with its fixed entries. What depends on the selection, the clipboard or the
// settings is filled in by the aboutToShow handlers: GlyphMenuOpening for the menu, tagMenuOpening
// for the tag submenu.
void TFrameFont::createGlyphMenu()
{
    pmGlyph = new QMenu(this);
    pmGlyph->setObjectName(QStringLiteral("pmGlyph"));
    QMenu &menu = *pmGlyph;
    // Turns a member function of the selection helper into a menu action. fSelection is read when
    // the item is triggered, not here, so the item works on the helper the frame holds at that
    // moment.
    const auto selection = [this](void (TFontOverViewFrmSelectionHelper::*aCommand)()) {
        return [this, aCommand] { (fSelection.get()->*aCommand)(); };
    };
    addItem(menu, "miGlyphEdit", "&Edit", [this] { OpenSelectedGlyphWindows(); });
    menu.addSeparator();
    addItem(menu, "miGlyphCut", "Cu&t", selection(&TFontOverViewFrmSelectionHelper::Cut));
    addItem(menu, "miGlyphCopy", "&Copy", selection(&TFontOverViewFrmSelectionHelper::Copy));
    // A FrameFontPaste handler replaces the helper's own paste. It is tested at the click, so it
    // may be set after the menu is built.
    addItem(menu, "miGlyphPaste", "&Paste", [this] {
        if (FrameFontPaste)
            FrameFontPaste();
        else
            fSelection->Paste();
    });
    addItem(menu, "miGlyphDelete", "&Delete", selection(&TFontOverViewFrmSelectionHelper::Delete));
    addItem(menu, "miCharacterDelete", "&Remove Code-point(s)",
            selection(&TFontOverViewFrmSelectionHelper::CharacterDelete));
    menu.addSeparator();

    QMenu &color = *addSubmenu(menu, "miGlyphColor", "C&olor");
    // The second argument is the draw mode that colorCommand leaves once the command is done:
    // monochrome for Colorize and the conversion to SVG, COLR colour for Decolorize.
    addItem(color, "miGlyphColorize", "&Colorize to Selected Color",
            [this] { colorCommand(&TFontOverViewFrmSelectionHelper::Colorize, gdmMonochrome); });
    addItem(color, "miGlyphColrToSvg", "Convert COLR to SVG",
            [this] { colorCommand(&TFontOverViewFrmSelectionHelper::ColrToSvg, gdmMonochrome); });
    addItem(color, "miGlyphDecolorize", "&Decolorize",
            [this] { colorCommand(&TFontOverViewFrmSelectionHelper::Decolorize, gdmColorCOLR); });

    QMenu &composites = *addSubmenu(menu, "miEditCompositesNew", "Co&mplete Composites");
    const struct {
        const char *Name;
        const char *Caption;
        TCompleteCompositesAction Action;
    } completions[] = {{"miEditCompositesNewAuto", "&Auto", ccAuto},
                       {"miEditCompositesNewAnchor", "Anchor &Based", ccAnchorBased},
                       {"miEditCompositesNewAnchorEx", "Anchor Based &Reposition", ccAnchorBasedReposition},
                       {"miEditCompositesNewCC", "&Composite Data", ccCompositeData}};
    // The action is copied into the lambda: completions is a local array, gone by the time an item
    // is triggered.
    for (const auto &completion : completions)
        addItem(composites, completion.Name, completion.Caption,
                [this, action = completion.Action] { fSelection->CompleteComposites(action); });

    QMenu &attach = *addSubmenu(menu, "miGlyphAutoAttach", "A&uto Attach");
    addItem(attach, "miGlyphAutoAttachEnable", "&Enable", [this] { fSelection->CompositesAutoAttach(true); });
    addItem(attach, "miGlyphAutoAttachDisable", "&Disable", [this] { fSelection->CompositesAutoAttach(false); });
    addItem(menu, "miGlyphUsedBy", "Used B&y...", [this] { usedBy(); });
    menu.addSeparator();

    QMenu &captions = *addSubmenu(menu, "miGlyphCaptions", "Captio&ns");
    // Passes the stored caption type back unchanged, so switching to automatic captions does not
    // lose the type chosen before.
    addItem(captions, "miGlyphCaptionAuto", "&Automatic", [this] {
        const shell::TAppSettings *settings = shell::AppSettings();
        setCaption(true, settings ? settings->GlyphCaptionType : gctGlyphName);
    })->setCheckable(true);
    captions.addSeparator();
    const struct {
        const char *Name;
        const char *Caption;
        TGlyphCaptionType Type;
    } captionTypes[] = {{"miGlyphCaptionPostscriptName", "&Glyph Name", gctGlyphName},
                        {"miGlyphCaptionGlyphIndex", "Glyph &Index", gctGlyphIndex},
                        {"miGlyphCaptionCodepoints", "&Code-points", gctCodePoint},
                        {"miGlyphCaptionUnicodeNames", "&Unicode Names", gctUnicodeName}};
    for (const auto &caption : captionTypes) {
        QAction *item = addItem(captions, caption.Name, caption.Caption,
                                [this, type = caption.Type] { setCaption(false, type); });
        item->setCheckable(true);
        // GlyphMenuOpening compares this number with the caption type in the settings to place the
        // check mark.
        item->setData(int(caption.Type));
    }

    QMenu &exports = *addSubmenu(menu, "miIncludeInExports", "Include in E&xports");
    const char *const exportItems[][2] = {{"miIncludeInExportsAll", "&All Exports"},
                                          {"miIncludeInExportsNone", "&None"},
                                          {"miIncludeInExportsOpenType", "&Desktop"},
                                          {"miIncludeInExportsWeb", "&Web"}};
    // The row number is the tag handed to IncludeExports, from 0 for all exports to 3 for the web.
    // Reordering the table changes what the items do.
    for (int tag = 0; tag < 4; ++tag)
        addItem(exports, exportItems[tag][0], exportItems[tag][1], [this, tag] { fSelection->IncludeExports(tag); })
            ->setData(tag);

    fTagMenu = addSubmenu(menu, "miGlyphTag", "Ta&g");
    addItem(*fTagMenu, "miTagNone", "(None)", [this] { fSelection->Tag(-1, true, stGlyphs); })->setData(-1);
    // The two separators stand next to each other until initializeTags puts the tag items between
    // them.
    fTagMenu->addSeparator();
    fTagMenu->addSeparator();
    addItem(*fTagMenu, "miTagCustom", "Custom...", [this] { customTagColor(); });
    // Has to follow the Custom item, because initializeTags counts its insertion place from the
    // end of the submenu.
    initializeTags();
    connect(fTagMenu, &QMenu::aboutToShow, this, [this] { tagMenuOpening(); });
    menu.addSeparator();

    addItem(menu, "miGlyphSelectAll", "&Select All", selection(&TFontOverViewFrmSelectionHelper::SelectAll));
    addItem(menu, "miGlyphClearSelection", "C&lear Selection",
            selection(&TFontOverViewFrmSelectionHelper::DeselectSelection));
    menu.addSeparator();
    addItem(menu, "miGlyphImportImage", "&Import Image...", selection(&TFontOverViewFrmSelectionHelper::ImportImage));
    QMenu &type = *addSubmenu(menu, "miGlyphType", "OT Class");
    addItem(type, "miTypeAutomatic", "&Automatic", [this] { fSelection->SetType(gotAuto); });
    type.addSeparator();
    const char *const typeItems[][2] = {{"miTypeUnassigned", "&Unassigned"},
                                        {"miTypeBase", "&Base"},
                                        {"miTypeLigature", "&Ligature"},
                                        {"miTypeMark", "&Mark"},
                                        {"miTypeComponent", "&Component"}};
    // The row number is cast to TGlyphOpenTypeType, so the table must keep the order of that
    // enum's values 0 to 4. Automatic stands outside the table and passes gotAuto.
    for (int tag = 0; tag < 5; ++tag)
        addItem(type, typeItems[tag][0], typeItems[tag][1],
                [this, tag] { fSelection->SetType(TGlyphOpenTypeType(tag)); })
            ->setData(tag);
    menu.addSeparator();
    // A click asks for the panel whatever the check mark says. The mark is set again from the
    // panel's visibility when the menu next opens.
    addItem(menu, "miGlyphProperties", "Glyp&h Properties", [this] {
        if (auto *panel = fMainWindow.findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties")))
            fMainWindow.ShowToolPanel(*panel);
    })->setCheckable(true);
    connect(pmGlyph, &QMenu::aboutToShow, this, [this] { GlyphMenuOpening(); });
}

// Five items "Tag" with Ctrl+1 to Ctrl+5 between the two separators; the
// captions are the font's when the submenu opens.
void TFrameFont::initializeTags()
{
    // With (None), separator, separator and Custom in place the size is 4, and index 2 is the
    // second separator. Inserting before that same action each time keeps the tags in ascending
    // order.
    QAction *before = fTagMenu->actions().at(fTagMenu->actions().size() - 2);
    for (int i = 1; i <= kTagItems; ++i) {
        auto *item = new QAction(QStringLiteral("Tag"), fTagMenu);
        item->setObjectName(QStringLiteral("miTag%1").arg(i));
        // Tag indexes start at 0, names and shortcuts at 1: miTag3 has Ctrl+3 and index 2.
        item->setData(i - 1);
        item->setCheckable(true);
        item->setShortcut(QKeySequence(QStringLiteral("CTRL+%1").arg(i)));
        connect(item, &QAction::triggered, this, [this, i] { fSelection->Tag(i - 1, true, stGlyphs); });
        fTagMenu->insertAction(before, item);
    }
}

// Refreshes captions and check marks from the font's tag settings. A tag is marked when exactly
// one cell is selected and its glyph carries a tag of type ttIndex; with several cells selected no
// item is marked.
void TFrameFont::tagMenuOpening()
{
    const TTagSettings &tags = fFontManager->FontContainer().Tags();
    const TGlyphListItem *single = fGlyphListView->SelectedCount() == 1 ? fGlyphListView->FirstSelected() : nullptr;
    const TGlyphContainer *glyph = single ? TGlyphListView::GetRowData(single)->GlyphContainer() : nullptr;
    const TTagObject *tag = glyph && glyph->HasTag() ? &glyph->TagObject() : nullptr;
    for (QAction *item : fTagMenu->actions()) {
        if (item->isSeparator())
            continue;
        bool isIndex = false;
        // Custom carries no data, so toInt reports failure. Without isIndex its result of 0 would
        // pass for the first tag.
        const int index = item->data().toInt(&isIndex);
        // An item whose index the settings do not have keeps its former caption and loses its
        // mark.
        if (!isIndex || !tags.ValidIndex(index)) {
            item->setChecked(false);
            continue;
        }
        // A single ampersand in a menu text marks the access key, a doubled one is shown: a tag
        // described as R&D gets the text R&&D and reads R&D.
        item->setText(QString(tags[index].TagDescription()).replace(u'&', QStringLiteral("&&")));
        // setChecked does not emit triggered, so placing the mark does not tag the glyph again.
        item->setChecked(tag && tag->TagType() == ttIndex && tag->TagIndex() == index);
    }
}

// Asks for the colour in a modal dialog drawn by Qt. Leaving it without accepting changes no
// glyph.
void TFrameFont::customTagColor()
{
    QColorDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    fSelection->CustomTagColor(TAlphaColor(dialog.selectedColor().rgba()), stGlyphs);
}

// Runs the command first and looks at the draw mode afterwards. If the settings hold aSwitchFrom,
// the main window's miViewDrawModeColorAuto command is triggered; in another mode, or without
// settings or that command, the view stays as it is. Colorize thus leaves monochrome drawing but
// does not touch a colour mode.
void TFrameFont::colorCommand(void (TFontOverViewFrmSelectionHelper::*aCommand)(), TGlyphDrawMode aSwitchFrom)
{
    (fSelection.get()->*aCommand)();
    const shell::TAppSettings *settings = shell::AppSettings();
    if (!settings || settings->GlyphDrawMode != aSwitchFrom)
        return;
    if (QAction *colorIfAvailable = fMainWindow.Command(QStringLiteral("miViewDrawModeColorAuto")))
        colorIfAvailable->trigger();
}

// The caption choice lives in the application settings and not in this frame, so the overviews
// have to be told. Without settings nothing is stored, yet the handler is still called.
void TFrameFont::setCaption(bool aAutomatic, TGlyphCaptionType aType)
{
    if (shell::TAppSettings *settings = shell::AppSettings()) {
        settings->GlyphCaptionAuto = aAutomatic;
        settings->GlyphCaptionType = aType;
    }
    if (OnUpdateAllOverviewForms)
        OnUpdateAllOverviewForms();
}

void TFrameFont::usedBy()
{
    // The font manager's list of selected glyphs is separate from the selection in the cells, so
    // SyncNeeded has to come before the list is read, here as in usedByEnabled and
    // SendSelectionToPreview.
    fSelection->SyncNeeded();
    const TSelectedGlyphList &selected = fFontManager->SelectedGlyphList();
    QList<int> glyphs;
    for (int i = 0; i < selected.Count(); ++i)
        glyphs.append(selected.Items(i));
    // Glyph index 0 counts as a choice, hence the test for 0 or more. A negative result leaves the
    // selection alone.
    if (const int glyph = fFontManager->ShowUsedBy(glyphs); glyph >= 0)
        SelectGlyph(glyph);
}

// Whether a master layer of any glyph places one of the selected glyphs. The
// selected glyphs are a set of their own: the glyphs' usage flags belong to
// the font, which renews them for the cells and the exports.
bool TFrameFont::usedByEnabled()
{
    fSelection->SyncNeeded();
    const TSelectedGlyphList &selected = fFontManager->SelectedGlyphList();
    if (selected.Count() == 0)
        return false;
    TFontContainer &font = fFontManager->FontContainer();
    QSet<const TGlyphContainerLookups *> marked;
    // Indexes that the font does not have are left out, so Items is not asked for them.
    for (int i = 0; i < selected.Count(); ++i)
        if (font.ValidGlyphId(selected.Items(i)))
            marked.insert(font.Items(selected.Items(i)));
    // The search ends at the first component that places a marked glyph. If there is none, it has
    // gone through the elements of every layer of every glyph, and this happens at each opening of
    // the menu.
    for (int g = 0; g < font.Count(); ++g) {
        const TGlyphLayers &layers = font.Items(g)->Layers();
        for (int l = 0; l < layers.Count(); ++l) {
            const TOutlineElements &elements = layers.Items(l)->Outline()->Elements();
            for (int e = 0; e < elements.Count(); ++e)
                if (const TOutlineComponent *component = elements.Items(e)->AsComponent();
                    component && marked.contains(component->Component().fGlyph))
                    return true;
        }
    }
    return false;
}

// Brings the menu in line with the current state just before it shows. The looked-up pointers are
// used untested, so a name listed here must exist in createGlyphMenu.
void TFrameFont::GlyphMenuOpening()
{
    const auto item = [this](const char *aName) { return pmGlyph->findChild<QAction *>(QString::fromLatin1(aName)); };
    const bool any = fSelection->Count() > 0;
    for (const char *name : {"miGlyphEdit", "miGlyphCut", "miGlyphCopy", "miGlyphDelete", "miCharacterDelete",
                             "miEditCompositesNew"})
        item(name)->setEnabled(any);
    item("miGlyphPaste")->setEnabled(AllowPasteFromClipboard());
    item("miGlyphImportImage")->setEnabled(AllowImportImage());
    item("miGlyphUsedBy")->setEnabled(usedByEnabled());
    const shell::TAppSettings *settings = shell::AppSettings();
    const bool automatic = settings && settings->GlyphCaptionAuto;
    item("miGlyphCaptionAuto")->setChecked(automatic);
    for (const char *name : {"miGlyphCaptionPostscriptName", "miGlyphCaptionGlyphIndex", "miGlyphCaptionCodepoints",
                             "miGlyphCaptionUnicodeNames"}) {
        QAction *caption = item(name);
        // At most one of the four is marked: the one whose stored number equals the caption type.
        // With automatic captions or without settings none is.
        caption->setChecked(settings && !automatic && caption->data().toInt() == int(settings->GlyphCaptionType));
    }
    const auto *panel = fMainWindow.findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties"));
    // Without the panel the mark is simply off.
    item("miGlyphProperties")->setChecked(panel && panel->isVisible());
}

bool TFrameFont::AllowCutAndCopyToClipboard() const
{
    return fGlyphListView->SelectedCount() > 0;
}

// Needs exactly one selected cell, with a glyph that has the layer the list shows. A cell without
// a glyph gives false.
bool TFrameFont::AllowImportImage() const
{
    if (fGlyphListView->SelectedCount() != 1)
        return false;
    const TGlyphContainer *glyph = TGlyphListView::GetRowData(fGlyphListView->FirstSelected())->GlyphContainer();
    return glyph && hasShownLayer(*glyph, *fGlyphListView);
}

// Glyph and contour data are accepted for any number of selected cells, while a picture falls
// under the stricter rule of AllowImportImage. With two cells selected and a picture alone on the
// clipboard the answer is false.
bool TFrameFont::AllowPasteFromClipboard() const
{
    if (fGlyphListView->SelectedCount() == 0)
        return false;
    const TDocumentClipboard &clipboard = DocumentClipboard();
    return clipboard.HasFormat(TFontOverViewFrmSelectionHelper::kGlyphDataFormat) ||
           clipboard.HasFormat(TFontOverViewFrmSelectionHelper::kContourDataFormat) ||
           (AllowImportImage() && HasGraphic());
}

// Unlike the plain paste, this does not ask for a selected cell, and glyph data is the one format
// it accepts.
bool TFrameFont::AllowPasteSpecialFromClipboard() const
{
    return DocumentClipboard().HasFormat(TFontOverViewFrmSelectionHelper::kGlyphDataFormat);
}

// A single cell is judged by its own glyph, which must have the shown layer. With several cells
// the glyphs are not looked at: the font must have a master for that layer.
bool TFrameFont::AllowAddCompositeGlyphMember() const
{
    const int count = fGlyphListView->SelectedCount();
    if (count == 0)
        return false;
    if (count == 1) {
        const TGlyphContainer *glyph = TGlyphListView::GetRowData(fGlyphListView->FirstSelected())->GlyphContainer();
        return glyph && hasShownLayer(*glyph, *fGlyphListView);
    }
    TFontMaster *master = nullptr;
    // FindByLayer needs a place for the master it finds; here its answer alone counts.
    return fFontManager->FontContainer().Masters()->FindByLayer(fGlyphListView->LayerInstance().Layer(), master);
}

shell::TOverviewCommandState TFrameFont::CommandState() const
{
    // An unavailable frame reports a default state without asking the list or the clipboard.
    if (!fAvailable)
        return {};
    shell::TOverviewCommandState state;
    state.AllowAddComposite = AllowAddCompositeGlyphMember();
    state.AllowCutCopy = AllowCutAndCopyToClipboard();
    state.AllowPaste = AllowPasteFromClipboard();
    state.AllowPasteSpecial = AllowPasteSpecialFromClipboard();
    return state;
}

void TFrameFont::SendSelectionToPreview(bool aAppend)
{
    fSelection->SyncNeeded();
    if (OnSetPreviewText)
        OnSetPreviewText(fFontManager->GetSelectedGlyphsPreviewText(), aAppend);
}

// Return, Delete and P without modifiers, Shift+P; every other key is the list's.
bool TFrameFont::listKeyPress(const QKeyEvent &aKey)
{
    // True means the key is used up, and eventFilter then keeps it from the list. While the frame
    // is unavailable the list gets these keys as well.
    if (!fAvailable)
        return false;
    // Keys of the number pad carry KeypadModifier. Unless it is masked out, the pad's Enter would
    // count as modified and be refused.
    const Qt::KeyboardModifiers modifiers = aKey.modifiers() & ~Qt::KeypadModifier;
    switch (aKey.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            return false;
        OpenSelectedGlyphWindows();
        return true;
    case Qt::Key_Delete:
        if (modifiers != Qt::NoModifier)
            return false;
        fSelection->Delete();
        return true;
    case Qt::Key_P:
        if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
            return false;
        // Shift+P passes true for aAppend, P alone passes false.
        SendSelectionToPreview(modifiers == Qt::ShiftModifier);
        return true;
    default:
        return false;
    }
}

// aEnabled is cleared first, so a null category, one that is no Unicode block and a complete block
// leave it false. A dynamic_cast of a null pointer gives null and needs no test of its own.
void TFrameFont::categoryPopupInit(TAbstractCategory *aCategory, TCategoryPopupAction aAction, bool &aEnabled)
{
    aEnabled = false;
    if (aAction != cpaCompleteCategory)
        return;
    if (const auto *block = dynamic_cast<const TUnicodeBlockCategory *>(aCategory))
        aEnabled = !block->IsComplete();
}

// Acts on Unicode block categories that hold a block and ignores others, null included. Adding
// characters starts at the block's first code; a different action completes the block.
void TFrameFont::categoryPopupClick(TAbstractCategory *aCategory, TCategoryPopupAction aAction)
{
    const auto *category = dynamic_cast<const TUnicodeBlockCategory *>(aCategory);
    if (!category || !category->UnicodeBlock)
        return;
    if (aAction == cpaAddCharacters)
        fFontManager->ShowAddCharacter(category->UnicodeBlock->StartCode);
    else
        fFontManager->CompleteUnicodeBlock(*category->UnicodeBlock);
}

} // namespace vt
