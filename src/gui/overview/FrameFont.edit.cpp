// The main window's Edit, Insert, mask and toolbar commands as the overview
// runs them on its selected glyphs, each through the selection helper;
// commands that act on a glyph window's outline do nothing here.
#include "gui/overview/FrameFont.h"

#include "document/TrueTypeFontManager.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/GlyphListView.h"

namespace vt {

// Turns a command of the main window into one call, on the selection helper for most commands and
// on the font manager for undo and redo. The meaning of aArgument depends on the command, and most
// commands ignore it. EditCommand and ImportFromFiles do nothing unless fAvailable is set, which
// keeps them from using the helper before Initialize or after closing was agreed.
void TFrameFont::EditCommand(shell::TEditCommand aCommand, int aArgument)
{
    using enum shell::TEditCommand;
    if (!fAvailable)
        return;
    // The reference is bound only after the availability check, because fSelection is empty until
    // the helpers are made.
    TFontOverViewFrmSelectionHelper &selection = *fSelection;
    switch (aCommand) {
    case Cut: selection.Cut(); break;
    case Copy: selection.Copy(); break;
    case Paste: selection.Paste(); break;
    case PasteSpecial: selection.PasteSpecial(); break;
    case Delete: selection.Delete(); break;
    case SelectAll: selection.SelectAll(); break;
    case ClearSelection: selection.DeselectSelection(); break;
    case InvertSelection: selection.Invert(); break;
    case SelectComposites: selection.SelectComposites(); break;
    // Here aArgument selects the tag.
    case SelectTagged: selection.SelectTaggedGlyphs(aArgument); break;
    case MakeSimple: selection.GlyphsDecompose(); break;
    case MakeEmpty: selection.MakeGlyphsEmpty(); break;
    case CustomFormula: selection.CustomFormula(); break;
    case ConvertToQuadratic: selection.SelectedGlyphsConvertGlyphOutlines(bcQuadraticTTF); break;
    case ConvertToCubic: selection.SelectedGlyphsConvertGlyphOutlines(bcCubicCFF); break;
    case OptimizeContours: selection.OptimizeContours(); break;
    case Union: selection.ContoursOperation(opUnion); break;
    case Intersection: selection.ContoursOperation(opIntersection); break;
    case Exclusion: selection.ContoursOperation(opExclusion); break;
    case AddCompositeGlyphMember: selection.AddCompositeGlyphMember(); break;
    case InsertGlyphs: selection.ShowInsertGlyphs(); break;
    // The argument is cast to the enum without a range check, so the caller must pass a valid
    // TCompleteCompositesAction value.
    case CompleteComposites: selection.CompleteComposites(TCompleteCompositesAction(aArgument)); break;
    case SetAsMask: selection.SetAsMask(); break;
    case ClearMask: selection.ClearMask(); break;
    case SwapMask: selection.SwapWithMask(); break;
    // Undo and redo belong to the document rather than to the selected cells, so they bypass the
    // helper and pass aArgument on unchanged.
    case Undo: fFontManager->PerformUndo(aArgument); break;
    case Redo: fFontManager->PerformRedo(aArgument); break;
    // A command without a case above is ignored silently; a new one needs its own case to have an
    // effect here.
    default: break;
    }
}

QWidget *TFrameFont::SelectionView() const
{
    // Returned whether or not the frame is available.
    return fGlyphListView;
}

bool TFrameFont::ImportFromFiles(const QList<int> &aGlyphIndexes, const QStringList &aFileNames)
{
    // The short circuit returns false without touching fSelection while the frame is unavailable.
    return fAvailable && fSelection->ImportFromFiles(aGlyphIndexes, aFileNames);
}

} // namespace vt
