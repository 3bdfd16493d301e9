// The font container's FONT block and its own records: header and sections,
// the glyph-outline offset table, characters and variation sequences whose
// glyph is missing, and the older header without the subsets' offset.
#include "DocumentTestData.h"

#include "framework/UnitWarningCollector.h"
#include "framework/utils.streams.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QCoreApplication>
#include <QtEndian>

#include <memory>

using namespace vt;
using namespace vt::test;

namespace {

// Header fields by their byte offset.
constexpr int kGlyphOutlinesAt = 44;
// The characters' section directly follows the glyph outlines, so the difference between this
// offset and the one before it is the size of the outline section.
constexpr int kCharactersAt = 48;
constexpr int kFeatureSetAt = 52;
constexpr int kNamesAt = 32;
constexpr int kHintingAt = 68;
constexpr int kNoteAt = 72;
// The last field of the 80-byte header. A version-18 header ends right before it.
constexpr int kSubsetsAt = 76;

// Reads four bytes at an offset that need not be aligned. There is no bounds check, so aAt + 4
// must lie within the array.
quint32 LE32(const QByteArray &aBytes, int aAt) { return qFromLittleEndian<quint32>(aBytes.constData() + aAt); }

// The character and variation-sequence records are big-endian, unlike the header and the
// glyph-offset table, which LE32 reads.
QByteArray BE(quint32 aValue)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(aValue, bytes.data());
    return bytes;
}

// Collects the repairs reported while it lives.
struct WarningListener {
    QStringList texts;
    WarningListener()
    {
        // The lambda holds a pointer to this object, so the listener must not be copied or moved
        // while it is registered.
        TWarningCollector::SetListener([this](const QString &aText) { texts << aText; });
    }
    // Without this the collector would keep calling into a destroyed object once the test is over.
    ~WarningListener() { TWarningCollector::SetListener({}); }
};

// A small font: .notdef, space, A with a composite Aacute-like glyph, a
// variation sequence, gasp ranges and kept tables.
void MakeFont(TFontContainer &aFont)
{
    // The glyph order is fixed and later tests rely on it: .notdef 0, space 1, A 2, A.alt 3 and
    // Acomp 4. With five glyphs, indexes such as 50 and 99 are certain to be missing.
    aFont.Init(false, 0);
    aFont.BeginUpdate();
    TGlyphContainer *a = AddMapped(aFont, QStringLiteral("A"), {0x41});
    TGlyphContainer *alt = AddMapped(aFont, QStringLiteral("A.alt"));
    TGlyphContainer *composite = AddMapped(aFont, QStringLiteral("Acomp"), {0xC1});
    composite->Layers().AddMaster(aFont.FontMasters().DefaultMaster());
    composite->MainOutline()->AddGlyphMember(a);
    aFont.UniVarSequences().AddSequence(0x41, 0xFE00, alt);
    aFont.GaspRanges().Generate(400);
    aFont.UnknownTables() = {TKeptTable{TTag("ABCD"), QByteArray("\1\2\3", 3)}};
    // A kept table without data, so that the round trip covers a length of 0.
    aFont.HintingTables() = {TKeptTable{TTag("fpgm"), QByteArray()}};
    aFont.GetFeatureSet().AddFeature(TagSignature('l', 'i', 'g', 'a'));
    aFont.EndUpdate(false);
}

QByteArray FontBlock(TFontContainer &aFont)
{
    return Written([&](QIODevice &s) { aFont.SaveToProjectStreamEx(s); });
}

// Loads the block into a new container and saves that one again. Comparing the two blocks checks
// reader and writer together, without going through the model field by field.
QByteArray Loaded(const QByteArray &aBlock)
{
    TFontContainer loaded;
    loaded.BeginUpdate();
    ReadFrom(aBlock, [&](QIODevice &s) { loaded.LoadFromProjectStreamEx(s); });
    loaded.EndUpdate(false);
    return FontBlock(loaded);
}

// The font id is the container's own.
QByteArray WithoutFontId(QByteArray aBlock) { return aBlock.replace(4, 4, QByteArray(4, '\0')); }

