// Coverage and ClassDef tables: the format each writer picks, what the
// readers accept, tolerate and refuse, and the range lists beneath them.
#include "LayoutFakes.h"

#include "framework/UnitWarningCollector.h"
#include "layout/GlyphRangeList.h"
#include "layout/OTClassDef.h"
#include "layout/OTLFTableReaderException.h"
#include "layout/OpenTypeCoverageTable.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

using namespace vt;
using vt::test::Words;

namespace {

// Glyphs go in exactly as listed, without sorting or removing repeats, so cases can test disorder
// and duplicates.
QByteArray SaveCoverage(std::initializer_list<GlyphID> aIds)
{
    TOpenTypeCoverageTable coverage;
    for (GlyphID id : aIds)
        coverage.Add(id);
    TByteWriter writer;
    coverage.SaveToStream(writer);
    return writer.TakeData();
}

// A reader exception passes through to the caller, which the refusal tests rely on.
TOpenTypeCoverageTable LoadCoverage(const QByteArray &aBytes)
{
    TOpenTypeCoverageTable coverage;
    TByteReader reader(aBytes);
    coverage.LoadFromStream(reader);
    return coverage;
}

QByteArray SaveClassDef(TOTClassDef &aClassDef)
{
    TByteWriter writer;
    aClassDef.SaveToStream(writer);
    return writer.TakeData();
}

// Captures the warnings reported while it lives.
struct WarningCapture {
    QStringList warnings;
    WarningCapture()
    {
        // The listener keeps a pointer to this object, so the object must stay where it was built.
        // The destructor sets an empty listener rather than an earlier one, so captures should not
        // be nested.
        TWarningCollector::SetListener([this](const QString &aText) { warnings.append(aText); });
    }
    ~WarningCapture() { TWarningCollector::SetListener({}); }
};

TEST(CoverageTable, WriterKeepsTheStrictlySmallerFormat)
{
    // Format 1 takes 4 + 2 bytes per glyph, format 2 takes 4 + 6 bytes per run, and a tie goes to
    // format 2. For 5,6,7 both give 10 bytes; for 5,6 it is 8 against 10. Nine glyphs in two runs
    // give 22 against 16, and the second run starts at coverage index 5. The pair 65535, 0 must
    // not join through 16-bit wraparound, which leaves two runs and a tie at 16 bytes.
    const struct {
        const char *name;
        std::initializer_list<GlyphID> ids;
        QByteArray bytes;
    } cases[] = {
        {"empty: tie, format 2", {}, Words({2, 0})},
        {"5,6,7: tie, one range", {5, 6, 7}, Words({2, 1, 5, 7, 0})},
        {"5,6: format 1", {5, 6}, Words({1, 2, 5, 6})},
        {"5: format 1", {5}, Words({1, 1, 5})},
        {"7,5,6 unsorted: format 1", {7, 5, 6}, Words({1, 3, 7, 5, 6})},
        {"long run", {1, 2, 3, 4, 5, 9, 10, 11, 12}, Words({2, 2, 1, 5, 0, 9, 12, 5})},
        {"5,5,6 repeat: two runs, format 1", {5, 5, 6}, Words({1, 3, 5, 5, 6})},
        {"no run across 65535 to 0: tie", {65534, 65535, 0, 1, 2, 3}, Words({2, 2, 65534, 65535, 0, 0, 3, 2})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SaveCoverage(c.ids).toHex(' '), c.bytes.toHex(' ')) << c.name;
}

TEST(CoverageTable, WriterAppendsBehindEarlierBytes)
{
    TOpenTypeCoverageTable coverage;
    for (GlyphID id : {3, 4, 5, 6})
        coverage.Add(id);
    TByteWriter writer;
    // A word already in the writer must neither be overwritten nor counted in the choice of
    // format. Four glyphs in one run give 12 against 10 bytes, so format 2 comes first, followed
    // by the explicitly requested format 1.
    writer.WriteUInt16(0xABCD);
    coverage.SaveToStream(writer);
    coverage.SaveToStreamFormat1(writer);
    EXPECT_EQ(writer.Data().toHex(' '), Words({0xABCD, 2, 1, 3, 6, 0, 1, 4, 3, 4, 5, 6}).toHex(' '));
}

TEST(CoverageTable, Format2KeepsListOrderInItsRanges)
{
    TOpenTypeCoverageTable coverage;
    for (GlyphID id : {7, 5, 6})
        coverage.Add(id);
    TByteWriter writer;
    // A glyph's place in the list is its coverage index, which other tables use to find its data.
    // Sorting the ranges would change that index, so 7 stays at 0 and the run 5 to 6 starts at 1.
    coverage.SaveToStreamFormat2(writer);
    EXPECT_EQ(writer.Data(), Words({2, 2, 7, 7, 0, 5, 6, 1}));
    EXPECT_EQ(LoadCoverage(writer.Data()).Ids(), (QList<GlyphID>{7, 5, 6}));
}

TEST(CoverageTable, ReaderAcceptsBothFormatsAndSkipsReversedRanges)
{
    // Format 1 ids are taken as stored: descending order and a repeated glyph both survive
    // loading.
    EXPECT_EQ(LoadCoverage(Words({1, 3, 9, 4, 4})).Ids(), (QList<GlyphID>{9, 4, 4}));
    // The reversed record adds nothing, the one after it is still read, and
    // the start coverage indexes are not trusted for the order.
    EXPECT_EQ(LoadCoverage(Words({2, 3, 10, 8, 0, 20, 21, 7, 3, 3, 0})).Ids(), (QList<GlyphID>{20, 21, 3}));
}

TEST(CoverageTable, ReaderRefusesUnknownFormatsAndShortBodies)
{
    // The single zero byte is given with an explicit length, as the text alone would count as
    // empty. Among the short bodies, format 1 announces three ids and holds two, and format 2
    // announces two records and holds one.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"format 3", Words({3, 0})},
        {"no format word", QByteArray("\x00", 1)},
        {"format 1 without count", Words({1})},
        {"format 1 count past the end", Words({1, 3, 5, 6})},
        {"format 2 records past the end", Words({2, 2, 1, 5, 0})},
    };
    for (const auto &c : cases)
        EXPECT_THROW(LoadCoverage(c.bytes), EOTLFTableReaderException) << c.name;
    try {
        LoadCoverage(Words({3}));
    } catch (const EOTLFTableReaderException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unsupported Coverage table format"));
    }
}

TEST(CoverageTable, OverlappingRangesCannotExplodeTheReader)
{
    TByteWriter writer;
    writer.WriteUInt16(2);
    writer.WriteUInt16(3);
    // Each range covers all 65536 glyph ids, so 22 bytes would expand to 196608 entries. The
    // reader must refuse this instead of building the list.
    for (int i = 0; i < 3; ++i) {
        writer.WriteUInt16(0);
        writer.WriteUInt16(0xFFFF);
        writer.WriteUInt16(0);
    }
    EXPECT_THROW(LoadCoverage(writer.Data()), EOTLFTableReaderException);
}

TEST(CoverageTable, GlyphArrayThatStartsWithTheSecondGlyph)
{
    // With secondGlyph set, the count includes a first glyph that is not stored, so a count of 3
    // is followed by two ids. A count of 0 must give an empty list rather than wrap below zero.
    // Without the flag, the count equals the number of ids.
    const struct {
        QByteArray bytes;
        bool secondGlyph;
        QList<GlyphID> ids;
    } cases[] = {
        {Words({3, 8, 9}), true, {8, 9}},
        {Words({0}), true, {}},
        {Words({2, 8, 9}), false, {8, 9}},
    };
    for (const auto &c : cases) {
        TOpenTypeCoverageTable coverage;
        TByteReader reader(c.bytes);
        coverage.LoadFromStreamFormat1(reader, c.secondGlyph);
        EXPECT_EQ(coverage.Ids(), c.ids) << c.bytes.toHex(' ').constData();
    }
    TOpenTypeCoverageTable coverage;
    // A count of 4 calls for three stored ids, but only two are present.
    const QByteArray shortArray = Words({4, 8, 9});
    TByteReader reader(shortArray);
    EXPECT_THROW(coverage.LoadFromStreamFormat1(reader, true), EOTLFTableReaderException);
}

TEST(CoverageTable, SortUniqueKeepsEachGlyphOnceAscending)
{
    TOpenTypeCoverageTable coverage;
    for (GlyphID id : {300, 7, 300, 0xFFFF, 2, 7})
        coverage.Add(id);
    // Unlike loading, which keeps order and repeats, this reorders the list, so coverage indexes
    // taken earlier no longer hold.
    coverage.SortUnique();
    EXPECT_EQ(coverage.Ids(), (QList<GlyphID>{2, 7, 300, 0xFFFF}));
}

TEST(ClassDef, WriterKeepsTheStrictlySmallerFormatAndNeverClassZero)
{
    TOTClassDef sparse;
    sparse.AddSingle(1, 10);
    sparse.AddSingle(1, 12);
    sparse.AddSingle(0, 11); // class 0 is never written
    // Format 1 stores one value for each glyph from the first to the last: 6 + 3 * 2 = 12 bytes,
    // against 4 + 2 * 6 = 16 for two ranges. Glyph 11 appears only as the 0 that fills the gap.
    EXPECT_EQ(SaveClassDef(sparse), Words({1, 10, 3, 1, 0, 1}));

    TOTClassDef runs;
    runs.AddRange(1, 10, 14);
    runs.AddSingle(2, 20);
    // Glyphs 10 to 20 would need 6 + 11 * 2 = 28 bytes in format 1, while two ranges need 16.
    EXPECT_EQ(SaveClassDef(runs), Words({2, 2, 10, 14, 1, 20, 20, 2}));

    TOTClassDef onlyClassZero;
    onlyClassZero.AddSingle(0, 4);
    EXPECT_EQ(SaveClassDef(onlyClassZero), Words({2, 0}));
    TOTClassDef noClasses;
    // ClearFull leaves no classes at all, not even class 0, and the writer must still produce a
    // valid empty table.
    noClasses.ClearFull();
    EXPECT_EQ(SaveClassDef(noClasses), Words({2, 0}));
}

TEST(ClassDef, GlyphInTwoClassesRulesOutFormat2)
{
    TOTClassDef twice;
    twice.AddRange(1, 10, 20);
    twice.AddSingle(2, 15);
    const QByteArray bytes = SaveClassDef(twice);
    // Two ranges would be smaller, 16 against 28 bytes, but they would overlap at glyph 15, so
    // format 1 is used. Only the header is compared; the class stored for glyph 15 is left open.
    ASSERT_EQ(bytes.left(6), Words({1, 10, 11}));

    TOTClassDef repeated;
    repeated.AddSingle(1, 5);
    repeated.AddSingle(1, 5);
    // The span runs from 5 to 5, so the repeated entry still yields one value.
    EXPECT_EQ(SaveClassDef(repeated), Words({1, 5, 1, 1}));
}

TEST(ClassDef, ReaderPutsClassZeroGlyphsOnlyFromFormat1)
{
    TOTClassDef format1;
    const QByteArray bytes1 = Words({1, 10, 3, 2, 0, 2});
    TByteReader reader1(bytes1);
    format1.LoadFromStream(reader1);
    // The highest class used is 2, so there are three classes, and class 1 exists without glyphs.
    // Glyph 11 has a stored 0 and is in class 0, while glyph 13 lies past the array and gives -1.
    EXPECT_EQ(format1.ClassCount(), 3);
    EXPECT_EQ(format1.ClassOf(11), 0);
    EXPECT_EQ(format1.ClassOf(12), 2);
    EXPECT_EQ(format1.ClassOf(13), -1);
    EXPECT_EQ(format1.GetClass(1).Count(), 0);

    TOTClassDef format2;
    const QByteArray bytes2 = Words({2, 3, 4, 5, 1, 9, 7, 3, 30, 30, 0});
    TByteReader reader2(bytes2);
    format2.LoadFromStream(reader2);
    EXPECT_EQ(format2.ClassOf(5), 1);
    EXPECT_EQ(format2.ClassOf(8), -1); // the reversed range added nothing
    EXPECT_EQ(format2.ClassOf(30), 0);
    EXPECT_EQ(format2.ClassOf(6), -1);
    // The reversed record names class 3 but does not raise the count, which differs from AddRange,
    // where a reversed range still grows the list.
    EXPECT_EQ(format2.ClassCount(), 2);
}

TEST(ClassDef, UnknownOrShortTablesReadAsEmpty)
{
    const struct {
        const char *name;
        QByteArray bytes;
        bool warned;
    } cases[] = {
        {"format 3", Words({3, 1, 2, 3}), false},
        {"no format word", QByteArray(), true},
        {"format 1 values past the end", Words({1, 10, 4, 1, 1}), true},
        {"format 1 header past the end", Words({1, 10}), true},
        {"format 2 records past the end", Words({2, 2, 1, 5, 1}), true},
    };
    for (const auto &c : cases) {
        // A fresh capture for each case keeps warnings from one table out of the next.
        WarningCapture capture;
        TOTClassDef classDef;
        // Loading starts from a filled object, so the checks below show that a failed read
        // discards the old classes and any values read before the data ran out, leaving one empty
        // class 0.
        classDef.AddSingle(3, 3);
        TByteReader reader(c.bytes);
        EXPECT_NO_THROW(classDef.LoadFromStream(reader)) << c.name;
        EXPECT_EQ(classDef.ClassCount(), 1) << c.name;
        EXPECT_EQ(classDef.GetClass(0).Count(), 0) << c.name;
        EXPECT_EQ(!capture.warnings.isEmpty(), c.warned) << c.name;
    }
}

TEST(ClassDef, ReadWriteReadIsStable)
{
    TOTClassDef source;
    source.AddRange(1, 100, 140);
    source.AddSingle(2, 3);
    source.AddSingle(5, 141);
    const QByteArray first = SaveClassDef(source);
    TOTClassDef copy;
    TByteReader reader(first);
    copy.LoadFromStream(reader);
    // Comparing a second write with the first covers ranges, class numbers and the choice of
    // format at once, including the unused classes 3 and 4 below class 5.
    EXPECT_EQ(SaveClassDef(copy), first);
}

TEST(ClassDef, ClassOperations)
{
    TOTClassDef classDef;
    classDef.AddRange(2, 9, 7); // grows, adds nothing
    EXPECT_EQ(classDef.ClassCount(), 3);
    classDef.AddSingle(1, 4);
    // The arguments are glyph, source class and target class. Moving to class 4 adds the classes
    // missing below it, which makes five.
    classDef.MoveToClass(4, 1, 4);
    EXPECT_EQ(classDef.ClassOf(4), 4);
    EXPECT_EQ(classDef.ClassCount(), 5);
    // Source and target are the same class here, and the glyph must not get lost.
    classDef.MoveToClass(4, 4, 4);
    EXPECT_EQ(classDef.ClassOf(4), 4);
    // Class 1 exists but no longer holds glyph 4, whereas class 9 below does not exist. Both raise
    // the same exception, as does asking for class 5 when the highest is 4.
    EXPECT_THROW(classDef.MoveToClass(4, 1, 2), EArgumentOutOfRangeException);
    EXPECT_THROW(classDef.MoveToClass(4, 9, 2), EArgumentOutOfRangeException);
    EXPECT_THROW(classDef.GetClass(5), EArgumentOutOfRangeException);

    TOTClassDef copy;
    copy.Assign(classDef);
    // Clear keeps an empty class 0, and the copy must not share storage with the source it was
    // assigned from.
    classDef.Clear();
    EXPECT_EQ(classDef.ClassCount(), 1);
    EXPECT_EQ(copy.ClassOf(4), 4);
    classDef.ClearFull();
    EXPECT_EQ(classDef.ClassCount(), 0);
}

// Mutated tables never read outside their bytes: a coverage either loads or
// raises the reader exception, a class definition always loads.
TEST(CoverageAndClassDefFuzz, MutatedTablesAreReadWithinTheirBytes)
{
    // The fixed seed makes every run mutate the samples in the same way, so a failing round can be
    // repeated.
    std::mt19937 rng(101);
    const QByteArray samples[] = {
        Words({1, 3, 7, 5, 6}),
        Words({2, 2, 7, 9, 0, 20, 30, 3}),
        Words({1, 10, 3, 1, 0, 1}),
        Words({2, 2, 10, 14, 1, 20, 20, 2}),
    };
    for (int round = 0; round < 800; ++round) {
        // Each of the four samples gets 200 rounds, and each mutated table goes to both readers,
        // so each also meets tables made for the other.
        const QByteArray bytes = test::MutateSample(rng, samples[round % 4]);
        TByteReader coverageReader(bytes);
        TOpenTypeCoverageTable coverage;
        try {
            coverage.LoadFromStream(coverageReader);
            EXPECT_LE(coverage.Count(), 0x10000);
        } catch (const EOTLFTableReaderException &) {
        }
        TByteReader classReader(bytes);
        TOTClassDef classDef;
        EXPECT_NO_THROW(classDef.LoadFromStream(classReader));
        // The flags are checked after a refused coverage as well, so raising the exception does
        // not excuse a read past the end.
        EXPECT_FALSE(classReader.Overrun());
        EXPECT_FALSE(coverageReader.Overrun());
    }
}

TEST(GlyphRangeLists, RunsDataAndSorting)
{
    TCoverageRangeList coverage;
    // Data holds the coverage index of a run's first glyph: 9 to 11 start at 0, the first 3 is at
    // index 3, and the repeated 3 breaks the run, so 3 to 4 starts at 4.
    coverage.Assign(TGlyphIdList{9, 10, 11, 3, 3, 4});
    ASSERT_EQ(coverage.Count(), 3);
    const auto range = [](const TGlyphRangeEntry &r) { return QList<quint32>{r.StartGlyph, r.EndGlyph, r.Data}; };
    EXPECT_EQ(range(coverage.Items(0)), (QList<quint32>{9, 11, 0}));
    EXPECT_EQ(range(coverage.Items(1)), (QList<quint32>{3, 3, 3}));
    EXPECT_EQ(range(coverage.Items(2)), (QList<quint32>{3, 4, 4}));
    // Sorting also renumbers Data by the new order: 0 for the single 3, 1 for the run 3 to 4, and
    // 1 + 2 = 3 for the run 9 to 11.
    coverage.SortByRange();
    EXPECT_EQ(range(coverage.Items(0)), (QList<quint32>{3, 3, 0}));
    EXPECT_EQ(range(coverage.Items(1)), (QList<quint32>{3, 4, 1}));
    EXPECT_EQ(range(coverage.Items(2)), (QList<quint32>{9, 11, 3}));

    TClassRangeList classes;
    // In this list Data is the class number rather than an index, and it is set before the runs
    // are built.
    classes.SetClassId(7);
    classes.Assign(TGlyphIdList{});
    EXPECT_EQ(classes.Count(), 0);
    classes.Assign(TGlyphIdList{1, 2});
    EXPECT_EQ(range(classes.Items(0)), (QList<quint32>{1, 2, 7}));

    ranges::TGlyphClassList entries;
    entries.AddGlyphList(TGlyphIdList{8, 2}, 1);
    entries.AddGlyphList(TGlyphIdList{2}, 2);
    // Entries are sorted before lookup. Glyph 2 was added to class 1 and then to class 2, and the
    // first one counts. A glyph without an entry, such as 5, gives 0.
    entries.SortByGlyphId();
    EXPECT_EQ(entries.GlyphClass(2), 1u);
    EXPECT_EQ(entries.GlyphClass(5), 0u);
}

} // namespace
