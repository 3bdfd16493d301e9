#include "ShapingFont.h"

#include "VtCommand.h"

#include "document/GlyphContainer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TablePost.h"

namespace vt::tool {

namespace {

constexpr int kNumGlyphsOffset = 4;
constexpr int kNumberOfHMetricsOffset = 34;

int GlyphCountOf(const TRawSfnt &aSfnt)
{
    TByteReader maxp(aSfnt.Table("maxp"));
    if (!maxp.CanRead(kNumGlyphsOffset + 2))
        throw VtError(QStringLiteral("maxp is too short"));
    maxp.Seek(kNumGlyphsOffset);
    return maxp.ReadUInt16();
}

void AddNamedGlyphs(const TRawSfnt &aSfnt, int aCount, TFontContainer &aFont)
{
    TTablePost post;
    if (aSfnt.Has("post")) {
        TByteReader reader(aSfnt.Table("post"));
        post.LoadFromStream(reader);
    }
    for (int i = 0; i < aCount; ++i) {
        const QByteArray name = post.GetPostScriptName(i);
        aFont.AddGlyph(name.isEmpty() ? QStringLiteral("gid%1").arg(i) : QString::fromLatin1(name));
    }
}

void AddUnicodeMappings(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    if (!aSfnt.Has("cmap"))
        return;
    TTableCmap cmap;
    cmap.InitializeNumGlyphs(aFont.Count());
    TByteReader reader(aSfnt.Table("cmap"));
    cmap.LoadFromStream(reader);
    for (const auto &[platformID, encodingID] : {std::pair{3, 10}, std::pair{3, 1}, std::pair{0, 4}, std::pair{0, 3}}) {
        const TCmapEncodingSubTable *subTable = cmap.GetCmapEncodingSubTable(platformID, encodingID);
        if (!subTable)
            continue;
        for (int i = 0; i < subTable->Count(); ++i) {
            const TCharacterToGlyphIndexMapping &mapping = subTable->Get(i);
            if (aFont.ValidGlyphId(mapping.GlyphIndex))
                aFont.AddCharacter(mapping.Character, mapping.GlyphIndex);
        }
        return;
    }
}

// Glyphs past numberOfHMetrics repeat the last advance.
void ApplyAdvanceWidths(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    TByteReader hhea(aSfnt.Table("hhea"));
    hhea.Require(kNumberOfHMetricsOffset + 2, 1, "hhea");
    hhea.Seek(kNumberOfHMetricsOffset);
    const int metricsCount = hhea.ReadUInt16();
    TByteReader hmtx(aSfnt.Table("hmtx"));
    hmtx.Require(metricsCount, 4, "hmtx");
    quint16 advance = 0;
    for (int i = 0; i < aFont.Count(); ++i) {
        if (i < metricsCount) {
            hmtx.Seek(qint64(i) * 4);
            advance = hmtx.ReadUInt16();
        }
        aFont[i]->Layers().DefaultMaster()->Metrics().InitAW(advance);
    }
}

} // namespace

void LoadShapingFont(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    aFont.Clear();
    aFont.BeginUpdate();
    AddNamedGlyphs(aSfnt, GlyphCountOf(aSfnt), aFont);
    AddUnicodeMappings(aSfnt, aFont);
    aFont.EndUpdate(false);
    ApplyAdvanceWidths(aSfnt, aFont);
}

} // namespace vt::tool
