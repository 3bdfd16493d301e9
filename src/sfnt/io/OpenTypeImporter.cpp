#include "sfnt/io/OpenTypeImporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/UnitWarningCollector.h"
#include "framework/threading.parallel.h"
#include "framework/utils.exceptionhandler.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "sfnt/SfntReader.h"
#include "sfnt/TableCOLR.h"
#include "sfnt/TableCPAL.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TableGasp.h"
#include "sfnt/TableGlyf.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableMaxp.h"
#include "sfnt/TableMeta.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TableOTBase.h"
#include "sfnt/TablePost.h"
#include "sfnt/TableRegistry.h"
#include "sfnt/TableSVG.h"
#include "sfnt/StreamTable.h"
#include "sfnt/TableStream.h"
#include "sfnt/TableVhea.h"
#include "sfnt/TableVmtx.h"
#include "sfnt/variations/VarImporter.h"
#include "sfnt/cff/CFF2Importer.h"
#include "sfnt/cff/CFFFontEntry.h"
#include "sfnt/cff/TableCFF.h"

#include <QFile>
#include <QIODevice>
#include <QScopeGuard>

#include <cmath>

namespace vt {

namespace {

constexpr quint32 kVersionTrueType = 0x00010000;
constexpr quint32 kVersionOTTO = 0x4F54544F; // "OTTO"
constexpr quint32 kVersionTOOT = 0x544F4F54; // "OTTO" byte-swapped

// The charstrings a thread draws at a time: a glyph takes a microsecond or
// two, so a batch is worth handing to a worker. Its points get room for
// glyphs of usual size at once.
constexpr int kCharStringsPerBatch = 32;
constexpr std::size_t kPointsPerBatch = 2048;
// The charstrings drawn before they join their glyphs: enough batches for
// every thread, few enough points to hold beside the outlines.
constexpr int kCharStringsPerChunk = 32 * kCharStringsPerBatch;

// Tables whose data the program neither models nor keeps: signatures, device
// metrics, other tools' private tables and Graphite. A re-export rebuilds or
// leaves them out.
bool IsDroppedTag(const TTag &aTag)
{
    static const char *const dropped[] = {
        "DSIG", "JSTF", "hdmx", "LTSH", "PCLT", "VDMX", "VORG", "cvar", "PfEd", "TeX ", "BDF ", "FFTM",
        "TSI0", "TSI1", "TSI2", "TSI3", "TSI4", "TSI5", "TSIB", "TSID", "TSIJ", "TSIP", "TSIS",
        "Silf", "Sile", "Sill", "Silt", "Gloc", "Glat", "Feat",
    };
    for (const char *tag : dropped)
        if (SameTag(aTag, TTag(tag)))
            return true;
    return TagToUInt32(aTag) == ((TagToUInt32(TTag("TSI ")) & 0xFFFFFF00u) | 0xA9u); // "TSI" + 0xA9
}

// The glyphs named in a warning about many of them: runs of consecutive
// indices as "first to last", each glyph by its name and index, the first
// runs only.
QString DescribeGlyphRuns(TFontContainer &aFont, const QList<int> &aGlyphs)
{
    constexpr int kRunsNamed = 10;
    const auto glyph = [&](int aIndex) {
        const QString name = aFont[aIndex]->Name();
        return name.isEmpty() ? QString::number(aIndex) : QStringLiteral("%1 (%2)").arg(name).arg(aIndex);
    };
    QStringList runs;
    int runCount = 0;
    for (qsizetype first = 0; first < aGlyphs.size();) {
        qsizetype last = first;
        while (last + 1 < aGlyphs.size() && aGlyphs[last + 1] == aGlyphs[last] + 1)
            ++last;
        if (++runCount <= kRunsNamed)
            runs << (last == first ? glyph(aGlyphs[first])
                                   : QStringLiteral("%1 to %2").arg(glyph(aGlyphs[first]), glyph(aGlyphs[last])));
        first = last + 1;
    }
    if (runCount > kRunsNamed)
        runs << QStringLiteral("and %1 more runs").arg(runCount - kRunsNamed);
    return runs.join(QStringLiteral(", "));
}

// Nearest integer, ties to even.
qint32 RoundEven(double aValue)
{
    return qint32(std::nearbyint(aValue));
}

} // namespace

TOpenTypeImporter::TOpenTypeImporter(TFontContainer &aFontContainer) : fFontContainer(aFontContainer) {}

TOpenTypeImporter::~TOpenTypeImporter() = default;

bool TOpenTypeImporter::HasPostscriptNames() const
{
    const auto *post = fFontTables.Typed<TTablePost>("post");
    return post && post->NumberOfEntries() > 0;
}

TTableHead *TOpenTypeImporter::FontTableHead() const { return fFontTables.Typed<TTableHead>("head"); }
TTableLoca *TOpenTypeImporter::FontTableLoca() const { return fFontTables.Typed<TTableLoca>("loca"); }
TTableCOLR *TOpenTypeImporter::FontTableCOLR() const { return fFontTables.Typed<TTableCOLR>("COLR"); }
TTableCPAL *TOpenTypeImporter::FontTableCPAL() const { return fFontTables.Typed<TTableCPAL>("CPAL"); }
TTableSVG *TOpenTypeImporter::FontTableSVG() const { return fFontTables.Typed<TTableSVG>("SVG "); }

bool TOpenTypeImporter::checkAbort()
{
    bool abort = false;
    if (fOnCheckAbort)
        fOnCheckAbort(this, abort);
    return abort;
}

void TOpenTypeImporter::doProgress(int aPercentage)
{
    if (!fOnProgress || aPercentage == fLastPercentage)
        return;
    fLastPercentage = aPercentage;
    fOnProgress(this, fProgressActivity, aPercentage, false);
}

void TOpenTypeImporter::ImportFromFile(const QString &aFilename)
{
    TExceptionHandler::StoreInfo(QStringLiteral("FileOpen.Font"), aFilename);
    QFile file(aFilename);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFontExceptionFmt(QStringLiteral("Cannot open %s"), {aFilename});
    ImportFromBytes(file.readAll(), 0, TImportContext::Normal);
}

void TOpenTypeImporter::ImportFromStream(QIODevice &aStream, TImportContext aContext)
{
    const qint64 start = aStream.pos();
    if (!aStream.seek(0))
        RaiseFontException(QStringLiteral("Stream is empty!"));
    const QByteArray data = aStream.readAll();
    ImportFromBytes(data, start, aContext);
}

void TOpenTypeImporter::ImportFromBytes(const QByteArray &aData, qint64 aStart, TImportContext aContext)
{
    try {
        importSequence(aData, aStart, aContext);
    } catch (...) {
        TExceptionHandler::StoreCaughtException();
        throw;
    }
}

void TOpenTypeImporter::importSequence(const QByteArray &aData, qint64 aStart, TImportContext aContext)
{
    if (aStart >= aData.size())
        RaiseFontException(QStringLiteral("Stream is empty!"));
    fProgressActivity = QStringLiteral("Loading Font...");
    fLastPercentage = -1;
    doProgress(1);
    bool nameGlyphs = fFixGlyphNames == fgnAlways;
    fFontContainer.BeginUpdate();
    try {
        TWarningCollector::Clear();
        fFontContainer.ClearAll();
        fImportWarnings.clear();
        fLayoutReadBeside = false;
        fLayoutOutcome = {};
        readTableDirectory(aData, aStart);
        const auto *maxp = fFontTables.Typed<TTableMaxp>("maxp");
        const auto *post = fFontTables.Typed<TTablePost>("post");
        if (post && post->NumberOfEntries() != 0 && post->NumberOfEntries() != maxp->NumGlyphs())
            TWarningCollector::AddFmt(QStringLiteral("Post numberOfGlyphs (%d) does not equal Maxp numGlyphs (%d)."),
                                      {post->NumberOfEntries(), int(maxp->NumGlyphs())});
        if (checkAbort())
            return fFontContainer.EndUpdate();
        fFontContainer.SetGlyphCount(maxp->NumGlyphs());
        ImportCharacters();
        importFontWideMetrics();
        if (aContext == TImportContext::FromProject)
            for (const char *tag : {"avar", "cvar", "fvar", "gvar", "HVAR", "MVAR", "STAT", "VVAR"})
                fFontTables.DeleteTableByName(TTag(tag));
        handOverRawTables();
        if (const auto *gasp = fFontTables.Typed<TTableGasp>("gasp"))
            for (int i = 0; i < gasp->Count(); ++i)
                fFontContainer.GaspRanges().push_back(
                    TGaspRange{i, gasp->Get(i)->RangeMaxPPEM, gasp->Get(i)->RangeGaspBehavior, false});
        // Lives until the end of the sequence, or until an abort or an error leaves it.
        TVarImporter varImporter(fFontContainer);
        if (const auto *fvar = fFontTables.Typed<TStreamTable>("fvar"))
            varImporter.LoadFromStreamFvar(fvar->Stream());
        fFontContainer.ForceDefaultInstance();
        importInstanceData();
        importDefaultMasterMetrics();
        // The layout's feature variations keep their conditions in user units,
        // which need the axes' maps: the maps come before any layout reading,
        // which may start beside the outlines.
        if (const auto *avar = fFontTables.Typed<TStreamTable>("avar"))
            varImporter.LoadFromStreamAvar(avar->Stream());
        fLayoutReading = layoutReadingFor(aContext);
        if (!importOutlinesAndDeltas(varImporter))
            return fFontContainer.EndUpdate();
        if (aContext == TImportContext::ForWoffExport)
            return fFontContainer.EndUpdate();
        ImportColorData();
        fFontContainer.UpdateIndexes();
        ImportOpenTypeFeatures();
        if (checkAbort())
            return fFontContainer.EndUpdate();
        if (fFixGlyphNames == fgnAuto && aContext == TImportContext::Normal && !fFontWasCFF && !HasPostscriptNames())
            nameGlyphs = true;
        if (nameGlyphs)
            fFontContainer.AutoNameGlyphs();
        if (checkAbort())
            return fFontContainer.EndUpdate();
        fFontContainer.SetUseMetricsExpressions();
        if (checkAbort())
            return fFontContainer.EndUpdate();
        if (aContext == TImportContext::Normal) {
            ImportNames();
            ImportVOLTSource();
            ImportLegacyKerning();
        }
        if (checkAbort())
            return fFontContainer.EndUpdate();
        if (fAllowNonZeroOffset)
            storeLegacyMetrics();
        if (checkAbort())
            return fFontContainer.EndUpdate();
        fFontContainer.ProcessFontMasters();
    } catch (...) {
        fFontContainer.EndUpdate();
        throw;
    }
    fFontContainer.EndUpdate();
}

// --- The table directory ---------------------------------------------------

void TOpenTypeImporter::readTableDirectory(const QByteArray &aData, qint64 aStart)
{
    fFontTables.Clear();
    // The shared directory reader skips records that point into the offset
    // table or the records themselves, or past the end, and cuts lengths.
    const TSfntDirectory directory = ReadSfntDirectory(aData, aStart);
    fVersion = TFixedRec::FromRaw(qint32(directory.SfntVersion));
    fTableCount = int(directory.Records.size());
    fTablesLoaded = 0;
    // head, hhea, maxp and vhea first: the other readers need their counts,
    // formats and units per em.
    for (int pass = 0; pass < 2; ++pass) {
        for (const TSfntTableRecord &record : directory.Records) {
            const bool firstPass = TableReadRank(record.Tag) < 4;
            if (firstPass == (pass == 0))
                loadTable(aData, record);
        }
        // Refused before the other tables are read: their readers would
        // otherwise fail first, on counts these tables should have given.
        if (pass == 0)
            requireCoreTables();
    }
    // A COLR version 1 table loads without records and goes with the empty
    // tables; its version must outlive it for the colour step's warning.
    const auto *colr = fFontTables.Typed<TTableCOLR>("COLR");
    fUnreadColrVersion = colr && colr->FVersion >= 1 ? colr->FVersion : 0;
    fFontTables.RemoveEmptyTables();
}

void TOpenTypeImporter::requireCoreTables() const
{
    if (!fFontTables.TableByName("head"))
        RaiseFontException(QStringLiteral("The font is not valid, as the head table is missing."));
    if (!fFontTables.TableByName("maxp"))
        RaiseFontException(QStringLiteral("The font is not valid, as the maxp table is missing."));
    // The default master's metrics come from hhea without a fallback, so a
    // font without it is refused like one without maxp.
    if (!fFontTables.TableByName("hhea"))
        RaiseFontException(QStringLiteral("The font is not valid, as the hhea table is missing."));
}

std::unique_ptr<TFontTable> TOpenTypeImporter::createTable(const TTag &aTag) const
{
    if (IsDroppedTag(aTag))
        return nullptr;
    if (!fOutlinesNeeded && (SameTag(aTag, TTag("loca")) || SameTag(aTag, TTag("glyf"))))
        return nullptr;
    if (std::unique_ptr<TFontTable> typed = CreateTypedFontTable(aTag))
        return typed;
    if (IsHintingTableTag(aTag))
        return std::make_unique<TTableHinting>(aTag);
    if (fOptionAllowUnknownTables)
        return std::make_unique<TTableUnknown>(aTag);
    return nullptr;
}

void TOpenTypeImporter::loadTable(const QByteArray &aData, const TSfntTableRecord &aRecord)
{
    std::unique_ptr<TFontTable> table = createTable(aRecord.Tag);
    if (!table)
        return;
    if (fFontTables.TableByName(aRecord.Tag)) {
        TWarningCollector::AddFmt(QStringLiteral("Duplicate font table: %s"), {TagToString(aRecord.Tag)});
        return;
    }
    PrepareSfntTable(*table, fFontTables, aRecord);
    const auto *maxp = fFontTables.Typed<TTableMaxp>("maxp");
    if (auto *cmap = dynamic_cast<TTableCmap *>(table.get()); cmap && maxp)
        cmap->InitializeNumGlyphs(maxp->NumGlyphs());
    const auto *head = fFontTables.Typed<TTableHead>("head");
    if (auto *cff = dynamic_cast<TTableCFF *>(table.get()); cff && head)
        cff->fUnitsPerEm = head->UnitsPerEm();
    if (auto *loca = dynamic_cast<TTableLoca *>(table.get()); loca && maxp && loca->NumGlyphs != maxp->NumGlyphs())
        TWarningCollector::AddFmt(QStringLiteral("numglyphs loca (%d) and maxp (%d) are different."),
                                  {int(loca->NumGlyphs), int(maxp->NumGlyphs())});
    TByteReader window = TableWindow(aData, aRecord);
    try {
        table->LoadFromStream(window);
    } catch (...) {
        // The table joins the set also when its reader fails, so the caller
        // can still see what was read; the failure ends the import.
        fFontTables.Add(std::move(table));
        throw;
    }
    fFontTables.Add(std::move(table));
    ++fTablesLoaded;
    if (fTableCount > 0)
        doProgress(RoundEven(20.0 * fTablesLoaded / fTableCount));
}

// --- Font-wide data ---------------------------------------------------------

void TOpenTypeImporter::importFontWideMetrics()
{
    TGlobalMetrics &global = fFontContainer.fGlobalMetrics;
    fFontTables.Typed<TTableHead>("head")->GlobalMetricsImport(global);
    if (const auto *os2 = fFontTables.Typed<TTableOS_2>("OS/2"))
        os2->GlobalMetricsImport(global);
    fFontTables.Typed<TTableMaxp>("maxp")->GlobalMetricsImport(global);
    if (const auto *meta = fFontTables.Typed<TTableMeta>("meta"))
        meta->GlobalMetricsImport(global);
    if (fLastResort)
        global.SetLastResort(true);
}

void TOpenTypeImporter::handOverRawTables()
{
    // From the last table to the first, so both lists end in descending tag
    // order, as the project format has always stored them.
    for (int i = fFontTables.Count() - 1; i >= 0; --i)
        if (auto *unknown = dynamic_cast<TTableUnknown *>(fFontTables.Get(i))) {
            fFontContainer.UnknownTables().push_back(TKeptTable{unknown->TableTag(), unknown->Stream()});
            fFontTables.Extract(i);
        }
    for (int i = fFontTables.Count() - 1; i >= 0; --i)
        if (auto *hinting = dynamic_cast<TTableHinting *>(fFontTables.Get(i))) {
            fFontContainer.HintingTables().push_back(TKeptTable{hinting->TableTag(), hinting->Stream()});
            fFontTables.Extract(i);
        }
}

bool TOpenTypeImporter::importOutlinesAndDeltas(TVarImporter &aVarImporter)
{
    const auto afterOutlines = [&](TMastersGate *aGate) {
        if (checkAbort())
            return false;
        if (!fAllowNonZeroOffset)
            applyHorizontalMetrics();
        return importVariationDeltas(aVarImporter, aGate);
    };
    if (fLayoutReading != TLayoutReading::BesideOutlinesAndDeltas) {
        retrieveOutlines();
        return afterOutlines(nullptr);
    }
    // Named first: the reading looks glyphs up by name.
    const bool fromGlyf = checkFormatAndNameGlyphs();
    bool done = false;
    TMastersGate gate;
    readLayoutBeside(
        [&] {
            // Also when the steps stop or fail before the masters are made:
            // the reading may be waiting.
            const auto open = qScopeGuard([&] { gate.Open(); });
            readOutlines(fromGlyf);
            done = afterOutlines(&gate);
        },
        &gate);
    return done;
}

void TOpenTypeImporter::TMastersGate::Open()
{
    {
        std::lock_guard<std::mutex> guard(fLock);
        fOpened = true;
    }
    fOpening.notify_all();
}

void TOpenTypeImporter::TMastersGate::Wait()
{
    std::unique_lock<std::mutex> lock(fLock);
    fOpening.wait(lock, [this] { return fOpened; });
}

bool TOpenTypeImporter::importVariationDeltas(TVarImporter &aVarImporter, TMastersGate *aGate)
{
    // gvar refers to the default outlines, so it follows them; the CFF2
    // advance deltas need the master layers InstantiateMasters makes.
    using TLoad = void (TVarImporter::*)(const QByteArray &);
    const auto load = [&](const char *aTag, TLoad aLoad) {
        if (checkAbort())
            return false;
        // The variation tables keep their bytes; the reader sees them as they are.
        if (const auto *table = fFontTables.Typed<TStreamTable>(aTag))
            (aVarImporter.*aLoad)(table->Stream());
        return true;
    };
    if (!load("gvar", &TVarImporter::LoadFromStreamGvar) || !load("STAT", &TVarImporter::LoadFromStreamSTAT) ||
        !load("MVAR", &TVarImporter::LoadFromStreamMVAR) || checkAbort())
        return false;
    if (!aGate) {
        aVarImporter.InstantiateMasters();
        applySlantToMasters();
    } else {
        // The layout reading beside waits for these masters before it adds
        // its own. No slant is applied: the layout is read beside only when
        // a slant would change nothing (layoutReadingFor).
        aVarImporter.InstantiateMasters([aGate] { aGate->Open(); });
    }
    if (checkAbort())
        return false;
    if (fFontTables.TableByName("CFF2") &&
        (!load("HVAR", &TVarImporter::LoadFromStreamHVAR) || !load("VVAR", &TVarImporter::LoadFromStreamVVAR)))
        return false;
    fImportWarnings << aVarImporter.Warnings();
    return !checkAbort();
}

void TOpenTypeImporter::applySlantToMasters()
{
    // A slant axis says the angle of each master outright; post only knows
    // the default's. The caret offsets follow from the slanted I.
    if (const TVariationAxis *axis = slantAxis())
        for (const auto &master : fFontContainer.FontMasters())
            if (master->IsPrimary())
                master->MetricsEx().SetItalicAngle(master->Coordinates().value(axis->LocationIndex()));
    fFontContainer.CalcCaretOffsets();
}

const TVariationAxis *TOpenTypeImporter::slantAxis() const
{
    for (const auto &axis : fFontContainer.VariationAxes())
        if (axis->axisUsed && SameTag(axis->AxisTag, TTag("slnt")))
            return axis.get();
    return nullptr;
}

void TOpenTypeImporter::importInstanceData()
{
    TVarInstance &defaultInstance = fFontContainer.GetDefaultVarInstance();
    if (const auto *os2 = fFontTables.Typed<TTableOS_2>("OS/2"))
        os2->VarInstanceImport(defaultInstance);
    TVarInstances &instances = fFontContainer.VarInstances();
    for (int i = 0; i < instances.Count(); ++i) {
        TVarInstance *instance = instances[i];
        if (instance == &defaultInstance)
            continue;
        instance->SetWeightClass(defaultInstance.WeightClass());
        instance->SetWidthClass(defaultInstance.WidthClass());
        instance->SetFamilyClass(defaultInstance.FamilyClass());
        instance->SetPanose(defaultInstance.Panose());
    }
    // Each other named instance's weight and width classes follow its place
    // on the axes (Inter's Black is 900, not the default's 400). The default
    // keeps what its OS/2 table says: recomputing would replace the PANOSE
    // weight digit the font was given (DejaVu Sans's 6 would become 5).
    for (int i = 0; i < instances.Count(); ++i)
        if (instances[i] != &defaultInstance)
            fFontContainer.UpdateAxisValues(*instances[i]);
}

void TOpenTypeImporter::importDefaultMasterMetrics()
{
    TFontMaster *master = fFontContainer.FontMasters().DefaultMaster();
    TVariationMetrics &metrics = master->Metrics();
    TMetricsExtended &metricsEx = master->MetricsEx();
    const auto *hhea = fFontTables.Typed<TTableHhea>("hhea");
    const auto *post = fFontTables.Typed<TTablePost>("post");
    const int unitsPerEm = fFontContainer.fGlobalMetrics.UnitsPerEm();
    hhea->VariationMetricsImport(metrics, metricsEx);
    if (post)
        post->GlobalMetricsImport(metricsEx);
    if (const auto *vhea = fFontTables.Typed<TTableVhea>("vhea")) {
        fFontContainer.SetIncludesVertical(true);
        vhea->VariationMetricsImport(metrics);
    } else {
        if (metrics.VertTypoAscender() == 0)
            metrics.SetVertTypoAscender(RoundEven(unitsPerEm * 0.5));
        if (metrics.VertTypoDescender() == 0)
            metrics.SetVertTypoDescender(-RoundEven(unitsPerEm * 0.5));
    }
    if (const auto *os2 = fFontTables.Typed<TTableOS_2>("OS/2")) {
        os2->VariationMetricsImport(metrics);
    } else {
        metrics.SetTypoAscender(hhea->Ascender);
        metrics.SetTypoDescender(hhea->Descender);
        metrics.SetTypoLineGap(hhea->LineGap);
        metrics.SetWinAscent(hhea->Ascender);
        metrics.SetWinDescent(hhea->Descender);
    }
    if (metrics.WinAscent() == 0 && metrics.WinDescent() == 0) {
        metrics.SetWinAscent(hhea->Ascender);
        metrics.SetWinDescent(hhea->Descender);
    }
    if (metrics.xHeight() == 0)
        metrics.SetxHeight(RoundEven(unitsPerEm * 0.5));
    if (metrics.CapHeight() == 0)
        metrics.SetCapHeight(RoundEven(unitsPerEm * 0.7));
    if (post)
        post->VariationMetricsImport(metrics);
    if (const auto *gasp = fFontTables.Typed<TTableGasp>("gasp"))
        gasp->VariationMetricsImport(metrics);
}

// --- Outlines ---------------------------------------------------------------

void TOpenTypeImporter::retrieveOutlines()
{
    if (!fOutlinesNeeded)
        return; // the glyphs were made empty already
    const bool fromGlyf = checkFormatAndNameGlyphs();
    if (fLayoutReading != TLayoutReading::BesideOutlines)
        return readOutlines(fromGlyf);
    readLayoutBeside([&] { readOutlines(fromGlyf); });
}

bool TOpenTypeImporter::checkFormatAndNameGlyphs()
{
    const bool fromGlyf = fFontTables.TableByName("loca") && fFontTables.TableByName("glyf");
    if (fromGlyf && fVersion.Raw() != qint32(kVersionTrueType)) {
        TWarningCollector::AddFmt(QStringLiteral("Unknown font format (version number %d.%d)."),
                                  {int(fVersion.Major), int(fVersion.Minor)});
        fVersion.Major = 1;
    }
    if (!fromGlyf) {
        const quint32 version = quint32(fVersion.Raw());
        if (version != kVersionOTTO && version != kVersionTOOT)
            RaiseFontExceptionFmt(QStringLiteral("The font contains an unknown sfnt version (version number %d.%d)."),
                                  {int(fVersion.Major), int(fVersion.Minor)});
        fVersion = TFixedRec::FromRaw(qint32(kVersionOTTO));
    }
    importGlyphNames(fromGlyf);
    return fromGlyf;
}

void TOpenTypeImporter::readOutlines(bool aFromGlyf)
{
    TFontMaster *master = fFontContainer.FontMasters().DefaultMaster();
    for (int i = 0; i < fFontContainer.Count(); ++i)
        fFontContainer[i]->Layers().AddMaster(master);
    if (aFromGlyf) {
        retrieveOutlinesFromGlyfTable();
    } else {
        retrieveOutlinesFromCFFTable();
        fFontWasCFF = true;
    }
    for (int i = 0; i < fFontContainer.Count(); ++i) {
        TOutlineBase *outline = fFontContainer[i]->Layers().MainOutline();
        outline->InitCompositeConnections();
        outline->FixAllNotAreXYValues();
    }
}

void TOpenTypeImporter::importGlyphNames(bool aFromGlyf)
{
    const auto *post = fFontTables.Typed<TTablePost>("post");
    if (aFromGlyf) {
        const auto *maxp = fFontTables.Typed<TTableMaxp>("maxp");
        if (!post || !maxp)
            return;
        for (int i = 0; i < maxp->NumGlyphs() && i < fFontContainer.Count(); ++i)
            fFontContainer[i]->SetName(QString::fromLatin1(post->GetPostScriptName(i)));
        return;
    }
    // A font without these tables takes the CFF2 way or is refused.
    const TTableCFF *cff = cffWithItsTables();
    if (!cff)
        return;
    const int count = qMin(fFontContainer.Count(), cff->GlyphCount());
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromLatin1(post->GetPostScriptName(i));
        if (name.isEmpty())
            name = cff->GetGlyphName(i);
        fFontContainer[i]->SetName(name);
    }
}

