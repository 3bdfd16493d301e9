// The controller's editing commands: what they refuse, which changes they
// skip because nothing would change, the work some do before their action,
// the steps they record themselves (undone and redone against the font's
// project stream) and the selection operations.
#include "DocumentTestData.h"

#include "document/DocumentUI.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/UnicodeBlocks.h"

#include <QTemporaryDir>

using namespace vt;
using namespace vt::test;

namespace {

// Glyphs 0 and 1 from Init, then "g2".."g44"; "A" (U+0041) and "B" (U+0042)
// at 45 and 46; glyph 12 holds a square.
struct Document {
    // Must stay declared before font: members are initialised in declaration order, and font is
    // bound to the container that this manager hands out.
    TTrueTypeFontManager manager;
    TScriptedDocumentUI ui;
    TFontContainer &font;

    Document() : font(manager.FontContainer())
    {
        // Dialogs and messages raised by the commands go to ui from here on, so a test answers
        // them through the On... handlers and reads the texts from Messages().
        manager.SetUI(&ui);
        font.Init(false, 0);
        font.BeginUpdate();
        // Init leaves two glyphs, so starting at 2 makes the number in each name equal the glyph's
        // index. The 43 additions end at index 44, and the font holds 47 glyphs once A and B are
        // in.
        for (int i = 2; i < 45; ++i)
            font.AddGlyph(QStringLiteral("g%1").arg(i));
        AddMapped(font, QStringLiteral("A"), {0x41});
        AddMapped(font, QStringLiteral("B"), {0x42});
        TContour &c = font.Items(12)->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        // Point indexes follow this order, so point 2 is (500,400); the point position test relies
        // on that.
        for (auto [x, y] : {std::pair{100, 0}, {500, 0}, {500, 400}, {100, 400}})
            c.AddNewPointDouble(x, y, true);
        font.EndUpdate();
        // layer() reads the default master, so the manager's selected layer is set to the same
        // master. Otherwise a layer command and the check after it could look at different layers.
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    // Replaces the selection instead of adding to it; an empty list leaves nothing selected.
    void select(std::initializer_list<int> aGlyphs)
    {
        manager.SelectedGlyphList().Clear();
        for (int g : aGlyphs)
            manager.SelectedGlyphList().SetSelected(g, true);
    }
    int steps() const { return manager.UndoRedoRepeat().UndoCount(); }
    // Serialises the font as it would go into a project, so comparing two results compares
    // everything the project stream holds at once.
    QByteArray stream() { return Written([&](QIODevice &s) { font.SaveToProjectStreamEx(s); }); }
    TGlyphLayerMaster &layer(int aGlyph) const { return *font.Items(aGlyph)->Layers().DefaultMaster(); }
    QStringList names() const
    {
        QStringList result;
        for (int g = 0; g < font.Count(); ++g)
            result << font.Items(g)->Name();
        return result;
    }
    // Runs the command, expects one step, then undo and redo give back the
    // streams.
    void runAndReplay(const std::function<void()> &aCommand)
    {
        // Both streams are taken outside the command: this one before it runs, the other before
        // the undo. Undo must reproduce the first byte for byte and redo the second.
        const QByteArray before = stream();
        const int stepsBefore = steps();
        aCommand();
        // A command that records nothing, or splits its work over two steps, stops here. The fatal
        // assertion leaves this helper only, and the calling test goes on with its next line.
        ASSERT_EQ(steps(), stepsBefore + 1);
        const QByteArray after = stream();
        manager.PerformUndo();
        EXPECT_EQ(stream(), before) << "undo";
        // Ending with the redo leaves the command's result in place, so a caller can check it
        // afterwards and a further PerformUndo takes back this same step.
        manager.PerformRedo();
        EXPECT_EQ(stream(), after) << "redo";
    }
};

} // namespace

TEST(ControllerCommands, DeletingGlyphsThatColourGlyphsUseIsRefused)
{
    // Glyph 12 is a colour layer of glyphs 40 and 7. Deleting it is allowed only when both users
    // go with it: {12, 40} is still refused because 7 would lose its layer. An empty selection
    // deletes nothing and also returns false.
    const struct {
        std::initializer_list<int> selected;
        bool deleted;
    } cases[] = {
        {{12}, false},
        {{12, 40}, false},
        {{7, 12, 40}, true},
        {{}, false},
    };
    for (const auto &c : cases) {
        // A new document for each case, since a successful deletion renumbers the glyphs and
        // leaves an undo step behind.
        Document d;
        d.font.Items(40)->EditColorGlyphs().Add(d.font.Items(12), 0);
        d.font.Items(7)->EditColorGlyphs().Add(d.font.Items(12), 1);
        d.select(c.selected);
        const int count = d.font.Count();
        EXPECT_EQ(d.manager.DeleteSelectedGlyphs(), c.deleted);
        // The accepted case selects three glyphs, so the count goes from 47 to 44; a refusal must
        // leave both the count and the undo list as they were.
        EXPECT_EQ(d.font.Count(), c.deleted ? count - 3 : count);
        EXPECT_EQ(d.steps(), c.deleted ? 1 : 0);
    }
    Document d;
    // The user with the higher index is added first, yet the message names 7: the first referenced
    // glyph is the one with the lowest index, not the one linked earliest.
    d.font.Items(40)->EditColorGlyphs().Add(d.font.Items(12), 0);
    d.font.Items(7)->EditColorGlyphs().Add(d.font.Items(12), 1);
    d.select({12});
    d.manager.DeleteSelectedGlyphs();
    // Fatal, because the next line indexes the list and would read past its end if no message had
    // been raised.
    ASSERT_EQ(d.ui.Messages().size(), 1);
    EXPECT_EQ(d.ui.Messages()[0], "Can't perform this operation, as one or more glyphs are in use by 2 colored glyphs. "
                                  "First referenced glyph has index 7.");
}

TEST(ControllerCommands, ChangesToTheCurrentValueRecordNothing)
{
    Document d;
    d.select({45, 46});
    const int advance = d.layer(45).Metrics().IntValueAW();
    d.font.BeginUpdate();
    // Gives both selected glyphs the same advance, so asking for that value is no change for
    // either of them. Setting it directly in an update bracket records no step, which the count of
    // 0 below depends on.
    d.layer(46).Metrics().InitAW(advance);
    d.font.EndUpdate();
    EXPECT_FALSE(d.manager.ActionLayerPropertyChange(gpAW, QString::number(advance)));
    // An empty text asks for no particular advance and is treated as no change, not as zero.
    EXPECT_FALSE(d.manager.ActionLayerPropertyChange(gpAW, QString()));
    // A name needs exactly one glyph and a different text.
    EXPECT_FALSE(d.manager.ActionGlyphPropertyChange(gpName, QStringLiteral("C")));
    d.select({45});
    EXPECT_FALSE(d.manager.ActionGlyphPropertyChange(gpName, QStringLiteral("A")));
    EXPECT_FALSE(d.manager.ActionGlyphPropertyChange(gpNote, QString()));
    // Passes the count the glyph already has, read from the glyph itself, so the check does not
    // depend on what the default is.
    EXPECT_FALSE(d.manager.ActionGlyphPropertyChange(gpLigaCount, d.font.Items(45)->fLigaCompCount));
    EXPECT_EQ(d.steps(), 0);
    // Text that cannot be read as code points is an error and throws, unlike an unchanged value,
    // which just returns false.
    EXPECT_THROW(d.manager.ActionGlyphPropertyChange(gpCodePoints, QStringLiteral("x")), FontException);

    // Counterpart to the refusals above: with one glyph selected and a different text, the same
    // command does record a step.
    d.runAndReplay([&] { d.manager.ActionGlyphPropertyChange(gpName, QStringLiteral("Alpha")); });
    EXPECT_EQ(d.font.Items(45)->Name(), "Alpha");
    d.runAndReplay([&] { d.manager.ActionLayerPropertyChange(gpAW, QString::number(advance + 10)); });
}

TEST(ControllerCommands, ACodePointMovesToTheSelectedGlyphInOneStep)
{
    Document d;
    d.select({46});
    // U+0041 belongs to glyph 45 at first. Giving it to glyph 46 also takes it from 45, and both
    // halves must lie in one step, or a single undo would leave the character without its old
    // owner.
    d.runAndReplay([&] { EXPECT_TRUE(d.manager.ActionGlyphCodepointsChange(QStringLiteral("0x41"))); });
    EXPECT_EQ(d.font.GlyphIndexByCodepoint(0x41), 46);
    EXPECT_TRUE(d.font.GlyphCodePoints(45).isEmpty());
    // The same list again changes nothing; two glyphs selected neither.
    EXPECT_FALSE(d.manager.ActionGlyphCodepointsChange(QStringLiteral("0x41")));
    d.select({45, 46});
    // U+0043 is mapped to no glyph, so it is the number of selected glyphs that makes this call
    // return false, not the value.
    EXPECT_FALSE(d.manager.ActionGlyphCodepointsChange(QStringLiteral("0x43")));
    EXPECT_EQ(d.steps(), 1);
}

TEST(ControllerCommands, GlyphsInsertedByNameStartAfterTheSelectionAndSkipKnownNames)
{
    Document d;
    d.select({5});
    // Drops names the font already has (g7) and empty entries. A definition is judged by the name
    // before the equals sign, so "new2 = A + B" stays although A and B exist.
    EXPECT_EQ(d.manager.RemoveExistingGlyphDefinitions({"new1", "g7", "", "new2 = A + B"}),
              QStringList({"new1", "new2 = A + B"}));
    // "A" is already in the font and is skipped, so the new glyphs take indexes 6 and 7, directly
    // after the selected glyph 5. Those two insertions move the existing A from 45 to 47.
    d.runAndReplay([&] { d.manager.InsertGlyphsByName(igtAfter, {"new1", "A", "new2"}); });
    EXPECT_EQ(d.font.Items(6)->Name(), "new1");
    EXPECT_EQ(d.font.Items(7)->Name(), "new2");
    EXPECT_EQ(d.font.GlyphIndexByName(QStringLiteral("A")), 47);
}

TEST(ControllerCommands, SortingByAFileBringsItsGlyphsFirstInFileOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Mixes what the reader has to cope with: both kinds of line end, a name with white space
    // around it, a name the font does not have, and a repeated name.
    file.write("B\r\n\t A \nnothing\nB\n");
    // Closing flushes the buffered text, so that the command finds the complete file when it opens
    // the path itself.
    file.close();
    Document d;
    // The expected order is the font's own with the listed names taken out and put back in front,
    // which also checks that the unlisted glyphs keep their sequence.
    QStringList expected = d.names();
    expected.removeAll(QStringLiteral("A"));
    expected.removeAll(QStringLiteral("B"));
    // A later line naming the same glyph wins: B is listed again at line 3.
    expected.prepend(QStringLiteral("B"));
    expected.prepend(QStringLiteral("A"));
    d.runAndReplay([&] { d.manager.PerformSortGlyphsFromFile(path); });
    EXPECT_EQ(d.names(), expected);

    // Through the dialog, which asks for an existing file.
    Document chosen;
    // Plays the user's part in the file dialog: it checks the request, fills in the path and
    // returns true to accept. A second document is used because the first is already sorted.
    chosen.ui.OnOpenFile = [&](const TOpenFileRequest &aRequest, QString &aFileName) {
        EXPECT_TRUE(aRequest.fMustExist);
        EXPECT_EQ(aRequest.fFilter, "All Files (*.*)|*.*|All Text Files|*.txt|All UFO Order Files|lib.plist|");
        aFileName = path;
        return true;
    };
    chosen.manager.SortGlyphsFromFile();
    EXPECT_EQ(chosen.names(), expected);
}

TEST(ControllerCommands, SortingByTwoNamesKeepsTheOthersInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file names g9 before g3, the reverse of their order in the font, so a sort that merely
    // gathered the listed glyphs would fail.
    file.write("g9\ng3\n");
    file.close();
    Document d;
    QStringList expected = d.names();
    expected.removeAll(QStringLiteral("g9"));
    expected.removeAll(QStringLiteral("g3"));
    expected = QStringList{"g9", "g3"} + expected;
    d.runAndReplay([&] { d.manager.PerformSortGlyphsFromFile(path); });
    EXPECT_EQ(d.names(), expected);
}

TEST(ControllerCommands, DirectStepsAreUndoneAndRedoneExactly)
{
    Document d;
    d.select({12, 45});
    // The choice 2 must leave eoDesktop as the sole export option of the selected glyph 12, which
    // is checked below.
    d.runAndReplay([&] { d.manager.ActionGlyphExportChange(2); });
    EXPECT_EQ(d.font.Items(12)->fExportOptions, TGlyphExportOptions{eoDesktop});
    d.runAndReplay([&] { d.manager.GenerateGlyphNames(); });
    d.runAndReplay([&] { d.manager.ClearGlyphNames(); });
    // U+0043 is mapped to no glyph; it is in the list to show that such an entry does not disturb
    // the deletion of the other two.
    d.runAndReplay([&] { d.manager.DeleteCodepoints({0x41, 0x42, 0x43}); });
    EXPECT_LT(d.font.GlyphIndexByCodepoint(0x41), 0);
    // The helper ended with a redo, so the code points are gone at this point. Undoing once more
    // brings them back, and U+0042 is found at glyph 46 again.
    d.manager.PerformUndo();
    EXPECT_EQ(d.font.GlyphIndexByCodepoint(0x42), 46);
    // The first layer receives the contours of the second: glyph 45 ends up with the one square
    // path of glyph 12. The step name is put together from the index of the changed glyph and the
    // text passed in.
    d.runAndReplay([&] { d.manager.ReplaceContoursInGlyph(&d.layer(45), &d.layer(12), QStringLiteral("Replace")); });
    EXPECT_EQ(d.layer(45).Outline()->Elements().Count(), 1);
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 45 - Replace");

    d.ui.OnEditGlyphNames = [](bool aFreeEdit, QList<int> &aGlyphs, QStringList &aNames) {
        EXPECT_TRUE(aFreeEdit);
        // The two lists run in parallel, so glyph 45 becomes "Aa" and glyph 12 "square". The
        // indexes are deliberately not ascending: names belong to positions in the list.
        aGlyphs = {45, 12};
        aNames = {"Aa", "square"};
        return true;
    };
    d.runAndReplay([&] { d.manager.ChangeGlyphNames(true); });
    EXPECT_EQ(d.font.Items(12)->Name(), "square");
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Change Glyph Names");
    // Nothing for an empty list of code points or a cancelled dialog.
    d.manager.DeleteCodepoints({});
    // With no handler set, the scripted dialog counts as cancelled.
    d.ui.OnEditGlyphNames = nullptr;
    d.manager.ChangeGlyphNames(false);
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Change Glyph Names");
}

// Switching a master off is undoable and leaves the layer's instructions.
TEST(ControllerCommands, LayerStateIsRecordedAndKeepsTheHinting)
{
    Document d;
    TGlyphLayerMaster &layer = d.layer(12);
    // LoadHintingDataFromStream expects the bytes in the form that WriteMemoryStream gives them,
    // so the two instruction bytes are wrapped this way instead of being handed over bare.
    const QByteArray instructions =
        Written([](QIODevice &s) { fdt::WriteMemoryStream(s, QByteArray("\xB0\x01", 2)); });
    QBuffer hinting;
    hinting.setData(instructions);
    hinting.open(QIODevice::ReadOnly);
    layer.Outline()->LoadHintingDataFromStream(hinting);
    ASSERT_TRUE(layer.Outline()->HasHintingData());
    TFontMaster *master = d.font.FontMasters().DefaultMaster();
    // A precondition of the test: if the master were already off, switching it off would change
    // nothing and there would be no step to undo.
    ASSERT_TRUE(master->Enabled());

    d.manager.LayerState(&layer, false);
    // The command is given one glyph's layer, but the state it changes is that of the font master
    // behind it.
    EXPECT_FALSE(master->Enabled());
    EXPECT_TRUE(layer.Outline()->HasHintingData());
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Glyph 12 - Layer State Change");
    d.manager.PerformUndo();
    EXPECT_TRUE(master->Enabled());
    d.manager.PerformRedo();
    EXPECT_FALSE(master->Enabled());
    EXPECT_TRUE(layer.Outline()->HasHintingData());
    // Without a layer the call does nothing, so the single step from above is still the only one.
    d.manager.LayerState(nullptr, true);
    EXPECT_EQ(d.steps(), 1);
}

// Every part of a layer record is swapped with the layer's state on replay.
TEST(ControllerCommands, LayerRecordsRestoreEveryPartTheyAnnounce)
{
    Document d;
    TGlyphLayerMaster &layer = d.layer(12);
    // The record below stores both kinds of selection, so one element and one point of it are
    // selected first; otherwise the undo would have nothing visible to bring back.
    layer.Selection().AddElementSelection(0);
    layer.Selection().AddPointSelection(0, 1);
    const QByteArray outlineBefore = Written([&](QIODevice &s) { layer.SaveOutlineToStream(s); });
    const QByteArray maskBefore = Written([&](QIODevice &s) { layer.SaveMaskToStream(s); });

    d.manager.UndoBeginUpdate(QStringLiteral("Record"));
    // A record is written by hand between UndoBeginUpdate and UndoEndUpdate. It has to hold the
    // state before the change, so everything is written to it before the layer is touched.
    QBuffer &item = d.manager.AddLayerRecordItem();
    // The first word announces the parts that follow, and the next header tells which layer they
    // belong to. The parts are then written in the order the flags are listed; flags and contents
    // must agree, since the record is read back from one continuous stream.
    TTrueTypeFontManager::WriteHeaderWord(item, TTrueTypeFontManager::kLayerRecordOutline |
                                                    TTrueTypeFontManager::kLayerRecordMask |
                                                    TTrueTypeFontManager::kLayerRecordElementSelection |
                                                    TTrueTypeFontManager::kLayerRecordPointSelection);
    TTrueTypeFontManager::WriteHeaderGlyphLayer(item, layer);
    layer.SaveOutlineToStream(item);
    layer.SaveMaskToStream(item);
    layer.Selection().ElementSelection().SaveToStream(item);
    layer.Selection().PointSelection().SaveToStream(item);
    // Each part named in the record is changed now: the mask takes a copy of the outline, then the
    // outline and the selections are cleared. CopyToMask has to come first, while there is still
    // an outline to copy.
    layer.CopyToMask(false);
    layer.Outline()->Clear();
    layer.Selection().ClearSelections();
    d.manager.UndoEndUpdate();
    const QByteArray outlineAfter = Written([&](QIODevice &s) { layer.SaveOutlineToStream(s); });

    // Undo puts the recorded parts into the layer and keeps the cleared ones in their place, which
    // is what lets the redo below work from the same record.
    d.manager.PerformUndo();
    EXPECT_EQ(Written([&](QIODevice &s) { layer.SaveOutlineToStream(s); }), outlineBefore);
    EXPECT_EQ(Written([&](QIODevice &s) { layer.SaveMaskToStream(s); }), maskBefore);
    EXPECT_TRUE(layer.Selection().ElementSelectionExists(0));
    EXPECT_TRUE(layer.Selection().PointSelectionExists(0, 1));
    d.manager.PerformRedo();
    EXPECT_EQ(Written([&](QIODevice &s) { layer.SaveOutlineToStream(s); }), outlineAfter);
    EXPECT_FALSE(layer.Selection().ElementSelectionExists(0));
}

TEST(ControllerCommands, APointPositionChangesOnlyTheCoordinatesAsked)
{
    Document d;
    d.select({12});
    d.layer(12).Selection().AddPointSelection(0, 2);
    // The first two flags choose the coordinates: X is off and Y is on. The 999 would show up at
    // once if X were taken, while point 2 must go from (500,400) to (500,50).
    d.manager.ApplyPointPosition(false, true, false, 999, 50, true);
    const TContour &contour = d.layer(12).Outline()->Elements().Items(0)->AsPath()->Contour();
    EXPECT_EQ(contour.Items(2)->Coordinate.X, 500);
    EXPECT_EQ(contour.Items(2)->Coordinate.Y, 50);
}

TEST(ControllerCommands, ThePreviewTextHoldsAtMost255Glyphs)
{
    Document d;
    d.font.BeginUpdate();
    // 300 glyphs, at indexes 47 to 346, are more than the limit of 255. Each of their code points
    // fits one QChar, so the length of the text later equals the number of glyphs in it.
    for (int i = 0; i < 300; ++i)
        AddMapped(d.font, QStringLiteral("x%1").arg(i), {0x4E00 + i});
    AddMapped(d.font, QStringLiteral("slash"), {0x2F});
    d.font.EndUpdate();
    // The text follows glyph order, not the order of selecting: 12, 45, 46. Glyph 12 has no
    // character and is written as a slash and its name, the other two as their characters.
    d.select({45, 12, 46});
    EXPECT_EQ(d.manager.GetSelectedGlyphsPreviewText(), "/g12AB");
    // A slash introduces a glyph name in this text, so the glyph for U+002F is itself written by
    // name to keep the text unambiguous.
    d.select({d.font.GlyphIndexByName(QStringLiteral("slash"))});
    EXPECT_EQ(d.manager.GetSelectedGlyphsPreviewText(), "/slash");
    d.manager.SelectedGlyphList().Clear();
    for (int g = 47; g < d.font.Count(); ++g)
        d.manager.SelectedGlyphList().SetSelected(g, true);
    const QString text = d.manager.GetSelectedGlyphsPreviewText();
    EXPECT_EQ(text.size(), 255);
    // The last position, 254, holds the 255th selected glyph, so the text is cut at the end and
    // nothing is dropped from the front.
    EXPECT_EQ(text[254], QChar(0x4E00 + 254));
}

TEST(ControllerCommands, SelectionOperations)
{
    Document d;
    d.font.BeginUpdate();
    // Makes glyph 20 the one composite in the font.
    d.font.Items(20)->MainOutline()->AddGlyphMember(d.font.Items(12));
    d.font.EndUpdate();
    d.select({3});
    // The earlier selection of glyph 3 is replaced, not extended.
    d.manager.SelectComposites();
    EXPECT_EQ(d.manager.SelectedGlyphList().Values(), QList<int>({20}));
    // Every glyph but 20 is selected now, 46 of 47.
    d.manager.InvertGlyphSelection();
    EXPECT_EQ(d.manager.SelectedGlyphList().Count(), d.font.Count() - 1);
    // Choosing a layer also selects its glyph, and that glyph alone.
    d.manager.SetSelectedGlyphLayer(d.layer(12));
    EXPECT_EQ(d.manager.SelectedGlyphList().Values(), QList<int>({12}));
}

// Fixed widths reach every glyph only when the range choice is the whole
// font (its first entry).
TEST(ControllerCommands, AutoMetricsDialogDecidesTheGlyphRange)
{
    for (bool firstEntry : {true, false}) {
        Document d;
        d.select({12});
        // Accepts the dialog with a fixed width of 777; between the two runs only the range entry
        // differs.
        d.ui.OnAutoMetrics = [firstEntry](TAutoMetricsChoice &aChoice) {
            aChoice.fMethod = amoFixedWidth;
            aChoice.fFirstRangeEntry = firstEntry;
            aChoice.fTarget = stAllLayers;
            aChoice.fData.AdvanceWidth = 777;
            return true;
        };
        d.runAndReplay([&] { d.manager.ShowAutoMetrics(); });
        EXPECT_EQ(d.layer(12).Metrics().IntValueAW(), 777);
        // Glyph 45 is not selected. It must have the new width when the first entry was chosen and
        // must not have it otherwise, so the comparison itself is compared with firstEntry.
        EXPECT_EQ(d.layer(45).Metrics().IntValueAW() == 777, firstEntry);
    }
}

TEST(ControllerCommands, AddCharacterDialogAddsOnlyWhatIsMissing)
{
    Document d;
    QList<int> offered;
    d.ui.OnAddCharacters = [&](int aCodepoint, QList<int> &aCodepoints) {
        offered << aCodepoint;
        // Both characters are already in the font. Accepting the dialog still returns true, but
        // nothing is added and no step is recorded.
        aCodepoints = {0x41, 0x42};
        return true;
    };
    EXPECT_TRUE(d.manager.ShowAddCharacter(0x41));
    EXPECT_EQ(offered, QList<int>({0x41}));
    EXPECT_EQ(d.steps(), 0);
    d.ui.OnAddCharacters = [](int, QList<int> &aCodepoints) {
        // U+0042 exists and U+0043 does not, so the step consists of the one missing character.
        aCodepoints = {0x42, 0x43};
        return true;
    };
    d.runAndReplay([&] { EXPECT_TRUE(d.manager.ShowAddCharacter(0x41)); });
    EXPECT_EQ(d.manager.UndoRedoRepeat().GetCurrentUndoName(), "Insert Characters");
    EXPECT_GE(d.font.GlyphIndexByCodepoint(0x43), 0);
    d.ui.OnAddCharacters = nullptr;
    EXPECT_FALSE(d.manager.ShowAddCharacter(0x41));

    // Without the Unicode blocks the dialog cannot offer anything.
    TUnicodeBlocks *blocks = GlobalUnicodeBlocks;
    // The pointer is global and shared with the other tests in this program, so it has to be put
    // back. The check in between is non-fatal, which means the restoring line is reached even when
    // it fails.
    GlobalUnicodeBlocks = nullptr;
    EXPECT_FALSE(d.manager.ShowAddCharacter(0x41));
    GlobalUnicodeBlocks = blocks;
    // With no handler set the call returns false in any case; it is the message that tells missing
    // Unicode data from a cancelled dialog.
    ASSERT_FALSE(d.ui.Messages().isEmpty());
    EXPECT_EQ(d.ui.Messages().last(), "Required Unicode information is missing.");
}

TEST(ControllerCommands, MemberDialogsHideWhatWouldPlaceItself)
{
    Document d;
    d.font.BeginUpdate();
    d.font.Items(20)->MainOutline()->AddGlyphMember(d.font.Items(12));
    d.font.EndUpdate();
    d.select({12});
    d.ui.OnSelectGlyphMembers = [](const TGlyphMemberRequest &aRequest, QList<int> &aGlyphs) {
        // Replacing a member by glyph 12 itself, or by glyph 20, which already uses 12, would make
        // glyph 12 contain itself, so neither is offered.
        EXPECT_EQ(aRequest.fHiddenGlyphs, QList<int>({12, 20}));
        EXPECT_EQ(aRequest.fStyle, gmfsCompositeMemberSingle);
        return false;
    };
    d.manager.ShowReplaceCompositeGlyphMember();
    EXPECT_EQ(d.ui.GlyphMemberRequests.size(), 1);
    EXPECT_EQ(d.steps(), 0);

    d.select({20});
    // Selects the member of glyph 20 that is to be replaced; it is the glyph's only element.
    d.layer(20).Selection().AddElementSelection(0);
    d.ui.OnSelectGlyphMembers = [](const TGlyphMemberRequest &, QList<int> &aGlyphs) {
        aGlyphs = {45};
        return true;
    };
    d.runAndReplay([&] { d.manager.ShowReplaceCompositeGlyphMember(); });
    EXPECT_TRUE(d.layer(20).Outline()->UsesGlyph(45));

    // The formula dialog starts from the single glyph's members, now "A".
    d.select({20});
    QString seen;
    // Stores the formula the dialog opens with and cancels. Glyph 20 had glyph 12 as its member
    // until the replacement above, so the formula names A, the glyph at 45.
    d.ui.OnEditFormula = [&](QString &aFormula) {
        seen = aFormula;
        return false;
    };
    d.manager.CustomFormula();
    EXPECT_EQ(seen, "A");
}
