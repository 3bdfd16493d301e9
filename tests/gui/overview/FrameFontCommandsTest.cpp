// The overview's commands on a real document in the main window, its
// dialogs answered by script: the cell menu and its enabling, the keys of
// the cells, glyph windows and their neighbours, and what drops on the
// cells do.
#include "document/DocumentTestData.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/OutlineArtwork.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/Categories.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameCategory.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/ResultSet.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FramePreview.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "gui/overview/OverviewWindowFixture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

using namespace vt;

namespace {

// Traces every picture into one square, or fails.
class SquareTracer : public TBitmapTracer {
public:
    // The tracer is installed globally for the lifetime of this object, so a test keeps it as a
    // local and has one at a time.
    SquareTracer() { InstallBitmapTracer(this); }
    ~SquareTracer() override { InstallBitmapTracer(nullptr); }
    // Ignores the picture and adds exactly one contour, so a successful import raises the element
    // count of a glyph by one. On failure aContours is left untouched.
    bool Trace(const QImage &, const TRasterTraceOptions &, TDocumentUI *, TOutlineContours &aContours) override
    {
        if (!succeed)
            return false;
        auto *contour = new TContour(bcQuadraticTTF);
        for (auto [x, y] : {std::pair{0, 0}, {0, 100}, {100, 100}, {100, 0}})
            contour->AddNewPointDouble(x, y, true);
        aContours.Add(contour);
        return true;
    }
    // Set to false by a test to play an import that fails.
    bool succeed = true;
};

class FrameFontCommandsTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        // Images are written to this folder, so without it the test stops here. A fatal failure in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(fFolder.isValid());
        ASSERT_NO_FATAL_FAILURE(OpenFont(FontFile()));
    }

    // Serves both as the open document and as the sample font, which makes glyph indexes
    // comparable between the two.
    static QString FontFile() { return test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")); }
    TFontContainer &Font() const { return Manager().FontContainer(); }
    int CellCount() const { return int(List().Items().size()); }
    // A cell number is a position in the list and differs in meaning from a glyph index; this
    // translates the first into the second.
    int CellGlyph(int aCell) const { return List().Items().at(size_t(aCell))->Data()->GlyphIndex(); }
    // Finds an item by its object name, as captions can change. findChild also searches nested
    // objects, so entries of the tag submenu are looked up in the same way.
    QAction &Item(const char *aName) const
    {
        auto *item = fFrame->GlyphMenu().findChild<QAction *>(QString::fromLatin1(aName));
        EXPECT_TRUE(item) << aName;
        return *item;
    }
    // The glyph indexes come in the order in which the list walks its selection.
    QList<int> SelectedGlyphs() const
    {
        QList<int> result;
        for (const TGlyphListItem *item = List().FirstSelected(); item; item = List().NextSelected(item))
            result.append(item->Data()->GlyphIndex());
        return result;
    }
    // Clears first, so that afterwards exactly the given cells are selected.
    void SelectCells(const QList<int> &aCells)
    {
        List().ClearSelection();
        for (int cell : aCells)
            List().SetSelected(List().Items().at(size_t(cell)), true);
    }
    // Selects through the frame's selection rather than the list, by glyph instead of by cell. A
    // negative index means that the font has no glyph of that name.
    void SelectGlyphByName(const char *aName)
    {
        const int glyph = Font().GlyphIndexByName(QString::fromLatin1(aName));
        ASSERT_GE(glyph, 0) << aName;
        fFrame->Selection().SelectGlyph(Font().Items(glyph));
    }
    // The middle of a cell, where a drop lands.
    QPoint CellPoint(int aCell) const
    {
        // Item rectangles are measured in the scrolled content, while a drop is given in the
        // visible area. With the list scrolled by 200, a centre at y = 350 becomes y = 150.
        return List().GetItemRect(List().Items().at(size_t(aCell))).center() - QPoint(0, List().VerticalOffset());
    }
    void CloseGlyphWindows()
    {
        // Takes the first window again and again, because closing one shortens the list. The loop
        // ends only if CloseDockPanel removes the window from the list at once.
        while (fFrame->GlyphWindows().Count() > 0)
            fFrame->GlyphWindows().Items(0)->CloseDockPanel();
    }
    // Writes a small picture to the fixture's folder, which is deleted with the fixture, and
    // returns its path. What it shows does not matter to SquareTracer.
    QString Image(const QString &aName) const
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::black);
        const QString file = fFolder.filePath(aName);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    // Counts the elements in the outline of the default master; tests compare it before and after
    // an import or a drop.
    int ElementCount(int aGlyph) const
    {
        return Font().Items(aGlyph)->Layers().DefaultMaster()->Outline()->Elements().Count();
    }

    QTemporaryDir fFolder;
};

