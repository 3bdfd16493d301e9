// The collection wizard's proposals and refusals, the names of extracted
// files by outline kind, and the Insert Characters list built by double
// clicks and refused when the font could not hold it, its character copied
// as rich and plain text from the grid's and the preview's menu, and the
// dialog used from the keyboard.
#include "gui/dialogs/AddCharactersForm.h"
#include "gui/dialogs/ExtractFromTTCForm.h"
#include "gui/panels/PanelTestHelpers.h"

#include "document/FontContainer.h"
#include "framework/ValueFormat.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "support/Mnemonics.h"
#include "support/TabChain.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace vt;
using namespace vt::dialogs;

namespace {

// A collection of fonts that each hold one table of the given tag, padded
// past the size a collection file must reach.
QByteArray Collection(const QList<QByteArray> &aOutlineTags)
{
    // The layout is a header, one table directory per font, four bytes of data per font and the
    // padding. For two fonts the header takes 20 bytes, the directories start at 20 and 48, and
    // the data starts at 76.
    QByteArray bytes = "ttcf";
    // Font files store numbers with the high byte first, hence the shifts from 24 down to 0.
    auto u32 = [&bytes](quint32 aValue) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((aValue >> shift) & 0xFF));
    };
    auto u16 = [&bytes](quint16 aValue) {
        bytes.append(char(aValue >> 8));
        bytes.append(char(aValue & 0xFF));
    };
    u32(0x00010000);
    u32(quint32(aOutlineTags.size()));
    // Tag, version and font count take 12 bytes, then comes a four-byte offset for each font.
    const int headerSize = 12 + 4 * int(aOutlineTags.size());
    // A 12-byte start of the directory and a single 16-byte table record.
    const int fontSize = 12 + 16;
    const int dataStart = headerSize + fontSize * int(aOutlineTags.size());
    for (int i = 0; i < aOutlineTags.size(); ++i)
        u32(quint32(headerSize + fontSize * i));
    for (int i = 0; i < aOutlineTags.size(); ++i) {
        // Only "CFF " changes the signature. A "CFF2" font gets the same one as "glyf", so it can
        // be told apart only by the tag of its table.
        u32(aOutlineTags[i] == "CFF " ? 0x4F54544F : 0x00010000);
        u16(1);
        // The three search fields as they are for a single table: 16, 0 and 0.
        u16(16);
        u16(0);
        u16(0);
        // A tag must be exactly four bytes or the record shifts, which is why "CFF " carries a
        // trailing space.
        bytes.append(aOutlineTags[i]);
        u32(0);
        // Offsets count from the start of the file, not of the font: with two fonts they are 76
        // and 80.
        u32(quint32(dataStart + 4 * i));
        u32(4);
    }
    for (int i = 0; i < aOutlineTags.size(); ++i)
        u32(0);
    bytes.append(QByteArray(256, '\0'));
    return bytes;
}

QString Write(const QString &aPath, const QByteArray &aBytes)
{
    QFile file(aPath);
    // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
    // and the test goes on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
    // The file closes as the function returns, so the bytes are written before the caller uses the
    // path.
    return aPath;
}

QStringList Column(const QTreeWidget &aList, int aColumn)
{
    QStringList texts;
    for (int i = 0; i < aList.topLevelItemCount(); ++i)
        texts << aList.topLevelItem(i)->text(aColumn);
    return texts;
}

// The wizard on aFile (no file when empty), initialized as the main window
// opens it.
std::unique_ptr<TExtractFromTTCForm> Wizard(shell::TAppSettings &aSettings, const QString &aFile)
{
    auto form = std::make_unique<TExtractFromTTCForm>(nullptr, aSettings, QStringList());
    form->SetFileName(aFile);
    form->Initialize();
    return form;
}

bool ShowActive(QWidget &aWindow)
{
    aWindow.show();
    // Keyboard focus needs an active window; the result is false when the window does not become
    // active in time.
    return QTest::qWaitForWindowActive(&aWindow);
}

