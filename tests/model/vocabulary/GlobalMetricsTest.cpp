/*
 * Checks the font name lists and the global metrics record, above all the byte layout each one
 * reads and writes. Expected bytes are put together by hand with LE32 and U16, while Bytes
 * captures what a save routine really writes, so a layout change shows up even if saving and
 * loading still agree with each other. The metrics tests go from a filled record through the
 * current stream form to older forms built by OlderBlock. The last test feeds randomly cut and
 * altered copies of saved streams to the same loaders. Loaders read from the device's current
 * position, so a buffer that was just written must be rewound first.
 */
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>
#include <gtest/gtest.h>

namespace vt {
using namespace fdt;
namespace {

// The byte array is returned by value, so the result stays usable after the local buffer is
// destroyed.
QByteArray Bytes(const std::function<void(QIODevice &)> &write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return buffer.data();
}

// Little-endian int32 and UTF-16LE helpers for hand-made streams.
QByteArray LE32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
// Writes each UTF-16 unit low byte first, so U+0418 becomes the bytes 18 04. No length or
// terminator is added; callers put an LE32 count of units in front where the format has one.
QByteArray U16(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

// A single name list may hold several entries for one language. AddName appends, while ForceName
// changes the first entry of that language and leaves later ones alone, which is why "second"
// survives here.
TEST(NameLists, SingleNameListBasics)
{
    TSingleNameList list;
    EXPECT_EQ(list.DefaultName(), "");
    EXPECT_FALSE(list.ContainsDefault());
    list.AddName(1049, "first");
    list.AddName(1049, "second");
    list.ForceName(1049, "changed");
    EXPECT_EQ(list.Item(0)->Value, "changed");
    EXPECT_EQ(list.Item(1)->Value, "second");
    list.SetDefaultName("Default");
    EXPECT_EQ(list.Item(2)->Language, 1033);
    EXPECT_TRUE(list.ContainsDefault());
    EXPECT_TRUE(list.Item(2)->IsDefault());
    EXPECT_EQ(list.NonDefaultCount(), 2);
    EXPECT_EQ(list.NameByLanguage(1031), "");

    // The list holds 1049, 1049 and 1033. Collecting appends only languages not yet present, in
    // list order, so the 1031 put in beforehand stays first and 1049 appears once.
    TIntegerList languages;
    languages.Add(1031);
    list.CollectLanguages(languages);
    EXPECT_EQ(languages.ToCommaSeparated(), "1031,1049,1033");

    // An empty value is stored like any other until ClearEmpty drops it, taking the count from 4
    // back to 3. DeleteName then removes both 1049 entries, leaving just the default.
    list.AddName(1031, "");
    list.ClearEmpty();
    EXPECT_EQ(list.Count(), 3);
    list.DeleteName(1049);
    EXPECT_EQ(list.Count(), 1);
    list.AddName(1031, "x");
    list.ClearNonDefault();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.DefaultName(), "Default");
}

// Same ignores entry order by sorting both operands, so it changes the lists it compares. Callers
// that rely on positions must not hold on to indexes across the call.
TEST(NameLists, SameSortsBothLists)
{
    TSingleNameList a, b;
    a.AddName(1049, "ru");
    a.AddName(1033, "en");
    b.AddName(1033, "en");
    b.AddName(1049, "ru");
    EXPECT_TRUE(a.Same(b));
    EXPECT_EQ(a.Item(0)->Language, 1033); // sorted in place
    // After the sort above, b holds 1033 and then 1049, so item 1 is the "ru" entry. The changed
    // letter case alone makes the lists differ.
    b.Item(1)->Value = "RU";
    EXPECT_FALSE(a.Same(b));
    b.AddName(1031, "de");
    EXPECT_FALSE(a.Same(b));
}

TEST(NameLists, NameInfoList)
{
    TNameInfoList list;
    list.AddName(1033, 1, "one");
    // Unlike the single name list, this one keeps one entry per pair of language and name ID, so
    // the second call replaces "one".
    list.AddName(1033, 1, "two");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.DefaultName(1), "two");
    list.SetDefaultName(2, "x");
    list.ForceName(1031, 1, "de");
    EXPECT_TRUE(list.Exists(1031, 1));
    EXPECT_FALSE(list.Exists(1031, 2));

    TSingleNameList single;
    single.AddName(1033, "ignored");
    single.AddName(1036, "fr");
    // Copies the entries of other languages under name ID 9 and leaves out the 1033 one, so only
    // the French name arrives.
    list.AddNonDefault(single, 9);
    EXPECT_EQ(list.FindByLangName(1036, 9)->NameString, "fr");
    EXPECT_FALSE(list.Exists(1033, 9));

