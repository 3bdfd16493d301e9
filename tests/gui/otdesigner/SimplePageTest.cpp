// The simple substitution page, offscreen: typed input and output with
// separators, quotes and class names, refused texts that leave the set as
// it was, the multiple substitution's empty output, the single
// substitution's glyph entries, the preview text and the arrow.
#include "DesignerTestHelpers.h"

#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveGSUBSimpleData.h"
#include "gui/otdesigner/pages/SubstitutionArrow.h"
#include "gui/otdesigner/pages/SubstitutionText.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/GSUBSimple.h"
#include "model/variations/FontMasters.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using test::Child;

// Scripts passed to Run get the item of the designer's working copy, while AddLookup returns the
// item of the fixture's own set. A test that edits through the form has to check the script's
// item, and a test that binds a state itself checks the returned one.
class SimplePageTest : public test::TDesignerPageTest {
protected:
    // Glyphs 6 to 13: f_i, x, y, z, b, c, d, e (no outlines); a class "cls"
    // of A and a.
    void SetUp() override
    {
        // The order of the names fixes the glyph numbers, and the tests use those numbers
        // directly: f_i is 6, x is 7, up to e as 13. New names belong at the end.
        for (const char *name : {"f_i", "x", "y", "z", "b", "c", "d", "e"})
            fFont.Font().AddGlyph(QString::fromLatin1(name));
        fFont.AddClass(QStringLiteral("cls"), {2, 3});
    }

    // A lookup "subst1" of the kind with one item.
    TGSUBSimpleItem *AddLookup(int aKind, TGlyphClass *aInput, const QList<TGlyphClass *> &aOutput,
                               const QString &aName = QStringLiteral("subst1"))
    {
        TOpenTypeFeatureSet &set = fFont.Set();
        TAbstractFeatureSetLookup *lookup = set.AddLookup(aKind);
        lookup->SetName(aName);
        // The cast is unchecked, so aKind has to be one of the simple substitutions; the tests
        // pass 11, 12 and 14.
        auto *sub = static_cast<TAbstractGSUBSimpleLookupSub *>(lookup->AddSubTable());
        auto item = std::make_unique<TGSUBSimpleItem>(&set);
        item->Input().Add(aInput);
        // Each class is an output entry of its own. A multiple substitution to x and y therefore
        // passes two classes, while a single substitution passes one class with several glyphs.
        for (TGlyphClass *output : aOutput)
            item->Output().Add(output);
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('l', 'i', 'g', 'a'), false, lookup);
        // The subtable takes over the item, and the returned pointer lets the test go on changing
        // it there.
        return sub->Items().Add(std::move(item));
    }

    void Run(const std::function<void(TOpenTypeDesignerForm &, TOpenTypeFeatureSet &, TGSUBSimpleItem &)> &aScript,
             const QString &aName = QStringLiteral("subst1"))
    {
        RunOnLookup(aName, [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &aSet,
                               TAbstractFeatureSetLookup &aLookup) {
            // Just the first item of the first subtable is handed on, which is exactly what
            // AddLookup creates.
            auto *sub = static_cast<TAbstractGSUBSimpleLookupSub *>(aLookup.SubTables().Items(0));
            aScript(aForm, aSet, *sub->Items().Items(0));
        });
    }
    // Types the text into the edit and leaves it.
    static void Type(TOpenTypeDesignerForm &aForm, const char *aEdit, const QString &aText)
    {
        auto *edit = Child<QLineEdit>(aForm, aEdit);
        edit->setText(aText);
        // Setting the text does not apply it by itself; the page takes it when the edit loses the
        // focus, so the focus event stands for the user leaving the field. It is handled before
        // Type returns.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
    static TActiveGSUBSimpleData &State(TOpenTypeDesignerForm &aForm)
    {
        return static_cast<TActiveGSUBSimpleData &>(aForm.EditingState(epSimple));
    }
};

