// vtfont cmd over the colour, anchor and feature-set commands: every direct
// step of them on DejaVu Sans, Amiri and a colour font (Amiri Quran Colored
// with a second palette and a fifth, unused entry added by fontTools, so
// that deleting a palette and an entry can run) is undone and redone
// against the FONT block; refusals and declined questions make no step.
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Runs the vtfont program in a separate process for one table row at a time and judges it by its
// exit code and the JSON report on standard output. A row of kRows holds the font, the command and
// the expected step and message; runRows prepares the inputs, picks the rows of one font and runs
// them, and the tests at the end call it per font. The same input font is handed to every run, so
// no row builds on an earlier one and a new row can go anywhere in the table.
enum TFontKind { fkDejaVu, fkAmiri, fkColor };

struct TRow {
    TFontKind fFont;
    // An option with its value, such as --answer yes, is part of the same list, as runRows passes
    // the list on as it stands apart from the placeholder.
    QStringList fCommand; // method and arguments; %CPAL% is the palette file
    // Glyph commands put the glyph in front of the caption, so their rows start at " - " and the
    // test compares the end alone.
    QString fStep;        // how the one step's caption ends; empty: no step
    QString fMessage;     // the first message shown; empty: none
};

// Expected whether the question is answered yes or no. It has to stand before kRows, which copies
// it, as objects in one source file are initialised in the order of their definition.
const QString kConfirm = QStringLiteral("Confirm delete anchor");