// Empty when equal apart from the font id, else where they part.
std::string Difference(const QByteArray &aActual, const QByteArray &aExpected)
{
    // Bytes 4 to 7 hold the font id, which differs between the saved container and the one loaded
    // from it. Both sides get zeros there before they are compared.
    const QByteArray a = WithoutFontId(aActual), e = WithoutFontId(aExpected);
    if (a == e)
        return {};
    qsizetype at = 0;
    // Stops at the end of the shorter array. If one block is just the start of the other, the
    // reported position is the shorter size and its hex text is empty.
    while (at < qMin(a.size(), e.size()) && a[at] == e[at])
        ++at;
    return QStringLiteral("sizes %1 and %2, first difference at %3: %4 against %5")
        .arg(a.size())
        .arg(e.size())
        .arg(at)
        .arg(QString::fromLatin1(a.mid(at, 16).toHex()), QString::fromLatin1(e.mid(at, 16).toHex()))
        .toStdString();
}

// A glyph-outline section read into a new font.
std::unique_ptr<TFontContainer> LoadedOutlines(const QByteArray &aSection)
{
    auto loaded = std::make_unique<TFontContainer>();
    loaded->BeginUpdate();
    // The section is read on its own, with no header and no other sections around it. What the
    // reader throws passes through to the caller.
    ReadFrom(aSection, [&](QIODevice &s) { loaded->LoadGlyphOutlinesFromStreamVX14(s); });
    loaded->EndUpdate(false);
    return loaded;
}

// The names come in index order, so comparing two of these lists checks the order as well as the
// names.
QStringList NamesOf(TFontContainer &aFont)
{
    QStringList names;
    for (int i = 0; i < aFont.Count(); ++i)
        names << aFont[i]->Name();
    return names;
}

TEST(FontProjectStream, TheHeaderNamesEverySectionAndTheBlockReadsBack)
{
    TFontContainer font;
    MakeFont(font);
    const QByteArray block = FontBlock(font);
    EXPECT_EQ(LE32(block, 0), 20u);
    EXPECT_EQ(LE32(block, 4), font.FontId());
    // The first section offset in the header. The axes begin at 80, directly behind the last
    // header field.
    EXPECT_EQ(LE32(block, 12), 80u) << "the axes follow the header";
    // An offset of 0 means that the block has no such section.
    EXPECT_EQ(LE32(block, kNamesAt), 0u);
    EXPECT_EQ(LE32(block, kNoteAt), 0u);
    EXPECT_EQ(LE32(block, kSubsetsAt), 0u) << "no variable-font subsets";
    EXPECT_EQ(Difference(Loaded(block), block), "");

    // With a subset its section follows the hinting tables.
    font.VariableFonts().Add(std::make_unique<TVFVariableFont>())->SetName(QStringLiteral("Sub"));
    const QByteArray withSubset = FontBlock(font);
    // The hinting tables are written once more by themselves to learn their length. Their offset
    // plus that length is where the subsets must begin.
    const QByteArray hinting = Written([&](QIODevice &s) { font.HintingTables().SaveToStream(s); });
    EXPECT_EQ(LE32(withSubset, kSubsetsAt), LE32(withSubset, kHintingAt) + hinting.size());
    EXPECT_EQ(Difference(Loaded(withSubset), withSubset), "");
}

// A version-18 header is 76 bytes long: no subsets' offset.
TEST(FontProjectStream, AVersion18BlockLoadsFromItsShorterHeader)
{
    TFontContainer font;
    MakeFont(font);
    const QByteArray block = FontBlock(font);
    // Cuts bytes 76 to 79, the subsets' offset, out of the header, which moves everything behind
    // it forward by 4.
    QByteArray older = block.left(76) + block.mid(80);
    qToLittleEndian<quint32>(18, older.data());
    // The stored offsets have to follow the move: the axes at 80, for example, are now at 76. A 0
    // stands for an absent section and must stay 0, since subtracting 4 would wrap it into a huge
    // offset.
    for (int at = 12; at < 76; at += 4)
        if (const quint32 offset = LE32(older, at); offset > 0)
            qToLittleEndian<quint32>(offset - 4, older.data() + at);
    // The loaded font is saved with the present header, so the result must match the original
    // block and not the shortened one.
    EXPECT_EQ(Difference(Loaded(older), block), "");
}

