#include "sfnt/io/ExportTableAssembly.h"
#include "sfnt/io/NameTableForLayout.h"

#include "document/EveryGlyphHoldsMaster.h"
#include "document/FontContainer.h"
#include "document/FontSilentUpdate.h"
#include "framework/UnitWarningCollector.h"
#include "framework/threading.parallel.h"
#include "layout/GDEFOpenTypeFeatureSetWriter.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/OpenTypeFeatureSplitter.h"
#include "layout/VirtualOpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMaster.h"
#include "model/variations/MetricsInstance.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/FontTables.h"
#include "sfnt/KerningConverter.h"
#include "sfnt/SfntWriter.h"
#include "sfnt/TableCOLR.h"
#include "sfnt/TableCPAL.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TableDSIG.h"
#include "sfnt/TableGasp.h"
#include "sfnt/TableGlyf.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableKern.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableMaxp.h"
#include "sfnt/TableMeta.h"
#include "sfnt/TableName.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TableOTBase.h"
#include "sfnt/TableOffsetOrder.h"
#include "sfnt/TablePost.h"
#include "sfnt/TableSVG.h"
#include "sfnt/TableStream.h"
#include "sfnt/TableVhea.h"
#include "sfnt/TableVmtx.h"
#include "sfnt/cff/TableCFF.h"
#include "sfnt/cff/TrueTypeToCFFConverter.h"
#include "sfnt/VariationTables.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/FontExportSettings.h"
#include "sfnt/variations/VarExporter.h"

#include <QIODevice>

#include <cmath>
#include <exception>
#include <vector>

