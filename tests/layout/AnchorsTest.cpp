// Anchors, anchor lists and anchor classes: the NULL state and padding,
// rounding of moves and streamed singles, the class list's names and ids,
// the conventional classes of combining marks and the importance order.
#include "AnchorFakes.h"

#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/FeatureSetStream.h"
#include "model/vocabulary/UnicodeNames.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace vt;
using namespace vt::test;

namespace {

// "P(x,y)" for a present anchor, "N" for a NULL one.
QString Describe(const TOTGPOSAnchorList &aList)
{
    // Slots are joined in index order, so one string checks the count, the NULL state and the
    // coordinates together.
    QStringList parts;
    for (const auto &a : aList)
        parts << (a->IsNULL() ? QStringLiteral("N") : QStringLiteral("P(%1,%2)").arg(a->XCoord()).arg(a->YCoord()));
    return parts.join(' ');
}

// ForceAnchor pads the list with NULL anchors up to aIndex and returns a present one, so calls may
// leave gaps. The casts narrow to 16 bits, so aX and aY must lie within -32768..32767.
TOTGPOSAnchor *Put(TOTGPOSAnchorList &aList, int aIndex, int aX, int aY)
{
    TOTGPOSAnchor *a = aList.ForceAnchor(aIndex);
    a->SetXCoord(qint16(aX));
    a->SetYCoord(qint16(aY));
    return a;
}

} // namespace

TEST(Anchors, ForceDeleteCompact)
{
    TOTGPOSAnchorList list;
    // Forcing index 3 in an empty list makes four slots, but only the requested one becomes
    // present, at 0,0.
    list.ForceAnchor(3);
    EXPECT_EQ(Describe(list), "N N N P(0,0)");
    EXPECT_THROW(list.ForceAnchor(-1), EArgumentOutOfRangeException);
    // Index 4 is one past the end: finding returns nullptr and does not pad the list as forcing
    // does.
    EXPECT_EQ(list.FindAnchor(4), nullptr);
    // Slot 1 exists but is NULL, so being inside the range is not enough to be valid.
    EXPECT_FALSE(list.ValidAnchor(1));
    EXPECT_TRUE(list.ValidAnchor(3));

    TOTGPOSAnchorList five;
    Put(five, 0, 1, 2);
    Put(five, 2, 3, 4);
    Put(five, 4, 5, 6);
    // Deleting turns a slot NULL and leaves the count at 5, so the other indices hold. Compact
    // then drops the NULL slots 4 and 3 from the end but keeps the one at 1, because removing it
    // would shift the anchor at index 2.
    five.DeleteAnchor(4);
    five.DeleteAnchor(3);
    five.DeleteAnchor(9); // outside: nothing
    EXPECT_EQ(five.Count(), 5);
    five.Compact();
    EXPECT_EQ(Describe(five), "P(1,2) N P(3,4)");
    // The NULL state leaves the coordinates in place, so forcing the slot again gives 3,4 and not
    // the 0,0 of a fresh anchor.
    five.DeleteAnchor(2);
    five.ForceAnchor(2); // comes back where it was
    EXPECT_EQ(Describe(five), "P(1,2) N P(3,4)");

    TOTGPOSAnchorList nulls;
    // Slot 0 is NULL from padding and slot 1 from deletion, so compacting has nothing to stop at
    // and empties the list.
    nulls.ForceAnchor(1);
    nulls.DeleteAnchor(1);
    nulls.Compact();
    EXPECT_TRUE(nulls.IsEmpty());
    EXPECT_FALSE(nulls.ContainsExistingAnchors());
}