TEST(FontProjectStream, TheGlyphOffsetTableEndsAtTheSectionsEnd)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    AddMapped(font, QStringLiteral("A"), {0x41});
    font.EndUpdate(false);
    // The font has .notdef, space and A, so the offset table below has three entries, in bytes 12
    // to 23.
    ASSERT_EQ(font.Count(), 3);
    const QByteArray block = FontBlock(font);
    // The section reaches from its own offset to that of the characters, which come next in the
    // block.
    const QByteArray section = block.mid(LE32(block, kGlyphOutlinesAt),
                                         LE32(block, kCharactersAt) - LE32(block, kGlyphOutlinesAt));
    EXPECT_EQ(LE32(section, 0), 10u);
    EXPECT_EQ(LE32(section, 4), 3u);
    EXPECT_EQ(LE32(section, 8), 3u);
    // The entries hold the end of a record counted from the start of the section. The third one,
    // at 12 + 2 × 4 = 20, belongs to the last glyph and so equals the section's size.
    EXPECT_EQ(LE32(section, 20), quint32(section.size()));
    for (int entry = 0; entry < 3; ++entry)
        EXPECT_EQ(LE32(section, 12 + entry * 4) % 4, 0u) << "records are padded to 4 bytes";
}

// The reader seeks to each record's recorded end, so bytes a record's reader
// leaves behind do not shift the next glyph.
TEST(FontProjectStream, ARecordNotReadToItsEndDoesNotShiftTheNext)
{
    TFontContainer font;
    MakeFont(font);
    QByteArray section = Written([&](QIODevice &s) { font.SaveGlyphOutlinesToProjectStream(s); });
    const int count = int(LE32(section, 4));
    // Entry 0 is the end of the first record. It is read before the table is changed, because the
    // insertion point depends on the old value.
    const quint32 firstEnd = LE32(section, 12);
    // Eight bytes keep the records aligned to 4. They lie behind the first record's real data but,
    // after the loop below, within its recorded end.
    section.insert(firstEnd, QByteArray(8, '\xAB'));
    // The first end moves too, which makes the inserted bytes part of record 0. The later ends
    // move because their data did.
    for (int entry = 0; entry < count; ++entry)
        qToLittleEndian<quint32>(LE32(section, 12 + entry * 4) + 8, section.data() + 12 + entry * 4);

    EXPECT_EQ(NamesOf(*LoadedOutlines(section)), NamesOf(font));
}

// Enough glyphs for the records to be read in several batches at once: a
// composite finds a glyph of another batch, a cycle of components is broken
// only once every glyph is connected (at its first glyph, as in order), and
// of two damaged records the one reading in order would meet first is the
// one reported.
TEST(FontProjectStream, ManyGlyphRecordsReadAsInOrder)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    // The characters lie in the private use area, from U+E000 to U+E2BB. With .notdef and space in
    // front, the font has 702 glyphs.
    for (int i = 0; i < 700; ++i)
        AddMapped(font, QStringLiteral("g%1").arg(i), {0xE000 + i});
    TGlyphContainer *composite = font[650];
    composite->Layers().AddMaster(font.FontMasters().DefaultMaster());
    // The two glyphs are 640 places apart, which puts them into different batches when the records
    // are read.
    composite->MainOutline()->AddGlyphMember(font[10]);
    // Past the editor's own guard against cycles, as a damaged file may hold.
    for (const auto &[from, to] : {std::pair{660, 661}, std::pair{661, 660}}) {
        font[from]->Layers().AddMaster(font.FontMasters().DefaultMaster());
        font[from]->MainOutline()->Elements().AddComponent()->Component().SetGlyph(font[to]);
    }
    font.EndUpdate(false);
    const QByteArray section = Written([&](QIODevice &s) { font.SaveGlyphOutlinesToProjectStream(s); });

    const std::unique_ptr<TFontContainer> read = LoadedOutlines(section);
    TFontContainer &loaded = *read;
    ASSERT_EQ(NamesOf(loaded), NamesOf(font));
    // The pointer must be the loaded font's own glyph 10, so the stored index was resolved within
    // the new container.
    ASSERT_EQ(loaded[650]->ComponentGlyphs(), QList<TGlyphContainer *>{loaded[10]});
    // The cycle 660 to 661 to 660 is broken at its lower index: 660 loses its component and 661
    // keeps the one that places 660.
    EXPECT_TRUE(loaded[660]->ComponentGlyphs().isEmpty());
    EXPECT_EQ(loaded[661]->ComponentGlyphs(), QList<TGlyphContainer *>{loaded[660]});
    // The glyphs connected in order in the font itself break the cycle alike.
    font.BeginUpdate();
    // The source font still holds the unbroken cycle, so it goes through the same repair before
    // the two are compared byte by byte.
    font.InitCompositeConnections();
    font.EndUpdate(false);
    EXPECT_EQ(Written([&](QIODevice &s) { loaded.SaveGlyphOutlinesToProjectStream(s); }),
              Written([&](QIODevice &s) { font.SaveGlyphOutlinesToProjectStream(s); }));

    // Glyph 100's end points past the data; glyph 600's record claims more
    // bytes than it has.
    QByteArray damaged = section;
    // The offset table starts behind three 4-byte fields.
    const qsizetype table = 12;
    // Moves the recorded end of glyph 100 to 4 bytes past the end of the section.
    qToLittleEndian<quint32>(quint32(section.size() + 4), damaged.data() + table + 100 * 4);
    // Record 600 starts where record 599 ends, so entry 599 leads to its first field. That field
    // is set to the size of the whole section, more than is left from there.
    qToLittleEndian<quint32>(quint32(section.size()), damaged.data() + LE32(section, table + 599 * 4));
    TFontContainer broken;
    QString message;
    // The message is kept because both damaged records raise an error, and the text tells which of
    // them was reported. "lies outside the data" belongs to glyph 100, the earlier one.
    try {
        ReadFrom(damaged, [&](QIODevice &s) { broken.LoadGlyphOutlinesFromStreamVX14(s); });
    } catch (const Exception &e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("lies outside the data"))) << message.toStdString();
}

