/*
 * Reads and writes a container of tagged blocks: a fixed header, a directory with one entry for
 * each block, then the blocks' bytes. Loading copies the directory entries, refuses overlapping
 * ones, then opens a window on each block, unpacks it if its flag says so and compares its CRC-32;
 * GetStream then hands out the data by tag. Saving works the other way round: blocks are
 * registered first, and their bytes are only fetched while the container is written. The load
 * calls expect no stream to be open, and Close must come before a second load or destruction.
 */
#include "document/project/VeltraneProjectFile.h"

#include "document/project/ProjectChecksums.h"
#include "document/project/ProjectDeflate.h"
#include "framework/System.h"
#include "framework/streams.substream.h"
#include "framework/threading.threadex.h"
#include "framework/utils.streams.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <random>

namespace vt {

namespace {

// Neither array ends in a zero byte, so they must be compared and appended with an explicit length
// of 4, not used as C strings.
const char kMagic[4] = {char(0x89), 'Q', 'Z', 'P'};
const char kSignature[4] = {0x0D, 0x0A, 0x1A, 0x0A};
// The header's 20 bytes are magic (4), signature (4), application version (4), format version (4)
// and block count (4). A directory entry's 17 are tag (4), CRC (4), flags (1), size (4) and offset
// (4). ReadHeader and WriteContainer address these fields by hand, so a change in one has to be
// made in the other and here.
constexpr qint64 kHeaderSize = 20;
constexpr qint64 kEntrySize = 17;

const TProjectFileSettings kDefaultSettings;
// Not owned: whoever sets it keeps the object alive until another pointer or null is set. Null
// selects kDefaultSettings, so ProjectFileSettings has something to return before any set call.
const TProjectFileSettings *gSettings = nullptr;

[[noreturn]] void RaiseProject(const QString &aMessage)
{
    throw EVeltraneProjectException(aMessage);
}

[[noreturn]] void RaiseUnexpectedEndOfStream()
{
    RaiseProject(QStringLiteral("Project file is corrupt: Unexpected end of stream"));
}

// Reads the bytes in the file's order whatever the machine's own order is, and from any address,
// which matters because directory entries are 17 bytes long and their fields are not aligned.
quint32 U32(const char *aBytes)
{
    return qFromLittleEndian<quint32>(aBytes);
}

void PutU32(QByteArray &aBytes, quint32 aValue)
{
    char bytes[4];
    qToLittleEndian<quint32>(aValue, bytes);
    aBytes.append(bytes, 4);
}

// The whole stream from position 0; a memory stream's bytes are shared, not
// copied.
QByteArray ReadAll(QIODevice &aStream)
{
    if (auto *buffer = qobject_cast<QBuffer *>(&aStream))
        return buffer->data();
    aStream.seek(0);
    QByteArray result;
    // The slice is no larger than the stream, so a small stream does not cost a full copy buffer.
    // For an empty stream the slice has no bytes, the first read gives 0 and the result is empty.
    QByteArray slice(qsizetype(std::min<qint64>(aStream.size(), TVeltraneProjectFile::cCopyBufferSize)),
                     Qt::Uninitialized);
    for (;;) {
        const qint64 got = aStream.read(slice.data(), slice.size());
        if (got <= 0)
            break;
        result.append(slice.constData(), got);
    }
    return result;
}

// CRC-32 of the whole stream, read in slices of the copy buffer's size.
quint32 StreamCrc32(QIODevice &aStream)
{
    if (auto *buffer = qobject_cast<QBuffer *>(&aStream))
        return Crc32(0, buffer->data().constData(), buffer->data().size());
    aStream.seek(0);
    quint32 crc = 0;
    QByteArray slice(qsizetype(std::min<qint64>(aStream.size(), TVeltraneProjectFile::cCopyBufferSize)),
                     Qt::Uninitialized);
    for (;;) {
        const qint64 got = aStream.read(slice.data(), slice.size());
        if (got <= 0)
            break;
        // The running value goes back in as the start value, so the result does not depend on how
        // the stream is cut into slices.
        crc = Crc32(crc, slice.constData(), got);
    }
    aStream.seek(0);
    return crc;
}

} // namespace

const TProjectFileSettings &ProjectFileSettings()
{
    return gSettings ? *gSettings : kDefaultSettings;
}

void SetProjectFileSettings(const TProjectFileSettings *aSettings)
{
    gSettings = aSettings;
}

// --- tags ------------------------------------------------------------------------

TBlockTagRec TBlockTagRec::FromText(const char *aTag)
{
    TBlockTagRec result;
    // Copies four bytes at most and stops at the end of a shorter text, leaving the remaining
    // bytes as the default construction set them.
    for (int i = 0; i < 4 && aTag[i]; ++i)
        result.Name[i] = aTag[i];
    return result;
}

quint32 TBlockTagRec::Sig() const
{
    return U32(Name);
}

// --- chunk order -------------------------------------------------------------------

std::vector<quint32> ShuffleChunkOrder(quint32 aCount)
{
    std::vector<quint32> order(aCount);
    for (quint32 i = 0; i < aCount; ++i)
        order[i] = i;
    // With one or two chunks only the final chunk could move, and it stays last.
    if (aCount <= 2)
        return order;
    // One generator for each thread, seeded on first use, so saves on different threads do not
    // share its state and need no lock.
    static thread_local std::mt19937 generator{std::random_device{}()};
    // The draw covers positions 0 to aCount - 2 and leaves out the last one. Those positions hold
    // just the numbers 0 to aCount - 2, so x and y, which are values used as positions, stay in
    // that range too. With 4 chunks the result may be 2, 0, 1, 3 but never has 3 anywhere but at
    // the end, which ReadCompressed insists on.
    std::uniform_int_distribution<quint32> draw(0, aCount - 2);
    for (quint32 i = 0; i < aCount; ++i) {
        const quint32 x = order[draw(generator)];
        const quint32 y = order[draw(generator)];
        std::swap(order[x], order[y]);
    }
    return order;
}

// --- blocks ------------------------------------------------------------------------

TQZPFileBlock::TQZPFileBlock(TVeltraneProjectFile *aProject, bool aOwnsStream, QIODevice *aStream,
                             TBlockFlags aFlags, const TBlockTagRec &aTag)
    : fProject(aProject), fBlockTag(aTag), fBlockFlags(aFlags), fStream(aStream), fOwnStream(aOwnsStream)
{
    LogAssert(aProject != nullptr, QStringLiteral("Cannot create a TQZPFileBlock without a valid project parent"));
}

TQZPFileBlock::~TQZPFileBlock()
{
    // Windows, opened files and callback buffers belong to the block; a stream given to
    // AddFileFromStream remains the caller's and is left alone.
    if (fOwnStream)
        delete fStream;
}

void TQZPFileBlock::Initialize(qint64 aMaxSize)
{
    // Blocks without the flag need no preparation: fDataStream stays null and GetDataStream hands
    // out the window on the file itself.
    if (fBlockFlags & bfZlibScrambled)
        ReadCompressed(aMaxSize);
}

// Gives the block an empty data stream of its own. As GetDataStream prefers that stream, a block
// that failed to unpack reads as empty instead of exposing its packed bytes. The CRC is dropped
// with the data it belonged to.
void TQZPFileBlock::MakeEmpty()
{
    fDataCrc.reset();
    fDataStream = std::make_unique<QBuffer>();
    fDataStream->open(QIODevice::ReadWrite);
}

// Puts the stored chunks back in order and inflates the result. The block holds the chunk count,
// the chunk size, a table of count numbers and then the chunks; table entry i tells which piece of
// the compressed data the i-th stored chunk is. With the table 1, 0, 2 the first chunk read goes
// to the second place. Each structural fault raises before anything is inflated.
void TQZPFileBlock::ReadCompressed(qint64 aMaxSize)
{
    MakeEmpty();
    const qint64 blockSize = fStream->size();
    fStream->seek(0);
    char head[8];
    if (fStream->read(head, 8) != 8)
        RaiseUnexpectedEndOfStream();
    const quint32 count = U32(head);
    const quint32 chunkSize = U32(head + 4);
    if (chunkSize == 0 || (chunkSize & (chunkSize - 1)) != 0)
        RaiseProject(QStringLiteral("Project file is corrupt (blocksize is not a power of 2)"));
    // The chunk count is not trusted: the table and every chunk but the last
    // must fit in the block before anything is allocated.
    if (count == 0 || 8 + 4 * qint64(count) + (qint64(count) - 1) * chunkSize > blockSize)
        RaiseUnexpectedEndOfStream();
    QByteArray table(qsizetype(4) * count, Qt::Uninitialized);
    if (fStream->read(table.data(), table.size()) != table.size())
        RaiseUnexpectedEndOfStream();
    // With each number below count and none used twice, the table is a permutation, so the chunks
    // fill the compressed buffer with no gap and no overwriting.
    std::vector<bool> seen(count, false);
    for (quint32 i = 0; i < count; ++i) {
        const quint32 number = U32(table.constData() + 4 * i);
        if (number >= count)
            RaiseProject(QStringLiteral("Project file is corrupt: Block index out of bounds"));
        if (seen[number])
            RaiseProject(QStringLiteral("Project file is corrupt: Block index is used twice"));
        seen[number] = true;
    }
    // The final chunk is shorter than the others; only the one stored last
    // may be it.
    if (U32(table.constData() + 4 * (count - 1)) != count - 1)
        RaiseProject(QStringLiteral("Project file is corrupt: Block index out of bounds"));
    const qint64 rest = blockSize - (8 + 4 * qint64(count));
    // The last chunk's length is not stored but follows from the block size. A block of 2520 bytes
    // with 3 chunks of 1024 has 2520 - 20 = 2500 bytes of chunks, and 2500 % 1024 = 452 for the
    // last. A remainder of 0 means that the last chunk is a full one.
    const qint64 lastLength = rest % chunkSize == 0 ? chunkSize : rest % chunkSize;
    QByteArray compressed(qsizetype((qint64(count) - 1) * chunkSize + lastLength), Qt::Uninitialized);
    for (quint32 i = 0; i < count; ++i) {
        const qint64 number = U32(table.constData() + 4 * i);
        const qint64 length = i + 1 < count ? qint64(chunkSize) : lastLength;
        if (fStream->read(compressed.data() + number * chunkSize, length) != length)
            RaiseUnexpectedEndOfStream();
    }
    TInflatedBlock inflated;
    try {
        inflated = InflateBlock(compressed, aMaxSize);
    } catch (const EInflatedSizeError &) {
        // Turned into the refusing exception, which ReadBlocks passes on, so that an oversized
        // block ends the load instead of becoming a warning about one block.
        throw EVeltraneProjectRefused(
            QStringLiteral("Project file is corrupt: block \"%1\" unpacks to more than %2 bytes")
                .arg(fBlockTag.Text())
                .arg(aMaxSize));
    }
    fDataStream->buffer() = std::move(inflated.Data);
    fDataStream->seek(0);
    // Kept so that ReadBlocks can compare it with the directory without going through the unpacked
    // data again.
    fDataCrc = inflated.Crc;
}

// Runs the callback, if there is one, to fill the stream at the moment of saving. The position
// afterwards is wherever the callback left it, so both block writers start from the beginning of
// the data themselves.
QIODevice &TQZPFileBlock::GetSavableStream()
{
    if (fCallback)
        fCallback(fBlockTag, *fStream);
    return *fStream;
}

// Rewinds on each call and returns the same stream each time, so two readers of one block would
// disturb each other's position. The block keeps ownership.
QIODevice *TQZPFileBlock::GetDataStream()
{
    QIODevice *stream = fDataStream ? static_cast<QIODevice *>(fDataStream.get()) : fStream;
    if (stream)
        stream->seek(0);
    return stream;
}

TQZPFileBlock *TQZPFileBlockList::Find(const TBlockTagRec &aTag) const
{
    for (const auto &block : fBlocks)
        if (block->BlockTag() == aTag)
            return block.get();
    return nullptr;
}

// --- the container -----------------------------------------------------------------

TVeltraneProjectFile::TVeltraneProjectFile() = default;

TVeltraneProjectFile::~TVeltraneProjectFile()
{
    LogAssert(!fBaseStream || !fBaseStream->isOpen(),
              QStringLiteral("File is still open, you must call .Close before freeing the object!"));
    Close();
}

// Decides the layout for writing only: WriteContainer chooses by tag, while loading goes by the
// flag in the directory entry.
bool TVeltraneProjectFile::IsCompressedTag(const TBlockTagRec &aTag)
{
    for (const char *tag : {"META", "GLYF", "LUTL", "FONT"})
        if (aTag == TBlockTagRec::FromText(tag))
            return true;
    return false;
}

qint64 TVeltraneProjectFile::MaxUnpackedSize(const TBlockTagRec &aTag)
{
    // The font, and the outlines and glyph properties of the older format,
    // grow with the font and are bounded by the budget alone. The metadata
    // is a few lines of text; other tags are never read, so their data is
    // only checked, and a few megabytes of it is plenty.
    constexpr qint64 kSmallBlock = qint64(16) << 20;
    for (const char *tag : {"FONT", "LUTL", "GLYF"})
        if (aTag == TBlockTagRec::FromText(tag))
            return cUnpackBudget;
    return kSmallBlock;
}

// Each size has to be a power of 2, or ReadCompressed rejects the block. The size is stored in the
// block, so other limits here would not affect reading existing files. At the first limit, 10239
// bytes make 10 chunks of 1024 and 10240 bytes make 5 of 2048.
quint32 TVeltraneProjectFile::ChunkSizeFor(qint64 aCompressedSize)
{
    if (aCompressedSize < 10240)
        return 1024;
    if (aCompressedSize < 51200)
        return 2048;
    if (aCompressedSize < 102400)
        return 8192;
    if (aCompressedSize < 1024000)
        return 32768;
    return 524288;
}

// Project errors found in the header or directory leave this method as exceptions, unlike in
// LoadFromStream. The container stays open whether the result is true, false or an exception,
// until Close is called.
bool TVeltraneProjectFile::LoadFromFile(const QString &aFileName)
{
    LogAssert(fStream == nullptr, QStringLiteral("Project file is already opened!"));
    auto file = std::make_unique<QFile>(aFileName);
    if (!file->open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file->errorString()));
    fBaseStream = std::move(file);
    // The blocks are read from the file's bytes in memory: their readers take
    // a few bytes at a time, each of which would otherwise be a seek and a
    // read of the file. The file stays open while the container is.
    fFileData = std::make_unique<QBuffer>();
    fFileData->setData(fBaseStream->readAll());
    fFileData->open(QIODevice::ReadOnly);
    fStream = new TSubStream(fFileData.get(), 0, qint32(std::min<qint64>(fFileData->size(), INT32_MAX)));
    fOwnsStream = true;
    fStreamStartPos = 0;
    return ReadHeader();
}

