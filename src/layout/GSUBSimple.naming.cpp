// The sources a single, multiple or ligature substitution makes a glyph
// from, for automatic glyph naming.
#include "layout/GSUBSimple.h"

#include "layout/GlyphClass.h"
#include "layout/GlyphNameSuggestions.h"

#include <QSet>

namespace vt {

namespace {

constexpr int kSingleKind = 11;
constexpr int kMultipleKind = 12;
constexpr int kLigatureKind = 14;

// Glyph k of the output class comes from glyph k of the input class; an
// output glyph beyond the input class has no source of its own, and a glyph
// the output class names twice comes from its first place only.
void ListSingleSources(const TGSUBSimpleItem &aItem, const TOnMadeGlyph &aOnMade)
{
    if (aItem.Input().IsEmpty() || aItem.Output().IsEmpty())
        return;
    const QList<int> &input = aItem.Input()[0]->Glyphs();
    const QList<int> &output = aItem.Output()[0]->Glyphs();
    QSet<int> seen;
    for (int k = 0; k < output.size(); ++k) {
        const int glyph = output[k];
        if (seen.contains(glyph))
            continue;
        seen.insert(glyph);
        if (k < input.size())
            aOnMade({glyph, {input[k]}, false});
    }
}

// Every glyph of the output classes, once, made from aSources.
void ListOutputGlyphs(const TGSUBSimpleItem &aItem, const QList<int> &aSources, bool aLigature,
                      const TOnMadeGlyph &aOnMade)
{
    QSet<int> seen;
    for (const auto &c : aItem.Output())
        for (int glyph : c->Glyphs()) {
            if (seen.contains(glyph))
                continue;
            seen.insert(glyph);
            aOnMade({glyph, aSources, aLigature});
        }
}

} // namespace

void TAbstractGSUBSimpleLookupSub::ListMadeGlyphs(const TOnMadeGlyph &aOnMade) const
{
    const int kind = Parent()->LookupKind();
    for (const auto &item : fItems) {
        switch (kind) {
        case kSingleKind:
            ListSingleSources(*item, aOnMade);
            break;
        case kMultipleKind:
            if (item->Input().Count() == 1)
                ListOutputGlyphs(*item, item->Input()[0]->Glyphs(), false, aOnMade);
            break;
        case kLigatureKind:
            if (!item->Input().IsEmpty()) {
                QList<int> sources;
                for (const auto &c : item->Input())
                    if (c->GlyphCount() > 0)
                        sources << c->Glyphs().first();
                ListOutputGlyphs(*item, sources, true, aOnMade);
            }
            break;
        default:
            return;
        }
    }
}

} // namespace vt