TTableCFF *TOpenTypeImporter::cffWithItsTables() const
{
    auto *cff = fFontTables.Typed<TTableCFF>("CFF ");
    const bool complete = fFontTables.Typed<TTableCmap>("cmap") && fFontTables.Typed<TTablePost>("post") &&
                          fFontTables.TableByName("hmtx");
    return complete ? cff : nullptr;
}

TOpenTypeImporter::TLayoutReading TOpenTypeImporter::layoutReadingFor(TImportContext aContext) const
{
    if (aContext == TImportContext::ForWoffExport)
        return TLayoutReading::InOrder; // the layout is not read at all
    const bool cff2 = fFontTables.TableByName("CFF2");
    bool variable = cff2;
    for (const char *tag : {"fvar", "gvar", "avar", "HVAR", "VVAR", "MVAR"})
        variable = variable || fFontTables.TableByName(tag);
    if (!variable)
        return TLayoutReading::BesideOutlines;
    // After the layers, a CFF2 font's advance deltas go to the masters there
    // are, and a slant gives the primary masters their caret offsets. The
    // masters the reading adds would have been made from those, so the
    // reading waits for them, unless the font has neither: every master of
    // the deltas then keeps the default's italic angle, and an upright
    // master takes no caret offset.
    const TFontMaster *defaultMaster = fFontContainer.FontMasters().DefaultMaster();
    if (cff2 || !fOutlinesNeeded || slantAxis() || !defaultMaster ||
        !SameValueCoarse(defaultMaster->MetricsEx().ItalicAngle(), 0))
        return TLayoutReading::InOrder;
    return TLayoutReading::BesideOutlinesAndDeltas;
}

