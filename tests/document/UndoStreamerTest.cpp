// The undo history: the stored form of items (raw up to 255 bytes, a count
// and a zlib stream above, a CRC that is the complement of zlib's), replays
// that record their opposite, the saved position behind Modified, the
// limits, group undo, and the operations refused in the wrong state.
#include "document/KvcUndoRedoRepeatStreamer.h"

#include "framework/utils.streams.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

using namespace vt;

namespace {

// A document of one number: every step sets it, and each replay records the
// value it replaces, as the actions do.
struct Register {
    TkvcUndoRedoRepeatStreamer history;
    qint32 value = 0;
    int replays = 0;

    TOnUndoRedoRepeat restore()
    {
        return [this](TUndoRedoRepeatItem *, QBuffer &aStream) {
            ++replays;
            const qint32 stored = fdt::ReadInteger(aStream);
            fdt::WriteInteger(history.Add(restore()), value);
            value = stored;
        };
    }

    void set(qint32 aValue, const QString &aName = QStringLiteral("Set"))
    {
        history.UndoBeginUpdate(aName);
        fdt::WriteInteger(history.Add(restore()), value);
        history.UndoEndUpdate();
        value = aValue;
    }
};

QByteArray bytesOf(int aCount)
{
    QByteArray bytes(aCount, '\0');
    for (int i = 0; i < aCount; ++i)
        bytes[i] = char(i * 7);
    return bytes;
}

// One step holding one item with these bytes.
TUndoRedoRepeatItem &storeItem(TkvcUndoRedoRepeatStreamer &aHistory, const QByteArray &aBytes,
                               TOnUndoRedoRepeat aProcedure = {})
{
    aHistory.UndoBeginUpdate(QStringLiteral("Step"));
    aHistory.Add(std::move(aProcedure)).write(aBytes);
    aHistory.UndoEndUpdate();
    return *aHistory.UndoList().Newest()->UndoRedoRepeatItems(0);
}

quint32 zlibCrc(const QByteArray &aBytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(aBytes.constData()), uInt(aBytes.size())));
}

void expectCantPerform(const std::function<void()> &aOperation)
{
    try {
        aOperation();
        ADD_FAILURE() << "no exception";
    } catch (const EkvcUndoRedoRepeatStreamerError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Can't perform this operation."));
    }
}

} // namespace

TEST(UndoStreamer, ItemsUpTo255BytesAreStoredRawLargerOnesAsCountAndZlib)
{
    TkvcUndoRedoRepeatStreamer history;
    const QByteArray small = bytesOf(255);
    const TUndoRedoRepeatItem &raw = storeItem(history, small);
    EXPECT_FALSE(raw.IsCompressed());
    EXPECT_EQ(raw.StoredBytes(), small);
    EXPECT_EQ(raw.StoredCrc(), ~zlibCrc(small));

    const QByteArray large = bytesOf(256);
    const TUndoRedoRepeatItem &packed = storeItem(history, large);
    ASSERT_TRUE(packed.IsCompressed());
    const QByteArray stored = packed.StoredBytes();
    EXPECT_EQ(stored.left(4), QByteArray::fromHex("00010000"));
    // The zlib header of the fastest level.
    EXPECT_EQ(stored.mid(4, 2), QByteArray::fromHex("7801"));
    EXPECT_EQ(DecompressBlock(stored), large);
    EXPECT_EQ(packed.StoredCrc(), ~zlibCrc(stored));
    EXPECT_EQ(history.Size(), 255 + stored.size());

    // The running update does nothing for no bytes and matches in pieces.
    EXPECT_EQ(UndoStreamCrc32Update(stored.constData(), 0, 0x12345678u), 0x12345678u);
    const quint32 half = UndoStreamCrc32Update(stored.constData(), 10, 0xFFFFFFFFu);
    EXPECT_EQ(UndoStreamCrc32Update(stored.constData() + 10, stored.size() - 10, half), packed.StoredCrc());
}

TEST(UndoStreamer, AFlippedByteStopsTheReplayBeforeTheProcedureRuns)
{
    for (int size : {16, 600}) {
        SCOPED_TRACE(size);
        TkvcUndoRedoRepeatStreamer history;
        int calls = 0;
        TUndoRedoRepeatItem &item =
            storeItem(history, bytesOf(size), [&](TUndoRedoRepeatItem *, QBuffer &) { ++calls; });
        QBuffer &stream = item.UndoRedoRepeatMemoryStream();
        stream.buffer()[stream.buffer().size() / 2] ^= 0x10;
        try {
            history.PerformUndo();
            ADD_FAILURE() << "no exception";
        } catch (const EkvcUndoRedoRepeatStreamerError &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("CRC32 check: corrupted data encountered!"));
        }
        EXPECT_EQ(calls, 0);
        // The damaged step stays; the history is idle again.
        EXPECT_EQ(history.UndoCount(), 1);
        EXPECT_EQ(history.UndoRedoRepeatState(), urrsNone);
    }
}

TEST(UndoStreamer, ReplaysRecordTheirOppositeAndStepNamesFollow)
{
    Register r;
    EXPECT_FALSE(r.history.CanUndo());
    EXPECT_FALSE(r.history.CanRedo());
    EXPECT_FALSE(r.history.CanRepeat());
    EXPECT_FALSE(r.history.Modified());
    EXPECT_EQ(r.history.GetCurrentUndoName(), QString());

    r.set(1, QStringLiteral("One"));
    r.set(2, QStringLiteral("Two"));
    r.set(3, QStringLiteral("Three"));
    EXPECT_EQ(r.history.UndoNames(0), QStringLiteral("Three"));
    EXPECT_EQ(r.history.UndoNames(2), QStringLiteral("One"));
    EXPECT_EQ(r.history.UndoNames(3), QString());
    EXPECT_EQ(r.history.UndoNames(-1), QString());

    r.history.PerformUndo();
    r.history.PerformUndo();
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(r.history.RedoNames(0), QStringLiteral("Two"));
    EXPECT_EQ(r.history.GetCurrentRedoName(), QStringLiteral("Two"));
    r.history.PerformRedo();
    EXPECT_EQ(r.value, 2);
    EXPECT_EQ(r.history.GetCurrentUndoName(), QStringLiteral("Two"));
    EXPECT_EQ(r.history.RedoCount(), 1);
    // A new step drops the redo steps.
    r.set(7);
    EXPECT_EQ(r.history.RedoCount(), 0);
    EXPECT_FALSE(r.history.CanRedo());
}

