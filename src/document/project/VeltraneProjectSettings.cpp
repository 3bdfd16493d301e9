/*
 * Gathers four settings objects behind one change notification and one tagged block. A change in a
 * part arrives at a shared handler, which passes it to the owner's callback or drops it while an
 * update bracket is open. Loading walks the sections by their stored sizes and hands each part a
 * window on its own bytes, so sections may come in another order than saving writes them.
 */
#include "document/project/VeltraneProjectSettings.h"

#include "framework/streams.substream.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QtEndian>

namespace vt {

using namespace fdt;

namespace {

constexpr qint64 kSectionHeaderSize = 8;

QByteArray TagBytes(const char *aTag)
{
    return QByteArray(aTag, 4);
}

} // namespace

TVeltraneProjectSettings::TVeltraneProjectSettings()
    : fGrid(std::make_unique<TGridSettings>()),
      fMetrics(std::make_unique<TMetricsSettings>()),
      fGuideLines(std::make_unique<TGuideLineSettings>()),
      fAnchors(std::make_unique<TAnchorSettings>())
{
    const auto changed = [this](TObjectEx *) { Changed(); };
    fGrid->SetOnChange(changed);
    fMetrics->SetOnChange(changed);
    fGuideLines->SetOnChange(changed);
    fAnchors->SetOnChange(changed);
}

TVeltraneProjectSettings::~TVeltraneProjectSettings() = default;

void TVeltraneProjectSettings::EndUpdate()
{
    // Nested brackets count down, 2, 1, 0, and the call that reaches 0 notifies even if nothing
    // changed in between. A call without an open bracket does nothing.
    if (fUpdateCount > 0 && --fUpdateCount == 0)
        Changed();
}

void TVeltraneProjectSettings::Changed()
{
    if (fUpdateCount == 0 && fOnChange)
        fOnChange(this);
}

void TVeltraneProjectSettings::LoadFromStream(QIODevice &aStream)
{
    // Every count and size is checked against the bytes the block holds.
    const qint64 blockEnd = aStream.size();
    if (blockEnd - aStream.pos() < 8)
        return;
    const quint32 version = ReadCardinal(aStream);
    const quint32 count = ReadCardinal(aStream);
    if (version != cStreamVersion)
        return;
    for (quint32 i = 0; i < count && blockEnd - aStream.pos() >= kSectionHeaderSize; ++i) {
        char tag[4];
        aStream.read(tag, 4);
        const qint64 size = ReadCardinal(aStream);
        const qint64 start = aStream.pos();
        // With such a size the next header cannot be found, so reading ends here; sections already
        // read keep their loaded values.
        if (size > blockEnd - start) {
            LogError(QStringLiteral("Failed to read section!"));
            return;
        }
        const QByteArray name(tag, 4);
        try {
            TSubStream section(&aStream, qint32(start), qint32(size));
            if (name == TagBytes("GRID"))
                fGrid->LoadFromStream(section);
            else if (name == TagBytes("GUID"))
                fGuideLines->LoadFromStream(section);
            else if (name == TagBytes("METR"))
                fMetrics->LoadFromStream(section);
            else if (name == TagBytes("ANCH"))
                fAnchors->LoadFromStream(section);
            else
                LogError(QStringLiteral("Unknown project settings block \"%1\" detected. Will be discarded when "
                                        "project is saved!")
                             .arg(QString::fromLatin1(name).leftJustified(4)));
        } catch (const std::exception &) {
            LogError(QStringLiteral("Failed to read section!"));
        }
        // Goes to the section's end however much its reader consumed, also after an exception or
        // an unknown tag: data at 16 with size 32 puts the next header at 48.
        aStream.seek(start + size);
    }
}

void TVeltraneProjectSettings::SaveToStream(QIODevice &aStream) const
{
    WriteCardinal(aStream, cStreamVersion);
    // Must equal the number of section calls below, because loading stops after this many.
    WriteCardinal(aStream, 4);
    const auto section = [&aStream](const char *aTag, const auto &aWrite) {
        // The header follows the data: room for it first, filled in after.
        const qint64 headerPos = aStream.pos();
        aStream.write(QByteArray(kSectionHeaderSize, '\0'));
        aWrite();
        const qint64 end = aStream.pos();
        QByteArray header(aTag, 4);
        char size[4];
        // The size leaves out the header itself: a header at 8 with data ending at 48 stores 32.
        // Filling it in afterwards needs a stream that can seek.
        qToLittleEndian<quint32>(quint32(end - headerPos - kSectionHeaderSize), size);
        header.append(size, 4);
        aStream.seek(headerPos);
        aStream.write(header);
        aStream.seek(end);
    };
    section("GUID", [&] { fGuideLines->SaveToStream(aStream); });
    section("METR", [&] { fMetrics->SaveToStream(aStream); });
    section("GRID", [&] { fGrid->SaveToStream(aStream); });
    section("ANCH", [&] { fAnchors->SaveToStream(aStream); });
}

} // namespace vt