    // Sorting goes by name ID first and language second: (1031,1), (1033,1), (1033,2), (1036,9).
    list.SortByNameId();
    EXPECT_EQ(list.Item(0)->LanguageID, 1031);
    EXPECT_EQ(list.Item(1)->LanguageID, 1033);
    EXPECT_EQ(list.Item(2)->NameID, 2);

    list.DeleteByLanguageName(1031, 1);
    EXPECT_FALSE(list.Exists(1031, 1));

    TNameInfoList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.Count(), list.Count());
}

TEST(NameLists, UpdateTagsToV5)
{
    TNameInfoList list;
    // The tag in lower case shows that matching ignores case. The new form of the second tag,
    // <Font Family>, is also the old form of the first, so replacing must not touch its own
    // output; otherwise both tags would end up as the localized one.
    list.AddName(1033, 1, "<font family> <Font Family Not Localized>");
    list.AddName(1033, 2, "<Font Subfamily>/<Font Subfamily Not Localized>");
    list.AddName(1033, 3, "plain text");
    list.UpdateTagsToV5();
    EXPECT_EQ(list.DefaultName(1), "<Font Family Localized> <Font Family>");
    EXPECT_EQ(list.DefaultName(2), "<Localized>/<Font Subfamily>");
    EXPECT_EQ(list.DefaultName(3), "plain text");
}

TEST(NameLists, StreamForms)
{
    TSingleNameList list;
    list.AddName(1033, "Name");
    list.AddName(1049, "");
    list.AddName(1049, QString::fromUtf16(u"\u0418\u043C\u044F"));
    const QByteArray bytes = Bytes([&](QIODevice &s) { list.SaveToStream(s); });
    // Layout: entry count, then for each entry the language, the text length and the text. The
    // length counts UTF-16 units, not bytes, so "Name" is stored as 4 followed by 8 bytes, and an
    // empty name is a length of 0 with no text.
    EXPECT_EQ(bytes, LE32(3) + LE32(1033) + LE32(4) + U16("Name") + LE32(1049) + LE32(0) + LE32(1049) + LE32(3) +
                         U16(QString::fromUtf16(u"\u0418\u043C\u044F")));

    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    TSingleNameList loaded;
    // This entry must be gone after loading, which shows that the loader replaces the list's
    // content instead of adding to it.
    loaded.AddName(1, "stale");
    loaded.LoadFromStream(in, false);
    EXPECT_TRUE(loaded.Same(list));

    // the older form carries a name ID that is dropped
    QBuffer old;
    // Each record here is language, name ID 7, length and text. The second argument of
    // LoadFromStream selects this form; without it the 7 would be taken for the text length.
    old.setData(LE32(2) + LE32(1033) + LE32(7) + LE32(2) + U16("ab") + LE32(1033) + LE32(7) + LE32(1) + U16("c"));
    old.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(old, true);
    ASSERT_EQ(loaded.Count(), 2); // duplicates stay
    EXPECT_EQ(loaded.Item(1)->Value, "c");

    QBuffer empty;
    empty.setData(LE32(0));
    empty.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(empty, false);
    EXPECT_EQ(loaded.Count(), 0);

    // a text cut off by the end of the stream raises; so does a count the stream cannot hold
    for (const QByteArray &cut : {LE32(1) + LE32(1033) + LE32(5) + U16("ab"), LE32(100000000)}) {
        // The first stream promises 5 units, or 10 bytes, but only 4 follow. The second promises a
        // hundred million entries with no bytes behind the count.
        QBuffer b;
        b.setData(cut);
        b.open(QIODevice::ReadOnly);
        EXPECT_THROW(loaded.LoadFromStream(b, false), EStreamReadError);
    }

    TNameInfoList infos;
    infos.AddName(1033, 4, "Full");
    infos.AddName(1031, 4, "Voll");
    const QByteArray infoBytes = Bytes([&](QIODevice &s) { infos.SaveToStream(s); });
    EXPECT_EQ(infoBytes, LE32(2) + LE32(1033) + LE32(4) + LE32(4) + U16("Full") + LE32(1031) + LE32(4) + LE32(4) +
                             U16("Voll"));
    // a record cut off by the end keeps the ones before it; a huge count allocates nothing
    QBuffer cut;
    // Removing two bytes takes away the last letter of "Voll". This loader then stops quietly with
    // the complete record "Full", where the single name list raises an error.
    cut.setData(infoBytes.left(infoBytes.size() - 2));
    cut.open(QIODevice::ReadOnly);
    TNameInfoList back;
    back.LoadFromStream(cut);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Item(0)->NameString, "Full");
    QBuffer huge;
    // The largest positive count with no records behind it. The list still holds "Full" from the
    // previous load, so a count of 0 also shows that it was cleared.
    huge.setData(LE32(0x7FFFFFFF));
    huge.open(QIODevice::ReadOnly);
    back.LoadFromStream(huge);
    EXPECT_EQ(back.Count(), 0);
}

