/*
 * Checks the colour tag list and the single tag value that points into it, from defaults through
 * editing and copying to streaming. A counter in the change callback runs beside the data checks,
 * so each test pins which calls signal as well as what they store. Later steps build on the
 * objects earlier steps left behind, so reordering them changes the indices and counts expected
 * further down.
 */
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/TagSettings.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vt;

TEST(TagSettings, DefaultsAndForceColor)
{
    TTagSettings tags;
    int changes = 0;
    tags.SetOnChange([&](TTagSettings &) { ++changes; });
    ASSERT_EQ(tags.Count(), 5);
    EXPECT_EQ(tags[0].TagDescription(), "Important");
    EXPECT_EQ(tags[4].TagColor(), 0xFF99FEFFu);
    EXPECT_EQ(tags[3].DefaultIndex(), 3);
    EXPECT_EQ(tags.TagColor(5), 0u);
    EXPECT_FALSE(tags.ValidIndex(-1));

    EXPECT_EQ(tags.ForceColor(0xFFFFC066), 1); // already there
    EXPECT_EQ(tags.Count(), 5);
    // A missing colour is appended and its index returned, here 5 after the defaults 0 to 4. Its
    // ItemIndex stays -1 until RebuildIds gives it its position.
    EXPECT_EQ(tags.ForceColor(0xFFFF9999), 5);
    EXPECT_EQ(tags[5].TagDescription(), "Red");
    EXPECT_EQ(tags[5].ItemIndex(), -1);
    EXPECT_EQ(tags[5].DefaultIndex(), -1);
    EXPECT_EQ(tags.ForceColor(0xFF000000), 6);
    EXPECT_EQ(tags[6].TagDescription(), "Tag 6");
    // Near both cyan entries: the later one in the table names it.
    EXPECT_EQ(tags[tags.ForceColor(0xFF99E0FF)].TagDescription(), "Cyan");
    EXPECT_EQ(changes, 0);

    TTagSettings fresh;
    // The fallback name carries the new entry's index, so the same black is Tag 6 above and Tag 5
    // here.
    EXPECT_EQ(fresh[fresh.ForceColor(0xFF000000)].TagDescription(), "Tag 5");

    tags.RebuildIds();
    EXPECT_EQ(tags[6].ItemIndex(), 6);
    fresh.InitGlyphs();
    EXPECT_EQ(fresh.Count(), 12);
    tags.Assign(fresh);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tags[11].TagDescription(), "Dark Gray");
    tags.Reset();
    // Only Assign raised the counter. ForceColor, RebuildIds and Reset change the list without a
    // signal.
    EXPECT_EQ(changes, 1);

    int index = 0;
    EXPECT_TRUE(TryDefaultTagIndexOfColor(0xFF3FADFB, index));
    EXPECT_EQ(index, 6);
    // The match is exact: one step more in blue fails, and the failure overwrites index with -1.
    EXPECT_FALSE(TryDefaultTagIndexOfColor(0xFF3FADFC, index));
    EXPECT_EQ(index, -1);
}

