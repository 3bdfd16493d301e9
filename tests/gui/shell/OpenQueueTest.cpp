// The open queue and the loader with real fonts: what the queue refuses and
// says, the many-files question, command-line switches, collections, the
// recent lists with their reopen items and the documents of the last exit.
#include "ShellFakes.h"

#include "support/TestPaths.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/GlobalDatamodule.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// Records how many documents were open when each message was shown.
class TCountingUI : public TScriptedDocumentUI {
public:
    // Holds a reference and copies nothing, so the panels must outlive this object. The count is
    // read afresh from Frames at each message.
    explicit TCountingUI(const TFakeDocumentPanels &aPanels) : fPanels(aPanels) {}
    void ShowMessage(const QString &aText) override
    {
        // Taken before the base class handles the message, so the number is the state at the
        // moment the window spoke. Entry n here belongs to the nth ShowMessage call.
        DocumentsAtMessage.append(int(fPanels.Frames.size()));
        TScriptedDocumentUI::ShowMessage(aText);
    }
    QList<int> DocumentsAtMessage;

private:
    const TFakeDocumentPanels &fPanels;
};

// The leading space belongs to the text: the hint is appended straight after the full stop of
// either refusal sentence.
const QString ImageHint =
    QStringLiteral(" To import an image, drag and drop it onto a cell in the font overview panel or in a glyph panel.");

class OpenQueueTest : public ::testing::Test {
protected:
    // The settings go in before the window is built, because the window's constructor already
    // reads them: the last test in this file finds the queue filled from FilesFromLastTime2 right
    // after construction. Panels and UI are handed over as plain pointers, so the fixture keeps
    // owning them.
    void SetUp() override
    {
        ASSERT_TRUE(fFolder.isValid());
        SetAppSettings(&fSettings);
        fWindow = std::make_unique<TMainFormVeltrane>();
        fPanels = std::make_unique<TFakeDocumentPanels>(*fWindow);
        fUI = std::make_unique<TCountingUI>(*fPanels);
        fWindow->SetDocumentPanels(fPanels.get());
        fWindow->SetDocumentUI(fUI.get());
        fWindow->OnLogLine = [this](const QString &aLine) { fLog.append(aLine); };
    }
    // The window is destroyed by hand while panels, UI and settings still exist. Left to the
    // member destructors, which run in reverse order of declaration, fUI and fPanels would go
    // before the window that holds pointers to them.
    void TearDown() override
    {
        fWindow->CloseAllDocuments(false, true);
        fWindow.reset();
        SetAppSettings(nullptr);
    }

