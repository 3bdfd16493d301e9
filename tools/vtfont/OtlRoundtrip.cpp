#include "OtlRoundtrip.h"

#include "FvarAxes.h"
#include "ShapingFont.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "layout/GDEFOpenTypeFeatureSetWriter.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/OpenTypeFeatureSplitter.h"
#include "layout/VirtualOpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt::tool {

namespace {

void RequireCarried(const TOpenTypeFeatureSetReader *aReader, const char *aTable)
{
    if (!aReader)
        return;
    const TReaderLookupList &lookups = aReader->LookupList();
    for (int i = 0; i < lookups.Count(); ++i) {
        const TReaderLookup &entry = lookups.Items(i);
        if (!entry.Lookup())
            throw VtError(QStringLiteral("%1 lookup %2 (LookupType %3) could not be read")
                              .arg(QLatin1String(aTable)).arg(i).arg(entry.LookupType()));
        if (entry.Lookup()->HasPlaceholderSubTables())
            throw VtError(QStringLiteral("%1 lookup %2 is of a kind not carried yet: %3 (LookupType %4)")
                              .arg(QLatin1String(aTable))
                              .arg(i)
                              .arg(entry.Lookup()->LookupTypeDescription())
                              .arg(entry.LookupType()),
                          kNotCarriedExitCode);
    }
}

QByteArray Written(TOpenTypeFeatureSet &aSet)
{
    TByteWriter out;
    aSet.SaveToFontStream(out);
    return out.TakeData();
}

} // namespace

void LoadLayoutGlyphs(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    LoadNamedGlyphs(aSfnt, aFont);
    // Without its axes a variable font's layout is read as static: device
    // slots are skipped and GDEF is written without the store, so every
    // variation of positions and carets would be lost.
    if (aSfnt.Has("fvar")) {
        LoadAxes(aSfnt, aFont.VariationAxes());
        TVarTuple origin;
        aFont.VariationAxes().DefaultTuple(origin);
        aFont.FontMasters().DefaultMaster()->SetTuple(origin);
    }
    aFont.BeginUpdate();
    for (int glyph = 0; glyph < aFont.GlyphCount(); ++glyph)
        aFont.SetGlyphOTType(glyph, gotUnassigned);
    aFont.EndUpdate(false);
}

void ReadLayoutTables(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    const TLayoutTableReaders readers = LoadLayoutTables(aSfnt, aFont.GetFeatureSet());
    RequireCarried(readers.gsub.get(), "GSUB");
    RequireCarried(readers.gpos.get(), "GPOS");
}

void LoadLayoutFont(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    LoadLayoutGlyphs(aSfnt, aFont);
    ReadLayoutTables(aSfnt, aFont);
}

TLayoutTableBytes WriteLayoutTables(TFontContainer &aFont, const std::function<void(TOpenTypeFeatureSet &)> &aEdit)
{
    aFont.GetFeatureSet().PrepareAfterLoad();
    if (aEdit)
        aEdit(aFont.GetFeatureSet());
    TFontContainer copy;
    copy.AssignVX14(aFont);
    // The copy's calculated glyph types are renewed as the exporter renews
    // its working copy's: a ligature without GDEF classes writes the
    // component count its rules gave it only once it calculates as one.
    copy.UpdateUsageFlags(false);
    return WriteSplitLayoutTables(copy.GetFeatureSet());
}

TLayoutTableBytes WriteSplitLayoutTables(TOpenTypeFeatureSet &aSet)
{
    aSet.PrepareBeforeSplit();
    TLayoutTableBytes tables;
    {
        TOpenTypeFeatureSplitter splitter(&aSet);
        splitter.Split();
        if (!splitter.GSUBSet().Scripts().IsEmpty())
            tables.gsub = Written(splitter.GSUBSet());
        if (!splitter.GPOSSet().Scripts().IsEmpty())
            tables.gpos = Written(splitter.GPOSSet());
    }
    // Writing the lookups fills the mark filtering sets GDEF lists.
    if (tables.gsub || tables.gpos || TGDEFOpenTypeFeatureSetWriter::HasLigatureCarets(aSet)) {
        TByteWriter gdef;
        aSet.SaveToFontGDEFStream(gdef);
        tables.gdef = gdef.TakeData();
    }
    return tables;
}

void ReplaceLayoutTables(TRawSfnt &aSfnt, const TLayoutTableBytes &aTables)
{
    const std::pair<const char *, const std::optional<QByteArray> *> entries[] = {
        {"GSUB", &aTables.gsub}, {"GPOS", &aTables.gpos}, {"GDEF", &aTables.gdef}};
    for (const auto &[tag, bytes] : entries) {
        if (*bytes)
            aSfnt.SetTable(tag, **bytes);
        else
            aSfnt.RemoveTable(tag);
    }
}

} // namespace vt::tool