// The blocks are windows on aStream, so it must outlive them, up to Close. Project exceptions end
// up as a false result with the text in fLastError.
bool TVeltraneProjectFile::LoadFromStream(QIODevice &aStream)
{
    LogAssert(fStream == nullptr, QStringLiteral("Project file is already opened!"));
    fStream = new TSubStream(&aStream, 0, qint32(std::min<qint64>(aStream.size(), INT32_MAX)));
    fOwnsStream = true;
    fStreamStartPos = 0;
    try {
        return ReadHeader();
    } catch (const EVeltraneProjectException &error) {
        fLastError = error.Message();
        return false;
    }
}

// Returns whether loading may go on. A newer major format gives false whatever the answer. A newer
// minor one goes on only with nfaNo, which means no visit to the site; nfaYes opens the address
// and stops the load, as does nfaCancel.
bool TVeltraneProjectFile::AskNewerFormat(TNewerFormatQuestion aQuestion)
{
    const bool major = aQuestion == TNewerFormatQuestion::nfqNewerMajor;
    const QString message =
        major ? QStringLiteral("This project was created with a newer version of Veltrane and cannot be opened. Do "
                               "you want to visit our website to check for a newer version of Veltrane?")
              : QStringLiteral("This project was created with a newer version of Veltrane and contains features not "
                               "supported by this version. Do you want to visit our website to check for a newer "
                               "version of Veltrane?");
    const QString address = ProjectFileSettings().NewerVersionWebAddress();
    // Nobody to ask (tools, tests): a newer major format is refused anyway,
    // a newer minor one is read with the warning.
    TNewerFormatAnswer answer = TNewerFormatAnswer::nfaNo;
    if (fOnNewerFormat) {
        // The question arises on the load thread; the user answers on the
        // main thread while the load waits.
        TThreadEx::Synchronize(QStringLiteral("NewerFormatQuestion"),
                               [&] { answer = fOnNewerFormat(aQuestion, message, !address.isEmpty()); });
    }
    // Without an address there is nothing to open, so a yes counts as a cancel, and a newer minor
    // format is not loaded either.
    if (answer == TNewerFormatAnswer::nfaYes && address.isEmpty())
        answer = TNewerFormatAnswer::nfaCancel;
    if (answer == TNewerFormatAnswer::nfaYes)
        TSystemUtils::LaunchUrl(address);
    if (major)
        return false;
    if (answer != TNewerFormatAnswer::nfaNo)
        return false;
    fWarnings << QStringLiteral("Project file is stored in a newer format and might contain unsupported features");
    return true;
}

