// The feature code editor offscreen on a controller with a scripted user
// interface: what each language opens with, compiles and their messages,
// OK refusing code that does not compile, the text size on Ctrl+wheel,
// completion on request, search and replace, and imported files.
#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "gui/otdesigner/codeeditor/CodeEditorForm.h"
#include "gui/otdesigner/codeeditor/CodeSearch.h"
#include "gui/otdesigner/codeeditor/TextSearchDialogs.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Opens the feature code editor on a font of a few named glyphs and works it through its text,
// buttons, keys and dialogs, while a scripted user interface records messages and gives queued
// answers. Open stores the language in the settings, creates the form, initializes it and makes it
// the active window. What a test reads back is the compiled feature set, the output list, the
// recorded messages and the settings the editor writes. The search state belongs to the whole run
// and not to a form, so SetUp resets it for each test.
const QString kFailed = QStringLiteral("Failed to compile the code. See the output for more information.");

class CodeEditorFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fManager->SetUI(&fUI);
        TFontContainer &font = fManager->FontContainer();
        font.Init(false, 8);
        // The glyphs are added within one update, which has to be closed again before an editor is
        // opened on the font.
        font.BeginUpdate();
        for (const char *name : {"a", "b", "c", "f", "i", "f_i"})
            font.AddGlyph(QString::fromLatin1(name));
        font.EndUpdate();
        // Without this, the search history and options of an earlier test in the same process
        // would leak into the next one.
        CodeSearchState() = TCodeSearchState();
    }

    std::unique_ptr<TCodeEditorForm> Open(int aLanguage, const QString &aFile = QString())
    {
        fSettings.OpenTypeCompilerType = aLanguage;
        auto form = MakeForm<TCodeEditorForm>(nullptr, *fManager, Set(), fSettings);
        // The file name has to be set before Initialize, which decides the text and the language
        // the editor starts with. An empty name opens the feature set itself.
        form->SetFilename(aFile);
        form->Initialize();
        form->show();
        // The window is made active by hand, because offscreen no user does it and the focus
        // checks and key presses depend on it.
        QApplication::setActiveWindow(form.get());
        return form;
    }
    TOpenTypeFeatureSet &Set() { return fManager->FontContainer().GetFeatureSet(); }
    static QStringList Output(TCodeEditorForm &aForm)
    {
        QStringList lines;
        auto *list = aForm.findChild<QListWidget *>(QStringLiteral("lbOutput"));
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    static int CaretLine(TCodeEditorForm &aForm)
    {
        int line = 0;
        int index = 0;
        aForm.Editor()->getCursorPosition(&line, &index);
        // The editor counts lines from 0 and the compiler's messages count from 1, so the result
        // can be compared with a message directly.
        return line + 1;
    }
    // Answers the next modal dialog with aScript once it shows.
    static void WhenModal(std::function<void(QWidget &)> aScript)
    {
        // The timer fires in the event loop of the dialog that is opened next, so this has to be
        // called before the call that opens it. The script is copied because it runs after this
        // function has returned. If no modal dialog is up by then, the script is skipped silently.
        QTimer::singleShot(0, [aScript] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                aScript(*dialog);
        });
    }
    static void Search(TCodeEditorForm &aForm, const QString &aText, bool aReplace = false,
                       const QString &aReplacement = QString())
    {
        // The lambda refers to the arguments of Search, so it must run before ShowSearch returns,
        // which it does while the dialog is open.
        WhenModal([&](QWidget &aDialog) {
            auto &dialog = static_cast<TTextSearchDialog &>(aDialog);
            dialog.SetSearchText(aText);
            // The second cast is valid only when the replace dialog was asked for, so it depends
            // on the same flag that is passed to ShowSearch.
            if (aReplace)
                static_cast<TTextReplaceDialog &>(aDialog).SetReplaceText(aReplacement);
            dialog.accept();
        });
        aForm.ShowSearch(aReplace);
    }

    std::unique_ptr<TTrueTypeFontManager> fManager = CreateFontManager();
    TScriptedDocumentUI fUI;
    shell::TAppSettings fSettings;
};

