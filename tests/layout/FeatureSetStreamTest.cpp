// The feature set's project stream (version 13 with its offset header, the
// older versions' readers) and its glyph-deletion undo record.
#include "framework/utils.streams.h"
#include "layout/FeatureSetStream.h"
#include "layout/GSUBSingle.h"
#include "layout/LayoutFakes.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/VariationTestHelpers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <typeinfo>

using namespace vt;
using vt::test::TFakeFont;
using vt::test::ReadFrom;
using vt::test::Tag;
using vt::test::Written;

namespace {

// Reads four bytes at aAt without a bounds check, so aAt + 4 must not pass the end of aBytes.
qint32 LE32(const QByteArray &aBytes, int aAt) { return qFromLittleEndian<qint32>(aBytes.constData() + aAt); }

// Runs fss::WriteI32 on a scratch device, so hand-built streams in the tests carry integers in the
// form the writer itself uses: LE(13) gives the bytes 0D 00 00 00.
QByteArray LE(qint32 aValue) { return Written([&](QIODevice &s) { fss::WriteI32(s, aValue); }); }

// The font is declared before the set because the set is built with its address; in this order the
// font is also destroyed after the set.
struct FeatureSetStream : ::testing::Test {
    TFakeFont font;
    TOpenTypeFeatureSet set{&font};

    // The class is filled while it is still outside the list and then moved in by Add. The
    // returned pointer refers to the object the list holds, so it is good only as long as the
    // class lives there.
    TGlyphClass *NewClass(const QString &aName, QList<int> aGlyphs)
    {
        auto c = set.GlyphClasses().AddGlyphClass(gcsUser, aName);
        c->AddGlyphByIDs(aGlyphs);
        return set.GlyphClasses().Add(std::move(c));
    }

    // Classes with a member class, a single substitution, a feature with
    // parameter bytes, a script with a default and a named language system,
    // anchor classes.
    void Populate(TOpenTypeFeatureSet &aSet)
    {
        // "letters" goes in before "more", which puts it at place 0 and lets the member reference
        // below point at a class that exists.
        TGlyphClass *letters = NewClassIn(aSet, QStringLiteral("letters"), {1, 2, 3});
        TGlyphClass *more = NewClassIn(aSet, QStringLiteral("more"), {4});
        more->SubClasses().Add(letters);
        // Class0 is no entry of the class list, so as a member it has no index and exercises the
        // special reference value that the round-trip test checks.
        more->SubClasses().Add(aSet.GlyphClasses().Class0());
        // The static_cast is unchecked: it holds only while kind 11 makes a TGSUBSingleLookup, and
        // the same goes for the subtable two lines below.
        auto *single = static_cast<TGSUBSingleLookup *>(aSet.AddLookup(11));
        single->SetName(QStringLiteral("smcp1"));
        static_cast<TGSUBSingleLookupSub *>(single->AddSubTable())->AddPair(1, 40);
        TOpenTypeFeature *feature = aSet.AddFeature(Tag("smcp"));
        feature->SetName(QStringLiteral("smcp"));
        feature->SetComment(QStringLiteral("small capitals"));
        feature->Lookups().Add(single);
        // The length is given explicitly because the first byte is zero; taken as a C string the
        // literal would end at once and the parameters would be empty.
        feature->FeatureParams() = QByteArray("\0\1\2", 3);
        TOpenTypeFeatureScript *latin = aSet.AddScript(Tag("latn"));
        // Tag 0 selects the default language system, which is kept apart from the named ones.
        // After both calls Languages() holds DEU alone, at place 0, and DefaultLanguage() answers
        // the other. Both share one feature object.
        aSet.AddLanguage(latin, 0)->Features().Add(feature);
        aSet.AddLanguage(latin, Tag("DEU "))->Features().Add(feature);
        aSet.AnchorClasses().CreateClass(QStringLiteral("top"));
    }

