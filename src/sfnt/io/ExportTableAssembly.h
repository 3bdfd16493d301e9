// TExportTableAssembly: builds one sfnt font from a prepared working copy
// (TExportPreparation) at the master that becomes the exported default. It
// creates the table objects, fills them from the working copy, adds the
// hinting, name, layout and unknown tables, chooses the colour tables, drops
// what the options do not want and writes the offset table, the directory,
// the table data in the preferred order and the checksum adjustment.
//
// The tables stay in the caller's table set afterwards, so the exporter can
// answer which tables the last font had (COLR, SVG for the colour-font
// question).
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "sfnt/io/ExportStepEvents.h"

#include <QByteArray>

class QIODevice;

namespace vt {

class TAbstractTTFExportOptions;
class TFontContainer;
class TFontMaster;
class TFontTables;
class TTableCOLR;
class TTableCPAL;
class TTableCmap;
class TTableGlyf;
class TTableHmtx;
class TTableLoca;
class TTablePost;
class TTableSVG;
class TTableVmtx;
class TVarExporter;

class TExportTableAssembly {
public:
    // aWorkingCopy must have been prepared for aMasterDst; the table set is
    // emptied at the start of each build. Working copy, master, options,
    // table set and events must outlive the assembly.
    TExportTableAssembly(TFontContainer &aWorkingCopy, TFontMaster &aMasterDst,
                         const TAbstractTTFExportOptions &aOptions, TFontTables &aFontTables,
                         const TExportStepEvents &aEvents);

    // The whole build: the font starts at the stream's current position and
    // the stream is left at its end. On an exception the stream holds a
    // partial font.
    void BuildIntoStream(QIODevice &aStream);
    // The same into memory.
    QByteArray BuildIntoBytes();

    // The sfnt version written into the offset table.
    TFixedRec Version() const { return fVersion; }
    // Font statistics of the working copy at the master, from the last build.
    const TCalculatedProperties &CalculatedProperties() const { return fCalculatedProperties; }
    // The distinct feature tags written into GSUB and GPOS, sorted by tag.
    const TOpenTypeFeatureTagRecList &FeatureTags() const { return fFeatureTags; }

    // glyf and loca from the glyph descriptions laid end to end in aScratch,
    // glyph i ending at aEnds[i]. Below 0x20000 bytes in all, an odd-length
    // description gets a zero byte after it, so every offset is even and
    // loca can take its short format. Without any data, glyf holds one byte.
    static void AssembleGlyf(const QByteArray &aScratch, const QList<qint64> &aEnds, TTableGlyf &aGlyf,
                             TTableLoca &aLoca);

private:
    QByteArray build();

    // Table filling.
    void fillTables();
    void createBaseTables();
    void convertOutlines();
    void convertVariableComposites();
    void setStyleFlags();
    void fillCPAL();
    void fillGlyphData();
    void fillCmap();
    void fillGasp();
    void fillMetricsTables();

    // Further tables.
    void addFurtherTables();
    void addHintingTables();
    void fillName();
    void addLayoutTables(TVarExporter &aVarExporter);
    // The legacy kern table, when the options ask for it and the font has
    // plain pair kerning of encoded glyphs.
    void addLegacyKern();
    bool encodesGvarBesideLayout() const;
    void addVariationData(TVarExporter &aExporter);
    void cleanUpLayout();
    void selectColorTables();
    void addUnknownTables();
    void writeFont(QByteArray &aData);

    TFontContainer &fWorkingCopy;
    TFontMaster &fMasterDst;
    const TAbstractTTFExportOptions &fOptions;
    TFontTables &fFontTables;
    const TExportStepEvents &fEvents;
    TFixedRec fVersion;
    TCalculatedProperties fCalculatedProperties;
    TOpenTypeFeatureTagRecList fFeatureTags;
};

} // namespace vt