TEST_F(CodeEditorFormTest, AnEmptySetOpensAsAScriptBlockOnlyInTheOwnLanguage)
{
    const struct {
        int language;
        const char *caption;
        QStringList lines;
        // Tells whether the untouched text compiles. The lines are compared for OTLFD only and
        // stay empty in the other two rows.
        bool compiles;
    } rows[] = {
        {dcOTLFD, " - OTLFD", {QStringLiteral("script latn {"), QStringLiteral("}")}, true},
        {dcFEA, " - FEA", {}, false},
        {dcVOLT, " - VOLT", {}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.caption);
        auto form = Open(row.language);
        EXPECT_EQ(form->windowTitle(),
                  QStringLiteral("OpenType Layout Feature Code Editor") + QString::fromLatin1(row.caption));
        // The other languages' writers give what they write for an empty
        // set (comments, VOLT's glyph definitions), and no script block.
        if (row.language == dcOTLFD) {
            QStringList lines;
            // Line ends are stripped for the comparison. The text must stop right after the
            // closing brace, since a line end there would count as a third, empty line.
            for (int l = 0; l < form->Editor()->lines(); ++l)
                lines << form->Editor()->text(l).remove(u'\r').remove(u'\n');
            EXPECT_EQ(lines, row.lines);
        } else {
            EXPECT_FALSE(form->Editor()->text().contains(QStringLiteral("script latn")));
        }
        EXPECT_TRUE(form->Editor()->hasFocus());
        // What opens compiles, but for the feature file's comments, which
        // hold no statement; OK on it unedited closes and hands nothing
        // back, so the caller changes nothing.
        EXPECT_EQ(form->Compile(), row.compiles);
        // A successful compile leaves a feature set in the form and a failed one leaves none.
        EXPECT_EQ(form->FeatureSetOutput() != nullptr, row.compiles);
        form->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        EXPECT_FALSE(form->isVisible());
        // No message appears even for FEA, whose opening text has just failed to compile, so OK on
        // unedited text does not complain about it.
        EXPECT_EQ(fUI.Messages(), QStringList());
        // The set made by the compile above is dropped as well, so a caller can take null to mean
        // that there is nothing to apply.
        EXPECT_EQ(form->FeatureSetOutput(), nullptr);
        form.reset();
        EXPECT_EQ(fSettings.OpenTypeCompilerType, row.language);
    }
}

TEST_F(CodeEditorFormTest, ALookupWithoutItemsOpensEmpty)
{
    TAbstractFeatureSetLookup *lookup = Set().AddLookup(11);
    lookup->AddSubTable();
    fSettings.OpenTypeCompilerType = dcFEA;
    // The form is made here and not by Open, because the active lookup has to be set before
    // Initialize writes the text.
    auto form = MakeForm<TCodeEditorForm>(nullptr, *fManager, Set(), fSettings);
    form->SetActiveLookup(lookup);
    form->Initialize();
    EXPECT_EQ(form->Editor()->text(), QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("OpenType Layout Feature Code Editor - FEA"));
}

