/*
 * Builds fonts in memory and checks how the container keeps glyphs, indexes, names and characters
 * in step while it changes. Init supplies glyph 0 (.notdef) and glyph 1 (space), so the first
 * glyph a test appends gets index 2, and the expected numbers below build on that. Changes are
 * grouped between BeginUpdate and EndUpdate; brackets nest, and glyphs marked for deletion leave
 * the font when the outermost one closes. Other tests cover copying a font, the layout model's
 * access to the glyphs, and the helpers for names, progress and drawing options.
 */
#include "DocumentTestData.h"

#include "framework/utils.garbagecollector.h"
#include "layout/OpenTypeFeatureSet.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"

#include <QBuffer>

#include <set>

using namespace vt;
using namespace vt::test;

namespace {

// Counts insertion events and ignores the others, whose handlers are empty because the interface
// requires them.
class InsertCounter : public IFontContainerEventListener {
public:
    void BeginDispatch(TFontContainerEventManager *) override {}
    void EndDispatch(TFontContainerEventManager *) override {}
    void FontChanged(TFontContainerEventManager *, TFontChangeStates) override {}
    void GlyphsInserted(TFontContainerEventManager *, const TGlyphContainerList &aGlyphs) override
    {
        ++fCalls;
        // Holds the size of the latest batch, not a sum, so it has to be read together with
        // fCalls: one call with two glyphs differs from two calls with one.
        fGlyphs = int(aGlyphs.size());
    }
    void GlyphsChanged(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphsDeleted(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphPropertiesChanged(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphOutlineSelectionChanged(TFontContainerEventManager *, const TGlyphContainerList &) override {}
    void GlyphSyncSelection(TFontContainerEventManager *) override {}
    int fCalls = 0;
    int fGlyphs = 0;
};

} // namespace

TEST(FontContainer, InitMakesANewPlainOrSymbolFont)
{
    struct Case {
        bool symbol;
        // The code points expected on glyph 1. A plain font maps the space and the no-break space
        // to it, a symbol font just U+F020, and the symbol font also has the top bit of the first
        // code page range set.
        QList<qint64> mapped;
        quint32 codePageRange1;
    };
    for (const Case &c : {Case{false, {0x20, 0xA0}, 0}, Case{true, {0xF020}, 0x80000000u}}) {
        SCOPED_TRACE(c.symbol);
        TFontContainer font;
        auto counter = std::make_shared<InsertCounter>();
        font.AddListener(counter);
        font.Init(c.symbol, 0);
        // The test still holds its own shared pointer, so the counters can be read after the
        // container has let the listener go.
        font.RemoveListener(counter.get());

        ASSERT_EQ(font.Count(), 2);
        EXPECT_EQ(font[0]->Name(), ".notdef");
        EXPECT_EQ(font[1]->Name(), "space");
        EXPECT_TRUE(font[0]->MainOutline()->HasOutlines());
        EXPECT_EQ(font[1]->Layers().DefaultMaster()->Metrics().AdvanceWidth(), 550);
        // Together with the loop below this pins the mapping down: the expected code points are
        // there, and no others.
        EXPECT_EQ(font.Characters().Count(), c.mapped.size());
        for (qint64 cp : c.mapped)
            EXPECT_EQ(font.GlyphIndexByCodepoint(cp), 1);
        EXPECT_EQ(font.fGlobalMetrics.CodePageRange1(), c.codePageRange1);
        EXPECT_EQ(font.fGlobalMetrics.UnitsPerEm(), 2048);
        EXPECT_EQ(font.fGlobalMetrics.VendID(), TTag("KV  "));
        EXPECT_EQ(font.FontMasters().Count(), 1);
        ASSERT_EQ(font.GaspRanges().size(), 1u);
        EXPECT_EQ(font.GaspRanges()[0].RangeMaxPPEM, 65535);
        EXPECT_EQ(font.GaspRanges()[0].RangeGaspBehavior, 10);
        // Both glyphs are reported in a single call, since insertions are gathered until the
        // update ends.
        EXPECT_EQ(counter->fCalls, 1);
        EXPECT_EQ(counter->fGlyphs, 2);
        EXPECT_TRUE(font[1]->fStates.IsEmpty()) << "states are reset after the dispatch";
    }
}

TEST(FontContainer, FontIdsDifferWithinOneTick)
{
    // A set drops duplicates, so 20 entries for 20 fonts means that no id was given twice. The
    // loop makes the fonts so fast that an id taken from the clock alone would repeat.
    std::set<quint32> ids;
    std::vector<std::unique_ptr<TFontContainer>> fonts;
    for (int i = 0; i < 20; ++i) {
        fonts.push_back(std::make_unique<TFontContainer>());
        ids.insert(fonts.back()->FontId());
    }
    EXPECT_EQ(ids.size(), 20u);
}

TEST(FontContainer, DeletionWaitsForTheOutermostEndUpdate)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    // Indexes from here: A is 2, B is 3 and C is 4, which makes five glyphs with the two from
    // Init.
    AddMapped(font, "A", {0x41});
    TGlyphContainer *b = AddMapped(font, "B", {0x42});
    AddMapped(font, "C", {0x43});
    font.EndUpdate();

    font.BeginUpdate();
    font.BeginUpdate();
    // The state only marks the glyph. DeleteMarkedGlyphs then takes its characters away at once,
    // but the glyph stays in the list while an update is open, so b may still be read after the
    // inner EndUpdate.
    b->ChangeStates({gsDeletePending}, {});
    font.DeleteMarkedGlyphs();
    font.EndUpdate();
    EXPECT_EQ(font.Count(), 5) << "still there after the inner EndUpdate";
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x42), -1) << "its characters went at once";
    EXPECT_TRUE(b->fCodepoints.IsEmpty());
    font.EndUpdate();

