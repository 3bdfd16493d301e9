// The variation sequences dialogs: what the add dialog takes and refuses,
// the count text, deleting, a save and load round trip under every code
// notation, and the glyphs drawn in the list.
#include "gui/dialogs/UVSForm.h"
#include "gui/panels/PanelTestHelpers.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/ValueFormat.h"
#include "gui/shell/ApplicationSettings.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace vt;
using namespace vt::dialogs;

namespace {

// Tests the dialog that takes a single variation sequence and the one that lists, edits, saves and
// loads them. The fixture gives the add dialog a font of three glyphs and a separate sequence
// list, while the list form keeps its own sequences, which the tests fill before Initialize so
// that the first display includes them. Nested dialogs and file choosers are answered through
// OnRunAddForm, OnSaveFile and OnOpenFile, so no test waits for a user. The last test loads a
// system font and counts painted pixels.
struct TUVSFixture {
    TFontContainer Font;
    // The list is given a pointer to Font, so it is declared after it: members are built in this
    // order and destroyed in reverse.
    TUniVarSequences Sequences{&Font};
    shell::TAppSettings Settings;
    TUVSFixture()
    {
        for (const char *name : {"A", "I", "I.salt"})
            Font.AddGlyph(QString::fromLatin1(name));
    }
};

// The add dialog's answer: the fields typed, then OK; the message shown.
struct TTyped {
    const char *Base;
    const char *Selector;
    const char *Glyph;
};

} // namespace

TEST(UVSForm, AddDialogTakesDecimalAndPrefixedHexAndRefusesTheRest)
{
    // The rows sit on the edges of what is accepted. 0x110000 is one past the last Unicode code
    // point, and 0xFE10 one past the selectors FE00 to FE0F. The decimal 917760 is 0xE0100, the
    // first supplementary selector, and " 73 " is 0x49 with spaces to trim.
    struct TCase {
        TTyped Typed;
        const char *Message; // nullptr: taken
        const char *Focused;
    } cases[] = {
        {{"$41", "$FE00", "A"}, nullptr, nullptr},
        {{"0x41", "0xFE01", "A"}, nullptr, nullptr},
        {{" 73 ", "917760", "I.salt"}, nullptr, nullptr},
        {{"U+41", "0xFE00", "A"}, "Please provide a valid code point for the base.", "edBase"},
        {{"0x110000", "0xFE00", "A"}, "Please provide a valid code point for the base.", "edBase"},
        {{"0x41", "0xFE10", "A"}, "Please provide a valid code point for the selector.", "edSelector"},
        {{"0x41", "65", "A"}, "Please provide a valid code point for the selector.", "edSelector"},
        {{"0x41", "0xFE00", "B"}, "Glyph not found in the font. Please provide a valid glyph name.", "edGlyphName"},
        {{"0x49", "0xFE01", "A"},
         "This sequence already exists. Please provide a unique combination of base and selector.",
         "edBase"},
    };
    for (const TCase &c : cases) {
        TUVSFixture fixture;
        // This pair exists in every case, but only the last row repeats it. The " 73 " row shares
        // the base with a different selector and is taken; the last row is refused although it
        // names another glyph, so the glyph plays no part in uniqueness.
        fixture.Sequences.AddSequence(0x49, 0xFE01, fixture.Font.Items(2));
        TAddUVSForm form(nullptr, fixture.Font, fixture.Sequences, -1);
        // A refusal is judged by visibility, focus and selected text, so the form has to be shown
        // and activated first.
        form.show();
        form.activateWindow();
        EXPECT_EQ(form.windowTitle(), "Add Unicode Variation Sequence");
        form.edBase->setText(QString::fromLatin1(c.Typed.Base));
        form.edSelector->setText(QString::fromLatin1(c.Typed.Selector));
        form.edGlyphName->setText(QString::fromLatin1(c.Typed.Glyph));
        // Filled by reference when a message is expected, so it is read only after accept and the
        // short wait.
        QString message;
        if (c.Message)
            test::CloseMessage(message);
        form.accept();
        QTest::qWait(20);
        if (!c.Message) {
            EXPECT_EQ(form.result(), QDialog::Accepted) << c.Typed.Base;
            continue;
        }
        EXPECT_EQ(message, QString::fromLatin1(c.Message)) << c.Typed.Base;
        EXPECT_TRUE(form.isVisible()) << c.Typed.Base;
        // The field is found by its object name, so the names in the table have to match those set
        // in the form.
        auto *field = form.findChild<QLineEdit *>(QString::fromLatin1(c.Focused));
        ASSERT_TRUE(field);
        EXPECT_EQ(form.focusWidget(), field) << c.Typed.Base;
        // After a refusal the whole entry is selected, so typing replaces it.
        EXPECT_EQ(field->selectedText(), field->text()) << c.Typed.Base;
    }
}

