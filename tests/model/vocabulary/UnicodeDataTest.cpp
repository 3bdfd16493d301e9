/*
 * Runs the parsers for Unicode character, block and script data on short sample lines, on the
 * shipped files and on random text. The character list feeds the later stages: blocks take their
 * counts and names from it, planes are built from blocks, and mark reordering asks it for
 * combining classes. Tests on the shipped character data share one list through a const reference.
 * Two tests compare the results with the output of separate scripts run through test::runOracle.
 */
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include "support/TestPaths.h"

#include <QBuffer>
#include <QMap>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

namespace vt {
namespace {

QString UnicodeFile(const QString &name) { return test::sourcePath("data/Unicode/" + name); }

// The shipped data, loaded once for the whole test program.
const TUnicodeNames &Names()
{
    // The lambda runs at the first call only and the object is never deleted, so references to it
    // and its entries stay valid until the program ends.
    static TUnicodeNames *names = [] {
        auto *n = new TUnicodeNames;
        n->LoadFromFile(UnicodeFile("UnicodeData.txt"));
        return n;
    }();
    return *names;
}

TEST(UnicodeNames, ParsesFieldsOfSampleLines)
{
    TUnicodeNames names;
    names.LoadFromBytes("0000;<control>;Cc;0;BN;;;;;N;NULL;;;;\n"
                        "00C5;LATIN CAPITAL LETTER A WITH RING ABOVE;Lu;0;L;0041 030A;;;;N;;;;00E5;\n"
                        "212B;ANGSTROM SIGN;Lu;0;L;00C5;;;;N;;;;00E5;\n"
                        "01C4;LATIN CAPITAL LETTER DZ WITH CARON;Lu;0;L;<compat> 0044 017D;;;;N;;;;01C6;01C5\n"
                        "00B2;SUPERSCRIPT TWO;No;0;EN;<super> 0032;;2;2;N;;;;;\n"
                        "2067;RIGHT-TO-LEFT ISOLATE;Cf;0;RLI;;;;;N;;;;;\n"
                        "0041;LATIN CAPITAL LETTER A;Lu;x;L;;;;;N;;;;0061;\n"
                        "zz41;BROKEN;Lu;0;L;;;;;N;;;;;\n"
                        "0042;BAD MAPPING;Lu;0;L;00G1;;;;N;;;;;\n"
                        "# comment\n\n");
    // Nine lines hold data. The bad code point zz41 and the bad mapping 00G1 each drop their line,
    // which leaves seven. The class x at 0041 does not: that entry stays, with class -1.
    ASSERT_EQ(names.Count(), 7);
    EXPECT_EQ(names.Item(0)->UnicodeValue, 0); // sorted by code point

    const TUnicodeMapping *nul = names.GetUnicodeCodePointInfo(0);
    ASSERT_TRUE(nul);
    // The older name from field 10 goes in brackets behind the label, since the name field says
    // only <control>.
    EXPECT_EQ(nul->UnicodeName, "<control> [NULL]");
    EXPECT_TRUE(nul->IsControl());

    const TUnicodeMapping *aring = names.GetUnicodeCodePointInfo(0xC5);
    ASSERT_TRUE(aring);
    EXPECT_EQ(aring->DecompositionType, dtCanonical);
    EXPECT_EQ(aring->DecompositionMapping1, 0x41);
    EXPECT_EQ(aring->DecompositionMapping2, 0x30A);
    // A kept mapping marks its unused places with -1. The superscript two further down has zeros
    // instead, because its kind of mapping is not kept.
    EXPECT_EQ(aring->DecompositionMapping3, -1);
    EXPECT_EQ(aring->DecompositionMapping4, -1);
    EXPECT_EQ(aring->LowercaseMapping, 0xE5);
    EXPECT_EQ(aring->UppercaseMapping, -1);

    const TUnicodeMapping *angstrom = names.GetUnicodeCodePointInfo(0x212B);
    EXPECT_EQ(angstrom->DecompositionMapping1, 0xC5);
    EXPECT_EQ(angstrom->DecompositionMapping2, -1);

    const TUnicodeMapping *dz = names.GetUnicodeCodePointInfo(0x1C4);
    EXPECT_EQ(dz->DecompositionType, dtCompatibility);
    EXPECT_EQ(dz->DecompositionMapping1, 0x44);
    EXPECT_EQ(dz->DecompositionMapping2, 0x17D);
    // The last two fields of this line are lowercase and titlecase, so 01C5 must not end up as the
    // uppercase mapping.
    EXPECT_EQ(dz->UppercaseMapping, -1);
    EXPECT_EQ(dz->LowercaseMapping, 0x1C6);

    const TUnicodeMapping *two = names.GetUnicodeCodePointInfo(0xB2);
    EXPECT_EQ(two->DecompositionType, dtSuperscript);
    EXPECT_EQ(two->DecompositionMapping1, 0);
    EXPECT_EQ(two->DecompositionMapping2, 0);

    EXPECT_EQ(names.GetUnicodeCodePointInfo(0x2067)->BidiClass, bcRightToLeftIsolate);
    EXPECT_EQ(names.GetUnicodeCodePointInfo(0x41)->CanonicalCombiningClass, -1);
    EXPECT_EQ(names.GetUnicodeCodePointInfo(0x42), nullptr); // bad hexadecimal skips the line

    // Only 00C5 and 212B decompose without a tag in angle brackets; the <compat> and <super> lines
    // stay out of this list. Searching by code point or by pair leads to the same object.
    ASSERT_EQ(names.Canonicals().Count(), 2);
    const TCanonical *c = names.Canonicals().ByCodePoint(0xC5);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->DecompositionMapping1(), 0x41);
    EXPECT_EQ(c->DecompositionMapping2(), 0x30A);
    EXPECT_EQ(names.Canonicals().Find(0x41, 0x30A), c);
    EXPECT_EQ(names.Canonicals().Find(0x41, 0x301), nullptr);
}

TEST(UnicodeNames, EmptyListAnswersNothing)
{
    TUnicodeNames names;
    // A missing file does not raise. The list stays empty, and lookups answer with empty text, -1
    // or null.
    names.LoadFromFile(test::binaryPath("no-such-file.txt"));
    EXPECT_EQ(names.Count(), 0);
    EXPECT_EQ(names.GetUnicode(0x41), "");
    EXPECT_EQ(names.SearchPartOfName("A", -1, false, false, false), -1);
    EXPECT_EQ(names.GetUnicodeCodePointInfo(0x41), nullptr);
}

TEST(UnicodeNames, ShippedDataLooksUp)
{
    const TUnicodeNames &names = Names();
    EXPECT_EQ(names.GetUnicode(0x41), "LATIN CAPITAL LETTER A");
    EXPECT_EQ(names.GetUnicode(-1), "");
    EXPECT_EQ(names.GetUnicode(0x378), ""); // unassigned
    EXPECT_EQ(names.GetCharacterDescription(0xC0, false), "Latin capital letter A with grave");
    // With the flag set, 0xF041 is looked up as 0xF041 - 0xF000 = 0x41.
    EXPECT_EQ(names.GetCharacterDescription(0xF041, true), "Latin capital letter A");
    EXPECT_EQ(names.GetCharacterGeneralCategory(0x41, false), "an uppercase letter");
    EXPECT_EQ(names.GetCharacterGeneralCategory(0x41, true), "");
    // CJK ideographs are a First/Last pair: the pair stays, the inside has no entry
    EXPECT_EQ(names.GetUnicode(0x4E00), "<CJK Ideograph, First>");
    EXPECT_EQ(names.GetUnicodeCodePointInfo(0x4E01), nullptr);

    // The search starts behind the given code point. 0x627 is itself ARABIC LETTER ALEF, and
    // finding it again would keep a repeated search on the spot.
    const int next = names.SearchPartOfName("ALEF", 0x627, false, false, false);
    EXPECT_GT(next, 0x627);
    EXPECT_TRUE(names.GetUnicode(next).contains("ALEF"));
    EXPECT_EQ(names.SearchPartOfName("alef", 0x627, true, false, false), -1);
    EXPECT_EQ(names.SearchPartOfName("alef", 0x600, false, false, false), 0x616);
    // 0x181, LATIN CAPITAL LETTER B WITH HOOK, also contains this text and lies after 0x100.
    // Reaching 0x42 therefore takes both a match of the whole name and a wrap to the start, which
    // the last two flags bring together.
    EXPECT_EQ(names.SearchPartOfName("LATIN CAPITAL LETTER B", 0x100, false, true, true), 0x42);
}

TEST(UnicodeNames, Predicates)
{
    const TUnicodeNames &names = Names();
    // The first two predicates are not opposites: the full stop 0x2E and the circumflex 0x5E
    // answer false to both. The modifier letter 0x2B0 does not count as lowercase either.
    const struct {
        int cp;
        bool positive, zero, lower;
    } cases[] = {
        {0x41, true, false, false}, {0x61, true, false, true},   {0x301, false, true, false},
        {0x2E, false, false, false}, {0x2B0, false, false, false}, {0x20, true, false, false},
        {0x903, true, false, false}, {0x5E, false, false, false},
    };
    for (const auto &c : cases) {
        const TUnicodeMapping *m = names.GetUnicodeCodePointInfo(c.cp);
        ASSERT_TRUE(m) << c.cp;
        EXPECT_EQ(m->RequiresPositiveAW(), c.positive) << std::hex << c.cp;
        EXPECT_EQ(m->RequiresZeroAW(), c.zero) << std::hex << c.cp;
        EXPECT_EQ(m->IsLowerCase(), c.lower) << std::hex << c.cp;
    }
    // Spaces, controls, the soft hyphen and format characters count as non-visual. The hyphen
    // 0x2010 and the dash 0x2012 do not, though they share a block with 0x200B.
    for (int cp : {0x200B, 0xFEFF, 0x20, 0xA0, 0x7F, 0xAD, 0xFE0F, 0x2060, 0x600, 0xE0001})
        EXPECT_TRUE(IsNonVisualChar(cp, &names)) << std::hex << cp;
    for (int cp : {0x41, 0x2010, 0x2012, 0x3001})
        EXPECT_FALSE(IsNonVisualChar(cp, &names)) << std::hex << cp;
}

// Numbers the entries by the list's size before each append, so Index starts as 0, 1, 2 and shows
// after a reordering where an entry came from.
TStableIntegerList Cluster(std::initializer_list<int> codePoints)
{
    TStableIntegerList list;
    for (int cp : codePoints)
        list.append(TStableInteger::Create(cp, int(list.size())));
    return list;
}

QList<int> Values(const TStableIntegerList &list)
{
    QList<int> values;
    for (const auto &e : list)
        values << e.Value;
    return values;
}

TEST(UnicodeNames, MarkReordering)
{
    const TUnicodeNames &names = Names();
    // a, acute (230), cedilla (202), dot below (220), unknown 0xE000
    auto list = Cluster({0x61, 0x301, 0x327, 0x323});
    // The marks sort by class behind the base, 202, 220, 230, which brings the cedilla from
    // position 2 to 1.
    NFCReorder(list, &names);
    EXPECT_EQ(Values(list), (QList<int>{0x61, 0x327, 0x323, 0x301}));
    EXPECT_EQ(list[1].Index, 2); // positions travel with the entries

    // equal classes keep their order
    list = Cluster({0x61, 0x301, 0x300});
    // Both marks have class 230. Swapping them would make a different text under canonical
    // equivalence, so the sort must be stable.
    NFCReorder(list, &names);
    EXPECT_EQ(Values(list), (QList<int>{0x61, 0x301, 0x300}));

    // beh, fatha (30), shadda (33), hamza above (230, a modifier mark), damma (31)
    list = Cluster({0x628, 0x64E, 0x651, 0x654});
    ReorderArabicMarks(list, &names);
    // The hamza moves right behind the letter, and the shadda (33) goes before the fatha (30),
    // against plain class order.
    EXPECT_EQ(Values(list), (QList<int>{0x628, 0x654, 0x651, 0x64E}));
    // The base went in with Index 0, so after this call its Index no longer tells its position.
    EXPECT_EQ(list[0].Index, -1);

    // a plain class-230 mark before the modifier disarms the class
    list = Cluster({0x628, 0x653, 0x654});
    ReorderArabicMarks(list, &names);
    EXPECT_EQ(Values(list), (QList<int>{0x628, 0x653, 0x654}));
}

// Every line of the shipped file agrees with an independent parse.
TEST(UnicodeNamesOracle, EveryLineAgreesWithIndependentParse)
{
    // Each output line has seven fields split by tabs: code point, name, category, combining
    // class, bidi class, decomposition tag and the mappings joined by commas.
    const QByteArray out = test::runOracle("unicodedata_fields.py", {UnicodeFile("UnicodeData.txt")});
    ASSERT_FALSE(out.isEmpty());
    const TUnicodeNames &names = Names();
    int lines = 0, failures = 0;
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        ++lines;
        const QList<QByteArray> f = line.split('\t');
        ASSERT_EQ(f.size(), 7) << line.constData();
        const int cp = f[0].toInt(nullptr, 16);
        const TUnicodeMapping *m = names.GetUnicodeCodePointInfo(cp);
        if (!m) {
            ADD_FAILURE() << "missing " << f[0].constData();
            // The eleventh failure ends the loop, so a broad mismatch does not flood the log.
            if (++failures > 10)
                break;
            continue;
        }
        const QString tag = QString::fromLatin1(f[5]);
        const QString ourTag = m->DecompositionType == dtCanonical ? QStringLiteral("canonical")
                                                                   : DecompositionTypeTag(m->DecompositionType);
        QList<qint32> expected{0, 0, 0, 0};
        // Mappings of other kinds, such as <super>, are expected as four zeros.
        static const QSet<QString> kept{"canonical", "<initial>", "<medial>", "<final>", "<isolated>", "<compat>"};
        if (kept.contains(tag)) {
            const QList<QByteArray> cps = f[6].split(',');
            QList<qint32> parsed{-1, -1, -1, -1};
            // Places without a code point stay -1 and a fifth one is dropped: 0041,030A becomes
            // 0x41, 0x30A, -1, -1. An empty field parses as 0, which the check below turns into
            // four zeros.
            for (int i = 0; i < 4 && i < cps.size(); ++i)
                parsed[i] = cps[i].toInt(nullptr, 16);
            if (parsed[0] > 0 && parsed[0] != cp)
                expected = parsed;
        }
        const QList<qint32> ours{m->DecompositionMapping1, m->DecompositionMapping2, m->DecompositionMapping3,
                                 m->DecompositionMapping4};
        const bool same = m->UnicodeName == QString::fromUtf8(f[1]) &&
                          GeneralCategoryCode(m->GeneralCategory) == QString::fromLatin1(f[2]) &&
                          m->CanonicalCombiningClass == f[3].toInt() &&
                          BidiClassCode(m->BidiClass) == QString::fromLatin1(f[4]) && ourTag == tag &&
                          ours == expected;
        if (!same) {
            ADD_FAILURE() << "differs: " << line.constData() << " / ours: " << m->UnicodeName.toStdString() << " "
                          << GeneralCategoryCode(m->GeneralCategory).toStdString() << " "
                          << m->CanonicalCombiningClass << " " << BidiClassCode(m->BidiClass).toStdString() << " "
                          << ourTag.toStdString();
            if (++failures > 10)
                break;
        }
    }
    // The loop only looks up what the script printed, so the equal count is what rules out extra
    // entries in our list.
    EXPECT_EQ(lines, names.Count());
    const TCanonical *aring = names.Canonicals().ByCodePoint(0xC5);
    ASSERT_TRUE(aring);
    EXPECT_EQ(aring->DecompositionMapping1(), 0x41);
    EXPECT_EQ(aring->DecompositionMapping2(), 0x30A);
}

