// The commands that import outlines from files: they take the preferred
// outline format from the export settings, which sit above the document.
#include "document/TrueTypeFontManager.h"

#include "document/ActionOutlineImportFromFiles.h"
#include "document/controller/ControllerTexts.h"

#include <QFileInfo>

namespace vt {

bool TTrueTypeFontManager::ActionOutlineImportFromFiles(const QStringList &aFileNames, bool aOnePerLayer,
                                                        bool aShowUI)
{
    // Read before the action runs and captured by reference like the arguments, so
    // runCommandAction has to finish with the lambda before it returns.
    const TPreferredBezierCurve format = PreferredOutlineFormat();
    return runCommandAction(atOutlineImportFromFiles, stActiveLayer, QString(), [&](TActionBase &aAction) {
        // The cast is unchecked: it holds only while atOutlineImportFromFiles stands for a
        // TActionOutlineImportFromFiles, so change the two together.
        auto &import = static_cast<TActionOutlineImportFromFiles &>(aAction);
        import.SetFiles(aFileNames);
        import.SetOnePerLayer(aOnePerLayer);
        import.SetShowUI(aShowUI);
        import.SetFixContourDirection(false);
        import.SetPreferredOutlineFormat(format);
    });
}

void TTrueTypeFontManager::ImportImage()
{
    TOpenFileRequest request;
    request.fTitle = SnippetText(SOpenFileImage);
    request.fFilter = QStringLiteral(
        "All Files (*.*)|*.*|All Image Files|*.gif;*.tif;*.tiff;*.jpeg;*.jpe;*.jpg;*.jfif;*.bmp;*.png;*.emf;*.wmf;"
        "*.glif;*.eps;*.ai;*.ps;*.pdf;*.svg|Windows Bitmap (*.bmp)|*.bmp|Graphics Interchange Format (*.gif)|*.gif|"
        "JPEG File Format (*.jpg,*.jpeg,*.jfif,*.jpe)|*.jpg;*.jpeg;*.jfif;*.jpe|Portable Network Graphics (*.png)|"
        "*.png|Tagged Image File Format (*.tif,*.tiff)|*.tif;*.tiff|Enhanced Metafile (*.emf)|*.emf|"
        "Windows Metafile (*.wmf)|*.wmf|Glyph Interchange Format (*.glif)|*.glif|"
        "Encapsulated PostScript (*.eps,*.ai,*.ps)|*.eps;*.ai;*.ps|Portable Document File (*.pdf)|*.pdf|"
        "Scalable Vector Graphic|*.svg");
    // The index counts the description and pattern pairs in the filter string above, so a pair
    // added or moved near the front changes which one the dialog starts with.
    request.fFilterIndex = 2;
    request.fInitialDir = UI().Settings().OpenDialogInitialDirImportImage;
    request.fOwned = true;
    request.fMustExist = true;
    QString fileName;
    if (!UI().OpenFile(request, fileName))
        return;
    // Only the folder is kept, and only after a file was picked; it is stored before the import,
    // so an import that fails still leaves the next dialog in this folder.
    UI().Settings().OpenDialogInitialDirImportImage = QFileInfo(fileName).absolutePath();
    ActionOutlineImportFromFiles({fileName}, false, true);
}

} // namespace vt