bool TVeltraneProjectFile::ReadHeader()
{
    char header[kHeaderSize];
    fStream->seek(0);
    if (fStream->read(header, kHeaderSize) != kHeaderSize)
        RaiseProject(QStringLiteral("Unexpected end of file"));
    if (memcmp(header, kMagic, 4) != 0 || memcmp(header + 4, kSignature, 4) != 0)
        RaiseProject(QStringLiteral("File is not a Veltrane Project File"));
    // Bytes 8 to 11, the version of the application that wrote the file, are skipped; only the
    // format version at 12 and 14 decides whether the file can be read. It is checked before the
    // directory because a newer major format may lay that out differently.
    fVersion.VerMajor = qFromLittleEndian<quint16>(header + 12);
    fVersion.VerMinor = qFromLittleEndian<quint16>(header + 14);
    if (fVersion.VerMajor > cFormatMajor)
        return AskNewerFormat(TNewerFormatQuestion::nfqNewerMajor);
    if (fVersion.VerMajor == cFormatMajor && fVersion.VerMinor > cFormatMinor &&
        !AskNewerFormat(TNewerFormatQuestion::nfqNewerMinor))
        return false;
    const quint32 count = U32(header + 16);
    if (count == 0) {
        LogError(QStringLiteral("Project file does not contain any blocks!"));
        return false;
    }
    // Limits the count before the directory is allocated, and with it the pairwise comparison in
    // RefuseSharedBytes.
    if (count > quint32(cMaxBlocks))
        RaiseProject(QStringLiteral("File is not a Veltrane Project File"));
    QByteArray directory(qsizetype(count * kEntrySize), Qt::Uninitialized);
    if (fStream->read(directory.data(), directory.size()) != directory.size())
        RaiseProject(QStringLiteral("Unexpected end of file"));
    fDirectory.clear();
    for (quint32 i = 0; i < count; ++i) {
        const char *entry = directory.constData() + i * kEntrySize;
        TQZPDirectoryEntry item;
        memcpy(item.Tag.Name, entry, 4);
        item.Crc = U32(entry + 4);
        item.Flags = TBlockFlags(entry[8]);
        item.Size = U32(entry + 9);
        item.Offset = U32(entry + 13);
        fDirectory.push_back(item);
    }
    // Has to run before ReadBlocks, which starts unpacking at the first entry.
    RefuseSharedBytes();
    bool result = true;
    ReadBlocks(result);
    return result;
}