TEST_F(CodeEditorFormTest, TheFirstPositionedErrorMovesTheCaretAndOkRefuses)
{
    auto form = Open(dcFEA);
    form->Editor()->setText(QStringLiteral("feature liga {\r\n  sub f i by f_i;\r\n    sub zz by a;\r\n"
                                           "  sub yy by b;\r\n} liga;\r\n"));
    // The caret is put on the first line so that its move to the error can be seen.
    form->Editor()->setCursorPosition(0, 0);
    form->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(fUI.Messages(), QStringList{kFailed});
    const QStringList output = Output(*form);
    // Keeps only the errors that carry a position. There is one although both zz and yy are
    // unknown glyphs, so the first such error ends the compile.
    const QStringList errors = output.filter(QStringLiteral("[Error] ("));
    ASSERT_EQ(errors.size(), 1) << qPrintable(output.join(u'\n'));
    // Both numbers count from 1: four spaces and "sub " take up eight columns of the third line,
    // so zz starts at column 9.
    EXPECT_EQ(errors[0], QStringLiteral("[Error] (3: 9): Syntax error: Glyph \"zz\" not found"));
    EXPECT_EQ(CaretLine(*form), 3);
    // Double-clicking the error goes there again.
    form->Editor()->setCursorPosition(0, 0);
    auto *list = form->findChild<QListWidget *>(QStringLiteral("lbOutput"));
    // The signal is emitted directly with the item found by its full text, which stands in for the
    // double click.
    emit list->itemDoubleClicked(list->findItems(errors[0], Qt::MatchExactly).value(0));
    EXPECT_EQ(CaretLine(*form), 3);
    EXPECT_EQ(form->FeatureSetOutput(), nullptr);

    // The same code without the faults compiles, and OK closes.
    form->Editor()->setText(QStringLiteral("feature liga {\r\n  sub f i by f_i;\r\n} liga;\r\n"));
    // A syntax check reports success but leaves no feature set behind. Only the OK below produces
    // the one that is read afterwards.
    EXPECT_TRUE(form->SyntaxCheck());
    EXPECT_EQ(form->FeatureSetOutput(), nullptr);
    form->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    EXPECT_FALSE(form->isVisible());
    ASSERT_NE(form->FeatureSetOutput(), nullptr);
    EXPECT_EQ(form->FeatureSetOutput()->Lookups().Count(), 1);
}

TEST_F(CodeEditorFormTest, CtrlWheelStepsTheTextSizeWithinItsLimitsAndSavesEachStep)
{
    auto form = Open(dcFEA);
    QWidget *viewport = form->Editor()->viewport();
    auto wheel = [&](int aDelta, Qt::KeyboardModifiers aModifiers = Qt::ControlModifier) {
        // The delta is the angle in eighths of a degree, so 120 is one notch of an ordinary wheel.
        // The event goes to the viewport, the child widget that receives the wheel in a scroll
        // area.
        QWheelEvent event(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, aDelta),
                          Qt::NoButton, aModifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    // The line-number gutter holds five digits beside the control's own
    // padding (3 pixels) at every size.
    auto gutterFits = [&] {
        QsciScintilla &editor = *form->Editor();
        // Measures five digits in the gutter's own style at the current size, so the check follows
        // the font and needs no fixed pixel width.
        const long digits = editor.SendScintilla(QsciScintilla::SCI_TEXTWIDTH, QsciScintilla::STYLE_LINENUMBER,
                                                 "99999");
        return editor.SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 0) >= digits + 3;
    };
    EXPECT_EQ(form->TextSize(), 8);
    EXPECT_TRUE(gutterFits());
    wheel(120);
    EXPECT_EQ(form->TextSize(), 9);
    EXPECT_TRUE(fSettings.OTLFEditorSettings.contains(QStringLiteral("editorfont=Courier New, 9")));
    // 60 more steps from 9 would reach 69, so the size has to stop at its upper limit of 63.
    for (int i = 0; i < 60; ++i)
        wheel(120);
    EXPECT_EQ(form->TextSize(), 63);
    EXPECT_TRUE(gutterFits());
    EXPECT_TRUE(fSettings.OTLFEditorSettings.contains(QStringLiteral(", 63")));
    // 70 steps down from 63 would go below zero, so the size has to stop at its lower limit of 5.
    for (int i = 0; i < 70; ++i)
        wheel(-120);
    EXPECT_EQ(form->TextSize(), 5);
    // The carriage return is part of the pattern so that a two-digit size beginning with 5, such
    // as 55, cannot match.
    EXPECT_TRUE(fSettings.OTLFEditorSettings.contains(QStringLiteral(", 5\r")));
    // Without Ctrl the wheel scrolls and the size stays.
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(form->TextSize(), 5);
}