TEST_F(FrameFontCommandsTest, TheEditItemOpensWindowsForTheSelectionUpToTen)
{
    struct TCase {
        int selected, open, opened;
    };
    // Ten windows is the limit, counting those already open: of 12 selected glyphs, 10 open when
    // none is open, 10 - 7 = 3 when seven are, and none when ten are.
    for (const TCase &c : {TCase{12, 0, 10}, TCase{12, 7, 3}, TCase{12, 10, 0}}) {
        SCOPED_TRACE(c.open);
        // The same glyph is opened repeatedly and each call has to add a window, since the count
        // below includes all c.open of them.
        for (int i = 0; i < c.open; ++i)
            fFrame->OpenGlyphWindow(*Font().Items(1), fFrame->parentWidget(), 0);
        QList<int> cells;
        for (int i = 0; i < c.selected; ++i)
            cells.append(i + 2);
        SelectCells(cells);
        // The menu is never shown here, so its enabling is brought up to date by hand after each
        // change of the selection. Triggering an item that is still disabled would do nothing.
        fFrame->GlyphMenuOpening();
        ASSERT_TRUE(Item("miGlyphEdit").isEnabled());
        Item("miGlyphEdit").trigger();
        ASSERT_EQ(fFrame->GlyphWindows().Count(), c.open + c.opened);
        // The new windows come after the ones already open and follow the order of the cells,
        // which begins at cell 2.
        for (int i = 0; i < c.opened; ++i)
            EXPECT_EQ(fFrame->GlyphWindows().Items(c.open + i)->ControllerGlyph().GlyphIndex(), CellGlyph(i + 2));
        // The limit counts every open window, so each case has to start from none.
        CloseGlyphWindows();
    }
    List().ClearSelection();
    fFrame->GlyphMenuOpening();
    EXPECT_FALSE(Item("miGlyphEdit").isEnabled());
}

