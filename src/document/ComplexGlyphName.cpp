/*
 * Splits glyph names into components, script and suffixes, joins such parts again, and hands out
 * unique names by numbering repeats. The parts are cut from the right end inwards, so each
 * separator is looked for only in the text left over.
 */
#include "document/ComplexGlyphName.h"

namespace vt {

namespace {

// Trims characters up to U+0020 on both ends.
QString TrimName(const QString &aName)
{
    qsizetype first = 0;
    qsizetype last = aName.size();
    while (first < last && aName[first].unicode() <= 0x20)
        ++first;
    while (last > first && aName[last - 1].unicode() <= 0x20)
        --last;
    return aName.mid(first, last - first);
}

} // namespace

TComplexGlyphName::TComplexGlyphName(const QString &aName) : fName(TrimName(aName))
{
    // Such a name keeps only fName; its component, script and suffix parts stay empty.
    if (fName.startsWith(QLatin1Char('_')))
        return;
    QString rest = fName;
    // Suffixes go first so that a dash inside them is not taken for a script: "a.alt-x" has the
    // suffix "alt-x" and no script. ".notdef" leaves no components, just the suffix "notdef".
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        fSuffixes = rest.mid(dot + 1).split(QLatin1Char('.'));
        rest.truncate(dot);
    }
    const qsizetype dash = rest.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        fScript = rest.mid(dash + 1);
        rest.truncate(dash);
    }
    if (!rest.isEmpty())
        fLigatures = rest.split(QLatin1Char('_'));
}

QString TComplexGlyphName::ToGlyphName(const QString &aBase, const QString &aScript, const QString &aSuffix)
{
    QString name = aBase;
    if (!aScript.isEmpty())
        name += QLatin1Char('-') + aScript;
    if (!aSuffix.isEmpty())
        name += QLatin1Char('.') + aSuffix;
    return name;
}

bool TComplexGlyphName::HasCapSuffix() const
{
    static const QStringList capSuffixes = {QStringLiteral("c2sc"), QStringLiteral("smcp"), QStringLiteral("c2pc"),
                                            QStringLiteral("pcap"), QStringLiteral("pc"),   QStringLiteral("sc")};
    return std::any_of(fSuffixes.begin(), fSuffixes.end(), [](const QString &s) { return capSuffixes.contains(s); });
}

QString TUniqueNameList::ForceUniqueName(const QString &aName)
{
    auto asked = fNames.find(aName);
    if (asked == fNames.end()) {
        fNames.insert(aName, 0);
        return aName;
    }
    // Asking for "A" three times gives "A", "A.1" and "A.2". Results are registered too, so a
    // later request for "A.1" gives "A.1.1".
    int counter = asked.value();
    QString name = aName;
    QString candidate;
    do {
        ++counter;
        const QString suffix = QLatin1Char('.') + QString::number(counter);
        // A 63-character name with ".1" would reach 65, so it is cut to 61 and the result has 63.
        // A name new to the list is returned uncut.
        if (name.size() + suffix.size() >= 64)
            name.truncate(63 - suffix.size());
        candidate = name + suffix;
    } while (fNames.contains(candidate));
    fNames[aName] = counter;
    fNames.insert(candidate, 0);
    return candidate;
}

} // namespace vt
