// The media module in this process: the reset offer when Ctrl is held at
// start, and the look following the platform after a theme change.
#include "app/dmMedia.h"
#include "framework/gui/Dialogs.h"
#include "gui/shell/Themes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWidget>

using namespace vt;

namespace {

// Fixture for tests that build a TdmMedia in this process. A test writes the settings file first,
// because the module is expected to take its settings from it while being constructed, then checks
// the global settings, the palette and the style. These are shared by the whole process, so
// TearDown deletes the file and applies the platform look again.
class MediaModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QFile creates a missing file but not a missing folder, so WriteSettings depends on this
        // path.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(shell::TAppSettings::FileName()).absolutePath()));
        fPlatformStyle = QApplication::style()->name();
    }
    void TearDown() override
    {
        QFile::remove(shell::TAppSettings::FileName());
        shell::ApplyLook(shell::TLook::lkPlatform, fPlatformStyle, shell::CurrentPlatformPalette());
    }

    static void WriteSettings(const QByteArray &aBytes)
    {
        // WriteOnly truncates, so a second call within a test replaces the earlier settings.
        QFile file(shell::TAppSettings::FileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
    }

    QString fPlatformStyle;
};

// Clicks the button of the first message box whose modal result is aResult;
// the box's title is kept.
void AnswerMessageBox(int aResult, QString &aTitle)
{
    // Call this before the code that opens the box: a modal box blocks its caller, and the timer
    // fires from the box's own event loop. With no message box active yet, it queues itself again.
    // aTitle is held by reference and must outlive the answer.
    QTimer::singleShot(0, [aResult, &aTitle] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            AnswerMessageBox(aResult, aTitle);
            return;
        }
        aTitle = box->windowTitle();
        for (QAbstractButton *button : box->buttons())
            if (button->property("modalResult").toInt() == aResult)
                button->click();
    });
}

} // namespace

TEST_F(MediaModule, CtrlAtStartAsksAndOnlyYesSkipsTheFile)
{
    const struct {
        int fAnswer;
        bool fReset;
    } cases[] = {{mrNo, false}, {mrYes, true}};
    for (const auto &c : cases) {
        WriteSettings("{\"PreviewFontSize\": 72}");
        QString title;
        AnswerMessageBox(c.fAnswer, title);
        // Lives for one pass of the loop, so the Yes case starts with a new module; after the loop
        // both globals must be null again.
        TdmMedia media(nullptr, Qt::ControlModifier);
        EXPECT_EQ(title, "Warning");
        ASSERT_EQ(shell::AppSettings() != nullptr, true);
        EXPECT_EQ(shell::AppSettings()->FactoryDefaults, c.fReset);
        // No keeps the 72 from the file; Yes gives 24 although the file still says 72.
        EXPECT_EQ(shell::AppSettings()->PreviewFontSize, c.fReset ? 24 : 72);
        EXPECT_EQ(dmMedia(), &media);
    }
    EXPECT_EQ(shell::AppSettings(), nullptr);
    EXPECT_EQ(dmMedia(), nullptr);
}

TEST_F(MediaModule, WithoutCtrlTheFileIsReadAndItsLookApplied)
{
    WriteSettings("{\"ThemeMode\": 2}");
    TdmMedia media(nullptr, Qt::NoModifier);
    EXPECT_EQ(media.DPStyle(), "VS2012Dark");
    EXPECT_TRUE(shell::IsDarkPalette(QApplication::palette()));
    shell::AppSettings()->ThemeMode = 3;
    // The changed mode is applied by this call: from 2, the dark style, to 3, which brings back
    // the platform's own style.
    media.HandleThemes();
    EXPECT_EQ(media.DPStyle(), "VCLStyle");
    EXPECT_EQ(QApplication::style()->name(), fPlatformStyle);
}

TEST_F(MediaModule, FollowingThePlatformLooksAgainAfterAThemeChange)
{
    WriteSettings("{\"ThemeMode\": 0}");
    TdmMedia media(nullptr, Qt::NoModifier);
    const bool platformDark = shell::IsDarkPalette(shell::CurrentPlatformPalette());
    media.HandleThemes();
    const QColor window = QApplication::palette().color(QPalette::Window);
    EXPECT_EQ(window, (platformDark ? shell::DarkPalette() : shell::LightPalette()).color(QPalette::Window));
    // Something else set the palette; the platform's theme change brings the
    // chosen look back.
    QApplication::setPalette(platformDark ? shell::LightPalette() : shell::DarkPalette());
    QWidget widget;
    QEvent change(QEvent::ThemeChange);
    // The receiver is a plain widget unknown to the module, so the change has to be noticed
    // wherever it is delivered; processEvents then runs work that was posted for later.
    QApplication::sendEvent(&widget, &change);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), window);
}
