// The desktop's recently used documents: a document joins the list with its
// type and this program's entry; a second use counts; what others wrote
// stays; a list that is no XBEL stays exactly as it was.
#include "platform/RecentlyUsedBookmarks.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

using vt::TRecentlyUsedBookmarks;

namespace {

// As a toolkit writes it: a text document opened by an editor, and one of our
// fonts opened before by the file manager.
const char kForeignList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/user/notes.txt" added="2024-03-01T10:00:00.000001Z" modified="2024-03-01T10:00:00.000001Z" visited="2024-03-01T10:00:00.000001Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups>
          <bookmark:group>Editors</bookmark:group>
        </bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="Text Editor" exec="&apos;editor %u&apos;" modified="2024-03-01T10:00:00.000001Z" count="4"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="@FONT@" added="2024-02-01T09:00:00Z" modified="2024-02-01T09:00:00Z" visited="2024-02-01T09:00:00Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="font/ttf"/>
        <bookmark:applications>
          <bookmark:application name="Files" exec="&apos;files %u&apos;" modified="2024-02-01T09:00:00Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// Gives each test a data folder of its own by pointing XDG_DATA_HOME at a temporary one, so that
// Add works on a list there and not on the user's real one. A test typically writes a starting
// list, calls Add, then parses the file again and looks up bookmarks by href and applications by
// name. ReadList refills the shared fList on each call.
class RecentlyUsedBookmarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fData.isValid());
        fOldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(fData.path()));
        // The fixture creates neither the folder nor the font, so Add has to work from the path
        // alone. The spaces in it exercise the encoding of the href.
        fFont = fData.filePath(QStringLiteral("My Fonts/Sans Bold.ttf"));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", fOldDataHome); }

    QString ListPath() const { return fData.filePath(QStringLiteral("recently-used.xbel")); }
    // Builds the href in its encoded form, with each space as %20. Lookups compare it as plain
    // text, so it has to match what Add writes character for character.
    QString FontHref() const { return QString::fromLatin1(QUrl::fromLocalFile(fFont).toEncoded()); }
    // Opening for writing truncates the file, so each call replaces the whole list. A failed
    // assertion leaves only this helper; the calling test goes on.
    void WriteList(const QByteArray &aBytes) const
    {
        QFile file(ListPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    }
    // A list that cannot be opened reads as empty bytes, which ReadList then reports as a parse
    // failure.
    QByteArray ListBytes() const
    {
        QFile file(ListPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The list read as a desktop reads it: with its namespaces.
    QDomElement ReadList()
    {
        // The second argument turns on namespace processing, without which the lookups by
        // namespace URI would find nothing.
        EXPECT_TRUE(fList.setContent(ListBytes(), true));
        return fList.documentElement();
    }
    // Looks at direct children of the root only and returns the first exact match. With no match
    // it returns a null element, whose attributes read as empty strings, so tests check isNull
    // before relying on them.
    static QDomElement Bookmark(const QDomElement &aRoot, const QString &aHref)
    {
        for (QDomElement b = aRoot.firstChildElement("bookmark"); !b.isNull(); b = b.nextSiblingElement("bookmark"))
            if (b.attribute("href") == aHref)
                return b;
        return QDomElement();
    }
    static QDomElement Application(const QDomElement &aBookmark, const QString &aName)
    {
        // Searching by namespace URI finds the entries whatever prefix the writer of the list has
        // bound to it.
        const QDomNodeList apps = aBookmark.elementsByTagNameNS(
            QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"), QStringLiteral("application"));
        for (int i = 0; i < apps.size(); ++i)
            if (apps.at(i).toElement().attribute("name") == aName)
                return apps.at(i).toElement();
        return QDomElement();
    }

    QTemporaryDir fData;
    QByteArray fOldDataHome;
    QString fFont;
    QDomDocument fList;
};

} // namespace

TEST_F(RecentlyUsedBookmarks, ADocumentJoinsANewListWithItsTypeAndOurEntry)
{
    EXPECT_EQ(TRecentlyUsedBookmarks::FileName(), ListPath());
    // The second of slack allows for coarser stamps: a time of 10:00:00.700 cut to 10:00:00 is
    // still later than 09:59:59.700.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_TRUE(TRecentlyUsedBookmarks::Add(fFont));
    // Qt reports the owner's rights and the current user's rights in separate bits. The mask
    // removes the owner's, leaving user, group and others to compare.
    EXPECT_EQ(QFile::permissions(ListPath()) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser)
        << "a new list is the user's alone";
    const QDomElement root = ReadList();
    EXPECT_EQ(root.tagName(), QStringLiteral("xbel"));
    EXPECT_EQ(root.attribute("version"), QStringLiteral("1.0"));
    const QDomElement bookmark = Bookmark(root, FontHref());
    ASSERT_FALSE(bookmark.isNull()) << ListBytes().constData();
    EXPECT_TRUE(FontHref().contains(QLatin1String("My%20Fonts/Sans%20Bold.ttf"))) << FontHref().toStdString();
    for (const char *stamp : {"added", "modified", "visited"}) {
        const QDateTime time = QDateTime::fromString(bookmark.attribute(stamp), Qt::ISODateWithMs);
        // Requiring UTC rejects a stamp written as local time without a zone, which could
        // otherwise still parse as a valid date.
        EXPECT_TRUE(time.isValid() && time >= before && time.timeSpec() == Qt::UTC) << stamp;
    }
    const QDomNodeList metadata = bookmark.elementsByTagName("metadata");
    ASSERT_EQ(metadata.size(), 1);
    EXPECT_EQ(metadata.at(0).toElement().attribute("owner"), QStringLiteral("http://freedesktop.org"));
    const QDomNodeList types = bookmark.elementsByTagNameNS(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"), QStringLiteral("mime-type"));
    ASSERT_EQ(types.size(), 1);
    EXPECT_EQ(types.at(0).toElement().attribute("type"), QStringLiteral("font/ttf"));
    const QDomElement ours = Application(bookmark, QStringLiteral("Veltrane"));
    ASSERT_FALSE(ours.isNull());
    // The single quotes are part of the stored value, as in the entries of the other programs in
    // the sample list.
    EXPECT_EQ(ours.attribute("exec"), QStringLiteral("'veltrane %u'"));
    EXPECT_EQ(ours.attribute("count"), QStringLiteral("1"));
    EXPECT_TRUE(QDateTime::fromString(ours.attribute("modified"), Qt::ISODateWithMs).isValid());

    // A second use counts on the same bookmark.
    ASSERT_TRUE(TRecentlyUsedBookmarks::Add(fFont));
    // The number of bookmarks is checked as well as the count, since a second bookmark for the
    // same href would also record the use, but as a duplicate.
    EXPECT_EQ(ReadList().elementsByTagName("bookmark").size(), 1);
    EXPECT_EQ(Application(Bookmark(ReadList(), FontHref()), "Veltrane").attribute("count"), QStringLiteral("2"));
}

TEST_F(RecentlyUsedBookmarks, WhatOthersWroteStays)
{
    QByteArray foreign(kForeignList);
    // The placeholder must become exactly the href that Add looks for; otherwise Add would append
    // a third bookmark rather than extend this one.
    foreign.replace("@FONT@", FontHref().toUtf8());
    WriteList(foreign);
    // Group read differs from the owner-only mode of a new list, so the check after Add shows that
    // an existing file's permissions are kept.
    QFile::setPermissions(ListPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(TRecentlyUsedBookmarks::Add(fFont));
    EXPECT_EQ(QFile::permissions(ListPath()) & 0x0FFF,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);

    const QDomElement root = ReadList();
    EXPECT_EQ(root.elementsByTagName("bookmark").size(), 2);
    const QDomElement notes = Bookmark(root, QStringLiteral("file:///home/user/notes.txt"));
    ASSERT_FALSE(notes.isNull());
    // The stamp is compared as text with its six decimals, so even parsing it and writing it again
    // with milliseconds would be noticed.
    EXPECT_EQ(notes.attribute("modified"), QStringLiteral("2024-03-01T10:00:00.000001Z"));
    EXPECT_EQ(Application(notes, "Text Editor").attribute("count"), QStringLiteral("4"));
    EXPECT_EQ(Application(notes, "Text Editor").attribute("exec"), QStringLiteral("'editor %u'"));
    EXPECT_EQ(notes.elementsByTagNameNS("http://www.freedesktop.org/standards/desktop-bookmarks", "group")
                  .at(0)
                  .toElement()
                  .text(),
              QStringLiteral("Editors"));
    EXPECT_TRUE(Application(notes, "Veltrane").isNull());

    const QDomElement font = Bookmark(root, FontHref());
    ASSERT_FALSE(font.isNull());
    EXPECT_EQ(font.attribute("added"), QStringLiteral("2024-02-01T09:00:00Z"));
    // The visit time must move on while the added stamp above stays. Both sides are compared as
    // times, so the number of decimals does not matter.
    EXPECT_GT(QDateTime::fromString(font.attribute("visited"), Qt::ISODateWithMs),
              QDateTime::fromString(QStringLiteral("2024-02-01T09:00:00Z"), Qt::ISODateWithMs));
    EXPECT_EQ(Application(font, "Files").attribute("count"), QStringLiteral("3"));
    // Each program counts for itself: our entry starts at 1 beside the 3 of "Files", which stays
    // unchanged.
    EXPECT_EQ(Application(font, "Veltrane").attribute("count"), QStringLiteral("1"));
    EXPECT_EQ(font.elementsByTagNameNS("http://www.freedesktop.org/standards/shared-mime-info", "mime-type").size(), 1)
        << "the type is not given twice";
}

TEST_F(RecentlyUsedBookmarks, OurUseCountGrowsFromWhatever)
{
    // An ordinary number goes up by one, while empty, non-numeric and negative counts start again
    // at 1. The largest 32-bit signed value stays where it is instead of overflowing, and a number
    // beyond that range is brought down to it.
    const struct {
        const char *Stored;
        const char *Written;
    } cases[] = {{"41", "42"}, {"", "1"}, {"many", "1"}, {"-5", "1"}, {"2147483647", "2147483647"},
                 {"99999999999", "2147483647"}};
    for (const auto &c : cases) {
        QByteArray list(kForeignList);
        list.replace("@FONT@", FontHref().toUtf8());
        // Renaming the "Files" entry turns it into ours with a count chosen by the case. Its
        // command still reads 'files %u', so the check of exec below shows that Add rewrites the
        // command too.
        list.replace("name=\"Files\"", "name=\"Veltrane\"");
        list.replace("count=\"3\"", QByteArray("count=\"") + c.Stored + '"');
        // The list is rebuilt from the sample for each case, so no count carries over from the one
        // before.
        WriteList(list);
        ASSERT_TRUE(TRecentlyUsedBookmarks::Add(fFont)) << c.Stored;
        const QDomElement font = Bookmark(ReadList(), FontHref());
        EXPECT_EQ(Application(font, "Veltrane").attribute("count"), QLatin1String(c.Written)) << c.Stored;
        EXPECT_EQ(Application(font, "Veltrane").attribute("exec"), QStringLiteral("'veltrane %u'")) << c.Stored;
    }
}

TEST_F(RecentlyUsedBookmarks, AListThatIsNoXbelIsLeftAsItIs)
{
    // The html case is well-formed XML, so the root element has to be checked as well as the
    // syntax. The third entry states its length because it contains zero bytes, at the first of
    // which a plain string would end.
    const QByteArray damaged[] = {
        "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n  <bookmark href=\"file:///a\">\n", // cut short
        "<?xml version=\"1.0\"?>\n<html><body/></html>\n",                                  // another format
        QByteArray("\xFF\xFE<\0x\0", 6),                                                    // not text
        "<xbel><bookmark href=\"file:///a\"></xbel>",                                      // tags crossed
    };
    for (const QByteArray &bytes : damaged) {
        WriteList(bytes);
        EXPECT_FALSE(TRecentlyUsedBookmarks::Add(fFont)) << bytes.constData();
        // Comparing the raw bytes shows that a refused list was neither repaired nor replaced by a
        // new one.
        EXPECT_EQ(ListBytes(), bytes);
    }
}
