/*
 * Checks the tree of categories that sorts a font's glyphs and characters into named groups with
 * counts, progress and visibility. The tests use either a bare TCategoryManager with hand-made
 * categories or the whole tree from BuildCategoryTree. Where a font needs glyphs, they are added
 * between BeginUpdate and EndUpdate, and RecalculateCategories has to run before counts and
 * visibility of the tree are read. Execute then lists a category's members as rows of a
 * TResultSet, which the tests compare by name, index or code point.
 */
#include "gui/overview/Categories.h"
#include "gui/overview/CategoryFactory.h"
#include "gui/overview/ResultSet.h"

#include "document/DocumentTestData.h"
#include "document/GlyphContainer.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/TagSettings.h"
#include "model/vocabulary/UnicodeBlocks.h"

using namespace vt;
using namespace vt::test;

namespace {

// A category of fixed progress figures and a counted number of recounts.
class TProbeCategory : public TExecutableCategory {
public:
    // Parent and manager may both be null for a probe that stands outside a tree, as in the
    // sorting check.
    TProbeCategory(TAbstractCategory *aParent, TCategoryManager *aManager, QString aName = QStringLiteral("Probe"))
        : TExecutableCategory(aParent, aManager), fName(std::move(aName)) {}
    QString GetName() const override { return fName; }
    // The figures come straight from the public fields, so a test sets them without a font that
    // would produce them.
    void GetProgress(int &aProgress, int &aUndefined, int &aMaximum) const override
    {
        aProgress = Progress;
        aUndefined = Undefined;
        aMaximum = Maximum;
    }
    // The base class still does its own work after the call is counted, so the probe takes part in
    // a recalculation like a real category.
    void DoRecalculate(TFontContainer &aFont) override
    {
        ++Recounts;
        TExecutableCategory::DoRecalculate(aFont);
    }
    // Exclusions are taken off after the additions, so a flag named in both sets ends up cleared.
    // Flags named in neither keep their state.
    void SetFlags(TCategoryFlags aInclude, TCategoryFlags aExclude = {})
    {
        SetProperties(Properties() + aInclude - aExclude);
    }
    int Progress = 0;
    int Undefined = 0;
    int Maximum = 0;
    int Recounts = 0;

private:
    QString fName;
};

} // namespace

TEST(Categories, ProgressTextFollowsTheFlags)
{
    TCategoryManager manager;
    // A new probe has cfExecutable but not cfShowProgress, so it shows its plain count, 0,
    // although progress figures are set.
    auto *probe = manager.RootItem().AddSubCategory<TProbeCategory>();
    probe->Progress = 12;
    probe->Maximum = 128;
    EXPECT_EQ(probe->DisplayProgress(), "0") << "an executable category counts";
    probe->SetFlags({cfShowProgress});
    EXPECT_EQ(probe->DisplayProgress(), "12/128");
    // Undefined characters appear in brackets behind the progress and only when there are some: 12
    // of 128 with 3 undefined reads "12(3!)/128".
    probe->Undefined = 3;
    EXPECT_EQ(probe->DisplayProgress(), "12(3!)/128");
    probe->SetFlags({}, {cfExecutable});
    EXPECT_EQ(probe->DisplayProgress(), "") << "no progress without cfExecutable, even with cfCounter";
}

TEST(Categories, OutlinePassesRecountOnlyOutlineCategories)
{
    TFontContainer font;
    TCategoryManager manager;
    auto *full = manager.RootItem().AddSubCategory<TProbeCategory>();
    // The outline category sits below one that an outline pass skips, so the pass has to go down
    // to the children even where the parent is not recounted.
    auto *outline = full->AddSubCategory<TProbeCategory>();
    outline->SetFlags({cfImplicitCalculateOutline}, {cfImplicitCalculateFull});
    auto *child = full->AddSubCategory<TDynamicChildCategory>();
    // False asks for an outline pass and true for a full one. The full pass also recounts the
    // outline category, which is why that one reaches 2 while its parent reaches 1.
    manager.RecalculateCategories(font, false);
    EXPECT_EQ(full->Recounts, 0);
    EXPECT_EQ(outline->Recounts, 1);
    manager.RecalculateCategories(font, true);
    EXPECT_EQ(full->Recounts, 1);
    EXPECT_EQ(outline->Recounts, 2);
    // A dynamic child does not carry the flag for full passes by itself.
    EXPECT_FALSE(child->Properties().Contains(cfImplicitCalculateFull));
}