TEST(FontProjectStream, CharactersOfMissingGlyphsAreSkippedAndReported)
{
    TFontContainer font;
    MakeFont(font);
    // A count of 3 and then pairs of character and glyph index: 0x42 with glyph 2, 0x43 with 99
    // and 0x44 with -1. The font has five glyphs, so the last two pairs have no target.
    const QByteArray record = BE(3) + BE(0x42) + BE(2) + BE(0x43) + BE(99) + BE(0x44) + BE(quint32(-1));
    // Created after MakeFont, so that the texts counted below come from the reads alone.
    WarningListener warnings;
    ReadFrom(record, [&](QIODevice &s) { font.LoadChararactersFromStream(s); });
    ASSERT_EQ(font.Characters().Count(), 1) << "a full replacement";
    // The survivor is 0x42. The characters 0x41 and 0xC1 that MakeFont had mapped are gone with
    // the replacement.
    EXPECT_EQ(font.Characters().GetItem(0)->Codepoint(), 0x42);
    EXPECT_EQ(warnings.texts.size(), 2);
    // The undo record has the same layout, but its one character joins the one already there,
    // which makes 2.
    ReadFrom(BE(1) + BE(0x45) + BE(2), [&](QIODevice &s) { font.LoadChararactersUndo(s); });
    EXPECT_EQ(font.Characters().Count(), 2) << "an undo adds";

    // Sequences are stored as base, selector and glyph index. Glyph 3 exists and is A.alt; glyph
    // 50 does not, so the second sequence is dropped.
    ReadFrom(BE(2) + BE(0x41) + BE(0xFE00) + BE(3) + BE(0x41) + BE(0xFE01) + BE(50),
             [&](QIODevice &s) { font.LoadUVSFromStream(s); });
    ASSERT_EQ(font.UniVarSequences().Count(), 1);
    EXPECT_EQ(font.UniVarSequences().Items(0).Glyph, font[3]);
    // The listener keeps collecting: two texts from the characters and one more from the
    // sequences.
    EXPECT_EQ(warnings.texts.size(), 3);
}

