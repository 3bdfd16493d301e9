/*
 * Keeps undo and redo steps, each a list of procedures with the bytes they need, and one further
 * list for repeating the last action. An action is recorded between UndoBeginUpdate and
 * UndoEndUpdate; the latter finalizes the items, which packs large ones and stores a CRC. Undo and
 * redo replay the newest step of one list while its procedures record the opposite step into the
 * other. The state decides which list Add writes to and rejects calls made at the wrong time.
 */
#include "document/KvcUndoRedoRepeatStreamer.h"

#include "framework/utils.streams.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QtEndian>

#include <zlib.h>

#include <limits>

namespace vt {

namespace {

const QString kCantPerform = QStringLiteral("Can't perform this operation.");
const QString kCrcMismatch = QStringLiteral("CRC32 check: corrupted data encountered!");

// Items up to this size are stored as they are.
constexpr qint64 kMaxUncompressed = 255;

// A forgotten saved position: below -1, so that no undo count matches it.
constexpr int kForgottenPosition = -2;

[[noreturn]] void raise(const QString &aText)
{
    throw EkvcUndoRedoRepeatStreamerError(aText);
}

} // namespace

// zlib's crc32 inverts on entry and on exit; the stored value is the running
// register itself, so the inversions are undone around the call.
quint32 UndoStreamCrc32Update(const char *aBytes, qint64 aCount, quint32 aCrc)
{
    // A start value of 0xFFFFFFFF reaches zlib as 0, its usual start, and the result is the
    // complement of the common CRC-32. Empty input returns the start value. The loop is there
    // because zlib's length is a uInt, narrower than qint64.
    while (aCount > 0) {
        const uInt chunk = uInt(std::min<qint64>(aCount, std::numeric_limits<uInt>::max()));
        aCrc = ~quint32(crc32(~aCrc & 0xFFFFFFFFu, reinterpret_cast<const Bytef *>(aBytes), chunk));
        aBytes += chunk;
        aCount -= chunk;
    }
    return aCrc;
}

quint32 UndoStreamCrc32(const QByteArray &aBytes)
{
    return UndoStreamCrc32Update(aBytes.constData(), aBytes.size(), 0xFFFFFFFFu);
}

// --- TUndoRedoRepeatItem ---

TUndoRedoRepeatItem::TUndoRedoRepeatItem(TOnUndoRedoRepeat aProcedure) : fProcedure(std::move(aProcedure))
{
    // Open from the start, so that the buffer Add hands out can be written at once.
    fStream.open(QIODevice::ReadWrite);
}

void TUndoRedoRepeatItem::Finalize()
{
    // Finalize can run again on the same item when a later update joins its step, so packed bytes
    // must not be packed twice. An item of 255 bytes stays plain, one of 256 is packed.
    if (!fIsCompressed && fStream.size() > kMaxUncompressed) {
        fStream.buffer() = CompressBlock(fStream.data());
        fStream.seek(fStream.buffer().size());
        fIsCompressed = true;
    }
    // Taken over the stored form, after packing, because Process checks it before unpacking.
    fCrc = UndoStreamCrc32(fStream.data());
}

void TUndoRedoRepeatItem::Process()
{
    if (UndoStreamCrc32(fStream.data()) != fCrc)
        raise(kCrcMismatch);
    // The procedure reads a copy, so that an item whose replay fails keeps
    // its stored form and CRC and can be replayed again.
    QBuffer replayed;
    replayed.setData(fIsCompressed ? DecompressBlock(fStream.data()) : fStream.data());
    replayed.open(QIODevice::ReadOnly);
    if (fProcedure)
        fProcedure(this, replayed);
}

// --- TUndoRedoRepeatItemList ---

TUndoRedoRepeatItem *TUndoRedoRepeatItemList::UndoRedoRepeatItems(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    return fItems[std::size_t(aIndex)].get();
}

qint64 TUndoRedoRepeatItemList::Size() const
{
    qint64 size = 0;
    for (const auto &item : fItems)
        size += item->Size();
    return size;
}

TUndoRedoRepeatItem *TUndoRedoRepeatItemList::Add(TOnUndoRedoRepeat aProcedure)
{
    // Items are held by pointer, so the buffers handed out for earlier items stay valid while the
    // vector grows.
    fItems.push_back(std::make_unique<TUndoRedoRepeatItem>(std::move(aProcedure)));
    return fItems.back().get();
}

void TUndoRedoRepeatItemList::FinalizeAll()
{
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
        (*it)->Finalize();
}

// Runs the items last added first. For changes A, B, C undo runs C, B, A and records their
// opposites in that order; redo, again from the end, then runs A, B, C. Repeat items are run from
// the end as well.
void TUndoRedoRepeatItemList::ProcessAll()
{
    // A procedure may add items to another step, never to this one.
    for (int i = Count() - 1; i >= 0; --i)
        fItems[std::size_t(i)]->Process();
}

// --- TUndoRedoList ---

TUndoRedoRepeatItemList *TUndoRedoList::UndoRedoRepeatItemListItems(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    return fSteps[std::size_t(aIndex)].get();
}

qint64 TUndoRedoList::Size() const
{
    qint64 size = 0;
    for (const auto &step : fSteps)
        size += step->Size();
    return size;
}

TUndoRedoRepeatItemList *TUndoRedoList::Append(const QString &aName)
{
    fSteps.push_back(std::make_unique<TUndoRedoRepeatItemList>(aName));
    return fSteps.back().get();
}

// The list must not be empty; applyLimits makes sure of that before each call.
void TUndoRedoList::DeleteOldest()
{
    fSteps.erase(fSteps.begin());
}

void TUndoRedoList::DeleteNewest()
{
    fSteps.pop_back();
}

// Matched by address, since several steps may share a name. A step not in the list changes
// nothing.
void TUndoRedoList::Delete(const TUndoRedoRepeatItemList *aStep)
{
    for (auto it = fSteps.begin(); it != fSteps.end(); ++it)
        if (it->get() == aStep) {
            fSteps.erase(it);
            return;
        }
}

// --- TkvcUndoRedoRepeatStreamer ---

void TkvcUndoRedoRepeatStreamer::requireState(TUndoRedoRepeatState aState) const
{
    if (fState != aState)
        raise(kCantPerform);
}

void TkvcUndoRedoRepeatStreamer::UndoBeginUpdate(const QString &aName)
{
    // Updates do not nest: a second begin before the end raises, as does one made during a replay.
    requireState(urrsNone);
    fState = urrsUpdating;
    // A new action makes the undone steps unreachable and replaces what can be repeated.
    fRedoList.Clear();
    fRepeatItem.Clear();
    // The steps that led to the saved state are gone for good.
    if (fModifiedIndex >= fUndoList.Count())
        fModifiedIndex = kForgottenPosition;
    // With grouping on, an update named like the newest step opens no step of its own, and its
    // items join that one, so a single undo takes back both.
    if (fAllowGroupUndo && !fUndoList.IsEmpty() && fUndoList.Newest()->UndoRedoRepeatName() == aName)
        return;
    fUndoList.Append(aName);
    fRepeatItem.SetName(aName);
}

QBuffer &TkvcUndoRedoRepeatStreamer::Add(TOnUndoRedoRepeat aProcedure)
{
    TUndoRedoList *list = nullptr;
    switch (fState) {
    case urrsUpdating:
    case urrsRedo:
    case urrsRepeat:
        list = &fUndoList;
        break;
    case urrsUndo:
        list = &fRedoList;
        break;
    case urrsNone:
        raise(kCantPerform);
    }
    // During a replay the newest step is the opposite one, which replay or PerformRepeat appended
    // beforehand. The step owns the returned buffer; it has to be filled before the step is
    // finalized, as bytes written later would not match the CRC.
    return list->Newest()->Add(std::move(aProcedure))->UndoRedoRepeatMemoryStream();
}

QBuffer *TkvcUndoRedoRepeatStreamer::AddRepeat(TOnUndoRedoRepeat aProcedure)
{
    // Redo and repeat keep the repeat items they have, so callers must expect a null result here.
    // Undo and the idle state raise instead.
    if (fState == urrsRedo || fState == urrsRepeat)
        return nullptr;
    requireState(urrsUpdating);
    return &fRepeatItem.Add(std::move(aProcedure))->UndoRedoRepeatMemoryStream();
}

void TkvcUndoRedoRepeatStreamer::UndoEndUpdate()
{
    requireState(urrsUpdating);
    fState = urrsNone;
    fUndoList.Newest()->FinalizeAll();
    fRepeatItem.FinalizeAll();
    // Runs after finalizing, so the limits see the packed sizes. A step larger than the size limit
    // by itself is dropped at once.
    applyLimits();
}

void TkvcUndoRedoRepeatStreamer::replay(TUndoRedoRepeatState aState, TUndoRedoList &aSource,
                                        TUndoRedoList &aTarget)
{
    TUndoRedoRepeatItemList *source = aSource.Newest();
    fState = aState;
    // Appended before any procedure runs, because Add records into the newest step of this list.
    TUndoRedoRepeatItemList *target = aTarget.Append(source->UndoRedoRepeatName());
    try {
        source->ProcessAll();
    } catch (...) {
        // The replayed step stays; what was recorded of its opposite stays
        // as well, finalized so that its stored CRC matches its bytes.
        target->FinalizeAll();
        fState = urrsNone;
        throw;
    }
    // The replayed step goes only after all its items have succeeded, and before the limits are
    // applied, so that it is not counted along with its opposite.
    aSource.Delete(source);
    target->FinalizeAll();
    fState = urrsNone;
    applyLimits();
}

void TkvcUndoRedoRepeatStreamer::PerformUndo()
{
    if (!CanUndo())
        return;
    // After an undo there is nothing to repeat until a new action is recorded.
    fRepeatItem.Clear();
    replay(urrsUndo, fUndoList, fRedoList);
}

void TkvcUndoRedoRepeatStreamer::PerformRedo()
{
    if (!CanRedo())
        return;
    replay(urrsRedo, fRedoList, fUndoList);
}

void TkvcUndoRedoRepeatStreamer::PerformRepeat()
{
    if (!CanRepeat() || fUndoList.IsEmpty())
        return;
    fState = urrsRepeat;
    // The repeated action becomes an undo step of its own, named after the newest one.
    TUndoRedoRepeatItemList *target = fUndoList.Append(fUndoList.Newest()->UndoRedoRepeatName());
    try {
        fRepeatItem.ProcessAll();
    } catch (...) {
        target->FinalizeAll();
        fState = urrsNone;
        throw;
    }
    target->FinalizeAll();
    fState = urrsNone;
    applyLimits();
}

QString TkvcUndoRedoRepeatStreamer::GetCurrentUndoName() const
{
    return CanUndo() ? fUndoList.Newest()->UndoRedoRepeatName() : QString();
}

QString TkvcUndoRedoRepeatStreamer::GetCurrentRedoName() const
{
    return CanRedo() ? fRedoList.Newest()->UndoRedoRepeatName() : QString();
}

QString TkvcUndoRedoRepeatStreamer::GetCurrentRepeatName() const
{
    return CanRepeat() ? fRepeatItem.UndoRedoRepeatName() : QString();
}

QString TkvcUndoRedoRepeatStreamer::UndoNames(int aIndex) const
{
    if (aIndex < 0 || aIndex >= fUndoList.Count())
        return {};
    // Index 0 is the newest step: with 5 steps, 0 maps to entry 4 and 4 to entry 0.
    return fUndoList.UndoRedoRepeatItemListItems(fUndoList.Count() - 1 - aIndex)->UndoRedoRepeatName();
}

QString TkvcUndoRedoRepeatStreamer::RedoNames(int aIndex) const
{
    if (aIndex < 0 || aIndex >= fRedoList.Count())
        return {};
    return fRedoList.UndoRedoRepeatItemListItems(fRedoList.Count() - 1 - aIndex)->UndoRedoRepeatName();
}

qint64 TkvcUndoRedoRepeatStreamer::Size() const
{
    return fUndoList.Size() + fRedoList.Size() + fRepeatItem.Size();
}

// The saved state is remembered as the index of its newest step. Saving with 5 steps stores 4;
// after one undo the count 4 differs from 4 + 1, and a redo makes them equal again. The forgotten
// position -2 would need a count of -1, so it never matches. When the count does match, the flag
// decides.
bool TkvcUndoRedoRepeatStreamer::Modified() const
{
    if (fUndoList.Count() != fModifiedIndex + 1)
        return true;
    return fModifiedFlag;
}

void TkvcUndoRedoRepeatStreamer::ClearModifiedProperty()
{
    fModifiedIndex = fUndoList.Count() - 1;
    fModifiedFlag = false;
}

void TkvcUndoRedoRepeatStreamer::Clear()
{
    requireState(urrsNone);
    fUndoList.Clear();
    fRedoList.Clear();
    fRepeatItem.Clear();
    // The index becomes -1, which matches the empty list, so it is the flag that reports the
    // document as modified until ClearModifiedProperty is called.
    fModifiedIndex = fUndoList.Count() - 1;
    fModifiedFlag = true;
}

void TkvcUndoRedoRepeatStreamer::SetMaxCount(int aValue)
{
    fMaxCount = aValue;
    applyLimits();
}

void TkvcUndoRedoRepeatStreamer::SetMaxSize(int aValue)
{
    fMaxSize = aValue;
    applyLimits();
}

void TkvcUndoRedoRepeatStreamer::dropOldestUndo()
{
    fUndoList.DeleteOldest();
    // The remaining steps move down by one, and the saved index with them: 5 steps with index 4
    // become 4 with index 3. A document saved with no steps has -1 and drops to -2, since undo can
    // no longer reach that state. The check keeps the decrement from overflowing.
    if (fModifiedIndex > std::numeric_limits<int>::min())
        --fModifiedIndex;
}

void TkvcUndoRedoRepeatStreamer::applyLimits()
{
    // A limit of 0 or less means none. Undo steps go first, from the oldest, then redo steps,
    // starting with the one furthest from the present state, and the repeat items last. The break
    // ends the loop once nothing is left to drop.
    if (fMaxSize > 0) {
        while (Size() > fMaxSize) {
            if (!fUndoList.IsEmpty())
                dropOldestUndo();
            else if (!fRedoList.IsEmpty())
                fRedoList.DeleteOldest();
            else {
                fRepeatItem.Clear();
                break;
            }
        }
    }
    // The count limit applies to undo steps only; the redo list is not shortened by it.
    if (fMaxCount > 0)
        while (fUndoList.Count() > fMaxCount)
            dropOldestUndo();
}

} // namespace vt