// Escape from the control that has the focus closes aDialog as cancelled.
void ExpectEscapeCancels(QDialog &aDialog)
{
    // This leaves only the helper; the calling test goes on.
    ASSERT_TRUE(ShowActive(aDialog));
    // The key goes to the focused control and not to the dialog, so a control that swallowed
    // Escape would fail here.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(aDialog.isVisible());
    EXPECT_EQ(aDialog.result(), QDialog::Rejected);
}

TEST(ExtractFromTTCFormTest, ProposalsFileNamesAndAnEmptyChoice)
{
    QTemporaryDir folder;
    const QString sample = Write(folder.filePath("Sample.ttc"), Collection({"glyf", "glyf", "glyf"}));
    shell::TAppSettings settings;
    TExtractFromTTCForm form(nullptr, settings, {});
    form.SetFileName(sample);
    form.Initialize();
    EXPECT_EQ(form.edDestinationFolder->text(), QDir::toNativeSeparators(folder.path()));
    // The prefix is the base name of the collection and an underscore; the font's index and the
    // extension follow it, as in Sample_0.ttf.
    EXPECT_EQ(form.edDestinationFilePrefix->text(), "Sample_");
    EXPECT_EQ(form.focusWidget(), form.edDestinationFolder);
    ASSERT_TRUE(form.btnNext->isEnabled());
    EXPECT_TRUE(form.btnNext->isDefault());
    // The first Next shows the list of fonts; the next one acts as Finish.
    form.Next();
    EXPECT_EQ(form.btnNext->text(), "&Finish");
    EXPECT_EQ(Column(*form.lvTrueTypeFonts, 1), QStringList({"Sample_0.ttf", "Sample_1.ttf", "Sample_2.ttf"}));
    for (int i = 0; i < 3; ++i)
        form.lvTrueTypeFonts->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    QString message;
    // Has to be set up before Next brings the message up, and the text lands in the variable
    // passed.
    test::CloseMessage(message);
    form.Next();
    QTest::qWait(0);
    EXPECT_EQ(message, "No fonts selected.");
    EXPECT_NE(form.result(), QDialog::Accepted);
    form.Back();
    EXPECT_EQ(form.btnNext->text(), "&Next");
    // The form is not shown in this test, so isVisible would be false for any button; isHidden
    // tells whether this one was hidden itself.
    EXPECT_TRUE(form.btnBack->isHidden());

    TExtractFromTTCForm empty(nullptr, settings, {});
    empty.SetFileName(QString());
    empty.Initialize();
    // With a source given the focus starts on the destination, without one on the source.
    EXPECT_EQ(empty.focusWidget(), empty.edSourceFile);
    EXPECT_FALSE(empty.btnNext->isEnabled());
}

// Next on the first page asks for a collection and a destination, in
// whichever order they are typed: a source typed last enabled it without a
// destination, and the fonts went to the program's working folder.
TEST(ExtractFromTTCFormTest, NextNeedsACollectionAndADestination)
{
    QTemporaryDir folder;
    const QString sample = Write(folder.filePath("Sample.ttc"), Collection({"glyf", "glyf"}));
    // The extension is right and 400 bytes is more than the 340 of the two-font sample, so only
    // the content can be the reason for refusing it.
    const QString text = Write(folder.filePath("Notes.ttc"), QByteArray(400, 'x'));
    shell::TAppSettings settings;
    const auto wizard = Wizard(settings, QString());
    TExtractFromTTCForm &form = *wizard;
    const struct {
        QString Source;
        QString Destination;
        bool Next;
    } rows[] = {{sample, "", false},
                {sample, folder.path(), true},
                {"", folder.path(), false},
                {folder.filePath("Missing.ttc"), folder.path(), false},
                {text, folder.path(), false}};
    for (const auto &row : rows) {
        // Each row is typed in both orders, since either field may be the one that has to update
        // the button.
        for (const bool sourceLast : {true, false}) {
            form.edSourceFile->clear();
            form.edDestinationFolder->clear();
            QLineEdit *fields[] = {form.edDestinationFolder, form.edSourceFile};
            const QString texts[] = {row.Destination, row.Source};
            for (int i = 0; i < 2; ++i) {
                // Field 0 is the destination and field 1 the source: source last gives 0, 1 and
                // otherwise 1, 0.
                const int field = sourceLast ? i : 1 - i;
                // An empty text types nothing and leaves the field as it was cleared.
                QTest::keyClicks(fields[field], texts[field]);
            }
            EXPECT_EQ(form.btnNext->isEnabled(), row.Next)
                << row.Source.toStdString() << " | " << row.Destination.toStdString() << " source last " << sourceLast;
        }
    }
}