    // A real picture, so the queue meets a readable file that simply is no font. The check is
    // EXPECT because gtest's ASSERT macros return without a value and do not compile in a function
    // that returns a string.
    QString Png()
    {
        const QString path = fFolder.filePath(QStringLiteral("picture.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Two DejaVu fonts in one collection, made by fontTools.
    QString Collection()
    {
        // The script gets the arguments in the order Sans, Serif, path, so member 0 is DejaVu Sans
        // and member 1 is DejaVu Serif. The tests below rely on that order when they name a member
        // with "?0" or "?1".
        const QString path = fFolder.filePath(QStringLiteral("x.ttc"));
        test::runOraclePython(QByteArrayLiteral("import sys\n"
                                                "from fontTools.ttLib import TTFont, TTCollection\n"
                                                "c = TTCollection()\n"
                                                "c.fonts = [TTFont(sys.argv[1]), TTFont(sys.argv[2])]\n"
                                                "c.save(sys.argv[3])\n"),
                              {Sans, Serif, path});
        return path;
    }

    const QString Sans = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString Serif = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSerif.ttf"));
    QTemporaryDir fFolder;
    shell::TAppSettings fSettings;
    std::unique_ptr<TMainFormVeltrane> fWindow;
    std::unique_ptr<TFakeDocumentPanels> fPanels;
    std::unique_ptr<TCountingUI> fUI;
    QStringList fLog;
};

TEST_F(OpenQueueTest, UnrecognisedFilesAreReportedOnceAfterTheQueue)
{
    struct TCase {
        const char *Name;
        bool WithFont;
        QString Message;
        // How many frames must exist when the message arrives: 0 for the picture alone, 1 when a
        // font shares the queue. A message shown while the queue was still being worked through
        // could come with a different count.
        int DocumentsAtMessage;
    };
    for (const TCase &c :
         {TCase{"image alone", false, QStringLiteral("The file could not be identified as a font file.") + ImageHint, 0},
          TCase{"font and image", true, QStringLiteral("Several files could not be identified as a font file.") + ImageHint,
                1}}) {
        SCOPED_TRACE(c.Name);
        // Both rows share one window, so the state of the row before has to go. Closing the
        // documents does not shorten Frames, which keeps its entries for closed documents, hence
        // the separate clear.
        fWindow->CloseAllDocuments(false, true);
        fPanels->Frames.clear();
        // A new UI starts with empty message and count lists. The window knows the UI only by
        // pointer, so the new object must be handed over before the window is used again.
        fUI = std::make_unique<TCountingUI>(*fPanels);
        fWindow->SetDocumentUI(fUI.get());
        // The second row queues two files of which only the picture is refused, and still expects
        // the "Several files" wording. The one-file row expects the singular.
        fWindow->QueueFilesToOpen(c.WithFont ? QStringList{Sans, Png()} : QStringList{Png()});
        fWindow->EmptyOpenQueue();
        // Comparing the whole list also proves that there was exactly one message, not one for
        // each file.
        EXPECT_EQ(fUI->Messages(), QStringList{c.Message});
        EXPECT_EQ(fUI->DocumentsAtMessage, QList<int>{c.DocumentsAtMessage}) << "the font opens before the message";
        EXPECT_TRUE(fWindow->FilesToBeOpened().isEmpty());
    }
}

TEST_F(OpenQueueTest, TheOpenTimerEmptiesTheQueueWhenNoCommandRuns)
{
    // The timer is reached by its object name, so renaming it in the window would leave a null
    // pointer here.
    auto *timer = fWindow->findChild<QTimer *>(QStringLiteral("tmrOpenFiles"));
    {
        // The bracket marks a command as running for as long as it lives. The inner braces end it
        // before the second half of the test, which needs the window to be free.
        TMainFormVeltrane::TCommandBracket bracket(*fWindow);
        fWindow->QueueFilesToOpen({Sans});
        QCoreApplication::processEvents();
        EXPECT_TRUE(timer->isActive());
        // qWait keeps the event loop running, so a timer that ignored the bracket would have time
        // to open the font here.
        QTest::qWait(900);
        EXPECT_TRUE(fPanels->Frames.empty()) << "a command in progress keeps the queue waiting";
    }
    // The bracket is gone and nothing calls EmptyOpenQueue, so only the timer can open the font.
    // The wait ends as soon as the frame appears; 5000 ms is just the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([this] { return fPanels->Frames.size() == 1; }, 5000));
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(fLog.contains(QStringLiteral("LoadFontFile \"%1\"").arg(Sans)));
}

TEST_F(OpenQueueTest, ManyFilesAskFirstAndNoEmptiesTheQueue)
{
    // The question depends on this setting, so the test sets it instead of trusting a default.
    fSettings.WarnWhenOpening10OrMoreFonts = true;
    QStringList twelve;
    // These files are never created. With the answer No the window must drop the names without
    // touching the disk, so a refusal message about one of them would show up in the comparison
    // below.
    for (int i = 0; i < 12; ++i)
        twelve.append(fFolder.filePath(QStringLiteral("f%1.png").arg(i)));
    // Answers are scripted before the question comes up and are used up one by one.
    fUI->QueueAnswer(TMsgDlgBtn::mbNo);
    fWindow->QueueFilesToOpen(twelve);
    fWindow->EmptyOpenQueue();
    // The fake records the dialog's title and its text as two entries, so this is one question and
    // not two messages.
    EXPECT_EQ(fUI->Messages(), QStringList({"Confirm open fonts", "You are about to open 12 files. Do you want to continue?"}));
    EXPECT_TRUE(fWindow->FilesToBeOpened().isEmpty());
    EXPECT_TRUE(fSettings.WarnWhenOpening10OrMoreFonts) << "No leaves the setting";

    // Only one answer is queued for the three ConfirmOpenFonts calls that follow. The first uses
    // it and, with the box ticked, switches the setting off; the later ones must return true
    // without needing another.
    fUI->QueueAnswer(TMsgDlgBtn::mbYes);
    fUI->WideWarningDontShowAgain = true;
    EXPECT_TRUE(fWindow->ConfirmOpenFonts(12));
    EXPECT_FALSE(fSettings.WarnWhenOpening10OrMoreFonts) << "ticked and Yes: never asked again";
    EXPECT_TRUE(fWindow->ConfirmOpenFonts(12));
    EXPECT_EQ(fUI->PendingAnswers(), 0);
    EXPECT_TRUE(fWindow->ConfirmOpenFonts(9)) << "fewer than ten never ask";
}

TEST_F(OpenQueueTest, SwitchesRunOrAreLoggedAndPathsJoinTheQueue)
{
    int newFonts = 0;
    // The fake counts the requests for a new font and returns false each time, so the test needs
    // no document to see that the switch ran.
    fUI->OnNewFont = [&newFonts](TNewFontChoice &) {
        ++newFonts;
        return false;
    };
    // One argument of each kind: a switch in the wrong case, the exact switch, a relative path
    // with a space, an empty string, and an absolute path that starts with a slash just as a
    // switch does. The empty string must leave neither a log line nor a queue entry.
    fWindow->ProcessCommandLine(casOtherInstance, {"/NEWPROJECT", "/newproject", "a b.ttf", "", "/fonts/c.ttc?1"});
    EXPECT_EQ(fLog, QStringList({"Processing commandline from \"Other instance\"",
                                 "Unknown commandline switch \"/NEWPROJECT\""}));
    EXPECT_EQ(newFonts, 1) << "only the exact switch runs File > New";
    EXPECT_EQ(fWindow->FilesToBeOpened(), QStringList({"a b.ttf", "/fonts/c.ttc?1"})) << "an absolute path is no switch";
}

TEST_F(OpenQueueTest, ACollectionOpensEveryMemberOrTheOneNamed)
{
    const QString collection = Collection();
    // No "?n" suffix, so the whole collection is asked for: two frames in member order, but a
    // single entry in the recent fonts, with index -1.
    fWindow->QueueFilesToOpen({collection});
    fWindow->EmptyOpenQueue();
    ASSERT_EQ(fPanels->Frames.size(), 2u);
    EXPECT_EQ(fPanels->Frames[0]->Number, 0);
    EXPECT_EQ(fPanels->Frames[1]->Number, 1);
    EXPECT_EQ(fWindow->Documents().Pages().size(), 2);
    ASSERT_EQ(fSettings.Recents().Fonts().Count(), 1);
    EXPECT_EQ(fSettings.Recents().Fonts().Item(0).FontIndex, -1) << "the whole collection reopens every member";

    fWindow->CloseAllDocuments(false, true);
    // The suffix "?1" picks one member. Frames still holds the two closed documents, so the new
    // frame is the third, at position 2, and its Number is 1.
    fWindow->QueueFilesToOpen({collection + QStringLiteral("?1")});
    fWindow->EmptyOpenQueue();
    ASSERT_EQ(fPanels->Frames.size(), 3u);
    EXPECT_EQ(fPanels->Frames[2]->Number, 1);
    // Item 0 is the most recent entry, and it now names the member instead of the collection.
    EXPECT_EQ(fSettings.Recents().Fonts().Item(0).FontIndex, 1);
    EXPECT_TRUE(fUI->Messages().isEmpty()) << fUI->Messages().join(u'|').toStdString();
}

// A file that is open already is not opened a second time, whatever the
// path it comes by: its document comes forward. A collection's members are
// told apart by their number.
TEST_F(OpenQueueTest, AnOpenFileComesForwardInsteadOfOpeningTwice)
{
    const QString collection = Collection();
    const QString link = fFolder.filePath(QStringLiteral("link.ttf"));
    ASSERT_TRUE(QFile::link(Sans, link));
    // Leaves the font's folder and enters it again, with a "./" on top: a different string for the
    // same file, so comparing paths as text would not be enough.
    const QString spelled = QFileInfo(Sans).absolutePath() + QStringLiteral("/../dejavu/./DejaVuSans.ttf");
    // Sets up the positions the table counts on: frame 0 is Sans, frame 1 is Serif, frame 2 is
    // member 0 of the collection.
    for (const QString &entry : {Sans, Serif, collection + QStringLiteral("?0")}) {
        fWindow->QueueFilesToOpen({entry});
        fWindow->EmptyOpenQueue();
    }
    ASSERT_EQ(fPanels->Frames.size(), 3u);
    struct TCase {
        const char *Label;
        QString Entry;
        // The total after the row, not the number opened by it. The rows build on each other: the
        // fifth opens member 1 and brings the total from 3 to 4, and the sixth needs that document
        // to be there.
        size_t Documents;
        int Shown; // the frame whose page comes forward
    };
    const TCase cases[] = {
        {"the same path", Sans, 3, 0},
        {"another spelling", spelled, 3, 0},
        {"a link", link, 3, 0},
        {"the open member", collection + QStringLiteral("?0"), 3, 2},
        {"the whole collection opens the other member", collection, 4, 3},
        {"that member now", collection + QStringLiteral("?1"), 4, 3},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Label);
        // Serif is brought forward before each row, and no row expects it to stay there (Shown is
        // 0, 2 or 3). So the check on the active page cannot pass just because nothing happened.
        fWindow->Documents().Activate(dynamic_cast<QWidget *>(fPanels->Panels().at(1)));
        fWindow->QueueFilesToOpen({c.Entry});
        fWindow->EmptyOpenQueue();
        // A fatal check, because the index c.Shown used below is only valid if the document count
        // is right.
        ASSERT_EQ(fPanels->Frames.size(), c.Documents);
        EXPECT_EQ(fWindow->Documents().Pages().size(), int(c.Documents));
        EXPECT_EQ(fWindow->Documents().ActivePage(), dynamic_cast<QWidget *>(fPanels->Panels().at(c.Shown)));
    }
    EXPECT_TRUE(fUI->Messages().isEmpty()) << fUI->Messages().join(u'|').toStdString();
}

// While the jump list shows recent documents (the global data module turns
// it on), an opened font joins the desktop's recently used documents too.
TEST_F(OpenQueueTest, OpenedDocumentsJoinTheDesktopsRecentDocuments)
{
    // The list of recently used documents lies under XDG_DATA_HOME. Pointing that into the
    // temporary folder keeps the test out of the list of whoever runs it.
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    const QString list = fFolder.filePath(QStringLiteral("data/recently-used.xbel"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(fFolder.filePath(QStringLiteral("data"))));
    ApplicationProgressInitializer(ieInitialize);
    // Runs on each way out, a failed ASSERT included. The finalizing call comes first, while the
    // variable still names the temporary folder.
    const auto restore = qScopeGuard([&oldDataHome] {
        ApplicationProgressInitializer(ieFinalize);
        qputenv("XDG_DATA_HOME", oldDataHome);
    });

    fWindow->QueueFilesToOpen({Sans});
    fWindow->EmptyOpenQueue();
    EXPECT_FALSE(QFile::exists(list)) << "no global data module, no jump list";
    {
        // The module lives only inside these braces, so Serif is opened with it and Sans was
        // opened without it. That contrast is the test.
        TdmGlobal module(nullptr);
        fWindow->QueueFilesToOpen({Serif});
        fWindow->EmptyOpenQueue();
    }
    // Both fonts are in the program's own list, so the module decides only about the desktop's
    // list.
    ASSERT_EQ(fSettings.Recents().Fonts().Count(), 2);
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The list stores encoded URLs, so the path is turned into the same form before the search.
    // The quotes around it make the match cover the whole address.
    EXPECT_TRUE(bytes.contains("href=\"" + QUrl::fromLocalFile(Serif).toEncoded() + '"')) << bytes.constData();
    EXPECT_FALSE(bytes.contains(QUrl::fromLocalFile(Sans).toEncoded()));
}

TEST_F(OpenQueueTest, ReopenItemsFollowTheRecentLists)
{
    // LoadFontFile puts Sans into the recent fonts itself. The collection is forced in afterwards
    // and therefore comes first in the menu.
    fWindow->LoadFontFile(Sans, -1);
    fSettings.Recents().Fonts().Force(QStringLiteral("/fonts/c.ttc"), 3);
    // The menu is filled from the lists on request, so this must follow the changes above.
    fWindow->FillReopenMenus();
    auto *reopen = fWindow->menuBar()->findChild<QMenu *>(QStringLiteral("miFileReopen"));
    ASSERT_NE(reopen, nullptr);
    QStringList visible;
    for (QAction *item : reopen->actions())
        if (item->isVisible() && !item->isSeparator())
            visible.append(item->text());
    // The member number 3 is appended to the name, while index -1 adds nothing. Hidden items and
    // separators were left out, so only what the user would see is compared.
    EXPECT_EQ(visible, QStringList({"/fonts/c.ttc 3", Sans, "Clear recent file lists"}));

    // Clicking the font's entry opens it again, without the queue.
    fWindow->CloseAllDocuments(false, true);
    for (QAction *item : reopen->actions())
        if (item->text() == Sans)
            item->trigger();
    // One frame from the first load, still listed although its document was closed, and one from
    // the click.
    EXPECT_EQ(fPanels->Frames.size(), 2u);

    fWindow->Command(QStringLiteral("miFileReopenClear"))->trigger();
    EXPECT_EQ(fSettings.Recents().Fonts().Count(), 0);
}

TEST_F(OpenQueueTest, AFailingFileLeavesTheRecentListsWithItsMessage)
{
    const QString broken = fFolder.filePath(QStringLiteral("broken.ttf"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists and can be read, so the failure comes from its contents and not from a
    // missing file.
    file.write("not a font at all");
    file.close();
    // The entry is put in beforehand, so the count of 0 below shows that the failed load removed
    // it, not merely that it added none.
    fSettings.Recents().Fonts().Force(broken, -1);
    fWindow->LoadFontFile(broken, -1);
    EXPECT_TRUE(fPanels->Frames.empty());
    EXPECT_EQ(fSettings.Recents().Fonts().Count(), 0);
    EXPECT_EQ(fUI->Messages().size(), 1);
}

TEST_F(OpenQueueTest, TheDocumentsOfTheLastExitComeBackQueued)
{
    const QStringList items{"/fonts/my \"best\" font.otf?-1", "/fonts/a.ttf?-1", "/fonts/c;d.ttc?2"};
    // Covers the parts of the format: entries are split at a semicolon as well as at a space,
    // quotes protect both characters inside an entry, and a doubled quote inside quotes stands for
    // one. So "/fonts/c;d.ttc?2" stays whole, and the first entry regains its quotes around best.
    fSettings.FilesFromLastTime2 = QStringLiteral("\"/fonts/my \"\"best\"\" font.otf?-1\";/fonts/a.ttf?-1 \"/fonts/c;d.ttc?2\"");
    EXPECT_EQ(TMainFormVeltrane::SplitDelimitedText(fSettings.FilesFromLastTime2), items);
    // A second window beside the fixture's own: the queue is filled during construction, and
    // fWindow was built before the setting had a value.
    TMainFormVeltrane next;
    EXPECT_EQ(next.FilesToBeOpened(), items);
    // The stored text is still there, so the empty queue comes from this switch alone.
    fSettings.OnStartupOpenFonts = false;
    TMainFormVeltrane without;
    EXPECT_TRUE(without.FilesToBeOpened().isEmpty());
}

} // namespace