void TOpenTypeImporter::readLayoutBeside(const std::function<void()> &aMain, TMastersGate *aGate)
{
    // The reading may look glyphs up by name, which renews the indexes first.
    fFontContainer.UpdateIndexes();
    fFontContainer.DeferLayoutPropertyChanges();
    const auto reading = [this, aGate] {
        fLayoutOutcome.Run([this, aGate] { readLayoutTables(aGate); });
        fLayoutReadBeside = true;
    };
    try {
        RunBeside(reading, aMain);
    } catch (...) {
        fFontContainer.ApplyLayoutPropertyChanges();
        throw;
    }
    fFontContainer.ApplyLayoutPropertyChanges();
}

void TOpenTypeImporter::retrieveOutlinesFromGlyfTable()
{
    TExceptionHandler::StoreInfo(QStringLiteral("RetrieveOutlines"), QStringLiteral("GLYF"));
    const auto *loca = fFontTables.Typed<TTableLoca>("loca");
    const auto *glyf = fFontTables.Typed<TTableGlyf>("glyf");
    const auto *maxp = fFontTables.Typed<TTableMaxp>("maxp");
    if (!loca || !glyf || !maxp || !fFontTables.TableByName("hmtx"))
        RaiseFontException(
            QStringLiteral("The font is not valid, as maxp, glyf, loca, post and/ or hmtx table(s) are missing!"));
    TByteReader glyfReader(glyf->Stream());
    const int numGlyphs = maxp->NumGlyphs();
    QList<int> unreadable;
    for (int i = 0; i < numGlyphs && i < fFontContainer.Count(); ++i) {
        TGlyphContainer *glyph = fFontContainer[i];
        const bool inLoca = i < loca->NumGlyphs && i + 1 < loca->Count();
        // A loca cut short leaves the glyphs past its end without offsets.
        if (!inLoca)
            unreadable << i;
        const qint64 start = inLoca ? loca->Get(i) : 0;
        const qint64 end = inLoca ? loca->Get(i + 1) : 0;
        if (start != end) {
            TOutlineBase *outline = glyph->Layers().MainOutline();
            if (end >= start && end <= glyfReader.Size()) {
                try {
                    outline->LoadFromGlyfStream(glyfReader, i, start, end);
                } catch (const Exception &) {
                    // One broken glyph is left empty; the font still opens.
                    outline->Elements().Clear();
                    unreadable << i;
                }
            } else {
                TWarningCollector::AddFmt(
                    QStringLiteral("[fixed] Glyph index %d offsets not correct: GlyphOffsetBegin %d GlyphOffsetEnd %d"),
                    {i, start, end});
                unreadable << i;
            }
        }
        doProgress(20 + RoundEven(80.0 * i / numGlyphs));
    }
    reportUnreadableGlyphs(unreadable);
}

