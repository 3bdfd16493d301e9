/*
 * Covers change events in TMemIniFileEx, the text and stream forms of ini files, and the
 * comma-separated and tagged binary forms of TCardinalList. A write notifies at once, or once for
 * the whole group when the outermost update bracket closes. The form tests compare the written
 * form exactly, read it back, and then try unusual or damaged input. Objects are reused between
 * steps, so a load has to replace what they held before.
 */
#include "framework/helpers.inifiles.h"
#include "framework/lists.cardinallist.h"
#include "framework/utils.meminifileex.h"

#include <QBuffer>
#include <vector>
#include <gtest/gtest.h>

using namespace vt;

TEST(MemIniFileEx, ChangeEventsAndUpdateBracket)
{
    TMemIniFileEx ini;
    int changes = 0;
    ini.SetOnChange([&](TMemIniFileEx &) { ++changes; });

    ini.WriteString("temp", "a", "1");
    EXPECT_EQ(changes, 0); // "temp" is exempt, compared case-sensitively
    ini.WriteString("Temp", "a", "1");
    EXPECT_EQ(changes, 1);
    // Typed writes end in WriteString and notify the same way.
    ini.WriteInteger("main", "n", 5);
    ini.WriteBool("main", "b", true);
    TCustomIniFileHelper::WriteInt64(ini, "main", "big", -5000000000LL);
    // One event from "Temp" and one for each of the three typed writes.
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(ini.ReadString("MAIN", "BIG", ""), "-5000000000");
    EXPECT_EQ(ini.ReadInt64("main", "big", 0), -5000000000LL);

    changes = 0;
    ini.BeginUpdate();
    for (int i = 0; i < 10; ++i)
        ini.WriteInteger("main", QString("k%1").arg(i), i);
    EXPECT_EQ(changes, 0);
    ini.EndUpdate();
    EXPECT_EQ(changes, 1);

    ini.BeginUpdate();
    ini.BeginUpdate();
    ini.WriteString("main", "x", "y");
    ini.EndUpdate();
    EXPECT_EQ(changes, 1); // only the outermost bracket notifies
    // The write inside the bracket is still pending here, but this way of closing drops its event
    // and just brings the count back to 0.
    ini.EndUpdateNoNotify();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ini.UpdateCount(), 0);
}

TEST(IniHelpers, TextAndStreamForms)
{
    TMemIniFile ini;
    ini.WriteString("one", "a", "1");
    ini.WriteString("two", "b", QString::fromUtf16(u"\u00e9\u20ac"));
    ini.WriteString("one", "A", "2"); // keys ignore case: replaces a
    const QString text = SaveIniToText(ini);
    // The replacing key brings its own spelling, so a=1 becomes A=2. A blank line follows each
    // section, the last one too.
    EXPECT_EQ(text, QString::fromUtf16(u"[one]\r\nA=2\r\n\r\n[two]\r\nb=\u00e9\u20ac\r\n\r\n"));

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    SaveIniToStream(ini, stream);
    const QByteArray bytes = stream.data();
    ASSERT_GE(bytes.size(), 4);
    // FF FE is the little-endian UTF-16 byte-order mark. The length 4 is given so that the zero
    // byte after the bracket is part of the comparison.
    EXPECT_EQ(bytes.left(4), QByteArray("\xFF\xFE[\0", 4));
    EXPECT_EQ(bytes.size(), 2 + 2 * text.size());

    TMemIniFile loaded;
    // Saving left the position at the end, and loading reads from the current position.
    stream.seek(0);
    LoadIniFromStream(loaded, stream);
    EXPECT_EQ(SaveIniToText(loaded), text);

    // Without a byte-order mark, from the stream's position, with comments and
    // lines before the first section.
    QBuffer plain;
    plain.open(QIODevice::ReadWrite);
    plain.write("skip");
    const QString source = "orphan=1\n; note\n[s]\n k = v \r\n";
    // Writes the raw UTF-16 units in the machine's own byte order, two bytes to a unit.
    plain.write(reinterpret_cast<const char *>(source.utf16()), source.size() * 2);
    plain.seek(4);
    LoadIniFromStream(loaded, plain);
    // The key before the first section is dropped, and the sections from the earlier load are
    // gone.
    EXPECT_EQ(loaded.ReadSections(), QStringList({"s"}));
    EXPECT_EQ(loaded.ReadString("s", "k", "-"), "v");

    LoadIniFromText(loaded, "[x]\ny=z");
    EXPECT_EQ(loaded.ReadString("x", "y", ""), "z");
    EXPECT_FALSE(loaded.SectionExists("s"));
}

