// The typed input and output of the simple substitution page: a text of
// glyph and class names becomes a sequence of glyph classes. Every name is
// resolved before anything is created, so a text that is refused leaves the
// feature set as it was.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vt {

class TFontContainer;
class TGlyphClass;
class TGlyphClassList;

namespace otdesigner {

// Commas and every character up to and including the space separate names;
// a name in double quotes may hold separators.
QStringList SplitSubstitutionNames(const QString &aText);

// A resolved name: a class of the set, or a glyph whose single-glyph class
// is still to be found or made.
struct TSubstitutionName {
    TGlyphClass *fClass = nullptr;
    int fGlyph = -1;
    bool IsSingleGlyph() const;
};

// Each name as a class of that full name, else a glyph of that name; false
// (and aResolved incomplete) at the first name that is neither, or for no
// name at all.
bool ResolveSubstitutionNames(const QStringList &aNames, const TGlyphClassList &aClasses,
                              const TFontContainer &aFont, QList<TSubstitutionName> &aResolved);
// The classes of resolved names, single-glyph classes made where missing.
QList<TGlyphClass *> ForceSubstitutionClasses(const QList<TSubstitutionName> &aResolved, TGlyphClassList &aClasses);

} // namespace otdesigner
} // namespace vt
