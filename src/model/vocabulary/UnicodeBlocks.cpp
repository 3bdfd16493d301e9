/*
 * Loads the Unicode block and script tables from reference text and answers which block, plane or
 * script a code point falls in. Data flows from raw bytes through ReferenceTextLines to one heap
 * object for each kept line. Planes are then grouped from a loaded block list, and block sizes are
 * counted from loaded names, so both steps come after loading. Blocks keep their file order and
 * are searched from the front, while script ranges are sorted for a binary search. Lookups return
 * pointers that the lists still own, which a Clear or a new load makes invalid.
 */
#include "model/vocabulary/UnicodeBlocks.h"

#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/ReferenceText.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QHash>
#include <QIODevice>
#include <algorithm>

namespace vt {

TUnicodeBlocks *GlobalUnicodeBlocks = nullptr;
TUnicodePlanes *GlobalUnicodePlanes = nullptr;
TUnicodeScripts *GlobalUnicodeScripts = nullptr;

namespace {

// Hexadecimal text as the platform's conversion of "$" + text reads it.
bool TryHex(const QString &aText, qint64 &aValue)
{
    // Eight digits fill 32 bits, so longer text is refused. On failure aValue keeps what it held,
    // and the callers set their own fallback.
    if (aText.isEmpty() || aText.size() > 8)
        return false;
    bool ok = false;
    const quint32 v = aText.toUInt(&ok, 16);
    if (!ok || aText.startsWith(u'+') || aText.startsWith(u'-'))
        return false;
    // Text from 80000000 up turns negative: FFFFFFFF gives -1. The script loader drops such a
    // range by its test for a start below 0.
    aValue = qint32(v);
    return true;
}

} // namespace

// --- TUnicodeBlocks ------------------------------------------------------------

TUnicodeBlocks::TUnicodeBlocks()
    : fSymbolUnicodeBlockBefore(std::make_unique<TUnicodeBlock>(0, 0xEFFF, 0, QStringLiteral("Reserved"))),
      fSymbolUnicodeBlock(std::make_unique<TUnicodeBlock>(0xF000, 0xF0FF, 224, QStringLiteral("Symbol"))),
      fSymbolUnicodeBlockAfter(std::make_unique<TUnicodeBlock>(0xF100, 0xFFFF, 0, QStringLiteral("Reserved"))),
      fNonUnicodeBlock(std::make_unique<TUnicodeBlock>(0, 255, 256, QStringLiteral("ANSI character set"))),
      fAdobeWestern2UnicodeBlock(std::make_unique<TUnicodeBlock>(0, 244, 245, QStringLiteral("Adobe Western 2"))),
      fPRCBlock(std::make_unique<TUnicodeBlock>(0, 0xFFFF, 24068, QStringLiteral("Simplified Chinese"))),
      fBig5Block(std::make_unique<TUnicodeBlock>(0, 0xFFFF, 19849, QStringLiteral("Traditional Chinese"))),
      fWansungBlock(std::make_unique<TUnicodeBlock>(0, 0xFFFF, 17364, QStringLiteral("Korean")))
{
}

TUnicodeBlocks::~TUnicodeBlocks() = default;

void TUnicodeBlocks::LoadFromFile(const QString &aFilename) { LoadFromBytes(ReadReferenceFile(aFilename)); }

void TUnicodeBlocks::LoadFromStream(QIODevice &aData) { LoadFromBytes(aData.readAll()); }

// Splits a line such as "0080..00FF; Latin-1 Supplement" at the dots and the semicolon into start
// 128, end 255 and the trimmed name. Size stays 0 until CalculateBlockSizes runs.
void TUnicodeBlocks::LoadFromBytes(const QByteArray &aData)
{
    Clear();
    for (const QString &line : ReferenceTextLines(aData)) {
        const qsizetype dots = line.indexOf(QStringLiteral(".."));
        const QString start = dots < 0 ? line : line.left(dots);
        // start is the text before the dots, or the whole line without them, so a comment line is
        // caught even when it contains dots.
        if (start.isEmpty() || start.startsWith(u'#'))
            continue;
        const QString rest = dots < 0 ? QString() : line.mid(dots + 2);
        const qsizetype semi = rest.indexOf(u';');
        qint64 startCode = 0, endCode = 0;
        if (!TryHex(start.trimmed(), startCode))
            startCode = 0;
        if (!TryHex((semi < 0 ? rest : rest.left(semi)).trimmed(), endCode))
            endCode = 0;
        const QString name = semi < 0 ? QString() : rest.mid(semi + 1).trimmed();
        fItems.push_back(std::make_unique<TUnicodeBlock>(qint32(startCode), qint32(endCode), 0, name));
    }
}

// Where blocks overlap, the earlier one in the list wins. A value in a gap gives null.
TUnicodeBlock *TUnicodeBlocks::GetUnicodeBlock(qint64 aValue) const
{
    for (const auto &block : fItems)
        if (block->Contains(aValue))
            return block.get();
    return nullptr;
}

const TUnicodeBlock *TUnicodeBlocks::GetUnicodeBlockByValue(qint64 aValue, const TUnicodeBlock *aCurrentBlock,
                                                            bool aIsSymbol) const
{
    // A symbol font never reaches the loaded list: F041 gives the Symbol block and 0041 the
    // reserved one before it, while 0 and values above FFFF give null.
    if (aIsSymbol) {
        if (aValue >= 1 && aValue <= 0xEFFF)
            return fSymbolUnicodeBlockBefore.get();
        if (aValue >= 0xF000 && aValue <= 0xF0FF)
            return fSymbolUnicodeBlock.get();
        if (aValue >= 0xF100 && aValue <= 0xFFFF)
            return fSymbolUnicodeBlockAfter.get();
        return nullptr;
    }
    if (aCurrentBlock && aCurrentBlock->Contains(aValue))
        return aCurrentBlock;
    return GetUnicodeBlock(aValue);
}

// Counts characters in one walk over the names, then settles CharCount in a second pass, which
// needs the final sizes. The names must be in code point order, as their loader leaves them, for
// LastChar and the first and last names to be right.
void TUnicodeBlocks::CalculateBlockSizes(const TUnicodeNames &aUnicodeNames)
{
    for (const auto &block : fItems) {
        block->HasKnownUnicodeNames = true;
        block->Size = 0;
    }
    const TUnicodeBlock *current = nullptr;
    for (int i = 0; i < aUnicodeNames.Count(); ++i) {
        const TUnicodeMapping *mapping = aUnicodeNames.Item(i);
        if (mapping->GeneralCategory == gcControl)
            continue;
        current = GetUnicodeBlockByValue(mapping->UnicodeValue, current, false);
        if (!current)
            continue;
        // The cast is allowed because, with aIsSymbol false, the lookup returns an item of fItems,
        // whose blocks are not const.
        auto *block = const_cast<TUnicodeBlock *>(current);
        ++block->Size;
        block->LastChar = mapping->UnicodeValue;
        if (block->Size == 1)
            block->CharNameFirst = mapping->UnicodeName;
        else
            block->CharNameLast = mapping->UnicodeName;
    }
    for (const auto &block : fItems) {
        const bool privateUse =
            block->StartCode == 0xE000 || block->StartCode == 0xF0000 || block->StartCode == 0x100000;
        // The names file lists large ranges by their first and last code point alone, so a tiny
        // Size does not measure the block. For the private use area at E000 with LastChar F8FF the
        // count is F8FF - E000 + 1 = 6400.
        if (block->Size < 3 || privateUse) {
            block->HasKnownUnicodeNames = false;
            block->CharCount = block->LastChar > 0 ? block->LastChar - block->StartCode + 1 : block->BlockSize();
        } else {
            block->CharCount = block->Size;
        }
    }
}

// The source must be another object in ascending order, because the own list is emptied first and
// gaps are found by comparing neighbours. Only bounds, size and name are copied, and nothing is
// added after the last block.
void TUnicodeBlocks::Extend(const TUnicodeBlocks &aBlocksSource)
{
    Clear();
    qint64 next = 0;
    for (const auto &source : aBlocksSource.fItems) {
        // After a block ending at 007F next is 0080, so a block starting at 0100 first gets a
        // reserved one for 0080 to 00FF.
        if (source->StartCode > next)
            fItems.push_back(std::make_unique<TUnicodeBlock>(qint32(next), source->StartCode - 1, 0,
                                                              QStringLiteral("Reserved")));
        fItems.push_back(std::make_unique<TUnicodeBlock>(source->StartCode, source->EndCode, source->Size,
                                                          source->BlockName));
        next = qint64(source->EndCode) + 1;
    }
}

// --- TUnicodePlanes ------------------------------------------------------------

void TUnicodePlanes::Clear()
{
    fItems.clear();
    // Starting values that the first min and max replace. With no planes, the minimum 65535 stays
    // above the maximum -1.
    fMaxPlane = -1;
    fMinPlane = 0xFFFF;
}

// A block belongs to the plane of its StartCode: 1F600 / 65536 = 1. A plane's bounds span just its
// blocks, not all 65536 codes.
void TUnicodePlanes::FromBlocks(const TUnicodeBlocks &aBlocks)
{
    Clear();
    for (int i = 0; i < aBlocks.Count(); ++i) {
        const TUnicodeBlock *block = aBlocks.Item(i);
        const qint32 plane = block->StartCode / 65536;
        const int index = GetPlaneIndex(plane);
        if (index < 0) {
            auto entry = std::make_unique<TUnicodePlane>();
            entry->Plane = plane;
            entry->StartCode = block->StartCode;
            entry->EndCode = block->EndCode;
            entry->PlaneName = GetPlaneName(block->StartCode);
            fItems.push_back(std::move(entry));
            fMinPlane = std::min(fMinPlane, plane);
            fMaxPlane = std::max(fMaxPlane, plane);
        } else {
            TUnicodePlane *entry = fItems[size_t(index)].get();
            entry->StartCode = std::min(entry->StartCode, block->StartCode);
            entry->EndCode = std::max(entry->EndCode, block->EndCode);
        }
    }
}

int TUnicodePlanes::GetPlaneIndex(qint32 aPlane) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i]->Plane == aPlane)
            return int(i);
    return -1;
}

