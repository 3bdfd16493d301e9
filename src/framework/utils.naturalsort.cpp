#include "framework/utils.naturalsort.h"

namespace vt {

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Digit runs compare by value (leading zeros do not count), everything else
// by case-folded code units.
int LogicalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            while (i < a.size() && a[i] == u'0')
                ++i;
            while (j < b.size() && b[j] == u'0')
                ++j;
            qsizetype endA = i;
            while (endA < a.size() && IsDigit(a[endA]))
                ++endA;
            qsizetype endB = j;
            while (endB < b.size() && IsDigit(b[endB]))
                ++endB;
            // Without leading zeros the longer run is the larger number;
            // runs of equal length compare digit by digit.
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            for (; i < endA; ++i, ++j) {
                if (a[i] != b[j])
                    return a[i] < b[j] ? -1 : 1;
            }
            continue;
        }
        const char16_t ca = a[i].toCaseFolded().unicode();
        const char16_t cb = b[j].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

int NaturalCompare(const QString &a, const QString &b)
{
    const int logical = LogicalCompare(a, b);
    if (logical != 0)
        return logical;
    return Sign(a.compare(b, Qt::CaseSensitive));
}

int NaturalCompareListItems(const QStringList &list, int index1, int index2)
{
    return NaturalCompare(list.at(index1), list.at(index2));
}

} // namespace vt