TEST(UVSForm, ModifyingKeepsItsOwnPairAndTheCountFollowsTheNumber)
{
    TUVSFixture fixture;
    TUVSForm form(nullptr, fixture.Font, fixture.Settings);
    form.UniVarSequences().AddSequence(0x49, 0xFE01, fixture.Font.Items(1));
    form.Initialize();
    EXPECT_EQ(form.lblInfo->text(), "The font contains 1 UVS");
    // The answer changes the glyph and leaves base and selector as they are. The check for
    // duplicates has to pass over the entry being modified, or accept would refuse the pair as
    // already present. The base 0x49 appears in decimal, as 73.
    form.OnRunAddForm = [](TAddUVSForm &aForm) {
        EXPECT_EQ(aForm.edBase->text(), "73");
        aForm.edGlyphName->setText("I.salt");
        aForm.accept();
        return aForm.result() == QDialog::Accepted;
    };
    form.vstGlyphNames->setCurrentItem(form.vstGlyphNames->topLevelItem(0));
    form.Modify();
    ASSERT_EQ(form.UniVarSequences().Count(), 1);
    EXPECT_EQ(form.UniVarSequences().Items(0).Glyph, fixture.Font.Items(2));
    form.OnRunAddForm = [](TAddUVSForm &aForm) {
        aForm.edBase->setText("0x41");
        aForm.edSelector->setText("0xFE00");
        aForm.edGlyphName->setText("A");
        aForm.accept();
        return aForm.result() == QDialog::Accepted;
    };
    form.Add();
    // Only a count of 1 takes the singular; both 2 and 0 read "UVSes".
    EXPECT_EQ(form.lblInfo->text(), "The font contains 2 UVSes");
    // With two rows selected there is no single entry to modify, but Delete removes both at once.
    form.vstGlyphNames->selectAll();
    EXPECT_FALSE(form.btnModify->isEnabled());
    EXPECT_TRUE(form.btnDelete->isEnabled());
    form.Delete();
    EXPECT_EQ(form.UniVarSequences().Count(), 0);
    EXPECT_EQ(form.lblInfo->text(), "The font contains 0 UVSes");
}

