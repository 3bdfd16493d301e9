#include "sfnt/io/ExportTableAssembly.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QIODevice>

namespace vt {

TExportTableAssembly::TExportTableAssembly(TFontContainer &aWorkingCopy, TFontMaster &aMasterDst,
                                           const TAbstractTTFExportOptions &aOptions, TFontTables &aFontTables,
                                           const TExportStepEvents &aEvents)
    : fWorkingCopy(aWorkingCopy), fMasterDst(aMasterDst), fOptions(aOptions), fFontTables(aFontTables),
      fEvents(aEvents)
{
}

void TExportTableAssembly::BuildIntoStream(QIODevice &aStream)
{
    aStream.write(BuildIntoBytes());
}

QByteArray TExportTableAssembly::BuildIntoBytes()
{
    RaiseFontException(QStringLiteral("not supported yet"));
}

} // namespace vt
