/*
 * Tests the category tree of the glyph overview and the text form in which collapsed node names
 * are stored. The fixture builds a real panel over an empty font and its own settings, and a
 * callback records the category shown last. A test initializes the panel, recalculates the
 * categories for the font, then acts on the tree as a user would and compares the settings, the
 * recorded category or the popup's items. Categories and stored names a test supplies must be in
 * place before the panel is initialized.
 */
#include "gui/overview/Categories.h"
#include "gui/overview/FrameCategory.h"

#include "document/DocumentTestData.h"
#include "gui/shell/ApplicationSettings.h"

#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>

using namespace vt;
using namespace vt::test;

namespace {

// A category whose visibility the test decides.
class TShownProbe : public TExecutableCategory {
public:
    TShownProbe(TAbstractCategory *aParent, TCategoryManager *aManager, QString aName)
        : TExecutableCategory(aParent, aManager), fName(std::move(aName))
    {
    }
    QString GetName() const override { return fName; }
    bool GetVisible() const override { return Shown; }
    // Changed freely by a test; the panel is recalculated afterwards so that the new value counts.
    bool Shown = true;

private:
    QString fName;
};

class CategoryPanels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application settings are a global pointer to a member of this fixture, so TearDown
        // must clear it before the fixture is destroyed.
        shell::SetAppSettings(&fSettings);
        fFont.Init(false, 0);
        fPanel.OnCategoryChange = [this](TFrameCategory &, TAbstractCategory *aCategory) { fShown = aCategory; };
    }
    void TearDown() override { shell::SetAppSettings(nullptr); }

    // Looks the index up anew on each call, since a plain QModelIndex must not be kept across a
    // rebuild of the tree.
    QModelIndex node(const QString &aName) const
    {
        return fPanel.FindNodeByCategory(fPanel.CategoryManager().RootItem().FindByName(aName));
    }

    shell::TAppSettings fSettings;
    TFontContainer fFont;
    TFrameCategory fPanel;
    TAbstractCategory *fShown = nullptr;
};

} // namespace

TEST(CollapsedCategoryNames, QuotedWhereTheDelimitedTextNeedsIt)
{
    struct Case {
        QStringList names;
        const char *text;
    };
    // A blank, the delimiter, a quote or a tab makes a name quoted, and a quote inside is doubled:
    // say "hi" is stored as "say ""hi""". Each pair is checked in both directions, so the text
    // must also read back to the same names.
    const Case cases[] = {
        {{}, ""},
        {{"Characters"}, "Characters"},
        {{"Characters", "Glyphs"}, "Characters|Glyphs"},
        {{"Masters and Layers"}, "\"Masters and Layers\""},
        {{"a|b", "Tags"}, "\"a|b\"|Tags"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CollapsedNamesToText(c.names), c.text);
        EXPECT_EQ(CollapsedNamesFromText(QString::fromUtf8(c.text)), c.names) << c.text;
    }
}

TEST_F(CategoryPanels, CollapsingANodeStoresItsNameQuotedWhenItHasABlank)
{
    fPanel.Initialize();
    fPanel.RecalculateCategories(fFont, true);
    const QModelIndex masters = node(QStringLiteral("Masters and Layers"));
    ASSERT_TRUE(masters.isValid());
    EXPECT_TRUE(fPanel.Tree().isExpanded(masters)) << "every parent starts expanded";
    fPanel.Tree().collapse(masters);
    EXPECT_EQ(fSettings.OverviewColCat, "\"Masters and Layers\"");
    fPanel.Tree().collapse(node(QStringLiteral("Characters")));
    // Characters was collapsed second but is stored first, so the text does not follow the order
    // of collapsing.
    EXPECT_EQ(fSettings.OverviewColCat, "Characters|\"Masters and Layers\"");
    fPanel.Tree().collapse(node(QStringLiteral("Uppercase Letters")));
    EXPECT_EQ(fSettings.OverviewColCat, "Characters|\"Masters and Layers\"") << "a leaf is never stored";
    fPanel.Tree().expand(node(QStringLiteral("Characters")));
    EXPECT_EQ(fSettings.OverviewColCat, "\"Masters and Layers\"");
}

TEST_F(CategoryPanels, StoredNamesStartCollapsedAndTheRestExpanded)
{
    // Set before Initialize, which is the call that builds the tree and applies the stored names.
    fSettings.OverviewColCat = QStringLiteral("Characters|\"Masters and Layers\"");
    fPanel.Initialize();
    EXPECT_FALSE(fPanel.Tree().isExpanded(node(QStringLiteral("Characters"))));
    EXPECT_FALSE(fPanel.Tree().isExpanded(node(QStringLiteral("Masters and Layers"))));
    EXPECT_TRUE(fPanel.Tree().isExpanded(node(QStringLiteral("Glyphs"))));
    EXPECT_TRUE(fPanel.Tree().isExpanded(node(QStringLiteral("Tags"))));
    EXPECT_EQ(fSettings.OverviewColCat, "Characters|\"Masters and Layers\"") << "building stores nothing";
}

TEST_F(CategoryPanels, ANewDocumentShowsGlyphs)
{
    fPanel.Initialize();
    fPanel.RecalculateCategories(fFont, true);
    ASSERT_NE(fShown, nullptr);
    EXPECT_EQ(fShown, fPanel.GetGlyphsCategory());
    EXPECT_EQ(fPanel.GetSelectedCategory(), fShown);
    EXPECT_FALSE(fPanel.IsNodeShown(node(QStringLiteral("Search"))));
}