// Finish creates a missing destination folder with its parents, and stays
// with a message where none can be made.
TEST(ExtractFromTTCFormTest, FinishMakesTheDestinationOrSaysItIsInvalid)
{
    QTemporaryDir folder;
    const QString sample = Write(folder.filePath("Sample.ttc"), Collection({"glyf", "glyf"}));
    const QString file = Write(folder.filePath("file.txt"), "x");
    shell::TAppSettings settings;
    // The last two rows cannot become folders: one path runs through a plain file, the other is
    // that file.
    const struct {
        QString Destination;
        bool Accepted;
        const char *Message;
    } rows[] = {{folder.path(), true, ""},
                {folder.filePath("out/a/b"), true, ""},
                {file + "/sub", false, "The destination folder is invalid."},
                {file, false, "The destination folder is invalid."}};
    for (const auto &row : rows) {
        // A new wizard for each row, so that no page or result is carried over from the row
        // before.
        const auto form = Wizard(settings, sample);
        form->edDestinationFolder->setText(row.Destination);
        form->Next();
        QString message;
        // The accepted rows expect no message, so their text stays empty and matches the empty
        // string in the table.
        if (!row.Accepted)
            test::CloseMessage(message);
        form->Next();
        QTest::qWait(0);
        EXPECT_EQ(message.toStdString(), row.Message) << row.Destination.toStdString();
        EXPECT_EQ(form->result() == QDialog::Accepted, row.Accepted) << row.Destination.toStdString();
        // This also shows that out/a/b was really created, and that the plain file was not
        // replaced by a folder.
        EXPECT_EQ(QFileInfo(row.Destination).isDir(), row.Accepted) << row.Destination.toStdString();
    }
}

