// The controller's colour commands with a scripted user interface: palette
// files of the font's own and of other programs (entry counts against the
// font's, damaged records refused without a change), the palette and entry
// steps with undo in every palette, the colour members' steps and order, and
// a colour SVG document read from a file. Every step is undone and redone
// and the FONT block compared byte for byte.
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include "FontStreamBytes.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Drives the document controller in process, with scripted answers in place of its dialogs, and
// compares the serialised font around each command. A test builds its own TColorDocument, changes
// the font directly where it needs a starting state, and then hands commands to
// ExpectUndoableStep, which leaves the font in the redone state so that the next command goes on
// from there. Commands that must be refused are called directly and checked by the step count, the
// messages or the unchanged data. paletteOf and paletteFile supply palettes that differ by seed
// and the good and damaged files made from them.
TFontPalette paletteOf(int aEntries, quint32 aSeed)
{
    TFontPalette palette;
    // The seed shifts all entries, so that palettes with different seeds can be told apart at each
    // index: for seed 1, entry 0 is 0xFF010101 and entry 1 is 0xFF040608. With the seeds and sizes
    // used here the sum stays below 0x1000000 and does not reach the alpha byte.
    for (int i = 0; i < aEntries; ++i)
        palette.fColors.append(0xFF000000u | (aSeed * 0x10101u + quint32(i) * 0x30507u));
    palette.fForegroundColor = 0xFF000000u | aSeed;
    palette.fBackgroundColor = 0xFFFFFF00u | aSeed;
    return palette;
}

struct TColorDocument {
    TTrueTypeFontManager manager;
    TScriptedDocumentUI ui;
    QTemporaryDir folder;

    // .notdef, space and the glyphs g2 to g7; three palettes of six entries.
    TColorDocument()
    {
        manager.SetUI(&ui);
        // Leaves two glyphs in the font, so the names added below start at g2 and the number in a
        // name equals the glyph index.
        Font().Init(false, 8);
        Font().BeginUpdate();
        for (int i = 2; i < 8; ++i)
            Font().AddGlyph(QStringLiteral("g%1").arg(i));
        Font().EndUpdate();
        // Set on the font itself and not through a command, so the undo list is still empty when a
        // test starts.
        Font().Palettes() = TPalettesList{paletteOf(6, 1), paletteOf(6, 2), paletteOf(6, 3)};
    }
    TFontContainer &Font() { return manager.FontContainer(); }
    QByteArray FontBytes() { return test::FontStreamBytes(Font()); }
    int Steps() const { return manager.UndoRedoRepeat().UndoCount(); }
    // The open and save dialogs answer with that file, once.
    void AnswerFile(const QString &aPath)
    {
        // The path is captured by value because the dialog is asked after this function has
        // returned. Each handler clears just itself: after a load the save answer is still set,
        // until a save uses it or the next AnswerFile replaces it. Both refer to this object, so
        // it must not be copied or moved while they are set.
        ui.OnOpenFile = [this, aPath](const TOpenFileRequest &, QString &aFileName) {
            aFileName = aPath;
            ui.OnOpenFile = {};
            return true;
        };
        ui.OnSaveFile = [this, aPath](const TSaveFileRequest &, QString &aFileName) {
            aFileName = aPath;
            ui.OnSaveFile = {};
            return true;
        };
    }
    QString LastStep() const { return manager.UndoRedoRepeat().GetCurrentUndoName(); }
    QString File(const QString &aName, const QByteArray &aBytes = {})
    {
        const QString path = folder.filePath(aName);
        // Without aBytes the array is null and nothing is written, which gives a path for a file
        // that a command is to create. An empty array that is not null would create an empty file.
        if (!aBytes.isNull()) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(aBytes);
        }
        return path;
    }
    // Runs the command; it must make one step named aCaption, which undo and
    // redo turn back into the bytes before and after it.
    void ExpectUndoableStep(const std::function<void()> &aCommand, const QString &aCaption)
    {
        const QByteArray before = FontBytes();
        const int steps = Steps();
        aCommand();
        // Stops here on a wrong count, as the undo below would otherwise take back some other
        // step. It leaves this helper only; the calling test goes on.
        ASSERT_EQ(Steps(), steps + 1) << aCaption.toStdString();
        EXPECT_EQ(LastStep(), aCaption);
        const QByteArray after = FontBytes();
        manager.PerformUndo();
        EXPECT_EQ(FontBytes(), before) << "undo of " << aCaption.toStdString();
        // The redo comes last so that the font ends up as the command left it. The tests read the
        // result after this call and build the next step on it.
        manager.PerformRedo();
        EXPECT_EQ(FontBytes(), after) << "redo of " << aCaption.toStdString();
    }
};