// Empty braces in the last two columns mean that nothing is expected there. Refusals are rows too:
// on the colour font entry 4 can be deleted, while entry 2 is in use and gives a message and no
// step. Bringing member 0 forward makes a step; for member 1 neither a step nor a message is
// expected.
const TRow kRows[] = {
    {fkDejaVu, {"AddNewPalette"}, "Add Palette", {}},
    {fkDejaVu, {"AddNewPaletteColor"}, "Add Color", {}},
    {fkDejaVu, {"DeletePaletteColor", "0"}, "Delete Color", {}},
    {fkDejaVu, {"SetPaletteForegroundColor", "0", "FF112233"}, "Set Foreground Color", {}},
    {fkDejaVu, {"SetPaletteBackgroundColor", "0", "FF445566"}, "Set Background Color", {}},
    {fkDejaVu, {"SetPaletteColor", "0", "1", "80FF0000"}, "Set Palette Color", {}},
    {fkDejaVu, {"LoadPalettesFromFile", "%CPAL%"}, "Load Palettes", {}},
    {fkDejaVu, {"AddColorGlyphMembers", "a", "b,c,d"}, " - Add Color Glyph Members", {}},
    {fkDejaVu, {"AddAnchor", "space", "#0:mark:0", "10", "20"}, " - Add Anchor", {}},
    {fkDejaVu, {"AddAnchor", "a", "first", "30", "40"}, " - Add Anchor", {}},
    {fkDejaVu, {"EditAnchor", "a", "first", "55", "66"}, " - Modify Anchor", {}},
    {fkDejaVu, {"DeleteAnchors", "a", "all", "--answer", "yes"}, " - Delete Anchors", kConfirm},
    {fkDejaVu, {"LayerMoveAnchors", "a", "5", "-5", "all"}, " - Move Anchors", {}},
    {fkDejaVu, {"ShowOpenTypeDesigner", "delete-lookup:0"}, "OpenType Designer Changes", {}},
    {fkDejaVu, {"ShowOpenTypeDesigner"}, {}, {}},
    {fkDejaVu, {"ShowAnchorManager", "add-anchor-class:extra"}, "OpenType Designer Changes", {}},

    {fkAmiri, {"AddNewPalette"}, "Add Palette", {}},
    {fkAmiri, {"LoadPalettesFromFile", "%CPAL%"}, "Load Palettes", {}},
    {fkAmiri, {"AddColorGlyphMembers", "uni0628", "uni0627,uni064E"}, " - Add Color Glyph Members", {}},
    {fkAmiri, {"ShowAddAnchor", "uni064E", "10", "700", "#0:mark:0"}, " - Add Anchor", {}},
    {fkAmiri, {"ModifyAnchor", "uni0628", "first", "55", "66"}, " - Modify Anchor", {}},
    {fkAmiri, {"DeleteAnchors", "uni0628", "all", "--answer", "yes"}, " - Delete Anchors", kConfirm},
    {fkAmiri, {"DeleteAnchors", "uni0628", "all", "--answer", "no"}, {}, kConfirm},
    {fkAmiri, {"LayerMoveAnchors", "uni0628", "5", "-5", "all"}, " - Move Anchors", {}},
    // A ligature of alef and wavy hamza below: two components, base anchors
    // on the first only.
    {fkAmiri, {"ModifyAnchor", "uni0673", "first", "55", "66"}, " - Modify Anchor", {}},
    {fkAmiri, {"LayerMoveAnchors", "uni0673", "5", "-5", "all"}, " - Move Anchors", {}},
    {fkAmiri, {"DeleteAnchors", "uni0673", "all", "--answer", "yes"}, " - Delete Anchors", kConfirm},
    {fkAmiri, {"ShowAutoKern", "delete-lookup:3"}, "OpenType Designer Changes", {}},
    {fkAmiri, {"ShowAnchorManager", "add-anchor-class:extra"}, "OpenType Designer Changes", {}},

    {fkColor, {"DeleteActivePalette", "1"}, "Delete Palette", {}},
    {fkColor, {"DeletePaletteColor", "4"}, "Delete Color", {}},
    {fkColor, {"DeletePaletteColor", "2"}, {},
     "This color can't be removed, as it is in use by 68 glyphs. First referenced glyph has index 37."},
    {fkColor, {"SetPaletteColor", "1", "3", "FF00FF00"}, "Set Palette Color", {}},
    {fkColor, {"ApplyColorPaletteIndex", "uni0628", "1", "-1"}, "Set Palette Index", {}},
    {fkColor, {"ShowAddColorGlyphMember", "uni0628", "uni0627"}, " - Add Color Glyph Members", {}},
    {fkColor, {"DeleteSelectedColorGlyphs", "uni0628", "0,1"}, " - Delete Color Glyph Members", {}},
    {fkColor, {"ColorGlyphOrder", "uni0628", "oaBringForward", "0"}, " - Bring Forward", {}},
    {fkColor, {"ColorGlyphOrder", "uni0628", "oaBringForward", "1"}, {}, {}},
};

// A palette file of two palettes with 40 entries each: more than any of
// the fonts has.
QByteArray paletteFile()
{
    // The result has 10 bytes of header and palette count, then 172 for each palette (three 32-bit
    // values and 40 entries), 354 in all.
    QByteArray bytes("cpal");
    // High byte first: 40 becomes 00 28. The u32 below goes the other way round, 28 00 00 00,
    // because the palette records are little-endian behind a big-endian header.
    const auto u16 = [&bytes](quint16 aValue) { bytes.append(char(aValue >> 8)).append(char(aValue & 0xFF)); };
    const auto u32 = [&bytes](quint32 aValue) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((aValue >> shift) & 0xFF));
    };
    // Version, entries per palette and number of palettes, in this order. The entry count must
    // agree with the one at the head of each palette, or the loader refuses the file.
    u16(2);
    u16(40);
    u16(2);
    for (quint32 palette = 0; palette < 2; ++palette) {
        u32(40);
        u32(0xFF000000);
        u32(0xFFFFFFFF);
        // Entry 1 of palette 1 is 0xFF400507. The largest offset, 39 * 0x0507 = 0xC411, stays
        // below 0x400000, so the two palettes share no colour and the alpha byte is untouched.
        for (quint32 entry = 0; entry < 40; ++entry)
            u32(0xFF000000 | (palette * 0x400000 + entry * 0x0507));
    }
    return bytes;
}