TEST(UndoStreamer, TheSavedPositionDecidesModified)
{
    {
        // Save at 3, undo three times, redo three times: saved again.
        Register r;
        for (int i = 1; i <= 3; ++i)
            r.set(i);
        r.history.ClearModifiedProperty();
        EXPECT_FALSE(r.history.Modified());
        for (int i = 0; i < 3; ++i) {
            r.history.PerformUndo();
            EXPECT_TRUE(r.history.Modified());
        }
        r.history.PerformRedo();
        r.history.PerformRedo();
        EXPECT_TRUE(r.history.Modified());
        r.history.PerformRedo();
        EXPECT_FALSE(r.history.Modified());
        EXPECT_EQ(r.value, 3);
    }
    {
        // Save, undo, a new step: the saved state is gone for good.
        Register r;
        for (int i = 1; i <= 3; ++i)
            r.set(i);
        r.history.ClearModifiedProperty();
        r.history.PerformUndo();
        r.set(9);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(r.history.Modified());
            r.history.PerformUndo();
        }
        for (int i = 0; i < 3; ++i) {
            r.history.PerformRedo();
            EXPECT_TRUE(r.history.Modified());
        }
        r.history.ClearModifiedProperty();
        EXPECT_FALSE(r.history.Modified());
    }
    {
        // Clear counts as a change.
        Register r;
        r.set(1);
        r.history.Clear();
        EXPECT_EQ(r.history.UndoCount(), 0);
        EXPECT_TRUE(r.history.Modified());
    }
}

TEST(UndoStreamer, MaxCountDropsTheOldestStepsAndMovesTheSavedPosition)
{
    Register r;
    r.history.SetMaxCount(2);
    r.set(1, QStringLiteral("A"));
    r.set(2, QStringLiteral("B"));
    r.history.ClearModifiedProperty();
    r.set(3, QStringLiteral("C"));
    EXPECT_EQ(r.history.UndoCount(), 2);
    EXPECT_EQ(r.history.UndoNames(1), QStringLiteral("B"));
    EXPECT_TRUE(r.history.Modified());
    r.history.PerformUndo();
    EXPECT_FALSE(r.history.Modified());
    EXPECT_EQ(r.value, 2);

    // Lowering the limit applies at once; a saved state dropped with its
    // steps is never reached again.
    r.history.SetMaxCount(1);
    EXPECT_EQ(r.history.UndoCount(), 1);
    r.history.PerformUndo();
    EXPECT_TRUE(r.history.Modified());

    // MaxSize drops the oldest steps until the rest fit.
    Register s;
    for (int i = 0; i < 5; ++i)
        s.set(i);
    s.history.SetMaxSize(8);
    EXPECT_EQ(s.history.UndoCount(), 2);
    EXPECT_LE(s.history.Size(), 8);
}

TEST(UndoStreamer, GroupUndoMergesStepsOfOneNameAndReplaysTheLaterItemsFirst)
{
    for (bool group : {false, true}) {
        SCOPED_TRACE(group);
        Register r;
        r.history.SetAllowGroupUndo(group);
        QList<qint32> order;
        auto tagged = [&](qint32 aTag) {
            r.history.UndoBeginUpdate(QStringLiteral("Nudge"));
            fdt::WriteInteger(r.history.Add([&order](TUndoRedoRepeatItem *, QBuffer &aStream) {
                order << fdt::ReadInteger(aStream);
            }),
                              aTag);
            r.history.UndoEndUpdate();
        };
        tagged(1);
        tagged(2);
        EXPECT_EQ(r.history.UndoCount(), group ? 1 : 2);
        r.history.PerformUndo();
        EXPECT_EQ(order, group ? QList<qint32>({2, 1}) : QList<qint32>({2}));
    }
}

TEST(UndoStreamer, OperationsInTheWrongStateAreRefused)
{
    Register r;
    expectCantPerform([&] { r.history.Add({}); });
    expectCantPerform([&] { r.history.UndoEndUpdate(); });
    expectCantPerform([&] { r.history.AddRepeat({}); });
    r.history.UndoBeginUpdate(QStringLiteral("Open"));
    expectCantPerform([&] { r.history.UndoBeginUpdate(QStringLiteral("Again")); });
    expectCantPerform([&] { r.history.Clear(); });
    EXPECT_FALSE(r.history.CanUndo());
    r.history.UndoEndUpdate();

    // A procedure that opens a step while its replay runs.
    r.history.UndoBeginUpdate(QStringLiteral("Nested"));
    r.history.Add([&](TUndoRedoRepeatItem *, QBuffer &) {
        EXPECT_EQ(r.history.UndoRedoRepeatState(), urrsUndo);
        r.history.UndoBeginUpdate(QStringLiteral("Inner"));
    });
    r.history.UndoEndUpdate();
    expectCantPerform([&] { r.history.PerformUndo(); });
    EXPECT_EQ(r.history.UndoRedoRepeatState(), urrsNone);
    EXPECT_EQ(r.history.UndoCount(), 2);
}