    // B is gone and C has moved from 4 to 3. The name look-up, the character look-up and the index
    // the glyph itself reports must agree on the new place.
    ASSERT_EQ(font.Count(), 4);
    EXPECT_EQ(font.GlyphIndexByName("B"), -1);
    EXPECT_EQ(font.GlyphIndexByName("C"), 3);
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x43), 3);
    EXPECT_EQ(font[3]->GetGlyphIndex(), 3);
}

// A glyph marked deleted in an update without DeleteMarkedGlyphs: its
// characters leave with it, so neither a look-up nor the font's end reads
// the glyph once it is freed (freed at once here, the collector being off).
TEST(FontContainer, CharactersOfAGlyphDeletedInAnUpdateLeaveWithIt)
{
    // A global switch: with the collector off a removed glyph is freed immediately, so a mapping
    // still pointing at it would be read after its memory is gone. It has to be switched on again
    // before the test ends.
    SetCollectorActive(false);
    auto font = std::make_unique<TFontContainer>();
    font->Init(false, 0);
    font->BeginUpdate();
    TGlyphContainer *b = AddMapped(*font, "B", {0x42});
    AddMapped(*font, "C", {0x43});
    font->EndUpdate();

    font->BeginUpdate();
    // Marked and nothing more: here EndUpdate alone must remove both the glyph and its characters.
    b->ChangeStates({gsDeletePending}, {});
    font->EndUpdate();
    EXPECT_EQ(font->GlyphIndexByName("B"), -1);
    EXPECT_EQ(font->GlyphIndexByCodepoint(0x42), -1);
    EXPECT_EQ(font->GlyphIndexByCodepoint(0x43), font->GlyphIndexByName("C"));
    // The font is destroyed while the collector is still off, so that its clean-up, too, runs
    // against memory that is really freed.
    font.reset();
    SetCollectorActive(true);
}