// With both mode flags set, the category is shown for an ordinary font and hidden for a symbol
// font; the two flags do not add up to "shown for both".
TEST(Categories, SymbolAndUnicodeModeTogetherShowForUnicodeFontsOnly)
{
    TCategoryManager manager;
    auto *probe = manager.RootItem().AddSubCategory<TProbeCategory>();
    probe->SetFlags({cfSymbolMode, cfUnicodeMode});
    for (bool symbol : {false, true}) {
        // A new font for each round, so that only the symbol setting differs; the probe itself is
        // reused and has to change its visibility back and forth.
        TFontContainer font;
        font.SetIsSymbol(symbol);
        probe->Recalculate(font);
        EXPECT_EQ(probe->Visible(), !symbol);
    }
}

TEST(Categories, TranslationPathsSkipVirtualParentsAndFindByNameIsExact)
{
    TCategoryManager manager;
    auto *glyphs = manager.RootItem().AddSubCategory<TProbeCategory>(QStringLiteral("Glyphs"));
    // The virtual category is a real parent in the tree but gives no part to the key, so the path
    // goes from Glyphs straight to Export.
    auto *group = glyphs->AddSubCategory<TVirtualCategory>();
    auto *exports = group->AddSubCategory<TProbeCategory>(QStringLiteral("Export"));
    auto *desktop = exports->AddSubCategory<TProbeCategory>(QStringLiteral("Desktop"));
    manager.RootItem().AddSubCategory<TProbeCategory>(QStringLiteral("Later"));
    EXPECT_EQ(desktop->TranslationKey(), "FontCategories.Glyphs.Export.Desktop");
    EXPECT_EQ(glyphs->TranslationKey(), "FontCategories.Glyphs");
    EXPECT_EQ(desktop->DisplayName(), "Desktop");
    // The search goes down through all levels, the virtual one included, and compares with letter
    // case.
    EXPECT_EQ(manager.RootItem().FindByName("Desktop"), desktop);
    EXPECT_EQ(manager.RootItem().FindByName("desktop"), nullptr);
    // "Later" is a sibling behind the Glyphs branch, so the search has to go on after a branch
    // without a match.
    EXPECT_EQ(manager.RootItem().FindByName("Later")->Name(), "Later");

    TCategoryList list;
    for (const char *name : {"b", "B", "a"})
        list.push_back(std::make_unique<TProbeCategory>(nullptr, nullptr, name));
    SortByDisplayName(list);
    // Ordinal order compares code values: B is 0x42, a is 0x61 and b is 0x62, hence "Bab".
    EXPECT_EQ(list[0]->Name() + list[1]->Name() + list[2]->Name(), "Bab") << "ordinal order";
}

TEST(Categories, ExecutingListsGlyphRowsThenCharacterRows)
{
    TFontContainer font;
    font.BeginUpdate();
    // The glyph for b is added before the one for a, so glyph order and code point order differ,
    // and "x" has no character at all.
    AddMapped(font, "b", {0x62});
    AddMapped(font, "a", {0x61});
    font.AddGlyph("x");
    font.EndUpdate(false);
    TCategoryManager manager;
    auto *all = manager.RootItem().AddSubCategory<TAllGlyphCategory>();
    auto *characters = manager.RootItem().AddSubCategory<TAllCharacterCategory>();
    TResultSet glyphs(true);
    all->Execute(glyphs, font);
    EXPECT_EQ(glyphs.Caption(), "Glyphs");
    // The glyph category lists unmapped glyphs too, in the order of the font, so "x" comes last.
    ASSERT_EQ(glyphs.Count(), 3);
    EXPECT_EQ(glyphs.Item(2)->Name(), "x");
    TResultSet rows(true);
    characters->Execute(rows, font);
    // Only mapped characters give rows, so "x" is missing here and a comes before b.
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Item(0)->Id(), 0x61) << "characters in code point order";
    EXPECT_EQ(rows.Item(1)->Name(), "b");
}

