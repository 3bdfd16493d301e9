#include "framework/lists.cardinallist.h"

#include <QStringList>

namespace vt {

namespace {

bool IsBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

// The delimited-text split of the settings lists: "," separates, so do blanks
// outside double quotes; a quoted item may hold blanks and doubled quotes.
QStringList SplitDelimited(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != u',' && text[i] != QChar(0))
                ++i;
            item = text.mid(start, i - start);
        }
        if (!item.isEmpty())
            items.append(item);
        while (i < n && (IsBlank(text[i]) || text[i] == u','))
            ++i;
        if (i < n && text[i] == QChar(0))
            break;
    }
    return items;
}

quint32 ParseCardinal(const QString &item)
{
    bool ok = false;
    const qint64 value = item.toLongLong(&ok, 10);
    if (!ok || value < -2147483648LL || value > 4294967295LL)
        return 0;
    return quint32(value);
}

} // namespace

QString TCardinalList::ToCommaSeparated() const
{
    QStringList parts;
    parts.reserve(size());
    for (const quint32 value : *this)
        parts.append(QString::number(value));
    return parts.join(u',');
}

void TCardinalList::FromCommaSeparated(const QString &aString)
{
    clear();
    if (aString.isEmpty())
        return;
    for (const QString &item : SplitDelimited(aString))
        append(ParseCardinal(item.trimmed()));
}

void TCardinalList::AddUnique(quint32 Value)
{
    if (!contains(Value))
        append(Value);
}

void TCardinalList::Assign(const TCardinalList &aSource)
{
    if (&aSource == this)
        return;
    clear();
    append(aSource);
}

} // namespace vt
