// The glyph window's context menus and the commands behind their items that
// the window runs itself: which menu opens in which tool state, the facts
// the items' rules read, the paste by clipboard content, the component and
// colour-layer windows, "Used By", anchors, bounding guidelines, the text
// run's components and the tags.
#include "gui/glyphedit/FrameGlyph.h"

#include "document/ColorGlyphs.h"
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/GlyphPopupMenus.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/glyphedit/GlyphTagMenu.h"
#include "gui/glyphedit/SVGTextEditor.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/WindowDocumentUI.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/GlyphContainerLookups.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/TagSettings.h"

#include <QAction>
#include <QBuffer>
#include <QColorDialog>
#include <QDockWidget>
#include <QInputDialog>
#include <QMenu>

#include <cmath>

namespace vt {

namespace {

// Navy, the colour a custom tag starts from.
const QColor kCustomTagStart(0x00, 0x00, 0x80);

} // namespace

// --- Opening ----------------------------------------------------------------------------

bool TFrameGlyph::ContextPopup(const QPoint &aScreenPos)
{
    TControllerGlyph &c = *fControllerGlyph;
    // A press in progress keeps the canvas: while the left button is held no menu opens, and the
    // position stored for the last menu stays as it was.
    if (c.LeftMouseButtonDown())
        return false;
    // Tested before the glyph's validity, so the text menu opens even when the window has no valid
    // glyph. This path neither stores a popup position nor refreshes the menu rules.
    if (c.GlyphMode() == GM_TextToolStarted) {
        fMenus->TextTool().popup(aScreenPos);
        return true;
    }
    if (!c.ValidGlyph() || !c.ValidLayer())
        return false;
    // These drawing modes must be turned away before the mode reset below, which would otherwise
    // end a contour or free drawing still in progress.
    if (c.GlyphMode() == GM_UserDefinedContour || FreeDrawGlyphMode(c.GlyphMode()))
        return false;
    // Any other running tool is ended here, before the facts for the menu are gathered, so they
    // are read after the mode change.
    if (!InNormalMode())
        c.SetGlyphMode(GM_None);
    // The position goes from screen to canvas pixels and then to font units. It is kept because
    // AddAnchor runs only after an item is chosen, when the mouse has left this spot.
    const QPoint canvas = PaintBox1->mapFromGlobal(aScreenPos);
    fPopupPositionInUnits = CanvasPointToUnits({double(canvas.x()), double(canvas.y())});
    UpdateActions();
    // The rules are applied before the menu shows. popup() returns at once, so the result true
    // means that a menu opened, not that an item was chosen.
    fMenus->Apply(MenuState());
    (c.InColorEditMode() ? fMenus->Color() : fMenus->Elements()).popup(aScreenPos);
    return true;
}

// Collects the facts in one pass without changing the window. Without a valid glyph or an active
// layer the state keeps its defaults, so callers need no check of their own.
TGlyphMenuState TFrameGlyph::MenuState() const
{
    TGlyphMenuState state;
    const TControllerGlyph &c = *fControllerGlyph;
    TBaseGlyphLayer *layer = c.ValidGlyph() ? c.ActiveLayer() : nullptr;
    if (!layer)
        return state;
    state.SelectionMode = c.SelectionMode();
    state.Master = c.ActiveLayerIsMaster();
    // Element and point facts depend on both a master layer and the matching selection mode, so at
    // most one of the two groups is filled; the other keeps its defaults.
    if (state.Master && state.SelectionMode == smElement)
        state.Elements = OutlineBase::GetElementCommandStates(*layer);
    if (state.Master && state.SelectionMode == smPoint)
        state.Points = OutlineBase::GetPointCommandStates(*layer);
    state.ColorLayers = OutlineBase::GetColorGlyphCommandStates(*layer);
    state.HasColorLayers = c.GlyphContainer()->ColorGlyphs().Count() > 0;
    state.SelectedElements = c.NumberOfSelectedElements();
    state.AllowCut = c.AllowCutToClipboard();
    state.AllowCopy = c.AllowCopyToClipboard();
    // One flag covers both kinds of content; PasteSelection decides later which of them is taken.
    state.AllowPaste = c.AllowPasteOutlineFromClipboard() || c.AllowPasteImageFromClipboard();
    state.AutoAttach = c.GlyphContainer()->AutoAttach();
    // Only a tag given by index has a number to report; with another tag type LayerTag keeps its
    // default.
    if (state.Master && layer->TagObject().TagType() == ttIndex)
        state.LayerTag = layer->TagObject().TagIndex();
    // The panel is found by its object name, so renaming that dock makes this fact silently false.
    // It is also false without a main window.
    const auto *panel = fMainWindow ? fMainWindow->findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties")) : nullptr;
    state.GlyphPropertiesVisible = panel && panel->isVisible();
    return state;
}

void TFrameGlyph::UpdateActions()
{
    const TBaseLayer *base = fControllerGlyph->BaseLayerInstance().Layer();
    // The same master-layer condition is tested again in AddAnchor, so keep the two in step.
    fMenus->Action("acAddAnchor").setEnabled(base && base->IsMaster());
    fMenus->Action("acDelete").setEnabled(fControllerGlyph->CanDelete());
}

// --- Paste ------------------------------------------------------------------------------

void TFrameGlyph::PasteSelection()
{
    TControllerGlyph &c = *fControllerGlyph;
    // The text tool takes the paste first, whatever the clipboard holds, and needs no valid glyph.
    if (c.GlyphMode() == GM_TextToolStarted) {
        c.PasteSelection();
        return;
    }
    if (!c.ValidGlyph())
        return;
    SyncNeeded();
    // Glyphs and contours land in the selection, which a tool may be using;
    // files and pictures are whole imports.
    if (ClipboardHoldsGlyphs()) {
        // The clipboard test alone picks the branch: with glyphs on the clipboard and a tool
        // running nothing is pasted, and the later branches are not tried.
        if (InNormalMode())
            c.PasteSelectedGlyphsToGlyph();
    } else if (ClipboardHoldsContours()) {
        if (InNormalMode())
            fSelection->PasteContours();
    } else if (const QStringList files = ClipboardFileNames(); !files.isEmpty()) {
        // The result is not looked at, so a file list from which nothing was imported does not
        // fall through to the picture import.
        ImportFiles(files);
    } else if (c.InColorEditMode()) {
        fFontManager.ImportGlyphColorFromClipBoard(c.GlyphIndex());
    } else {
        fSelection->ImportGlyphOutlineFromClipBoard();
    }
}

void TFrameGlyph::PasteBracketed()
{
    if (!fMainWindow) {
        PasteSelection();
        return;
    }
    // The bracket lives until the function returns, so the whole paste falls inside it, early
    // returns included.
    shell::TMainFormVeltrane::TCommandBracket bracket(*fMainWindow);
    PasteSelection();
}

// --- Windows of other glyphs --------------------------------------------------------------

void TFrameGlyph::OpenSelection()
{
    TControllerGlyph &c = *fControllerGlyph;
    TBaseGlyphLayer *layer = c.ValidGlyph() ? c.ActiveLayer() : nullptr;
    if (!layer || !EditGlyph)
        return;
    const TElementSelection &selected = layer->Selection().ColorGlyphSelection();
    const TColorGlyphs &colors = c.GlyphContainer()->ColorGlyphs();
    // The count is tested first, so Items(0) is read only when exactly one layer is selected; the
    // index must then still exist among the glyph's colour layers.
    if (selected.Count() != 1 || !colors.ValidIndex(selected.Items(0)))
        return;
    if (TGlyphContainer *glyph = colors.Items(selected.Items(0)).fGlyph)
        EditGlyph(*this, *glyph);
}

namespace {

// The glyph a component element places; none for a contour.
TGlyphContainer *ComponentGlyph(TFontContainer &aFont, const TOutlineElement &aElement)
{
    const TOutlineComponent *component = aElement.AsComponent();
    const TGlyphContainerLookups *placed = component ? component->Component().GetGlyphContainer() : nullptr;
    // The component's own lookup only supplies an index, which is resolved in the given font. The
    // result is null for a contour, for a component without a glyph and for an index the font does
    // not have, so callers must test it.
    return placed && aFont.ValidGlyphId(placed->GlyphIndex()) ? aFont.Items(placed->GlyphIndex()) : nullptr;
}

} // namespace

void TFrameGlyph::OpenComponentInNewWindow()
{
    TControllerGlyph &c = *fControllerGlyph;
    // EditGlyph may be unset, and calling an empty std::function throws, so it is tested together
    // with the selection.
    if (!c.ValidLayer() || c.NumberOfSelectedElements() != 1 || !EditGlyph)
        return;
    const TOutlineElements &elements = c.ActiveLayer()->Outline()->Elements();
    const int index = c.ActiveLayer()->Selection().ElementSelection().Items(0);
    if (!elements.ValidIndex(index))
        return;
    if (TGlyphContainer *glyph = ComponentGlyph(fFontManager.FontContainer(), *elements[index]))
        EditGlyph(*this, *glyph);
}

void TFrameGlyph::UsedBy()
{
    TControllerGlyph &c = *fControllerGlyph;
    if (!c.ValidGlyph() || !c.ValidLayer())
        return;
    QList<int> glyphs;
    const TOutlineElements &elements = c.ActiveLayer()->Outline()->Elements();
    const TElementSelection &selected = c.ActiveLayer()->Selection().ElementSelection();
    for (int i = 0; i < selected.Count(); ++i)
        if (elements.ValidIndex(selected.Items(i)))
            if (const TGlyphContainer *glyph = ComponentGlyph(fFontManager.FontContainer(), *elements[selected.Items(i)]))
                glyphs.append(glyph->GetGlyphIndex());
    // Contours add nothing to the list, so a selection without components asks about the window's
    // own glyph: in glyph 40 a selected contour gives {40}, while a selected component placing
    // glyph 12 gives {12}.
    if (glyphs.isEmpty())
        glyphs.append(c.GlyphIndex());
    const int chosen = fFontManager.ShowUsedBy(glyphs);
    // Glyph index 0 is a valid choice; only a negative result means that there is nothing to jump
    // to.
    if (chosen >= 0)
        c.JumpToGlyph(chosen);
}

// --- Outline and layer commands -------------------------------------------------------------

void TFrameGlyph::AddAnchor()
{
    TControllerGlyph &c = *fControllerGlyph;
    TBaseLayer *layer = c.BaseLayerInstance().Layer();
    if (!c.ValidGlyph() || !layer || !layer->IsMaster())
        return;
    // The anchor goes where the last outline or colour menu opened, rounded to whole units. In the
    // default rounding mode halves go to the even number: 120.5 gives 120 and 121.5 gives 122,
    // where a plain cast would cut both down.
    fFontManager.ShowAddAnchor(*c.GlyphContainer(), layer, int(std::nearbyint(fPopupPositionInUnits.X)),
                               int(std::nearbyint(fPopupPositionInUnits.Y)));
}

void TFrameGlyph::AddBoundingGuidelines()
{
    // When no guideline was added, neither this window nor the others are refreshed.
    if (!fControllerGlyph->AddGuidelinesFromSelection())
        return;
    RefreshGlyph();
    if (UpdateAllGlyphs)
        UpdateAllGlyphs(*this);
}

void TFrameGlyph::AddComponentsToText()
{
    TControllerGlyph &c = *fControllerGlyph;
    if (!c.ValidLayer())
        return;
    TSmartText &run = c.SmartText();
    TFontContainer &font = fFontManager.FontContainer();
    const TOutlineElements &elements = c.ActiveLayer()->Outline()->Elements();
    // Steps one place on before the insertions; the matching step back stands after the loop, so
    // it runs once however many components were added.
    run.SetCurrent(run.Current() + 1);
    for (int i = 0; i < elements.Count(); ++i) {
        TGlyphContainer *glyph = ComponentGlyph(font, *elements[i]);
        if (!glyph)
            continue;
        // An encoded glyph enters the text as its character, for example 65 as "A". A code point
        // below 1 means there is none to use, so the glyph is added by name.
        if (const qint32 codePoint = glyph->GetPreferredCodePoint(); codePoint >= 1)
            run.AddChar(codePoint, true);
        else
            run.AddGlyph(glyph->Name(), true);
    }
    run.SetCurrent(run.Current() - 1);
    RefreshGlyph();
}

void TFrameGlyph::TurnIntoComponent()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Enter new glyph name"),
                                               QStringLiteral("Glyph name"), QLineEdit::Normal,
                                               QStringLiteral("Component"), &ok);
    // A cancelled dialog returns an empty string, just as an emptied field does, so only ok tells
    // the two apart.
    if (ok)
        fSelection->ActionTurnIntoComponent(name);
}

