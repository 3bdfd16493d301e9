/*
 * Typed text passes through three steps here: it is split into names, each name is resolved to a
 * class or a glyph index, and the resolved names become classes. Resolution sees the class list as
 * const, so single-glyph classes can only be made in the last step.
 */
#include "gui/otdesigner/pages/SubstitutionText.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/GlyphClass.h"

namespace vt::otdesigner {

QStringList SplitSubstitutionNames(const QString &aText)
{
    QStringList names;
    QString name;
    bool quoted = false;
    const auto flush = [&] {
        // Empty names are dropped, so "a, b" gives two names although two separators stand between
        // them.
        if (!name.isEmpty())
            names.append(name);
        name.clear();
    };
    for (const QChar c : aText.trimmed()) {
        // Quotes only switch the mode and never enter a name; an unclosed one makes the rest a
        // single name.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == QLatin1Char(',') || c.unicode() <= 0x20)) {
            flush();
            continue;
        }
        name.append(c);
    }
    flush();
    return names;
}

bool TSubstitutionName::IsSingleGlyph() const
{
    return fClass ? fClass->IsSingleClass() : fGlyph >= 0;
}

bool ResolveSubstitutionNames(const QStringList &aNames, const TGlyphClassList &aClasses,
                              const TFontContainer &aFont, QList<TSubstitutionName> &aResolved)
{
    aResolved.clear();
    for (const QString &name : aNames) {
        TSubstitutionName resolved;
        resolved.fClass = aClasses.GetClassByFullName(name);
        TGlyphContainer *glyph = nullptr;
        // A class hides a glyph of the same name.
        if (!resolved.fClass) {
            if (!aFont.GlyphByName(name, glyph))
                return false;
            resolved.fGlyph = glyph->GetGlyphIndex();
        }
        aResolved.append(resolved);
    }
    return !aResolved.isEmpty();
}

QList<TGlyphClass *> ForceSubstitutionClasses(const QList<TSubstitutionName> &aResolved, TGlyphClassList &aClasses)
{
    QList<TGlyphClass *> classes;
    for (const TSubstitutionName &name : aResolved)
        classes.append(name.fClass ? name.fClass : aClasses.ForceByGlyphId(name.fGlyph));
    return classes;
}

} // namespace vt::otdesigner
