/*
 * Tests glyph search at three levels: a prepared query that accepts or rejects single glyphs, the
 * search category that turns a query into result rows, and the helper that steps through matches
 * or lists them in a frame. All share the fixture's small font, whose glyphs are added in a fixed
 * order. The stepping tests depend on that order, as they compare plain indexes: "ab" is 2, "xab"
 * is 3 and "abc" is 4. The display mode lives outside the fixture and changes how queries are
 * read, so it is saved and restored around each test.
 */
#include "gui/overview/CategoryFactory.h"
#include "gui/overview/ResultSet.h"
#include "gui/overview/Search.h"

#include "document/DocumentTestData.h"
#include "document/GlyphContainer.h"
#include "framework/ValueFormat.h"

using namespace vt;
using namespace vt::test;

namespace {

const TSearchFields kAllFields{sfiAnchor, sfiGlyphName, sfiUnicode, sfiPostcriptName, sfiCharacter, sfiGlyphIndex};

class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        fSavedMode = DisplayMode();
        fFont.BeginUpdate();
        AddMapped(fFont, ".notdef");
        AddMapped(fFont, "A", {0x41});
        AddMapped(fFont, "ab");
        AddMapped(fFont, "xab");
        AddMapped(fFont, "abc");
        AddMapped(fFont, "a.sc");
        AddMapped(fFont, "aacute", {0xE1});
        AddMapped(fFont, "guillemotleft", {0xAB});
        AddMapped(fFont, "twice", {0x2460, 0x2461});
        fFont.EndUpdate(false);
    }
    void TearDown() override { SetDisplayMode(fSavedMode); }

    // The glyph names a prepared query takes, in glyph order.
    QStringList matches(const QString &aQuery, TSearchFields aFields = kAllFields, TSearchFlags aFlags = {})
    {
        TPreparedQuery query;
        // Preparation needs the font because the same text can be read differently depending on
        // what is mapped: "a" finds nothing until U+0061 has a glyph.
        query.PrepareQuery(fFont, aQuery, aFields, aFlags);
        QStringList result;
        for (int i = 0; i < fFont.Count(); ++i)
            if (query.IncludeGlyph(*fFont[i]))
                result << fFont[i]->Name();
        return result;
    }
    // The new glyph goes to the end of the font, so "a" comes last in the expected matches.
    void mapA() { AddMapped(fFont, "a", {0x61}); }

    TFontContainer fFont;
    uint8_t fSavedMode = 1;
};

} // namespace

TEST_F(Search, AGlyphIndexQuerySearchesOnlyIndexes)
{
    EXPECT_EQ(matches("#0"), QStringList{".notdef"});
    // The $ marks a hexadecimal number, as it does for code points in captions.
    EXPECT_EQ(matches("#$2"), QStringList{"ab"});
    // Not an index: the text is searched as a name.
    EXPECT_EQ(matches("#-1"), QStringList{});
    fFont.BeginUpdate();
    // A name that contains the text shows that "#-1" is searched for and not just rejected.
    AddMapped(fFont, "#-1x");
    fFont.EndUpdate(false);
    EXPECT_EQ(matches("#-1"), QStringList{"#-1x"});
}

TEST_F(Search, ASingleCharacterBecomesACaseSensitiveBeginning)
{
    EXPECT_EQ(matches("a"), QStringList{}) << "U+0061 is not mapped";
    fFont.BeginUpdate();
    mapA();
    fFont.EndUpdate(false);
    // No flags are passed, yet "A" is left out by its case, and "xab" because it only contains the
    // letter further on.
    EXPECT_EQ(matches("a"), (QStringList{"ab", "abc", "a.sc", "aacute", "a"}));
}