// A palette file: the header, then the palettes as the font streams them
// (a big-endian palette count, each palette little-endian: entry count,
// foreground, background, the entries).
QByteArray paletteFile(const QByteArray &aTag, quint16 aVersion, quint16 aEntries, const TPalettesList &aPalettes)
{
    // Nothing is checked here, so a case can announce one entry count in the header and pass
    // palettes with another.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write(aTag);
    fdt::WriteUInt16(buffer, aVersion);
    fdt::WriteUInt16(buffer, aEntries);
    aPalettes.SaveToStream(buffer);
    return buffer.data();
}

TEST(ColorCommands, PaletteFilesAreCheckedBeforeTheFontsPalettesChange)
{
    const TPalettesList eight{paletteOf(8, 7), paletteOf(8, 9)};
    QByteArray countBeyondBytes = paletteFile("cpal", 2, 8, eight);
    // The tag takes bytes 0 to 3, the version 4 and 5, the entry count 6 and 7 and the palette
    // count 8 and 9, high byte first. Changing byte 9 turns 00 02 into 00 40.
    countBeyondBytes[9] = char(0x40); // 64 palettes announced, two present
    // The message shows how far a file got: a wrong tag is an unknown format, a wrong version or
    // records that do not fit the header are an unsupported one, and a well-formed file with too
    // few entries is told both counts. More entries than the font has are accepted, since every
    // entry index in use stays valid. The shortened header is given with its length, 5, because
    // the zero byte would otherwise end the string.
    struct TCase {
        const char *fLabel;
        QByteArray fFile;
        QString fMessage; // empty: accepted
    } cases[] = {
        {"8 entries against 6", paletteFile("cpal", 2, 8, eight), {}},
        {"6 entries against 6", paletteFile("cpal", 2, 6, {paletteOf(6, 5)}), {}},
        {"5 entries against 6", paletteFile("cpal", 2, 5, {paletteOf(5, 5)}),
         "Could not replace existing palettes. Please ensure the existing number of color entries (6) does not "
         "exceed the number of entries from file (5)."},
        {"another tag", paletteFile("CPAL", 2, 8, eight), "Unknown Palette Format."},
        {"version 3", paletteFile("cpal", 3, 8, eight), "Unsupported Palette Format."},
        {"header cut short", QByteArray("cpal\0", 5), "Unsupported Palette Format."},
        {"more palettes than bytes", countBeyondBytes, "Unsupported Palette Format."},
        {"records cut short", paletteFile("cpal", 2, 8, eight).chopped(5), "Unsupported Palette Format."},
        {"no palette", paletteFile("cpal", 2, 8, {}), "Unsupported Palette Format."},
        {"entries other than the header's", paletteFile("cpal", 2, 8, {paletteOf(8, 1), paletteOf(7, 2)}),
         "Unsupported Palette Format."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.fLabel);
        // A new document for each case, so that the step count starts at 0 and the messages and
        // requests belong to this case alone.
        TColorDocument document;
        document.AnswerFile(document.File(QStringLiteral("in.cpal"), c.fFile));
        const TPalettesList before = document.Font().Palettes();
        if (!c.fMessage.isEmpty()) {
            document.manager.LoadPalettesFromFile();
            EXPECT_EQ(document.ui.Messages(), QStringList{c.fMessage});
            EXPECT_EQ(document.Steps(), 0);
            EXPECT_EQ(document.Font().Palettes(), before);
            continue;
        }
        document.ExpectUndoableStep([&] { document.manager.LoadPalettesFromFile(); }, "Load Palettes");
        EXPECT_TRUE(document.ui.Messages().isEmpty());
        // Byte 7 is the low byte of the header's entry count, which is the whole value for the 8
        // and 6 used here.
        EXPECT_EQ(document.Font().PaletteColorsCount(), c.fFile[7]);
        // Still one request after the undo and redo inside ExpectUndoableStep: redo must not ask
        // for the file again.
        ASSERT_EQ(document.ui.OpenFileRequests.size(), 1);
        EXPECT_EQ(document.ui.OpenFileRequests[0].fTitle, "Load Palettes");
        EXPECT_EQ(document.ui.OpenFileRequests[0].fFilter, "Palettes (*.cpal)|*.cpal");
    }
}