    // Static, with the set as an argument, so that sets other than the fixture's own, such as a
    // load target with old content, can be given classes too.
    static TGlyphClass *NewClassIn(TOpenTypeFeatureSet &aSet, const QString &aName, QList<int> aGlyphs)
    {
        auto c = aSet.GlyphClasses().AddGlyphClass(gcsUser, aName);
        c->AddGlyphByIDs(aGlyphs);
        return aSet.GlyphClasses().Add(std::move(c));
    }
};

// Pins the smallest stream byte for byte: 4 bytes of version, eight offsets of 4 bytes each, then
// the parameters alone.
TEST_F(FeatureSetStream, AnEmptySetIsTheVersionEightOffsetsAndTheParameters)
{
    const QByteArray stream = Written([&](QIODevice &s) { set.SaveToProjectStreamEx(s); });
    const QByteArray params = Written([&](QIODevice &s) { set.FeatureParams().SaveToProjectStream(s); });
    ASSERT_EQ(stream.size(), 4 + 32 + params.size());
    EXPECT_EQ(LE32(stream, 0), 13);
    // Offsets count from the first byte after the version, and 0 marks a section that is absent.
    // Only section 6, the parameters, is present; it follows the table directly, so its offset is
    // the table's own size, 32, which is byte 36 of the whole stream.
    for (int section = 0; section < 8; ++section)
        EXPECT_EQ(LE32(stream, 4 + section * 4), section == 6 ? 32 : 0) << "section " << section;
    EXPECT_EQ(stream.mid(36), params);
}

TEST_F(FeatureSetStream, UnknownVersionsAreRefusedWithTheirNumber)
{
    // The message gives the version as eight hexadecimal digits of its unsigned value, so 15
    // appears as 0000000F and -1 as FFFFFFFF.
    const struct {
        qint32 version;
        const char *text;
    } cases[] = {{15, "Unsupported OpenType feature format 0000000F"},
                 {1, "Unsupported OpenType feature format 00000001"},
                 {-1, "Unsupported OpenType feature format FFFFFFFF"}};
    for (const auto &c : cases) {
        try {
            // The stream ends after the version. The refusal therefore has to come before anything
            // else is read, as a further read would fail with a read error and not with this
            // message.
            ReadFrom(LE(c.version), [&](QIODevice &s) { set.LoadFromProjectStreamEx(s); });
            ADD_FAILURE() << "version " << c.version << " was read";
        } catch (const EFeatureSetException &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.text));
        }
    }
}

TEST_F(FeatureSetStream, AWrittenSetReadsBackEqualAndWritesTheSameBytes)
{
    Populate(set);
    const QByteArray stream = Written([&](QIODevice &s) { set.SaveToProjectStreamEx(s); });

    TOpenTypeFeatureSet loaded(&font);
    // Content already there is replaced.
    NewClassIn(loaded, QStringLiteral("old"), {9});
    // LoadFromProjectStreamEx takes the version from the stream itself, so it must start at byte
    // 0.
    ReadFrom(stream, [&](QIODevice &s) { loaded.LoadFromProjectStreamEx(s); });
    EXPECT_TRUE(loaded.EqualContent(set));
    EXPECT_EQ(loaded.GlyphClasses().GetClassByName(QStringLiteral("old")), nullptr);
    const TGlyphClass *more = loaded.GlyphClasses().GetClassByName(QStringLiteral("more"));
    ASSERT_NE(more, nullptr);
    ASSERT_EQ(more->SubClasses().Count(), 2);
    // The reference must lead to the loaded set's own "letters", not to the object in the set that
    // was saved; comparing pointers shows this where comparing content would not.
    EXPECT_EQ(more->SubClasses().Items(0), loaded.GlyphClasses().GetClassByName(QStringLiteral("letters")));
    EXPECT_EQ(more->SubClasses().Items(1), loaded.GlyphClasses().Class0()) << "a member reference of -1 is class0";
    EXPECT_EQ(loaded.Features().Items(0)->FeatureParams(), QByteArray("\0\1\2", 3));
    // Writing the loaded set again compares independently of EqualContent, so a field that one of
    // the two checks passes over can still be caught by the other.
    EXPECT_EQ(Written([&](QIODevice &s) { loaded.SaveToProjectStreamEx(s); }), stream);
}

