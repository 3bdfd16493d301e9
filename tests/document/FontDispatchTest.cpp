// The end of an update visits only the glyphs with states and those placing
// them: composites over several levels, components added or dropped in the
// step (the member flags follow), states entered outside a bracket, glyphs
// that are not in the font, and the name dictionary kept between searches.
#include "DocumentTestData.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"

using namespace vt;
using namespace vt::test;

namespace {

class ChangedRecorder : public IFontContainerEventListener {
public:
    void BeginDispatch(TFontContainerEventManager *) override {}
    void EndDispatch(TFontContainerEventManager *) override {}
    void FontChanged(TFontContainerEventManager *, TFontChangeStates) override {}
    void GlyphsInserted(TFontContainerEventManager *, const TGlyphContainerList &g) override { note("Inserted", g); }
    void GlyphsChanged(TFontContainerEventManager *, const TGlyphContainerList &g) override { note("Changed", g); }
    void GlyphsDeleted(TFontContainerEventManager *, const TGlyphContainerList &g) override { note("Deleted", g); }
    void GlyphPropertiesChanged(TFontContainerEventManager *, const TGlyphContainerList &g) override
    {
        note("Properties", g);
    }
    void GlyphOutlineSelectionChanged(TFontContainerEventManager *, const TGlyphContainerList &g) override
    {
        note("Selection", g);
    }
    void GlyphSyncSelection(TFontContainerEventManager *) override {}

    QStringList fLog;

private:
    void note(const char *aKind, const TGlyphContainerList &aGlyphs)
    {
        QStringList names;
        for (const TGlyphContainer *g : aGlyphs)
            names << g->Name();
        fLog << QLatin1String(aKind) + u' ' + names.join(u',');
    }
};

// "A" and "B" outlines; "AB" places both, "ABx" places "AB" (two levels),
// "Bcomp" places "B" only; "lone" places nothing.
class FontDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        fFont.Init(false, 0);
        fFont.BeginUpdate();
        for (const char *name : {"A", "B", "lone"})
            addSquare(*fFont.AddGlyph(QString::fromLatin1(name)));
        place("AB", {"A", "B"});
        place("ABx", {"AB"});
        place("Bcomp", {"B"});
        fFont.EndUpdate();
        fFont.AddListener(fRecorder);
    }
    void TearDown() override { fFont.RemoveListener(fRecorder.get()); }

    TGlyphContainer *glyph(const char *aName)
    {
        TGlyphContainer *g = nullptr;
        fFont.GlyphByName(QString::fromLatin1(aName), g);
        return g;
    }
    void place(const char *aName, std::initializer_list<const char *> aMembers)
    {
        TGlyphContainer *composite = fFont.AddGlyph(QString::fromLatin1(aName));
        for (const char *member : aMembers)
            composite->MainOutline()->AddGlyphMember(glyph(member));
    }
    static void addSquare(TGlyphContainer &aGlyph)
    {
        TContour &c = aGlyph.MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}})
            c.AddNewPointDouble(x, y, true);
    }
    void moveOutline(const char *aName)
    {
        fFont.BeginUpdate();
        glyph(aName)->MainOutline()->Changed();
        fFont.EndUpdate();
    }
    // Renewing the usage flags over the whole font changes nothing.
    void expectUsageFlagsCurrent()
    {
        auto flags = [this] {
            QList<int> all;
            for (int i = 0; i < fFont.Count(); ++i)
                all << fFont.Items(i)->fFlags.Bits() << int(fFont.Items(i)->fOTTypeCalc)
                    << fFont.Items(i)->fLigaCompCountCalc;
            return all;
        };
        const QList<int> kept = flags();
        fFont.UpdateUsageFlags(false);
        EXPECT_EQ(kept, flags());
    }

    TFontContainer fFont;
    std::shared_ptr<ChangedRecorder> fRecorder = std::make_shared<ChangedRecorder>();
};

} // namespace

TEST_F(FontDispatch, AChangeReachesTheCompositesOverEveryLevelAndNoOther)
{
    struct Case {
        const char *changed;
        const char *reported;
    };
    for (const Case &c : {Case{"A", "Changed A,AB,ABx"}, Case{"B", "Changed B,AB,ABx,Bcomp"},
                          Case{"AB", "Changed AB,ABx"}, Case{"ABx", "Changed ABx"}, Case{"lone", "Changed lone"}}) {
        fRecorder->fLog.clear();
        moveOutline(c.changed);
        EXPECT_EQ(fRecorder->fLog, QStringList{c.reported}) << c.changed;
        for (int i = 0; i < fFont.Count(); ++i)
            EXPECT_TRUE(fFont.Items(i)->fStates.IsEmpty()) << c.changed << " leaves states on " << i;
    }
}