TEST(FontContainer, LookUpsByNameAndDefinition)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    AddMapped(font, "A", {0x41});
    AddMapped(font, "smile", {0x1F600});
    font.EndUpdate();

    TGlyphContainer *glyph = nullptr;
    // White space around a name is ignored, but case counts, as the failing look-up of "a" shows.
    EXPECT_TRUE(font.GlyphByName("  A ", glyph));
    EXPECT_EQ(glyph->Name(), "A");
    EXPECT_FALSE(font.GlyphByName("a", glyph));
    // A failed look-up clears the pointer, so a caller never keeps the glyph of an earlier search.
    EXPECT_EQ(glyph, nullptr);
    EXPECT_FALSE(font.GlyphByName("   ", glyph));

    // A definition may be a name, a "uni" or "u" form, or a decimal code point: 65 is 0x41 and
    // finds A. "uni00411" has five digits where four are expected, D800 is a surrogate and not a
    // character, and an empty text finds nothing. A null found means that no glyph is expected.
    const struct {
        const char *text;
        const char *found;
    } cases[] = {{"uni0041", "A"}, {"u1F600", "smile"}, {"65", "A"}, {" A ", "A"},
                 {"uni00411", nullptr}, {"uD800", nullptr}, {"", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const bool found = font.GlyphFromDefinition(QString::fromLatin1(c.text), glyph);
        EXPECT_EQ(found, c.found != nullptr);
        if (c.found)
            EXPECT_EQ(glyph->Name(), QString::fromLatin1(c.found));
    }
}

TEST(FontContainer, InsertingRenumbersAtOnceOutsideAnUpdate)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    TGlyphContainer *appended = font.AddGlyph();
    font.EndUpdate();
    EXPECT_EQ(appended->GetGlyphIndex(), 2);

    // No update is open, so the indexes must be right as soon as the call returns: the appended
    // glyph moves from 2 to 3 and the space from 1 to 2, and the character look-up follows.
    TGlyphContainer *first = font.InsertGlyph(0);
    EXPECT_EQ(first->GetGlyphIndex(), 0);
    EXPECT_EQ(appended->GetGlyphIndex(), 3);
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x20), 2);
}

TEST(FontContainer, GlyphsFromCharactersAndDefinitions)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    // From the code point alone the glyph gets its name, its type and an advance width: U+0041
    // becomes a base glyph, the combining U+0301 a mark.
    TGlyphContainer *a = font.AddCharacterEx(0x41);
    TGlyphContainer *acute = font.AddCharacterEx(0x301);
    EXPECT_EQ(a->Name(), "A");
    EXPECT_EQ(a->fOTType, gotBase);
    EXPECT_EQ(a->Layers().DefaultMaster()->Metrics().AdvanceWidth(), 1229);
    EXPECT_EQ(acute->fOTType, gotMark);
    // The letters f and i must exist before the definitions below can use them as components.
    font.AddCharacterEx(0x66);
    font.AddCharacterEx(0x69);

    struct Case {
        const char *definition;
        const char *name;
        int members;
        TGlyphOpenTypeType type;
        int ligatures;
        qint32 codepoint;
    };
    // The name stands before the equals sign and the members after it. Aacute finds its accent by
    // code point and is mapped to U+00C1; f_i and f_f_i match no single character, hence -1, and
    // become ligatures counting 2 and 3 parts. x.alt has no members, stays automatic and shows a
    // ligature count of 2 all the same, so that number says nothing about members.
    const Case cases[] = {
        {"Aacute = A + uni0301", "Aacute", 2, gotBase, 0, 0xC1},
        {"f_i = f + i", "f_i", 2, gotLigature, 2, -1},
        {"f_f_i = f + f + i", "f_f_i", 3, gotLigature, 3, -1},
        {"x.alt", "x.alt", 0, gotAuto, 2, -1},
    };
    for (const Case &c : cases) {
        TGlyphContainer *glyph = font.DoAddGlyphByDefinition(c.definition, font.Count(), true);
        EXPECT_EQ(glyph->Name(), c.name);
        EXPECT_EQ(glyph->MainOutline()->Elements().Count(), c.members) << c.definition;
        EXPECT_EQ(glyph->fOTType, c.type) << c.definition;
        EXPECT_EQ(glyph->fLigaCompCount, c.ligatures) << c.definition;
        EXPECT_EQ(glyph->GetFirstCodePoint(), c.codepoint) << c.definition;
        // Only glyphs built from members have something to attach, so the flag follows the member
        // count.
        EXPECT_EQ(glyph->fAutoAttach, c.members > 0);
    }
    font.EndUpdate(false);

    TFontContainer symbol;
    symbol.Init(true, 0);
    symbol.BeginUpdate();
    // In a symbol font the private-use character gets a name made from its code point, in
    // lower-case digits.
    EXPECT_EQ(symbol.AddCharacterEx(0xF041)->Name(), "uf041");
    symbol.EndUpdate(false);
}

