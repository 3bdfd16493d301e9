// The base of the Font Properties panel's suites: the template font opened
// in the main window with the panel installed, docked (the offscreen
// platform activates no floating window) and showing the font, and the
// panel's fields by name.
#pragma once

#include "../overview/OverviewWindowFixture.h"
#include "document/FontContainer.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/controller/ControllerProject.h"
#include "gui/panels/FontPropertiesFrame.h"
#include "support/TestPaths.h"

#include <QDockWidget>

namespace vt::test {

class FontPropertiesPanelTest : public OverviewWindowTest {
protected:
    void OpenPanel()
    {
        ASSERT_NO_FATAL_FAILURE(OpenFont(sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")), true));
        fPanel = InstallFontPropertiesPanel(*fWindow);
        ASSERT_TRUE(fPanel);
        Dock().setFloating(false);
        fWindow->InvalidateActiveFont();
    }
    template <class T = QWidget>
    T *Field(const char *aName) const
    {
        T *field = fPanel->findChild<T *>(QString::fromLatin1(aName));
        EXPECT_TRUE(field) << aName;
        return field;
    }
    QDockWidget &Dock() const { return *fWindow->findChild<QDockWidget *>(QStringLiteral("dpFontProperties")); }
    TFontContainer &Font() const { return Manager().FontContainer(); }
    // The undo steps the font's edits made.
    int Steps() const { return Manager().UndoRedoRepeat().UndoCount(); }
    // The font changed behind the panel: it shows it again.
    void Reshow() { fWindow->InvalidateActiveFont(); }

    TFontPropertiesFrame *fPanel = nullptr;
};

} // namespace vt::test
