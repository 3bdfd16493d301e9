// The parsed form of a glyph name: ligature components joined by "_", an
// optional script part after "-" and suffixes after "." ("f_f_i-ar.init.ss01"
// has the components f, f, i, the script "ar" and the suffixes init, ss01).
// A name that starts with "_" is not parsed. Also the list that hands out
// unique names by appending ".1", ".2" and so on.
#pragma once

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

private:
    QString fName;
    QString fScript;
    QStringList fLigatures;
    QStringList fSuffixes;
};

// Names handed out so far, each with the last number tried for it.
class TUniqueNameList {
public:
    // The name itself when new; else name + "." + n with the next free n,
    // the name cut so that the result stays below 64 characters.
    QString ForceUniqueName(const QString &aName);
    bool Contains(const QString &aName) const { return fNames.contains(aName); }

private:
    QHash<QString, int> fNames;
};

} // namespace vt