// From the keyboard: the wizard opens on the field to fill; Tab reads each
// page from the top, every field beside its "..." button, and then the
// buttons; Space checks and unchecks a font, Return presses Next and then
// Finish; Escape cancels. A letter reaches one control.
TEST(ExtractFromTTCFormTest, TheWizardWorksFromTheKeyboard)
{
    QTemporaryDir folder;
    const QString sample = Write(folder.filePath("Sample.ttc"), Collection({"glyf", "glyf", "glyf"}));
    shell::TAppSettings settings;
    const auto wizard = Wizard(settings, sample);
    TExtractFromTTCForm &form = *wizard;
    ASSERT_TRUE(ShowActive(form));
    // The list is joined to one string so that a failure prints the controls that share a letter.
    EXPECT_EQ(test::DuplicateMnemonics(form).join(u'\n').toStdString(), "");
    // The chain starts at the control with the focus, the destination, and wraps round, so the
    // source field at the top of the page comes last.
    EXPECT_EQ(test::TabChain(form).join(u'|').toStdString(),
              "edDestinationFolder|btnDestinationFolder|edDestinationFilePrefix|btnNext|Cancel|btnHelp|"
              "edSourceFile|btnSourceFile");
    // The focus is in a text field, so Return has to reach the default button, Next.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(form.tc1->currentIndex(), 1);
    EXPECT_EQ(test::DuplicateMnemonics(form).join(u'\n').toStdString(), "");
    EXPECT_EQ(test::TabChain(form).join(u'|').toStdString(), "lvTrueTypeFonts|btnBack|btnNext|Cancel|btnHelp");
    // Space turns off the first font, which gives the false in front of the two trues below.
    QTest::keyClick(form.lvTrueTypeFonts, Qt::Key_Space);
    QTest::keyClick(form.lvTrueTypeFonts, Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    QList<bool> selected;
    // The caller reads the choice from the collection after the dialog closes, so the check marks
    // must have reached its Selected flags.
    for (int i = 0; i < form.TheTrueTypeCollection.TheGeneralFontInfoList.Count(); ++i)
        selected << form.TheTrueTypeCollection.TheGeneralFontInfoList.GetGeneralFontInfo(i)->Selected;
    EXPECT_EQ(selected, QList<bool>({false, true, true}));
    // The temporary wizard lives until the end of this statement, long enough for the reference
    // passed.
    ExpectEscapeCancels(*Wizard(settings, sample));
}

TEST(ExtractFromTTCFormTest, ASystemFontFolderProposesTheDocumentsFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(ProposedDestinationFolder("/usr/share/fonts/truetype/x/A.ttc", {"/usr/share/fonts"}), documents);
    // A folder whose name merely starts like the font folder does not count as lying inside it.
    EXPECT_EQ(ProposedDestinationFolder("/usr/share/fontsextra/A.ttc", {"/usr/share/fonts"}),
              "/usr/share/fontsextra");
    EXPECT_EQ(ProposedDestinationFolder("/home/u/A.ttc", {"/usr/share/fonts"}), "/home/u");
}

TEST(ExtractFromTTCFormTest, CFFFontsAreExtractedAsOpenTypeFiles)
{
    QTemporaryDir folder;
    // One font of each kind, in the order of the names expected below: x_0 is TrueType, x_1 and
    // x_2 are OpenType.
    const QString source = Write(folder.filePath("Mixed.otc"), Collection({"glyf", "CFF ", "CFF2"}));
    TTrueTypeCollection collection;
    collection.ExtractFontInfoFromFile(source);
    for (int i = 0; i < 3; ++i)
        collection.TheGeneralFontInfoList.GetGeneralFontInfo(i)->Selected = true;
    {
        // The inner scope ends the thread object before the folder is looked at.
        TExportFromTTCThread thread(collection, source, folder.path(), "x_");
        thread.Start();
        // The state and its text are the final ones only once the thread has ended.
        thread.WaitFor();
        EXPECT_EQ(thread.FinishedState(), TProgressThreadState::tfCompleted) << thread.FinishedText().toStdString();
    }
    for (const char *name : {"x_0.ttf", "x_1.otf", "x_2.otf"})
        EXPECT_TRUE(QFile::exists(folder.filePath(name))) << name;
    EXPECT_FALSE(QFile::exists(folder.filePath("x_1.ttf")));
}

// Gives the dialog tests the block list and the display mode, both of which are global and have to
// be put back. The font starts empty for each test, which the glyph counts in the messages rely
// on.
struct TAddCharactersFixture : ::testing::Test {
    void SetUp() override
    {
        fBlocks.LoadFromFile(test::sourcePath(QStringLiteral("data/Unicode/Blocks.txt")));
        // Stops here when the data file was not read, before the dialogs look for block names.
        ASSERT_GT(fBlocks.Count(), 100);
        GlobalUnicodeBlocks = &fBlocks;
        // Read before the next line overwrites it, so that TearDown can restore it.
        fMode = DisplayMode();
        SetDisplayMode(1);
    }
    void TearDown() override
    {
        // The pointer leads into this fixture, which is about to be destroyed, so it must not
        // outlast it.
        GlobalUnicodeBlocks = nullptr;
        SetDisplayMode(fMode);
    }
    TUnicodeBlocks fBlocks;
    uint8_t fMode = 1;
    TFontContainer fFont;
    shell::TAppSettings fSettings;
};

TEST_F(TAddCharactersFixture, DoubleClicksBuildARangeAndTheChoiceIsRemembered)
{
    fSettings.AddCharactersSelectedCharacter = 0x391;
    {
        TAddCharactersForm form(nullptr, fFont, fSettings);
        // Zero asks for no particular character, so the one remembered in the settings is chosen.
        form.Initialize(0);
        EXPECT_EQ(form.SelectedCharacter(), 0x391) << "reopens on the last character";
        EXPECT_EQ(form.cbUnicodeBlocks->currentText(), "Greek and Coptic");
        ASSERT_TRUE(form.GoToCodepoint(0x41));
        // False starts a new entry, $41; true on the second double click extends it to $41-$46.
        form.CharacterDoubleClicked(false);
        ASSERT_TRUE(form.GoToCodepoint(0x46));
        form.CharacterDoubleClicked(true);
        EXPECT_EQ(form.edAddCharacters->text(), "$41-$46");
        form.accept();
        ASSERT_EQ(form.result(), QDialog::Accepted);
        // Both ends belong to the range, so $41-$46 gives six characters.
        EXPECT_EQ(form.Codepoints(), QList<int>({0x41, 0x42, 0x43, 0x44, 0x45, 0x46}));
    }
    // The last character chosen is remembered, not the first of the range.
    EXPECT_EQ(fSettings.AddCharactersSelectedCharacter, 0x46);
}

TEST_F(TAddCharactersFixture, AListTheFontCouldNotHoldIsRefused)
{
    TAddCharactersForm form(nullptr, fFont, fSettings);
    form.Initialize(0x41);
    // A list to try and the message that refuses it. $10000-$1FFFF holds 65536 characters, one
    // more than fits in the empty font.
    struct TCase {
        const char *List;
        const char *Message;
    };
    for (const TCase &c :
         {TCase{"", "No characters selected. Double-click a character or select a character and press the Add button."},
          TCase{"$10000-$1FFFF",
                "These characters would add 65536 glyphs to the font's 0, more than the 65535 a font can hold."}}) {
        form.edAddCharacters->setText(QString::fromLatin1(c.List));
        QString message;
        test::CloseMessage(message);
        form.accept();
        QTest::qWait(0);
        EXPECT_EQ(message, QString::fromLatin1(c.Message)) << c.List;
        EXPECT_NE(form.result(), QDialog::Accepted) << c.List;
    }
    // One character fewer makes 65535, which is accepted, and in the same dialog that has just
    // refused two lists.
    form.edAddCharacters->setText(QStringLiteral("$10000-$1FFFE"));
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted) << "65 535 glyphs fit";
}

