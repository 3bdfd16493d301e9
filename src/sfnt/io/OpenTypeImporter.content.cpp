// The content steps of the import: characters and variation sequences from
// cmap, palettes, colour layers and SVG documents, the layout model, the
// names and the legacy kerning.
#include "sfnt/io/OpenTypeImporter.h"

#include "document/CharacterList.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "featurecode/volt/volt.compiler.h"
#include "framework/UnitWarningCollector.h"
#include "layout/GDEFOpenTypeFeatureSetReader.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/OpenTypeFeatureSetReader.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "sfnt/TableCOLR.h"
#include "sfnt/TableCPAL.h"
#include "sfnt/KerningConverter.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TableKern.h"
#include "sfnt/TableName.h"
#include "sfnt/TableOTBase.h"
#include "sfnt/TableSVG.h"
#include "sfnt/TableTSIV.h"
#include "sfnt/io/LegacyKerning.h"

#include <QDomDocument>

namespace vt {

namespace {

// Turns the loaded tables in fFontTables into document content in fFontContainer; a missing table
// is no error here. The steps depend on each other's results. ImportCharacters needs the glyph
// count and decides whether the font is a symbol font, which ImportNames reads to choose its
// records. Palettes precede the colour layers that are checked against them. The layout may
// already have been read on another thread, in which case ImportOpenTypeFeatures only takes over
// the outcome. VOLT source and legacy kerning then work on the same feature set, so they follow
// it.
constexpr int kPlatformUnicode = 0;
constexpr int kPlatformMacintosh = 1;
constexpr int kPlatformWindows = 3;

// Control codes that Mac Roman subtables map as they are: null, backspace,
// tab, carriage return and group separator.
bool IsUnconvertedMacCode(int aCode)
{
    return aCode == 0 || aCode == 8 || aCode == 9 || aCode == 13 || aCode == 29;
}

} // namespace

// --- Characters --------------------------------------------------------------

void TOpenTypeImporter::addMapping(qint64 aCodepoint, int aGlyphIndex, bool aSkipGlyph0)
{
    // A mapping to the missing glyph says that the character is not covered. Entering it would
    // make the character look covered and, as the first mapping wins, keep a later subtable from
    // giving it a real glyph.
    if (aSkipGlyph0 && aGlyphIndex == 0)
        return;
    if (!fFontContainer.ValidGlyphId(aGlyphIndex))
        return;
    // A subtable lists its code points in ascending order, so one past the
    // last character so far is new without a search.
    const TCharacterList &characters = fFontContainer.Characters();
    // With U+0041 and U+0042 entered, U+0043 lies beyond the last and is added unsearched; U+0041
    // from a second subtable does not, so it is looked up and refused. The shortcut needs a sorted
    // list, as only then is the last character the highest.
    const bool beyondLast = characters.SortedByCodepoint()
                            && (characters.Count() == 0 || aCodepoint > characters.Last()->Codepoint());
    if (!beyondLast && fFontContainer.CharacterByCodepoint(aCodepoint))
        return; // the first subtable that maps a code point wins
    fFontContainer.AddCharacter(aCodepoint, aGlyphIndex);
}

// Subtables are tried by rank: Windows Unicode (1, then 10), Windows symbol, other Windows
// encodings, Macintosh, then the Unicode platform. The fallbacks are used only while no character
// has been found, except that Macintosh control codes are always considered once the symbol case
// is past.
void TOpenTypeImporter::ImportCharacters()
{
    fFontContainer.Characters().Clear();
    const auto *cmap = fFontTables.Typed<TTableCmap>("cmap");
    if (!cmap)
        return;
    // Glyph 0 counts as the missing glyph only when it is nameless or called .notdef; under
    // another name its mappings are kept. importSequence calls this step before importGlyphNames
    // has put names from the file on the glyphs.
    const bool skipGlyph0 = fFontContainer.Count() > 0
                            && (fFontContainer[0]->Name().isEmpty() || fFontContainer[0]->Name() == ".notdef");
    const auto addAll = [&](const TCmapEncodingSubTable &aSubTable) {
        for (int i = 0; i < aSubTable.Count(); ++i)
            addMapping(aSubTable.Get(i).Character, aSubTable.Get(i).GlyphIndex, skipGlyph0);
    };
    const auto hasCharacters = [&] { return fFontContainer.Characters().Count() > 0; };

    // Encoding 1 covers the code points up to U+FFFF and goes first, so where both subtables map a
    // character its glyph wins; encoding 10 then adds what is left, such as U+1F600.
    if (const TCmapEncodingSubTable *bmp = cmap->GetCmapEncodingSubTable(kPlatformWindows, 1))
        addAll(*bmp);
    if (const TCmapEncodingSubTable *full = cmap->GetCmapEncodingSubTable(kPlatformWindows, 10)) {
        addAll(*full);
        // Format 13 maps whole ranges to a single glyph, as last-resort fonts do.
        // importFontWideMetrics passes the flag on to the global metrics, so it has to run after
        // this step.
        fLastResort = full->SubTableFormat() == 13;
    }
    // A font that has Unicode mappings as well as a symbol subtable stays a Unicode font: the
    // symbol subtable is not read and the flag is not set here.
    if (!hasCharacters())
        if (const TCmapEncodingSubTable *symbol = cmap->GetCmapEncodingSubTable(kPlatformWindows, 0)) {
            fFontContainer.fIsSymbol = true;
            addAll(*symbol);
        }
    // A symbol font takes no characters from the remaining subtables, even if its symbol subtable
    // gave none, but its variation sequences are still read.
    if (fFontContainer.fIsSymbol)
        return importVariationSequences();

    if (!hasCharacters())
        for (int e = 0; e < cmap->NumberOfEncodingTables(); ++e) {
            const TCmapEncodingTableEntry *entry = cmap->GetCmapEncodingTableEntry(e);
            // Encodings 0, 1 and 10 had their turn above. The test for characters stands before
            // the loop, so several of the remaining subtables can add to each other.
            if (entry->PlatFormID == kPlatformWindows && entry->PlatformSpecificEncodingID > 1
                && entry->PlatformSpecificEncodingID != 10)
                addAll(entry->CmapEncodingSubTable);
        }
    if (const TCmapEncodingSubTable *mac = cmap->GetCmapEncodingSubTable(kPlatformMacintosh, 0)) {
        // Taken before the loop because addMapping changes the answer: asked anew for each code,
        // it would turn true after the first character and stop the conversion of all the others.
        const bool hadCharacters = hasCharacters();
        for (int i = 0; i < mac->Count(); ++i) {
            const int code = mac->Get(i).Character;
            if (IsUnconvertedMacCode(code)) {
                addMapping(code, mac->Get(i).GlyphIndex, skipGlyph0);
                continue;
            }
            // When an earlier subtable gave characters, -1 drops every code but the control codes
            // handled above. Otherwise the Mac Roman code is converted first: 0x80 becomes U+00C4,
            // for example.
            const int unicode = hadCharacters ? -1 : MacRomanToUnicode(code);
            if (unicode >= 0)
                addMapping(unicode, mac->Get(i).GlyphIndex, skipGlyph0);
        }
    }
    if (!hasCharacters())
        for (int e = 0; e < cmap->NumberOfEncodingTables(); ++e) {
            const TCmapEncodingTableEntry *entry = cmap->GetCmapEncodingTableEntry(e);
            if (entry->PlatFormID == kPlatformUnicode)
                addAll(entry->CmapEncodingSubTable);
        }
    // Must follow all the mappings, since a default sequence finds its glyph through the base
    // character.
    importVariationSequences();
}

void TOpenTypeImporter::importVariationSequences()
{
    const auto *cmap = fFontTables.Typed<TTableCmap>("cmap");
    const TCmapEncodingSubTable *sequences = cmap ? cmap->GetCmapEncodingSubTable(kPlatformUnicode, 5) : nullptr;
    if (!sequences)
        return;
    const TUnicodeVariationSequences &list = sequences->UnicodeVariationSequences();
    for (int i = 0; i < list.Count(); ++i) {
        const TVariationSequence &sequence = list.Get(i);
        TGlyphContainer *glyph = nullptr;
        // A default sequence names no glyph: it shows the one cmap gives the base character, and
        // is dropped if the base is unmapped. Any other sequence brings its own glyph index, which
        // must exist in the font.
        if (sequence.IsDefault()) {
            if (!fFontContainer.GlyphByCodepoint(sequence.Base, glyph))
                continue;
        } else {
            if (!fFontContainer.ValidGlyphId(sequence.GlyphIndex))
                continue;
            glyph = fFontContainer[sequence.GlyphIndex];
        }
        fFontContainer.UniVarSequences().AddSequence(sequence.Base, sequence.Selector, glyph);
    }
}

// --- Colour data -------------------------------------------------------------

void TOpenTypeImporter::ImportColorData()
{
    // The palettes come first because importColorLayers drops layers whose palette entry the
    // document does not know.
    importPalettes();
    importColorLayers();
    importSVGDocuments();
}

void TOpenTypeImporter::importPalettes()
{
    const auto *cpal = fFontTables.Typed<TTableCPAL>("CPAL");
    // Without a CPAL table the list is empty, so the body may use cpal unchecked, and InitPalette
    // below still runs.
    for (const TCPALPalette &palette : cpal ? cpal->Palettes : std::vector<TCPALPalette>{}) {
        TFontPalette fontPalette;
        for (int k = 0; k < cpal->NumPaletteEntries; ++k) {
            // Palettes are windows into one shared colour list. With FirstColorIndex 4 and three
            // entries the indexes are 4, 5 and 6; if the list holds six colours, the last entry
            // gets 0.
            const size_t index = size_t(palette.FirstColorIndex) + size_t(k);
            // The CPAL reader keeps only colours the table holds; an entry
            // past them reads as transparent black.
            fontPalette.fColors.append(index < cpal->Colors.size() ? TAlphaColor(cpal->Colors[index].Color) : 0);
        }
        fFontContainer.Palettes().push_back(std::move(fontPalette));
    }
    fFontContainer.InitPalette();
}

void TOpenTypeImporter::importColorLayers()
{
    // Tested before the table is fetched: readTableDirectory removes empty tables, so a version 1
    // COLR may be gone by now and only the stored version tells of it.
    if (fUnreadColrVersion >= 1) {
        // Version 1 paint graphs are not modelled: the table loads empty and a
        // re-export would lose its colour glyphs, which the caller must know.
        warn(QStringLiteral("COLR version %1 colour glyphs are not imported; exporting the font drops them.")
                 .arg(fUnreadColrVersion));
    }
    const auto *colr = fFontTables.Typed<TTableCOLR>("COLR");
    if (!colr)
        return;
    // Layers naming a glyph or entry the font lacks would draw nothing; they
    // are left out, but the user must learn that the font's colour is not whole.
    int leftOut = 0;
    for (const TColrBaseGlyph &base : colr->BaseGlyphs) {
        // The layers of a base glyph are the half-open range from first to end. First 10 with 3
        // layers gives end 13; in a list of 12 layers the whole record is dropped and leftOut
        // grows by 3, although two of its layers exist.
        const size_t first = base.FirstLayerIndex;
        const size_t end = first + base.NumLayers;
        // A record reaching past the layer list, or colouring a glyph the
        // font lacks, loses all its layers.
        if (!fFontContainer.ValidGlyphId(base.GlyphIndex) || end > colr->GlyphLayers.size()) {
            leftOut += base.NumLayers;
            continue;
        }
        for (size_t k = first; k < end; ++k) {
            const TColrGlyphLayer &layer = colr->GlyphLayers[k];
            // Layers are added in record order, which is their drawing order from bottom to top. A
            // bad layer is counted and the good ones around it stay.
            if (fFontContainer.ValidGlyphId(layer.GlyphIndex) && fFontContainer.ValidPaletteId(layer.PaletteIndex))
                fFontContainer.AddColorLayer(base.GlyphIndex, layer.GlyphIndex, layer.PaletteIndex);
            else
                ++leftOut;
        }
    }
    if (leftOut > 0)
        warn(Format(QStringLiteral("COLR: colour layers left out (missing glyph or palette entry): %d"), {leftOut}));
}

// Reaches both the importer's own list and the program-wide collector. importSequence empties both
// at its start, so a warning given before that is lost.
void TOpenTypeImporter::warn(const QString &aWarning)
{
    fImportWarnings << aWarning;
    TWarningCollector::Add(aWarning);
}

void TOpenTypeImporter::importSVGDocuments()
{
    const auto *svg = fFontTables.Typed<TTableSVG>("SVG ");
    if (!svg)
        return;
    for (const TSVGDocument &document : svg->SVGDocuments) {
        if (document.EndGlyphID < document.StartGlyphID)
            continue;
        // An abort ends only this step and keeps the documents stored so far; importSequence asks
        // again after the layout step and stops there.
        if (checkAbort())
            return;
        if (!fFontContainer.ValidGlyphId(document.StartGlyphID))
            continue;
        TGlyphContainer *glyph = fFontContainer[document.StartGlyphID];
        QDomDocument dom;
        // Content that does not parse as XML is stored byte for byte instead of being lost.
        if (!dom.setContent(document.Document)) {
            glyph->SetColorSVGDocument(document.Document);
            continue;
        }
        // The id the table needs to find a glyph's element means nothing
        // inside the glyph; the exporter sets it again.
        QDomElement root = dom.documentElement();
        // For start glyph 12 only the id "glyph12" is removed; any other id stays, as the document
        // itself may refer to it.
        if (root.attribute(QStringLiteral("id")) == QStringLiteral("glyph%1").arg(document.StartGlyphID))
            root.removeAttribute(QStringLiteral("id"));
        // An indent of -1 makes Qt add no white space, which could otherwise change text inside
        // the drawing.
        glyph->SetColorSVGDocument(dom.toByteArray(-1));
    }
}

// --- Layout ------------------------------------------------------------------

void TOpenTypeImporter::ImportOpenTypeFeatures()
{
    // readLayoutBeside has already run readLayoutTables next to the outlines. Its outcome is
    // passed on here, at the point where an in-order import would read the tables, and the flag is
    // reset so that a further call reads them itself.
    if (fLayoutReadBeside) {
        fLayoutReadBeside = false;
        fLayoutOutcome.PassOn();
    } else {
        readLayoutTables();
    }
    if (fIsReadOnly)
        return;
    fFontContainer.UpdateUsageFlags(true);
    for (int i = 0; i < fFontContainer.Count(); ++i) {
        TGlyphContainer *glyph = fFontContainer[i];
        if (glyph->OTTypeUsed() == gotLigature)
            glyph->SetLigaCompCount(glyph->fLigaCompCountCalc);
    }
}

// Runs either in order or beside the outline steps, on another thread. Only a variable font read
// beside its deltas gets a gate.
void TOpenTypeImporter::readLayoutTables(TMastersGate *aGate)
{
    TOpenTypeFeatureSet &set = fFontContainer.GetFeatureSet();
    set.Clear(true);
    set.SetIsReadOnly(fIsReadOnly);
    const auto *gdef = fFontTables.Typed<TTableOTBase>("GDEF");
    const auto *gsub = fFontTables.Typed<TTableOTBase>("GSUB");
    const auto *gpos = fFontTables.Typed<TTableOTBase>("GPOS");
    // GDEF goes before the lookups because their flags refer to its glyph classes and mark sets.
    if (gdef && !gdef->IsEmpty()) {
        TByteReader reader(gdef->Data());
        TGDEFOpenTypeFeatureSetReader(&set).LoadFromStream(reader);
    }
    if (gsub) {
        TByteReader reader(gsub->Data());
        TGSUBOpenTypeFeatureSetReader(&set).LoadFromStream(reader);
    }
    // GDEF and GSUB can be read while the outlines load; GPOS waits until the masters from the
    // deltas exist. With no gate there is nothing to wait for: the deltas are done, or the font
    // has none.
    if (aGate)
        aGate->Wait();
    if (gpos) {
        TByteReader reader(gpos->Data());
        TGPOSOpenTypeFeatureSetReader(&set).LoadFromStream(reader);
    }
    // A read-only set stays as the tables gave it, without new ids or names.
    if (fIsReadOnly)
        return;
    set.PrepareAfterLoad();
    set.RebuildIds();
    set.BeginUpdate();
    set.CreatePrettyNamesEx(true, true);
    set.EndUpdate();
}

// --- Names -------------------------------------------------------------------

void TOpenTypeImporter::ImportNames()
{
    const auto *name = fFontTables.Typed<TTableName>("name");
    if (!name)
        return;
    const bool isSymbol = fFontContainer.fIsSymbol;
    TGlobalMetrics &global = fFontContainer.fGlobalMetrics;
    TVarInstance &instance = fFontContainer.GetDefaultVarInstance();
    // Name IDs of the name table with the list each one fills. Names shared by the whole family go
    // to the global metrics, those of a single style to the default instance: 16 is the font's
    // name, 17 the style's. ID 15 is reserved and therefore absent.
    const std::pair<quint16, TSingleNameList *> targets[] = {
        {0, &global.NameCopyright()},
        {7, &global.NameTrademark()},
        {8, &global.NameVendor()},
        {9, &global.NameDesigner()},
        {10, &global.NameDescription()},
        {11, &global.NameVendorURL()},
        {12, &global.NameDesignerURL()},
        {13, &global.NameLicense()},
        {14, &global.NameLicenseURL()},
        {16, &global.FontName()},
        {19, &global.NameSample()},
        {23, &global.NamePaletteBackgroundLight()},
        {24, &global.NamePaletteBackgroundDark()},
        {25, &global.NameVarPostScriptPrefix()},
        {1, &instance.NameFontFamily()},
        {2, &instance.NameFontSubfamily()},
        {3, &instance.NameUniqueFontID()},
        {4, &instance.NameFullFontName()},
        {5, &instance.NameVersion()},
        {6, &instance.NamePostScript()},
        {17, &instance.StyleName()},
        {18, &instance.NameCompatibleFull()},
        {20, &instance.NamePostScriptCIDFindfontName()},
        {21, &instance.NameWWSFamily()},
        {22, &instance.NameWWSSubfamily()},
    };
    for (const auto &[nameID, list] : targets)
        name->FillSingleNameList(*list, nameID, isSymbol);

    // Font-specific names (feature parameters, axes, instances, style
    // attributes) are found by their name IDs among the Windows Unicode records.
    TFeatureParams &featureParams = fFontContainer.GetFeatureSet().FeatureParams();
    // In a symbol font the Windows records stand under encoding 0 instead of 1. The list may be
    // missing, which the loop condition below covers.
    const TNamePlatformList *windows = name->NameList.GetNamePlatformList(kPlatformWindows, isSymbol ? 0 : 1);
    for (int l = 0; windows && l < windows->Count(); ++l) {
        const TNameLanguageList *language = windows->Get(l);
        for (int f = 0; f < language->Count(); ++f) {
            const TNameField *field = language->Get(f);
            const qint32 languageID = language->LanguageID;
            // Each record is offered to all four owners, which compare its name ID with those they
            // hold. The axes, instances, style attributes and feature parameters must therefore be
            // loaded before this step, or their names find no owner.
            featureParams.ProcessNaming(languageID, field->NameID, field->NameString);
            fFontContainer.VariationAxes().ProcessNaming(languageID, field->NameID, field->NameString);
            fFontContainer.VarInstances().ProcessNaming(languageID, field->NameID, field->NameString);
            fFontContainer.StyleAttributes().ProcessNaming(languageID, field->NameID, field->NameString);
        }
    }
    // Comes last, when the lists and the font-specific names are filled; a font without a name
    // table returns before it.
    fFontContainer.FixFontNames();
}

// --- Legacy kerning ----------------------------------------------------------

void TOpenTypeImporter::ImportLegacyKerning()
{
    const auto *kern = fFontTables.Typed<TTableKern>("kern");
    if (!kern)
        return;
    // Records that the font has a kern table, whether or not its kerning is used in the end.
    fLegacyKern = true;
    // importSequence runs ImportVOLTSource first: that step may replace layout in this same set,
    // so the test for GPOS kerning must see its result.
    TOpenTypeFeatureSet &set = fFontContainer.GetFeatureSet();
    // Kerning GPOS has already wins: the lookup made from kern would go again
    // at once, leaving only the classes it made, so only they are made.
    if (!set.Lookups().FindByName(kKerningFromKernTable) && HasGPOSKerning(set))
        return TKerningConverter().ForceKernClasses(set, *kern);
    // The kern pairs become a GPOS lookup first; PreferGPOSKerning then settles the choice between
    // that lookup and any kerning the set already had.
    TKerningConverter().KernToGPOS(set, *kern);
    PreferGPOSKerning(set);
}

// --- VOLT source -------------------------------------------------------------

void TOpenTypeImporter::ImportVOLTSource()
{
    const auto *tsiv = fFontTables.Typed<TTableTSIV>("TSIV");
    if (!tsiv)
        return;
    QString source;
    // TSIV holds the source as separate lines; each gets its line break back before compiling.
    for (const QString &line : tsiv->Data())
        source += line + u'\n';
    TOpenTypeFeatureSet &set = fFontContainer.GetFeatureSet();
    TVOLTCompiler compiler(&set);
    compiler.SetVOLTOptions(TVOLTParserOptions{vpoUseGlyphIds, vpoCopyGlyphNames});
    // The source is compiled into a set of its own, so a failure halfway leaves the layout read
    // from the binary tables untouched. Only a result with at least one script is assigned to the
    // font.
    std::unique_ptr<TOpenTypeFeatureSet> compiled;
    try {
        compiler.CompileFeatureSet(source, compiled);
    } catch (const Exception &error) {
        // The source is optional: the font opens with its binary layout.
        fImportWarnings << Format(QStringLiteral("VOLT source in TSIV not compiled: %s"), {error.Message()});
        return;
    }
    // A syntax error leaves no set, and its messages are not shown.
    if (compiled && compiled->Scripts().Count() > 0)
        set.AssignVX14(*compiled);
}

} // namespace vt