TEST(Anchors, MatchMoveAndFlags)
{
    TOTGPOSAnchor a, b;
    a.SetIsNULL(true);
    b.SetIsNULL(true);
    b.SetXCoord(7);
    EXPECT_TRUE(a.Matches(b)); // coordinates of NULL anchors do not count
    // Now only one side is NULL. Matches must fail whichever anchor it is called on.
    b.SetIsNULL(false);
    EXPECT_FALSE(a.Matches(b));
    EXPECT_FALSE(b.Matches(a));

    // The first row gives 11.5 and 10.5, which round to the even neighbours 12 and 10. In the
    // third row -2.51 becomes -3 and 3.49 becomes 3.
    struct Case {
        int x, y;
        double dx, dy;
        int wantX, wantY;
    } cases[] = {{11, 10, 0.5, 0.5, 12, 10},
                 {0, 0, -0.5, 1.5, 0, 2},
                 {-3, 4, 0.49, -0.51, -3, 3},
                 {32000, -32000, 1000, -1000, 32767, -32768}}; // held at the edge, not wrapped
    for (const Case &c : cases) {
        TOTGPOSAnchor m;
        m.SetXCoord(qint16(c.x));
        m.SetYCoord(qint16(c.y));
        // The sum is rounded, not the offset: 0.5 alone would round to 0 and leave 11 where 12 is
        // wanted.
        m.Move(c.dx, c.dy);
        EXPECT_EQ(m.XCoord(), c.wantX) << c.x << "+" << c.dx;
        EXPECT_EQ(m.YCoord(), c.wantY) << c.y << "+" << c.dy;
    }

    // A lock stops both Move and TransMatrix. The final 10 is 5 doubled once, so the calls made
    // while locked were dropped and not saved up for the unlocking.
    TOTGPOSAnchor locked;
    locked.SetXCoord(5);
    locked.Lock(true);
    locked.Move(10, 10);
    TCM scale;
    MatrixScale(scale, 2, 2);
    locked.TransMatrix(scale);
    EXPECT_EQ(locked.XCoord(), 5);
    locked.Lock(false);
    locked.TransMatrix(scale);
    EXPECT_EQ(locked.XCoord(), 10);

    // Clearing the internal flags drops the lock but keeps the trace of AutoAttached as
    // afWasInherited, while UsedByOther leaves no trace.
    TOTGPOSAnchor flags;
    flags.Lock(true);
    flags.AutoAttached();
    flags.ClearInternalFlags();
    EXPECT_EQ(flags.Flags(), TAnchorFlags{afWasInherited});
    TOTGPOSAnchor used;
    used.UsedByOther();
    used.ClearInternalFlags();
    EXPECT_TRUE(used.Flags().IsEmpty());

    TOTGPOSAnchorList inherited;
    Put(inherited, 0, 1, 1)->AutoAttached();
    Put(inherited, 1, 2, 2);
    // The inherited mark outlives the clearing, and the removal acts on it. It makes slot 0 NULL
    // without taking it out, so the second anchor stays at index 1.
    inherited.ClearInternalFlags();
    inherited.RemoveInheritedAnchors();
    EXPECT_EQ(Describe(inherited), "N P(2,2)");
}

TEST(Anchors, StreamForms)
{
    // Singles of 10.5 and 11.5 load as 10 and 12 (halves to even).
    const QByteArray singles = Written([](QIODevice &s) {
        // The layout is a 32-bit count, then for each anchor a zero byte and the X and Y singles.
        // The negated Y checks halves below zero as well: -10.5 gives -10 and -11.5 gives -12.
        fss::WriteI32(s, 2);
        for (float v : {10.5f, 11.5f}) {
            fss::WriteU8(s, 0);
            fss::WriteF32(s, v);
            fss::WriteF32(s, -v);
        }
    });
    TOTGPOSAnchorList read;
    Put(read, 0, 99, 99);
    ReadFrom(singles, [&](QIODevice &s) { read.LoadFromStreamVX14(s); });
    EXPECT_EQ(Describe(read), "P(99,99) P(10,-10) P(12,-12)"); // appended, not cleared

    // Index 1 is left as a NULL gap and index 2 holds both 16-bit limits, so the round trips cover
    // padding and extreme values.
    TOTGPOSAnchorList list;
    Put(list, 0, -300, 250);
    Put(list, 2, 32767, -32768);
    for (auto form : {0, 1}) {
        const QByteArray bytes = Written([&](QIODevice &s) {
            form == 0 ? list.SaveToStreamVX14(s) : list.SaveToStream(s);
        });
        TOTGPOSAnchorList copy;
        ReadFrom(bytes, [&](QIODevice &s) { form == 0 ? copy.LoadFromStreamVX14(s) : copy.LoadFromStream(s); });
        EXPECT_TRUE(copy.Matches(list)) << form;
        // Saving the copy again must give the same bytes. This also catches differences that
        // Matches ignores, such as the coordinates of NULL anchors.
        EXPECT_EQ(Written([&](QIODevice &s) { form == 0 ? copy.SaveToStreamVX14(s) : copy.SaveToStream(s); }),
                  bytes);
    }

    // Internal anchors: format 2 carries an anchor point that is skipped.
    const QByteArray v2 = QByteArray::fromHex("02000000" "0002" "000A" "FFF6" "0007" "0001" "0003" "0004");
    TOTGPOSAnchorList legacy;
    // The count is little-endian, but the words after it are big-endian: format 2, 10, -10, point
    // 7, then format 1, 3, 4. Failing to skip the 7 would shift the second anchor.
    ReadFrom(v2, [&](QIODevice &s) { legacy.LoadFromStreamLegacyV2(s); });
    EXPECT_EQ(Describe(legacy), "P(10,-10) P(3,4)");
    // This form has no count: it is a single anchor of format 1 with -1 and 1, added behind those
    // already read.
    ReadFrom(QByteArray::fromHex("0001FFFF0001"), [&](QIODevice &s) { legacy.LoadFromStreamLegacyV1(s); });
    EXPECT_EQ(Describe(legacy), "P(10,-10) P(3,4) P(-1,1)");
    EXPECT_THROW(ReadFrom(QByteArray::fromHex("0100000000"), [&](QIODevice &s) { legacy.LoadFromStream(s); }),
                 Exception);
}

