// What automatic glyph naming asks of the layout model: for one glyph, the
// substitutions that produce it (its sources) and the tag of the feature
// that applies them, from which a name like "a.smcp" or "f_i" follows. The
// font document, above this library, implements the receiving side.
#pragma once

#include <QList>
#include <QString>

namespace vt {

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

// Of two feature tag texts, the one earlier in the naming preference (the
// ligature features, small capitals, figures, positional forms, locl, then
// ss00..ss99 and cv01..cv99); aFirst when neither is listed.
QString ChoosePreferredSuffix(const QString &aFirst, const QString &aSecond);

} // namespace vt
