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

// Glyph k of the output class comes from glyph k of the input class; an
// output glyph beyond the input class has no source of its own.
bool AddSingleSources(const TGSUBSimpleItem &aItem, TGlyphNameSuggestions &aData)
{
    if (aItem.Input().IsEmpty() || aItem.Output().IsEmpty())
        return false;
    const QList<int> &input = aItem.Input()[0]->Glyphs();
    const int k = aItem.Output()[0]->Glyphs().indexOf(aData.GlyphId());
    if (k < 0 || k >= input.size())
        return false;
    aData.AddFromSingle(input[k]);
    return true;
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
