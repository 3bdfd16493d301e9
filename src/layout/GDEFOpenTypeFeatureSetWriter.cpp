/*
 * Assembles GDEF from byte arrays. Each part is built on its own, with offsets that count from its
 * own start, and is then appended behind a header of zeros that is patched once the positions are
 * known. An empty array stands for an absent part and leaves a zero offset. The variation store is
 * the exception: it goes straight to the stream, after the other parts.
 */
#include "layout/GDEFOpenTypeFeatureSetWriter.h"

#include "layout/LayoutFont.h"
#include "layout/OTClassDef.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <algorithm>

namespace vt {

namespace {

// The glyphs with anchors of the anchor class "caret", in glyph order.
QList<int> CaretGlyphs(TOpenTypeFeatureSet &aFeatureSet)
{
    QList<int> glyphs;
    const TAnchorClass *caret = aFeatureSet.AnchorClasses().FindClass(QStringLiteral("caret"));
    if (!caret)
        return glyphs;
    for (int i = 0; i < aFeatureSet.Anchors().Count(); ++i) {
        const int glyph = aFeatureSet.Anchors()[i]->Glyph();
        // The false asks for the non-mark set, the one the GDEF reader fills with carets.
        if (aFeatureSet.Anchors().FindAnchorSet(glyph, caret, false))
            glyphs << glyph;
    }
    // Coverage tables need ascending glyph numbers, and the caret offsets are written in this same
    // order.
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
}

} // namespace

bool TGDEFOpenTypeFeatureSetWriter::HasLigatureCarets(TOpenTypeFeatureSet &aFeatureSet)
{
    return !CaretGlyphs(aFeatureSet).isEmpty();
}

QByteArray TGDEFOpenTypeFeatureSetWriter::BuildLigCaretList()
{
    const QList<int> glyphs = CaretGlyphs(*fFeatureSet);
    if (glyphs.isEmpty())
        return {};
    const TAnchorClass *caret = fFeatureSet->AnchorClasses().FindClass(QStringLiteral("caret"));
    TOpenTypeCoverageTable coverage(fFeatureSet);
    for (int glyph : glyphs)
        coverage.Add(GlyphID(glyph));

    TByteWriter out;
    // Base 0 makes the offsets count from the start of this buffer, where the caret list begins.
    TTableOptimizer optimizer(&out, 0);
    optimizer.SetFeatureSet(fFeatureSet);
    optimizer.OptStoreInstantCoverage(out, coverage);
    out.WriteUInt16(quint16(glyphs.size()));
    for (int glyph : glyphs) {
        // The search finds a set here because CaretGlyphs kept only glyphs for which the same
        // search succeeded.
        const TVarAnchorSet &set = *fFeatureSet->Anchors().FindAnchorSet(glyph, caret, false);
        out.WriteUInt16(quint16(optimizer.OptStoreLigatureGlyph(out, out.Position(), ofuint16, set)));
    }
    // Comes after the last offset, so that the subtables still waiting in the optimizer do not
    // land inside the offset array.
    optimizer.ProcessAll(out);
    return out.TakeData();
}

QByteArray TGDEFOpenTypeFeatureSetWriter::BuildGlyphClassDef()
{
    const TLayoutFont *font = fFeatureSet->Font();
    TOTClassDef classDef;
    bool any = false;
    // Without a font the loop does not run, and the result is empty.
    for (int glyph = 0; font && glyph < font->GlyphCount(); ++glyph) {
        const TGlyphOpenTypeType type = font->OTTypeUsed(glyph);
        // Glyphs left out of a class definition read back as class 0, so unclassified ones need no
        // entry.
        if (type < gotBase || type > gotComponent)
            continue;
        // The enum value is itself the class number; the reader casts it back the same way.
        classDef.AddSingle(int(type), GlyphID(glyph));
        any = true;
    }
    if (!any)
        return {};
    TByteWriter out;
    classDef.SaveToStream(out);
    return out.TakeData();
}

QByteArray TGDEFOpenTypeFeatureSetWriter::BuildMarkGlyphSetsDef()
{
    const TGlyphClassReferenceList &sets = fFeatureSet->FilterClasses();
    TByteWriter out;
    out.WriteUInt16(1);
    out.WriteUInt16(quint16(sets.Count()));
    // Reserves the offset array, since the coverages have varying sizes. With two sets the offsets
    // lie at bytes 4 and 8 and the first coverage starts at byte 12.
    for (int i = 0; i < sets.Count(); ++i)
        out.WriteUInt32(0);
    for (int i = 0; i < sets.Count(); ++i) {
        out.PatchUInt32(4 + 4 * i, quint32(out.Position()));
        TOpenTypeCoverageTable coverage(fFeatureSet);
        for (int glyph : sets[i]->Glyphs())
            coverage.Add(GlyphID(glyph));
        // A class may list its glyphs in any order or twice; a coverage needs them ascending and
        // unique.
        coverage.SortUnique();
        coverage.SaveToStream(out);
    }
    return out.TakeData();
}

void TGDEFOpenTypeFeatureSetWriter::SaveToStream(TByteWriter &aStream)
{
    fStart = aStream.Position();
    // Carets that vary add their deltas to the store, so the store is looked
    // at only after the caret list is built: a 1.2 table would otherwise
    // point into a store it does not carry.
    const QByteArray ligCaretList = BuildLigCaretList();
    const TLayoutFont *font = fFeatureSet->Font();
    const TItemVariationStore *store = font ? font->ItemVariationStore() : nullptr;
    // Writing the store takes the axes, so a font without them gets no store and a lower version.
    const bool withStore = store && !store->IsEmpty() && font->Axes();
    const int minor = withStore ? 3 : !fFeatureSet->FilterClasses().IsEmpty() ? 2 : 0;

    // The 12 bytes of version 1.0 grow by a 16-bit offset to 14 and by a 32-bit one to 18.
    const int headerSize = minor == 3 ? 18 : minor == 2 ? 14 : 12;
    aStream.WriteBytes(QByteArray(headerSize, '\0'));
    const auto here = [&] { return aStream.Position() - fStart; };
    auto offset16 = [&](const QByteArray &aPart) -> quint16 {
        if (aPart.isEmpty())
            return 0;
        const qint64 at = here();
        // Only the start has to fit in 16 bits: a part that begins at 65000 may run past 65535.
        if (at > 0xFFFF)
            RaiseError(QStringLiteral("GDEF too large: a subtable starts past the 16-bit offset range"));
        aStream.WriteBytes(aPart);
        return quint16(at);
    };
    const quint16 glyphClassDef = offset16(BuildGlyphClassDef());
    const quint16 ligCarets = offset16(ligCaretList);
    // In version 1.3 without filtering sets this still writes four bytes, the format and a count
    // of 0.
    const quint16 markGlyphSets = minor >= 2 ? offset16(BuildMarkGlyphSetsDef()) : 0;
    quint32 varStore = 0;
    if (minor == 3) {
        // The store's offset has 32 bits, so in last place it does not push the others past their
        // 16-bit limit.
        varStore = quint32(here());
        store->SaveToStream(aStream, *font->Axes());
    }
    aStream.PatchUInt16(fStart, 1);
    aStream.PatchUInt16(fStart + 2, quint16(minor));
    aStream.PatchUInt16(fStart + 4, glyphClassDef);
    aStream.PatchUInt16(fStart + 6, 0); // AttachList
    aStream.PatchUInt16(fStart + 8, ligCarets);
    aStream.PatchUInt16(fStart + 10, 0); // MarkAttachClassDef
    // Patched only where the header has the field; in a 12-byte header these bytes belong to the
    // first subtable.
    if (minor >= 2)
        aStream.PatchUInt16(fStart + 12, markGlyphSets);
    if (minor == 3)
        aStream.PatchUInt32(fStart + 14, varStore);
}

} // namespace vt
