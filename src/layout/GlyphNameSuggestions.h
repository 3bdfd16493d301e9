// What automatic glyph naming asks of the layout model: for one glyph, the
// substitutions that produce it (its sources) and the tag of the feature
// that applies them, from which a name like "a.smcp" or "f_i" follows. The
// font document, above this library, implements the receiving side.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

namespace vt {

class TOpenTypeFeatureSet;

class TGlyphNameSuggestions {
public:
    virtual ~TGlyphNameSuggestions() = default;

    // The glyph to be named.
    virtual int GlyphId() const = 0;
    // A single (or multiple) substitution makes the glyph from aSource.
    virtual void AddFromSingle(int aSource) = 0;
    // A ligature substitution makes the glyph from the sequence.
    virtual void AddFromLigature(const QList<int> &aSources) = 0;
    // The feature tag text for the sources added since the last call.
    virtual void SetSuffix(const QString &aText) = 0;
    virtual void SortByPreferredPrefix() = 0;
};

// A glyph a substitution makes and what from: a single or multiple
// substitution gives each source alone (a multiple one may give none), a
// ligature its sequence.
struct TMadeGlyph {
    int Glyph = -1;
    QList<int> Sources;
    bool Ligature = false;
};
using TOnMadeGlyph = std::function<void(const TMadeGlyph &)>;

// Hands a made glyph's sources to the suggestions.
void AddMadeGlyphSources(TGlyphNameSuggestions &aData, const TMadeGlyph &aMade);

// Every glyph the substitution lookups of a feature set make, gathered in one
// pass, with the tags of the features that use each lookup: naming a whole
// font then asks each glyph in the time of its own sources, not of every
// substitution of the set.
class TGlyphNameSources {
public:
    explicit TGlyphNameSources(TOpenTypeFeatureSet &aSet);

    // The glyph's sources from every lookup that makes it (the first of the
    // lookup's subtables that makes it), each lookup's sources followed by
    // the preferred tag so far; true when a lookup makes the glyph.
    bool Suggest(TGlyphNameSuggestions &aData) const;

private:
    struct TEntry {
        int Lookup;
        int SubTable;
        TMadeGlyph Made;
    };
    // By glyph, in the order of lookups, subtables and items.
    std::unordered_map<int, std::vector<TEntry>> fMade;
    // By lookup, the tags of the features that use it, in feature order.
    std::vector<QStringList> fFeatureTags;
};

// Of two feature tag texts, the one earlier in the naming preference (the
// ligature features, small capitals, figures, positional forms, locl, then
// ss00..ss99 and cv01..cv99); aFirst when neither is listed.
QString ChoosePreferredSuffix(const QString &aFirst, const QString &aSecond);

} // namespace vt
