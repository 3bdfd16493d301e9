/*
 * Converts kerning in both directions between a kern table's glyph pairs and GPOS pair lookups.
 * Towards GPOS, each kern pair becomes a pair of glyph classes with an X advance for the font's
 * default master. Towards kern, the pair lookups are filtered, their classes multiplied out into
 * single glyph pairs, and the results passed through a collector that lets the first value of a
 * pair win. Class creation runs inside a scope guard that switches the class list's fast glyph
 * lookup on and off.
 */
#include "sfnt/KerningConverter.h"

#include "layout/GPOSPair.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureArray.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"
#include "sfnt/TableKern.h"

#include <QSet>

namespace vt {

namespace {

constexpr int kPairKind = 2;
// The value format is a bit mask; this one has the X advance bit set and no other.
constexpr quint16 kXAdvanceOnly = 1u << vfXAdvance;

// Ties the fast lookup mode to a scope, so that it also ends when an exception leaves the loop
// that creates the classes.
class TFastGlyphIds {
public:
    explicit TFastGlyphIds(TGlyphClassList &aClasses) : fClasses(aClasses) { fClasses.BeginFastGlyphId(); }
    ~TFastGlyphIds() { fClasses.EndFastGlyphId(); }
    TFastGlyphIds(const TFastGlyphIds &) = delete;
    TFastGlyphIds &operator=(const TFastGlyphIds &) = delete;

private:
    TGlyphClassList &fClasses;
};

// A kern table pairs characters; a glyph without a code point above 0 has no
// place in it.
bool Encoded(const TLayoutFont &aFont, int aGlyph)
{
    for (const quint32 codePoint : aFont.GlyphCodePoints(aGlyph))
        if (codePoint > 0)
            return true;
    return false;
}

// Gives null when the set has no font or the font has no masters, so callers need one test only.
TFontMaster *DefaultMaster(const TOpenTypeFeatureSet &aSet)
{
    TFontMasters *masters = aSet.Font() ? aSet.Font()->Masters() : nullptr;
    return masters ? masters->DefaultMaster() : nullptr;
}

// The first pair of two glyphs wins, as in the table's own duplicate
// removal; later ones are not added at all, so that they take no room
// below the table's limit of pairs.
class TKernPairs {
public:
    explicit TKernPairs(TTableKern &aKern) : fKern(aKern) {}
    void Add(int aLeft, int aRight, int aValue)
    {
        // Both glyph IDs share one 32-bit key, left in the high half: left 3 and right 5 give 3 *
        // 65536 + 5 = 196613. This needs glyph IDs below 65536.
        if (!fSeen.contains(quint32(aLeft) << 16 | quint32(aRight)))
            fKern.AddKerningPairNew(quint16(aLeft), quint16(aRight), qint16(aValue));
        fSeen.insert(quint32(aLeft) << 16 | quint32(aRight));
    }

private:
    TTableKern &fKern;
    QSet<quint32> fSeen;
};

void AddPairsOf(const TGPOSPairLookupSub &aSub, const TLayoutFont &aFont, TKernPairs &aKern)
{
    // A kern pair carries a single horizontal value, so a subtable that also places glyphs or
    // adjusts the right one is left out as a whole.
    if (aSub.GetValueFormatsLeft() != kXAdvanceOnly || aSub.GetValueFormatsRight() != 0)
        return;
    for (const auto &pair : aSub.Items()) {
        if (!pair->IsValid())
            continue;
        const TGPOSValueLayerMasterPrimary *layer = pair->LayersFirst().DefaultMaster();
        const int value = layer ? layer->Value().XAdvance() : 0;
        if (value == 0)
            continue;
        // Classes are multiplied out: two encoded left glyphs and three encoded right glyphs make
        // six kern pairs of the same value.
        for (const int left : pair->ClassFirst()->Glyphs()) {
            if (!Encoded(aFont, left))
                continue;
            for (const int right : pair->ClassSecond()->Glyphs())
                if (Encoded(aFont, right))
                    aKern.Add(left, right, value);
        }
    }
}

} // namespace

TAbstractFeatureSetLookup *TKerningConverter::KernToGPOS(TOpenTypeFeatureSet &aFeatureSet, const TTableKern &aKern)
{
    // Checked before the lookup is added, so a failure leaves the feature set as it was.
    TFontMaster *master = DefaultMaster(aFeatureSet);
    if (!master)
        RaiseError(QStringLiteral("The font has no default master to kern"));
    TAbstractFeatureSetLookup *lookup = aFeatureSet.AddLookup(kPairKind);
    lookup->SetName(kKerningFromKernTable);
    // The cast is unchecked and relies on the lookup having been made with kPairKind.
    auto *sub = static_cast<TGPOSPairLookupSub *>(lookup->AddSubTable());
    TGlyphClassList &classes = aFeatureSet.GlyphClasses();
    TFastGlyphIds fast(classes);
    for (int i = 0; i < aKern.Count(); ++i) {
        const TKerningPairEx &kern = aKern.Get(i);
        // The right glyph's class first: the order the classes have always
        // been made in, which the class list keeps.
        TGlyphClass *right = classes.ForceByGlyphId(kern.Right);
        TGlyphClass *left = classes.ForceByGlyphId(kern.Left);
        TGPOSPair *pair = sub->Items().Add(std::make_unique<TGPOSPair>(&aFeatureSet, left, right));
        pair->LayersFirst().ForceMaster(master, false)->Value().SetXAdvance(kern.Value);
        pair->LayersSecond().ForceMaster(master, false);
    }
    return lookup;
}

void TKerningConverter::ForceKernClasses(TOpenTypeFeatureSet &aFeatureSet, const TTableKern &aKern)
{
    if (!DefaultMaster(aFeatureSet))
        RaiseError(QStringLiteral("The font has no default master to kern"));
    // The inner block ends the fast lookup mode before the reference counters are renewed.
    TGlyphClassList &classes = aFeatureSet.GlyphClasses();
    {
        TFastGlyphIds fast(classes);
        for (int i = 0; i < aKern.Count(); ++i) {
            const TKerningPairEx &kern = aKern.Get(i);
            classes.ForceByGlyphId(kern.Right);
            classes.ForceByGlyphId(kern.Left);
        }
    }
    aFeatureSet.UpdateReferenceCountersIfIdle();
}

void TKerningConverter::GPOSToKern(TOpenTypeFeatureSet &aFeatureSet, TTableKern &aKern)
{
    // Cleared before the font is tested, so a set without a font leaves an empty table, not the
    // old pairs.
    aKern.Clear();
    const TLayoutFont *font = aFeatureSet.Font();
    if (!font)
        return;
    TOpenTypeFeatureArray array(&aFeatureSet);
    // GSUB goes first because its lookup type 2 is a different thing from GPOS type 2; the
    // unchecked cast in the loop below depends on pair lookups alone being left.
    array.RemoveGSUB();
    array.RemoveAllGPOSLookupsExcept(kPairKind);
    array.RemoveDuplicateLookups();
    TKernPairs pairs(aKern);
    for (const auto &entry : array.Entries())
        for (const auto &sub : entry->fLookup->SubTables())
            AddPairsOf(static_cast<const TGPOSPairLookupSub &>(*sub), *font, pairs);
    aKern.RemoveDuplicates();
}

} // namespace vt
