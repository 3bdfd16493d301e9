// What the overview's cells take from drags: files from outside the program
// (images into cells, fonts to open) and the glyphs of a sample view.
#include "gui/overview/FrameFont.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/Exception.h"
#include "framework/utils.exceptionhandler.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/ResultSet.h"
#include "gui/shell/MainFrm.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <QDropEvent>
#include <QScopeGuard>

namespace vt {

namespace {

// Sorts what is dropped on the glyph grid by its payload and turns it into an import, a font
// opening or a contour replacement. While a drag hovers, dragOverCells decides whether it is
// welcome; on release, dropOnCells sends files to DropFiles and other drags to DropSampleGlyph.
// DropFiles splits images from fonts and hands the images to ImportImagesIntoCells, whose result
// decides whether the fonts are opened. Positions are viewport coordinates, resolved to a cell by
// cellAt.
const QString SDropIntoCell = QStringLiteral("You have to drop the image into a cell in order to import it.");
const QString STooManyImages = QStringLiteral("The number of images exceeds the number of available cells.");

} // namespace

TGlyphListItem *TFrameFont::cellAt(const QPoint &aPos) const
{
    return fGlyphListView->GetItemAt(aPos.x(), aPos.y());
}

// Files are accepted anywhere on the grid, since fonts need no cell; images released beside a cell
// are refused later, with a message. A sample glyph needs a cell under the pointer. For any other
// drag the event is left untouched.
void TFrameFont::dragOverCells(QDropEvent &aEvent)
{
    const bool files = !TGlyphListView::DroppedFiles(aEvent).isEmpty();
    const bool sample = qobject_cast<TSampleGlyphListView *>(aEvent.source()) && cellAt(aEvent.position().toPoint());
    if (!files && !sample)
        return;
    aEvent.setDropAction(Qt::CopyAction);
    aEvent.accept();
}

void TFrameFont::dropOnCells(QDropEvent &aEvent)
{
    const QPoint pos = aEvent.position().toPoint();
    aEvent.setDropAction(Qt::CopyAction);
    // Files are tested first, so a drag that carries files is handled as files even when it also
    // has a source widget.
    if (const QStringList files = TGlyphListView::DroppedFiles(aEvent); !files.isEmpty()) {
        aEvent.accept();
        DropFiles(files, true, pos);
    } else if (aEvent.source()) {
        aEvent.accept();
        // The source may be any object here; DropSampleGlyph checks its type and returns without a
        // change if it is not a sample view.
        DropSampleGlyph(aEvent.source(), pos);
    }
}

void TFrameFont::DropFiles(const QStringList &aFiles, bool aOnList, const QPoint &aPos)
{
    // Nothing thrown while importing or opening leaves this method: an Exception is shown to the
    // user, anything else goes to TExceptionHandler.
    try {
        QStringList documents;
        QStringList images;
        for (const QString &file : aFiles)
            (IsSupportedFontFile(file) ? documents : images).append(file);
        bool imported = false;
        if (!images.isEmpty()) {
            if (aOnList)
                imported = ImportImagesIntoCells(images, aPos);
            else
                fMainWindow.DocumentUI().ShowError(SDropIntoCell);
        }
        // With two images and one font, a successful import leaves the font unopened; if the
        // import returns false, the font is still opened after that. The handler is tested because
        // calling an empty std::function throws.
        if (!imported && !documents.isEmpty() && DragFontFiles)
            DragFontFiles(documents);
    } catch (const Exception &e) {
        fMainWindow.DocumentUI().ShowError(e.Message());
    } catch (...) {
        TExceptionHandler::StoreCaughtException(QStringLiteral("TFrameFont.DropFiles"));
    }
}

// One image per cell from the cell under the drop on, in display order; the
// cells that take them are left selected.
bool TFrameFont::ImportImagesIntoCells(const QStringList &aFiles, const QPoint &aPos)
{
    const TGlyphListItem *first = cellAt(aPos);
    if (!first) {
        fMainWindow.DocumentUI().ShowError(SDropIntoCell);
        return false;
    }
    QList<int> glyphs;
    {
        fGlyphListView->BeginUpdate();
        // The guard ends the update when the block is left, even by an exception, and so before
        // the error message or the import below.
        const auto end = qScopeGuard([this] { fGlyphListView->EndUpdate(); });
        fGlyphListView->ClearSelection();
        const std::vector<TGlyphListItem *> &items = fGlyphListView->Items();
        // Stops at the last cell or when each file has one. Three files dropped on index 5 of 7
        // cells select cells 5 and 6 and collect two glyphs.
        for (size_t i = size_t(first->GlobalIndex()); i < items.size() && glyphs.size() < aFiles.size(); ++i) {
            fGlyphListView->SetSelected(items[i], true);
            glyphs.append(items[i]->Data()->GlyphIndex());
        }
    }
    // Checked before importing, so too few cells means no image is imported at all; the cells
    // selected above stay selected.
    if (glyphs.size() < aFiles.size()) {
        fMainWindow.DocumentUI().ShowError(STooManyImages);
        return false;
    }
    if (FrameFontImportFromFiles)
        return FrameFontImportFromFiles(glyphs, aFiles);
    return fSelection->ImportFromFiles(glyphs, aFiles);
}

// The contours of the sample's first selected glyph replace those of the
// glyph under the drop, in the layer the font shows when that is a master.
void TFrameFont::DropSampleGlyph(QObject *aSource, const QPoint &aPos)
{
    const auto *sample = qobject_cast<TSampleGlyphListView *>(aSource);
    const TGlyphListItem *target = cellAt(aPos);
    if (!sample || !target || !sample->FirstSelected())
        return;
    TGlyphContainer *glyph = TGlyphListView::GetRowData(target)->GlyphContainer();
    TGlyphContainer *source = TGlyphListView::GetRowData(sample->FirstSelected())->GlyphContainer();
    if (!glyph || !source)
        return;
    // The instance is held in a local to keep it alive until the contours are replaced.
    const std::unique_ptr<TLayerInstance> layer =
        glyph->Layers().InstanceNeededEx(*fFontManager->FontContainer().LayerInstance().Layer());
    // A null instance or a layer that is not a master ends the drop without a change. The contours
    // are taken from the source's default master, whichever layer this font shows.
    if (auto *master = layer ? dynamic_cast<TGlyphLayerMaster *>(layer->Layer()) : nullptr)
        fFontManager->ReplaceContoursInGlyph(master, source->Layers().DefaultMaster(), QStringLiteral("Drag Sample"));
}

} // namespace vt
