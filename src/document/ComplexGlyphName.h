// The parsed form of a glyph name: ligature components joined by "_", an
// optional script part after "-" and suffixes after "." ("f_f_i-ar.init.ss01"
// has the components f, f, i, the script "ar" and the suffixes init, ss01).
// A name that starts with "_" is not parsed. Also the simpler splits of a name
// into base, script and suffix text, the language part of a "locl" suffix,
// and the list that hands out unique names by appending ".1", ".2" and so on.
#pragma once

#include "framework/utils.hashkeys.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace vt {

class TComplexGlyphName {
public:
    explicit TComplexGlyphName(const QString &aName);

    static QString ToGlyphName(const QString &aBase, const QString &aScript, const QString &aSuffix);

    const QString &Name() const { return fName; }
    QString Base() const { return fLigatures.join(QLatin1Char('_')); }
    const QString &Script() const { return fScript; }
    QString Suffixes() const { return fSuffixes.join(QLatin1Char('.')); }
    const QStringList &Ligatures() const { return fLigatures; }
    const QStringList &SuffixList() const { return fSuffixes; }

    QString GlyphName() const { return ToGlyphName(Base(), fScript, Suffixes()); }
    QString GlyphNameWithoutSuffix() const { return ToGlyphName(Base(), fScript, QString()); }
    QString LigatureWithoutSuffix(int aIndex) const { return ToGlyphName(fLigatures.at(aIndex), fScript, QString()); }
    QString LigatureWithSuffix(int aIndex) const { return ToGlyphName(fLigatures.at(aIndex), fScript, Suffixes()); }
    bool HasCapSuffix() const;

    // Components named by code points become the default names of those
    // code points, their scripts and suffixes joining this name's; false
    // (and nothing changed) when a component does not read or has no name.
    bool ExpandLigatures();
    // A first component that names one lowercase letter becomes the name of
    // its uppercase letter ("i.dotaccent" gives "Idotaccent"); answers
    // whether the first component changed.
    bool ToUpperCase();
    // Joins another glyph's name to this one (building the name of a
    // composite): its components are appended, its new suffixes added; false
    // when both names have script parts and they differ.
    bool AddGlyph(const QString &aName);

private:
    QString fName;
    QString fScript;
    QStringList fLigatures;
    QStringList fSuffixes;
};

// A name split at its first "." (the whole suffix text) and the text before
// it at its first "-" (the script part).
struct TGlyphNameBaseSuffix {
    QString Name;
    QString Base;
    QString Script;
    QString SuffixHa;

    static TGlyphNameBaseSuffix FromGlyphName(const QString &aName);
};

// A definition line: a glyph name, then "=" and its components joined by
// "+" ("Aacute = A + acute"); without "=" the whole line is the name.
struct TLigatureDefinition {
    explicit TLigatureDefinition(const QString &aDefinition);
    QString fGlyphName;
    QStringList fComponents;
};

// The languages of a "locl" suffix: "loclTRK_AZE" gives TRK and AZE; other
// suffixes give none.
class TLoclSuffix {
public:
    explicit TLoclSuffix(const QString &aSuffix);
    const QStringList &Languages() const { return fLanguages; }

private:
    QStringList fLanguages;
};

// The script a language is written in: latn for the Latin-script languages,
// grek, arab, hebr or cyrl for a few others, else 4 (undetermined).
quint32 ScriptOfLanguageTag(quint32 aLanguageTag);

// Names handed out so far, each with the last number tried for it.
class TUniqueNameList {
public:
    // The name itself when new; else name + "." + n with the next free n,
    // the name cut so that the result stays below 64 characters.
    QString ForceUniqueName(const QString &aName);
    bool Contains(const QString &aName) const { return fNames.contains(aName); }

private:
    QHash<TTextKey, int> fNames;
};

} // namespace vt