void TVeltraneProjectFile::RefuseSharedBytes() const
{
    // The writer puts the blocks one after another. Entries that point at
    // the same bytes only make one stream count several times: a small file
    // whose entries all name one stream of zeros would unpack it once for
    // each.
    for (size_t i = 0; i < fDirectory.size(); ++i) {
        const TQZPDirectoryEntry &a = fDirectory[i];
        for (size_t j = 0; j < i; ++j) {
            const TQZPDirectoryEntry &b = fDirectory[j];
            // Compares half-open ranges in 64 bits, so an offset plus size beyond 32 bits does not
            // wrap. A block at 100 of 50 bytes and one at 150 only touch, since 150 < 150 is
            // false; one at 149 would be refused. Empty blocks occupy no bytes and are exempt.
            const bool shared = a.Size > 0 && b.Size > 0 && qint64(a.Offset) < qint64(b.Offset) + b.Size &&
                                qint64(b.Offset) < qint64(a.Offset) + a.Size;
            if (shared)
                throw EVeltraneProjectRefused(
                    QStringLiteral("Project file is corrupt: block \"%1\" shares its bytes with block \"%2\"")
                        .arg(a.Tag.Text(), b.Tag.Text()));
        }
    }
}

// Goes on after a bad block so that the others still load: it is emptied and a warning added. A
// structural fault clears aResult only for the font, while a failure in unpacking clears it for
// any tag. A refusal leaves at once.
void TVeltraneProjectFile::ReadBlocks(bool &aResult)
{
    qint64 unpacked = 0;
    for (const TQZPDirectoryEntry &entry : fDirectory) {
        LogInfoFmt(QStringLiteral("BLOCK FOUND: %.4s @ Offset: %d  Size: %d"),
                   {entry.Tag.Text(), qint64(entry.Offset), qint64(entry.Size)});
        // Only the first block of a tag is ever asked for; a second one is
        // not unpacked at all.
        if (fBlocks.BlockExists(entry.Tag)) {
            fWarnings << QStringLiteral("Block \"%1\" is listed twice; the first one is read").arg(entry.Tag.Text());
            continue;
        }
        // A window beyond the end of a truncated file ends the load.
        auto window = std::make_unique<TSubStream>(fStream, qint32(std::min<quint32>(entry.Offset, INT32_MAX)),
                                                   qint32(std::min<quint32>(entry.Size, INT32_MAX)));
        auto owned = std::make_unique<TQZPFileBlock>(this, true, window.release(), entry.Flags, entry.Tag);
        TQZPFileBlock *block = owned.get();
        fBlocks.Add(std::move(owned));
        const bool isFont = entry.Tag == TBlockTagRec::FromText("FONT");
        QString failure;
        try {
            // A block may use its tag's limit or what earlier blocks left of the budget, whichever
            // is less. If 10 MiB are left, a META block gets 10 instead of its usual 16.
            block->Initialize(std::min(MaxUnpackedSize(entry.Tag), fUnpackBudget - unpacked));
        } catch (const EVeltraneProjectRefused &) {
            throw;
        } catch (const EVeltraneProjectException &error) {
            fLastError = failure = error.Message();
            // The font is the project: without it nothing can be loaded.
            if (isFont)
                aResult = false;
        } catch (const Exception &error) {
            // zlib's reason, with the block it was met in.
            failure = error.Message();
            fLastError = QStringLiteral("The project file is corrupt. Block \"%1\" could not be unpacked: %2")
                             .arg(entry.Tag.Text(), failure);
            aResult = false;
        } catch (const std::exception &error) {
            fLastError = QStringLiteral("The project file is corrupt.");
            failure = QString::fromUtf8(error.what());
            aResult = false;
        }
        if (!failure.isEmpty()) {
            block->MakeEmpty();
            fWarnings << QStringLiteral("Block \"%1\" could not be read: %2").arg(entry.Tag.Text(), failure);
            continue;
        }
        // Plain blocks are read through their window and unpack nothing, so they do not count
        // against the budget.
        if (entry.Flags & bfZlibScrambled)
            unpacked += block->GetDataStream()->size();
        const quint32 crc = block->DataCrc() ? *block->DataCrc() : StreamCrc32(*block->GetDataStream());
        // A mismatch is only a warning; the block's data stays available.
        if (crc != entry.Crc)
            fWarnings << QStringLiteral("Block \"%1\" does not match its CRC-32").arg(entry.Tag.Text());
    }
}