void TOpenTypeImporter::reportUnreadableGlyphs(const QList<int> &aGlyphs)
{
    if (aGlyphs.isEmpty())
        return;
    const QString warning = Format(QStringLiteral("%d glyphs could not be read and are left empty: %s"),
                                   {int(aGlyphs.size()), DescribeGlyphRuns(fFontContainer, aGlyphs)});
    fImportWarnings << warning;
    TWarningCollector::Add(warning);
}

void TOpenTypeImporter::retrieveOutlinesFromCFFTable()
{
    TExceptionHandler::StoreInfo(QStringLiteral("RetrieveOutlines"), QStringLiteral("CFF"));
    const auto *cmap = fFontTables.Typed<TTableCmap>("cmap");
    if (TTableCFF *cff = cffWithItsTables()) {
        const TCFFFontEntry *entry = cff->FirstFont();
        const int count = qMin(fFontContainer.Count(), cff->GlyphCount());
        // Drawing a charstring only reads the table, so the glyphs are drawn
        // on several threads, a batch at a time into lists of the batch's own.
        // They join their layers here, in glyph order, a chunk of batches at a
        // time: a font of many glyphs never holds all its drawings at once. A
        // glyph whose charstring fails stays empty.
        std::vector<TType2Drawings> drawings{std::size_t(kCharStringsPerChunk / kCharStringsPerBatch)};
        QList<int> unreadable;
        for (int chunk = 0; chunk < count; chunk += kCharStringsPerChunk) {
            const int end = std::min(chunk + kCharStringsPerChunk, count);
            ParallelFor((end - chunk + kCharStringsPerBatch - 1) / kCharStringsPerBatch, [&](int aBatch) {
                TType2Drawings &batch = drawings[std::size_t(aBatch)];
                batch.Clear();
                batch.Points.reserve(kPointsPerBatch);
                const int first = chunk + aBatch * kCharStringsPerBatch;
                for (int i = first; i < std::min(first + kCharStringsPerBatch, end); ++i) {
                    try {
                        entry->DrawGlyph(i, batch);
                    } catch (const Exception &) {
                        batch.AddFailure();
                    }
                }
            });
            for (int i = chunk; i < end; ++i) {
                const TType2Drawings &batch = drawings[std::size_t((i - chunk) / kCharStringsPerBatch)];
                const int index = (i - chunk) % kCharStringsPerBatch;
                TOutlineElements &elements = fFontContainer[i]->Layers().MainOutline()->Elements();
                bool added = batch.Glyphs[std::size_t(index)].Drawn;
                if (added) {
                    try {
                        entry->AddDrawing(batch, index, cmap, elements);
                    } catch (const Exception &) {
                        elements.Clear();
                        added = false;
                    }
                }
                if (!added)
                    unreadable << i;
                doProgress(20 + RoundEven(80.0 * i / count));
            }
        }
        reportUnreadableGlyphs(unreadable);
        return;
    }
    if (const auto *cff2 = fFontTables.Typed<TTableCFF2>("CFF2")) {
        cff2::TCFF2Importer importer(fFontContainer);
        TByteReader reader(cff2->Data());
        importer.LoadFromCFF2Table(reader);
        return;
    }
    RaiseFontException(
        QStringLiteral("The font is not valid, as maxp, CFF, CFF2, post and/ or hmtx table(s) are missing!"));
}

