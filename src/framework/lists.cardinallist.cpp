/*
 * Turns a list of unsigned 32-bit numbers into comma-separated text or tagged bytes and back.
 * Reading text takes two steps: it is first cut into items, then each item is converted by itself,
 * so a bad item becomes 0 and leaves its neighbours alone. The binary reader takes the fields in
 * the order Serialize wrote them, checks the header before it touches the list, and reports
 * failure through its result.
 */
#include "framework/lists.cardinallist.h"

#include "framework/utils.serialization.h"

#include <QStringList>

namespace vt {

namespace {

bool IsBlank(QChar c)
{
    // NUL is not counted as a blank: it ends the whole split.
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
                    // Inside quotes a doubled quote stands for one, so "a""b" gives a"b; a single
                    // one closes the item.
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
        // A run of separators counts as one, so "1, ,2" gives two items.
        while (i < n && (IsBlank(text[i]) || text[i] == u','))
            ++i;
        // Neither the item scan nor the separator skip moves past a NUL, so without this stop the
        // loop would never end.
        if (i < n && text[i] == QChar(0))
            break;
    }
    return items;
}

quint32 ParseCardinal(const QString &item)
{
    bool ok = false;
    const qint64 value = item.toLongLong(&ok, 10);
    // The range joins the signed and unsigned 32-bit ranges: 4294967295 is kept, 4294967296 gives
    // 0.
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

QByteArray TCardinalList::Serialize() const
{
    TBinarySerializer writer;
    writer.Write(qint8(1)); // one column
    writer.Write(qint32(size()));
    writer.Write(QString()); // the column's name
    for (const quint32 value : *this)
        writer.Write(value);
    return writer.AsRawByteString();
}

bool TCardinalList::DeSerialize(const QByteArray &aString)
{
    return DeSerialize(aString.constData(), aString.size());
}

bool TCardinalList::DeSerialize(const void *aBuffer, qsizetype aSize)
{
    // The smallest tagged value: its tag, four bytes and the terminator.
    constexpr qint64 kMinValueBytes = 6;
    try {
        TBinaryDeSerializer reader(aBuffer, aSize, false);
        if (reader.ReadInteger() != 1)
            throw Exception(QStringLiteral("TCardinalList can have only 1 column"));
        const qint32 count = reader.ReadInteger();
        // The product is formed in 64 bits, since a large count times 6 would overflow 32.
        reader.ReadString(); // the column's name
        // The stored count is not trusted beyond the bytes that follow.
        if (count < 0 || qint64(count) * kMinValueBytes > reader.Remaining())
            return false;
        // From here on the list is changed; a value that fails to read leaves it at the new
        // length.
        resize(count);
        for (qint32 i = 0; i < count; ++i)
            (*this)[i] = quint32(reader.ReadInteger());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TCardinalList::AddUnique(quint32 Value)
{
    if (!contains(Value))
        append(Value);
}

void TCardinalList::Assign(const TCardinalList &aSource)
{
    // Clearing first would empty the source as well when a list is assigned to itself.
    if (&aSource == this)
        return;
    clear();
    append(aSource);
}

} // namespace vt
