// The sources a single, multiple or ligature substitution makes a glyph
// from, for automatic glyph naming.
#include "layout/GSUBSimple.h"

#include "layout/GlyphClass.h"
#include "layout/GlyphNameSuggestions.h"

namespace vt {

namespace {

constexpr int kSingleKind = 11;
constexpr int kMultipleKind = 12;
constexpr int kLigatureKind = 14;

bool OutputHolds(const TGSUBSimpleItem &aItem, int aGlyph)
{
    for (const auto &c : aItem.Output())
        if (c->ContainsGlyph(aGlyph))
            return true;
    return false;
}

// Glyph k of the input class becomes glyph k of an output class as long,
// else the output's first glyph.
bool AddSingleSources(const TGSUBSimpleItem &aItem, TGlyphNameSuggestions &aData)
{
    if (aItem.Input().Count() != 1 || aItem.Output().Count() != 1)
        return false;
    const QList<int> &input = aItem.Input()[0]->Glyphs();
    const QList<int> &output = aItem.Output()[0]->Glyphs();
    bool added = false;
    for (int k = 0; k < input.size() && !output.isEmpty(); ++k) {
        const int produced = output.size() == input.size() ? output[k] : output.first();
        if (produced != aData.GlyphId())
            continue;
        aData.AddFromSingle(input[k]);
        added = true;
    }
    return added;
}

} // namespace

bool TAbstractGSUBSimpleLookupSub::GetSuggestedGlyphNameInfo(TGlyphNameSuggestions &aData)
{
    const int kind = Parent()->LookupKind();
    bool added = false;
    for (const auto &item : fItems) {
        switch (kind) {
        case kSingleKind:
            added |= AddSingleSources(*item, aData);
            break;
        case kMultipleKind:
            if (item->Input().Count() == 1 && OutputHolds(*item, aData.GlyphId())) {
                for (int source : item->Input()[0]->Glyphs())
                    aData.AddFromSingle(source);
                added = true;
            }
            break;
        case kLigatureKind:
            if (!item->Input().IsEmpty() && OutputHolds(*item, aData.GlyphId())) {
                QList<int> sources;
                for (const auto &c : item->Input())
                    if (c->GlyphCount() > 0)
                        sources << c->Glyphs().first();
                aData.AddFromLigature(sources);
                added = true;
            }
            break;
        default:
            return false;
        }
    }
    return added;
}

} // namespace vt
