// The recent-files lists: forcing, removing, trimming and their stream,
// including streams whose counts and lengths claim more than they hold.
#include "gui/shell/RecentFiles.h"
#include "framework/utils.streams.h"
#include "support/FuzzMutation.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

using namespace vt;
using namespace vt::shell;

namespace {

// The bytes exactly as the lists write them: the projects list first, then the fonts list, each
// starting with an eight-byte count.
QByteArray Save(const TRecentFiles &aFiles)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aFiles.SaveToStream(buffer);
    return buffer.data();
}

// The bytes are taken by value because QBuffer needs an array it may change, and the copy lives as
// long as the buffer. An EReadError passes through to the caller.
void Load(TRecentFiles &aFiles, QByteArray aBytes)
{
    QBuffer buffer(&aBytes);
    buffer.open(QIODevice::ReadOnly);
    aFiles.LoadFromStream(buffer);
}

// Gives each entry as name?index, most recent first, so one comparison covers names, indexes and
// order.
QStringList Names(const TRecentFileList &aList)
{
    QStringList names;
    for (int i = 0; i < aList.Count(); ++i)
        names << aList.Item(i).FileName + "?" + QString::number(aList.Item(i).FontIndex);
    return names;
}

// Writes the count as eight bytes, lowest first: 2 becomes 02 followed by seven zero bytes, and -1
// becomes eight FF bytes.
QByteArray Count64(qint64 aCount)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[i] = char((aCount >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace

TEST(RecentFiles, ForcingAnEleventhProjectDropsTheOldest)
{
    TRecentFiles files;
    for (int i = 1; i <= 10; ++i)
        files.Projects().Force(QString("/p/%1.vtp").arg(i), -1);
    // Force returns the entry it has put at the front. The list is full at ten, so /p/1.vtp drops
    // out, /p/10.vtp moves to position 1 and /p/2.vtp is now last.
    const TRecentFile &first = files.Projects().Force("/p/11.vtp", -1);
    EXPECT_EQ(first.FileName, "/p/11.vtp");
    ASSERT_EQ(files.Projects().Count(), 10);
    EXPECT_EQ(files.Projects().Item(1).FileName, "/p/10.vtp");
    EXPECT_EQ(files.Projects().Item(9).FileName, "/p/2.vtp");
    EXPECT_EQ(files.Projects().IndexOf("/p/1.vtp", -1), -1);
}

TEST(RecentFiles, ReForcingMovesToTheFrontWithoutDuplicatesOrLosses)
{
    TRecentFileList list(26);
    for (const char *name : {"/a", "/b", "/c", "/d"})
        list.Force(name, 0);
    // From d, c, b, a the entry b goes to the front, and the others keep their order among
    // themselves.
    list.Force("/b", 0);
    EXPECT_EQ(Names(list), QStringList({"/b?0", "/d?0", "/c?0", "/a?0"}));
}

TEST(RecentFiles, IdentityIsTheExactNameAndTheFontIndex)
{
    TRecentFileList list(26);
    list.Force("/f/Font.ttc", 0);
    list.Force("/f/Font.ttc", 1);
    // Differs from the first entry only in the case of one letter and still counts as a third
    // file.
    list.Force("/f/font.ttc", 0);
    EXPECT_EQ(list.Count(), 3);
    list.Remove("/f/Font.ttc", 2); // not listed: nothing happens
    list.Remove("/f/Font.ttc", 0);
    EXPECT_EQ(Names(list), QStringList({"/f/font.ttc?0", "/f/Font.ttc?1"}));
}

TEST(RecentFiles, MaximumTrimsTheOldestAndZeroMeansNoLimit)
{
    TRecentFileList list(0);
    for (int i = 0; i < 40; ++i)
        list.Force(QString::number(i), -1);
    EXPECT_EQ(list.Count(), 40);
    // Lowering the limit trims at once, from the old end, without waiting for the next Force.
    list.SetMax(3);
    EXPECT_EQ(Names(list), QStringList({"39?-1", "38?-1", "37?-1"}));
}

TEST(RecentFiles, TwoEmptyListsAreSixteenZeroBytes)
{
    TRecentFiles files;
    const QByteArray bytes = Save(files);
    // An empty list is just its count, so two lists make two counts of eight zero bytes each.
    EXPECT_EQ(bytes, QByteArray(16, '\0'));
    EXPECT_EQ(bytes.toBase64(), "AAAAAAAAAAAAAAAAAAAAAA==");
}

TEST(RecentFiles, ThirtyFontsLoadTheFirstTwentySix)
{
    TRecentFiles source;
    // Lifts the limit on the writing side only, so that the stream really holds thirty fonts. The
    // loading side keeps its own limit of 26 and must drop the rest.
    source.Fonts().SetMax(0);
    for (int i = 30; i >= 1; --i) // font 1 ends first, the most recent
        source.Fonts().Force(QString("/fonts/%1.otf").arg(i), i % 3 - 1);
    TRecentFiles loaded;
    Load(loaded, Save(source));
    ASSERT_EQ(loaded.Fonts().Count(), 26);
    EXPECT_EQ(loaded.Fonts().Item(0).FileName, "/fonts/1.otf");
    // The index was made as i % 3 - 1, so font 1 has 0. Font 26 is the last one kept.
    EXPECT_EQ(loaded.Fonts().Item(0).FontIndex, 0);
    EXPECT_EQ(loaded.Fonts().Item(25).FileName, "/fonts/26.otf");
    EXPECT_EQ(loaded.Projects().Count(), 0);
}

TEST(RecentFiles, TwoHundredByteNameHasATwoByteLength)
{
    TRecentFiles files;
    const QString name = "/" + QString(198, QChar(u'x')) + "é"; // 1 + 198 + 2 bytes
    ASSERT_EQ(name.toUtf8().size(), 201);
    // Replaces the two-byte last letter by a one-byte one, which brings the UTF-8 length from 201
    // to exactly 200.
    const QString exact = name.left(name.size() - 1) + "y"; // 200 bytes
    files.Projects().Force(exact, -1);
    const QByteArray bytes = Save(files);
    // The length follows the eight-byte count, seven bits per byte with the low bits first. C8
    // without its top bit is 72, the top bit says that another byte follows, and 01 adds 128,
    // which makes 200.
    EXPECT_EQ(bytes.mid(8, 2), QByteArray("\xC8\x01", 2));
    // Count, length, name, font index, and then the empty fonts list, which is only its count.
    EXPECT_EQ(bytes.size(), 8 + 2 + 200 + 4 + 8);
    files.Fonts().Force(name, 3);
    TRecentFiles loaded;
    Load(loaded, Save(files));
    EXPECT_EQ(Names(loaded.Projects()), Names(files.Projects()));
    EXPECT_EQ(Names(loaded.Fonts()), Names(files.Fonts()));
}

TEST(RecentFiles, DamagedStreamsAreReadFailures)
{
    const QByteArray entry = QByteArray("\x02/a", 3) + QByteArray("\x00\x00\x00\x00", 4);
    // Each row breaks one step of the reading. In the last one the projects list is complete, but
    // the stream ends where the fonts count should begin. In the row that is not UTF-8, C3 opens a
    // two-byte character and 28 cannot continue it.
    const struct {
        const char *fWhat;
        QByteArray fBytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"count cut short", QByteArray(5, '\0')},
        {"count beyond the bytes", Count64(0x7FFFFFFF) + entry},
        {"count of 2 with one entry", Count64(2) + entry},
        {"name length of about 34 bits", Count64(1) + QByteArray("\xFF\xFF\xFF\xFF\x0F", 5) + QByteArray(8, 'a')},
        {"name length of six bytes", Count64(1) + QByteArray("\x81\x80\x80\x80\x80\x00", 6) + QByteArray(8, 'a')},
        {"name beyond the bytes", Count64(1) + QByteArray("\x7F/a", 3) + QByteArray(4, '\0')},
        {"font index cut short", Count64(1) + QByteArray("\x02/a\x00", 4)},
        {"name not UTF-8", Count64(1) + QByteArray("\x02\xC3\x28", 3) + QByteArray(4, '\0')},
        {"fonts list missing", Count64(1) + entry},
    };
    for (const auto &c : cases) {
        TRecentFiles files;
        EXPECT_THROW(Load(files, c.fBytes), EReadError) << c.fWhat;
    }
}

TEST(RecentFiles, OnlyTheLowHalfOfTheCountCounts)
{
    const QByteArray entry = QByteArray("\x02/a", 3) + QByteArray("\x05\x00\x00\x00", 4);
    TRecentFiles files;
    // The first count has bits above the low 32, which are ignored and leave 1. The low half of
    // the second is -1, and a negative count reads as an empty list, not as a failure.
    Load(files, Count64(0x100000001LL) + entry + Count64(-1));
    EXPECT_EQ(Names(files.Projects()), QStringList({"/a?5"}));
    EXPECT_EQ(files.Fonts().Count(), 0);
}

TEST(RecentFiles, SeededFuzzingEitherLoadsOrFailsToRead)
{
    TRecentFiles sample;
    for (int i = 0; i < 4; ++i) {
        sample.Projects().Force(QString("/projects/p%1.vtp").arg(i), -1);
        sample.Fonts().Force(QString("/fonts/ü%1.ttc").arg(i), i);
    }
    const QByteArray valid = Save(sample);
    // A fixed seed makes the 3000 rounds the same on each run, so a failure can be repeated.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 3000; ++round) {
        const QByteArray data = vt::test::MutateSample(rng, valid);
        TRecentFiles files;
        // EReadError is the only failure allowed. An exception of another type is not caught here
        // and fails the test.
        try {
            Load(files, data);
        } catch (const EReadError &) {
            continue;
        }
        EXPECT_LE(files.Projects().Count(), TRecentFiles::MaxProjects);
        EXPECT_LE(files.Fonts().Count(), TRecentFiles::MaxFonts);
        TRecentFiles again;
        // What was loaded must survive saving and loading again. The comparison is with its own
        // saved form, not with the mutated bytes, which may hold parts that loading drops, such as
        // the high half of a count.
        Load(again, Save(files));
        EXPECT_EQ(Save(again), Save(files)) << data.toHex().toStdString();
    }
}
