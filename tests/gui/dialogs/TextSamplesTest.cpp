// The text samples of the font test window: the file's bytes, what a damaged
// or oversized file reads back as, the chosen sample's range check and the
// built-in samples.
#include "gui/dialogs/TextSamples.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

using namespace vt::dialogs;

namespace {

// Checks the sample list and its file format, mostly in memory: Saved and Load pass a list through
// a byte buffer, so a test can compare the bytes, or cut and alter them before reading them back.
// The list keeps the current title and text apart from the chosen index, and several tests turn on
// that split, since losing the index must not lose the text. Further down, Fill and Titles write
// and read a list as a string of letters, which lets one comparison check the order after a
// deletion or move.
QByteArray Saved(const TTextSamples &aSamples)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    aSamples.SaveToStream(buffer);
    return data;
}

// The bytes are taken by value because QBuffer needs a modifiable array to point at. A test can
// therefore pass the result of Saved directly, and its own copy stays unchanged.
void Load(TTextSamples &aSamples, QByteArray aData)
{
    QBuffer buffer(&aData);
    buffer.open(QIODevice::ReadOnly);
    aSamples.LoadFromStream(buffer);
}

TEST(TextSamplesTest, FileBytes)
{
    TTextSamples empty;
    // Bytes 2 and 3 are the chosen index, ff ff standing for -1, and the last two are the sample
    // count. The zeros between them are the lengths of the empty current title and text.
    EXPECT_EQ(Saved(empty).toHex(' '), QByteArray("00 01 ff ff 00 00 00 00 00 00"));

    TTextSamples one;
    one.Add(QStringLiteral("Ab"), {QStringLiteral("x")});
    // Lengths are big-endian and count bytes, not characters. "Ab" is two UTF-16 units and so 00
    // 04; "x" with its CR LF is three units and so 00 06. The count still sits at byte 8 because
    // Add chooses nothing and leaves the current title and text empty.
    const QByteArray bytes = Saved(one);
    // After the header, the count 1 and the title "Ab".
    EXPECT_EQ(bytes.mid(8, 8).toHex(' '), QByteArray("00 01 00 04 00 41 00 62"));
    // The text is its line and CR LF.
    EXPECT_EQ(bytes.mid(16).toHex(' '), QByteArray("00 06 00 78 00 0d 00 0a"));
}

TEST(TextSamplesTest, SavedSamplesLoadBack)
{
    TTextSamples samples;
    samples.RebuildTextSamples();
    samples.SetItemIndex(2);
    // The empty line in the middle checks that a blank line survives being written with line
    // breaks and split again.
    samples.SetCurrentText({QStringLiteral("edited"), QString(), QStringLiteral("end")});
    TTextSamples loaded;
    Load(loaded, Saved(samples));
    ASSERT_EQ(loaded.Count(), 6);
    EXPECT_EQ(loaded.ItemIndex(), 2);
    EXPECT_EQ(loaded.CurrentTitle(), QStringLiteral("Pangrams"));
    EXPECT_EQ(loaded.CurrentText(), samples.CurrentText());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(loaded.TextSample(i).Title, samples.TextSample(i).Title);
        EXPECT_EQ(loaded.TextSample(i).Text, samples.TextSample(i).Text);
    }
}

TEST(TextSamplesTest, DamagedFilesLoadWhatTheyHold)
{
    TTextSamples five;
    for (const char *title : {"A", "B", "C", "D", "E"})
        five.Add(QString::fromLatin1(title), {QStringLiteral("text")});
    five.SetItemIndex(4);
    // The text takes 12 bytes because its four letters and CR LF are six units of two bytes each.
    QByteArray bytes = Saved(five);
    // Each sample is 2 + 2 bytes of title and 2 + 12 of text.
    bytes.chop(2 * 18);
    TTextSamples loaded;
    Load(loaded, bytes);
    // The count in the file still says 5, so loading has to stop where the data ends and keep the
    // three whole samples.
    EXPECT_EQ(loaded.Count(), 3);
    // The chosen sample is gone, so none is chosen.
    EXPECT_EQ(loaded.ItemIndex(), -1);
    // The current title is stored ahead of the samples, so it outlives the sample it came from.
    EXPECT_EQ(loaded.CurrentTitle(), QStringLiteral("E"));

    // An index written beyond the count is not kept either.
    QByteArray beyond = Saved(five);
    // These two bytes are the big-endian index, which now reads 9 in a list of five.
    beyond[2] = 0;
    beyond[3] = 9;
    // The target still holds three samples from the load above; a count of 5 shows that loading
    // replaces them instead of adding to them.
    Load(loaded, beyond);
    EXPECT_EQ(loaded.Count(), 5);
    EXPECT_EQ(loaded.ItemIndex(), -1);
}