TEST(AnchorClasses, NamesIdsAndLookups)
{
    TAnchorClassList list;
    // A new list already has its cursive class, kept apart from the numbered ones: index -1
    // reaches it, but a search by name does not.
    EXPECT_EQ(list.EntryExitClass()->Name(), "Cursive");
    EXPECT_EQ(list.EntryExitClass()->Id(), -1);
    EXPECT_TRUE(list.EntryExitClass()->IsCursive());
    EXPECT_EQ(list.FindClassByIndex(-1), list.EntryExitClass());
    EXPECT_EQ(list.FindClass("Cursive"), nullptr);

    list.CreateClass("Anchor_1");
    list.CreateClass("Anchor_2");
    EXPECT_EQ(list.CreateUniqueClass()->Name(), "Anchor_3");
    // Valid indices run from -1 to Count() - 1. These two lie just outside and give nullptr, not
    // an exception.
    EXPECT_EQ(list.FindClassByIndex(-2), nullptr);
    EXPECT_EQ(list.FindClassByIndex(list.Count()), nullptr);
    // Forcing a name that is present returns the existing object and adds no duplicate.
    EXPECT_EQ(list.ForceClass("Anchor_2"), list.Items(1));
    EXPECT_EQ(list.Items(2)->Id(), 2);

    // The argument selects the mark side: Entry and Exit for the cursive class, Mark and Base for
    // the others.
    EXPECT_EQ(list.EntryExitClass()->TypeName(true), "Entry");
    EXPECT_EQ(list.EntryExitClass()->TypeName(false), "Exit");
    EXPECT_EQ(list.Items(0)->TypeName(true), "Mark");
    EXPECT_EQ(list.Items(0)->TypeName(false), "Base");

    // Provisional names: eight hex digits, distinct, the same scheme every run.
    TAnchorClass a, b;
    EXPECT_NE(a.Name(), b.Name());
    EXPECT_TRUE(QRegularExpression("^Anchor_[0-9a-f]{8}$").match(a.Name()).hasMatch()) << a.Name().toStdString();

    TAnchorClassReferenceList refs;
    // The reference list takes over the same class objects, whereas Assign on a TAnchorClassList
    // makes new ones. Matches compares objects, so only the first equals the source.
    refs.Assign(list);
    EXPECT_TRUE(refs.Matches(list));
    TAnchorClassList copy;
    copy.Assign(list);
    EXPECT_FALSE(copy.Matches(list)); // same names, other objects
    EXPECT_EQ(copy.Items(2)->Name(), "Anchor_3");
}

TEST(AnchorClasses, StreamForms)
{
    TAnchorClassList list;
    list.CreateClass("top");
    list.CreateClass(QString::fromUtf16(u"\u00e9t\u00e9"));
    const QByteArray bytes = Written([&](QIODevice &s) { list.SaveToStreamVX14(s); });
    // A little-endian count is followed by each name's length in bytes and its big-endian UTF-16
    // text: "top" has three units, hence 0006.
    EXPECT_EQ(bytes.toHex(), "02000000" "0006" "0074006f0070" "0006" "00e9007400e9");
    TAnchorClassList read;
    // Loading replaces the classes already there, unlike the anchor lists, which append.
    read.CreateClass("gone");
    ReadFrom(bytes, [&](QIODevice &s) { read.LoadFromStreamVX14(s); });
    EXPECT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Items(1)->Name(), list.Items(1)->Name());
    EXPECT_EQ(read.Items(1)->Id(), 1);
    EXPECT_EQ(Written([&](QIODevice &s) { read.SaveToStreamVX14(s); }), bytes);

    // Old form: entry 0 (the old cursive class) is skipped; a nameless class
    // keeps its provisional name.
    const QByteArray old = QByteArray::fromHex("03000000" "01000000" "4300" "02000000" "74006f00" "00000000");
    TAnchorClassList older;
    // Here lengths count characters and the text is little-endian: 02000000 announces the two
    // units of "to". Three entries are stored, and ids start at 0 after the skipped one.
    ReadFrom(old, [&](QIODevice &s) { older.LoadFromStreamVX13(s); });
    ASSERT_EQ(older.Count(), 2);
    EXPECT_EQ(older.Items(0)->Name(), "to");
    EXPECT_EQ(older.Items(0)->Id(), 0);
    EXPECT_TRUE(older.Items(1)->Name().startsWith("Anchor_"));
    EXPECT_EQ(older.Items(1)->Id(), 1);
}