TEST_F(FrameFontCommandsTest, PreviousAndNextGlyphWalkTheCells)
{
    const int last = CellCount() - 1;
    struct TCase {
        const char *name;
        bool next;
        int from, expected;
    };
    // The walk goes by cells, not by glyph numbers, and stops at both ends instead of wrapping
    // round.
    const TCase cases[] = {
        {"next", true, CellGlyph(3), CellGlyph(4)},
        {"previous", false, CellGlyph(3), CellGlyph(2)},
        {"next on the last cell stays", true, CellGlyph(last), CellGlyph(last)},
        {"previous on the first cell stays", false, CellGlyph(0), CellGlyph(0)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // No glyph has this index, so a call that leaves its output unset is noticed.
        int index = -7;
        c.next ? fFrame->GetNextGlyph(c.from, index) : fFrame->GetPrevGlyph(c.from, index);
        EXPECT_EQ(index, c.expected);
    }

    // A glyph the cells do not show goes on by its index.
    fFrame->Find(shell::TFindRequest{QStringLiteral("Aacute"), shell::TFindAction::List, true, true});
    // Lets pending events run first, so the cells are read after any queued update of the list.
    QApplication::processEvents();
    const int aacute = Font().GlyphIndexByName(QStringLiteral("Aacute"));
    // The streamed indexes are evaluated only when the assertion fails, so the second cell is not
    // read in the good case of a single cell.
    ASSERT_EQ(CellCount(), 1) << CellGlyph(0) << " " << CellGlyph(1);
    ASSERT_EQ(CellGlyph(0), aacute);
    for (const bool next : {true, false}) {
        int index = -7;
        next ? fFrame->GetNextGlyph(2, index) : fFrame->GetPrevGlyph(2, index);
        // Glyph 2 is not in the filtered list, so its neighbours are simply 2 + 1 = 3 and 2 - 1 =
        // 1.
        EXPECT_EQ(index, next ? 3 : 1);
        next ? fFrame->GetNextGlyph(aacute, index) : fFrame->GetPrevGlyph(aacute, index);
        EXPECT_EQ(index, aacute) << "the only cell has no neighbour";
    }

    // A glyph window's next glyph follows the cells.
    TFrameGlyph &window = fFrame->OpenGlyphWindow(*Font().Items(aacute), fFrame->parentWidget(), 0);
    // The cells hold nothing but Aacute, so the window reports that there is no next glyph and
    // keeps the one it has, although the font has more glyphs.
    EXPECT_FALSE(window.ControllerGlyph().GlyphNext());
    EXPECT_EQ(window.ControllerGlyph().GlyphIndex(), aacute);
}

TEST_F(FrameFontCommandsTest, PReplacesAndShiftPAppendsThePreviewText)
{
    QComboBox &preview = *fWindow->Preview().edPreviewText;
    // A text that differs from the expected one, so that replacing can be told from appending.
    preview.setEditText(QStringLiteral("before"));
    SelectGlyphByName("A");
    // Adds the cell after A to the selection, so the expected text comes from more than one glyph.
    List().SetSelected(List().Items().at(size_t(List().FirstSelected()->GlobalIndex() + 1)), true);
    fFrame->SyncNeeded();
    const QString selected = Manager().GetSelectedGlyphsPreviewText();
    ASSERT_FALSE(selected.isEmpty());
    // The cases build on one another and must keep this order. If the selection gives AB, the text
    // goes from "before" to AB, then with Shift to ABAB, and both Control combinations leave it at
    // ABAB.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QString text;
    } cases[] = {{Qt::NoModifier, selected},
                 {Qt::ShiftModifier, selected + selected},
                 {Qt::ControlModifier, selected + selected},
                 {Qt::ControlModifier | Qt::ShiftModifier, selected + selected}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.modifiers));
        // The event text is "p" in every case, so only the modifiers can make the difference.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_P, c.modifiers, QStringLiteral("p"));
        QApplication::sendEvent(&List(), &key);
        EXPECT_EQ(preview.currentText(), c.text);
    }
}

TEST_F(FrameFontCommandsTest, DeleteRemovesTheSelectedGlyphs)
{
    const int before = Font().Count();
    SelectCells({5, 6});
    // Sent first, while both cells are still selected, so an unchanged count shows that the key
    // was refused and not that there was nothing to delete.
    QKeyEvent shiftDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QApplication::sendEvent(&List(), &shiftDelete);
    EXPECT_EQ(Font().Count(), before) << "only Delete without modifiers deletes";
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&List(), &del);
    // One glyph goes for each of the two selected cells.
    EXPECT_EQ(Font().Count(), before - 2);
}

TEST_F(FrameFontCommandsTest, TooManyImagesForTheCellsImportNothing)
{
    SquareTracer tracer;
    const int last = CellCount() - 1;
    const QStringList images{Image("1.png"), Image("2.png"), Image("3.png")};
    // Three images dropped on the last cell but one find just two cells left, so the whole drop is
    // refused rather than cut to fit.
    fFrame->DropFiles(images, true, CellPoint(last - 1));
    EXPECT_EQ(fUI.Messages(), QStringList{"The number of images exceeds the number of available cells."});
    EXPECT_FALSE(Manager().UndoRedoRepeat().CanUndo()) << "nothing imported";
    // The refused drop still selects the cells it could have used.
    EXPECT_EQ(SelectedGlyphs(), QList<int>({CellGlyph(last - 1), CellGlyph(last)}));

    // Two images fit: each goes into its own glyph.
    const int empty = CellGlyph(last - 1);
    // Taken after the refused drop, so the difference below comes from the second drop alone.
    const int before = ElementCount(empty);
    fFrame->DropFiles(images.mid(0, 2), true, CellPoint(last - 1));
    // The one message is still that of the first drop; this one adds none.
    EXPECT_EQ(fUI.Messages().size(), 1) << fUI.Messages().join(u'|').toStdString();
    // The tracer gives one contour for each picture. A difference of one and not two shows that
    // the second image did not land in this glyph as well.
    EXPECT_EQ(ElementCount(empty), before + 1);
    EXPECT_TRUE(Manager().UndoRedoRepeat().CanUndo());
}

