// Glyph windows on DejaVu Sans for the window tests: a document with a
// scripted user interface, its own application settings, and pages shown
// offscreen, each window on one glyph.
#pragma once

#include "gui/glyphedit/FrameGlyph.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "gui/shell/ApplicationSettings.h"
#include "support/TestPaths.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vt::test {

struct TGlyphWindows {
    shell::TAppSettings settings;
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    std::vector<std::unique_ptr<TDockPanelGlyph>> panels;

    TGlyphWindows()
    {
        shell::SetAppSettings(&settings);
        manager->SetUI(&ui);
        EXPECT_TRUE(manager->LoadFontFromFileEx(systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")))
                        .Succeeded());
    }
    ~TGlyphWindows()
    {
        panels.clear();
        shell::SetAppSettings(nullptr);
    }
    TGlyphContainer &Glyph(const char *aName) const
    {
        TGlyphContainer *glyph = nullptr;
        EXPECT_TRUE(manager->FontContainer().GlyphByName(QLatin1String(aName), glyph));
        return *glyph;
    }
    TFrameGlyph &Open(const char *aName)
    {
        panels.push_back(std::make_unique<TDockPanelGlyph>(nullptr, nullptr, *manager, nullptr));
        TDockPanelGlyph &panel = *panels.back();
        panel.resize(1000, 700);
        panel.show();
        QApplication::processEvents();
        TFrameGlyph &frame = panel.FrameGlyph();
        frame.SetGlyphContainer(&Glyph(aName));
        frame.Initialize(nullptr, 0);
        return frame;
    }
    // A project made from a font file is named after it.
    static QString Project() { return QStringLiteral("DejaVuSans"); }
};

} // namespace vt::test