// Every section is reached through its offset, whatever its place.
TEST_F(FeatureSetStream, SectionsInAnotherPhysicalOrderAreRead)
{
    Populate(set);
    const QByteArray stream = Written([&](QIODevice &s) { set.SaveToProjectStreamEx(s); });
    // Without the version word, an offset from the table is directly an index into body.
    const QByteArray body = stream.mid(4);
    QList<QPair<qint32, int>> present; // offset, section
    for (int section = 0; section < 8; ++section)
        if (const qint32 offset = LE32(body, section * 4); offset > 0)
            present.append({offset, section});
    // A section has no stored length. It ends where the next one in the stream begins, so the
    // sections must be ordered by offset, not by number, before they are cut out; the last one
    // runs to the end of the body.
    std::sort(present.begin(), present.end());
    QList<QByteArray> parts(8);
    for (int i = 0; i < present.size(); ++i) {
        const qint32 end = i + 1 < present.size() ? present[i + 1].first : qint32(body.size());
        parts[present[i].second] = body.mid(present[i].first, end - present[i].first);
    }
    // The new table starts as zeros, so sections missing from the original stay marked as absent.
    QByteArray header(32, '\0'), sections;
    // Sections are laid down from last to first. With two of 10 and 20 bytes, the second is placed
    // at 32 and the first at 32 + 20 = 52.
    for (int i = int(present.size()) - 1; i >= 0; --i) {
        const int section = present[i].second;
        // The offset has to be stored before the section is appended, while the size of what is
        // already laid down is still the start of the new section.
        qToLittleEndian<qint32>(32 + qint32(sections.size()), header.data() + section * 4);
        sections += parts[section];
    }

    TOpenTypeFeatureSet loaded(&font);
    // This entry point begins behind the version, so the version is passed in, taken from the
    // original stream.
    ReadFrom(header + sections, [&](QIODevice &s) { loaded.LoadFromProjectStreamRecent(s, LE32(stream, 0)); });
    EXPECT_TRUE(loaded.EqualContent(set));
}

// A language system's required feature survives the stream, named by its
// place in the language's feature list.
TEST_F(FeatureSetStream, ALanguagesRequiredFeatureReadsBack)
{
    Populate(set);
    TOpenTypeFeature *required = set.AddFeature(Tag("rlig"));
    TOpenTypeFeatureLanguage *german = set.Scripts().Items(0)->Languages().Items(0);
    // The feature joins the language's list before it is named as required, because the stream
    // records it by its place there. Here "smcp" holds place 0 and "rlig" gets place 1.
    german->Features().Add(required);
    german->SetRequiredFeature(required);
    const QByteArray stream = Written([&](QIODevice &s) { set.SaveToProjectStreamEx(s); });

    TOpenTypeFeatureSet loaded(&font);
    ReadFrom(stream, [&](QIODevice &s) { loaded.LoadFromProjectStreamEx(s); });
    const TOpenTypeFeatureScript *latin = loaded.Scripts().Items(0);
    // The default language system is not counted here, which leaves DEU alone.
    ASSERT_EQ(latin->Languages().Count(), 1);
    const TOpenTypeFeatureLanguage *loadedGerman = latin->Languages().Items(0);
    ASSERT_NE(loadedGerman->RequiredFeature(), nullptr);
    EXPECT_EQ(loadedGerman->RequiredFeature()->Tag(), Tag("rlig"));
    // The required feature must be the very object in the list, not a second copy with the same
    // tag.
    EXPECT_EQ(loadedGerman->RequiredFeature(), loadedGerman->Features().Items(1));
    ASSERT_NE(latin->DefaultLanguage(), nullptr);
    // The default language was given no required feature, and that absence has to survive as well.
    EXPECT_EQ(latin->DefaultLanguage()->RequiredFeature(), nullptr);
    EXPECT_EQ(Written([&](QIODevice &s) { loaded.SaveToProjectStreamEx(s); }), stream);
}