TEST(UnicodeBlocks, ParseSizesAndPlanes)
{
    TUnicodeBlocks blocks;
    blocks.LoadFromFile(UnicodeFile("Blocks.txt"));
    ASSERT_GT(blocks.Count(), 300);
    const TUnicodeBlock *basic = blocks.Item(0);
    EXPECT_EQ(basic->StartCode, 0);
    EXPECT_EQ(basic->EndCode, 0x7F);
    EXPECT_EQ(basic->BlockName, "Basic Latin");
    EXPECT_EQ(blocks.GetUnicodeBlock(0x1F600)->BlockName, "Emoticons");
    EXPECT_EQ(blocks.GetUnicodeBlock(0x2FE0), nullptr); // between two blocks

    // The sizes are written into the existing blocks, so basic, fetched before the call, shows
    // them. Its count covers 0x20 to 0x7E, which is 95 characters.
    blocks.CalculateBlockSizes(Names());
    EXPECT_TRUE(basic->HasKnownUnicodeNames);
    EXPECT_EQ(basic->Size, 95); // controls do not count
    EXPECT_EQ(basic->CharCount, 95);
    EXPECT_EQ(basic->CharNameFirst, "SPACE");
    EXPECT_EQ(basic->CharNameLast, "TILDE");
    const TUnicodeBlock *extA = blocks.GetUnicodeBlock(0x3400);
    EXPECT_FALSE(extA->HasKnownUnicodeNames);
    // The names hold only a First and a Last entry for this range, so the count comes from its
    // length, 6592, and not from the two entries.
    EXPECT_EQ(extA->CharCount, 0x4DBF - 0x3400 + 1);
    const TUnicodeBlock *pua = blocks.GetUnicodeBlock(0xE000);
    EXPECT_FALSE(pua->HasKnownUnicodeNames);

    // With the flag set the blocks of the file are passed over: 0x41 gives Reserved and not Basic
    // Latin, and a value above 0xFFFF gives null.
    EXPECT_EQ(blocks.GetUnicodeBlockByValue(0xF041, nullptr, true)->BlockName, "Symbol");
    EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x41, nullptr, true)->BlockName, "Reserved");
    EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x10000, nullptr, true), nullptr);
    EXPECT_EQ(blocks.GetUnicodeBlockByValue(0x41, basic, false), basic);
    EXPECT_EQ(blocks.PRCBlock()->Size, 24068);

    TUnicodeBlocks extended;
    // Extending fills the gaps, so each entry starts right after the one before and the last ends
    // at 0x10FFFF. Even 0x2FE0, which had no block above, is covered.
    extended.Extend(blocks);
    qint64 next = 0;
    for (int i = 0; i < extended.Count(); ++i) {
        EXPECT_EQ(extended.Item(i)->StartCode, next) << i;
        next = qint64(extended.Item(i)->EndCode) + 1;
    }
    EXPECT_EQ(next, 0x110000);

    TUnicodePlanes planes;
    planes.FromBlocks(blocks);
    EXPECT_EQ(planes.MinPlane(), 0);
    EXPECT_EQ(planes.MaxPlane(), 16);
    // The index is a position in the list and not the plane number, because planes without blocks,
    // such as 4, are left out.
    const int one = planes.GetPlaneIndex(1);
    ASSERT_GE(one, 0);
    EXPECT_EQ(planes.Item(one)->PlaneName, "Supplementary Multilingual Plane");
    EXPECT_EQ(planes.Item(one)->StartCode, 0x10000);
    // A plane ends with its last block, so this is 0x1FBFF and not 0x1FFFF.
    EXPECT_EQ(planes.Item(one)->EndCode, 0x1FBFF);
    EXPECT_FALSE(planes.PlaneExists(4));
    EXPECT_EQ(TUnicodePlanes::GetPlaneName(0x1F600), "Supplementary Multilingual Plane");
    // The name needs no loaded planes. The number is the code divided by 0x10000, so 0x30000 gives
    // 3, and even 0x110000, past the last code point, gives 17.
    EXPECT_EQ(TUnicodePlanes::GetPlaneName(0x30000), "Plane 3");
    EXPECT_EQ(TUnicodePlanes::GetPlaneName(0x110000), "Plane 17");
}