TEST(TextSamplesTest, ItemIndexOutsideTheListChoosesNone)
{
    TTextSamples samples;
    samples.Add(QStringLiteral("A"), {QStringLiteral("a")});
    samples.Add(QStringLiteral("B"), {QStringLiteral("b")});
    samples.SetItemIndex(1);
    // With two samples, 2 is the first index past the end, and -2 shows that negative values other
    // than -1 also end up as -1. The title and text of B stay current throughout.
    for (int value : {2, -2, 99}) {
        samples.SetItemIndex(value);
        EXPECT_EQ(samples.ItemIndex(), -1) << value;
        EXPECT_EQ(samples.CurrentTitle(), QStringLiteral("B")) << value;
        EXPECT_EQ(samples.CurrentText(), QStringList{QStringLiteral("b")}) << value;
    }
}

TEST(TextSamplesTest, OversizedTitlesAndListsAreCutToWhatTheFileHolds)
{
    // At two bytes a unit, 40000 units need 80000 bytes, more than the 65535 a two-byte length can
    // express, so saving has to cut both strings.
    TTextSamples samples;
    samples.Add(QString(40000, u'T'), {QString(40000, u'x')});
    samples.SetItemIndex(0);
    TTextSamples loaded;
    Load(loaded, Saved(samples));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.TextSample(0).Title, QString(TTextSamples::kMaxStringUnits, u'T'));
    EXPECT_EQ(loaded.CurrentTitle(), QString(TTextSamples::kMaxStringUnits, u'T'));
    // The cut falls inside the long line, ahead of its CR LF, so the text loads even though its
    // last line has no ending.
    EXPECT_EQ(loaded.TextSample(0).Text.join(QString()).size(), TTextSamples::kMaxStringUnits);
    EXPECT_EQ(loaded.ItemIndex(), 0);

    TTextSamples many;
    for (int i = 0; i < TTextSamples::kMaxSamples + 2; ++i)
        many.Add(QString(), {});
    // The chosen sample is the last of kMaxSamples + 2 and is among the two that are not kept,
    // which leaves the index at -1.
    many.SetItemIndex(TTextSamples::kMaxSamples + 1);
    Load(loaded, Saved(many));
    EXPECT_EQ(loaded.Count(), TTextSamples::kMaxSamples);
    EXPECT_EQ(loaded.ItemIndex(), -1);
}