TEST(ColorCommands, ASavedPaletteFileStartsWithItsHeaderAndLoadsBack)
{
    TColorDocument document;
    const QString path = document.File(QStringLiteral("out.cpal"));
    document.AnswerFile(path);
    document.manager.SavePalettesToFile();
    EXPECT_EQ(document.ui.SaveFileRequests.at(0).fDefaultExt, ".cpal");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The tag cpal in ASCII, then version 2 and 6 entries per palette, both high byte first.
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("6370616c00020006"));

    TColorDocument other;
    // Four entries, fewer than the six in the file, so the load is accepted and has to replace
    // palettes of another size and number.
    other.Font().Palettes() = TPalettesList{paletteOf(4, 8)};
    other.AnswerFile(path);
    other.manager.LoadPalettesFromFile();
    EXPECT_EQ(other.Font().Palettes(), document.Font().Palettes());
}

TEST(ColorCommands, PaletteStepsUndoInEveryPalette)
{
    TColorDocument document;
    TFontContainer &font = document.Font();
    // With palette 1 active, the check below can tell a copy of the active palette from a copy of
    // the first one.
    font.SetColorPaletteIndex(1);

    document.ExpectUndoableStep([&] { document.manager.AddNewPalette(); }, "Add Palette");
    ASSERT_EQ(font.Palettes().size(), 4u);
    // The new palette is a copy of the active one, is appended at the end and becomes active
    // itself.
    EXPECT_EQ(font.Palettes()[3], font.Palettes()[1]);
    EXPECT_EQ(font.ColorPaletteIndex(), 3);
    document.manager.PerformUndo();
    EXPECT_EQ(font.Palettes(), (TPalettesList{paletteOf(6, 1), paletteOf(6, 2), paletteOf(6, 3)}));
    // Brings the fourth palette back, which the deletion below needs as the active and last one.
    document.manager.PerformRedo();

    // The last palette deleted: the one before it becomes active.
    document.ExpectUndoableStep([&] { document.manager.DeleteActivePalette(); }, "Delete Palette");
    EXPECT_EQ(font.Palettes().size(), 3u);
    EXPECT_EQ(font.ColorPaletteIndex(), 2);

    const TPalettesList before = font.Palettes();
    document.ExpectUndoableStep([&] { document.manager.DeletePaletteColor(2); }, "Delete Color");
    EXPECT_EQ(font.PaletteColorsCount(), 5);
    document.manager.PerformUndo();
    // Every palette has its own colour back at entry 2, not the active one's.
    EXPECT_EQ(font.Palettes(), before);
    // Back to five entries, 0 to 4, which is why the next added colour gets index 5.
    document.manager.PerformRedo();

    // Called without ExpectUndoableStep to see the returned index of the new entry. The step
    // itself is checked by the second call below, which adds one more.
    EXPECT_EQ(document.manager.AddNewPaletteColor(), 5);
    for (const TFontPalette &palette : font.Palettes())
        EXPECT_EQ(palette.fColors.at(5), 0xFFFFFFFFu);
    document.ExpectUndoableStep([&] { document.manager.AddNewPaletteColor(); }, "Add Color");

    document.ExpectUndoableStep([&] { document.manager.SetPaletteForegroundColor(0, 0xFF123456); },
                                "Set Foreground Color");
    document.ExpectUndoableStep([&] { document.manager.SetPaletteBackgroundColor(1, 0xFF654321); },
                                "Set Background Color");
    // The arguments are palette, entry and colour. The alpha of 0x80 must be kept as it is.
    document.ExpectUndoableStep([&] { document.manager.SetPaletteColor(2, 4, 0x80ABCDEF); }, "Set Palette Color");
    EXPECT_EQ(font.Palettes()[2].fColors.at(4), 0x80ABCDEFu);
    // Set three steps earlier: the later steps and their undo and redo must leave it alone.
    EXPECT_EQ(font.Palettes()[0].fForegroundColor, 0xFF123456u);
}

