/*
 * Stores a block of bytes behind a fixed identification header and loads it back into a memory
 * stream. Writing joins header and content; loading splits them again and puts a readable marker
 * in the stream when the header does not check out. The header helpers also serve the compressed
 * group form.
 */
#include "framework/KvcResourceInline.h"

#include <QFile>
#include <QtEndian>

namespace vt {

namespace kvcresource {

const char *const kMakerName = "Karvello";

QByteArray Header(const QByteArray &identification)
{
    // Text beyond 63 bytes is cut, so the maker name must lie within them or SplitData rejects the
    // result.
    QByteArray text = identification.left(kHeaderTextLength);
    text.append(QByteArray(kHeaderTextLength - text.size(), ' '));
    return char(kHeaderTextLength) + text;
}

bool SplitData(const QByteArray &property, QByteArray &content)
{
    if (property.isEmpty())
        return false;
    // The cast keeps lengths above 127 from turning negative. A 70-byte property with length 63
    // yields 6 content bytes.
    const int length = quint8(property[0]);
    if (property.size() - 1 < length)
        return false;
    if (!property.mid(1, length).contains(kMakerName))
        return false;
    content = property.mid(1 + length);
    return true;
}

void WriteCorruptMarker(QBuffer &stream)
{
    const QByteArray text("Corrupt resource data.");
    QByteArray marker(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(quint16(text.size()), marker.data());
    marker += text;
    stream.buffer() = marker;
    stream.seek(0);
}

} // namespace kvcresource

TkvcResource::TkvcResource() : fMemoryStream(std::make_unique<QBuffer>())
{
    fMemoryStream->open(QIODevice::ReadWrite);
}

TkvcResourceInline::TkvcResourceInline() : fkvcResource(std::make_unique<TkvcResource>())
{
    // The captured pointer stays valid because the unique_ptr member and the declared destructor
    // rule out copying and moving.
    fkvcResource->OnChange = [this] { ResourceChanged(); };
}

void TkvcResourceInline::SetResource(const TkvcResource &aResource)
{
    fkvcResource->MemoryStream().write(aResource.Bytes());
}

void TkvcResourceInline::ReadData(const QByteArray &property)
{
    QBuffer &stream = fkvcResource->MemoryStream();
    QByteArray content;
    if (!kvcresource::SplitData(property, content)) {
        kvcresource::WriteCorruptMarker(stream);
        return;
    }
    if (!content.isEmpty())
        stream.buffer() = content;
    stream.seek(0);
}

QByteArray TkvcResourceInline::WriteData() const
{
    return kvcresource::Header("TkvcResourceInline 1.0 - inline binary resource - Karvello") + fkvcResource->Bytes();
}

void TkvcResourceInline::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    ReadData(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

} // namespace vt