TEST_F(CodeEditorFormTest, SearchAndReplaceShareTheRunsStateAndReplaceAsksNothing)
{
    auto form = Open(dcFEA);
    form->Editor()->setText(QStringLiteral("sub a by b;\r\nsub a by c;\r\n"));
    auto *next = form->findChild<QAction *>(QStringLiteral("acCodeSearchNext"));
    // Lets the event loop run for a moment, so that a deferred update of the action can take
    // effect before its state is read.
    QTest::qWait(60);
    EXPECT_FALSE(next->isEnabled());
    // None of these texts occurs in the code, so each search adds a message as well as a history
    // entry.
    for (int i = 1; i <= 11; ++i)
        Search(*form, QStringLiteral("s%1").arg(i));
    QStringList expected;
    // The history holds ten entries, newest first: after s1 to s11 it reads s11 down to s2, and s1
    // has dropped out.
    for (int i = 11; i >= 2; --i)
        expected << QStringLiteral("s%1").arg(i);
    EXPECT_EQ(CodeSearchState().fSearchHistory, expected.join(QStringLiteral("\r\n")));
    EXPECT_EQ(fUI.Messages().size(), 11);
    EXPECT_EQ(fUI.Messages().last(), QStringLiteral("Search string 's11' not found."));
    QTest::qWait(60);
    EXPECT_TRUE(next->isEnabled());

    Search(*form, QStringLiteral("zz"));
    EXPECT_EQ(fUI.Messages().last(), QStringLiteral("Search string 'zz' not found."));
    form->Editor()->setCursorPosition(0, 0);
    Search(*form, QStringLiteral("a"));
    EXPECT_EQ(form->Editor()->selectedText(), QStringLiteral("a"));
    int line = 0, index = 0;
    form->Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 0);
    // The letter a occurs once on each line, so the next match is the one on the second line.
    form->SearchAgain(false);
    form->Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);

    const int messages = int(fUI.Messages().size());
    // The caret is put just behind the last a. With the start at the caret switched off, the
    // replacement still has to cover the whole text; from the caret it would find nothing.
    form->Editor()->setCursorPosition(1, 5);
    CodeSearchState().fFromCaret = false;
    Search(*form, QStringLiteral("a"), true, QStringLiteral("a.sc"));
    // The replacement contains the searched letter itself, so a search that went over replaced
    // text again would never finish or would give a.sc.sc.
    EXPECT_EQ(form->Editor()->text(), QStringLiteral("sub a.sc by b;\r\nsub a.sc by c;\r\n"));
    EXPECT_EQ(fUI.Messages().size(), messages);
    EXPECT_EQ(CodeSearchState().fReplaceHistory, QStringLiteral("a.sc"));
    // One undo step.
    form->Editor()->undo();
    EXPECT_EQ(form->Editor()->text(), QStringLiteral("sub a by b;\r\nsub a by c;\r\n"));

    // The next editor of the run starts from the same state.
    form.reset();
    auto second = Open(dcFEA);
    QTest::qWait(60);
    // This editor has not searched for anything itself. Search Next is enabled because the text to
    // look for is kept outside the form that was just destroyed.
    EXPECT_TRUE(second->findChild<QAction *>(QStringLiteral("acCodeSearchNext"))->isEnabled());
}