TEST(SubstitutionText, NamesSplitAtCommasAndSpacesButNotInQuotes)
{
    // Separators in a row count as one, so "a,,b" gives no empty name between a and b, and a tab
    // works like a space. Quotes keep "a b" together as one name and are dropped from it. An empty
    // text gives an empty list.
    const struct {
        const char *text;
        QStringList names;
    } cases[] = {
        {"f_i, @cls", {"f_i", "@cls"}},
        {"f_i @cls", {"f_i", "@cls"}},
        {"  a,,b\tc ", {"a", "b", "c"}},
        {"\"a b\",c", {"a b", "c"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitSubstitutionNames(QString::fromLatin1(c.text)), c.names) << c.text;
}

TEST_F(SimplePageTest, TypedInputTakesGlyphsAndClassesAndRefusesUnknownNamesWithoutChangingTheSet)
{
    AddLookup(14, fFont.Single(6), {fFont.Single(7)});
    Run([this](TOpenTypeDesignerForm &f, TOpenTypeFeatureSet &aSet, TGSUBSimpleItem &aItem) {
        auto *label = Child<QLabel>(f, "lblSubInput2");
        auto *hint = Child<QLabel>(f, "lblSimpleHintInput");
        EXPECT_EQ(Child<QLineEdit>(f, "edSubInput")->text(), QStringLiteral("f_i"));
        // Three spellings of the same two entries, with a comma, a space and quotes, have to give
        // the same item: f_i followed by the class.
        for (const char *text : {"f_i, @cls", "f_i @cls", "\"f_i\",@cls"}) {
            SCOPED_TRACE(text);
            Type(f, "edSubInput", QString::fromLatin1(text));
            // A fatal check, because the next lines index both entries.
            ASSERT_EQ(aItem.Input().Count(), 2);
            EXPECT_EQ(aItem.Input().Items(0)->DisplayName(), QStringLiteral("f_i"));
            EXPECT_EQ(aItem.Input().Items(1)->DisplayName(), QStringLiteral("@cls"));
            EXPECT_FALSE(hint->isVisibleTo(&f));
        }
        // A class is represented by its first glyph: "cls" holds A and a, so the preview shows A
        // after f_i.
        EXPECT_EQ(State(f).SelectionToPreviewText(), QStringLiteral("/f_i/A"));
        // "z" has no single-glyph class yet: a refused text must not make
        // one, so the copy still equals the font's set.
        Type(f, "edSubInput", QStringLiteral("A"));
        // Counted after "A" has been typed, because an accepted name may itself add a single-glyph
        // class, as "z" does at the end of this test.
        const int classes = aSet.GlyphClasses().Count();
        // In the first text the known name comes before the unknown one, so a page that made
        // classes while still reading names would already have added one for z. An empty input is
        // refused as well, and each time the item keeps its last accepted entry, A.
        for (const char *text : {"z nosuchglyph", "@nosuchclass", ""}) {
            SCOPED_TRACE(text);
            Type(f, "edSubInput", QString::fromLatin1(text));
            EXPECT_TRUE(hint->isVisibleTo(&f));
            EXPECT_EQ(hint->text(), QStringLiteral("Incorrect glyph names and/or glyph classes"));
            EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("red")));
            EXPECT_EQ(aSet.GlyphClasses().Count(), classes);
            ASSERT_EQ(aItem.Input().Count(), 1);
            EXPECT_EQ(aItem.Input().Items(0)->DisplayName(), QStringLiteral("A"));
        }
        // A valid text takes the label's colour back.
        Type(f, "edSubInput", QStringLiteral("z"));
        EXPECT_FALSE(label->styleSheet().contains(QStringLiteral("red")));
        // Once accepted, z gets its single-glyph class. This shows that the unchanged counts above
        // were due to the refusal and not to a class that already existed.
        EXPECT_EQ(aSet.GlyphClasses().Count(), classes + 1);
    });
}

TEST_F(SimplePageTest, ARefusedTextLeavesAnUnchangedSetEqual)
{
    AddLookup(14, fFont.Single(6), {fFont.Single(7)});
    Run([this](TOpenTypeDesignerForm &f, TOpenTypeFeatureSet &aSet, TGSUBSimpleItem &) {
        // The copy has to be equal before the typing, otherwise the comparison afterwards would
        // say nothing about the refused text.
        ASSERT_TRUE(aSet.EqualContent(fFont.Set()));
        Type(f, "edSubInput", QStringLiteral("z nosuchglyph"));
        EXPECT_TRUE(aSet.EqualContent(fFont.Set()));
    });
}

TEST_F(SimplePageTest, AnEmptyMultipleOutputEmptiesItWithAHintAndAClassOutputIsRefused)
{
    AddLookup(12, fFont.Single(6), {fFont.Single(7), fFont.Single(8)});
    Run([](TOpenTypeDesignerForm &f, TOpenTypeFeatureSet &, TGSUBSimpleItem &aItem) {
        auto *hint = Child<QLabel>(f, "lblSimpleHintOutput");
        EXPECT_EQ(Child<QLineEdit>(f, "edSubOutput")->text(), QStringLiteral("x y"));
        EXPECT_FALSE(Child<QComboBox>(f, "cbSubSingleOutput")->isVisibleTo(&f));
        Type(f, "edSubOutput", QStringLiteral("x @cls"));
        EXPECT_EQ(hint->text(), QStringLiteral("The output is not valid for this lookup. Click the Help button for "
                                               "more information."));
        // The refused "x @cls" leaves both old entries in place, although x on its own would have
        // been acceptable.
        EXPECT_EQ(aItem.Output().Count(), 2);
        // Two spaces contain no names. Unlike an empty input, which is refused, this is carried
        // out: the output is emptied and the hint is just a warning.
        Type(f, "edSubOutput", QStringLiteral("  "));
        EXPECT_EQ(aItem.Output().Count(), 0);
        EXPECT_TRUE(hint->isVisibleTo(&f));
        EXPECT_EQ(hint->text(), QStringLiteral("Avoid using multiple substitution for deletion."));
        EXPECT_EQ(State(f).GlyphOutput(), nullptr);
    });
}