TEST_F(Search, WildcardsAndWholeWords)
{
    // In mode 0 the text "ab" is not taken as a code point. Mode 3, set at the end, also reads it
    // as hexadecimal 0xAB and so adds "guillemotleft", which is mapped to U+00AB.
    SetDisplayMode(0);
    const TSearchFields names{sfiGlyphName, sfiUnicode, sfiCharacter};
    const TSearchFlags cs{sflCaseSensitive};
    EXPECT_EQ(matches("ab*", names, cs), (QStringList{"ab", "abc"}));
    EXPECT_EQ(matches("*ab", names, cs), (QStringList{"ab", "xab"}));
    EXPECT_EQ(matches("ab", names, cs), (QStringList{"ab", "xab", "abc"}));
    // Whole words drops "xab" and "abc", which the same query without that flag accepts.
    EXPECT_EQ(matches("ab", names, {sflCaseSensitive, sflWholeWords}), QStringList{"ab"});
    EXPECT_EQ(matches("AB", names, {sflWholeWords}), QStringList{"ab"});
    EXPECT_EQ(matches("AB", {sfiGlyphName}, {}), (QStringList{"ab", "xab", "abc"}));
    EXPECT_EQ(matches("AB*", {sfiGlyphName}, {}), (QStringList{"ab", "abc"}));
    EXPECT_EQ(matches("*ab*", names, cs), QStringList{}) << "one wildcard only: names beginning with \"*ab\"";
    SetDisplayMode(3);
    EXPECT_EQ(matches("ab", names, cs), (QStringList{"ab", "xab", "abc", "guillemotleft"}));
}

TEST_F(Search, TheCaptionShowsShortQueriesAsCodePoints)
{
    SetDisplayMode(1);
    auto manager = BuildCategoryTree();
    auto *search = dynamic_cast<TSearchCategory *>(manager->RootItem().FindByName("TSearchCategory"));
    EXPECT_EQ(search, nullptr) << "the caption is the query's";
    // The category is fetched by its position under the root, since its name changes with the
    // query. The cast checks that the right type sits there.
    search = dynamic_cast<TSearchCategory *>(manager->RootItem().SubCategories()[1].get());
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->Visible());
    search->SetQuery(fFont, "ab", kAllFields, {});
    EXPECT_TRUE(search->Visible());
    // The two characters are repeated as $61 and $62, while the four of "abcd" are not. U+200E,
    // the left-to-right mark, keeps the bracketed part in place after a query written right to
    // left.
    EXPECT_EQ(search->Name(), QString("Search \"ab\"") + QChar(0x200E) + " ($61, $62)");
    search->SetQuery(fFont, "abcd", kAllFields, {});
    EXPECT_EQ(search->Name(), "Search \"abcd\"");
    EXPECT_EQ(search->DisplayName(), search->Name());
}

TEST_F(Search, AGlyphWithTwoMatchingCodePointsIsListedTwice)
{
    auto manager = BuildCategoryTree();
    auto *search = dynamic_cast<TSearchCategory *>(manager->RootItem().SubCategories()[1].get());
    // The query matches the glyph by name, but the rows are made per mapped code point, so their
    // ids are 0x2460 and 0x2461 and not the glyph index.
    search->SetQuery(fFont, "twice", kAllFields, {});
    TResultSet rows(true);
    search->Execute(rows, fFont);
    EXPECT_EQ(search->Count(), 2);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Item(0)->Id(), 0x2460);
    EXPECT_EQ(rows.Item(1)->Id(), 0x2461);
    search->SetQuery(fFont, "xab", kAllFields, {});
    TResultSet unmapped(true);
    search->Execute(unmapped, fFont);
    ASSERT_EQ(unmapped.Count(), 1);
    // A glyph without a code point still gets one row, made from the glyph itself and so without a
    // character.
    EXPECT_EQ(unmapped.Item(0)->RowData()->CharacterContainer(), nullptr);
}