TEST_F(CodeEditorFormTest, CompletionOpensOnCtrlSpaceOnlyAndEscapeClosesTheListFirst)
{
    auto filter = Set().GlyphClasses().AddGlyphClass(gcsUser, QStringLiteral("abc"));
    // In this font the ids 2, 3 and 4 are a, b and c, which is why the completion entry shows the
    // class as the range [a-c].
    filter->AddGlyphByIDs({2, 3, 4});
    Set().GlyphClasses().Add(std::move(filter));
    auto form = Open(dcFEA);
    form->Editor()->clear();
    EXPECT_TRUE(form->CompletionItems().contains(QStringLiteral("f_i")));
    EXPECT_TRUE(form->CompletionItems().contains(QStringLiteral("@abc [a-c]")))
        << qPrintable(form->CompletionItems().join(u'|'));
    QsciScintilla *editor = form->Editor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("sub f"));
    // Typing the first letter of known glyph names must not open the list, only Ctrl+Space may.
    EXPECT_FALSE(editor->isListActive());
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    ASSERT_TRUE(editor->isListActive());
    // While the list is open, Escape closes only the list. Without it, the same key rejects the
    // whole form, as the last key press of this test does.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isListActive());
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    // Return takes the entry f, which is already typed in full, so the text stays the same, and
    // the key must not add a line break either.
    EXPECT_EQ(editor->text(), QStringLiteral("sub f"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(CodeEditorFormTest, AnImportedFileKeepsItsLanguageByExtension)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        int stored;
        int language;
    } rows[] = {
        {"code.FEA", dcOTLFD, dcFEA},
        {"code.txt", dcFEA, dcFEA},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QString::fromLatin1(row.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file starts with a UTF-8 byte order mark, which must not reach the compiler. The
        // literal is split after it because the f of "feature" is a hex digit and would otherwise
        // be read as part of the last escape.
        file.write("\xEF\xBB\xBF"
                   "feature liga {\n  sub f i by f_i;\n} liga;\n");
        // The file is closed before the editor opens, so that the buffered text is on disk when it
        // is read.
        file.close();
        auto form = Open(row.stored, path);
        EXPECT_EQ(form->CompilerType(), row.language);
        EXPECT_FALSE(form->findChild<QComboBox *>(QStringLiteral("cbCompilerSyntax"))->isVisible());
        EXPECT_TRUE(form->Compile()) << qPrintable(Output(*form).join(u'\n'));
        ASSERT_NE(form->FeatureSetOutput(), nullptr);
        form.reset();
        // The imported file's language is also the one remembered: in the first row the setting
        // goes from dcOTLFD to dcFEA.
        EXPECT_EQ(fSettings.OpenTypeCompilerType, row.language);
    }
}

TEST_F(CodeEditorFormTest, SwitchingTheLanguageAsksOnlyAboutEditedText)
{
    auto form = Open(dcFEA);
    auto *syntax = form->findChild<QComboBox *>(QStringLiteral("cbCompilerSyntax"));
    syntax->setCurrentIndex(dcOTLFD);
    // Setting the index from code does not emit activated, which Qt sends only for a choice by the
    // user, so the test emits it itself.
    emit syntax->activated(dcOTLFD);
    EXPECT_EQ(form->CompilerType(), dcOTLFD);
    EXPECT_EQ(fUI.Messages(), QStringList());
    QTest::keyClicks(form->Editor(), QStringLiteral("x"));
    const QString edited = form->Editor()->text();
    // The answer has to be queued before the switch, because the question is asked while the
    // signal is being handled.
    fUI.QueueAnswer(TMsgDlgBtn::mbNo);
    syntax->setCurrentIndex(dcVOLT);
    emit syntax->activated(dcVOLT);
    EXPECT_EQ(form->CompilerType(), dcOTLFD);
    // After No, the box has to be put back as well, or it would show VOLT while the text and the
    // compiler are still OTLFD.
    EXPECT_EQ(syntax->currentIndex(), dcOTLFD);
    EXPECT_EQ(form->Editor()->text(), edited);
    fUI.QueueAnswer(TMsgDlgBtn::mbYes);
    syntax->setCurrentIndex(dcVOLT);
    emit syntax->activated(dcVOLT);
    EXPECT_EQ(form->CompilerType(), dcVOLT);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("OpenType Layout Feature Code Editor - VOLT"));
    // One question for the refused switch and one for the accepted one. The first switch, with
    // unedited text, asked nothing.
    EXPECT_EQ(fUI.Messages().size(), 2);
}

} // namespace
} // namespace vt