TEST(FontContainer, CharacterPositionsAndIndexRange)
{
    TFontContainer font;
    font.Init(false, 0); // space at glyph 1: U+0020 and U+00A0
    font.BeginUpdate();
    AddMapped(font, "A", {0x41});
    AddMapped(font, "zero", {0x30});
    // Maps a code point to glyph 0, the case that the index range further down has to leave out.
    font.AddCharacter(0x10, 0);
    font.EndUpdate(false);
    // Code points in order: 0x10, 0x20, 0x30, 0x41, 0xA0.
    EXPECT_EQ(font.CharacterIndexByCodepoint(0x30, 5), 2);
    // U+0031 is not mapped and lies between 0x30 at position 2 and 0x41 at position 3. The second
    // argument decides what a miss returns: 1 the next position, 0 the previous one, 2 no
    // position. For a code point that is mapped, as in the line above, it makes no difference.
    EXPECT_EQ(font.CharacterIndexByCodepoint(0x31, 1), 3);
    EXPECT_EQ(font.CharacterIndexByCodepoint(0x31, 0), 2);
    // Nothing comes before the first code point, 0x10, so asking for the previous position gives
    // -1.
    EXPECT_EQ(font.CharacterIndexByCodepoint(0x01, 0), -1);
    EXPECT_EQ(font.CharacterIndexByCodepoint(0x31, 2), -1);
    // Starts from values that no result can have, so an output the call left unset would be
    // noticed.
    qint32 first = -5, last = -5;
    int firstGlyph = -5, lastGlyph = -5;
    font.GetMinMaxIndexValues(first, last, firstGlyph, lastGlyph);
    EXPECT_EQ(first, 0x20) << "U+0010 maps to glyph 0, which does not count";
    EXPECT_EQ(firstGlyph, 1);
    EXPECT_EQ(last, 0xA0);
    EXPECT_EQ(lastGlyph, 1);

    TFontContainer empty;
    empty.GetMinMaxIndexValues(first, last, firstGlyph, lastGlyph);
    // Without characters the code point starts at 0, while the glyph index is -1 because 0 would
    // name a real glyph.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(lastGlyph, -1);
}

// The glyphs are copied in batches on several threads; the composite lies
// batches behind its components and its colour layer.
TEST(FontContainer, CopyOfAWholeFontWritesTheSameGlyphRecords)
{
    TFontContainer font;
    font.Init(false, 0);
    font.Palettes() = {TFontPalette{QList<TAlphaColor>(3, 0xFF000000u)}};
    font.BeginUpdate();
    TGlyphContainer *a = font.AddCharacterEx(0x41);
    TGlyphContainer *acute = font.AddCharacterEx(0xB4);
    // Adds 768 glyphs between the components and the composite, enough to place them in different
    // batches of the copy.
    for (int c = 0x100; c < 0x400; ++c)
        font.AddCharacterEx(c);
    TGlyphContainer *composite = font.DoAddGlyphByDefinition("Aacute = A + acute", font.Count(), true);
    composite->EditColorGlyphs().Add(acute, 2);
    composite->SetColorSVGDocument("<svg/>");
    a->fGlyphNote = "note";
    font.EndUpdate(false);

    TFontContainer copy;
    copy.AssignVX14(font);
    ASSERT_EQ(copy.Count(), font.Count());
    // The copy takes over the id of its source, although separately created fonts get different
    // ones.
    EXPECT_EQ(copy.FontId(), font.FontId());
    EXPECT_EQ(copy.Characters().Count(), font.Characters().Count());
    // Writes each glyph from both fonts with the same routine and compares the bytes; the index in
    // the message tells which glyph differs.
    for (int i = 0; i < font.Count(); ++i) {
        QByteArray original, copied;
        QBuffer o(&original), c(&copied);
        o.open(QIODevice::WriteOnly);
        c.open(QIODevice::WriteOnly);
        font[i]->SaveGlyphToStreamVX14(o);
        copy[i]->SaveGlyphToStreamVX14(c);
        EXPECT_EQ(copied, original) << i;
    }
    const TGlyphContainer *copied = copy[composite->GetGlyphIndex()];
    EXPECT_EQ(copied->Name(), QStringLiteral("Aacute"));
    // Equal records do not prove where a pointer leads, so the colour layer and the first member
    // are checked for identity: both must refer to glyphs of the copy, not to those of the source
    // font.
    EXPECT_EQ(copied->ColorGlyphs().Items(0).fGlyph, copy[acute->GetGlyphIndex()]);
    const TOutlineElements &members = copied->MainOutline()->Elements();
    ASSERT_EQ(members.Count(), 2);
    EXPECT_EQ(members[0]->AsComponent()->Component().fGlyph,
              static_cast<TGlyphContainerLookups *>(copy[a->GetGlyphIndex()]));
}