QString TUnicodePlanes::GetPlaneName(qint64 aCharacter)
{
    const qint64 plane = aCharacter / 65536;
    if (aCharacter <= 0x10FFFF) {
        switch (plane) {
        case 0: return QStringLiteral("Basic Multilingual Plane");
        case 1: return QStringLiteral("Supplementary Multilingual Plane");
        case 2: return QStringLiteral("Supplementary Ideographic Plane");
        case 14: return QStringLiteral("Supplementary Special-purpose Plane");
        case 15: return QStringLiteral("Supplementary Private Use Area-A Plane");
        case 16: return QStringLiteral("Supplementary Private Use Area-B Plane");
        default: break;
        }
    }
    // Serves planes without a name of their own and values past 10FFFF, the last Unicode code
    // point: 30000 gives "Plane 3".
    return QStringLiteral("Plane ") + QString::number(plane);
}

// --- TUnicodeScripts -----------------------------------------------------------

TUnicodeScripts::TUnicodeScripts() = default;
TUnicodeScripts::~TUnicodeScripts() = default;

void TUnicodeScripts::Clear()
{
    fItems.clear();
    fScripts.clear();
}

void TUnicodeScripts::LoadFromFile(const QString &TheFilename) { LoadFromBytes(ReadReferenceFile(TheFilename)); }