TEST(TagSettings, StreamBlocks)
{
    TTagSettings tags;
    tags.ForceColor(0xFF123456);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    tags.SaveToStream(stream);
    const QByteArray bytes = stream.data();
    // version 1, count 6, first colour, first description "Important"
    EXPECT_EQ(bytes.left(12), QByteArray("\x01\0\0\0\x06\0\0\0\x66\x66\xFF\xFF", 12));
    EXPECT_EQ(bytes.mid(12, 4), QByteArray("\x09\0\0\0", 4));
    // Text takes two bytes per character, low byte first, and the length 9 counts characters. The
    // first entry is thus 4 + 4 + 18 = 26 bytes, the piece cut out for the huge stream below.
    EXPECT_EQ(bytes.mid(16, 4), QByteArray("I\0m\0", 4));

    TTagSettings loaded;
    int changes = 0;
    loaded.SetOnChange([&](TTagSettings &) { ++changes; });
    stream.seek(0);
    loaded.LoadFromStream(stream);
    ASSERT_EQ(loaded.Count(), 6);
    EXPECT_EQ(loaded[5].TagColor(), 0xFF123456u);
    EXPECT_EQ(loaded[5].TagDescription(), "Tag 5");
    EXPECT_EQ(changes, 0);

    QBuffer other;
    other.setData(QByteArray("\x02\0\0\0\x01\0\0\0", 8));
    other.open(QIODevice::ReadOnly);
    // Version 2 does not raise. It leaves the list empty, dropping the six entries loaded before.
    loaded.LoadFromStream(other);
    EXPECT_EQ(loaded.Count(), 0);

    // Cut short: the version read raises; so does a count that promises more
    // entries than the bytes hold, keeping those read.
    QBuffer shortVersion;
    shortVersion.setData(QByteArray("\x01\0", 2));
    shortVersion.open(QIODevice::ReadOnly);
    EXPECT_THROW(loaded.LoadFromStream(shortVersion), EStreamReadError);
    QBuffer huge;
    huge.setData(bytes.left(8).replace(4, 4, QByteArray("\xFF\xFF\xFF\x7F", 4)) + bytes.mid(8, 26));
    huge.open(QIODevice::ReadOnly);
    EXPECT_THROW(loaded.LoadFromStream(huge), EStreamReadError);
    EXPECT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded[0].TagDescription(), "Important");
}

TEST(TagObject, TypesIndicesAndEquality)
{
    TTagSettings tags;
    TTagObject tag(&tags);
    int changes = 0;
    tag.SetOnChange([&](TTagObject &) { ++changes; });
    EXPECT_EQ(tag.TagType(), ttNone);
    EXPECT_FALSE(tag.Available());

    tag.SetTagIndex(2);
    EXPECT_EQ(changes, 2); // type and data each changed
    EXPECT_EQ(tag.TagColor(), 0xFF99FF9Au);
    EXPECT_TRUE(tag.Available());
    // A negative index resets only the type. The data keeps 2, so TagIndex has to go by the type
    // to answer -1.
    tag.SetTagIndex(-1);
    EXPECT_EQ(tag.TagType(), ttNone);
    EXPECT_EQ(tag.TagData(), 2u);
    EXPECT_EQ(tag.TagIndex(), -1);
    tag.SetTagIndex(7); // past the end of the list
    EXPECT_EQ(tag.TagColor(), 0u);
    EXPECT_FALSE(tag.Available());

    TTagObject a(&tags), b(&tags);
    EXPECT_TRUE(a.EqualsEx(b));
    a.SetTagColor(0xFF112233);
    b.SetTagColor(0xFF112233);
    // Custom tags of the same colour do not count as equal, while two untyped tags or two with the
    // same index do.
    EXPECT_FALSE(a.EqualsEx(b));
    a.SetTagIndex(1);
    b.SetTagIndex(1);
    EXPECT_TRUE(a.EqualsEx(b));

    changes = 0;
    TTagObject c(&tags);
    c.SetTagIndex(7);
    tag.Assign(c); // equal: nothing signalled
    EXPECT_EQ(changes, 0);
    tag.Assign(a);
    // Both tags are of the index type, so only the data moves, from 7 to 1, and one signal comes.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tag.TagIndex(), 1);

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    a.SetTagColor(0xFF445566);
    a.SaveToStream(stream);
    EXPECT_EQ(stream.data(), QByteArray("\x01\0\x66\x55\x44\xFF", 6));
    stream.seek(0);
    changes = 0;
    tag.LoadFromStream(stream);
    EXPECT_EQ(tag.TagType(), ttCustom);
    EXPECT_EQ(tag.TagColor(), 0xFF445566u);
    EXPECT_EQ(changes, 2);
}
