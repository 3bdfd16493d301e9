// TVeltraneProjectFile: the project file (".qzp") as a container of tagged
// blocks: a 20-byte header, a directory of 17-byte entries and the blocks'
// bytes, all little-endian. The container knows nothing of the blocks'
// contents except which tags are stored compressed ("META", "GLYF", "LUTL",
// "FONT"): a compressed block is one zlib stream cut into chunks stored in a
// shuffled order behind a table of chunk numbers, the final chunk last.
//
// Reading keeps the file open: each block's stream is a window on it (a
// compressed block is unpacked into memory), so Close must come before the
// container goes.
#pragma once

#include "framework/utils.exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBuffer;
class QFile;
class QIODevice;

namespace vt {

class TSubStream;
class TVeltraneProjectFile;

VT_DECLARE_EXCEPTION(EVeltraneProjectException, Exception);
// A file the container refuses as a whole: blocks that share bytes, or a
// block whose data passes what it may hold.
VT_DECLARE_EXCEPTION(EVeltraneProjectRefused, EVeltraneProjectException);

// The format version of a file: VerMajor, VerMinor; as one u32 the minor is
// the high half.
struct TQZPVersionRec {
    quint16 VerMajor = 0;
    quint16 VerMinor = 0;
    quint32 Version() const { return quint32(VerMajor) | (quint32(VerMinor) << 16); }
};

// A block tag: four ASCII letters in file order ("FONT" is 46 4F 4E 54).
struct TBlockTagRec {
    char Name[4] = {0, 0, 0, 0};
    static TBlockTagRec FromText(const char *aTag);
    // Sig: the four bytes read as a little-endian u32.
    quint32 Sig() const;
    QString Text() const { return QString::fromLatin1(Name, 4); }
    bool operator==(const TBlockTagRec &aOther) const { return Sig() == aOther.Sig(); }
};

enum TBlockFlag : quint8 { bfZlibScrambled = 1 };
using TBlockFlags = quint8;

// Writes a block's data into the stream just before the block is written.
using TVeltraneProjectCallback = std::function<void(const TBlockTagRec &aTag, QIODevice &aStream)>;

// The newer-format questions. The error (a newer major format) offers Yes and
// No, the warning (a newer minor format) Yes, No and Cancel; Yes (visit the
// web site) is left out when the application names no web address.
enum class TNewerFormatQuestion { nfqNewerMajor, nfqNewerMinor };
enum class TNewerFormatAnswer { nfaYes, nfaNo, nfaCancel };
using TNewerFormatCallback =
    std::function<TNewerFormatAnswer(TNewerFormatQuestion aQuestion, const QString &aMessage, bool aOfferYes)>;

// The application setting the newer-format questions read: the address of
// the program's web site, empty unless the shell installs one.
class TProjectFileSettings {
public:
    virtual ~TProjectFileSettings() = default;
    virtual QString NewerVersionWebAddress() const { return {}; }
};
const TProjectFileSettings &ProjectFileSettings();
// Installs settings that outlive their use; nil restores the defaults.
void SetProjectFileSettings(const TProjectFileSettings *aSettings);

class TQZPFileBlock : public TObjectEx {
public:
    VT_LOG_TAG("QZP")

    // Appends itself to the container's block list, which owns it.
    TQZPFileBlock(TVeltraneProjectFile *aProject, bool aOwnsStream, QIODevice *aStream, TBlockFlags aFlags,
                  const TBlockTagRec &aTag);
    ~TQZPFileBlock() override;
    TQZPFileBlock(const TQZPFileBlock &) = delete;
    TQZPFileBlock &operator=(const TQZPFileBlock &) = delete;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EVeltraneProjectException>; }

    // Unpacks a compressed block into its data stream; nothing for a plain
    // one. Raises EVeltraneProjectRefused when the data passes aMaxSize bytes.
    void Initialize(qint64 aMaxSize);
    // Drops the unpacked data of a block that could not be read.
    void MakeEmpty();
    // Runs the callback when set, then gives the block's raw stream.
    QIODevice &GetSavableStream();
    // The data positioned at 0: the unpacked data of a compressed block, else
    // the raw stream.
    QIODevice *GetDataStream();

    // The CRC-32 of a compressed block's data, taken while it was unpacked.
    const std::optional<quint32> &DataCrc() const { return fDataCrc; }
    const TBlockTagRec &BlockTag() const { return fBlockTag; }
    TBlockFlags BlockFlags() const { return fBlockFlags; }
    void SetCallback(TVeltraneProjectCallback aCallback) { fCallback = std::move(aCallback); }

private:
    void ReadCompressed(qint64 aMaxSize);

    TVeltraneProjectFile *fProject;
    TBlockTagRec fBlockTag;
    TBlockFlags fBlockFlags;
    QIODevice *fStream;
    bool fOwnStream;
    std::unique_ptr<QBuffer> fDataStream;
    std::optional<quint32> fDataCrc;
    TVeltraneProjectCallback fCallback;
};

