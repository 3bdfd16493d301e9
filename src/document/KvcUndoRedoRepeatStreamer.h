// TkvcUndoRedoRepeatStreamer: a document's undo history. It knows nothing of
// fonts: a step is a named, ordered list of items, each a memory stream a
// caller filled with what reverses one change, and the procedure that reads
// it back. Undo replays the newest step's items from the last to the first;
// each procedure records the opposite change into a new redo step, so redo is
// the same mechanism running the other way.
//
// A finalized item holds more than 255 bytes as a little-endian 32-bit count
// and the zlib stream of the bytes (fastest level); every item carries a
// CRC-32 of its stored bytes (start 0xFFFFFFFF, no final inversion: the
// complement of the usual CRC-32), checked before the item is replayed.
#pragma once

#include "framework/Exception.h"
#include "framework/utils.exceptions.h"

#include <QBuffer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

VT_DECLARE_EXCEPTION(EkvcUndoRedoRepeatStreamerError, Exception);

// The running CRC-32 of the stored form over aCount bytes (nothing for 0).
quint32 UndoStreamCrc32Update(const char *aBytes, qint64 aCount, quint32 aCrc);
// The stored CRC-32 of a whole stored item.
quint32 UndoStreamCrc32(const QByteArray &aBytes);

class TUndoRedoRepeatItem;

// Replays an item: Sender is the item, the stream holds the caller's bytes
// at position 0.
using TOnUndoRedoRepeat = std::function<void(TUndoRedoRepeatItem *aSender, QBuffer &aStream)>;

enum TUndoRedoRepeatState : quint8 { urrsNone, urrsUpdating, urrsUndo, urrsRedo, urrsRepeat };

class TUndoRedoRepeatItem {
public:
    explicit TUndoRedoRepeatItem(TOnUndoRedoRepeat aProcedure);

    bool IsCompressed() const { return fIsCompressed; }
    quint32 StoredCrc() const { return fCrc; }
    QBuffer &UndoRedoRepeatMemoryStream() { return fStream; }
    const QByteArray &StoredBytes() const { return fStream.data(); }
    qint64 Size() const { return fStream.size(); }

    // Compresses what holds more than 255 bytes (once) and stores the CRC.
    void Finalize();
    // Checks the CRC, restores the caller's bytes and calls the procedure.
    void Process();

private:
    bool fIsCompressed = false;
    quint32 fCrc = 0;
    TOnUndoRedoRepeat fProcedure;
    QBuffer fStream;
};

// One named step.
class TUndoRedoRepeatItemList {
public:
    explicit TUndoRedoRepeatItemList(const QString &aName = QString()) : fName(aName) {}

    const QString &UndoRedoRepeatName() const { return fName; }
    const QString &UndoRedoRepeatNameUI() const { return fName; }
    void SetName(const QString &aName) { fName = aName; }
    int Count() const { return int(fItems.size()); }
    TUndoRedoRepeatItem *UndoRedoRepeatItems(int aIndex) const;
    qint64 Size() const;

    TUndoRedoRepeatItem *Add(TOnUndoRedoRepeat aProcedure);
    void Clear() { fItems.clear(); }
    void FinalizeAll();
    // From the last item added to the first.
    void ProcessAll();

private:
    QString fName;
    std::vector<std::unique_ptr<TUndoRedoRepeatItem>> fItems;
};

// Steps, oldest first.
class TUndoRedoList {
public:
    int Count() const { return int(fSteps.size()); }
    bool IsEmpty() const { return fSteps.empty(); }
    TUndoRedoRepeatItemList *UndoRedoRepeatItemListItems(int aIndex) const;
    TUndoRedoRepeatItemList *Newest() const { return fSteps.back().get(); }
    qint64 Size() const;

    TUndoRedoRepeatItemList *Append(const QString &aName);
    void DeleteOldest();
    void DeleteNewest();
    // A step that has already been removed from the list is not found.
    void Delete(const TUndoRedoRepeatItemList *aStep);
    void Clear() { fSteps.clear(); }

private:
    std::vector<std::unique_ptr<TUndoRedoRepeatItemList>> fSteps;
};

class TkvcUndoRedoRepeatStreamer : public TObjectEx {
public:
    TkvcUndoRedoRepeatStreamer() = default;
    TkvcUndoRedoRepeatStreamer(const TkvcUndoRedoRepeatStreamer &) = delete;
    TkvcUndoRedoRepeatStreamer &operator=(const TkvcUndoRedoRepeatStreamer &) = delete;

    TExceptionClass ExceptionClass() const override { return &ThrowAs<EkvcUndoRedoRepeatStreamerError>; }

    void UndoBeginUpdate(const QString &aName);
    // The empty stream of a new item of the step being filled (or, during an
    // undo, of the redo step being built).
    QBuffer &Add(TOnUndoRedoRepeat aProcedure);
    // Nil during a redo or repeat.
    QBuffer *AddRepeat(TOnUndoRedoRepeat aProcedure);
    void UndoEndUpdate();

    void PerformUndo();
    void PerformRedo();
    void PerformRepeat();
    bool CanUndo() const { return fState == urrsNone && !fUndoList.IsEmpty(); }
    bool CanRedo() const { return fState == urrsNone && !fRedoList.IsEmpty(); }
    bool CanRepeat() const { return fState == urrsNone && fRepeatItem.Count() > 0; }
    QString GetCurrentUndoName() const;
    QString GetCurrentRedoName() const;
    QString GetCurrentRepeatName() const;
    // 0 is the newest step; outside 0..count-1 an empty text.
    QString UndoNames(int aIndex) const;
    QString RedoNames(int aIndex) const;
    int UndoCount() const { return fUndoList.Count(); }
    int RedoCount() const { return fRedoList.Count(); }
    const TUndoRedoList &UndoList() const { return fUndoList; }
    const TUndoRedoList &RedoList() const { return fRedoList; }
    qint64 Size() const;

    bool Modified() const;
    void ClearModifiedProperty();
    void Clear();

    TUndoRedoRepeatState UndoRedoRepeatState() const { return fState; }
    bool IsUpdating() const { return fIsUpdating; }
    bool Active() const { return fActive; }
    void SetActive(bool aValue) { fActive = aValue; }
    bool AllowGroupUndo() const { return fAllowGroupUndo; }
    void SetAllowGroupUndo(bool aValue) { fAllowGroupUndo = aValue; }
    int MaxCount() const { return fMaxCount; }
    void SetMaxCount(int aValue);
    int MaxSize() const { return fMaxSize; }
    void SetMaxSize(int aValue);

private:
    void requireState(TUndoRedoRepeatState aState) const;
    void applyLimits();
    void dropOldestUndo();
    // Replays aSource's newest step into a new step of aTarget, then drops it.
    void replay(TUndoRedoRepeatState aState, TUndoRedoList &aSource, TUndoRedoList &aTarget);

    TUndoRedoList fUndoList;
    TUndoRedoList fRedoList;
    TUndoRedoRepeatItemList fRepeatItem;
    // The undo count at the last save minus 1; below -1 no count matches.
    int fModifiedIndex = -1;
    bool fActive = false;
    int fMaxCount = 0;
    int fMaxSize = 0;
    bool fIsUpdating = false;
    TUndoRedoRepeatState fState = urrsNone;
    bool fAllowGroupUndo = false;
    bool fModifiedFlag = false;
};

} // namespace vt
