/*
 * Ranks feature tags by their position in one fixed list, so that of two candidate tags the
 * earlier listed one wins.
 */
#include "layout/GlyphNameSuggestions.h"

#include <QStringList>

namespace vt {

namespace {

QStringList PreferredSuffixes()
{
    QStringList list{"liga", "dlig", "hlig", "rlig", "smcp", "pcap", "c2sc", "c2pc", "sups", "subs", "tnum", "onum",
                     "numr", "case", "lnum", "pnum", "dnom", "frac", "salt", "init", "fina", "medi", "isol", "locl"};
    // Two digits, padded with zero: 7 gives "ss07". This series starts at 00, the cv one at 01.
    for (int i = 0; i <= 99; ++i)
        list << QStringLiteral("ss%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 99; ++i)
        list << QStringLiteral("cv%1").arg(i, 2, 10, QLatin1Char('0'));
    return list;
}

} // namespace

QString ChoosePreferredSuffix(const QString &aFirst, const QString &aSecond)
{
    // Built on the first call and kept for later ones.
    static const QStringList preferred = PreferredSuffixes();
    for (const QString &suffix : preferred)
        if (suffix == aFirst || suffix == aSecond)
            return suffix;
    return aFirst;
}

} // namespace vt