TEST(ColorCommands, PaletteCommandsThatCannotRunChangeNothing)
{
    TColorDocument document;
    TFontContainer &font = document.Font();
    // Entry 2 painted by glyphs 5 and 4: the first of them is 4.
    font.AddColorLayer(5, 2, 2);
    font.AddColorLayer(4, 3, 2);
    // This layer uses entry 1 and must not be counted, so the message says 2 glyphs and not 3.
    font.AddColorLayer(6, 3, 1);
    document.manager.DeletePaletteColor(2);
    EXPECT_EQ(document.ui.Messages(),
              QStringList{"This color can't be removed, as it is in use by 2 glyphs. First referenced glyph has "
                          "index 4."});

    // One palette with one entry is the least a font with palettes keeps, so neither deletion may
    // do anything. The layers are cleared first, so that an entry in use cannot be the reason for
    // the refusal.
    font.Palettes() = TPalettesList{paletteOf(1, 1)};
    font.ClearColorGlyphs();
    document.manager.DeleteActivePalette();
    document.manager.DeletePaletteColor(0);
    EXPECT_EQ(font.Palettes(), TPalettesList{paletteOf(1, 1)});
    // Also covers the refused deletion at the top, as the count has not been reset since.
    EXPECT_EQ(document.Steps(), 0);
}