// Gives the record values that differ from a fresh one and, between neighbouring fields, from each
// other, so that a skipped or swapped field breaks the comparison. The raw revision 0x00018000 is
// 1.5 in 16.16 form, and UnicodeRange4 has its top bit set to show that it survives as an unsigned
// value. The name lists filled include the first and the last in stream order, which catches a
// loader that stops early.
void Fill(TGlobalMetrics &m)
{
    m.SetFontRevision(TFixedRec::FromRaw(0x00018000));
    m.SetUnitsPerEm(2048);
    m.SetCreated(3600);
    m.SetModified(7200);
    m.SetLowestRecPPEM(9);
    m.SetFlags(0x000B);
    m.SetDataDlng("Latn");
    m.SetDataSlng("Latn, Cyrl");
    m.SetMaxZones(1);
    m.SetMaxTwilightPoints(2);
    m.SetMaxStorage(3);
    m.SetMaxFunctionDefs(4);
    m.SetMaxInstructionDefs(5);
    m.SetMaxStackElements(6);
    m.SetMaxSizeOfInstructions(7);
    m.SetFontEmbedding(4);
    m.SetCodePageRange1(1);
    m.SetCodePageRange2(2);
    m.SetUnicodeRange1(3);
    m.SetUnicodeRange2(4);
    m.SetUnicodeRange3(5);
    m.SetUnicodeRange4(0x80000000u);
    m.SetVendID(TTag("AB"));
    m.SetUseTypoMetrics(false);
    m.SetLowerOpticalPointSize(8);
    m.SetUpperOpticalPointSize(72);
    m.FontName().AddName(1033, "Family");
    m.NameCopyright().AddName(1031, "(c)");
    m.NameVarPostScriptPrefix().AddName(1033, "Pre");
}

TEST(GlobalMetrics, DefaultsAndLastResort)
{
    TGlobalMetrics m;
    EXPECT_EQ(m.LowestRecPPEM(), 7);
    EXPECT_EQ(m.FontEmbedding(), 8);
    EXPECT_TRUE(m.UseTypoMetrics());
    EXPECT_EQ(m.UnitsPerEm(), 0);
    EXPECT_EQ(m.FontName().Count(), 0);
    // LastResort is not a field of its own but bit 14 of the flags: 0x000B with 0x4000 set is
    // 0x400B. Clearing it must leave the lower bits as they were.
    m.SetFlags(0x000B);
    m.SetLastResort(true);
    EXPECT_EQ(m.Flags(), 0x400B);
    EXPECT_TRUE(m.LastResort());
    m.SetLastResort(false);
    EXPECT_EQ(m.Flags(), 0x000B);
}