// The grid's context menu copies the selected character: as rich text in the
// display font at 12 points with its bold and italic state, under the MIME
// type word processors read, and as plain text.
TEST_F(TAddCharactersFixture, CopyToClipboardPutsRichTextBesideThePlainText)
{
    TAddCharactersForm form(nullptr, fFont, fSettings);
    // RtfText is the end of the rich text. 0x1F600 lies beyond 16 bits, so it is written as its
    // surrogates D83D and DE00 in signed form, -10179 and -8704, each with a question mark as the
    // substitute.
    struct TCase {
        int Codepoint;
        bool Bold;
        bool Italic;
        const char *RtfText;
    };
    for (const TCase &c : {TCase{0x41, false, false, "\\pard\\f0\\fs24 A}"},
                           TCase{0xE9, true, false, "\\pard\\b\\f0\\fs24 \\'e9}"},
                           TCase{0x1F600, true, true, "\\pard\\b\\i\\f0\\fs24 \\u-10179\\'3f\\u-8704\\'3f}"}}) {
        form.Initialize(c.Codepoint);
        form.btnBold->setChecked(c.Bold);
        form.btnItalic->setChecked(c.Italic);
        // A known text, so that a copy that did nothing cannot pass with the content of the row
        // before.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        bool offered = false;
        // Queued before the menu is asked for, because the open menu holds up the code below until
        // it is closed.
        QTimer::singleShot(0, [&offered] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                if (action->text() == QLatin1String("Copy to Clipboard")) {
                    offered = true;
                    action->trigger();
                }
            // Triggering an action from code does not close the menu, so it is closed here to let
            // the test go on.
            menu->close();
        });
        // Stands in for a right click in the grid.
        emit form.dgCharacters->customContextMenuRequested(QPoint(4, 4));
        ASSERT_TRUE(offered) << c.Codepoint;
        const QMimeData *data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(data) << c.Codepoint;
        // A full code point is needed here, since 0x1F600 takes two UTF-16 units in the string.
        const char32_t character = char32_t(c.Codepoint);
        EXPECT_EQ(data->text(), QString::fromUcs4(&character, 1)) << c.Codepoint;
        const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
        EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.toStdString();
        // The entry of the font table ends with the family name, a semicolon and a brace.
        EXPECT_TRUE(rtf.contains(" " + form.cbFonts->currentText().toLatin1() + ";}")) << rtf.toStdString();
        EXPECT_TRUE(rtf.endsWith(c.RtfText)) << rtf.toStdString();
    }
}