TEST(UnicodeScripts, RangesAndNames)
{
    TUnicodeScripts scripts;
    scripts.LoadFromBytes("0041..005A    ; Latin # L&  [26] LATIN CAPITAL LETTER A..Z\n"
                          "A840..A873    ; Phags_Pa\n"
                          "0020          ; Common # Zs       SPACE\n"
                          "0100..0010    ; Latin\n"
                          "# 0061..007A ; Latin\n"
                          "1400..167F    ; Canadian_Aboriginal\n");
    // Six lines give four ranges: the reversed 0100..0010 and the commented line are dropped,
    // while 0020 alone becomes a range of one.
    ASSERT_EQ(scripts.Count(), 4);
    EXPECT_EQ(scripts.Item(0)->StartCode, 0x20); // sorted by start
    EXPECT_EQ(scripts.Item(0)->EndCode, 0x20);
    // Underscores in names turn into spaces, but this name gets a hyphen.
    EXPECT_EQ(scripts.GetScriptBlock(0xA850)->Name, "Phags-Pa");
    EXPECT_EQ(scripts.GetScriptBlock(0x1400)->Name, "Canadian Aboriginal");
    EXPECT_EQ(scripts.GetScript(0x41), TagSignature('l', 'a', 't', 'n'));
    EXPECT_EQ(scripts.GetScript(0x30), cScriptUnknown); // between two ranges
    // This code point lies in a range whose script has no tag here, which is a different answer
    // from lying in no range.
    EXPECT_EQ(scripts.GetScript(0x1500), cScriptNoTag);
    ASSERT_EQ(scripts.Scripts().size(), 4);
    // Scripts() does not follow the order of the ranges: Latin leads here, while the first range
    // is Common at 0x20.
    EXPECT_EQ(scripts.Scripts()[0].Script, TagSignature('l', 'a', 't', 'n'));
}

