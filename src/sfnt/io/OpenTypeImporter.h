// TOpenTypeImporter: reads one OpenType or TrueType font into a font
// container: the table directory and the tables, glyphs with outlines, names
// and metrics, characters, font-wide metrics, colour data, the layout model,
// the names and the legacy kerning. The parsed tables stay in the importer
// after the import, so callers can ask about the file afterwards.
//
// Sources: OpenTypeImporter.cpp (the sequence, the directory, metrics and
// outlines), OpenTypeImporter.content.cpp (characters, colour data, layout,
// names, legacy kerning).
#pragma once

#include "framework/UnitWarningCollector.h"
#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontTables.h"

#include <QByteArray>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QIODevice;

namespace vt {

class TFontContainer;
class TTableCFF;
class TTableCOLR;
class TTableCPAL;
class TTableHead;
class TTableLoca;
class TTableSVG;
class TVarImporter;
class TVariationAxis;
struct TSfntTableRecord;

// Why a font is imported.
enum class TImportContext : int {
    Normal = 0,        // opening a font file
    FromProject = 1,   // the font block of a project file of format 14 or older
    ForWoffExport = 2, // a font read only to be re-encoded as WOFF
};

// Whether glyphs are renamed after the import.
enum TFixGlyphNames : quint8 { fgnNever, fgnAlways, fgnAuto };

// Progress: sender, activity, percentage, forced. Abort query: sender, out abort.
using TImporterProgress = std::function<void(TObjectEx *, const QString &, int, bool)>;
using TOnCheckAbortEx = std::function<void(TObjectEx *, bool &)>;

class TOpenTypeImporter : public TObjectEx {
public:
    explicit TOpenTypeImporter(TFontContainer &aFontContainer);
    ~TOpenTypeImporter() override;

    // Imports the font whose offset table starts at the stream's current
    // position; table offsets count from the stream's start. Every exception
    // is handed to the problem report first and then raised again.
    void ImportFromStream(QIODevice &aStream, TImportContext aContext);
    // The same on bytes already in memory, the offset table at aStart.
    void ImportFromBytes(const QByteArray &aData, qint64 aStart, TImportContext aContext);
    void ImportFromFile(const QString &aFilename);
    // A quick look at a file: a head record with its magic number, and no
    // record before it reaching past the file. Never raises.
    static bool IsValidTrueType(const QString &aFilename);

    TFixGlyphNames FixGlyphNames() const { return fFixGlyphNames; }
    void SetFixGlyphNames(TFixGlyphNames aValue) { fFixGlyphNames = aValue; }
    bool AllowNonZeroOffset() const { return fAllowNonZeroOffset; }
    void SetAllowNonZeroOffset(bool aValue) { fAllowNonZeroOffset = aValue; }
    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue) { fIsReadOnly = aValue; }
    bool OptionAllowUnknownTables() const { return fOptionAllowUnknownTables; }
    void SetOptionAllowUnknownTables(bool aValue) { fOptionAllowUnknownTables = aValue; }
    bool OutlinesNeeded() const { return fOutlinesNeeded; }
    void SetOutlinesNeeded(bool aValue) { fOutlinesNeeded = aValue; }
    void SetOnCheckAbortEx(TOnCheckAbortEx aHandler) { fOnCheckAbort = std::move(aHandler); }
    void SetOnProgress(TImporterProgress aHandler) { fOnProgress = std::move(aHandler); }

    bool FontWasCFF() const { return fFontWasCFF; }
    bool LegacyKern() const { return fLegacyKern; }
    bool LastResort() const { return fLastResort; }
    TFixedRec Version() const { return fVersion; }
    // A post table with glyph-name entries was read.
    bool HasPostscriptNames() const;
    const TFontTables &FontTables() const { return fFontTables; }
    TTableHead *FontTableHead() const;
    TTableLoca *FontTableLoca() const;
    TTableCOLR *FontTableCOLR() const;
    TTableCPAL *FontTableCPAL() const;
    TTableSVG *FontTableSVG() const;
    // What the caller should know although the import went on: a COLR table
    // of a version whose paint graphs are not modelled, whose colour glyphs a
    // re-export would drop; glyphs that could not be read and are empty.
    const QStringList &ImportWarnings() const { return fImportWarnings; }

private:
    // The sequence itself; false when an abort check stopped it.
    void importSequence(const QByteArray &aData, qint64 aStart, TImportContext aContext);
    bool checkAbort();
    void doProgress(int aPercentage);

    // The table directory and the tables.
    void readTableDirectory(const QByteArray &aData, qint64 aStart);
    // head, maxp and hhea, read in the first pass, or the import is refused.
    void requireCoreTables() const;
    std::unique_ptr<TFontTable> createTable(const TTag &aTag) const;
    void loadTable(const QByteArray &aData, const TSfntTableRecord &aRecord);

    void importFontWideMetrics();
    void handOverRawTables();
    // Opened on the importing thread once the deltas' masters exist, or when
    // the import stops before; the layout reading beside waits for it.
    class TMastersGate {
    public:
        void Open();
        void Wait();