void TUnicodeScripts::LoadFromStream(QIODevice &fsData) { LoadFromBytes(fsData.readAll()); }

// Reads "0041..005A ; Latin # ..." as start 65, end 90 and name "Latin", cutting the trailing
// remark at "#". A line without dots is a range of one code point.
void TUnicodeScripts::LoadFromBytes(const QByteArray &aData)
{
    Clear();
    // The same script name recurs on many lines; map it once.
    QHash<QString, quint32> scriptOfName;
    for (const QString &line : ReferenceTextLines(aData)) {
        const qsizetype semi = line.indexOf(u';');
        const QString range = semi < 0 ? line : line.left(semi);
        if (range.isEmpty() || range.startsWith(u'#'))
            continue;
        const qsizetype dots = range.indexOf(QStringLiteral(".."));
        qint64 start = -1, end = -1;
        if (!TryHex((dots < 0 ? range : range.left(dots)).trimmed(), start))
            start = -1;
        if (dots < 0)
            end = start;
        else if (!TryHex(range.mid(dots + 2).trimmed(), end))
            end = -1;
        QString name = semi < 0 ? QString() : line.mid(semi + 1);
        const qsizetype hash = name.indexOf(u'#');
        if (hash >= 0)
            name.truncate(hash);
        name = name.trimmed();
        // Drops unreadable and inverted ranges; -1 marks a bound that failed to parse.
        if (start < 0 || end < start)
            continue;

        auto script = std::make_unique<TUnicodeScript>();
        script->StartCode = qint32(start);
        script->EndCode = qint32(end);
        if (name == u"Phags_Pa")
            script->Name = QStringLiteral("Phags-Pa");
        else
            script->Name = QString(name).replace(u'_', u' ');
        // The lookup uses the name as the file spells it, with underscores, not the display form
        // stored in Name.
        auto it = scriptOfName.constFind(name);
        if (it == scriptOfName.cend())
            it = scriptOfName.insert(name, ScriptTagFromUnicodeName(name));
        script->Script = *it;
        // fScripts lists a script value once, in order of first appearance, even if several names
        // share it.
        if (std::none_of(fScripts.cbegin(), fScripts.cend(),
                         [&](const TUnicodeScriptItem &item) { return item.Script == script->Script; }))
            fScripts.append(TUnicodeScriptItem{script->Script});
        fItems.push_back(std::move(script));
    }
    // GetScriptBlock's binary search needs ascending starts, and the file groups its ranges by
    // script instead.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->StartCode < b->StartCode; });
}

const TUnicodeScript *TUnicodeScripts::GetScriptBlock(qint64 aCharMapping) const
{
    // The last range that starts at or before the code point.
    auto it = std::upper_bound(fItems.begin(), fItems.end(), aCharMapping,
                               [](qint64 key, const auto &item) { return key < item->StartCode; });
    // With ranges 0041 to 005A and 0061 to 007A, 005B steps back to the first range and fails its
    // end test, giving null. Ranges are expected not to overlap, since just this one is tested.
    if (it == fItems.begin())
        return nullptr;
    --it;
    return aCharMapping <= (*it)->EndCode ? it->get() : nullptr;
}

quint32 TUnicodeScripts::GetScript(qint64 aCharMapping) const
{
    const TUnicodeScript *block = GetScriptBlock(aCharMapping);
    return block ? block->Script : cScriptUnknown;
}

} // namespace vt
