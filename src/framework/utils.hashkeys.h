// Hash keys of text and bytes for the tables that hash names and table data
// by the thousand (glyph names, class names, post names, shared subtables).
//
// Qt hashes strings and bytes with AES instructions where the processor has
// them, and returns with the upper halves of the vector registers still in
// use. Until something clears that state, the processor makes every scalar
// floating-point and SSE instruction of this program (built for the base
// instruction set) wait on those halves: an insertion into a QHash keyed by
// QString took four times as long, and so did the outline arithmetic that
// followed it. HashText and HashBytes give the same values as Qt's own hash
// and clear the state before they return; TTextKey and TBytesKey make a QHash
// or QSet use them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <utility>

namespace vt {

size_t HashText(QStringView aText, size_t aSeed = 0) noexcept;
size_t HashBytes(QByteArrayView aBytes, size_t aSeed = 0) noexcept;

// A QString as the key of a QHash or QSet; it converts from and to QString,
// so lookups take names as they are.
class TTextKey {
public:
    TTextKey() = default;
    TTextKey(const QString &aText) : fText(aText) {}
    TTextKey(QString &&aText) : fText(std::move(aText)) {}

    const QString &Text() const { return fText; }
    operator const QString &() const { return fText; }

    friend bool operator==(const TTextKey &aLeft, const TTextKey &aRight) { return aLeft.fText == aRight.fText; }
    friend size_t qHash(const TTextKey &aKey, size_t aSeed) noexcept { return HashText(aKey.fText, aSeed); }

private:
    QString fText;
};

// A QByteArray as the key of a QHash or QSet.
class TBytesKey {
public:
    TBytesKey() = default;
    TBytesKey(const QByteArray &aBytes) : fBytes(aBytes) {}
    TBytesKey(QByteArray &&aBytes) : fBytes(std::move(aBytes)) {}

    const QByteArray &Bytes() const { return fBytes; }
    operator const QByteArray &() const { return fBytes; }

    friend bool operator==(const TBytesKey &aLeft, const TBytesKey &aRight) { return aLeft.fBytes == aRight.fBytes; }
    friend size_t qHash(const TBytesKey &aKey, size_t aSeed) noexcept { return HashBytes(aKey.fBytes, aSeed); }

private:
    QByteArray fBytes;
};

} // namespace vt