TEST(GlobalMetrics, CurrentStreamRoundTrips)
{
    TGlobalMetrics fresh, freshCopy;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    fresh.SaveToStream(buffer);
    // Saving leaves the position at the end, so without this rewind the loader would find nothing
    // to read.
    buffer.seek(0);
    freshCopy.LoadFromStream(buffer, 0);
    EXPECT_TRUE(fresh.Equals(freshCopy));

    TGlobalMetrics full, back;
    Fill(full);
    EXPECT_FALSE(full.Equals(fresh));
    const QByteArray bytes = Bytes([&](QIODevice &s) { full.SaveToStream(s); });
    // The stream opens with its own version, 5, in little-endian order, and the revision follows
    // at offset 4.
    EXPECT_EQ(bytes.left(4), LE32(5));
    EXPECT_EQ(bytes.mid(4, 4), QByteArray::fromHex("00018000")); // the revision is big-endian
    // the two-letter vendor is padded with blanks
    EXPECT_NE(bytes.indexOf(QByteArray("AB  ") + char(0)), -1);
    // With these outer versions the block is read by the version written inside it. The position
    // check shows that the loader consumes the whole block and nothing beyond it, which matters
    // when more data follows in the surrounding stream.
    for (qint32 version : {0, 15, 20}) {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        TGlobalMetrics loaded;
        loaded.LoadFromStream(in, version);
        EXPECT_TRUE(loaded.Equals(full)) << version;
        EXPECT_EQ(in.pos(), bytes.size()) << version;
        EXPECT_EQ(TagToString(loaded.VendID()), "AB  ");
        EXPECT_EQ(loaded.NameCopyright().NameByLanguage(1031), "(c)");
    }

    TGlobalMetrics assigned;
    assigned.Assign(full);
    EXPECT_TRUE(assigned.Equals(full));
    // only the order of one list's entries differs
    full.FontName().AddName(1031, "Familie");
    // No 1031 entry exists in this list yet, so ForceName appends one. Both lists now read Family,
    // Familie.
    assigned.FontName().ForceName(1031, "Familie");
    EXPECT_TRUE(assigned.Equals(full));
    // Equals is strict about entry order, unlike TSingleNameList::Same, which sorts first. The
    // same two names added the other way round therefore make the records unequal.
    TGlobalMetrics reordered;
    reordered.Assign(full);
    reordered.FontName().Clear();
    reordered.FontName().AddName(1031, "Familie");
    reordered.FontName().AddName(1033, "Family");
    EXPECT_FALSE(reordered.Equals(full));
}

// Writes the older block forms field by field, as the table of stream fields gives them.
QByteArray OlderBlock(qint32 version, bool fromOldProject)
{
    return Bytes([&](QIODevice &s) {
        // A block from an old project has no version of its own and stores the revision as a
        // double. The later form writes the version and then a fixed value. Both stand for 1.5, so
        // the test can expect the same revision from either.
        if (fromOldProject) {
            WriteDouble(s, 1.5);
        } else {
            WriteInteger(s, version);
            WriteFixed(s, 0x00018000);
        }
        WriteInteger(s, 1000);          // UnitsPerEm
        WriteLongDateTime(s, 100);      // Created
        WriteLongDateTime(s, 200);      // Modified
        WriteInteger(s, 9);             // LowestRecPPEM
        WriteInteger(s, 3);             // Flags
        // The filler stands for fields that the loader passes over. If it skipped the wrong number
        // of bytes, the 'x' values or shifted data would land in the fields that follow.
        if (version < 3)
            s.write(QByteArray(12, 'x'));
        WriteUTF16BEWithLength(s, "dl");
        WriteUTF16BEWithLength(s, "sl");
        // The seven limits are in the block from version 5 on. They are numbered 1 to 7, so
        // MaxZones must come out as 1 and MaxSizeOfInstructions as 7.
        if (version >= 5)
            for (int i = 1; i <= 7; ++i)
                WriteInteger(s, i);
        if (version < 3)
            s.write(QByteArray(4, 'x'));
        if (version < 2)
            s.write(QByteArray(18, 'x'));
        WriteInteger(s, 2);             // FontEmbedding
        if (version < 3)
            s.write(QByteArray(4, 'x'));
        // Six unsigned range words with the values 10 to 15; the last one is read back as
        // UnicodeRange4.
        for (int i = 0; i < 6; ++i)
            WriteCardinal(s, 10 + i);
        s.write("VEND");
        if (version >= 4)
            WriteBoolean(s, false);
        WriteInteger(s, 6);
        WriteInteger(s, 60);
        // Name lists are present from version 2 on. Their values n0 to n13 reveal the order: n0
        // belongs to FontName and n13 to NameVarPostScriptPrefix.
        if (version >= 2)
            for (int i = 0; i < 14; ++i) {
                TSingleNameList names;
                names.AddName(1033, QString("n%1").arg(i));
                names.SaveToStream(s);
            }
    });
}

