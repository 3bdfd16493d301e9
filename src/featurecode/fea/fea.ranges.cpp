/*
 * Expands a range by stripping the text that both names share at the front and at the back,
 * testing what is left in the middle, and setting each value from the first to the last back into
 * that frame. Names that form no range give an empty list.
 */
#include "featurecode/fea/fea.ranges.h"

#include <algorithm>

namespace vt::fea {

namespace {

bool IsDigits(const QString &aText)
{
    return !aText.isEmpty() && aText.size() <= 3 &&
           std::all_of(aText.begin(), aText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool IsOneLetter(const QString &aText, char16_t aLow, char16_t aHigh)
{
    return aText.size() == 1 && aText[0] >= aLow && aText[0] <= aHigh;
}

} // namespace

QStringList FeatureFileRangeNames(const QString &aFirst, const QString &aLast)
{
    QStringList names;
    if (aFirst.size() != aLast.size() || aFirst == aLast)
        return names;
    // Equal lengths and unequal texts, both tested above, guarantee a differing character, so this
    // scan stops inside the names.
    qsizetype prefix = 0;
    while (aFirst[prefix] == aLast[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < aFirst.size() - prefix && aFirst[aFirst.size() - 1 - suffix] == aLast[aLast.size() - 1 - suffix])
        ++suffix;
    const QString first = aFirst.mid(prefix, aFirst.size() - prefix - suffix);
    const QString last = aLast.mid(prefix, aLast.size() - prefix - suffix);
    if (first >= last)
        return names;
    const QString before = aFirst.left(prefix);
    const QString after = aFirst.right(suffix);
    if (IsOneLetter(first, u'A', u'Z') && IsOneLetter(last, u'A', u'Z') ||
        IsOneLetter(first, u'a', u'z') && IsOneLetter(last, u'a', u'z')) {
        for (char16_t c = first[0].unicode(); c <= last[0].unicode(); ++c)
            names << before + QChar(c) + after;
    } else if (IsDigits(first) && IsDigits(last)) {
        // Padding to the width of the first number keeps leading zeros: "x08" and "x11" give x08,
        // x09, x10 and x11.
        for (int value = first.toInt(); value <= last.toInt(); ++value)
            names << before + QStringLiteral("%1").arg(value, first.size(), 10, QLatin1Char('0')) + after;
    }
    return names;
}

} // namespace vt::fea
