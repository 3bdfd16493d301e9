// TActionOutlineImportFromFiles: adds outlines read from files to layers —
// glyph files, SVG, PDF and Illustrator, EPS and PostScript documents (their
// paths placed like all imported vector artwork), and raster images traced
// into contours. With one file per layer the layers take the files in turn;
// otherwise every layer gets every file. A file that cannot be imported
// aborts the action: the layer records that nothing was added and the glyph
// loop stops.
#pragma once

#include "document/ActionOutlineAddElements.h"

#include <QStringList>

namespace vt {

class TActionOutlineImportFromFiles : public TActionOutlineAddElementsBase {
public:
    using TActionOutlineAddElementsBase::TActionOutlineAddElementsBase;

    void SetFiles(const QStringList &aFiles) { fFiles = aFiles; }
    void SetIndex(int aIndex) { fIndex = aIndex; }
    void SetOnePerLayer(bool aValue) { fOnePerLayer = aValue; }
    void SetShowUI(bool aValue) { fShowUI = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void SkipLayer() override;

    // One file into aElements; false when it failed (the user was told).
    bool ImportFile(const QString &aFileName, TGlyphLayerMaster &aLayer, TOutlineElements &aElements);

private:
    void importVector(const QString &aExtension, const QString &aFileName, TGlyphLayerMaster &aLayer,
                      TOutlineElements &aElements);
    bool importRaster(const QString &aFileName, TOutlineElements &aElements);
    void importEPS(const QByteArray &aText, TOutlineElements &aElements, bool aRaise);
    void addPlaced(TOutlineContours &aContours, TOutlineElements &aElements);
    void askImportError(const QString &aFileName);

    int fIndex = 0;
    QStringList fFiles;
    bool fOnePerLayer = false;
    bool fShowUI = false;
};

} // namespace vt