class TQZPFileBlockList {
public:
    int Count() const { return int(fBlocks.size()); }
    TQZPFileBlock *Item(int aIndex) const { return fBlocks.at(size_t(aIndex)).get(); }
    void Add(std::unique_ptr<TQZPFileBlock> aBlock) { fBlocks.push_back(std::move(aBlock)); }
    void Clear() { fBlocks.clear(); }
    bool BlockExists(const TBlockTagRec &aTag) const { return Find(aTag) != nullptr; }
    TQZPFileBlock *Find(const TBlockTagRec &aTag) const;

private:
    std::vector<std::unique_ptr<TQZPFileBlock>> fBlocks;
};

// One directory entry as it is in the file.
struct TQZPDirectoryEntry {
    TBlockTagRec Tag;
    quint32 Crc = 0;
    TBlockFlags Flags = 0;
    quint32 Size = 0;
    quint32 Offset = 0;
};

class TVeltraneProjectFile : public TObjectEx {
public:
    VT_LOG_TAG("QZP")

    // The format this program writes.
    static constexpr quint16 cFormatMajor = 20;
    static constexpr quint16 cFormatMinor = 0;
    static constexpr int cMaxBlocks = 12;
    static constexpr qint64 cCopyBufferSize = 1048576;
    // What the compressed blocks of one file may unpack to together.
    static constexpr qint64 cUnpackBudget = qint64(1) << 30;

    TVeltraneProjectFile();
    ~TVeltraneProjectFile() override;
    TVeltraneProjectFile(const TVeltraneProjectFile &) = delete;
    TVeltraneProjectFile &operator=(const TVeltraneProjectFile &) = delete;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EVeltraneProjectException>; }

    // Reading. LoadFromFile lets container failures propagate; LoadFromStream
    // keeps their message in LastError and answers false. Both answer false
    // for a refused newer format, a file without blocks and a FONT block that
    // cannot be unpacked. Entries that share bytes and blocks that unpack
    // past their limit or the budget are container failures.
    bool LoadFromFile(const QString &aFileName);
    bool LoadFromStream(QIODevice &aStream);
    // Writing the registered blocks.
    void SaveToFile(const QString &aFileName);
    // Writes at the stream's position; block offsets count from there.
    void SaveToStream(QIODevice &aStream);
    void Close();

    bool FileExists(const TBlockTagRec &aTag) const { return fBlocks.BlockExists(aTag); }
    QIODevice *GetStream(const TBlockTagRec &aTag);

    void AddFileFromCallback(const TBlockTagRec &aTag, TVeltraneProjectCallback aCallback);
    void AddFileFromFile(const TBlockTagRec &aTag, const QString &aFileName);
    void AddFileFromStream(const TBlockTagRec &aTag, QIODevice &aStream);

    // The questions about a newer format; they are put on the main thread.
    // Without a callback the error refuses the file and the warning goes on.
    void SetOnNewerFormat(TNewerFormatCallback aCallback) { fOnNewerFormat = std::move(aCallback); }

    const QStringList &Warnings() const { return fWarnings; }
    bool HasWarnings() const { return !fWarnings.isEmpty(); }
    const QString &LastError() const { return fLastError; }
    const TQZPVersionRec &Version() const { return fVersion; }
    // The directory as read (for tools that show the container).
    const std::vector<TQZPDirectoryEntry> &Directory() const { return fDirectory; }
    TQZPFileBlockList &Blocks() { return fBlocks; }
    QIODevice *Stream() const { return fStream; }
    qint64 StreamStartPos() const { return fStreamStartPos; }

    // Lowers (or raises) the budget of unpacked data for the next read.
    void SetUnpackBudget(qint64 aBytes) { fUnpackBudget = aBytes; }
    // What a compressed block with the tag may unpack to, before the budget.
    static qint64 MaxUnpackedSize(const TBlockTagRec &aTag);

    // Tags written compressed.
    static bool IsCompressedTag(const TBlockTagRec &aTag);
    // The chunk size for a compressed size.
    static quint32 ChunkSizeFor(qint64 aCompressedSize);

private:
    bool ReadHeader();
    bool AskNewerFormat(TNewerFormatQuestion aQuestion);
    void RefuseSharedBytes() const;
    void ReadBlocks(bool &aResult);
    void WriteContainer();
    void WritePlainBlock(TQZPFileBlock &aBlock, TQZPDirectoryEntry &aEntry);
    void WriteCompressedBlock(TQZPFileBlock &aBlock, TQZPDirectoryEntry &aEntry);
    void RefuseDuplicate(const TBlockTagRec &aTag) const;

    QStringList fWarnings;
    std::unique_ptr<QFile> fBaseStream;
    // The file's bytes when the container opened the file itself.
    std::unique_ptr<QBuffer> fFileData;
    QIODevice *fStream = nullptr;
    bool fOwnsStream = false;
    TQZPFileBlockList fBlocks;
    std::vector<TQZPDirectoryEntry> fDirectory;
    qint64 fStreamStartPos = 0;
    QString fLastError;
    TQZPVersionRec fVersion;
    TNewerFormatCallback fOnNewerFormat;
    qint64 fUnpackBudget = cUnpackBudget;
};

// The chunk order of a compressed block of n chunks: 0 ... n - 1 shuffled,
// with n - 1 kept last. Exposed for the tests of the order's properties.
std::vector<quint32> ShuffleChunkOrder(quint32 aCount);

} // namespace vt