QString colorFont(const QTemporaryDir &aFolder)
{
    const QString path = aFolder.filePath(QStringLiteral("colored.ttf"));
    // The script reads the font at argv[1] and writes the copy to argv[2]. It raises the entry
    // count before it builds the second palette from it, so that both palettes have the same
    // length.
    test::runOraclePython(QByteArrayLiteral(R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.C_P_A_L_ import Color
font = TTFont(sys.argv[1])
cpal = font['CPAL']
cpal.numPaletteEntries += 1
for palette in cpal.palettes:
    palette.append(Color(blue=3, green=2, red=1, alpha=255))
cpal.palettes.append([Color(blue=10 * i, green=20, red=30, alpha=255) for i in range(cpal.numPaletteEntries)])
font.save(sys.argv[2])
)"),
                          {test::systemFont(QStringLiteral("opentype/fonts-hosny-amiri/AmiriQuranColored.ttf")), path});
    return path;
}

void runRows(TFontKind aFont)
{
    // Has to outlive the loop: the palette file and the colour font lie in it, and it is deleted
    // together with this object.
    QTemporaryDir folder;
    QString font;
    switch (aFont) {
    case fkDejaVu: font = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")); break;
    case fkAmiri: font = test::systemFont(QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf")); break;
    case fkColor: font = colorFont(folder); break;
    }
    const QString cpal = folder.filePath(QStringLiteral("in.cpal"));
    {
        // The block closes the file, so that its bytes are written out before a child process
        // opens it.
        QFile file(cpal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(paletteFile());
    }
    for (const TRow &row : kRows) {
        if (row.fFont != aFont)
            continue;
        QStringList command = row.fCommand;
        command.replaceInStrings(QStringLiteral("%CPAL%"), cpal);
        SCOPED_TRACE(command.join(u' ').toStdString());
        const test::ProgramRun run = test::runProgram(
            test::vtfontPath(), QStringList{QStringLiteral("cmd"), font, folder.filePath(QStringLiteral("out.qzp"))} +
                                    command + QStringList{QStringLiteral("--undo-check")});
        EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
        // Output that is not JSON gives an empty object, whose missing values read as false, so
        // the two checks below then fail.
        const QJsonObject report = QJsonDocument::fromJson(run.standardOutput).object();
        EXPECT_TRUE(report[QStringLiteral("undoIdentical")].toBool());
        EXPECT_TRUE(report[QStringLiteral("redoIdentical")].toBool());
        const QJsonArray steps = report[QStringLiteral("steps")].toArray();
        if (row.fStep.isEmpty()) {
            EXPECT_TRUE(steps.isEmpty());
        } else {
            // A failure leaves runRows, so steps[0] is not read from an empty list, but the
            // remaining rows of this font are not run either.
            ASSERT_EQ(steps.size(), 1);
            EXPECT_TRUE(steps[0].toString().endsWith(row.fStep)) << steps[0].toString().toStdString();
        }
        const QJsonArray messages = report[QStringLiteral("messages")].toArray();
        // A run without messages counts as an empty string, which matches a row without one.
        // Messages after the first are not compared.
        EXPECT_EQ(messages.isEmpty() ? QString() : messages[0].toString(), row.fMessage);
    }
}

// One test per font, so that an ASSERT which ends the rows of one font leaves the other fonts to
// run.
TEST(ColorCmdCommand, EveryStepUndoesOnDejaVuSans)
{
    runRows(fkDejaVu);
}

TEST(ColorCmdCommand, EveryStepUndoesOnAmiri)
{
    runRows(fkAmiri);
}

TEST(ColorCmdCommand, EveryColorStepUndoesOnAColorFont)
{
    runRows(fkColor);
}

} // namespace
} // namespace vt