TEST_F(FrameFontCommandsTest, AFontDroppedWithImagesOpensOnlyWhenNoImageWasImported)
{
    SquareTracer tracer;
    const QString image = Image("a.png");
    const QString font = QStringLiteral("/fonts/other.ttf");
    const QString intoCell = QStringLiteral("You have to drop the image into a cell in order to import it.");
    // A font dropped along with an image is opened in every case but the one where the image was
    // imported. A failed trace brings no message, while a drop that hits no cell explains itself.
    const struct {
        const char *name;
        bool traced, onList, onCell;
        QStringList messages;
        bool opened;
    } cases[] = {
        {"imported", true, true, true, {}, false},
        {"the import failed", false, true, true, {}, true},
        {"no cell under the drop", true, true, false, {intoCell}, true},
        {"beside the cells", true, false, true, {intoCell}, true},
    };
    QStringList opened;
    fFrame->DragFontFiles = [&opened](const QStringList &aFiles) { opened = aFiles; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up over the cases, so the part from here on is what this drop produced.
        const qsizetype seen = fUI.Messages().size();
        opened.clear();
        tracer.succeed = c.traced;
        // The last case passes the position of a real cell but says that the drop was not on the
        // list, so the position alone must not be enough. The point (-10, 5) lies to the left of
        // all cells.
        fFrame->DropFiles({font, image}, c.onList, c.onCell ? CellPoint(4) : QPoint(-10, 5));
        EXPECT_EQ(fUI.Messages().mid(seen), c.messages);
        // The list handed on holds the font alone, never the image.
        EXPECT_EQ(opened, c.opened ? QStringList{font} : QStringList{});
    }
}

TEST_F(FrameFontCommandsTest, OpeningTheCellMenuKeepsTheGlyphsUsageFlags)
{
    // Collects the flag bits of every glyph and counts the glyphs marked as composite members. The
    // comparison below thus covers the whole font and not just the selected glyph.
    const auto flags = [this] {
        QList<quint8> result;
        int members = 0;
        for (int g = 0; g < Font().Count(); ++g) {
            result << Font().Items(g)->fFlags.Bits();
            members += Font().Items(g)->fFlags.Contains(gfIsCompositeGlyphMember);
        }
        return std::pair{result, members};
    };
    const auto before = flags();
    // If no glyph carried the mark, a menu that wrongly cleared it would go unnoticed.
    ASSERT_GT(before.second, 0) << "the font has composite members";
    // A is a part of other glyphs, so the item is enabled; Aacute is built from parts but used by
    // none.
    const struct {
        const char *glyph;
        bool usedBy;
    } cases[] = {{"A", true}, {"Aacute", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.glyph);
        SelectGlyphByName(c.glyph);
        fFrame->GlyphMenuOpening();
        EXPECT_EQ(Item("miGlyphUsedBy").isEnabled(), c.usedBy);
        EXPECT_EQ(flags(), before) << "no flag of any glyph changed";
    }

    // The dialog's choice is selected.
    SelectGlyphByName("A");
    fFrame->GlyphMenuOpening();
    QList<int> asked;
    // Stands in for the dialog: it notes the glyphs it was asked about, writes the choice to the
    // out parameter and returns true to accept it.
    fUI.OnUsedBy = [&](const QList<int> &aGlyphs, int &aChosen) {
        asked = aGlyphs;
        aChosen = Font().GlyphIndexByName(QStringLiteral("Aacute"));
        return true;
    };
    Item("miGlyphUsedBy").trigger();
    EXPECT_EQ(asked, QList<int>{Font().GlyphIndexByName(QStringLiteral("A"))});
    // The chosen glyph replaces A in the selection instead of joining it.
    EXPECT_EQ(SelectedGlyphs(), QList<int>{Font().GlyphIndexByName(QStringLiteral("Aacute"))});
}