TEST(TextSamplesTest, FilesSaveWholeOrReportWhy)
{
    QTemporaryDir dir;
    TTextSamples samples;
    samples.RebuildTextSamples();
    const QString name = dir.filePath(QStringLiteral("TextSamples.dat"));
    ASSERT_TRUE(samples.SaveToFile(name));
    TTextSamples loaded;
    loaded.LoadFromFile(name);
    EXPECT_EQ(loaded.Count(), 6);
    // A missing file is not taken for an empty list: six samples are still there after the call.
    loaded.LoadFromFile(dir.filePath(QStringLiteral("missing.dat")));
    EXPECT_EQ(loaded.Count(), 6);

    QString why;
    EXPECT_FALSE(samples.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/TextSamples.dat")), &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(TextSamplesTest, BuiltInSamples)
{
    TTextSamples samples;
    samples.RebuildTextSamples();
    ASSERT_EQ(samples.Count(), 6);
    EXPECT_EQ(samples.ItemIndex(), 0);
    EXPECT_EQ(samples.CurrentTitle(), QStringLiteral("Default"));
    const QStringList titles{QStringLiteral("Default"),  QStringLiteral("Lorem Ipsum"),
                             QStringLiteral("Pangrams"), QStringLiteral("From Any to Zanily"),
                             QStringLiteral("Greek"),    QStringLiteral("Geometric Shapes")};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(samples.TextSample(i).Title, titles[i]);

    const QStringList &byDefault = samples.TextSample(0).Text;
    ASSERT_EQ(byDefault.size(), 8);
    const int lengths[] = {26, 26, 23, 21, 32, 32, 28, 17};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(byDefault[i].size(), lengths[i]) << i;
    // U+00AD is the soft hyphen, which is usually invisible, so its absence is checked by code.
    EXPECT_FALSE(byDefault[6].contains(QChar(0xAD)));

    const QStringList &greek = samples.TextSample(4).Text;
    ASSERT_EQ(greek.size(), 5);
    EXPECT_EQ(greek[0].front(), QChar(0x037E));
    // The first four lines end 16 code points apart, at U+0393, U+03A3, U+03B3 and U+03C3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(greek[i].back(), QChar(char16_t(0x0393 + 16 * i))) << i;
    // U+03A2 is unassigned in Unicode, a gap in the middle of the Greek capitals that a plain run
    // of codes would include.
    EXPECT_FALSE(samples.TextSample(4).Text.join(QString()).contains(QChar(0x03A2)));
    EXPECT_TRUE(samples.TextSample(3).Text[0].contains(QStringLiteral("Klutzy  Libations")));
    EXPECT_EQ(samples.TextSample(5).Text[0].size(), 71);
}

TEST(TextSamplesTest, LinesOfATextEndAtEveryKindOfBreak)
{
    // CR LF counts as one break, and the break at the end closes the last line without opening an
    // empty one. That gives four lines here, two empty ones for two bare breaks, and none for an
    // empty string.
    EXPECT_EQ(TextSampleLines(QStringLiteral("a\r\nb\nc\rd\r\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(TextSampleLines(QStringLiteral("\r\n\r\n")), (QStringList{QString(), QString()}));
    EXPECT_TRUE(TextSampleLines(QString()).isEmpty());
}

} // namespace

namespace {

// Samples titled by the letters, each with its letter as text.
void Fill(TTextSamples &aSamples, const char *aTitles)
{
    aSamples.Clear();
    for (const char *c = aTitles; *c; ++c)
        aSamples.Add(QString(QChar(*c)), {QString(QChar(*c)).toLower()});
}

QString Titles(const TTextSamples &aSamples)
{
    QString titles;
    for (int i = 0; i < aSamples.Count(); ++i)
        titles += aSamples.TextSample(i).Title;
    return titles;
}

TEST(TextSamplesTest, DeletingKeepsTheChosenSampleOrItsText)
{
    TTextSamples samples;
    Fill(samples, "ABC");
    samples.SetItemIndex(2);
    // Removing A from before the chosen C moves the index from 2 to 1, so it still points at C.
    samples.Delete(0);
    EXPECT_EQ(samples.ItemIndex(), 1);
    EXPECT_EQ(samples.CurrentTitle(), QStringLiteral("C"));

    // Now the chosen sample itself goes. No index is left, but its text stays current and the
    // title gains an asterisk.
    samples.Delete(1);
    EXPECT_EQ(samples.ItemIndex(), -1);
    EXPECT_EQ(samples.CurrentTitle(), QStringLiteral("C*"));
    EXPECT_EQ(samples.CurrentText(), QStringList{QStringLiteral("c")});
    EXPECT_EQ(Titles(samples), QStringLiteral("B"));

    Fill(samples, "ABC");
    samples.SetItemIndex(0);
    // A deletion behind the chosen sample leaves the index alone.
    samples.Delete(2);
    EXPECT_EQ(samples.ItemIndex(), 0);
}

TEST(TextSamplesTest, MovingKeepsTheChosenSampleChosen)
{
    struct TCase {
        int chosen, from, to;
        const char *order;
        int index;
    };
    // The target is the position after the move: 0 to 2 turns ABCD into BCAD. The index follows
    // the chosen letter, so with B chosen at 1, moving D from 3 to 0 gives DABC and index 2. With
    // nothing chosen it stays -1.
    for (const TCase &c : {TCase{2, 2, 0, "CABD", 0}, TCase{1, 0, 2, "BCAD", 0}, TCase{1, 3, 0, "DABC", 2},
                           TCase{1, 2, 3, "ABDC", 1}, TCase{1, 0, 1, "BACD", 0}, TCase{-1, 0, 3, "BCDA", -1}}) {
        TTextSamples samples;
        Fill(samples, "ABCD");
        samples.SetItemIndex(c.chosen);
        samples.Move(c.from, c.to);
        EXPECT_EQ(Titles(samples), QString::fromLatin1(c.order)) << c.from << "->" << c.to;
        EXPECT_EQ(samples.ItemIndex(), c.index) << c.from << "->" << c.to;
    }
}

TEST(TextSamplesTest, EditingTheChosenSampleEditsTheCurrentText)
{
    TTextSamples samples;
    Fill(samples, "AB");
    samples.SetItemIndex(1);
    // Sample 0 is not the chosen one, so the current text must not follow this edit, while the
    // edit of sample 1 below must reach it.
    samples.SetSampleText(0, {QStringLiteral("x")});
    EXPECT_EQ(samples.CurrentText(), QStringList{QStringLiteral("b")});
    samples.SetSampleText(1, {QStringLiteral("y")});
    EXPECT_EQ(samples.CurrentText(), QStringList{QStringLiteral("y")});
}

} // namespace