    private:
        std::mutex fLock;
        std::condition_variable fOpening;
        bool fOpened = false;
    };
    // The deltas of the variation tables, once the default outlines are in;
    // false when an abort check stopped it. With aGate, the layout is being
    // read beside: the gate opens once the deltas' masters exist.
    bool importVariationDeltas(TVarImporter &aVarImporter, TMastersGate *aGate);
    // The outlines, their metrics and the deltas, with the layout read beside
    // them when the font allows; false when an abort check stopped them.
    bool importOutlinesAndDeltas(TVarImporter &aVarImporter);
    // The italic angle of every primary master from a slant axis, then the
    // caret offsets.
    void applySlantToMasters();
    void importInstanceData();
    void importDefaultMasterMetrics();
    void retrieveOutlines();
    // Refuses or warns about the sfnt version the outline tables need, names
    // the glyphs and tells whether the outlines come from glyf.
    bool checkFormatAndNameGlyphs();
    // The default master's outlines, from glyf or CFF.
    void readOutlines(bool aFromGlyf);
    // Names from post, or a CFF font's charset, set before the outlines so
    // that a layout reading beside them finds every glyph named.
    void importGlyphNames(bool aFromGlyf);
    void retrieveOutlinesFromGlyfTable();
    // Glyphs whose outlines the file could not give (a font cut short, bytes
    // that do not decode) are empty; the caller learns which, in one warning.
    void reportUnreadableGlyphs(const QList<int> &aGlyphs);
    // The CFF table when cmap, post and hmtx are there too, which its
    // outlines and names need; nil otherwise (CFF2, or a refused font).
    TTableCFF *cffWithItsTables() const;
    void retrieveOutlinesFromCFFTable();
    // Where the layout tables are read. A static font's need nothing the
    // outlines make (its masters, axes and variation store are final before
    // them), so they are read on another thread while the outlines are. A
    // variable font's GPOS may add masters, which must follow the deltas'
    // masters: there GDEF and GSUB are read while the outlines and deltas
    // are, and GPOS once the deltas' masters exist, when nothing after the
    // glyphs' layers changes the masters it would make its own from.
    enum class TLayoutReading { InOrder, BesideOutlines, BesideOutlinesAndDeltas };
    TLayoutReading layoutReadingFor(TImportContext aContext) const;
    // Runs aMain while the layout tables are read on another thread; with
    // aGate, GPOS waits for it.
    void readLayoutBeside(const std::function<void()> &aMain, TMastersGate *aGate = nullptr);
    // The used slnt axis, or nil.
    const TVariationAxis *slantAxis() const;
    void applyHorizontalMetrics();
    void storeLegacyMetrics();

    // Content steps.
    void ImportCharacters();
    void addMapping(qint64 aCodepoint, int aGlyphIndex, bool aSkipGlyph0);
    void importVariationSequences();
    void ImportColorData();
    void importPalettes();
    void importColorLayers();
    void importSVGDocuments();
    // Into the opening's list of what could not be read, and the collector.
    void warn(const QString &aWarning);
    void ImportOpenTypeFeatures();
    // GDEF, GSUB and GPOS into the emptied feature set, then (unless read
    // only) its clean-up and names; nothing here writes to the glyphs but
    // their types and ligature counts. With aGate, GPOS waits until it opens.
    void readLayoutTables(TMastersGate *aGate = nullptr);
    void ImportNames();
    // The VOLT project a font keeps in TSIV replaces the binary layout when
    // it compiles to a set with a script; a failing one leaves the layout.
    void ImportVOLTSource();
    void ImportLegacyKerning();

    TFontContainer &fFontContainer;
    TFontTables fFontTables;
    TFixedRec fVersion;
    QString fProgressActivity;
    TImporterProgress fOnProgress;
    // The percentage handed on last: the glyph loops ask once per glyph, and
    // only a change is worth a call.
    int fLastPercentage = -1;
    bool fOutlinesNeeded = true;
    bool fOptionAllowUnknownTables = true;
    bool fFontWasCFF = false;
    bool fLegacyKern = false;
    TFixGlyphNames fFixGlyphNames = fgnAlways;
    bool fLastResort = false;
    bool fIsReadOnly = false;
    bool fAllowNonZeroOffset = false;
    TOnCheckAbortEx fOnCheckAbort;
    QStringList fImportWarnings;
    // The version of a COLR table this program does not read (1 and up),
    // 0 otherwise; its empty table is dropped before the colour step.
    quint16 fUnreadColrVersion = 0;
    // Where this import reads the layout tables; once they were read beside
    // other work, what the reading reported, passed on where it would have
    // run, and its failure.
    TLayoutReading fLayoutReading = TLayoutReading::InOrder;
    bool fLayoutReadBeside = false;
    TDeferredOutcome fLayoutOutcome;
    int fTablesLoaded = 0;
    int fTableCount = 0;
};

} // namespace vt