void TOpenTypeImporter::applyHorizontalMetrics()
{
    const auto *hmtx = fFontTables.Typed<TTableHmtx>("hmtx");
    const auto *vmtx = fFontTables.Typed<TTableVmtx>("vmtx");
    const auto *head = fFontTables.Typed<TTableHead>("head");
    // Head flag bit 1: the left side bearing is at x = 0, so the outlines are
    // where hmtx says; CFF outlines are never moved either.
    const bool widthOnly = fFontWasCFF || (head->Flags() & 0x0002) != 0;
    for (int i = 0; i < fFontContainer.Count(); ++i) {
        TGlyphLayerMaster *layer = fFontContainer[i]->Layers().DefaultMaster();
        if (!layer)
            continue;
        if (hmtx && i < hmtx->Count()) {
            if (widthOnly)
                layer->Metrics().InitAW(hmtx->GetHorizontalMetricsWidth(i));
            else
                layer->Metrics().InitHmtxMetrics(hmtx->GetHorizontalMetricsLeftSide(i),
                                                 hmtx->GetHorizontalMetricsWidth(i));
        }
        if (vmtx && i < vmtx->Count())
            layer->Metrics().InitVerticalMetrics(vmtx->GetVerticalMetricsTopSide(i),
                                                 vmtx->GetVerticalMetricsHeight(i));
    }
    // Every shift is known before any outline moves: a composite's shift is
    // measured on its components where the file put them, and a component
    // moved first would be counted twice (once in the composite's own shift,
    // once when the composite follows its component's move).
    for (int i = 0; i < fFontContainer.Count(); ++i)
        if (TGlyphLayerMaster *layer = fFontContainer[i]->Layers().DefaultMaster())
            layer->ProcessHorDiff();
}

