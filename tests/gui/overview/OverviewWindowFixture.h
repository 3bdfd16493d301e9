// A main window with one font opened into its overview, as the program opens
// a file: the fixture the overview's window tests start from.
#pragma once

#include "document/DocumentUI.h"
#include "document/TrueTypeFontManager.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>

namespace vt::test {

class OverviewWindowTest : public ::testing::Test {
protected:
    // aShown: the window is shown and active before the font opens, as tests
    // of keys and focus need it. Call through ASSERT_NO_FATAL_FAILURE.
    void OpenFont(const QString &aFontFile, bool aShown = false)
    {
        shell::SetAppSettings(&fSettings);
        fWindow = std::make_unique<shell::TMainFormVeltrane>();
        fPanels = new TFontPanels(*fWindow);
        fWindow->SetDocumentUI(&fUI);
        if (aShown) {
            fWindow->show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
            fWindow->OnIdle();
        }
        fWindow->LoadFontFile(aFontFile, -1);
        ASSERT_EQ(fPanels->Items().size(), 1) << fUI.Messages().join(u'|').toStdString();
        fFrame = &fPanels->Items().first()->FrameFont();
    }
    void TearDown() override
    {
        if (fWindow)
            fWindow->CloseAllDocuments(false, true);
        fWindow.reset();
        shell::SetAppSettings(nullptr);
    }

    TTrueTypeFontManager &Manager() const { return fFrame->FontManager(); }
    TGlyphListView &List() const { return fFrame->GlyphListView(); }

    shell::TAppSettings fSettings;
    TScriptedDocumentUI fUI;
    std::unique_ptr<shell::TMainFormVeltrane> fWindow;
    TFontPanels *fPanels = nullptr;
    TFrameFont *fFrame = nullptr;
};

} // namespace vt::test