TEST_F(FontDispatch, AChangedMarkWithoutOutlineChangeReachesThePlacingGlyphs)
{
    fFont.BeginUpdate();
    glyph("B")->ChangeStates({gsChanged}, {});
    fFont.EndUpdate();
    EXPECT_EQ(fRecorder->fLog, QStringList{"Changed AB,ABx,Bcomp"});
}

TEST_F(FontDispatch, MemberFlagsFollowComponentsAddedAndDroppedInOutlineSteps)
{
    moveOutline("A");
    expectUsageFlagsCurrent();
    EXPECT_TRUE(glyph("B")->fFlags.Contains(gfIsCompositeGlyphMember));

    // Only "AB" and "Bcomp" place "B": dropping both leaves it unused.
    for (const char *name : {"AB", "Bcomp"}) {
        fFont.BeginUpdate();
        TOutlineElements &elements = glyph(name)->MainOutline()->Elements();
        for (int i = elements.Count() - 1; i >= 0; --i)
            if (const TOutlineComponent *c = elements.Items(i)->AsComponent(); c && c->Component().fGlyph == glyph("B"))
                elements.Delete(i);
        glyph(name)->MainOutline()->Changed();
        fFont.EndUpdate();
        expectUsageFlagsCurrent();
    }
    EXPECT_FALSE(glyph("B")->fFlags.Contains(gfIsCompositeGlyphMember));

    fFont.BeginUpdate();
    glyph("lone")->MainOutline()->AddGlyphMember(glyph("B"));
    glyph("lone")->MainOutline()->Changed();
    fFont.EndUpdate();
    expectUsageFlagsCurrent();
    EXPECT_TRUE(glyph("B")->fFlags.Contains(gfIsCompositeGlyphMember));

    // The new placement counts at the next change of "B".
    fRecorder->fLog.clear();
    moveOutline("B");
    EXPECT_EQ(fRecorder->fLog, QStringList{"Changed B,lone"});
}

TEST_F(FontDispatch, MemberFlagsFollowAComponentThatPlacesAnotherGlyphInItsPlace)
{
    // "ABx" places "AB" alone; placing "lone" there instead keeps the number
    // of members but not the glyph.
    fFont.BeginUpdate();
    TOutlineElements &elements = glyph("ABx")->MainOutline()->Elements();
    elements.Delete(0);
    glyph("ABx")->MainOutline()->AddGlyphMember(glyph("lone"));
    glyph("ABx")->MainOutline()->Changed();
    fFont.EndUpdate();
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(glyph("AB")->fFlags.Contains(gfIsCompositeGlyphMember)) << pass;
        EXPECT_TRUE(glyph("lone")->fFlags.Contains(gfIsCompositeGlyphMember)) << pass;
        fFont.UpdateUsageFlags(false);
    }
}

TEST_F(FontDispatch, StatesEnteredOutsideABracketGoWithTheNextOne)
{
    glyph("lone")->Layers().DefaultMaster()->SelectionChanged();
    glyph("A")->Layers().DefaultMaster()->DoStateChange({lsOutlineChanged}, {});
    fFont.BeginUpdate();
    fFont.EndUpdate();
    EXPECT_EQ(fRecorder->fLog, QStringList({"Changed A,AB,ABx", "Selection lone"}));
}

// While deferred, a layout reading's glyph types and ligature counts are
// stored at once (later readings see them) but mark nothing on the glyphs,
// which other work may be changing meanwhile; applying marks them, and the
// update reports them as property changes.
TEST_F(FontDispatch, DeferredLayoutPropertiesAreStoredAtOnceAndMarkedWhenApplied)
{
    const int a = glyph("A")->GetGlyphIndex();
    const int lone = glyph("lone")->GetGlyphIndex();
    fFont.BeginUpdate();
    fFont.DeferLayoutPropertyChanges();
    fFont.SetGlyphOTType(a, gotMark);
    fFont.SetGlyphOTType(a, gotMark);
    fFont.SetLigaCompCount(lone, 3);
    fFont.SetLigaCompCount(a, glyph("A")->fLigaCompCount); // unchanged
    EXPECT_EQ(glyph("A")->fOTType, gotMark);
    EXPECT_EQ(fFont.LigaCompCount(lone), 3);
    EXPECT_FALSE(glyph("A")->fStates.Contains(gsPropertyChanged));
    EXPECT_FALSE(glyph("lone")->fStates.Contains(gsPropertyChanged));
    fFont.ApplyLayoutPropertyChanges();
    EXPECT_TRUE(glyph("A")->fStates.Contains(gsPropertyChanged));
    EXPECT_TRUE(glyph("lone")->fStates.Contains(gsPropertyChanged));
    // No longer deferred: a change marks its glyph at once again.
    fFont.SetGlyphOTType(glyph("B")->GetGlyphIndex(), gotLigature);
    EXPECT_TRUE(glyph("B")->fStates.Contains(gsPropertyChanged));
    fFont.EndUpdate();
    EXPECT_EQ(fRecorder->fLog, QStringList{"Properties A,B,lone"});
}

