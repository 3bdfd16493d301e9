// TCardinalList: a list of unsigned 32-bit numbers with a comma-separated
// text form ("1,2,4294967295") and a tagged binary form (one column: the
// column count 1, the count, an empty column name, then the values).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vt {

class TCardinalList : public QList<quint32> {
public:
    using QList<quint32>::QList;

    QString ToCommaSeparated() const;
    // Items are separated by "," and by blanks outside double quotes; empty
    // items are skipped. Each item is read as an unsigned 32-bit decimal
    // number; negative items down to -2147483648 give their 32-bit pattern
    // ("-1" is 4294967295), and an item that is not such a number gives 0.
    void FromCommaSeparated(const QString &aString);

    QByteArray Serialize() const;
    // False when the bytes are not a one-column list; the list may then hold
    // a part of the new values.
    bool DeSerialize(const QByteArray &aString);
    bool DeSerialize(const void *aBuffer, qsizetype aSize);

    void AddUnique(quint32 Value);
    void Assign(const TCardinalList &aSource);
};

} // namespace vt
