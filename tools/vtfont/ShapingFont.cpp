/*
 * Fills a font container from raw sfnt tables so that text can be shaped with it, and installs the
 * Unicode data that shaping reads as process-wide pointers. Glyphs are added first, in index
 * order, so a container id equals the font's glyph id; the character mappings depend on that.
 * Outlines on request, advance widths and layout tables follow on the same container. The pointers
 * are valid only while the reference data object lives, so it has to outlast the shaping done with
 * it.
 */
#include "ShapingFont.h"

#include "GlyfCodec.h"
#include "LayoutTables.h"
#include "VtCommand.h"

#include "document/GlyphContainer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "sfnt/TableCmap.h"
#include "sfnt/TablePost.h"

namespace vt::tool {

namespace {

void AddNamedGlyphs(const TRawSfnt &aSfnt, int aCount, TFontContainer &aFont)
{
    TTablePost post;
    if (aSfnt.Has("post")) {
        TByteReader reader(aSfnt.Table("post"));
        post.LoadFromStream(reader);
    }
    // Each index gets a glyph, a nameless glyph 7 as "gid7": leaving one out would shift the ids
    // of those after it.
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
    // The first subtable found wins and the rest are ignored, so the full-range Windows one (3,
    // 10) goes before the basic-plane one (3, 1). With none of the four, the glyphs have no
    // characters.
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

} // namespace

TShapingReferenceData::TShapingReferenceData(const QString &aUnicodeFolder)
{
    fNames.LoadFromFile(aUnicodeFolder + QStringLiteral("/UnicodeData.txt"));
    fScripts.LoadFromFile(aUnicodeFolder + QStringLiteral("/Scripts.txt"));
    fShaping.LoadFromFile(aUnicodeFolder + QStringLiteral("/ArabicShaping.txt"));
    fMirroring.LoadFromFile(aUnicodeFolder + QStringLiteral("/BidiMirroring.txt"));
    // Raised before the pointers are set, since no destructor would run to clear them.
    if (fNames.Count() == 0 || fScripts.Count() == 0)
        throw VtError(QStringLiteral("no Unicode data in %1").arg(aUnicodeFolder));
    GlobalUnicodeNames = &fNames;
    GlobalUnicodeScripts = &fScripts;
    GlobalArabicShaping = &fShaping;
    GlobalUnicodeMirroring = &fMirroring;
}

TShapingReferenceData::~TShapingReferenceData()
{
    // Cleared, not restored to earlier values, so two such objects must not overlap.
    GlobalUnicodeNames = nullptr;
    GlobalUnicodeScripts = nullptr;
    GlobalArabicShaping = nullptr;
    GlobalUnicodeMirroring = nullptr;
}

void LoadNamedGlyphs(const TRawSfnt &aSfnt, TFontContainer &aFont)
{
    // Clearing drops the masters too; the glyphs' layers need a default one.
    aFont.Clear();
    aFont.ForceDefaultInstance();
    aFont.BeginUpdate();
    AddNamedGlyphs(aSfnt, SfntGlyphCount(aSfnt), aFont);
    AddUnicodeMappings(aSfnt, aFont);
    aFont.EndUpdate(false);
}

void LoadShapingFont(const TRawSfnt &aSfnt, TFontContainer &aFont, bool aOutlines)
{
    LoadNamedGlyphs(aSfnt, aFont);
    if (aOutlines)
        DecodeGlyfOutlines(aSfnt, aFont);
    ApplyAdvanceWidths(aSfnt, aFont);
    LoadLayoutTables(aSfnt, aFont.GetFeatureSet());
}

} // namespace vt::tool
