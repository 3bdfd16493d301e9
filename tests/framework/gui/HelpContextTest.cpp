// The help opener: which page a context opens, what a missing manual says,
// and the manual itself (every page the table names exists, every link
// between pages resolves, the index reaches every page).
#include "framework/gui/HelpContext.h"

#include "support/HelpUrlCatcher.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

namespace vt {
namespace {

QString manualFolder()
{
    return test::sourcePath(QStringLiteral("data/Help"));
}

// The text of the message box the next call shows; the box is closed.
QString nextMessage(const std::function<void()> &aCall)
{
    QString text;
    QTimer timer;
    timer.setInterval(10);
    // The call blocks in the message box's own event loop, and the timer fires inside that loop.
    // Accepting the box ends the loop and lets the call return. If no box appears, the text stays
    // empty.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    // The timer has to run before the call, because nothing after the call executes while the box
    // is open.
    timer.start();
    aCall();
    return text;
}

TEST(HelpContext, ContextsOpenTheirPageAndTheRestTheIndex)
{
    struct TCase {
        int Context;
        const char *Page;
    };
    // Zero, negative and unknown contexts fall back to the index. Several contexts may share a
    // page, as 191 and 231 do.
    const TCase cases[] = {
        {0, "index.html"},         {-1, "index.html"},          {99999, "index.html"},
        {335, "designer.html"},    {339, "designer-single.html"}, {353, "designer-parameters.html"},
        {191, "options.html"},     {231, "options.html"},        {306, "code-editor.html"},
        {186, "find.html"},
    };
    test::THelpUrlCatcher catcher;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Context);
        EXPECT_EQ(HelpPageOfContext(c.Context), QLatin1String(c.Page));
        // Cleared for each row, so a count of one means that this call opened exactly one page.
        catcher.Clear();
        ShowHelpContextIn(manualFolder(), c.Context);
        ASSERT_EQ(catcher.Urls().size(), 1);
        const QUrl url = catcher.Urls().front();
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_FALSE(url.hasFragment());
        // Canonical paths make the comparison independent of symbolic links and of how the folder
        // was spelled.
        EXPECT_EQ(QFileInfo(url.toLocalFile()).canonicalFilePath(),
                  QFileInfo(QDir(manualFolder()).filePath(QLatin1String(c.Page))).canonicalFilePath());
    }
}

TEST(HelpContext, WithoutTheManualTheUserIsTold)
{
    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    test::THelpUrlCatcher catcher;
    // The folder exists but holds no manual. The message names index.html although context 335
    // belongs to designer.html.
    const QString text = nextMessage([&] { ShowHelpContextIn(empty.path(), 335); });
    EXPECT_EQ(text, QStringLiteral("Veltrane could not open the help file %1.").arg(QDir(empty.path()).filePath("index.html")));
    EXPECT_TRUE(catcher.Urls().isEmpty());
}

TEST(HelpContext, AButtonOpensTheContextItCarriesWhenClicked)
{
    // A window whose topic follows its page only changes the property.
    test::THelpUrlCatcher catcher;
    QPushButton button;
    ConnectHelpButton(button, 335);
    button.click();
    EXPECT_EQ(catcher.LastPage(), QStringLiteral("designer.html"));
    // The button reads its context from this property at click time, so no reconnecting is needed.
    button.setProperty("helpContext", 357);
    button.click();
    EXPECT_EQ(catcher.LastPage(), QStringLiteral("options.html"));
    EXPECT_EQ(QFileInfo(catcher.Urls().last().toLocalFile()).dir().dirName(), QStringLiteral("Help"));
}

// --- the manual ------------------------------------------------------------

QStringList manualPages()
{
    // Only files directly in the folder count; subfolders are not searched.
    return QDir(manualFolder()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QStringList linksOf(const QString &aPage)
{
    QFile file(QDir(manualFolder()).filePath(aPage));
    // ASSERT_TRUE cannot be used in a function that returns a value. After a failed open the list
    // is simply empty, and the test is already marked as failed.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPage.toStdString();
    const QString html = QString::fromUtf8(file.readAll());
    QStringList links;
    // Finds double-quoted href and src values only, so images and scripts are checked along with
    // page links.
    static const QRegularExpression href(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    for (auto match = href.globalMatch(html); match.hasNext();)
        links << match.next().captured(1);
    return links;
}

// The strict comparison at the end also rules out a context listed twice.
TEST(HelpManual, EveryPageOfTheTableExists)
{
    ASSERT_TRUE(QFileInfo(QDir(manualFolder()).filePath("index.html")).isFile());
    for (const THelpPage &page : HelpContextPages())
        EXPECT_TRUE(QFileInfo(QDir(manualFolder()).filePath(QLatin1String(page.Page))).isFile())
            << page.Context << " " << page.Page;
    // The table is searched by halving, so it must stay in context order.
    for (size_t i = 1; i < HelpContextPages().size(); ++i)
        EXPECT_LT(HelpContextPages()[i - 1].Context, HelpContextPages()[i].Context);
}

TEST(HelpManual, EveryLinkResolvesAndTheIndexReachesEveryPage)
{
    const QDir folder(manualFolder());
    for (const QString &page : manualPages()) {
        for (const QString &link : linksOf(page)) {
            // Web addresses are skipped, so the test needs no network.
            if (link.startsWith(QLatin1String("https://")) || link.startsWith(QLatin1String("http://")))
                continue;
            // Cuts off the anchor: "find.html#replace" becomes "find.html". A bare "#replace"
            // leaves nothing and fails the next check, so a link within a page must name its page
            // too. Whether the anchor exists is not checked.
            const QString file = link.section(QLatin1Char('#'), 0, 0);
            EXPECT_FALSE(file.isEmpty()) << page.toStdString() << ": " << link.toStdString();
            EXPECT_TRUE(QFileInfo(folder.filePath(file)).isFile()) << page.toStdString() << ": " << link.toStdString();
        }
    }
    // Only direct links from the index count, not pages reached through another page. The set
    // folds several links to sections of one page into one entry.
    QSet<QString> linked;
    for (const QString &link : linksOf(QStringLiteral("index.html")))
        linked.insert(link.section(QLatin1Char('#'), 0, 0));
    for (const QString &page : manualPages()) {
        if (page != QLatin1String("index.html"))
            EXPECT_TRUE(linked.contains(page)) << page.toStdString() << " is not in the index";
    }
}

} // namespace
} // namespace vt