// The layout model reaches the glyphs through the font: it clears their
// layout flags before marking them, and its names are made valid with the
// glyph names.
TEST(FontContainer, TheLayoutModelWorksThroughTheFont)
{
    TFontContainer font;
    font.Init(false, 0);
    EXPECT_EQ(font.GetFeatureSet().Font(), static_cast<TLayoutFont *>(&font));
    EXPECT_EQ(font.GlyphName(1), "space");
    EXPECT_EQ(font.GlyphCodePoints(1), QList<quint32>({0x20, 0xA0}));
    // The font has two glyphs, so index 2 lies just outside; the answer is an empty name, not an
    // error.
    EXPECT_EQ(font.GlyphName(2), "");
    // The result tells whether the flag was newly set: true the first time, false when it is
    // already there, and false for index 7, which does not exist.
    EXPECT_TRUE(font.SetGlyphFlag(1, lgfGSUB));
    EXPECT_FALSE(font.SetGlyphFlag(1, lgfGSUB)) << "already set";
    EXPECT_FALSE(font.SetGlyphFlag(7, lgfGPOS));
    font.UpdateUsageFlags(false);
    EXPECT_FALSE(font[1]->fFlags.Contains(gfOTLFGSUB));

    TAbstractFeatureSetLookup *lookup = font.GetFeatureSet().AddLookup(11);
    // Parentheses are not allowed in a valid name, so ForceValidNames has to change it; this shows
    // that lookup names are treated along with the glyph names.
    lookup->SetName(QStringLiteral("single (1)"));
    font.ForceValidNames();
    EXPECT_FALSE(lookup->Name().contains(QLatin1Char('(')));
}

// A glyph built from components positions them once per update.
TEST(FontContainer, MembersArePositionedOncePerUpdate)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    font.AddCharacterEx(0x41);
    font.AddCharacterEx(0x301);
    // Building the glyph already positions its members, which is why both states are set before
    // DoPositionGlyphMembers is called.
    TGlyphContainer *glyph = font.DoAddGlyphByDefinition("Aacute = A + acutecomb", font.Count(), true);
    EXPECT_TRUE(glyph->fStates.Contains(gsAutoAttachProcessed));
    EXPECT_TRUE(glyph->fStates.Contains(gsProcessedLinkedMetrics));
    // The state is cleared to serve as a probe: a second round of positioning would set it again.
    glyph->ChangeStates({}, {gsPropertyChanged});
    glyph->DoPositionGlyphMembers();
    EXPECT_FALSE(glyph->fStates.Contains(gsPropertyChanged)) << "the second call does nothing";
    font.EndUpdate(false);
    // The marks last for one update only; if they stayed, the members would not be positioned
    // again after a later change.
    EXPECT_FALSE(glyph->fStates.Contains(gsAutoAttachProcessed)) << "reset with the update";
}