// The order matters: blocks delete their windows, which read from fStream, which in turn reads
// from fFileData. A stream passed to SaveToStream is not owned and is not deleted. A second call
// finds nothing left to release.
void TVeltraneProjectFile::Close()
{
    fBlocks.Clear();
    if (fOwnsStream)
        delete fStream;
    fStream = nullptr;
    fOwnsStream = false;
    fFileData.reset();
    fBaseStream.reset();
}

// Null means that the container has no such block; a block that could not be read gives an empty
// stream instead.
QIODevice *TVeltraneProjectFile::GetStream(const TBlockTagRec &aTag)
{
    TQZPFileBlock *block = fBlocks.Find(aTag);
    return block ? block->GetDataStream() : nullptr;
}

void TVeltraneProjectFile::RefuseDuplicate(const TBlockTagRec &aTag) const
{
    if (fBlocks.BlockExists(aTag))
        RaiseProject(QStringLiteral("A file with tag \"%1\" already exists!").arg(aTag.Text()));
}

// The buffer stays empty until the container is written, when GetSavableStream has the callback
// fill it, so what is saved is the state at that time and not at this call.
void TVeltraneProjectFile::AddFileFromCallback(const TBlockTagRec &aTag, TVeltraneProjectCallback aCallback)
{
    auto stream = new QBuffer;
    stream->open(QIODevice::ReadWrite);
    auto block = std::make_unique<TQZPFileBlock>(this, true, stream, 0, aTag);
    block->SetCallback(std::move(aCallback));
    fBlocks.Add(std::move(block));
}