// The preview offers the grid's menu: "Add" as the Add button allows it,
// which lists the character, and "Copy to Clipboard".
TEST_F(TAddCharactersFixture, ThePreviewOffersAddAndCopyToClipboard)
{
    // With this character already in the font, the menu must show Add disabled for 0x42.
    fFont.AddCharacterEx(0x42);
    ASSERT_GE(fFont.GlyphIndexByCodepoint(0x42), 0);
    TAddCharactersForm form(nullptr, fFont, fSettings);
    // Item is the entry to trigger, and Offered lists the menu with a plus for an enabled entry
    // and a minus for a disabled one. List and Clipboard are the texts expected afterwards.
    struct TCase {
        int Codepoint;
        const char *Item;
        const char *Offered;
        const char *List;
        const char *Clipboard;
    };
    for (const TCase &c : {TCase{0x41, "Add", "Add+ Copy to Clipboard+", "$41", "before"},
                           TCase{0x42, "Add", "Add- Copy to Clipboard+", "", "before"},
                           TCase{0x263A, "Copy to Clipboard", "Add+ Copy to Clipboard+", "", "\u263A"}}) {
        // The form serves all three rows, and the $41 added by the first would otherwise stay in
        // the list.
        form.edAddCharacters->clear();
        form.Initialize(c.Codepoint);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QStringList offered;
        QTimer::singleShot(0, [&offered, &c] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                offered << action->text() + (action->isEnabled() ? u'+' : u'-');
                if (action->text() == QLatin1String(c.Item) && action->isEnabled())
                    action->trigger();
            }
            menu->close();
        });
        // The event takes the same point twice, in the preview's coordinates and in those of the
        // screen.
        const QPoint inside = form.imgPreview->rect().center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, inside, form.imgPreview->mapToGlobal(inside));
        // Delivered at once, so when this returns the timer has handled the menu and the three
        // results can be read.
        QApplication::sendEvent(form.imgPreview, &click);
        EXPECT_EQ(offered.join(u' ').toStdString(), c.Offered) << c.Codepoint;
        EXPECT_EQ(form.edAddCharacters->text().toStdString(), c.List) << c.Codepoint;
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.Clipboard) << c.Codepoint;
    }
}