// Version 12, written before language systems named their required feature,
// is read as before; version 13 adds the feature's place after the list.
TEST_F(FeatureSetStream, TheRequiredFeatureIsReadFromVersion13On)
{
    const QByteArray params = Written([&](QIODevice &s) { set.FeatureParams().SaveToProjectStream(s); });
    // One feature record of 24 bytes: the count of features, empty name and comment, the tag, no
    // lookups and a parameter count of 0.
    const QByteArray features = LE(1) + LE(0) + LE(0) /* name, comment */ + LE(qint32(Tag("rlig"))) +
                                LE(0) /* lookups */ + QByteArray(4, '\0') /* parameter bytes */;
    // The part of a language record common to both versions, 20 bytes: the feature list has one
    // entry, which refers to feature 0 of the set.
    const QByteArray languageStart = LE(0) + LE(0) /* name, comment */ + LE(0) /* tag */ + LE(1) + LE(0);
    // The list has one entry, so 0 is the only valid place; -1 stands for no required feature and
    // 1 is out of bounds. For version 12 the field is absent, not empty: a reader that expected it
    // would take the following zero count of named languages for place 0 and report a required
    // feature.
    const struct {
        qint32 version;
        QByteArray required; // behind the language's feature list
        bool hasRequired;
        const char *error;
    } cases[] = {
        {12, {}, false, nullptr},
        {13, LE(-1), false, nullptr},
        {13, LE(0), true, nullptr},
        {13, LE(1), false, "Kerning feature index out of bounds (1)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const QByteArray scripts = LE(1) + LE(qint32(Tag("arab"))) + LE(1) /* a default language */ + languageStart +
                                   c.required + LE(0) /* named languages */;
        // Sections 4, 5 and 6 are features, scripts and parameters. The features start at 32 and
        // the scripts at 32 + 24 = 56; the parameters start at 92 in version 12 and, because of
        // the extra field, at 96 in version 13.
        QByteArray header(32, '\0');
        qToLittleEndian<qint32>(32, header.data() + 4 * 4);
        qToLittleEndian<qint32>(32 + qint32(features.size()), header.data() + 5 * 4);
        qToLittleEndian<qint32>(32 + qint32(features.size() + scripts.size()), header.data() + 6 * 4);
        TOpenTypeFeatureSet loaded(&font);
        try {
            ReadFrom(LE(c.version) + header + features + scripts + params,
                     [&](QIODevice &s) { loaded.LoadFromProjectStreamEx(s); });
            // Reached only when loading did not throw, so a case that expects an error fails here.
            EXPECT_EQ(c.error, nullptr) << "read";
        } catch (const EFeatureSetException &e) {
            ASSERT_NE(c.error, nullptr) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
            // After a refused load there is no complete set to look at, so the checks below are
            // skipped.
            continue;
        }
        const TOpenTypeFeatureLanguage *language = loaded.Scripts().Items(0)->DefaultLanguage();
        ASSERT_NE(language, nullptr);
        ASSERT_EQ(language->Features().Count(), 1);
        EXPECT_EQ(language->RequiredFeature() != nullptr, c.hasRequired);
    }
}

// A version-8 feature has no parameter bytes; written again it gets a count
// of 0. Versions before 11 keep what the set holds outside their lists.
TEST_F(FeatureSetStream, AnOlderStreamAddsToTheSetAndItsFeaturesHaveNoParameters)
{
    set.AnchorClasses().CreateClass(QStringLiteral("kept"));
    // The old layout has no offset table: classes, lookups, features and scripts follow one
    // another, each led by its count. A reader that looked for parameter bytes after the feature's
    // lookups would swallow the scripts' count and then run out of data.
    const QByteArray version8 = LE(8) + LE(0) /* classes */ + LE(0) /* lookups */ + LE(1) /* features */ + LE(0) +
                                LE(0) /* name, comment */ + LE(qint32(Tag("liga"))) + LE(0) /* lookups */ +
                                LE(0) /* scripts */;
    ReadFrom(version8, [&](QIODevice &s) { set.LoadFromProjectStreamEx(s); });
    ASSERT_EQ(set.Features().Count(), 1);
    EXPECT_EQ(set.Features().Items(0)->Tag(), Tag("liga"));
    EXPECT_TRUE(set.Features().Items(0)->FeatureParams().isEmpty());
    EXPECT_EQ(set.AnchorClasses().Count(), 1);
    // The parameter count closes the feature record, so the last four bytes show it.
    const QByteArray record = Written([&](QIODevice &s) { set.Features().Items(0)->SaveToProjectStreamVX14(s); });
    EXPECT_EQ(record.right(4), QByteArray(4, '\0'));
}

TEST_F(FeatureSetStream, TheClassUndoPutsDeletedGlyphsBackAtTheirPositions)
{
    // Three classes for three outcomes: "kept" loses some of its glyphs, "gone" loses all and is
    // removed with them, and "after" shows whether a restored class returns to its old place.
    TGlyphClass *kept = NewClass(QStringLiteral("kept"), {1, 2, 3, 4, 5});
    NewClass(QStringLiteral("gone"), {2, 4});
    NewClass(QStringLiteral("after"), {7});
    font.fPending = {2, 4};
    // The record must be taken while the glyphs are marked and still present, since it stores the
    // positions that DeleteMarkedGlyphs is about to destroy.
    const QByteArray undo = Written([&](QIODevice &s) { set.SaveToUndoStream(s); });
    set.DeleteMarkedGlyphs();
    font.fPending.clear();
    ASSERT_EQ(kept->Glyphs(), QList<int>({1, 3, 5}));
    ASSERT_EQ(set.GlyphClasses().Count(), 2);

    ReadFrom(undo, [&](QIODevice &s) { set.LoadFromUndoStream(s); });
    // The pointer from before the deletion is still used: undo fills the existing class again
    // rather than replacing it. Glyph 2 goes back to position 1 and glyph 4 to position 3.
    EXPECT_EQ(kept->Glyphs(), QList<int>({1, 2, 3, 4, 5}));
    ASSERT_EQ(set.GlyphClasses().Count(), 3);
    EXPECT_EQ(set.GlyphClasses().Items(1)->Name(), "gone");
    EXPECT_EQ(set.GlyphClasses().Items(1)->Glyphs(), QList<int>({2, 4}));
    EXPECT_EQ(set.GlyphClasses().Items(2)->Name(), "after");
}

TEST_F(FeatureSetStream, DamagedUndoRecordsAreRefused)
{
    NewClass(QStringLiteral("c"), {1, 2});
    // Builds a record with one change to one class: the class index, then a single pair of list
    // position and glyph.
    const auto glyphEntry = [](qint32 aClass, qint32 aPosition, qint32 aGlyph) {
        return LE(1) + QByteArray(1, '\2') + LE(aClass) + LE(1) + LE(aPosition) + LE(aGlyph);
    };
    // Each case spoils one value and leaves the others valid. The set has one class, so 5 and -1
    // are no class index; position 3 lies beyond its list of two glyphs; glyph 100 is not accepted
    // for this font.
    const struct {
        QByteArray record;
        const char *text;
    } cases[] = {
        {glyphEntry(5, 0, 1), "Undo/Redo data corrupted: Invalid class index 5"},
        {glyphEntry(-1, 0, 1), "Undo/Redo data corrupted: Invalid class index -1"},
        {glyphEntry(0, 3, 1), "Undo/Redo data corrupted: Invalid glyphlist index"},
        {glyphEntry(0, 0, 100), "Undo/Redo data corrupted: Invalid glyph index"},
    };
    for (const auto &c : cases) {
        try {
            ReadFrom(c.record, [&](QIODevice &s) { set.LoadFromUndoStream(s); });
            ADD_FAILURE() << c.text;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.text));
        }
    }
}