void TVeltraneProjectFile::AddFileFromFile(const TBlockTagRec &aTag, const QString &aFileName)
{
    auto file = std::make_unique<QFile>(aFileName);
    if (!file->open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file->errorString()));
    RefuseDuplicate(aTag);
    fBlocks.Add(std::make_unique<TQZPFileBlock>(this, true, file.release(), 0, aTag));
}

// Only the pointer is kept and the data is read during the save, so aStream must stay open and
// alive until then.
void TVeltraneProjectFile::AddFileFromStream(const TBlockTagRec &aTag, QIODevice &aStream)
{
    LogAssert(fStream == nullptr, QStringLiteral("Cannot add files to an open project"));
    RefuseDuplicate(aTag);
    fBlocks.Add(std::make_unique<TQZPFileBlock>(this, false, &aStream, 0, aTag));
}

void TVeltraneProjectFile::SaveToFile(const QString &aFileName)
{
    auto file = std::make_unique<QFile>(aFileName);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseError(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, file->errorString()));
    fBaseStream = std::move(file);
    fStream = fBaseStream.get();
    WriteContainer();
    fStream = nullptr;
    fBaseStream->close();
}

void TVeltraneProjectFile::SaveToStream(QIODevice &aStream)
{
    fStream = &aStream;
    fOwnsStream = false;
    WriteContainer();
    fStream = nullptr;
}