namespace vt {

namespace {

// Below this total of glyph data every glyph starts on an even offset, so
// loca can use its short format.
constexpr qint64 kShortLocaLimit = 0x20000;
constexpr quint16 kPlatformUnicode = 0;
constexpr quint16 kPlatformMacintosh = 1;
constexpr quint16 kPlatformWindows = 3;

// What a glyph's description gives the tables; its bytes end at End in the
// gathering's buffer Buffer.
struct TDescribedGlyph {
    int Buffer = 0;
    qint64 End = 0;
    int LSB = 0, AW = 0, TSB = 0, AH = 0;
    std::exception_ptr Failure;
};

// Glyphs per range of the descriptions' gathering: enough work for a thread
// to be worth starting.
constexpr int kDescribedBatch = 1024;

template <class T> T *AddTable(TFontTables &aTables)
{
    return static_cast<T *>(aTables.Add(std::make_unique<T>()));
}

} // namespace

TExportTableAssembly::TExportTableAssembly(TFontContainer &aWorkingCopy, TFontMaster &aMasterDst,
                                           const TAbstractTTFExportOptions &aOptions, TFontTables &aFontTables,
                                           const TExportStepEvents &aEvents)
    : fWorkingCopy(aWorkingCopy), fMasterDst(aMasterDst), fOptions(aOptions), fFontTables(aFontTables),
      fEvents(aEvents)
{
}

void TExportTableAssembly::BuildIntoStream(QIODevice &aStream)
{
    const QByteArray font = build();
    if (aStream.write(font) != font.size())
        RaiseFontException(QStringLiteral("Can't write the font data: %1").arg(aStream.errorString()));
}

QByteArray TExportTableAssembly::BuildIntoBytes()
{
    return build();
}

QByteArray TExportTableAssembly::build()
{
    fFontTables.Clear();
    fFeatureTags.Clear();
    {
        TFontSilentUpdate update(fWorkingCopy);
        fillTables();
    }
    addFurtherTables();
    selectColorTables();
    addUnknownTables();
    QByteArray font;
    writeFont(font);
    return font;
}

// --- Table filling -----------------------------------------------------------

void TExportTableAssembly::fillTables()
{
    fEvents.Check();
    fEvents.Report(QStringLiteral("Prepare for save"), 10);
    createBaseTables();
    if (fOptions.IncludeGlyphNames == gnsRelease || fOptions.ExportAsCFF)
        fWorkingCopy.ForceValidPostScriptNames(fOptions.ExportAsCFF);
    convertOutlines();
    fWorkingCopy.ProcessElementsOutOfBounds();
    if (fOptions.ExportVar == evVariable)
        convertVariableComposites();
    setStyleFlags();
    fillCPAL();
    fCalculatedProperties = fWorkingCopy.CalcCalculatedProperties(fMasterDst);
    fillGlyphData();
    fEvents.Check();
    fillCmap();
    fillGasp();
    fillMetricsTables();
    fEvents.Report(20);
}

void TExportTableAssembly::createBaseTables()
{
    if (fOptions.ExportAsCFF) {
        AddTable<TTableCFF>(fFontTables);
    } else {
        AddTable<TTableGlyf>(fFontTables);
        AddTable<TTableLoca>(fFontTables)->NumGlyphs = quint16(fWorkingCopy.Count());
    }
    AddTable<TTableCmap>(fFontTables);
    AddTable<TTableCOLR>(fFontTables);
    AddTable<TTableCPAL>(fFontTables);
    AddTable<TTableSVG>(fFontTables);
    AddTable<TTableHead>(fFontTables);
    AddTable<TTableHhea>(fFontTables);
    AddTable<TTableHmtx>(fFontTables);
    AddTable<TTableMaxp>(fFontTables);
    AddTable<TTableOS_2>(fFontTables);
    AddTable<TTablePost>(fFontTables);
    if (fWorkingCopy.IncludesVertical()) {
        AddTable<TTableVhea>(fFontTables);
        AddTable<TTableVmtx>(fFontTables);
    }
    const TGlobalMetrics &global = fWorkingCopy.fGlobalMetrics;
    if (!global.DataDlng().isEmpty() || !global.DataSlng().isEmpty())
        AddTable<TTableMeta>(fFontTables);
}

void TExportTableAssembly::convertOutlines()
{
    fWorkingCopy.DecomposeHybrids();
    if (!fOptions.ExportAsCFF) {
        fEvents.Report(QStringLiteral("Force quadratic bezier curves"), 15);
        fWorkingCopy.ForceQuadraticBezierCurves();
        return;
    }
    fEvents.Report(QStringLiteral("Force cubic bezier curves"), 15);
    // CFF has no components. The charstring writer raises each quadratic
    // segment it meets to the cubic it equals, so the contours stay as they are.
    fWorkingCopy.ProcessComponentAction(comDecomposeAll);
    TTrueTypeToCFFConverter converter(fWorkingCopy, *fFontTables.Typed<TTableCFF>("CFF "),
                                      fWorkingCopy.CalcCalculatedProperties(fMasterDst), fMasterDst);
    converter.Convert();
}

void TExportTableAssembly::convertVariableComposites()
{
    // gvar moves a component by its offset only; a scale or slant that
    // differs between masters would be lost without a word, so such a glyph
    // goes out as outlines and the designer is told.
    for (const QString &name : fWorkingCopy.ConvertVariableComposites())
        TWarningCollector::AddFmt(
            QStringLiteral("Glyph %s transforms a component differently in its masters; it is written decomposed "
                           "into the variable font."),
            {name});
}

void TExportTableAssembly::setStyleFlags()
{
    TVarInstance *instance = nullptr;
    TFontMaster *defaultMaster = fWorkingCopy.FontMasters().DefaultMaster();
    if (!defaultMaster || !fWorkingCopy.VarInstances().FindByCoordinates(defaultMaster->Coordinates(), instance))
        return;
    const QString style = QLatin1Char(' ') + instance->StyleName().DefaultName() + QLatin1Char(' ');
    bool italic = false, bold = false, regular = false;
    if (style != QStringLiteral(" Regular ")) {
        italic = style.contains(QStringLiteral(" Italic "));
        bold = style.contains(QStringLiteral(" Bold "));
    } else {
        // Compared with the family the name table will carry: without a family
        // name of its own the font is named by its typographic family, which
        // opening a font leaves as the only one when the two were equal.
        const QString typographic = instance->NameTypographicFamily().DefaultName();
        const QString family = instance->NameFontFamily().DefaultName();
        regular = typographic.isEmpty() || family.isEmpty() || typographic == family;
    }
    int selection = (italic ? 0x0001 : 0) | (bold ? 0x0020 : 0) | (regular ? 0x0040 : 0);
    if (!fWorkingCopy.fIsSymbol && !fWorkingCopy.IsVariable() && instance->NameWWSFamily().DefaultName().isEmpty() &&
        instance->NameWWSSubfamily().DefaultName().isEmpty())
        selection |= 0x0100;
    instance->SetSelection(selection);
    TGlobalMetrics &global = fWorkingCopy.fGlobalMetrics;
    global.SetFlags(global.Flags() | 0x0003);
}

void TExportTableAssembly::fillCPAL()
{
    auto *cpal = fFontTables.Typed<TTableCPAL>("CPAL");
    cpal->Clear();
    const TPalettesList &palettes = fWorkingCopy.Palettes();
    if (palettes.empty())
        return;
    cpal->NumPaletteEntries = quint16(palettes.front().fColors.size());
    for (const TFontPalette &palette : palettes) {
        cpal->Palettes.push_back(TCPALPalette{quint16(cpal->Colors.size())});
        for (TAlphaColor color : palette.fColors)
            cpal->Colors.push_back(TCPALColor{quint32(color)});
    }
}

void TExportTableAssembly::fillGlyphData()
{
    auto *colr = fFontTables.Typed<TTableCOLR>("COLR");
    auto *svg = fFontTables.Typed<TTableSVG>("SVG ");
    auto *hmtx = fFontTables.Typed<TTableHmtx>("hmtx");
    auto *vmtx = fFontTables.Typed<TTableVmtx>("vmtx");
    auto *post = fFontTables.Typed<TTablePost>("post");
    const TColorFormat color = fOptions.ColorFormat;
    const bool withColr = color == cfBoth || color == cfCOLR;
    const bool withSvg = color == cfBoth || color == cfSVGCPAL || color == cfSVG;
    const bool withHinting = fOptions.IncludeHinting == tsvDefault;
    // A CFF font names its glyphs in its charset; post keeps no names.
    const bool cff = fOptions.ExportAsCFF;
    const bool withNames = fOptions.IncludeGlyphNames != gnsNone && !cff;
    const bool calcOverlap = FontExportSettings().FontExportCalcOverlap();
    const int count = fWorkingCopy.Count();
    // The glyphs' descriptions and metrics are gathered first, the tables
    // filled from them in glyph order after. The gathering runs on several
    // threads only when every glyph holds a layer of the master and no
    // overlap is checked: then finding a layer only looks it up, and
    // describing a glyph writes nothing but the point box and component list
    // its own outline keeps, which no other glyph's description reads (a
    // composite names its components' indexes only). Otherwise the glyphs
    // are described one after the other, each layer made when it is missing.
    const bool atOnce = !calcOverlap && EveryGlyphHoldsMaster(fWorkingCopy, fMasterDst);
    std::vector<TDescribedGlyph> described(std::size_t(qMax(count, 0)));
    std::vector<TByteWriter> buffers(atOnce ? std::size_t((count + kDescribedBatch - 1) / kDescribedBatch) : 1);
    // Describes glyphs aFirst to aEnd into aBuffer, stopping at the first
    // that fails.
    const auto describe = [&](int aFirst, int aEnd, int aBuffer) {
        TByteWriter &scratch = buffers[std::size_t(aBuffer)];
        for (int i = aFirst; i < aEnd; ++i) {
            TDescribedGlyph &d = described[std::size_t(i)];
            d.Buffer = aBuffer;
            try {
                TGlyphLayerMaster *layer = fWorkingCopy[i]->Layers().ForceMaster(&fMasterDst, true);
                const TOutlineMetrics &metrics = layer->Metrics();
                qint64 start = -1;
                if (!cff) {
                    TOutlineBase *outline = layer->Outline();
                    // Overlap flags are only worth the validation when asked for.
                    bool overlapping = false;
                    if (calcOverlap) {
                        TElementSelection elements, components;
                        overlapping = outline->CheckIntersectingElements(elements, components, nullptr, nullptr);
                    }
                    start = scratch.Position();
                    outline->SaveToStreamTTF(scratch, overlapping, withHinting);
                    d.End = scratch.Position();
                }
                d.LSB = metrics.IntValueHmxtLSB();
                // head says the left side bearing is the description's xMin;
                // a composite's box is rounded outwards there, which the
                // metrics' rounding of a half unit can miss, so the written
                // value is taken.
                if (start >= 0 && d.End - start >= 10)
                    d.LSB = qint16(quint16(quint8(scratch.Data()[start + 2]) << 8 | quint8(scratch.Data()[start + 3])));
                d.AW = metrics.IntValueAW();
                if (vmtx) {
                    d.TSB = metrics.IntValueHmxtTSB();
                    d.AH = metrics.IntValueAH();
                }
            } catch (...) {
                d.Failure = std::current_exception();
                return;
            }
        }
    };
    if (atOnce)
        ParallelForRanges(count, kDescribedBatch,
                          [&](int aFirst, int aEnd) { describe(aFirst, aEnd, aFirst / kDescribedBatch); });
    else
        describe(0, count, 0);
    // Where each buffer starts once they are laid end to end.
    std::vector<qint64> bases(buffers.size(), 0);
    qint64 total = 0;
    for (std::size_t b = 0; b < buffers.size(); ++b) {
        bases[b] = total;
        total += buffers[b].Position();
    }
    QList<qint64> ends;
    ends.reserve(count);
    for (int i = 0; i < count; ++i) {
        TGlyphContainer *glyph = fWorkingCopy[i];
        if (withColr && !glyph->ColorGlyphs().IsEmpty()) {
            colr->BaseGlyphs.push_back(TColrBaseGlyph{quint16(i), quint16(colr->GlyphLayers.size()),
                                                      quint16(glyph->ColorGlyphs().Count())});
            for (const TColorGlyph &layer : glyph->ColorGlyphs())
                colr->GlyphLayers.push_back(
                    TColrGlyphLayer{quint16(layer.fGlyph->GetGlyphIndex()), quint16(layer.fPaletteEntryIndex)});
        }
        if (withSvg && !glyph->ColorSVGDocument().isEmpty())
            svg->AddDocument(i, glyph->ColorSVGDocument());
        const TDescribedGlyph &d = described[std::size_t(i)];
        if (d.Failure)
            std::rethrow_exception(d.Failure);
        hmtx->AddHorizontalMetrics(d.LSB, d.AW);
        if (vmtx)
            vmtx->AddVerticalMetrics(d.TSB, d.AH);
        if (cff)
            continue;
        ends << bases[std::size_t(d.Buffer)] + d.End;
        if (withNames)
            post->AddPostScriptName(glyph->Name().toLatin1());
    }
    if (cff)
        return;
    QByteArray scratch;
    if (buffers.size() == 1) {
        scratch = buffers.front().TakeData();
    } else {
        scratch.reserve(total);
        for (TByteWriter &buffer : buffers)
            scratch.append(buffer.TakeData());
    }
    AssembleGlyf(scratch, ends, *fFontTables.Typed<TTableGlyf>("glyf"), *fFontTables.Typed<TTableLoca>("loca"));
}

void TExportTableAssembly::AssembleGlyf(const QByteArray &aScratch, const QList<qint64> &aEnds, TTableGlyf &aGlyf,
                                        TTableLoca &aLoca)
{
    TTableGlyf *glyf = &aGlyf;
    TTableLoca *loca = &aLoca;
    qint64 total = aScratch.size();
    qint64 start = 0;
    for (qint64 end : aEnds) {
        total += (end - start) % 2;
        start = end;
    }
    const bool pad = total < kShortLocaLimit;
    QByteArray &data = glyf->Stream();
    data.reserve(total);
    loca->Clear();
    start = 0;
    for (qint64 end : aEnds) {
        loca->AddOffset(quint32(data.size()));
        data.append(aScratch.constData() + start, end - start);
        if (pad && (end - start) % 2 != 0)
            data.append('\0');
        start = end;
    }
    loca->AddOffset(quint32(data.size()));
    // A glyf table with no bytes would be dropped as empty; every offset
    // stays 0 and the table holds one byte.
    if (data.isEmpty())
        data.append('\0');
}

void TExportTableAssembly::fillCmap()
{
    auto *cmap = fFontTables.Typed<TTableCmap>("cmap");
    cmap->Clear();
    const TCharacterList &characters = fWorkingCopy.Characters();
    TCmapRecordSet set;
    set.Symbol = fWorkingCopy.fIsSymbol;
    set.LastResort = fWorkingCopy.fGlobalMetrics.LastResort();
    set.Legacy = !fOptions.ExcludeLegacyFontData;
    for (int i = 0; i < characters.Count(); ++i)
        if (characters.GetItem(i)->Glyph())
            set.HighestCodepoint = qMax<int>(set.HighestCodepoint, int(characters.GetItem(i)->Codepoint()));
    set.VariationSequences = fWorkingCopy.UniVarSequences().Count() > 0;
    cmap->AddExporterEncodingRecords(set);
    for (int i = 0; i < characters.Count(); ++i) {
        const TCharacterContainer *character = characters.GetItem(i);
        if (character->Glyph())
            cmap->AddCharacterEx(character->Glyph()->GetGlyphIndex(), int(character->Codepoint()), !set.Symbol);
    }
    TCmapEncodingSubTable *sequences = cmap->GetCmapEncodingSubTable(kPlatformUnicode, 5);
    if (!sequences)
        return;
    for (const TUniVarSequence &sequence : fWorkingCopy.UniVarSequences()) {
        if (!sequence.Glyph)
            continue;
        // A sequence whose glyph carries the base character is the default one.
        const bool isDefault = sequence.Glyph->fCodepoints.Contains(sequence.Base);
        sequences->UnicodeVariationSequences().AddSequence(sequence.Base, sequence.Selector,
                                                           isDefault ? -sequence.Base : sequence.Glyph->GetGlyphIndex());
    }
}

void TExportTableAssembly::fillGasp()
{
    if (fWorkingCopy.GaspRanges().empty())
        return;
    auto *gasp = AddTable<TTableGasp>(fFontTables);
    for (const TGaspRange &range : fWorkingCopy.GaspRanges())
        gasp->AddRange(range.RangeMaxPPEM, range.RangeGaspBehavior);
}

void TExportTableAssembly::fillMetricsTables()
{
    const TVarInstance &instance = fWorkingCopy.GetDefaultVarInstance();
    const std::unique_ptr<TMetricsInstance> metricsInstance = fWorkingCopy.FontMasters().MetricsNeeded(fMasterDst);
    const TVariationMetrics &metrics = metricsInstance->Metrics();
    const TMetricsExtended &metricsEx = metricsInstance->MetricsEx();
    const TGlobalMetrics &global = fWorkingCopy.fGlobalMetrics;
    const bool cff = fOptions.ExportAsCFF;
    fVersion = TFixedRec::FromRaw(qint32(cff ? kSfntVersionCFF : kSfntVersionTrueType));
    auto *head = fFontTables.Typed<TTableHead>("head");
    head->MetricsExport(global, instance, fCalculatedProperties);
    if (auto *loca = fFontTables.Typed<TTableLoca>("loca")) {
        loca->UpdateIndexToLocFormat();
        head->IndexToLocFormat = loca->indexToLocFormat;
    }
    auto *hhea = fFontTables.Typed<TTableHhea>("hhea");
    hhea->MetricsExport(global, metrics, 0, fCalculatedProperties, metricsEx);
    fFontTables.Typed<TTableMaxp>("maxp")->ExportData(global, fCalculatedProperties, fWorkingCopy.Count(), cff,
                                                      fOptions.IncludeHinting == tsvDefault);
    fFontTables.Typed<TTableOS_2>("OS/2")->ExportData(global, metrics, fWorkingCopy.fIsSymbol, fCalculatedProperties,
                                                      instance);
    fFontTables.Typed<TTablePost>("post")->ExportData(metrics, metricsEx, instance);
    if (auto *gasp = fFontTables.Typed<TTableGasp>("gasp"))
        gasp->MetricsExport(metrics);
    auto *hmtx = fFontTables.Typed<TTableHmtx>("hmtx");
    hmtx->SetAllowRepeatLastWidth(!cff);
    hmtx->UpdateNumberOfHMetrics();
    hhea->NumberOfHMetrics = hmtx->numberOfHMetrics();
    if (auto *vmtx = fFontTables.Typed<TTableVmtx>("vmtx")) {
        vmtx->UpdateNumberOfVMetrics();
        auto *vhea = fFontTables.Typed<TTableVhea>("vhea");
        vhea->NumOfLongVerMetrics = vmtx->NumOfLongVerMetrics();
        vhea->MetricsExport(metrics, fCalculatedProperties);
    }
    if (auto *meta = fFontTables.Typed<TTableMeta>("meta"))
        meta->GlobalMetricsExport(global);
}

// --- Further tables ----------------------------------------------------------

void TExportTableAssembly::addFurtherTables()
{
    fEvents.Check();
    fEvents.Report(21);
    addHintingTables();
    fillName();
    fEvents.Check();
    auto *name = fFontTables.Typed<TTableName>("name");
    TNameTableForLayout layoutNames(*name, fWorkingCopy.fIsSymbol);
    TOpenTypeFeatureSet &features = fWorkingCopy.GetFeatureSet();
    features.FeatureParams().AddToName(layoutNames, features.Features());
    TVarExporter varExporter(fWorkingCopy);
    addLayoutTables(varExporter);
    addLegacyKern();
    fEvents.Check();
    addVariationData(varExporter);
    cleanUpLayout();
    fEvents.Report(66);
}

void TExportTableAssembly::addHintingTables()
{
    // TrueType instructions mean nothing to CFF outlines.
    if (fOptions.IncludeHinting != tsvDefault || fOptions.ExportAsCFF)
        return;
    for (const TKeptTable &kept : fWorkingCopy.HintingTables()) {
        auto table = std::make_unique<TTableHinting>(kept.fTag);
        table->Stream() = kept.fData;
        fFontTables.Add(std::move(table));
    }
}

void TExportTableAssembly::fillName()
{
    auto *name = AddTable<TTableName>(fFontTables);
    name->Clear();
    const bool symbol = fWorkingCopy.fIsSymbol;
    if (!fOptions.ExcludeLegacyFontData)
        name->AddPlatform(kPlatformMacintosh, 0);
    name->AddPlatform(kPlatformWindows, symbol ? 0 : 1);
    const TGlobalMetrics &global = fWorkingCopy.fGlobalMetrics;
    const TVarInstance &instance = fWorkingCopy.GetDefaultVarInstance();
    const auto store = [name](const TSingleNameList &aNames, quint16 aNameID) {
        TSingleNameList names;
        names.Assign(aNames);
        names.ClearEmpty();
        name->FromSingleNameList(names, aNameID);
    };
    // The names come as the font holds them. The naming rules (name
    // variables, recalculated family and style names) run in the preparation
    // before this, once they exist.
    const auto pair = [&](const TSingleNameList &aName, const TSingleNameList &aTypographic, quint16 aNameID,
                          quint16 aTypographicID) {
        if (aName.DefaultName().isEmpty()) {
            store(aTypographic, aNameID);
            return;
        }
        store(aName, aNameID);
        // Compared on copies: the comparison sorts both lists.
        TSingleNameList name, typographic;
        name.Assign(aName);
        typographic.Assign(aTypographic);
        if (!typographic.Same(name))
            store(aTypographic, aTypographicID);
    };
    store(global.NameCopyright(), 0);
    pair(instance.NameFontFamily(), instance.NameTypographicFamily(), 1, 16);
    pair(instance.NameFontSubfamily(), instance.NameTypographicSubfamily(), 2, 17);
    store(instance.NameUniqueFontID(), 3);
    store(instance.NameFullFontName(), 4);
    store(instance.NameVersion(), 5);
    store(instance.NamePostScript(), 6);
    store(global.NameTrademark(), 7);
    store(global.NameVendor(), 8);
    store(global.NameDesigner(), 9);
    store(global.NameDescription(), 10);
    store(global.NameVendorURL(), 11);
    store(global.NameDesignerURL(), 12);
    store(global.NameLicense(), 13);
    store(global.NameLicenseURL(), 14);
    store(instance.NameCompatibleFull(), 18);
    store(global.NameSample(), 19);
    store(instance.NamePostScriptCIDFindfontName(), 20);
    store(instance.NameWWSFamily(), 21);
    store(instance.NameWWSSubfamily(), 22);
    store(global.NamePaletteBackgroundLight(), 23);
    store(global.NamePaletteBackgroundDark(), 24);
    if (fWorkingCopy.IsVariable())
        store(global.NameVarPostScriptPrefix(), 25);
}

void TExportTableAssembly::addLayoutTables(TVarExporter &aVarExporter)
{
    fEvents.Check();
    fEvents.Report(QStringLiteral("Collecting OpenType layout features"), 22);
    TOpenTypeFeatureSet &features = fWorkingCopy.GetFeatureSet();
    features.PrepareBeforeSplit();
    fEvents.Report(23);
    TOpenTypeFeatureSplitter splitter(&features);
    splitter.Split();
    // The tables are made and reported here, in their order; their bytes are
    // written below, away from the events.
    fEvents.Check();
    TTableGSUB *gsub = nullptr;
    if (!splitter.GSUBSet().Scripts().IsEmpty()) {
        gsub = AddTable<TTableGSUB>(fFontTables);
        fEvents.Report(25);
    }
    fEvents.Check();
    TTableGPOS *gpos = nullptr;
    if (!splitter.GPOSSet().Scripts().IsEmpty()) {
        gpos = AddTable<TTableGPOS>(fFontTables);
        fEvents.Report(35);
    }
    fEvents.Check();
    TTableGDEF *gdef = nullptr;
    if (fFontTables.TableByName("GSUB") || fFontTables.TableByName("GPOS") ||
        TGDEFOpenTypeFeatureSetWriter::HasLigatureCarets(features)) {
        gdef = AddTable<TTableGDEF>(fFontTables);
        fEvents.Report(45);
    }
    // GSUB, GPOS and GDEF share the class numbering, the mark filtering sets
    // and the variation store, so they are written one after the other.
    const auto writeLayout = [&] {
        const auto write = [](TVirtualOpenTypeFeatureSet &aPart, auto *aTable) {
            aTable->fMaxContext = aPart.GetMaxContext();
            TByteWriter writer;
            aPart.SaveToFontStream(writer);
            aTable->Data() = writer.TakeData();
        };
        if (gsub)
            write(splitter.GSUBSet(), gsub);
        if (gpos)
            write(splitter.GPOSSet(), gpos);
        // Writing the lookups fills the mark filtering sets GDEF lists.
        if (gdef) {
            TByteWriter writer;
            features.SaveToFontGDEFStream(writer);
            gdef->Data() = writer.TakeData();
        }
    };
    if (encodesGvarBesideLayout()) {
        // The layout's writers keep to the layout model, the glyphs' order,
        // types and flags and the masters and axes they read; the gvar
        // encoding builds only each glyph's layer interpolator. A failure of
        // the layout is raised first, as when the layout came first; the
        // encoding keeps its own for the gvar table.
        std::exception_ptr layoutFailure;
        ParallelFor(2, [&](int aTask) {
            if (aTask == 1) {
                aVarExporter.EncodeGvarGlyphs();
                return;
            }
            try {
                writeLayout();
            } catch (...) {
                layoutFailure = std::current_exception();
            }
        });
        if (layoutFailure)
            std::rethrow_exception(layoutFailure);
    } else {
        writeLayout();
    }
    for (TVirtualOpenTypeFeatureSet *part : {&splitter.GSUBSet(), &splitter.GPOSSet()})
        for (int i = 0; i < part->Features().Count(); ++i) {
            const TOpenTypeFeatureTagRec tag = TOpenTypeFeatureTagRec::FromSignature(part->Features()[i]->Tag());
            if (!fFeatureTags.Contains(tag))
                fFeatureTags.AddFeature(tag);
        }
    fFeatureTags.SortByTag();
    fEvents.Report(46);
}

void TExportTableAssembly::addLegacyKern()
{
    if (!fOptions.IncludeLegacyKern)
        return;
    auto *kern = AddTable<TTableKern>(fFontTables);
    TKerningConverter().GPOSToKern(fWorkingCopy.GetFeatureSet(), *kern);
    // Without plain pair kerning of encoded glyphs there is nothing to say.
    if (kern->IsEmpty())
        fFontTables.DeleteTableByName("kern");
}

bool TExportTableAssembly::encodesGvarBesideLayout() const
{
    if (fOptions.ExportVar != evVariable || !fWorkingCopy.IsVariable())
        return false;
    // The glyphs' headers read the axes' positions, which STAT's writer
    // renumbers before gvar is written; the encoding goes ahead only where
    // that renumbering changes nothing. The names and value maps the
    // variation tables change on the way are never read by it.
    const TVariationAxes &axes = fWorkingCopy.VariationAxes();
    int used = 0;
    for (int i = 0; i < axes.Count(); ++i) {
        const TVariationAxis &axis = *axes.Items(i);
        if (axis.ItemIndex() != i || axis.LocationIndex() != (axis.axisUsed ? used++ : -1))
            return false;
    }
    return true;
}

void TExportTableAssembly::addVariationData(TVarExporter &aExporter)
{
    const QString activity = QStringLiteral("Collecting variable font data");
    fEvents.Check();
    fEvents.Report(activity, 47);
    if (fOptions.ExportVar != evVariable)
        fWorkingCopy.RemoveVar();
    TTableName &name = *fFontTables.Typed<TTableName>("name");
    // The writers are given a fresh table each; a progress step names the
    // tables written so far by its dots.
    const auto write = [&](auto *aTable, void (TVarExporter::*aWriter)(TByteWriter &), int aDots, int aPercentage) {
        TByteWriter writer;
        (aExporter.*aWriter)(writer);
        aTable->Stream() = writer.TakeData();
        fEvents.Report(activity + QString(aDots, QLatin1Char('.')), aPercentage);
    };
    // A static font keeps its axes (made global) for STAT.
    if (fWorkingCopy.VariationAxes().Count() > 0) {
        fWorkingCopy.VariationAxes().AddToName(name.NameList);
        fWorkingCopy.StyleAttributes().AddToName(name.NameList);
        TByteWriter writer;
        aExporter.SaveToStreamSTAT(writer);
        AddTable<TTableSTAT>(fFontTables)->Stream() = writer.TakeData();
    }
    if (fOptions.ExportVar == evVariable && fWorkingCopy.IsVariable()) {
        fWorkingCopy.VarInstances().AddToName(name.NameList);
        fWorkingCopy.VariationAxes().Optimize();
        fEvents.Report(activity + QLatin1Char('.'), 50);
        if (fWorkingCopy.VariationAxes().HasAxisValueMaps())
            write(AddTable<TTableAvar>(fFontTables), &TVarExporter::SaveToStreamAvar, 2, 54);
        write(AddTable<TTableFvar>(fFontTables), &TVarExporter::SaveToStreamFvar, 3, 58);
        write(AddTable<TTableGvar>(fFontTables), &TVarExporter::SaveToStreamGvar, 4, 62);
        fWorkingCopy.FontMasters().NormalizeCaret();
        fEvents.Report(activity + QStringLiteral("....."), 63);
        if (fWorkingCopy.FontMasters().HasVariableMetrics())
            write(AddTable<TTableMVAR>(fFontTables), &TVarExporter::SaveToStreamMVAR, 6, 63);
    }
    fEvents.Report(65);
}

void TExportTableAssembly::cleanUpLayout()
{
    int maxContext = 0;
    for (const char *tag : {"GPOS", "GSUB"}) {
        TFontTable *table = fFontTables.TableByName(tag);
        if (!table || table->IsEmpty()) {
            fFontTables.DeleteTableByName(tag);
            continue;
        }
        const qint32 context = SameTag(table->TableTag(), TTag("GPOS")) ? static_cast<TTableGPOS *>(table)->fMaxContext
                                                                         : static_cast<TTableGSUB *>(table)->fMaxContext;
        maxContext = qMax(maxContext, qMax(0, int(context)));
    }
    const bool layout = fFontTables.TableByName("GSUB") || fFontTables.TableByName("GPOS");
    if (!fOptions.ExcludeLegacyFontData && layout && !fOptions.ExcludeDSIG)
        AddTable<TTableDSIG>(fFontTables);
    fFontTables.Typed<TTableOS_2>("OS/2")->usMaxContext = quint16(maxContext);
}

void TExportTableAssembly::selectColorTables()
{
    const bool colrEmpty = fFontTables.TableByName("COLR")->IsEmpty();
    const bool svgEmpty = fFontTables.TableByName("SVG ")->IsEmpty();
    QList<const char *> removed;
    if ((colrEmpty && svgEmpty) || fOptions.ColorFormat == cfNone)
        removed = {"COLR", "CPAL", "SVG "};
    else if (fOptions.ColorFormat == cfCOLR)
        removed = {"SVG "};
    else if (fOptions.ColorFormat == cfSVGCPAL)
        removed = {"COLR"};
    else if (fOptions.ColorFormat == cfSVG)
        removed = {"COLR", "CPAL"};
    for (const char *tag : removed)
        fFontTables.DeleteTableByName(tag);
}

void TExportTableAssembly::addUnknownTables()
{
    for (const TKeptTable &kept : fWorkingCopy.UnknownTables()) {
        auto table = std::make_unique<TTableUnknown>(kept.fTag);
        table->Stream() = kept.fData;
        fFontTables.Add(std::move(table));
    }
}

void TExportTableAssembly::writeFont(QByteArray &aData)
{
    fEvents.Check();
    fEvents.Report(67);
    fEvents.Report(68);
    fEvents.Check();
    fEvents.Report(69);
    const QStringList order = TableOffsetOrderList(fOptions.ExportAsCFF);
    fEvents.Report(70);
    fEvents.Check();
    fEvents.Report(QStringLiteral("Export font data"), 71);
    const auto onTable = [this](int aIndex, int aCount, bool aWritten) {
        if (!aWritten) {
            fEvents.Check();
            return;
        }
        // The share of tables written so far, as a point of the range 71 to 80.
        const long fraction = std::lround(aIndex * 100.0 / aCount);
        fEvents.Report(71 + int(std::lround(fraction * (80 - 71) / 100.0)));
    };
    TByteWriter writer;
    WriteSfnt(writer, fFontTables, quint32(fVersion.Raw()), order, onTable);
    fEvents.Check();
    fEvents.Report(81);
    fEvents.Report(90);
    aData = writer.TakeData();
}

} // namespace vt