namespace {

// A glyph list of every glyph in order, answering questions as told.
class TFakeFrame : public IOverviewSearchFrame {
public:
    // The font is only referenced and must outlive the frame; the category tree is the frame's
    // own.
    explicit TFakeFrame(TFontContainer &aFont) : fFont(aFont), fCategories(BuildCategoryTree()) {}
    TFontContainer &SearchFont() override { return fFont; }
    TCategoryManager &SearchCategories() override { return *fCategories; }
    TAbstractCategory *SelectedCategory() override { return fCategories->RootItem().FindByName("Glyphs"); }
    int ItemCount() override { return fFont.Count(); }
    // Item positions equal glyph indexes here, so Selected can be compared with the font's order
    // directly.
    TGlyphContainer *ItemGlyph(int aIndex) override { return fFont[aIndex]; }
    int FirstSelectedItem() override { return Selected; }
    void SelectOnly(int aIndex) override { Selected = aIndex; }
    // Stands in for a dialog: it records the question and returns the answer the test has set.
    bool Confirm(const QString &aText) override
    {
        Asked << aText;
        return Answer;
    }
    void Inform(const QString &aText) override { Told << aText; }

    // -1 means that nothing is selected.
    int Selected = -1;
    bool Answer = true;
    QStringList Asked;
    QStringList Told;

private:
    TFontContainer &fFont;
    std::unique_ptr<TCategoryManager> fCategories;
};

} // namespace

TEST_F(Search, FindNextAsksToRestartFromTheBeginning)
{
    TFakeFrame frame(fFont);
    TFontOverViewFrmSearchHelper helper(frame);
    const TSearchFields names{sfiGlyphName};
    helper.Find("ab", names, {}, sscGlobal, spaFindFirst);
    EXPECT_EQ(frame.Selected, 2);
    // Two steps lead from 2 over "xab" at 3 to "abc" at 4, the last match, so the following step
    // has to ask.
    helper.Find("ab", names, {}, sscGlobal, spaFindNext);
    helper.Find("ab", names, {}, sscGlobal, spaFindNext);
    EXPECT_EQ(frame.Selected, 4);
    helper.Find("ab", names, {}, sscGlobal, spaFindNext);
    EXPECT_EQ(frame.Asked, QStringList{"Could not find next occurrence of \"ab\". Do you want to restart from the beginning?"});
    EXPECT_EQ(frame.Selected, 2) << "Yes selects the first match";

    // The selection is back on the first match, so going backwards runs out at once; a yes wraps
    // round to the last one, 4.
    helper.Find("ab", names, {}, sscGlobal, spaFindPrevious);
    EXPECT_EQ(frame.Asked.last(), "Could not find previous occurrence of \"ab\". Do you want to restart from the end?");
    EXPECT_EQ(frame.Selected, 4);

    // After a no, the selection stays put and no message follows the question.
    frame.Answer = false;
    frame.Selected = 4;
    helper.Find("ab", names, {}, sscGlobal, spaFindNext);
    EXPECT_EQ(frame.Selected, 4) << "No ends quietly";
    EXPECT_TRUE(frame.Told.isEmpty());

    // With no match anywhere there is nothing to wrap round to, so the user is informed instead of
    // asked.
    helper.Find("zzz", names, {}, sscGlobal, spaFindLast);
    EXPECT_EQ(frame.Told, QStringList{"Could not find \"zzz\"."});
}

TEST_F(Search, ListingShowsTheSearchCategoryAndReportsTheQuery)
{
    TFakeFrame frame(fFont);
    TFontOverViewFrmSearchHelper helper(frame);
    TAbstractCategory *executed = nullptr;
    // Set before Find, because listing reports the category through this callback during the call.
    frame.SearchCategories().OnChange = [&executed](TCategoryManager &, TAbstractCategory &aCategory) {
        executed = &aCategory;
    };
    int changes = 0;
    helper.OnQueryChanged = [&changes](TFontOverViewFrmSearchHelper &) { ++changes; };
    helper.Find("ab", kAllFields, {sflQueryChanged}, sscGlobal, spaList);
    ASSERT_NE(executed, nullptr);
    // The search category starts hidden, so being visible here shows that the query reached it.
    EXPECT_TRUE(executed->Visible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(helper.ActiveQuery(), "ab");
}
