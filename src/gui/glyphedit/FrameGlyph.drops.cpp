// What the glyph window's canvas takes from drags: files from the desktop,
// imported into the glyph or, for fonts and projects, handed on to be
// opened, and glyphs from a sample glyph list, whose contours are added.
#include "gui/glyphedit/FrameGlyph.h"

#include "document/GlyphContainer.h"
#include "framework/utils.exceptionhandler.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"
#include "gui/glyphedit/SampleGlyphSource.h"
#include "gui/shell/KvcPaintBox.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace vt {

namespace {

// Keeps only the URLs that name local files, in their dragged order. Null mime data gives an empty
// list, and so does a drag made up only of web links.
QStringList LocalFiles(const QMimeData *aData)
{
    QStringList files;
    if (!aData)
        return files;
    for (const QUrl &url : aData->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

bool TFrameGlyph::ImportFiles(const QStringList &aFileNames)
{
    // Focus moves to the canvas whether or not the import then succeeds.
    PaintBox1->setFocus();
    return fControllerGlyph->ImportFiles(aFileNames);
}

void TFrameGlyph::DropFiles(const QStringList &aFileNames)
{
    // Exceptions stop here because this runs inside Qt's event delivery, which they must not
    // cross.
    try {
        QStringList fonts;
        QStringList others;
        for (const QString &file : aFileNames)
            (IsSupportedFontFile(file) ? fonts : others).append(file);
        // Fonts are handed on only when nothing was imported. Dropping one font with one drawing
        // that imports leaves the font unopened; if the import returns false, the font still goes
        // to DragFontFiles, when that is set.
        const bool imported = !others.isEmpty() && ImportFiles(others);
        if (!imported && !fonts.isEmpty() && DragFontFiles)
            DragFontFiles(*this, fonts);
    } catch (...) {
        TExceptionHandler::HandleMessageLoopException(std::current_exception());
    }
}

bool TFrameGlyph::AcceptsSampleGlyphs(QObject *aSource) const
{
    // Casting a null source gives null, so a drag from another application, which has no source
    // object here, is refused.
    return dynamic_cast<ISampleGlyphSource *>(aSource) && fControllerGlyph->ValidGlyph() &&
           !fControllerGlyph->InColorEditMode();
}

bool TFrameGlyph::DropSampleGlyph(QObject *aSource)
{
    if (!AcceptsSampleGlyphs(aSource))
        return false;
    TGlyphContainer *sample = dynamic_cast<ISampleGlyphSource *>(aSource)->FirstSelectedSampleGlyph();
    TBaseGlyphLayer *layer = sample ? sample->Layers().DefaultMaster() : nullptr;
    if (!layer)
        return false;
    fSelection->AddContoursToGlyphEx(layer, QStringLiteral("Drag Sample"));
    return true;
}

bool TFrameGlyph::CanvasDragEvent(QEvent *aEvent)
{
    // The cast holds for drag enter, drag move and drop events, which all derive from QDropEvent
    // in Qt. A drag leave event does not, so it must not be passed in.
    auto *e = static_cast<QDropEvent *>(aEvent);
    // Refusing first means that each early return below leaves the drag refused. The return value
    // is true either way, so it does not tell whether the drag was accepted.
    e->ignore();
    if (AcceptsSampleGlyphs(e->source())) {
        e->acceptProposedAction();
        if (aEvent->type() == QEvent::Drop)
            DropSampleGlyph(e->source());
        return true;
    }
    const QStringList files = LocalFiles(e->mimeData());
    if (files.isEmpty() || !(e->possibleActions() & (Qt::CopyAction | Qt::LinkAction)))
        return true;
    // The copy action is forced, so a source that proposed a move is not told to remove its files.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (aEvent->type() == QEvent::Drop)
        DropFiles(files);
    return true;
}

} // namespace vt