TEST_F(FontDispatch, GlyphsOutsideTheFontAreNeitherReportedNorReset)
{
    std::unique_ptr<TGlyphContainer> temporary = fFont.CreateTempGlyph();
    auto unplaced = std::make_unique<TGlyphContainer>(&fFont);
    fFont.BeginUpdate();
    temporary->ChangeStates({gsPropertyChanged}, {});
    glyph("lone")->MainOutline()->Changed();
    fFont.EndUpdate();
    EXPECT_EQ(fRecorder->fLog, QStringList{"Changed lone"});
    EXPECT_TRUE(temporary->fStates.Contains(gsPropertyChanged));
    EXPECT_TRUE(unplaced->fStates.Contains(gsNew));
    // Freed while listed: the font forgets them (the sanitizer sees to the rest).
    temporary.reset();
    unplaced.reset();
    moveOutline("A");
    EXPECT_EQ(fRecorder->fLog.last(), "Changed A,AB,ABx");
}

TEST_F(FontDispatch, DeletedGlyphsLeaveAndTheirPlacingGlyphsStillReport)
{
    fFont.BeginUpdate();
    glyph("lone")->MarkForDeletion();
    glyph("A")->MainOutline()->Changed();
    fFont.DeleteMarkedGlyphs();
    fFont.EndUpdate();
    EXPECT_EQ(fRecorder->fLog, QStringList({"Deleted lone", "Changed A,AB,ABx"}));
    EXPECT_EQ(glyph("lone"), nullptr);
    // The deleted glyph is gone for good; later steps do not touch it.
    fRecorder->fLog.clear();
    moveOutline("B");
    EXPECT_EQ(fRecorder->fLog, QStringList{"Changed B,AB,ABx,Bcomp"});
}

TEST_F(FontDispatch, TheNameDictionaryOutlivesASearchAndFollowsNamesAndGlyphs)
{
    auto found = [this](const char *aName) {
        fFont.BeginFastGlyphNameSearch();
        TGlyphContainer *g = nullptr;
        fFont.GlyphByName(QString::fromLatin1(aName), g);
        fFont.EndFastGlyphNameSearch();
        return g;
    };
    TGlyphContainer *a = glyph("A");
    ASSERT_EQ(found("A"), a);

    fFont.BeginUpdate();
    a->SetName(QStringLiteral("Alpha"));
    fFont.EndUpdate();
    EXPECT_EQ(found("A"), nullptr) << "a renamed glyph leaves its old name";
    EXPECT_EQ(found("Alpha"), a);

    fFont.BeginUpdate();
    TGlyphContainer *added = fFont.AddGlyph(QStringLiteral("added"));
    fFont.EndUpdate();
    EXPECT_EQ(found("added"), added);

    // Two glyphs of one name: the first in glyph order answers, also after a move.
    fFont.BeginUpdate();
    TGlyphContainer *twin = fFont.AddGlyph(QStringLiteral("Alpha"));
    fFont.EndUpdate();
    EXPECT_EQ(found("Alpha"), a);
    fFont.BeginUpdate();
    fFont.MoveGlyph(twin->GetGlyphIndex(), 0);
    fFont.EndUpdate();
    EXPECT_EQ(found("Alpha"), twin);

    fFont.BeginUpdate();
    added->MarkForDeletion();
    fFont.DeleteMarkedGlyphs();
    fFont.EndUpdate();
    EXPECT_EQ(found("added"), nullptr) << "a deleted glyph leaves the dictionary";

    // Inside a search the dictionary stays as it was when the search began.
    fFont.BeginFastGlyphNameSearch();
    fFont.BeginUpdate();
    a->SetName(QStringLiteral("Aleph"));
    fFont.EndUpdate();
    TGlyphContainer *inside = nullptr;
    fFont.GlyphByName(QStringLiteral("Aleph"), inside);
    fFont.EndFastGlyphNameSearch();
    EXPECT_EQ(inside, nullptr);
    EXPECT_EQ(found("Aleph"), a);
}