// Writes the header, a directory of zeros, the blocks, and then the real directory over the zeros,
// since sizes, offsets and CRCs are known only after the blocks are written. The target must
// therefore be seekable. With 3 blocks the directory takes 51 bytes and the first block starts at
// offset 71.
void TVeltraneProjectFile::WriteContainer()
{
    // Offsets count from here, so a container can be written into the middle of a stream.
    fStreamStartPos = fStream->pos();
    QByteArray header(kMagic, 4);
    header.append(kSignature, 4);
    int major = 0, minor = 0, build = 0;
    TSystemUtils::AppVersion(major, minor, build);
    char words[8];
    qToLittleEndian<quint16>(quint16(major), words);
    qToLittleEndian<quint16>(quint16(minor), words + 2);
    qToLittleEndian<quint16>(cFormatMajor, words + 4);
    qToLittleEndian<quint16>(cFormatMinor, words + 6);
    header.append(words, 8);
    PutU32(header, quint32(fBlocks.Count()));
    WriteExactly(*fStream, header.constData(), header.size());
    const qint64 directoryPos = fStream->pos();
    const QByteArray reserved(qsizetype(kEntrySize * fBlocks.Count()), '\0');
    WriteExactly(*fStream, reserved.constData(), reserved.size());

    // Entry i describes block i, and the number of entries matches the space reserved above; both
    // block writers fill in theirs completely.
    fDirectory.assign(size_t(fBlocks.Count()), TQZPDirectoryEntry{});
    for (int i = 0; i < fBlocks.Count(); ++i) {
        TQZPFileBlock &block = *fBlocks.Item(i);
        if (IsCompressedTag(block.BlockTag()))
            WriteCompressedBlock(block, fDirectory[size_t(i)]);
        else
            WritePlainBlock(block, fDirectory[size_t(i)]);
    }
    QByteArray directory;
    for (const TQZPDirectoryEntry &entry : fDirectory) {
        directory.append(entry.Tag.Name, 4);
        PutU32(directory, entry.Crc);
        directory.append(char(entry.Flags));
        PutU32(directory, entry.Size);
        PutU32(directory, entry.Offset);
    }
    WriteAtPosition(*fStream, directory.constData(), directory.size(), directoryPos);
}