TEST_F(FrameFontCommandsTest, TheTagSubmenuShowsTheFontsTags)
{
    TTagSettings &tags = Font().Tags();
    // Starts from an empty list, so the two tags added here take the first two places.
    tags.Clear();
    for (const char *description : {"R&D", "Done"}) {
        TTagEntry &entry = tags.AddTag();
        entry.SetTagDescription(QString::fromLatin1(description));
        entry.SetTagColor(0xFF00FF00);
    }
    auto &menu = *fFrame->GlyphMenu().findChild<QMenu *>(QStringLiteral("miGlyphTag"));
    QStringList captions;
    for (const QAction *item : menu.actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    // Before the menu is first opened, its five places carry a neutral caption; the descriptions
    // are filled in on aboutToShow.
    EXPECT_EQ(captions, QStringList({"(None)", "-", "Tag", "Tag", "Tag", "Tag", "Tag", "-", "Custom..."}));
    EXPECT_EQ(Item("miTag3").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));

    SelectCells({4});
    Item("miTag2").trigger();
    // Item names count from 1 and tag indexes from 0, so miTag2 sets index 1.
    EXPECT_EQ(Font().Items(CellGlyph(4))->TagObject().TagIndex(), 1);
    // A mark appears only for a single tagged cell. Two cells show none, even though cell 4 among
    // them is tagged, and an untagged cell does not check (None) either.
    const struct {
        const char *name;
        QList<int> cells;
        const char *checked;
    } cases[] = {{"one tagged cell", {4}, "miTag2"}, {"two cells", {4, 5}, nullptr}, {"an untagged cell", {5}, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SelectCells(c.cells);
        // Emitted by hand, as the menu is not really opened; this is what refreshes captions and
        // check marks.
        emit menu.aboutToShow();
        QStringList shown;
        QStringList checked;
        for (const QAction *item : menu.actions()) {
            if (item->isSeparator())
                continue;
            shown << item->text();
            if (item->isChecked())
                checked << item->objectName();
        }
        // Qt reads a single & in an action's text as a shortcut mark, so R&D has to become R&&D to
        // be displayed as written. The three places without a tag keep the neutral caption.
        EXPECT_EQ(shown, QStringList({"(None)", "R&&D", "Done", "Tag", "Tag", "Tag", "Custom..."}));
        EXPECT_EQ(checked, c.checked ? QStringList{c.checked} : QStringList{});
    }
}

TEST_F(FrameFontCommandsTest, ACustomTagColourTagsTheSelection)
{
    SelectCells({6});
    // The trigger below blocks while the modal dialog is open, so the answer is queued beforehand.
    // The zero timer then fires in the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    Item("miTagCustom").trigger();
    const TTagObject &tag = Font().Items(CellGlyph(6))->TagObject();
    EXPECT_EQ(tag.TagType(), ttCustom);
    // The colour is stored with full opacity in the top byte: 0xFF followed by 12, 34 and 56.
    EXPECT_EQ(tag.TagColor(), 0xFF123456u);
}

TEST_F(FrameFontCommandsTest, EnablingFollowsTheSelection)
{
    List().ClearSelection();
    fFrame->GlyphMenuOpening();
    for (const char *name : {"miGlyphEdit", "miGlyphCut", "miGlyphCopy", "miGlyphPaste", "miGlyphDelete",
                             "miCharacterDelete", "miEditCompositesNew", "miGlyphImportImage", "miGlyphUsedBy"})
        EXPECT_FALSE(Item(name).isEnabled()) << name;
    EXPECT_FALSE(fFrame->AllowAddCompositeGlyphMember());
    // One cell and two cells differ in the image import alone, which needs a single target glyph.
    for (const QList<int> &cells : {QList<int>{3}, QList<int>{3, 4}}) {
        SelectCells(cells);
        fFrame->GlyphMenuOpening();
        EXPECT_TRUE(Item("miGlyphCut").isEnabled());
        EXPECT_EQ(Item("miGlyphImportImage").isEnabled(), cells.size() == 1);
        EXPECT_TRUE(fFrame->AllowAddCompositeGlyphMember()) << "the shown layer is the font's master";
    }
}

TEST_F(FrameFontCommandsTest, CaptionItemsSetTheSettingsAndRedrawEveryOverview)
{
    int redraws = 0;
    // Counts the redraw requests in place of carrying them out.
    fFrame->OnUpdateAllOverviewForms = [&] { ++redraws; };
    Item("miGlyphCaptionGlyphIndex").trigger();
    EXPECT_FALSE(fSettings.GlyphCaptionAuto);
    EXPECT_EQ(fSettings.GlyphCaptionType, gctGlyphIndex);
    // Check marks are refreshed when the menu opens, not when an item is triggered, so this call
    // precedes every look at them.
    fFrame->GlyphMenuOpening();
    EXPECT_TRUE(Item("miGlyphCaptionGlyphIndex").isChecked());
    EXPECT_FALSE(Item("miGlyphCaptionAuto").isChecked());
    Item("miGlyphCaptionAuto").trigger();
    fFrame->GlyphMenuOpening();
    EXPECT_TRUE(fSettings.GlyphCaptionAuto);
    EXPECT_TRUE(Item("miGlyphCaptionAuto").isChecked());
    EXPECT_FALSE(Item("miGlyphCaptionGlyphIndex").isChecked()) << "no type is checked while automatic";
    // One request for each of the two triggered items; opening the menu adds none.
    EXPECT_EQ(redraws, 2);
}

TEST_F(FrameFontCommandsTest, ASampleGlyphDroppedOnACellReplacesItsContours)
{
    TSampleGlyphListView sample;
    sample.LoadTrueTypeFontFromFile(FontFile());
    const int target = CellGlyph(7);
    // The counterpart of ElementCount for the sample font, so both sides are measured alike.
    const auto sampleElements = [&sample](int aGlyph) {
        return sample.FontContainer()->Items(aGlyph)->Layers().DefaultMaster()->Outline()->Elements().Count();
    };
    // A sample glyph whose contours differ from the target's in number.
    int source = -1;
    // The first name that differs wins, because the test for source < 0 passes over the later
    // ones. With equal counts the final comparison would hold even if the drop had done nothing.
    for (const char *name : {"B", "O", "H"})
        if (const int glyph = sample.FontContainer()->GlyphIndexByName(QLatin1String(name));
            source < 0 && sampleElements(glyph) != ElementCount(target))
            source = glyph;
    ASSERT_GE(source, 0);
    sample.ClearSelection();
    // The sample view's selection tells which glyph is dropped, so exactly the chosen one is
    // selected.
    for (TGlyphListItem *item : sample.Items())
        if (item->Data()->GlyphIndex() == source)
            sample.SetSelected(item, true);
    fFrame->DropSampleGlyph(&sample, CellPoint(7));
    ASSERT_TRUE(Manager().UndoRedoRepeat().CanUndo());
    // Only the end of the undo name is compared, which leaves room for text before it.
    EXPECT_TRUE(Manager().UndoRedoRepeat().GetCurrentUndoName().endsWith(QStringLiteral("Drag Sample")))
        << Manager().UndoRedoRepeat().GetCurrentUndoName().toStdString();
    EXPECT_EQ(ElementCount(target), sampleElements(source));

    // Anything but a sample view, or a drop beside the cells, changes nothing.
    Manager().PerformUndo(1);
    // The undo above has emptied the list of undoable steps, so CanUndo would turn true if either
    // of these drops changed the document.
    fFrame->DropSampleGlyph(&List(), CellPoint(7));
    fFrame->DropSampleGlyph(&sample, QPoint(-10, 5));
    EXPECT_FALSE(Manager().UndoRedoRepeat().CanUndo());
}

TEST_F(FrameFontCommandsTest, TheCategoryPanelStaysBetweenItsLimits)
{
    fFrame->resize(1200, 600);
    auto &splitter = *fFrame->findChild<QSplitter *>(QStringLiteral("splCategory"));
    // The sizes set below add up to 1200, so the splitter gets the same width and does not have to
    // scale them.
    splitter.resize(1200, 600);
    // Widths from 100 to 400 are kept, and 700 is cut to 400. A narrow 80 or 60 springs back to
    // 100, while 40 closes the panel altogether.
    const struct {
        int dragged, width;
    } cases[] = {{300, 300}, {700, 400}, {80, 100}, {60, 100}, {40, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dragged);
        splitter.setSizes({c.dragged, 1200 - c.dragged});
        // QSplitter emits this signal for a drag by the user but not for setSizes, so the test
        // sends it itself.
        emit splitter.splitterMoved(c.dragged, 1);
        EXPECT_EQ(splitter.sizes().at(0), c.width);
        // The corrected width is stored and not the dragged one, and 0 stands for a closed panel.
        EXPECT_EQ(fSettings.OverviewCategoryWidth, c.width);
    }
}

TEST_F(FrameFontCommandsTest, TheCategoryPopupCompletesAnIncompleteUnicodeBlock)
{
    TFrameCategory &panel = fFrame->FrameCategory();
    // Selects the category, opens its popup and returns whether it can be completed. On the way it
    // checks that both items agree in every state.
    const auto popupEnabled = [&panel](TAbstractCategory *aCategory) {
        panel.Tree().setCurrentIndex(panel.FindNodeByCategory(aCategory));
        emit panel.Tree().customContextMenuRequested(QPoint(5, 5));
        panel.PopupMenu().hide();
        EXPECT_EQ(panel.AddCharactersItem().isEnabled(), panel.CompleteCategoryItem().isEnabled());
        return panel.CompleteCategoryItem().isEnabled();
    };
    // The lookup yields a general category; the cast gives null if the node is not a Unicode
    // block.
    auto *latin = dynamic_cast<TUnicodeBlockCategory *>(panel.CategoryManager().RootItem().FindByName("Basic Latin"));
    ASSERT_TRUE(latin && latin->UnicodeBlock);
    EXPECT_FALSE(popupEnabled(latin)) << "every character of the block is there";
    EXPECT_FALSE(popupEnabled(panel.GetGlyphsCategory())) << "not a Unicode block";

    // Takes the letter A, U+0041, out of the font, which leaves a gap of one character in Basic
    // Latin.
    Manager().DeleteCodepoints({0x41});
    ASSERT_FALSE(latin->IsComplete());
    ASSERT_TRUE(popupEnabled(latin));
    QList<int> asked;
    // Notes the codepoint the dialog starts at and cancels, so the font is unchanged for the
    // completion below.
    fUI.OnAddCharacters = [&asked](int aCodepoint, QList<int> &) {
        asked << aCodepoint;
        return false;
    };
    panel.AddCharactersItem().trigger();
    // The dialog is opened at the first code of the block, not at the missing character.
    EXPECT_EQ(asked, QList<int>{latin->UnicodeBlock->StartCode});
    const int before = Font().Count();
    panel.CompleteCategoryItem().trigger();
    // Completing adds the missing character and nothing else, after which the popup is disabled
    // again.
    EXPECT_EQ(Font().Count(), before + 1);
    EXPECT_FALSE(popupEnabled(latin));
}

TEST_F(FrameFontCommandsTest, FilesDroppedOnTheCellsAreTakenWithTheCopyEffect)
{
    SquareTracer tracer;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Image("drop.png"))});
    const QPoint point = CellPoint(3);
    // Copy and move are both offered, so the copy effect must be the list's own choice.
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    const int before = ElementCount(CellGlyph(3));
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(List().viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // Read directly after the event, so the import has to be finished by the time the drop handler
    // returns.
    EXPECT_EQ(ElementCount(CellGlyph(3)), before + 1);
}

} // namespace