// Counts are checked against the bytes that remain before anything is made.
TEST_F(FeatureSetStream, CountsBeyondTheDataAreRefusedBeforeAllocating)
{
    // The version and a full table of eight offsets: two zeros, section 2 at 32, and 20 zero bytes
    // for the remaining five. A count appended to it is thus the first word of the glyph class
    // section.
    const QByteArray header = LE(12) + LE(0) + LE(0) + LE(32) + QByteArray(20, '\0');
    // Each stream ends right after its oversized count, so even 3 features are too many for the
    // zero bytes left. The older versions have no offset table, and their zeros are the fields
    // that come before the count under test.
    const QByteArray cases[] = {
        header + LE(0x7FFFFFFF),                    // glyph classes
        LE(11) + LE(0) + LE(0) + LE(0x10000000),     // version 11: classes
        LE(11) + LE(0) + LE(0) + LE(0) + LE(50000),  // version 11: lookups
        LE(7) + LE(0) + LE(0) + LE(3),               // version 7: features
    };
    for (const QByteArray &stream : cases)
        EXPECT_THROW(ReadFrom(stream, [&](QIODevice &s) { set.LoadFromProjectStreamEx(s); }), EReadError)
            << stream.toHex().constData();
}

// Plain buffers are read and written in place; any other device (here a
// QBuffer subclass) through the device. Both give the same bytes, values and
// positions, and a field cut short raises before the position moves.
class TOtherDevice : public QBuffer {};