TEST(CardinalList, CommaSeparatedForm)
{
    struct Case {
        const char *text;
        std::vector<quint32> values;
    };
    // Items split at commas and blanks, and an empty item between two commas adds nothing. Text
    // that is no number, or one too large for 32 bits, becomes 0 instead of being left out.
    // Negative numbers wrap: -1 gives 4294967296 - 1 = 4294967295.
    const Case cases[] = {
        {"1,2,x", {1, 2, 0}},
        {"-1", {4294967295u}},
        {"4294967295", {4294967295u}}, // read as unsigned: no longer 0
        {"4294967296", {0}},
        {"", {}},
        {" 3 4,,5 ", {3, 4, 5}},
        {"\"6\",-2147483648", {6, 2147483648u}},
    };
    TCardinalList list;
    for (const Case &c : cases) {
        list.append(99); // cleared first
        list.FromCommaSeparated(c.text);
        EXPECT_EQ(std::vector<quint32>(list.begin(), list.end()), c.values) << c.text;
    }
    list = {1, 4294967295u, 7};
    EXPECT_EQ(list.ToCommaSeparated(), "1,4294967295,7");
    TCardinalList back;
    back.FromCommaSeparated(list.ToCommaSeparated());
    EXPECT_EQ(back, list);
    EXPECT_EQ(TCardinalList().ToCommaSeparated(), "");

    back.AddUnique(7);
    back.AddUnique(8);
    EXPECT_EQ(back.ToCommaSeparated(), "1,4294967295,7,8");
    back.Assign(TCardinalList{5});
    EXPECT_EQ(back.ToCommaSeparated(), "5");
}

TEST(CardinalList, TaggedBinaryForm)
{
    // The length is given because the block contains zero bytes, at which a constructor without it
    // would stop.
    const QByteArray seven("\x53\x01\x7C\x69\x01\x00\x00\x00\x7C\x55\x00\x00\x00\x00\x7C\x63\x07\x00\x00\x00\x7C",
                           21);
    TCardinalList list;
    ASSERT_TRUE(list.DeSerialize(seven));
    EXPECT_EQ(list.ToCommaSeparated(), "7");
    EXPECT_EQ(TCardinalList{7}.Serialize(), seven);

    QByteArray twoColumns = seven;
    twoColumns[1] = 2;
    EXPECT_FALSE(list.DeSerialize(twoColumns));

    list = {0, 4294967295u, 12};
    TCardinalList back;
    ASSERT_TRUE(back.DeSerialize(list.Serialize()));
    EXPECT_EQ(back, list);

    // A count that the bytes cannot hold, and a block cut short.
    QByteArray huge = seven;
    // Bytes 4 to 7 now read 2147483647 in little-endian order instead of 1, while the block still
    // has 21 bytes.
    huge[4] = char(0xFF);
    huge[5] = char(0xFF);
    huge[6] = char(0xFF);
    huge[7] = char(0x7F);
    EXPECT_FALSE(back.DeSerialize(huge));
    EXPECT_FALSE(back.DeSerialize(seven.left(18)));
    EXPECT_FALSE(back.DeSerialize(QByteArray()));
}