TEST_F(SimplePageTest, ASingleSubstitutionListsItsGlyphEntries)
{
    // A single output glyph serves all five inputs. With three output glyphs the inputs are paired
    // by position, and e and f_i, which have no partner, are not listed.
    const struct {
        QList<int> output;
        QStringList entries;
    } cases[] = {
        {{7}, {"b -> x", "c -> x", "d -> x", "e -> x", "f_i -> x"}},
        {{7, 8, 9}, {"b -> x", "c -> y", "d -> z"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entries.size());
        // Both cases add to the same font, so the output size goes into the lookup and class names
        // to keep them apart: "subst1" and "subst3".
        const QString name = QStringLiteral("subst%1").arg(c.output.size());
        // Glyph 6, f_i, is put last although it has the lowest number, matching its place at the
        // end of the expected entries.
        TGlyphClass *five = fFont.AddClass(QStringLiteral("five%1").arg(c.output.size()), {10, 11, 12, 13, 6});
        TGlyphClass *output = fFont.AddClass(QStringLiteral("out%1").arg(c.output.size()), c.output);
        AddLookup(11, five, {output}, name);
        Run([&c](TOpenTypeDesignerForm &f, TOpenTypeFeatureSet &, TGSUBSimpleItem &) {
            auto *combo = Child<QComboBox>(f, "cbSubSingleOutput");
            QStringList entries;
            for (int i = 0; i < combo->count(); ++i)
                entries.append(combo->itemText(i));
            EXPECT_EQ(entries, c.entries);
            EXPECT_EQ(combo->currentIndex(), 0);
            EXPECT_TRUE(combo->isVisibleTo(&f));
        }, name);
    }
}

TEST_F(SimplePageTest, ThePreviewTextLeavesOutClassesWithoutGlyphs)
{
    // The empty class ends up between f_i and A, so a preview that did not skip it would have to
    // put something between the two names.
    TGlyphClass *empty = fFont.AddClass(QStringLiteral("empty"), {});
    TGSUBSimpleItem *item = AddLookup(14, fFont.Single(6), {fFont.Single(7)});
    item->Input().Add(empty);
    item->Input().Add(fFont.Single(2));
    // No designer is needed: the state is bound straight to the fixture's set, which is why the
    // selected item can be compared with the pointer from AddLookup.
    TActiveGSUBSimpleData state(fFont.Font().FontMasters().DefaultMaster(), fFont.Font());
    TAbstractFeatureSetLookup *lookup = fFont.Set().Lookups().FindByName(QStringLiteral("subst1"));
    state.SetSubTable(lookup, lookup->SubTables().Items(0));
    ASSERT_EQ(state.SelectedItem(), item);
    EXPECT_EQ(state.SelectionToPreviewText(), QStringLiteral("/f_i/A"));
}

TEST(SubstitutionArrow, PointsFor1000UnitsAt96Dpi)
{
    const QPolygonF right = SubstitutionArrow(-500, 1000, 96, true);
    // The points run from the shaft's upper corner round the tip and back. The tip is at -60, 440
    // to the right of the given x, and the arrow is 320 wide and 200 high.
    EXPECT_EQ(right, QPolygonF({{-380, 200}, {-180, 200}, {-180, 140}, {-60, 240}, {-180, 340}, {-180, 280},
                                {-380, 280}}));
    const QPolygonF left = SubstitutionArrow(600, 1000, 96, false);
    // For the other direction the tip is the leftmost point, at 640, 40 to the right of the given
    // x. Size and vertical position are the same as for the right arrow.
    EXPECT_EQ(left, QPolygonF({{960, 200}, {760, 200}, {760, 140}, {640, 240}, {760, 340}, {760, 280}, {960, 280}}));
    // Twice the pixels per inch, twice the arrow.
    EXPECT_EQ(SubstitutionArrow(0, 1000, 192, true).boundingRect(), QRectF(240, 280, 640, 400));
}

} // namespace
} // namespace vt::otdesigner
