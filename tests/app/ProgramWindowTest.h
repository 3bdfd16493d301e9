// The main window built in this process as the program builds it, with the
// automation tools, in a private home: the base of the end-to-end tests that
// drive the window's own commands and read what it writes.
#pragma once

#include "app/AutomationTools.h"
#include "gui/overview/FontPanels.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

namespace vt::test {

class TProgramWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fHome.isValid());
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            fOldEnvironment.append({variable, qgetenv(variable)});
            qputenv(variable, fHome.path().toUtf8());
        }
        shell::SetAppSettings(&fSettings);
        fWindow = std::make_unique<shell::TMainFormVeltrane>();
        fPanels = new TFontPanels(*fWindow);
        InstallAutomationTools(*fWindow);
        InstallMorePanels();
        // A common screen's window: the test screen's 800 pixels need four
        // rows of toolbars, which leave the documents little room.
        fWindow->resize(1600, 900);
        fWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    }
    void TearDown() override
    {
        fWindow->CloseAllDocuments(false, true);
        fWindow.reset();
        shell::SetAppSettings(nullptr);
        for (const auto &[variable, value] : fOldEnvironment)
            qputenv(variable, value);
    }
    // Panels a test needs beyond the overview and the automation tools.
    virtual void InstallMorePanels() {}

    QTemporaryDir fHome;
    QList<std::pair<const char *, QByteArray>> fOldEnvironment;
    shell::TAppSettings fSettings;
    std::unique_ptr<shell::TMainFormVeltrane> fWindow;
    TFontPanels *fPanels = nullptr;
};

} // namespace vt::test
