// The commands that import outlines from files: they take the preferred
// outline format from the export settings, which sit above the document.
#include "document/TrueTypeFontManager.h"

#include "document/ActionOutlineImportFromFiles.h"

namespace vt {

bool TTrueTypeFontManager::ActionOutlineImportFromFiles(const QStringList &aFileNames, bool aOnePerLayer,
                                                        bool aShowUI)
{
    const TPreferredBezierCurve format = PreferredOutlineFormat();
    return runCommandAction(atOutlineImportFromFiles, stActiveLayer, QString(), [&](TActionBase &aAction) {
        auto &import = static_cast<TActionOutlineImportFromFiles &>(aAction);
        import.SetFiles(aFileNames);
        import.SetOnePerLayer(aOnePerLayer);
        import.SetShowUI(aShowUI);
        import.SetFixContourDirection(false);
        import.SetPreferredOutlineFormat(format);
    });
}

} // namespace vt