// Every script of the shipped file that we give an OpenType tag gets one of
// the tags fontTools gives it.
TEST(UnicodeScriptsOracle, TagsAgreeWithFontTools)
{
    TUnicodeScripts scripts;
    scripts.LoadFromFile(UnicodeFile("Scripts.txt"));
    ASSERT_GT(scripts.Count(), 2000);
    QMap<QString, quint32> tagOfName;
    // Names go back to the spelling of the file, because the script receives them as arguments and
    // its answers are matched by that spelling.
    for (int i = 0; i < scripts.Count(); ++i)
        tagOfName.insert(QString(scripts.Item(i)->Name).replace(u' ', u'_').replace("Phags-Pa", "Phags_Pa"),
                         scripts.Item(i)->Script);
    const QByteArray out = test::runOracle("script_tags.py", tagOfName.keys());
    ASSERT_FALSE(out.isEmpty());
    int checked = 0;
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split('\t');
        const QString name = QString::fromLatin1(f[0]);
        const quint32 ours = tagOfName.value(name);
        // The neutral values lie at or below cScriptMixed, and a name absent from the map gives 0,
        // so both are skipped.
        if (ours <= cScriptMixed)
            continue;
        ++checked;
        const QStringList theirs = QString::fromLatin1(f.value(1)).split(',', Qt::SkipEmptyParts);
        // fontTools can list several tags for one script, and one match is enough. Short tags are
        // padded with blanks, hence the try with and without them.
        EXPECT_TRUE(theirs.contains(TagSignatureToString(ours).trimmed()) ||
                    theirs.contains(TagSignatureToString(ours)))
            << name.toStdString() << ": ours " << TagSignatureToString(ours).toStdString() << ", fontTools "
            << f.value(1).constData();
    }
    // Without this floor the test would also pass if nearly every script had been skipped.
    EXPECT_GT(checked, 120);
    // the neutral values
    EXPECT_EQ(tagOfName.value("Common"), cScriptCommon);
    EXPECT_EQ(tagOfName.value("Inherited"), cScriptInherited);
}