TEST(UVSForm, SaveAndLoadGiveTheSameSequencesUnderEveryNotation)
{
    QTemporaryDir folder;
    // The notation is shared beyond the forms, so it is remembered here and put back after the
    // loop.
    const uint8_t notation = DisplayMode();
    for (uint8_t mode = 0; mode <= 3; ++mode) {
        SetDisplayMode(mode);
        TUVSFixture fixture;
        const QString path = folder.filePath(QStringLiteral("seq%1.uvs").arg(mode));
        TUVSForm form(nullptr, fixture.Font, fixture.Settings);
        form.UniVarSequences().AddSequence(0x49, 0xFE01, fixture.Font.Items(2));
        form.UniVarSequences().AddSequence(0x4E00, 0xE0100, fixture.Font.Items(0));
        form.Initialize();
        form.OnSaveFile = [&](const TSaveFileRequest &aRequest, QString &aFileName) {
            EXPECT_EQ(aRequest.fTitle, "Save Unicode Variation Sequences");
            aFileName = path;
            return true;
        };
        form.Save();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The bytes are the same in each mode: prefixed hexadecimal with at least four digits,
        // whatever the screen shows. A file saved under one notation can therefore be loaded under
        // another.
        EXPECT_EQ(file.readAll(), QByteArray("# Unicode Variation Sequences\r\n# Base Selector GlyphName\r\n"
                                             "0x0049 0xFE01 I.salt\r\n0x4E00 0xE0100 A\r\n"));
        // The second form uses the same font, so the names in the file lead back to the same
        // glyphs and the two lists can be compared as equal.
        TUVSForm loaded(nullptr, fixture.Font, fixture.Settings);
        loaded.OnOpenFile = [&](const TOpenFileRequest &aRequest, QString &aFileName) {
            EXPECT_EQ(aRequest.fTitle, "Load Unicode Variation Sequences");
            aFileName = path;
            return true;
        };
        loaded.Initialize();
        loaded.Load();
        EXPECT_TRUE(loaded.UniVarSequences().EqualsBinary(form.UniVarSequences())) << int(mode);
        // The folder of the chosen file is kept in the settings for the next file dialog.
        EXPECT_EQ(fixture.Settings.OpenDialogInitialDirUVS, folder.path());
    }
    SetDisplayMode(notation);
}

// Each row's Index cell shows its glyph before the index: ink at the cell's
// start for a glyph with an outline, none for a space, and the index after it.
TEST(UVSForm, TheIndexColumnDrawsEachGlyphSmallBeforeItsIndex)
{
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")));
    shell::TAppSettings settings;
    TUVSForm form(nullptr, font, settings);
    struct TCase {
        const char *Glyph;
        bool Ink;
    } cases[] = {{"W", true}, {"space", false}, {"zero", true}};
    for (const TCase &c : cases) {
        TGlyphContainer *glyph = nullptr;
        ASSERT_TRUE(font.GlyphByName(QString::fromLatin1(c.Glyph), glyph) && glyph) << c.Glyph;
        // Bases rise with the count, 0x30, 0x31 and 0x32, so each pair is unique and row numbers
        // can serve as indices into the cases.
        form.UniVarSequences().AddSequence(0x30 + form.UniVarSequences().Count(), 0xFE00, glyph);
    }
    form.Initialize();
    form.resize(700, 400);
    form.show();
    // Lets the pending show and layout events run before the view is grabbed.
    QTest::qWait(0);
    const QImage image = form.vstGlyphNames->viewport()->grab().toImage();
    const int left = form.vstGlyphNames->header()->sectionViewportPosition(0);
    for (int row = 0; row < int(std::size(cases)); ++row) {
        const QRect cell = form.vstGlyphNames->visualItemRect(form.vstGlyphNames->topLevelItem(row));
        ASSERT_GE(cell.height(), 28) << cases[row].Glyph;
        // Dark pixels of the cell between two x positions.
        auto dark = [&](int aFrom, int aTo) {
            // QRect::bottom is the last row inside the cell, hence the inclusive y loop, while the
            // x range leaves out its right end. A pixel counts as dark below half of the grey
            // scale.
            int count = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = left + aFrom; x < left + aTo; ++x)
                    count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            return count;
        };
        // The glyph is looked for between 2 and 30 pixels and the index from 34 on. Asking for
        // more than 20 dark pixels keeps a few stray ones from passing as ink in the row of the
        // space.
        EXPECT_EQ(dark(2, 30) > 20, cases[row].Ink) << cases[row].Glyph << ": " << dark(2, 30);
        EXPECT_GT(dark(34, 78), 0) << cases[row].Glyph << ": the index follows the glyph";
    }
}