void TVeltraneProjectFile::WritePlainBlock(TQZPFileBlock &aBlock, TQZPDirectoryEntry &aEntry)
{
    QIODevice &data = aBlock.GetSavableStream();
    aEntry.Tag = aBlock.BlockTag();
    aEntry.Flags = 0;
    aEntry.Offset = quint32(fStream->pos() - fStreamStartPos);
    data.seek(0);
    quint32 crc = 0;
    qint64 size = 0;
    QByteArray buffer(qsizetype(std::min<qint64>(data.size(), cCopyBufferSize)), Qt::Uninitialized);
    for (;;) {
        const qint64 got = data.read(buffer.data(), buffer.size());
        if (got <= 0)
            break;
        crc = Crc32(crc, buffer.constData(), got);
        WriteExactly(*fStream, buffer.constData(), got);
        size += got;
    }
    aEntry.Crc = crc;
    // The size is what was actually copied, so entry and contents agree even if the stream
    // reported another size.
    aEntry.Size = quint32(size);
}

void TVeltraneProjectFile::WriteCompressedBlock(TQZPFileBlock &aBlock, TQZPDirectoryEntry &aEntry)
{
    QIODevice &data = aBlock.GetSavableStream();
    const TDeflatedBlock deflated = DeflateBlock(ReadAll(data));
    const QByteArray &compressed = deflated.Compressed;
    aEntry.Tag = aBlock.BlockTag();
    aEntry.Crc = deflated.Crc;
    aEntry.Flags = bfZlibScrambled;
    aEntry.Offset = quint32(fStream->pos() - fStreamStartPos);
    const quint32 chunkSize = ChunkSizeFor(compressed.size());
    // Rounds up: 2500 compressed bytes in chunks of 1024 give (2500 + 1023) / 1024 = 3 chunks, a
    // remainder of 452 and a block size of 2500 + 8 + 12 = 2520, from which ReadCompressed works
    // out the 452 again.
    const quint32 count = quint32((compressed.size() + chunkSize - 1) / chunkSize);
    const qint64 remainder = compressed.size() % chunkSize;
    aEntry.Size = quint32(compressed.size() + 8 + 4 * qint64(count));
    const std::vector<quint32> order = ShuffleChunkOrder(count);
    QByteArray head;
    PutU32(head, count);
    PutU32(head, chunkSize);
    for (const quint32 number : order)
        PutU32(head, number);
    WriteExactly(*fStream, head.constData(), head.size());
    for (quint32 i = 0; i < count; ++i) {
        // Only the chunk stored last can be short, which holds because the shuffle leaves the
        // final chunk in place. With the order 1, 0, 2 the bytes 1024 to 2047 are written first,
        // then 0 to 1023, then the last 452 from 2048.
        const qint64 length = i + 1 < count || remainder == 0 ? qint64(chunkSize) : remainder;
        WriteExactly(*fStream, compressed.constData() + qint64(order[i]) * chunkSize, length);
    }
}

} // namespace vt
