#include "sfnt/io/ExportPreparation.h"

#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/io/ExportOptions.h"

namespace vt {

TExportPreparation::TExportPreparation(TFontContainer &aWorkingCopy, const TAbstractTTFExportOptions &aOptions,
                                       const TExportStepEvents &aEvents)
    : fWorkingCopy(aWorkingCopy), fOptions(aOptions), fEvents(aEvents)
{
}

void TExportPreparation::MakeWorkingCopy(TFontContainer &aDocument)
{
    fEvents.Check();
    fEvents.Report(QStringLiteral("Preparing font for export..."), 1);
    fWorkingCopy.AssignVX14(aDocument);
    if (fWorkingCopy.Count() == 0)
        RaiseFontException(QStringLiteral("Can't save font files with zero glyphs."));
}

void TExportPreparation::PrepareFont(TFontMaster &)
{
    RaiseFontException(QStringLiteral("not supported yet"));
}

bool TExportPreparation::IsGlyphIncluded(const TGlyphContainer &aGlyph) const
{
    return aGlyph.fExportOptions.Contains(eoAll) || aGlyph.fExportOptions.Contains(fOptions.ExportOption);
}

} // namespace vt
