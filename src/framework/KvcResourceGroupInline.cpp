/*
 * Loads a compressed group of named byte blocks into a memory stream and copies single entries out
 * of it by name. Loading checks the identification header, places the compressed block in the
 * stream and inflates it there, while writing compresses the content again behind a fresh header.
 * Lookups parse the entry table anew from the inflated bytes, so the group has to be loaded before
 * an entry can be found.
 */
#include "framework/KvcResourceGroupInline.h"

#include "framework/Exception.h"
#include "framework/utils.streams.h"

#include <QFile>
#include <QtEndian>

namespace vt {

namespace {

// A cursor over the group content that refuses to read past its end.
class TContentCursor {
public:
    explicit TContentCursor(const QByteArray &content) : fContent(content) {}

    bool ReadUInt16(quint16 &value) { return Take(2, [&](const char *p) { value = qFromLittleEndian<quint16>(p); }); }
    bool ReadUInt32(quint32 &value) { return Take(4, [&](const char *p) { value = qFromLittleEndian<quint32>(p); }); }
    bool ReadName(QByteArray &value)
    {
        quint16 length = 0;
        if (!ReadUInt16(length))
            return false;
        return Take(length, [&](const char *p) { value = QByteArray(p, length); });
    }

private:
    // Reads go through this check: count is compared with the bytes left before fPos moves, so
    // fPos never passes the end and a refused Take leaves it unchanged.
    template <class F> bool Take(qsizetype count, F &&use)
    {
        if (count > fContent.size() - fPos)
            return false;
        use(fContent.constData() + fPos);
        fPos += count;
        return true;
    }

    // Held by reference, so the byte array must outlive the cursor.
    const QByteArray &fContent;
    qsizetype fPos = 0;
};

} // namespace

TkvcResourceGroup::TkvcResourceGroup() : fMemoryStream(std::make_unique<QBuffer>())
{
    fMemoryStream->open(QIODevice::ReadWrite);
}

TkvcResourceGroupInline::TkvcResourceGroupInline() : fkvcResourceGroup(std::make_unique<TkvcResourceGroup>())
{
    fkvcResourceGroup->OnChange = [this] { ResourceChanged(); };
}

void TkvcResourceGroupInline::SetResource(const TkvcResourceGroup &aResource)
{
    fkvcResourceGroup->MemoryStream().write(aResource.Bytes());
}

void TkvcResourceGroupInline::SaveResourceToStream(const QString &aResourceName, QBuffer &aResourceStream) const
{
    aResourceStream.buffer().clear();
    aResourceStream.seek(0);

    const QByteArray content = fkvcResourceGroup->Bytes();
    TContentCursor cursor(content);
    quint16 count = 0;
    if (cursor.ReadUInt16(count)) {
        for (quint16 i = 0; i < count; ++i) {
            QByteArray name, path;
            quint32 offset = 0, size = 0;
            if (!cursor.ReadName(name) || !cursor.ReadName(path) || !cursor.ReadUInt32(offset) || !cursor.ReadUInt32(size))
                break;
            if (QString::fromLatin1(name).compare(aResourceName, Qt::CaseInsensitive) != 0)
                continue;
            // Added in 64 bits, because in 32 bits an offset of 4294967295 with size 2 would wrap
            // to 1 and pass the test.
            if (qint64(offset) + size > content.size())
                break;
            aResourceStream.write(content.constData() + offset, size);
            aResourceStream.seek(0);
            return;
        }
    }
    throw Exception(QStringLiteral("Resource ") + aResourceName + QStringLiteral(" not found."));
}

void TkvcResourceGroupInline::ReadData(const QByteArray &property)
{
    QBuffer &stream = fkvcResourceGroup->MemoryStream();
    QByteArray content;
    if (!kvcresource::SplitData(property, content)) {
        // A later lookup in this marker ends as not found: its length 22 is taken as the entry
        // count, then "Co" as a name length of 28483, which exceeds the bytes left.
        kvcresource::WriteCorruptMarker(stream);
        return;
    }
    if (!content.isEmpty()) {
        stream.buffer() = content;
        DecompressStream(stream);
    }
    stream.seek(0);
}

QByteArray TkvcResourceGroupInline::WriteData() const
{
    QByteArray data = kvcresource::Header("TkvcResourceGroupInline 1.0 - resource group - Karvello");
    const QByteArray content = fkvcResourceGroup->Bytes();
    if (!content.isEmpty())
        data += CompressBlock(content);
    return data;
}

void TkvcResourceGroupInline::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    ReadData(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

} // namespace vt