void TOpenTypeImporter::storeLegacyMetrics()
{
    const auto *hmtx = fFontTables.Typed<TTableHmtx>("hmtx");
    const auto *vmtx = fFontTables.Typed<TTableVmtx>("vmtx");
    for (int i = 0; i < fFontContainer.Count(); ++i) {
        TGlyphLayerMaster *layer = fFontContainer[i]->Layers().DefaultMaster();
        if (!layer)
            continue;
        if (hmtx && i < hmtx->Count())
            layer->Metrics().InitMetricsVX13(hmtx->GetHorizontalMetricsLeftSide(i),
                                             hmtx->GetHorizontalMetricsWidth(i));
        if (vmtx && i < vmtx->Count())
            layer->Metrics().InitVerticalMetrics(vmtx->GetVerticalMetricsTopSide(i),
                                                 vmtx->GetVerticalMetricsHeight(i));
    }
}

// --- Quick validity test ----------------------------------------------------

bool TOpenTypeImporter::IsValidTrueType(const QString &aFilename)
{
    try {
        QFile file(aFilename);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const qint64 size = file.size();
        const QByteArray header = file.read(12);
        if (header.size() < 12)
            return false;
        TByteReader reader(header);
        reader.Skip(4);
        const int numTables = reader.ReadUInt16();
        if (numTables == 0)
            return false;
        const QByteArray records = file.read(qint64(numTables) * 16);
        TByteReader recordReader(records);
        for (int k = 0; k < numTables; ++k) {
            if (!recordReader.CanRead(16))
                return false;
            const TTag tag = ReadTag(recordReader);
            recordReader.Skip(4);
            const qint64 offset = recordReader.ReadUInt32();
            const qint64 length = recordReader.ReadUInt32();
            if (offset + length > size)
                return false;
            if (SameTag(tag, TTag("head"))) {
                if (!file.seek(offset + 12))
                    return false;
                const QByteArray magic = file.read(4);
                if (magic.size() == 4 && TByteReader(magic).ReadUInt32() == TTableHead::cMagicNumber)
                    return true;
            }
        }
        return false;
    } catch (...) {
        return false;
    }
}

} // namespace vt