void TFrameGlyph::ToggleGlyphPropertiesPanel()
{
    // Triggering the main window's action runs whatever is connected to it, as if it had been
    // chosen there; a disabled action does nothing.
    if (QAction *toggle = fMainWindow ? fMainWindow->findChild<QAction *>(QStringLiteral("acPanelsGlyphProperties"))
                                      : nullptr)
        toggle->trigger();
}

// --- Colour -------------------------------------------------------------------------------

void TFrameGlyph::Colorize()
{
    // The conversion runs first, still in the selection mode the user was working in. The mode
    // then changes whether or not anything was converted; Decolorize follows the same order.
    fSelection->Colorize();
    fControllerGlyph->SetSelectionMode(smColorCOLR);
}

void TFrameGlyph::Decolorize()
{
    fSelection->Decolorize();
    fControllerGlyph->SetSelectionMode(smElement);
}

void TFrameGlyph::ConvertCOLRToSVG() { fSelection->ColrToSvg(); }

void TFrameGlyph::AddColorLayer()
{
    if (fControllerGlyph->ValidGlyph())
        fFontManager.ShowAddColorGlyphMember(fControllerGlyph->BaseLayerInstance(), fControllerGlyph->GlyphIndex());
}

// The document as text; what the editor returns replaces it as one step.
void TFrameGlyph::EditSVG()
{
    if (!SVGTextEditor()) {
        fFontManager.UI().ShowMessage(shell::NotAvailableText(QStringLiteral("Edit SVG")));
        return;
    }
    if (!fControllerGlyph->ValidGlyph())
        return;
    // The index is taken before the editor opens, so the text goes back to the glyph it came from
    // even if the window has moved to another one meanwhile.
    const int glyph = fControllerGlyph->GlyphIndex();
    QString text = QString::fromUtf8(fFontManager.FontContainer().Items(glyph)->ColorSVGDocument());
    if (!SVGTextEditor()(this, text))
        return;
    QByteArray document = text.toUtf8();
    // QBuffer works on the byte array it is given without copying it, so document must outlive the
    // stream; declared first, it is destroyed last.
    QBuffer stream(&document);
    stream.open(QIODevice::ReadOnly);
    fFontManager.ColorSVGLoadFromStream(glyph, stream);
}

// --- Tags ---------------------------------------------------------------------------------

void TFrameGlyph::TagCustom()
{
    // The dialog edits the application's custom colours in place; only a
    // confirmed dialog keeps what was changed there.
    QList<QColor> custom;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        custom.append(QColorDialog::customColor(i));
    QColorDialog dialog(kCustomTagStart, this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    if (dialog.exec() != QDialog::Accepted) {
        // Puts back each custom colour saved above, by its index, since the dialog's changes
        // outlast the dialog object.
        for (int i = 0; i < custom.size(); ++i)
            QColorDialog::setCustomColor(i, custom.at(i));
        return;
    }
    SyncNeeded();
    // Keeps the 24 colour bits and forces full opacity: the starting navy, 0x000080, is passed on
    // as 0xFF000080.
    fFontManager.ActionGlyphTagCustom(0xFF000000u | (dialog.selectedColor().rgb() & 0xFFFFFFu), stAllLayers);
}

} // namespace vt
