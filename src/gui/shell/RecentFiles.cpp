/*
 * Keeps the recent lists in order and turns them into bytes and back. Force, Remove and SetMax
 * change a list through IndexOf and Trim, so the front is the latest entry and cuts fall on the
 * oldest. Loading and saving walk the same fields in the same order; the stream has no tags, so a
 * change on one side needs its twin on the other. Reading checks a claimed size against the bytes
 * left before it relies on it.
 */
#include "gui/shell/RecentFiles.h"

#include "framework/utils.streams.h"

#include <QIODevice>
#include <QStringDecoder>
#include <QtEndian>

namespace vt::shell {

namespace {

// The least an entry takes: a one-byte name length and the font index.
constexpr qint64 kSmallestEntry = 1 + 4;
// Five 7-bit groups hold any 32-bit length; a sixth byte is damage.
constexpr int kMaxLengthBytes = 5;

const QString kDamaged = QStringLiteral("Stream read error");

// The size checks rest on this number, so the device must already hold the whole stream, as a
// buffer or file does; a socket counts only what has arrived.
qint64 Remaining(const QIODevice &aStream)
{
    return aStream.bytesAvailable();
}

// The length comes from the file: it is refused before anything is allocated
// when the bytes behind it cannot hold it.
qint64 ReadNameLength(QIODevice &aStream)
{
    qint64 length = 0;
    for (int i = 0; i < kMaxLengthBytes; ++i) {
        const quint8 byte = quint8(ReadExactly(aStream, 1).at(0));
        // Low groups come first: 0xAC 0x02 gives 44 + (2 << 7) = 300. Five groups make 35 bits,
        // hence the 64-bit sum.
        length |= qint64(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            if (length > Remaining(aStream))
                throw EReadError(kDamaged);
            return length;
        }
    }
    throw EReadError(kDamaged);
}

QString ReadName(QIODevice &aStream)
{
    const QByteArray bytes = ReadExactly(aStream, ReadNameLength(aStream));
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding, so hasError() has an answer only after it.
    const QString name = decoder.decode(bytes);
    if (decoder.hasError())
        throw EReadError(kDamaged);
    return name;
}

void WriteName(QIODevice &aStream, const QString &aName)
{
    const QByteArray bytes = aName.toUtf8();
    QByteArray length;
    quint32 rest = quint32(bytes.size());
    // The top bit says that another byte follows: 200 is written as 0xC8 0x01, and an empty name
    // as a single 0.
    while (rest >= 0x80) {
        length.append(char((rest & 0x7F) | 0x80));
        rest >>= 7;
    }
    length.append(char(rest));
    WriteExactly(aStream, length.constData(), length.size());
    WriteExactly(aStream, bytes.constData(), bytes.size());
}

} // namespace

// The reference points into the vector, so the next change to the list can invalidate it.
TRecentFile &TRecentFileList::Force(const QString &aName, qint32 aFontIndex)
{
    const int index = IndexOf(aName, aFontIndex);
    if (index < 0) {
        fItems.insert(fItems.begin(), TRecentFile{aName, aFontIndex});
        Trim();
    } else {
        // Moved out before the erase, which closes the gap over its slot. The size stays the same,
        // so no trim is needed.
        TRecentFile entry = std::move(fItems[size_t(index)]);
        fItems.erase(fItems.begin() + index);
        fItems.insert(fItems.begin(), std::move(entry));
    }
    return fItems.front();
}

void TRecentFileList::Remove(const QString &aName, qint32 aFontIndex)
{
    const int index = IndexOf(aName, aFontIndex);
    if (index >= 0)
        fItems.erase(fItems.begin() + index);
}

int TRecentFileList::IndexOf(const QString &aName, qint32 aFontIndex) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].FontIndex == aFontIndex && fItems[i].FileName.compare(aName, Qt::CaseSensitive) == 0)
            return int(i);
    return -1;
}

void TRecentFileList::SetMax(qint32 aMax)
{
    fMax = aMax;
    Trim();
}

void TRecentFileList::Trim()
{
    if (fMax > 0 && fItems.size() > size_t(fMax))
        fItems.resize(size_t(fMax));
}

void TRecentFileList::LoadFromStream(QIODevice &aStream)
{
    const QByteArray countBytes = ReadExactly(aStream, 8);
    // Only the low half counts; a negative count lists nothing.
    const qint32 count = qint32(qFromLittleEndian<qint64>(countBytes.constData()) & 0xFFFFFFFF);
    // Dividing avoids an overflowing product: 12 bytes left allow at most 12 / 5 = 2 entries.
    if (count > 0 && count > Remaining(aStream) / kSmallestEntry)
        throw EReadError(kDamaged);
    for (qint32 i = 0; i < count; ++i) {
        QString name = ReadName(aStream);
        const qint32 fontIndex = ReadInt32(aStream);
        fItems.push_back(TRecentFile{std::move(name), fontIndex});
    }
    Trim();
}

void TRecentFileList::SaveToStream(QIODevice &aStream) const
{
    char count[8];
    qToLittleEndian<qint64>(qint64(fItems.size()), count);
    WriteExactly(aStream, count, 8);
    for (const TRecentFile &entry : fItems) {
        WriteName(aStream, entry.FileName);
        WriteInt32(aStream, entry.FontIndex);
    }
}

// Neither list is emptied first; to replace the lists, call Clear before loading.
void TRecentFiles::LoadFromStream(QIODevice &aStream)
{
    fProjects.LoadFromStream(aStream);
    fFonts.LoadFromStream(aStream);
}

void TRecentFiles::SaveToStream(QIODevice &aStream) const
{
    fProjects.SaveToStream(aStream);
    fFonts.SaveToStream(aStream);
}

void TRecentFiles::Clear()
{
    fProjects.Clear();
    fFonts.Clear();
}

} // namespace vt::shell