// The feature set's section is read beside the glyph records; what it raises
// still comes after the glyphs and characters are read, and a damaged glyph
// section is what a block damaged in both reports, as reading in order did.
TEST(FontProjectStream, AFeatureSetFailureComesAfterTheSectionsBeforeIt)
{
    TFontContainer font;
    MakeFont(font);
    const QByteArray block = FontBlock(font);
    QByteArray badFeatures = block;
    // Overwrites the first field of the feature-set section and leaves the rest of the block as it
    // was.
    qToLittleEndian<quint32>(0x7FFFFFFF, badFeatures.data() + LE32(block, kFeatureSetAt));
    QByteArray badBoth = badFeatures;
    // A glyph count beyond the data.
    qToLittleEndian<quint32>(0x0FFFFFFF, badBoth.data() + LE32(block, kGlyphOutlinesAt) + 8);

    // Loads a damaged block and returns the message, or an empty string if nothing was thrown. The
    // container outlives the exception, so aCharacters shows how far the loading had come.
    const auto failure = [](const QByteArray &aBlock, int &aCharacters) {
        TFontContainer loaded;
        loaded.BeginUpdate();
        QString message;
        try {
            ReadFrom(aBlock, [&](QIODevice &s) { loaded.LoadFromProjectStreamEx(s); });
        } catch (const Exception &error) {
            message = error.Message();
        }
        aCharacters = loaded.Characters().Count();
        loaded.EndUpdate(false);
        return message;
    };
    int characters = 0;
    EXPECT_TRUE(failure(badFeatures, characters).contains(QStringLiteral("Unsupported OpenType feature format")));
    EXPECT_EQ(characters, font.Characters().Count()) << "the characters were read first";
    const QString both = failure(badBoth, characters);
    // An empty message would also pass the next check, since it cannot contain "OpenType". This
    // line makes sure that an error was raised at all.
    EXPECT_FALSE(both.isEmpty());
    EXPECT_FALSE(both.contains(QStringLiteral("OpenType"))) << both.toStdString();
}

TEST(FontProjectStream, CountsBeyondTheDataAreRefusedBeforeAllocating)
{
    TFontContainer font;
    MakeFont(font);
    const struct {
        // The records claim far more entries than they hold. The characters' count is 0x10000000,
        // and at 8 bytes for a pair that would need 2 GiB, while 4 bytes follow.
        const char *what;
        QByteArray record;
        std::function<void(QIODevice &)> read;
    } cases[] = {
        {"characters", BE(0x10000000) + BE(0x41), [&](QIODevice &s) { font.LoadChararactersFromStream(s); }},
        {"sequences", BE(0x7FFFFFFF), [&](QIODevice &s) { font.LoadUVSFromStream(s); }},
        {"glyph table", QByteArray::fromHex("0a000000ffffff0fffffff0f"),
         [&](QIODevice &s) { font.LoadGlyphOutlinesFromStreamVX14(s); }},
        {"gasp", QByteArray::fromHex("01000000ffffff7f"), [&](QIODevice &s) { font.GaspRanges().LoadFromStream(s); }},
        {"kept tables", QByteArray::fromHex("0200000000010000"),
         [&](QIODevice &s) { font.UnknownTables().LoadFromStream(s); }},
    };
    // EReadError is the type to expect: the count has to be checked against the remaining data,
    // and an allocation failure would be a different exception.
    for (const auto &c : cases)
        EXPECT_THROW(ReadFrom(c.record, c.read), EReadError) << c.what;
}

TEST(FontProjectStream, SmallRecordsReadBack)
{
    TFontContainer font;
    MakeFont(font);
    TGaspRanges gasp;
    ReadFrom(Written([&](QIODevice &s) { font.GaspRanges().SaveToStream(s); }),
             [&](QIODevice &s) { gasp.LoadFromStream(s); });
    // MakeFont generated the ranges for weight 400. The last limit, 0xFFFF, is the value that
    // closes a gasp table and covers the remaining sizes, and 15 sets its four behavior flags
    // together.
    ASSERT_EQ(gasp.size(), 3u);
    EXPECT_EQ(gasp[2].RangeMaxPPEM, 0xFFFF);
    EXPECT_EQ(gasp[2].RangeGaspBehavior, 15);

    THintingTables hinting;
    ReadFrom(Written([&](QIODevice &s) { font.HintingTables().SaveToStream(s); }),
             [&](QIODevice &s) { hinting.LoadFromStream(s); });
    EXPECT_EQ(hinting, font.HintingTables()) << "a table of 0 bytes";
    TUnknownTables unknown;
    // The four bytes are the little-endian number 1 and nothing more, so the reader must not look
    // for a table count behind it.
    ReadFrom(QByteArray::fromHex("01000000"), [&](QIODevice &s) { unknown.LoadFromStream(s); });
    EXPECT_TRUE(unknown.empty()) << "a version-1 record holds nothing";

    // The two tags differ in case alone and have to remain separate tables.
    unknown = {TKeptTable{TTag("cvt "), QByteArray("a")}, TKeptTable{TTag("CVT "), QByteArray("b")}};
    ASSERT_NE(unknown.TableByTag(TTag("CVT ")), nullptr);
    EXPECT_EQ(unknown.TableByTag(TTag("CVT "))->fData, "b");
    EXPECT_EQ(unknown.TableByTag(TTag("cvt"))->fData, "a") << "a short tag is padded with blanks";
    // "Cvt " matches neither spelling, so the lookup does not fall back to ignoring case.
    EXPECT_EQ(unknown.TableByTag(TTag("Cvt ")), nullptr);
}