TEST(Categories, SuffixesComeInNaturalOrder)
{
    TFontContainer font;
    font.BeginUpdate();
    // A leading dot starts no suffix, so ".notdef" and ".null" add nothing. "b.ss01.alt" counts
    // under both ".ss01" and ".alt", which makes 2 for ".ss01" together with "c.ss01".
    for (const char *name : {".notdef", "a", "a.sc", "b.ss01.alt", "c.ss01", "d.ss2", "e.ss10", ".null"})
        font.AddGlyph(name);
    font.EndUpdate(false);
    auto manager = BuildCategoryTree();
    manager->RecalculateCategories(font, true);
    auto *root = dynamic_cast<TSuffixRootCategory *>(manager->RootItem().FindByName("Suffixes"));
    ASSERT_NE(root, nullptr);
    // The root has a set number of child slots whatever the font holds. Slots without a suffix
    // stay hidden, so the loop below filters by Visible.
    ASSERT_EQ(root->SubCategories().size(), std::size_t(kDynamicSlots));
    QStringList shown;
    for (const auto &child : root->SubCategories())
        if (child->Visible())
            shown << child->Name() + QLatin1Char('=') + QString::number(child->Count());
    // Natural order compares digits as numbers: 1, 2, 10. A plain text order would put ".ss10"
    // before ".ss2".
    EXPECT_EQ(shown, (QStringList{".alt=1", ".sc=1", ".ss01=2", ".ss2=1", ".ss10=1"}));
}

TEST(Categories, TagsKeepTheirSlotsAndCustomComesLast)
{
    TFontContainer font;
    font.BeginUpdate();
    TGlyphContainer *tagged = font.AddGlyph("t");
    // One glyph gets tag index 1 and the other stays untagged, so "No Tag" counts 1.
    tagged->TagObject().SetTagIndex(1);
    font.AddGlyph("u");
    font.EndUpdate(false);
    auto manager = BuildCategoryTree();
    manager->RecalculateCategories(font, true);
    TAbstractCategory *tags = manager->RootItem().FindByName("Tags");
    ASSERT_NE(tags, nullptr);
    const TCategoryList &children = tags->SubCategories();
    ASSERT_EQ(children.size(), std::size_t(258));
    EXPECT_EQ(children.front()->Name(), "No Tag");
    EXPECT_EQ(children.front()->Count(), 1);
    // "No Tag" takes position 0, so the slot for tag index i stands at i + 1. The shift has to be
    // kept wherever a slot is looked up by its index.
    for (int i = 0; i < kDynamicSlots; ++i)
        EXPECT_EQ(static_cast<const TTagCategory &>(*children[std::size_t(i + 1)]).TagIndex(), i);
    EXPECT_EQ(children.back()->Name(), "Custom");
    EXPECT_FALSE(children.back()->Visible());
    // A slot is shown when the font's tag list has an entry for it, whether or not a glyph uses
    // that tag.
    const int entries = font.Tags().Count();
    for (int i = 0; i < kDynamicSlots; ++i)
        EXPECT_EQ(children[std::size_t(i + 1)]->Visible(), i < entries) << i;
}

TEST(Categories, ControlCharactersBelongToNoCharacterClass)
{
    TFontContainer font;
    font.BeginUpdate();
    // The tab is mapped but is a control character, so it is left out of the total as well as of
    // the classes.
    AddMapped(font, "tab", {0x09});
    AddMapped(font, "A", {0x41});
    font.EndUpdate(false);
    auto manager = BuildCategoryTree();
    manager->RecalculateCategories(font, true);
    TAbstractCategory *characters = manager->RootItem().FindByName("Characters");
    ASSERT_NE(characters, nullptr);
    EXPECT_EQ(characters->Count(), 1);
    // The sum over the classes equals the parent's count, so the one counted character falls into
    // one class and not into several.
    int classified = 0;
    for (const auto &c : characters->SubCategories())
        classified += c->Count();
    EXPECT_EQ(classified, 1);
    EXPECT_EQ(characters->FindByName("Uppercase Letters")->Count(), 1);
}