TEST(ColorCommands, ColorMemberStepsAndTheirUndo)
{
    TColorDocument document;
    TFontContainer &font = document.Font();
    // This reference is read after each undo and redo below, so the steps have to change the list
    // in place; replacing the object would leave the reference dangling.
    TColorGlyphs &members = font.Items(7)->EditColorGlyphs();

    document.ExpectUndoableStep([&] { document.manager.AddColorGlyphMembers(7, {2, 3, 4}, "Add Color Glyph Members"); },
                                "Glyph 7 - Add Color Glyph Members");
    ASSERT_EQ(members.Count(), 3);
    // Added members become the selection, and each gets the entry that the font finds best for its
    // glyph.
    EXPECT_EQ(members.ColorGlyphSelection().List(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(members.Items(0).fPaletteEntryIndex, font.GetBestColorIndex(2));

    // The arguments are the glyph, the member's position and the entry. The -1 is stored as the
    // 16-bit value 0xFFFF, which in a COLR table stands for the text colour.
    document.ExpectUndoableStep([&] { document.manager.ApplyColorPaletteIndex(7, 1, -1); },
                                "Set Palette Index");
    EXPECT_EQ(members.Items(1).fPaletteEntryIndex, 0xFFFF);
    // Gives member 2 an entry of its own, so that the undo of the deletion below can be seen to
    // restore the entry along with the glyph.
    document.ExpectUndoableStep([&] { document.manager.ApplyColorPaletteIndex(7, 2, 3); }, "Set Palette Index");

    // The added members are still selected; without this all three would be deleted.
    members.ColorGlyphSelection().Clear();
    // Selected in the order 2, 0. Deleting must not depend on that order or on positions that
    // shift: once member 0 is gone, the former member 2 is at position 1. The middle member, glyph
    // 3, has to remain.
    members.ColorGlyphSelection().AddSelection(2);
    members.ColorGlyphSelection().AddSelection(0);
    document.ExpectUndoableStep([&] { document.manager.DeleteSelectedColorGlyphs(7); },
                                "Glyph 7 - Delete Color Glyph Members");
    ASSERT_EQ(members.Count(), 1);
    EXPECT_EQ(members.Items(0).fGlyph, font.Items(3));
    EXPECT_TRUE(members.ColorGlyphSelection().IsEmpty());
    document.manager.PerformUndo();
    ASSERT_EQ(members.Count(), 3);
    EXPECT_EQ(members.Items(2).fGlyph, font.Items(4));
    EXPECT_EQ(members.Items(2).fPaletteEntryIndex, 3);

    // Answers the member dialog with glyph 5. The handler stays set, but the redo of the step must
    // restore the member from the recorded data.
    document.ui.OnSelectColorGlyphMembers = [](QList<int> &aGlyphs) {
        aGlyphs = {5};
        return true;
    };
    document.ExpectUndoableStep([&] { document.manager.ShowAddColorGlyphMember(document.manager.SelectedLayerInstance(), 7); },
                                "Glyph 7 - Add Color Glyph Members");
    // Three members after the undo above and the one just added.
    EXPECT_EQ(members.Count(), 4);
}

TEST(ColorCommands, MemberOrderMovesTheOneSelectedMember)
{
    // The end of the list is the front: from 2, 3, 4, bringing member 1 to the front gives 2, 4,
    // 3. Forward at the end and backward at the start make no step, whereas bringing the last
    // member to the front makes one even though the order stays the same. oaUp and oaDown are not
    // handled for members and do nothing.
    struct TCase {
        int fSelected;
        TOrderAction fAction;
        QString fCaption; // empty: no step
        QList<int> fOrder; // member glyphs afterwards
    } cases[] = {
        {1, oaBringToFront, "Glyph 7 - Bring To Front", {2, 4, 3}},
        {1, oaSendToBack, "Glyph 7 - Send To Back", {3, 2, 4}},
        {0, oaBringForward, "Glyph 7 - Bring Forward", {3, 2, 4}},
        {1, oaSendBackward, "Glyph 7 - Send Backward", {3, 2, 4}},
        {2, oaBringForward, {}, {2, 3, 4}},
        {0, oaSendBackward, {}, {2, 3, 4}},
        {2, oaBringToFront, "Glyph 7 - Bring To Front", {2, 3, 4}},
        {1, oaUp, {}, {2, 3, 4}},
        {1, oaDown, {}, {2, 3, 4}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.fCaption.toStdString() + " from " + std::to_string(c.fSelected));
        TColorDocument document;
        TColorGlyphs &members = document.Font().Items(7)->EditColorGlyphs();
        // Filled on the font directly, so that the command under test is the first step of the
        // document.
        for (int g : {2, 3, 4})
            document.Font().AddColorLayer(7, g, 1);
        members.ColorGlyphSelection().AddSelection(c.fSelected);
        const auto run = [&] { document.manager.ColorGlyphOrder(7, c.fAction); };
        if (c.fCaption.isEmpty())
            run();
        else
            document.ExpectUndoableStep(run, c.fCaption);
        // Needed for the cases without a caption, which do not pass through ExpectUndoableStep.
        EXPECT_EQ(document.Steps(), c.fCaption.isEmpty() ? 0 : 1);
        QList<int> order;
        for (const TColorGlyph &member : members)
            order << member.fGlyph->GetGlyphIndex();
        EXPECT_EQ(order, c.fOrder);
    }

    // With two members selected the command must do nothing, although the same action makes a step
    // for one.
    TColorDocument twoSelected;
    for (int g : {2, 3})
        twoSelected.Font().AddColorLayer(7, g, 1);
    twoSelected.Font().Items(7)->ColorGlyphSelection().AddSelection(0);
    twoSelected.Font().Items(7)->ColorGlyphSelection().AddSelection(1);
    twoSelected.manager.ColorGlyphOrder(7, oaBringToFront);
    EXPECT_EQ(twoSelected.Steps(), 0);
}

TEST(ColorCommands, AColorSVGFileIsOneActionStepAndSavesByteForByte)
{
    TColorDocument document;
    // Ends in a carriage return and line feed, so a conversion of line ends on load or save would
    // show in the byte comparison.
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0h10v10z\"/></svg>\r\n";
    const QString in = document.File(QStringLiteral("in.svg"), svg);
    document.AnswerFile(in);
    document.ExpectUndoableStep([&] { document.manager.ColorSVGLoadFromFile(3); }, "Glyph 3 (g3) - Import SVG");
    EXPECT_EQ(document.Font().Items(3)->ColorSVGDocument(), svg);
    EXPECT_EQ(document.ui.OpenFileRequests.at(0).fFilterIndex, 2);
    // The folder of the chosen file is remembered as the starting folder for the next image
    // import.
    EXPECT_EQ(document.ui.Settings().OpenDialogInitialDirImportImage, document.folder.path());

    // The data has to be set before the buffer is opened, as setData has no effect on an open
    // QBuffer.
    QBuffer edited;
    edited.setData("<svg/>");
    edited.open(QIODevice::ReadOnly);
    document.ExpectUndoableStep([&] { document.manager.ColorSVGLoadFromStream(3, edited); }, "Glyph 3 (g3) - Edit SVG");

    // Takes back the edit, so that the glyph holds the document from the file again and the save
    // has to write those bytes and not the short one.
    document.manager.PerformUndo();
    const QString out = document.File(QStringLiteral("out.svg"));
    document.AnswerFile(out);
    document.manager.ColorSVGSaveToFile(3);
    // The file name offered in the dialog is the name of the glyph.
    EXPECT_EQ(document.ui.SaveFileRequests.at(0).fFileName, "g3");
    EXPECT_EQ(document.ui.SaveFileRequests.at(0).fTitle, "Save Color SVG");
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), svg);
}

} // namespace
} // namespace vt