TEST_F(CategoryPanels, AHiddenSelectedCategoryFallsBackToASibling)
{
    struct Case {
        QStringList hidden;
        const char *expected;
    };
    // With B selected, the next shown sibling C is taken first, then the previous one A. When all
    // three are hidden the choice is Glyphs, although the parent P itself stays shown.
    const Case cases[] = {
        {{"B"}, "C"},
        {{"B", "C"}, "A"},
        {{"A", "B", "C"}, "Glyphs"},
    };
    auto *parent = fPanel.CategoryManager().RootItem().AddSubCategory<TShownProbe>(QStringLiteral("P"));
    QList<TShownProbe *> probes;
    for (const char *name : {"A", "B", "C"})
        probes << parent->AddSubCategory<TShownProbe>(QString::fromLatin1(name));
    fPanel.Initialize();
    for (const Case &c : cases) {
        // Every case starts with all probes shown; otherwise C, hidden by the second case, would
        // still be hidden in the next one.
        for (TShownProbe *probe : probes)
            probe->Shown = true;
        fPanel.RecalculateCategories(fFont, true);
        // B can be selected only after the recalculation has brought it back from the previous
        // case.
        fPanel.Tree().setCurrentIndex(node(QStringLiteral("B")));
        ASSERT_EQ(fShown->Name(), "B");
        for (TShownProbe *probe : probes)
            probe->Shown = !c.hidden.contains(probe->Name());
        fPanel.RecalculateCategories(fFont, true);
        EXPECT_EQ(fShown->Name(), c.expected) << c.hidden.join(',').toStdString();
        EXPECT_EQ(fPanel.GetSelectedCategory(), fShown);
    }
}

TEST_F(CategoryPanels, AnExecutionRequestShowsTheCategory)
{
    fPanel.Initialize();
    fPanel.RecalculateCategories(fFont, true);
    TAbstractCategory *unicode = fPanel.CategoryManager().RootItem().FindByName(QStringLiteral("Characters"));
    // Cleared before each request, so a non-null value proves that the callback ran for that
    // request. The second request leaves the selection as it is, so a change of the current node
    // cannot be what triggers it.
    fShown = nullptr;
    unicode->NeedExecute();
    EXPECT_EQ(fShown, unicode);
    fShown = nullptr;
    unicode->NeedExecute();
    EXPECT_EQ(fShown, unicode) << "the focused category runs again";
}

TEST_F(CategoryPanels, ThePopupIsEnabledAsTheOverviewAnswers)
{
    fPanel.Initialize();
    fPanel.RecalculateCategories(fFont, true);
    QList<TCategoryPopupAction> clicks;
    // The last argument is an out parameter: the overview answers through it for each item.
    fPanel.OnCategoryPopupInit = [](TFrameCategory &, TAbstractCategory *, TCategoryPopupAction, bool &aEnabled) {
        aEnabled = false;
    };
    fPanel.OnCategoryPopupClick = [&clicks](TFrameCategory &, TAbstractCategory *, TCategoryPopupAction aAction) {
        clicks << aAction;
    };
    emit fPanel.Tree().customContextMenuRequested(QPoint(5, 5));
    fPanel.PopupMenu().hide();
    EXPECT_FALSE(fPanel.AddCharactersItem().isEnabled());
    EXPECT_FALSE(fPanel.CompleteCategoryItem().isEnabled());
    // Without a callback nobody objects, and the items are enabled on the next opening.
    fPanel.OnCategoryPopupInit = {};
    emit fPanel.Tree().customContextMenuRequested(QPoint(5, 5));
    fPanel.PopupMenu().hide();
    EXPECT_TRUE(fPanel.CompleteCategoryItem().isEnabled());
    // A disabled QAction ignores trigger(), so the clicks below are recorded only because the
    // second opening enabled both items.
    fPanel.CompleteCategoryItem().trigger();
    fPanel.AddCharactersItem().trigger();
    EXPECT_EQ(clicks, (QList<TCategoryPopupAction>{cpaCompleteCategory, cpaAddCharacters}));
}

TEST_F(CategoryPanels, DroppedFontFilesAreHandedOn)
{
    fPanel.Initialize();
    fPanel.RecalculateCategories(fFont, true);
    QStringList received;
    fPanel.DragFontFiles = [&received](QObject *, const QStringList &aFiles) { received = aFiles; };
    // The events keep just a pointer to the mime data, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.otf")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.ttf"))});
    QDragEnterEvent enter(QPoint(20, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Qt delivers drag and drop to the viewport of a scroll area, not to the view itself.
    QCoreApplication::sendEvent(fPanel.Tree().viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fPanel.Tree().viewport(), &drop);
    EXPECT_EQ(received, (QStringList{"/tmp/a.otf", "/tmp/b.ttf"}));

    QMimeData text;
    text.setText(QStringLiteral("no files"));
    // Same position and action as before; only the lack of file URLs makes the tree refuse it.
    QDragEnterEvent other(QPoint(20, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fPanel.Tree().viewport(), &other);
    EXPECT_FALSE(other.isAccepted());
}