TEST(FontProjectStream, GlyphOrderAndNameRecordsBringBackWhatTheyStored)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    AddMapped(font, QStringLiteral("A"), {0x41});
    AddMapped(font, QStringLiteral("B"), {0x42});
    const QStringList before{font[0]->Name(), font[1]->Name(), "A", "B"};
    // A sort that swapped the first two glyphs, not yet renumbered.
    font.MoveGlyph(0, 1);
    // Has to be written before UpdateIndexes, while the glyphs still carry the indexes from before
    // the move.
    const QByteArray order = Written([&](QIODevice &s) { font.SaveGlyphOrderToStream(s); });
    // Read as little-endian words this is 1, 0, 2, 3: the old index of the glyph now at each
    // position, with the first two swapped.
    EXPECT_EQ(order.toHex(), "01000000000000000200000003000000");
    // From here on the glyphs carry their new positions as indexes, and the record alone still
    // knows the old order.
    font.UpdateIndexes();
    ReadFrom(order, [&](QIODevice &s) { font.RestoreGlyphOrderFromStream(s); });
    // Restoring only marks the glyphs with their old places. The sort by that mark is what moves
    // them back.
    font.SortGlyphs(gsbGlyphReorderIndex);
    QStringList after;
    for (int i = 0; i < font.Count(); ++i)
        after << font[i]->Name();
    EXPECT_EQ(after, before);

    const QByteArray names = Written([&](QIODevice &s) { font.SaveGlyphNamesToStream(s); });
    font[2]->SetName(QStringLiteral("renamed"));
    ReadFrom(names, [&](QIODevice &s) { font.LoadGlyphNamesFromStream(s); });
    // The name returns to the glyph at the index it was saved from, here 2.
    EXPECT_EQ(font[2]->Name(), "A");
    font.EndUpdate(false);
}

TEST(GaspRanges, DefaultsSortAndMetrics)
{
    TGaspRanges ranges;
    // The first limit drops as the weight grows. 400 and 699 both give 8 and 700 gives 7, so the
    // step lies exactly at 700.
    for (auto [weight, limit] : {std::pair{100, 9}, {400, 8}, {699, 8}, {700, 7}, {900, 7}}) {
        ranges.Generate(weight);
        // The size stays 3 although the same object is used again, so Generate replaces the
        // earlier ranges and does not append to them.
        ASSERT_EQ(ranges.size(), 3u);
        EXPECT_EQ(ranges[0].RangeMaxPPEM, limit) << weight;
    }
    // The values are sums of the gasp table's flag bits: 10 is 8 + 2, symmetric smoothing with
    // gray, and 5 is 4 + 1, symmetric gridfit with gridfit.
    EXPECT_EQ(ranges[0].RangeGaspBehavior, 10);
    EXPECT_EQ(ranges[1].RangeMaxPPEM, 17);
    EXPECT_EQ(ranges[1].RangeGaspBehavior, 5);

    ranges.clear();
    ranges.AddGaspRange(17, 1);
    ranges.AddGaspRange(0xFFFF, 15);
    ranges.AddGaspRange(8, 2);
    // A second range with the limit 17. The sort must keep it behind the first one, so behavior 1
    // comes before 3 in the expected list.
    ranges.AddGaspRange(17, 3);
    ranges.SortRangesByLimit();
    QList<QPair<int, int>> sorted;
    for (const TGaspRange &r : ranges)
        sorted.append({r.RangeMaxPPEM, r.RangeGaspBehavior});
    EXPECT_EQ(sorted, (QList<QPair<int, int>>{{8, 2}, {17, 1}, {17, 3}, {0xFFFF, 15}}));

    TFontContainer font;
    font.Init(false, 0);
    TVariationMetrics &metrics = font.FontMasters().DefaultMaster()->Metrics();
    for (int i = 0; i < 10; ++i)
        metrics.SetGasp(i, 100 + i);
    ranges.clear();
    // Two ranges more than the ten gasp values the metrics were given. The first ten take their
    // limits from there, 100 to 109, and those at 10 and 11 keep their own.
    for (int i = 0; i < 12; ++i)
        ranges.AddGaspRange(i, 0);
    ranges.ProcessMetrics(metrics);
    EXPECT_EQ(ranges[9].RangeMaxPPEM, 109);
    EXPECT_EQ(ranges[10].RangeMaxPPEM, 10);
    EXPECT_EQ(ranges[11].RangeMaxPPEM, 11);
}