// Lines made of the files' own separators and digits in random order load
// without a crash; whatever parses keeps the lists' invariants.
TEST(UnicodeParsers, RandomLinesLoadSafely)
{
    static const char alphabet[] = "0123456789ABCDEFabcdefxz;;;..# <>_\t\r\n";
    // The fixed seed repeats the same texts in every run, so a failure can be reproduced.
    QRandomGenerator random(7);
    for (int round = 0; round < 200; ++round) {
        QByteArray text;
        // The length is drawn once, from 0 to 399, so empty input can occur too. The - 1 below
        // keeps the terminating zero of the alphabet out of the text.
        for (int k = int(random.bounded(400)); k > 0; --k)
            text.append(alphabet[random.bounded(int(sizeof(alphabet) - 1))]);
        TUnicodeNames names;
        names.LoadFromBytes(text);
        // Equal neighbours are allowed, since random text can name a code point twice.
        for (int i = 1; i < names.Count(); ++i)
            EXPECT_LE(names.Item(i - 1)->UnicodeValue, names.Item(i)->UnicodeValue);
        TUnicodeBlocks blocks;
        blocks.LoadFromBytes(text);
        blocks.CalculateBlockSizes(names);
        TUnicodePlanes planes;
        planes.FromBlocks(blocks);
        TUnicodeScripts scripts;
        scripts.LoadFromBytes(text);
        for (int i = 0; i < scripts.Count(); ++i)
            EXPECT_GE(scripts.Item(i)->EndCode, scripts.Item(i)->StartCode);
        // The result is ignored. The lookup only has to survive whatever ranges were parsed, even
        // none, for a code point from 0 to 0x10FFFF.
        scripts.GetScript(random.bounded(0x110000));
    }
}

} // namespace
} // namespace vt