TEST(Categories, BlockProgressCountsDefinedAndUndefinedCharacters)
{
    TFontContainer font;
    font.BeginUpdate();
    // U+0378 and U+0379 are unassigned in Greek and Coptic.
    AddMapped(font, "greek", {0x391, 0x392, 0x378, 0x379});
    font.EndUpdate(false);
    auto manager = BuildCategoryTree();
    manager->RecalculateCategories(font, true);
    auto *block = dynamic_cast<TUnicodeBlockCategory *>(manager->RootItem().FindByName("Greek and Coptic"));
    ASSERT_NE(block, nullptr);
    // U+0391 and U+0392 are the 2 defined characters, U+0378 and U+0379 the 2 undefined ones. The
    // maximum is read from the block table, not written out here.
    EXPECT_EQ(block->DisplayProgress(), QStringLiteral("2(2!)/%1").arg(block->UnicodeBlock->CharCount));
    EXPECT_TRUE(block->Visible());
    // Two defined characters are fewer than the block holds, so it is not complete. A block
    // without a mapped character, such as Basic Latin here, is hidden.
    EXPECT_FALSE(block->IsComplete());
    EXPECT_FALSE(manager->RootItem().FindByName("Basic Latin")->Visible());
    TAbstractCategory *unicode = manager->RootItem().FindByName("Unicode");
    EXPECT_EQ(unicode->Count(), 4) << "undefined characters plus the available ones";
    TResultSet rows(true);
    unicode->Execute(rows, font);
    // Undefined characters are listed as rows too, and each row carries its block as the group
    // name.
    ASSERT_EQ(rows.Count(), 4);
    EXPECT_EQ(rows.Groups().Name(), "Unicode Blocks");
    EXPECT_EQ(rows.Item(0)->GroupName(), "Greek and Coptic");
}

TEST(Categories, GlyphMembershipByOpenTypeClassExportAndUse)
{
    TFontContainer font;
    font.BeginUpdate();
    AddMapped(font, "space", {0x20});
    TGlyphContainer *mark = font.AddGlyph("dotmark");
    // The type is set to automatic and the calculated type to mark, so the glyph counts under
    // "Automatic" and under "Mark" at once.
    mark->fOTType = gotAuto;
    mark->fOTTypeCalc = gotMark;
    TGlyphContainer *stray = font.AddGlyph(".notdef");
    font.EndUpdate(false);
    auto manager = BuildCategoryTree();
    manager->RecalculateCategories(font, true);
    TAbstractCategory &root = manager->RootItem();
    struct Case {
        const char *name;
        int count;
        bool visible;
    };
    // A count of 0 does not always hide a category: "Base" and "Multi Mapped" stay visible, while
    // "Component", "None" and the last two disappear. "Unmapped" counts "dotmark" and ".notdef";
    // only the space has a character.
    const Case cases[] = {
        {"Automatic", 3, true}, {"Mark", 1, true},     {"Component", 0, false}, {"Base", 0, true},
        {"Desktop", 3, true},   {"None", 0, false},    {"Unmapped", 2, true},   {"Multi Mapped", 0, true},
        {"Auto Attach", 0, false}, {"Troubleshooting", 0, false},
    };
    for (const Case &c : cases) {
        TAbstractCategory *category = root.FindByName(c.name);
        // The lookup gives null for an unknown name, so the test stops here before the pointer is
        // used.
        ASSERT_NE(category, nullptr) << c.name;
        EXPECT_EQ(category->Count(), c.count) << c.name;
        EXPECT_EQ(category->Visible(), c.visible) << c.name;
    }
    // The first glyph is not .notdef, so a later .notdef is not listed as unused.
    TResultSet unused(true);
    root.FindByName("Unused")->Execute(unused, font);
    ASSERT_EQ(unused.Count(), 1);
    EXPECT_EQ(unused.Item(0)->Name(), "dotmark");
    EXPECT_NE(stray, nullptr);

    // This category works without parent or manager. Its filter finds "MARK" inside "dotmark", so
    // it matches part of a name and ignores case.
    TAlmostAllGlyphCategory chooser;
    chooser.Filter = "MARK";
    chooser.HiddenGlyphs.insert(stray);
    TResultSet chosen(true);
    chooser.Execute(chosen, font);
    ASSERT_EQ(chosen.Count(), 1);
    // The caption here is the class name.
    EXPECT_EQ(chosen.Caption(), "TAlmostAllGlyphCategory");
}