// Glyphs whose undo data is written go to the end and leave the characters;
// the outermost update then takes them out.
TEST(FontContainer, DataForUndoStoredMovesTheMarkedGlyphsLast)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    TGlyphContainer *a = AddMapped(font, "A", {0x41});
    AddMapped(font, "B", {0x42});
    // A stands at 2 and B at 3. A needs both states: one has it taken out later, the other says
    // its undo data is still to be written.
    a->ChangeStates({gsDeletePending, gsStoreDataForUndo}, {});
    font.DataForUndoStored();
    // A has changed places with B and lost its character, but the glyph itself is still in the
    // font, so the pointer remains valid until the update ends.
    EXPECT_EQ(font[3], a);
    EXPECT_EQ(a->GetGlyphIndex(), 3);
    EXPECT_FALSE(a->fStates.Contains(gsStoreDataForUndo));
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x41), -1);
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x42), 2);
    // DataForUndoStored cleared the undo state and left the deletion pending, so closing the
    // update removes A and three of the four glyphs remain.
    font.EndUpdate(false);
    EXPECT_EQ(font.Count(), 3);
}

TEST(FontContainer, SmallServices)
{
    // A name is usable from 1 to 63 characters; the empty one and the one with 64 mark the two
    // limits.
    EXPECT_TRUE(IsUnusableGlyphName(""));
    EXPECT_FALSE(IsUnusableGlyphName(QString(63, QLatin1Char('x'))));
    EXPECT_TRUE(IsUnusableGlyphName(QString(64, QLatin1Char('x'))));
    // "a" and "a.1" are taken, so the first free number is 2, although "a.3" exists as well. A
    // name that is not in the list comes back unchanged.
    EXPECT_EQ(UniqueNameInList({QStringLiteral("a"), QStringLiteral("a.1"), QStringLiteral("a.3")}, "a"), "a.2");
    EXPECT_EQ(UniqueNameInList({QStringLiteral("a")}, "b"), "b");

    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    font.AddGlyph("A");
    AddMapped(font, "A", {0x41});
    font.AddGlyph("A");
    // Three glyphs are called A, at indexes 2, 3 and 4, and only the middle one has a character.
    // It keeps the plain name and the others are numbered in glyph order.
    font.ForceUniqueMappedGlyphNames();
    EXPECT_EQ(font[2]->Name(), "A.1") << "the mapped glyph keeps its name";
    EXPECT_EQ(font[3]->Name(), "A");
    EXPECT_EQ(font[4]->Name(), "A.2");
    font[3]->fReferenceCounter = 4;
    font.ClearReferences();
    EXPECT_EQ(font[3]->fReferenceCounter, 0);
    font.EndUpdate(false);

    QStringList progress;
    // The sender must be the font itself, and a plain DoProgress call passes its activity and
    // percentage on unforced.
    font.SetOnProgress([&](TFontContainer *aSender, const QString &aActivity, int aPercentage, bool aForced) {
        EXPECT_EQ(aSender, &font);
        EXPECT_FALSE(aForced);
        progress << QStringLiteral("%1 %2").arg(aActivity).arg(aPercentage);
    });
    font.DoProgress("Sorting", 40);
    EXPECT_EQ(progress, QStringList({"Sorting 40"}));

    const struct {
        // For open contours the editor at 96 ppi and a view at 192 ppi both give 16, and at 1 ppi
        // the width is still 1, so a line does not vanish at a tiny resolution. The winding mode
        // leaves the width alone; its expected value is read from fresh options so that it follows
        // the default.
        TGlyphOutlineMode mode;
        bool editor;
        int ppi;
        float stroke;
    } strokes[] = {{gomFMX_OpenContours, true, 96, 16},
                   {gomFMX_OpenContours, false, 192, 16},
                   {gomFMX_OpenContours, false, 1, 1},
                   {gomFMX_Winding, true, 96, TOutlineDrawOptions().StrokeWidth}};
    for (const auto &c : strokes) {
        // New options for each case, so a stroke width set by an earlier one cannot carry over
        // into the winding case.
        TOutlineDrawOptions options;
        font.InitOutlineDrawOptions(options, c.ppi, gdmColorCOLR, c.mode, false, c.editor);
        EXPECT_EQ(options.StrokeWidth, c.stroke) << c.ppi;
        EXPECT_EQ(options.GlyphOutlineMode, c.mode);
        EXPECT_EQ(options.GlyphDrawMode, gdmColorCOLR);
        EXPECT_FALSE(options.FillOutline);
    }
}
