// "otl-roundtrip" moves a font's GDEF, GSUB and GPOS through the layout model
// as an import followed by an export does; "kern-convert" turns a kern table
// into GPOS pair kerning or GPOS pair kerning into a kern table. Every table
// they do not replace is copied byte for byte. tools/oracle/otl_roundtrip.py
// checks both against OTS, fontTools and HarfBuzz.
#include "GlyfCodec.h"
#include "LayoutTables.h"
#include "OtlRoundtrip.h"
#include "RawSfnt.h"
#include "ShapingFont.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "sfnt/KerningConverter.h"
#include "sfnt/TableKern.h"

namespace vt::tool {

namespace {

// With --autoclass the glyphs get their outlines and advance widths, since
// the kerning conversion groups glyphs by their side bearings, and the set
// runs its auto-class after the clean-up that follows loading.
void RunOtlRoundtrip(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const bool autoClass = aArguments.HasFlag(QStringLiteral("--autoclass"));
    TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    TFontContainer font;
    LoadLayoutGlyphs(sfnt, font);
    if (autoClass) {
        DecodeGlyfOutlines(sfnt, font);
        ApplyAdvanceWidths(sfnt, font);
    }
    ReadLayoutTables(sfnt, font);
    const auto edit = [](TOpenTypeFeatureSet &aSet) { aSet.AutoClass(); };
    ReplaceLayoutTables(sfnt, autoClass ? WriteLayoutTables(font, edit) : WriteLayoutTables(font));
    sfnt.Save(aArguments.Positional()[1]);
}

// The kern table's pairs as one lookup under a 'kern' feature of every
// script's default language system, written with the font's other lookups.
void KernToGPOS(TRawSfnt &aSfnt)
{
    if (!aSfnt.Has("kern"))
        throw VtError(QStringLiteral("the font has no kern table"));
    TTableKern kern;
    kern.LoadFromBytes(aSfnt.Table("kern"));
    TFontContainer font;
    LoadLayoutFont(aSfnt, font);
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAbstractFeatureSetLookup *lookup = TKerningConverter().KernToGPOS(set, kern);
    TOpenTypeFeature *feature = set.AddFeature(TagSignature('k', 'e', 'r', 'n'));
    feature->Lookups().Add(lookup);
    if (set.Scripts().IsEmpty())
        set.Scripts().ForceByEnum(TagSignature('D', 'F', 'L', 'T'));
    for (const auto &script : set.Scripts())
        script->ForceLanguage(0)->Features().Add(feature);
    ReplaceLayoutTables(aSfnt, WriteLayoutTables(font));
    aSfnt.RemoveTable("kern");
}

// Pair kerning of encoded glyphs from every feature's pair lookups; no pairs
// leave no kern table.
void GPOSToKern(TRawSfnt &aSfnt)
{
    TFontContainer font;
    LoadNamedGlyphs(aSfnt, font);
    LoadLayoutTables(aSfnt, font.GetFeatureSet());
    TTableKern kern;
    TKerningConverter().GPOSToKern(font.GetFeatureSet(), kern);
    if (kern.IsEmpty())
        aSfnt.RemoveTable("kern");
    else
        aSfnt.SetTable("kern", kern.SaveToBytes());
}

void RunKernConvert(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const bool toKern = aArguments.HasFlag(QStringLiteral("--to-kern"));
    if (toKern == aArguments.HasFlag(QStringLiteral("--to-gpos")))
        throw VtError(QStringLiteral("give one of --to-kern and --to-gpos"));
    TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    if (toKern)
        GPOSToKern(sfnt);
    else
        KernToGPOS(sfnt);
    sfnt.Save(aArguments.Positional()[1]);
}

const VtCommandRegistrar otlRoundtripCommand({
    QStringLiteral("otl-roundtrip"),
    QStringLiteral("IN OUT [--autoclass]"),
    QStringLiteral("reads GDEF, GSUB and GPOS into the layout model and writes them back as an export does; "
                   "--autoclass runs the feature set's auto-class before writing (kerning and single "
                   "adjustments into classes); exit 2 names a lookup kind not carried yet"),
    {},
    RunOtlRoundtrip,
});

const VtCommandRegistrar kernConvertCommand({
    QStringLiteral("kern-convert"),
    QStringLiteral("IN OUT --to-kern|--to-gpos"),
    QStringLiteral("--to-kern: pair kerning of GSUB/GPOS into a kern table replacing IN's; --to-gpos: the kern "
                   "table into a 'kern' lookup written as GPOS, the kern table dropped"),
    {},
    RunKernConvert,
});

} // namespace

} // namespace vt::tool