// Runs the same writes and reads over both kinds of device and compares each with the other and
// with the known values.
TEST(FeatureSetFields, PlainBuffersAndOtherDevicesAgree)
{
    // Behind the two leading bytes the fields start at 2, 3, 5, 9, 13 and 21, the first text at 25
    // and the empty one at 41, which makes 45 bytes in all. The offsets used further down rely on
    // this order.
    const auto writeAll = [](QIODevice &s) {
        fss::WriteU8(s, 0xAB);
        fss::WriteU16(s, 0x1234);
        fss::WriteI32(s, -5);
        fss::WriteU32(s, 0xDEADBEEF);
        fss::WriteF64(s, 2.5);
        fss::WriteF32(s, -0.75f);
        fss::WriteText(s, QStringLiteral("smcp \u00e9"));
        fss::WriteText(s, QString());
        // The position is absolute, counted from the start of the device: 2 leading bytes, 1 for
        // the U8 and 2 for the U16 lead to the -5, which is replaced.
        fss::WriteI32At(s, 2 + 1 + 2, 0x0102);
    };
    QByteArray plainBytes, otherBytes;
    QBuffer plain(&plainBytes);
    TOtherDevice other;
    other.setBuffer(&otherBytes);
    for (QBuffer *device : {&plain, static_cast<QBuffer *>(&other)}) {
        ASSERT_TRUE(device->open(QIODevice::ReadWrite));
        device->write("xy", 2); // the fields follow other bytes
        writeAll(*device);
        // WriteI32At must put the position back to the end; otherwise a following write would
        // overwrite the fields after the patched one.
        EXPECT_EQ(device->pos(), device->size());
    }
    EXPECT_EQ(plainBytes, otherBytes);

    for (QBuffer *device : {&plain, static_cast<QBuffer *>(&other)}) {
        SCOPED_TRACE(typeid(*device).name());
        device->seek(2);
        EXPECT_EQ(fss::ReadU8(*device), 0xAB);
        EXPECT_EQ(fss::ReadU16(*device), 0x1234);
        EXPECT_EQ(fss::ReadI32(*device), 0x0102); // overwritten in place
        EXPECT_EQ(fss::ReadU32(*device), 0xDEADBEEFu);
        EXPECT_EQ(fss::ReadF64(*device), 2.5);
        EXPECT_EQ(fss::ReadF32(*device), -0.75f);
        EXPECT_EQ(fss::ReadText(*device), QStringLiteral("smcp \u00e9"));
        // An empty text comes back as a null string, not merely as an empty one.
        EXPECT_TRUE(fss::ReadText(*device).isNull());
        EXPECT_TRUE(device->atEnd());
        // Cut short: a field, then a text whose units are missing.
        const qint64 end = device->size();
        // Three bytes are left where four are needed, so the read must fail and leave the position
        // where it was.
        device->seek(end - 3);
        EXPECT_THROW(fss::ReadI32(*device), EReadError);
        EXPECT_EQ(device->pos(), end - 3);
        // The start of the first text, byte 25. The shortened device has 37 bytes: the count at 25
        // can still be read, but of the 12 bytes of units behind it only 8 remain.
        device->seek(2 + 1 + 2 + 4 + 4 + 8 + 4);
        device->buffer().chop(8); // the empty text, and the last two units of the other
        EXPECT_THROW(fss::ReadText(*device), EReadError);
        // The count and the units are separate fields. The count has been read, so the position
        // stands behind it at 29, and the failed read of the units has not moved it further.
        EXPECT_EQ(device->pos(), 2 + 1 + 2 + 4 + 4 + 8 + 4 + 4);
    }
}

} // namespace