TEST(AnchorClasses, ConventionalMarkClasses)
{
    TUnicodeNames names;
    // The fourth field is the combining class. The hook, cedilla and ogonek share 202 yet expect
    // three different anchor classes, so that number alone cannot decide.
    names.LoadFromBytes("0301;COMBINING ACUTE ACCENT;Mn;230;NSM;;;;;N;;;;;\n"
                        "0316;COMBINING GRAVE ACCENT BELOW;Mn;220;NSM;;;;;N;;;;;\n"
                        "031B;COMBINING HORN;Mn;216;NSM;;;;;N;;;;;\n"
                        "0321;COMBINING PALATALIZED HOOK BELOW;Mn;202;NSM;;;;;N;;;;;\n"
                        "0327;COMBINING CEDILLA;Mn;202;NSM;;;;;N;;;;;\n"
                        "0328;COMBINING OGONEK;Mn;202;NSM;;;;;N;;;;;\n"
                        "0334;COMBINING TILDE OVERLAY;Mn;1;NSM;;;;;N;;;;;\n"
                        "0345;COMBINING GREEK YPOGEGRAMMENI;Mn;240;NSM;;;;;N;;;;;\n"
                        "0358;COMBINING DOT ABOVE RIGHT;Mn;232;NSM;;;;;N;;;;;\n"
                        "0903;DEVANAGARI SIGN VISARGA;Mc;0;L;;;;;N;;;;;\n");
    TAnchorClassList list;
    for (const char *n : {"top", "bottom", "cedilla", "ogonek", "horn", "center", "topright"})
        list.CreateClass(n);
    // A null base means the mark attaches through its class but offers none for further marks.
    // U+0345 finds no class on either side, and U+0041 is absent from the loaded names.
    struct Case {
        qint32 cp;
        const char *base, *mark;
    } cases[] = {{0x0301, "top", "top"},      {0x0316, "bottom", "bottom"}, {0x031B, nullptr, "horn"},
                 {0x0321, nullptr, "bottom"}, {0x0327, "cedilla", "cedilla"}, {0x0328, nullptr, "ogonek"},
                 {0x0334, nullptr, "center"}, {0x0345, nullptr, nullptr},    {0x0358, nullptr, "topright"},
                 {0x0903, nullptr, nullptr},  {0x0041, nullptr, nullptr}};
    for (const Case &c : cases) {
        const TMarkAnchorClasses found = list.GetMarkAnchorClasses(c.cp, &names);
        // A missing class becomes "nil", so expected and found absences compare as text and no
        // null pointer is followed.
        auto name = [](TAnchorClass *k) { return k ? k->Name() : QStringLiteral("nil"); };
        EXPECT_EQ(name(found.AnchorClassBase), c.base ? QString(c.base) : "nil") << std::hex << c.cp;
        EXPECT_EQ(name(found.AnchorClassMark), c.mark ? QString(c.mark) : "nil") << std::hex << c.cp;
    }
    // Looked up, never created.
    TAnchorClassList empty;
    EXPECT_EQ(empty.GetMarkAnchorClasses(0x0301, &names).AnchorClassMark, nullptr);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(AnchorClasses, ImportanceOrderIsStable)
{
    TAnchorClassList list;
    for (const char *n : {"Anchor_1", "top", "Anchor_2", "topright", "bottom_stacked", "Anchor_3", "ogonek"})
        list.CreateClass(n);
    TAnchorClassRefs refs;
    // The references are raw pointers to classes owned by the list, so the list must outlive them.
    for (const auto &c : list)
        refs.push_back(c.get());
    refs.SortByImportance();
    QStringList order;
    for (TAnchorClass *c : refs)
        order << c->Name();
    // "topright" precedes "top" although it was created later, while the Anchor_ names go last and
    // keep their order of creation.
    EXPECT_EQ(order.join(' '), "bottom_stacked topright top ogonek Anchor_1 Anchor_2 Anchor_3");
    EXPECT_EQ(AnchorClassImportance("Top"), 0); // case-sensitive
}
