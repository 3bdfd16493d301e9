// The division of the code space: the Unicode blocks of "Blocks.txt" with the
// fixed pseudo blocks of symbol fonts and legacy character sets, the planes
// derived from the blocks, and the script ranges of "Scripts.txt", each with
// the OpenType script value of its script.
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace vt {

class TUnicodeNames;

class TUnicodeBlock {
public:
    TUnicodeBlock() = default;
    TUnicodeBlock(qint32 aStart, qint32 aEnd, qint32 aSize, const QString &aName)
        : StartCode(aStart), EndCode(aEnd), BlockName(aName), Size(aSize) {}

    qint32 StartCode = 0;
    qint32 EndCode = 0;
    QString BlockName;
    qint32 Size = 0;       // named, non-control characters of the Unicode data
    qint32 LastChar = 0;   // the last such character, 0 when none
    QString CharNameFirst;
    QString CharNameLast;
    qint32 CharCount = 0;  // the characters the block is taken to hold
    bool HasKnownUnicodeNames = false;

    // EndCode - StartCode + 1, or 1 for an inverted range.
    qint32 BlockSize() const { return EndCode < StartCode ? 1 : EndCode - StartCode + 1; }
    bool Contains(qint64 aValue) const { return aValue >= StartCode && aValue <= EndCode; }
};

class TUnicodeBlocks {
public:
    TUnicodeBlocks();
    ~TUnicodeBlocks();
    TUnicodeBlocks(const TUnicodeBlocks &) = delete;
    TUnicodeBlocks &operator=(const TUnicodeBlocks &) = delete;

    void Clear() { fItems.clear(); }
    int Count() const { return int(fItems.size()); }
    TUnicodeBlock *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    void Add(std::unique_ptr<TUnicodeBlock> aBlock) { fItems.push_back(std::move(aBlock)); }

    void LoadFromFile(const QString &aFilename);
    void LoadFromStream(QIODevice &aData);
    void LoadFromBytes(const QByteArray &aData);

    TUnicodeBlock *GetUnicodeBlock(qint64 aValue) const;
    // For symbol fonts one of the three symbol pseudo blocks; otherwise the
    // current block when it holds the value (a cache for callers walking code
    // points in order), else the list's block.
    const TUnicodeBlock *GetUnicodeBlockByValue(qint64 aValue, const TUnicodeBlock *aCurrentBlock,
                                                bool aIsSymbol) const;
    void CalculateBlockSizes(const TUnicodeNames &aUnicodeNames);
    // Copies the source's blocks with a "Reserved" block in each gap.
    void Extend(const TUnicodeBlocks &aBlocksSource);

    const TUnicodeBlock *SymbolUnicodeBlockBefore() const { return fSymbolUnicodeBlockBefore.get(); }
    const TUnicodeBlock *SymbolUnicodeBlock() const { return fSymbolUnicodeBlock.get(); }
    const TUnicodeBlock *SymbolUnicodeBlockAfter() const { return fSymbolUnicodeBlockAfter.get(); }
    const TUnicodeBlock *NonUnicodeBlock() const { return fNonUnicodeBlock.get(); }
    const TUnicodeBlock *AdobeWestern2UnicodeBlock() const { return fAdobeWestern2UnicodeBlock.get(); }
    const TUnicodeBlock *PRCBlock() const { return fPRCBlock.get(); }
    const TUnicodeBlock *Big5Block() const { return fBig5Block.get(); }
    const TUnicodeBlock *WansungBlock() const { return fWansungBlock.get(); }

private:
    std::vector<std::unique_ptr<TUnicodeBlock>> fItems;
    std::unique_ptr<TUnicodeBlock> fSymbolUnicodeBlockBefore;
    std::unique_ptr<TUnicodeBlock> fSymbolUnicodeBlock;
    std::unique_ptr<TUnicodeBlock> fSymbolUnicodeBlockAfter;
    std::unique_ptr<TUnicodeBlock> fNonUnicodeBlock;
    std::unique_ptr<TUnicodeBlock> fAdobeWestern2UnicodeBlock;
    std::unique_ptr<TUnicodeBlock> fPRCBlock;
    std::unique_ptr<TUnicodeBlock> fBig5Block;
    std::unique_ptr<TUnicodeBlock> fWansungBlock;
};

class TUnicodePlane {
public:
    qint32 Plane = 0;
    qint32 StartCode = 0;
    qint32 EndCode = 0;
    QString PlaneName;
};

class TUnicodePlanes {
public:
    void Clear();
    int Count() const { return int(fItems.size()); }
    const TUnicodePlane *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    qint32 MaxPlane() const { return fMaxPlane; }
    qint32 MinPlane() const { return fMinPlane; }

    void FromBlocks(const TUnicodeBlocks &aBlocks);
    int GetPlaneIndex(qint32 aPlane) const;
    bool PlaneExists(qint32 aPlane) const { return GetPlaneIndex(aPlane) >= 0; }
    static QString GetPlaneName(qint64 aCharacter);

private:
    std::vector<std::unique_ptr<TUnicodePlane>> fItems;
    qint32 fMaxPlane = -1;
    qint32 fMinPlane = 0xFFFF;
};

class TUnicodeScript {
public:
    qint32 StartCode = 0;
    qint32 EndCode = 0;
    QString Name;        // the Unicode script name with blanks for "_"
    quint32 Script = 0;  // an OpenType script tag or one of the special script values
};

struct TUnicodeScriptItem {
    quint32 Script = 0;
};
using TScriptList = QList<TUnicodeScriptItem>;

class TUnicodeScripts {
public:
    TUnicodeScripts();
    ~TUnicodeScripts();
    TUnicodeScripts(const TUnicodeScripts &) = delete;
    TUnicodeScripts &operator=(const TUnicodeScripts &) = delete;

    void Clear();
    int Count() const { return int(fItems.size()); }
    const TUnicodeScript *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    const TScriptList &Scripts() const { return fScripts; }

    void LoadFromFile(const QString &TheFilename);
    void LoadFromStream(QIODevice &fsData);
    void LoadFromBytes(const QByteArray &aData);

    const TUnicodeScript *GetScriptBlock(qint64 aCharMapping) const;
    quint32 GetScript(qint64 aCharMapping) const;

private:
    std::vector<std::unique_ptr<TUnicodeScript>> fItems;
    TScriptList fScripts;
};

// The process-wide instances; the reference-data module creates, loads and owns them.
extern TUnicodeBlocks *GlobalUnicodeBlocks;
extern TUnicodePlanes *GlobalUnicodePlanes;
extern TUnicodeScripts *GlobalUnicodeScripts;

} // namespace vt