TEST(GlobalMetrics, OlderStreamVersions)
{
    // An outer version from 1 to 14 marks an old project, so both ends of that range are tried
    // with block version 0. With outer version 0, the version inside the block decides.
    const struct {
        qint32 version;    // version written in the block
        qint32 outer;      // version of the surrounding block passed to the reader
    } cases[] = {{0, 14}, {0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    for (const auto &c : cases) {
        const bool oldProject = c.outer >= 1 && c.outer <= 14;
        const QByteArray bytes = OlderBlock(c.version, oldProject);
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        TGlobalMetrics m;
        // These values are set before loading to see what happens to fields the block lacks. Below
        // version 2 no names are stored and "kept" must survive; below version 4 the block has no
        // such switch and it must still be true.
        m.SetUseTypoMetrics(true);
        m.FontName().AddName(1033, "kept");
        m.LoadFromStream(in, c.outer);
        SCOPED_TRACE(testing::Message() << "version " << c.version << " outer " << c.outer);
        // The fields have different widths in each version, so ending exactly at the last byte
        // confirms that all skipped and read sizes add up.
        EXPECT_EQ(in.pos(), bytes.size());
        EXPECT_EQ(m.FontRevision().Major, 1);
        // The minor part counts 65536ths, so one half is 32768.
        EXPECT_EQ(m.FontRevision().Minor, 32768);
        EXPECT_EQ(m.UnitsPerEm(), 1000);
        EXPECT_EQ(m.Created(), 100);
        EXPECT_EQ(m.Modified(), 200);
        EXPECT_EQ(m.Flags(), 3);
        EXPECT_EQ(m.DataDlng(), "dl");
        EXPECT_EQ(m.DataSlng(), "sl");
        EXPECT_EQ(m.FontEmbedding(), 2);
        EXPECT_EQ(m.UnicodeRange4(), 15u);
        EXPECT_EQ(TagToString(m.VendID()), "VEND");
        EXPECT_EQ(m.UpperOpticalPointSize(), 60);
        if (c.version >= 5) {
            EXPECT_EQ(m.MaxZones(), 1);
            EXPECT_EQ(m.MaxSizeOfInstructions(), 7);
        } else {
            // Blocks before version 5 carry no limits, and these fixed values are what the loader
            // leaves in their place.
            EXPECT_EQ(m.MaxZones(), 2);
            EXPECT_EQ(m.MaxTwilightPoints(), 500);
            EXPECT_EQ(m.MaxStorage(), 1000);
            EXPECT_EQ(m.MaxFunctionDefs(), 300);
            EXPECT_EQ(m.MaxInstructionDefs(), 0);
            EXPECT_EQ(m.MaxStackElements(), 10000);
            EXPECT_EQ(m.MaxSizeOfInstructions(), 30000);
        }
        EXPECT_EQ(m.UseTypoMetrics(), c.version >= 4 ? false : true);
        EXPECT_EQ(m.FontName().DefaultName(), c.version >= 2 ? "n0" : "kept");
        EXPECT_EQ(m.NameVarPostScriptPrefix().DefaultName(), c.version >= 2 ? "n13" : "");
    }
}

// Damaged streams (cut short, bytes overwritten) either load or raise the
// stream read error; they never read outside the stream or run away.
TEST(GlobalMetrics, DamagedStreamsFailCleanly)
{
    TGlobalMetrics full;
    Fill(full);
    TNameInfoList infos;
    infos.AddName(1033, 1, "Template <Font Family>");
    infos.AddName(1049, 2, "x");
    const QByteArray metricsBytes = Bytes([&](QIODevice &s) { full.SaveToStream(s); });
    const QByteArray infoBytes = Bytes([&](QIODevice &s) { infos.SaveToStream(s); });

    // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
    QRandomGenerator random(20261212);
    for (int round = 0; round < 400; ++round) {
        for (const QByteArray *source : {&metricsBytes, &infoBytes}) {
            // The upper bound of bounded is exclusive; adding 1 lets the uncut stream occur as
            // well as the empty one.
            QByteArray damaged = source->left(int(random.bounded(source->size() + 1)));
            // Overwrites up to three bytes. The emptiness check is needed because an empty array
            // has no position to pick.
            for (int k = int(random.bounded(4)); k > 0 && !damaged.isEmpty(); --k)
                damaged[int(random.bounded(damaged.size()))] = char(random.bounded(256));
            QBuffer in;
            in.setData(damaged);
            in.open(QIODevice::ReadOnly);
            try {
                // Comparing addresses picks the loader that belongs to the stream. About one
                // metrics round in three is read as an old project, which sends current bytes
                // through the older layout too.
                if (source == &metricsBytes) {
                    TGlobalMetrics m;
                    m.LoadFromStream(in, int(random.bounded(3)) == 0 ? 14 : 0);
                } else {
                    TNameInfoList list;
                    list.LoadFromStream(in);
                    EXPECT_LE(list.Count(), 2);
                }
            } catch (const EStreamReadError &) {
            }
            // Runs after a normal load and after a caught read error alike. Any exception of
            // another type is not caught here and fails the test.
            EXPECT_LE(in.pos(), damaged.size());
        }
    }
}

} // namespace
} // namespace vt