TEST(Categories, AnAnchorClassUsedOnlyByMarksShowsItsMarkSide)
{
    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph("a");
    font.AddGlyph("acutecomb");
    font.AddGlyph("b");
    font.EndUpdate(false);
    TOpenTypeFeatureSet &features = font.GetFeatureSet();
    // "top" is created before "bottom" but is expected behind it, so the slots follow the natural
    // order of the names and not the order of creation.
    TAnchorClass *top = features.AnchorClasses().CreateClass("top");
    features.AnchorClasses().CreateClass("bottom");
    // Glyph 1, "acutecomb", gets an anchor of class "top" on the mark side; no glyph gets one on
    // the base side.
    features.Anchors().ForceAnchor(1, top, true, 0, nullptr);
    auto manager = BuildCategoryTree();
    manager->RecalculateCategories(font, true);
    auto *anchors = manager->RootItem().FindByName("Anchors");
    ASSERT_NE(anchors, nullptr);
    const auto &classes = anchors->SubCategories();
    ASSERT_EQ(classes.size(), std::size_t(kDynamicSlots));
    // The first slot is kept for the cursive class, so the named classes start at slot 1. With no
    // cursive anchor in the font it stays hidden, as does "bottom", which has no anchor either.
    auto &cursive = static_cast<TAnchorCategory &>(*classes[0]);
    EXPECT_TRUE(cursive.GetAnchor() && cursive.GetAnchor()->IsCursive());
    EXPECT_FALSE(cursive.Visible());
    EXPECT_EQ(classes[1]->Name(), "bottom") << "classes in natural order after the cursive one";
    EXPECT_FALSE(classes[1]->Visible());
    auto &used = static_cast<TAnchorCategory &>(*classes[2]);
    EXPECT_EQ(used.Name(), "top");
    EXPECT_TRUE(used.Visible());
    EXPECT_EQ(used.Count(), 1);
    // The sides are child categories with a visibility of their own: the class is shown through
    // its mark side while the base side stays hidden.
    EXPECT_EQ(used.AnchorTypeCategory2->Name(), "Base");
    EXPECT_FALSE(used.AnchorTypeCategory2->Visible());
    EXPECT_EQ(used.AnchorTypeCategory3->Name(), "Mark");
    EXPECT_TRUE(used.AnchorTypeCategory3->Visible());
    TResultSet rows(true);
    used.AnchorTypeCategory3->Execute(rows, font);
    ASSERT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Item(0)->Name(), "acutecomb");
    // The cursive class, "bottom" and "top" fill slots 0 to 2, so slot 3 is the first free one and
    // is hidden.
    EXPECT_FALSE(classes[3]->Visible());
}

TEST(Categories, ASecondNotdefIsUnusedWhenTheFirstGlyphIsNotdef)
{
    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph(".notdef");
    AddMapped(font, "A", {0x41});
    // The second glyph of the same name gets index 2. Only the one at index 0 serves as the font's
    // .notdef, so this one is left unused.
    font.AddGlyph(".notdef");
    font.EndUpdate(false);
    auto manager = BuildCategoryTree();
    manager->RecalculateCategories(font, true);
    TResultSet unused(true);
    manager->RootItem().FindByName("Unused")->Execute(unused, font);
    ASSERT_EQ(unused.Count(), 1);
    // The index is compared because both glyphs have the same name, which would not tell them
    // apart.
    EXPECT_EQ(unused.Item(0)->GlyphIndex(), 2) << "glyph 0 is used as .notdef";
}