struct SequencesFixture : ::testing::Test {
    TFontContainer font;
    TGlyphContainer *alt = nullptr;
    void SetUp() override
    {
        font.Init(false, 0);
        font.BeginUpdate();
        // The one name the text lines can refer to. Lines that name another glyph, such as B, find
        // nothing.
        alt = AddMapped(font, QStringLiteral("A.alt"));
        font.EndUpdate(false);
    }
    QString Loaded(const QString &aText)
    {
        // Loading replaces the list, so the cases can share one font without a rejected line
        // showing the entries of an earlier one.
        font.UniVarSequences().LoadFromText(aText);
        QStringList result;
        for (const TUniVarSequence &s : font.UniVarSequences())
            result << QStringLiteral("%1 %2 %3").arg(s.Base).arg(s.Selector).arg(s.Glyph->Name());
        return result.join(u'|');
    }
};

TEST_F(SequencesFixture, TextLines)
{
    // Numbers may be decimal or hexadecimal with $ or 0x, and exactly one blank separates the
    // fields. Text after the glyph name is ignored. The base ends at 0x10FFFF. The selectors
    // accepted are those of Unicode, FE00 to FE0F and E0100 to E01EF, so 0xFE10 is just above the
    // first range and 0xE00FF just below the second.
    const struct {
        const char *line;
        const char *sequences;
    } cases[] = {
        {"65 65024 A.alt", "65 65024 A.alt"},
        {"$41 $FE00 A.alt", "65 65024 A.alt"},
        {"0x41 0xFE00 A.alt", "65 65024 A.alt"},
        {"65 65024 A.alt and more", "65 65024 A.alt"},
        {"65  65024 A.alt", ""},
        {" 65 65024 A.alt", ""},
        {"41A 65024 A.alt", ""},
        {"-65 65024 A.alt", ""},
        {"65 65024 B", ""},
        {"# Base Selector GlyphName", ""},
        {"65 65024", ""},
        {"0x10FFFF 0xE01EF A.alt", "1114111 917999 A.alt"},
        {"0x110000 0xFE00 A.alt", ""},
        {"65 0xFE10 A.alt", ""},
        {"65 0xE00FF A.alt", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Loaded(QString::fromLatin1(c.line)), QString::fromLatin1(c.sequences)) << c.line;
    EXPECT_EQ(Loaded(QStringLiteral("65 65024 B\r\n66 65024 A.alt\r\n")), "66 65024 A.alt")
        << "the other lines still load";
}

TEST_F(SequencesFixture, TheFileReadsBackWithAnyByteOrderMark)
{
    // The process id keeps test runs that go on at the same time from sharing one file.
    const QString path = QDir::temp().filePath(QStringLiteral("vt-uvs-%1.txt").arg(QCoreApplication::applicationPid()));
    font.UniVarSequences().AddSequence(0x41, 0xFE00, alt);
    font.UniVarSequences().SaveToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    EXPECT_TRUE(written.startsWith("# Unicode Variation Sequences\r\n# Base Selector GlyphName\r\n")) << written.constData();
    // The numbers are written in hexadecimal with at least four digits, so 0x41 becomes 0x0041,
    // and the last line ends with a line break too.
    EXPECT_TRUE(written.endsWith("\r\n0x0041 0xFE00 A.alt\r\n")) << written.constData();

    const QString text = QStringLiteral("66 65025 A.alt\r\n");
    for (const char *encoding : {"utf-8-bom", "utf-16le", "utf-16be"}) {
        QByteArray bytes;
        if (QByteArray(encoding) == "utf-8-bom")
            bytes = "\xEF\xBB\xBF" + text.toUtf8();
        else {
            // For little-endian text the low byte goes first, in the mark as well as in the
            // characters.
            const bool little = QByteArray(encoding) == "utf-16le";
            bytes = little ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            for (QChar c : text) {
                const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
                bytes.append(little ? lo : hi).append(little ? hi : lo);
            }
        }
        // Truncating removes the file of the round before. Otherwise the end of a longer one would
        // remain behind the new text.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        font.UniVarSequences().LoadFromFile(path);
        // One entry is left although the list held 0x41 before, so reading a file replaces the
        // list as reading text does.
        ASSERT_EQ(font.UniVarSequences().Count(), 1) << encoding;
        EXPECT_EQ(font.UniVarSequences().Items(0).Base, 66) << encoding;
    }
    // The file is deleted first, so that the next load fails on a path that no longer exists.
    QFile::remove(path);
    EXPECT_THROW(font.UniVarSequences().LoadFromFile(path), Exception);
    EXPECT_EQ(font.UniVarSequences().Count(), 1) << "a file that cannot be read keeps the list";
}

TEST_F(SequencesFixture, SortAndBinaryEquality)
{
    TUniVarSequences &list = font.UniVarSequences();
    list.AddSequence(0x4E08, 0xE0101, alt);
    list.AddSequence(0x4E08, 0xE0100, alt);
    list.AddSequence(0x41, 0xFE00, alt);
    TUniVarSequences copy(&font);
    copy.Assign(list);
    EXPECT_TRUE(copy.EqualsBinary(list));
    list.SortByBase();
    // Sorting goes by base and then by selector: 0x41 comes first, and of the two entries for
    // 0x4E08 the one with 0xE0100 precedes 0xE0101.
    EXPECT_EQ(list.Items(0).Base, 0x41);
    EXPECT_EQ(list.Items(1).Selector, 0xE0100);
    EXPECT_EQ(list.Items(2).Selector, 0xE0101);
    EXPECT_FALSE(copy.EqualsBinary(list)) << "the order counts";
    EXPECT_TRUE(list.Exists(0x41, 0xFE00));
    // The same two numbers in swapped roles must not match, since base and selector are compared
    // separately.
    EXPECT_FALSE(list.Exists(0xFE00, 0x41));

    // This container was not initialized and has no glyphs. Assign looks up the glyph by its index
    // in the target's own font, so it must fail here.
    TFontContainer small;
    TUniVarSequences elsewhere(&small);
    EXPECT_THROW(elsewhere.Assign(list), EArgumentOutOfRangeException) << "the glyph's index is not in that font";
}

TEST(FontProjectStream, SortingGlyphsKeepsLayoutClassesOnTheirGlyphs)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    TGlyphContainer *b = AddMapped(font, QStringLiteral("B"), {0x42});
    TGlyphContainer *a = AddMapped(font, QStringLiteral("A"), {0x41});
    font.EndUpdate();
    TGlyphClass *group = font.GetFeatureSet().GlyphClasses().ForceByName(QStringLiteral("group"));
    // The class stores the glyph's index and no pointer, so a sort has to rewrite the stored
    // number.
    group->AddGlyphByID(a->GetGlyphIndex());
    font.SortGlyphs(gsbName);
    // Before the sort B was at 2 and A right behind it at 3. If that still held, the next check
    // would pass without the class having been updated.
    ASSERT_NE(a->GetGlyphIndex(), b->GetGlyphIndex() + 1) << "the sort moved A before B";
    EXPECT_EQ(group->Glyphs(), (QList<int>{a->GetGlyphIndex()}));
}

} // namespace
