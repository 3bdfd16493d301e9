#include "DocumentTestData.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"

#include <set>

using namespace vt;
using namespace vt::test;

namespace {

const bool registered = (EnsureReferenceData(), true);

class InsertCounter : public IFontContainerEventListener {
public:
    void BeginDispatch(TFontContainerEventManager *) override {}
    void EndDispatch(TFontContainerEventManager *) override {}
    void FontChanged(TFontContainerEventManager *, TFontChangeStates) override {}
    void GlyphsInserted(TFontContainerEventManager *, const TGlyphContainerList &aGlyphs) override
    {
        ++fCalls;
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
        QList<qint64> mapped;
        quint32 codePageRange1;
    };
    for (const Case &c : {Case{false, {0x20, 0xA0}, 0}, Case{true, {0xF020}, 0x80000000u}}) {
        SCOPED_TRACE(c.symbol);
        TFontContainer font;
        auto counter = std::make_shared<InsertCounter>();
        font.AddListener(counter);
        font.Init(c.symbol, 0);
        font.RemoveListener(counter.get());

        ASSERT_EQ(font.Count(), 2);
        EXPECT_EQ(font[0]->Name(), ".notdef");
        EXPECT_EQ(font[1]->Name(), "space");
        EXPECT_TRUE(font[0]->MainOutline()->HasOutlines());
        EXPECT_EQ(font[1]->Layers().DefaultMaster()->Metrics().AdvanceWidth(), 550);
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
        EXPECT_EQ(counter->fCalls, 1);
        EXPECT_EQ(counter->fGlyphs, 2);
        EXPECT_TRUE(font[1]->fStates.IsEmpty()) << "states are reset after the dispatch";
    }
}

TEST(FontContainer, FontIdsDifferWithinOneTick)
{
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
    AddMapped(font, "A", {0x41});
    TGlyphContainer *b = AddMapped(font, "B", {0x42});
    AddMapped(font, "C", {0x43});
    font.EndUpdate();

    font.BeginUpdate();
    font.BeginUpdate();
    b->ChangeStates({gsDeletePending}, {});
    font.DeleteMarkedGlyphs();
    font.EndUpdate();
    EXPECT_EQ(font.Count(), 5) << "still there after the inner EndUpdate";
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x42), -1) << "its characters went at once";
    EXPECT_TRUE(b->fCodepoints.IsEmpty());
    font.EndUpdate();

    ASSERT_EQ(font.Count(), 4);
    EXPECT_EQ(font.GlyphIndexByName("B"), -1);
    EXPECT_EQ(font.GlyphIndexByName("C"), 3);
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x43), 3);
    EXPECT_EQ(font[3]->GetGlyphIndex(), 3);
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
    EXPECT_TRUE(font.GlyphByName("  A ", glyph));
    EXPECT_EQ(glyph->Name(), "A");
    EXPECT_FALSE(font.GlyphByName("a", glyph));
    EXPECT_EQ(glyph, nullptr);
    EXPECT_FALSE(font.GlyphByName("   ", glyph));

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

    TGlyphContainer *first = font.InsertGlyph(0);
    EXPECT_EQ(first->GetGlyphIndex(), 0);
    EXPECT_EQ(appended->GetGlyphIndex(), 3);
    EXPECT_EQ(font.GlyphIndexByCodepoint(0x20), 2);
}