// A long character name wraps in its group: the window and the search and
// code-point fields keep their widths whichever character is chosen.
TEST_F(TAddCharactersFixture, ALongCharacterNameLeavesTheFieldsTheirWidth)
{
    TAddCharactersForm form(nullptr, fFont, fSettings);
    form.Initialize(0x20);
    ASSERT_TRUE(ShowActive(form));
    // Measured after the window is shown, when the layout has given the fields their sizes.
    const int search = form.cbPartOfCharacterName->width();
    const int codepoint = form.edIndex->width();
    const int window = form.width();
    ASSERT_TRUE(form.GoToCodepoint(0xFE8B)); // ARABIC LETTER YEH WITH HAMZA ABOVE INITIAL FORM
    // Gives a pending layout the time to run; a check straight away could pass with the old
    // widths.
    QTest::qWait(100);
    // Makes sure the long name is really on display, since the widths would prove nothing without
    // it.
    ASSERT_TRUE(form.lblCharacterName->text().contains(QLatin1String("INITIAL FORM")));
    EXPECT_EQ(form.cbPartOfCharacterName->width(), search);
    EXPECT_EQ(form.edIndex->width(), codepoint);
    EXPECT_EQ(form.width(), window);
}

// From the keyboard: the dialog opens on the grid; Tab reads it from the top
// and the buttons from the left, past the disabled ones; Return in the
// search and code-point fields goes there, in the list field it presses OK;
// Escape cancels. A letter reaches one control, a group's letter the field
// the group names.
TEST_F(TAddCharactersFixture, TheDialogWorksFromTheKeyboard)
{
    // A message would mean that Return pressed OK as well; it is closed so
    // that the test goes on.
    QTimer messages;
    // The timer keeps firing inside a message's own event loop, so it can report the text and
    // close a box that would otherwise block the test.
    QObject::connect(&messages, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << box->text().toStdString();
            box->reject();
        }
    });
    messages.start(50);
    {
        // The scope ends this dialog before the second one is shown for the Escape check.
        TAddCharactersForm form(nullptr, fFont, fSettings);
        form.Initialize(0x41);
        ASSERT_TRUE(ShowActive(form));
        EXPECT_EQ(test::DuplicateMnemonics(form).join(u'\n').toStdString(), "");
        EXPECT_EQ(test::TabChain(form).join(u'|').toStdString(),
                  "dgCharacters|Plane >|Block >|cbPartOfCharacterName|Find Next|edIndex|Go|btnAdd|edAddCharacters|"
                  "btnOK|btnCancel|btnHelp|cbFonts|Bold|Italic|cbUnicodeBlocks|Sort");
        EXPECT_EQ(test::MisdirectedGroupMnemonics(form).join(u'\n').toStdString(), "");
        form.dgCharacters->setFocus();
        QTest::keyClick(form.dgCharacters, Qt::Key_Right);
        EXPECT_EQ(form.SelectedCharacter(), 0x42) << "the arrows choose in the grid";
        form.cbPartOfCharacterName->setFocus();
        // One letter finds that character itself: the search goes from 0x42 to 0x62 and passes by
        // 0x5B, although LEFT SQUARE BRACKET has a B in its name.
        QTest::keyClicks(form.cbPartOfCharacterName, QStringLiteral("b"));
        QTest::keyClick(form.cbPartOfCharacterName, Qt::Key_Return);
        EXPECT_EQ(form.SelectedCharacter(), 0x62);
        form.edIndex->setFocus();
        QTest::keyClicks(form.edIndex, QStringLiteral("$263A"));
        QTest::keyClick(form.edIndex, Qt::Key_Return);
        EXPECT_EQ(form.SelectedCharacter(), 0x263A);
        // Return was pressed twice by now, and neither press may have closed the dialog.
        ASSERT_TRUE(form.isVisible());
        form.edAddCharacters->setFocus();
        QTest::keyClicks(form.edAddCharacters, QStringLiteral("$41"));
        // In this field Return does press OK, and the list just typed is what Codepoints returns.
        QTest::keyClick(form.edAddCharacters, Qt::Key_Return);
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(form.Codepoints(), QList<int>{0x41});
    }
    // A fresh dialog, because the first was accepted and its result could not show a cancel.
    TAddCharactersForm form(nullptr, fFont, fSettings);
    form.Initialize(0x41);
    ExpectEscapeCancels(form);
}

} // namespace
