// The designer's ways into the feature code editor, offscreen: the whole
// copy's compiled code merged into it, one lookup replaced by its compiled
// form everywhere, and an editor closed without OK changing nothing.
#include "DesignerTestHelpers.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "featurecode/decompiler.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/codeeditor/CodeEditorForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeatureSet.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

// The tests share one order of work: Run opens the designer on the working copy, InEditor queues
// what the code editor is to do, and a click or EditLookupInCodeEditor then opens that editor.
// What reached the font is read after Run has returned.
class DesignerCodeEditorTest : public test::TDesignerCodeTest {
protected:
    void SetUp() override
    {
        OpenLigatureFont();
    }

    void Run(const std::function<void(TOpenTypeDesignerForm &)> &aScript)
    {
        // The hook holds aScript by reference, which works because ShowOpenTypeDesigner calls it
        // before Run returns; the next Run replaces it. fWorkingSet lets the scripts look into the
        // copy being edited, apart from the font's own set.
        fUI.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &aSet, bool) {
            fWorkingSet = &aSet;
            return test::RunDesignerForm(aSet, *fManager, fSettings, aScript);
        };
        fManager->ShowOpenTypeDesigner(false);
    }
    // Runs aScript on the code editor once it is open.
    static void InEditor(std::function<void(TCodeEditorForm &)> aScript)
    {
        // The editor is modal, so the call that opens it returns only once it is closed. The zero
        // timer fires inside the editor's event loop, which is why InEditor has to come before the
        // opening click. aScript is copied because InEditor has returned by then.
        QTimer::singleShot(0, [aScript] {
            if (auto *editor = qobject_cast<TCodeEditorForm *>(QApplication::activeModalWidget()))
                aScript(*editor);
        });
    }
    static void Click(QWidget &aForm, const char *aName)
    {
        aForm.findChild<QPushButton *>(QString::fromLatin1(aName))->click();
    }
    // Reads the font's own set, not the working copy, so an edit shows here only after Apply or
    // OK.
    QString FontCode() const
    {
        return TOpenTypeDecompiler::DecompileFeatureSet(dcFEA, &fManager->FontContainer().GetFeatureSet(),
                                                        QString(), QString());
    }
};

TEST_F(DesignerCodeEditorTest, CompiledCodeJoinsTheCopyAndALookupIsReplacedEverywhere)
{
    Run([this](TOpenTypeDesignerForm &f) {
        // Cancel: nothing to apply.
        InEditor([](TCodeEditorForm &e) { Click(e, "btnCancel"); });
        Click(f, "btnCodeEditorScript");
        // The cancelled editor left the copy equal to the font, so this Apply gives the first of
        // the two messages expected at the end.
        Click(f, "btnApply");
        InEditor([](TCodeEditorForm &e) {
            e.Editor()->setText(QStringLiteral("feature liga {\r\n  sub f i by f_i;\r\n} liga;\r\n"
                                               "feature ss05 {\r\n  sub a by b;\r\n} ss05;\r\n"));
            Click(e, "btnOk");
        });
        Click(f, "btnCodeEditorScript");
        // One lookup for each feature block: the ligature of liga and the single substitution of
        // ss05.
        ASSERT_EQ(fWorkingSet->Lookups().Count(), 2);
        // The order of the two is left open: index 0 is taken if its kind is 11, otherwise index
        // 1, and the assertion below stops the test if neither fits.
        TAbstractFeatureSetLookup *single = fWorkingSet->Lookups()[0]->LookupKind() == 11 ? fWorkingSet->Lookups()[0]
                                                                                         : fWorkingSet->Lookups()[1];
        ASSERT_EQ(single->LookupKind(), 11);
        InEditor([](TCodeEditorForm &e) {
            EXPECT_TRUE(e.Editor()->text().contains(QStringLiteral("sub a by b;")));
            // An edit: unedited code hands nothing back.
            e.Editor()->append(QStringLiteral("\r\n"));
            Click(e, "btnOk");
        });
        f.EditLookupInCodeEditor(single, true);
        // A replacement keeps the count at two, so the count alone would not show it. The old
        // pointer must be gone from the list; from here on only its address is compared.
        EXPECT_EQ(fWorkingSet->Lookups().Count(), 2);
        EXPECT_FALSE(fWorkingSet->Lookups().Contains(single));
        EXPECT_EQ(f.ActiveLookup()->LookupKind(), 11);
        Click(f, "btnApply");
        Click(f, "btnOk");
    });
    EXPECT_EQ(fUI.Messages(), QStringList({QStringLiteral("No changes have been found."),
                                           QStringLiteral("The changes have been applied.")}));
    const QString code = FontCode();
    EXPECT_TRUE(code.contains(QStringLiteral("sub a by b;"))) << qPrintable(code);
    EXPECT_TRUE(code.contains(QStringLiteral("sub f i by f_i;"))) << qPrintable(code);
    EXPECT_TRUE(code.contains(QStringLiteral("feature ss05"))) << qPrintable(code);
}

// OK on the code as the editor showed it changes nothing: the copy keeps its
// lookups, and the designer's OK records no undo step.
TEST_F(DesignerCodeEditorTest, OkWithoutAnEditChangesNothing)
{
    Run([](TOpenTypeDesignerForm &f) {
        InEditor([](TCodeEditorForm &e) {
            e.Editor()->setText(QStringLiteral("feature liga {\r\n  sub f i by f_i;\r\n} liga;\r\n"
                                               "feature ss05 {\r\n  sub a by b;\r\n} ss05;\r\n"));
            Click(e, "btnOk");
        });
        Click(f, "btnCodeEditorScript");
        Click(f, "btnOk");
    });
    // The first run commits a step of its own, so the count to compare with is taken after it.
    const int steps = fManager->UndoRedoRepeat().UndoCount();
    const QString code = FontCode();
    ASSERT_TRUE(code.contains(QStringLiteral("sub a by b;"))) << qPrintable(code);

    Run([this](TOpenTypeDesignerForm &f) {
        const int lookups = fWorkingSet->Lookups().Count();
        // The whole set, and one lookup: OK without typing; then an edit
        // taken back by hand.
        InEditor([](TCodeEditorForm &e) { Click(e, "btnOk"); });
        Click(f, "btnCodeEditorScript");
        EXPECT_EQ(fWorkingSet->Lookups().Count(), lookups);
        TAbstractFeatureSetLookup *first = fWorkingSet->Lookups()[0];
        InEditor([](TCodeEditorForm &e) {
            // The changed text is compiled and then put back, so OK must go by the text as it now
            // stands and not hand over the result of that compile.
            const QString opened = e.Editor()->text();
            e.Editor()->setText(opened + QStringLiteral("\r\n"));
            EXPECT_TRUE(e.Compile());
            e.Editor()->setText(opened);
            Click(e, "btnOk");
        });
        f.EditLookupInCodeEditor(first, true);
        EXPECT_EQ(fWorkingSet->Lookups().Count(), lookups);
        // Checked by pointer, since a replaced lookup would leave the count unchanged.
        EXPECT_TRUE(fWorkingSet->Lookups().Contains(first));
        Click(f, "btnOk");
    });
    EXPECT_EQ(fManager->UndoRedoRepeat().UndoCount(), steps);
    EXPECT_EQ(FontCode(), code);
}

} // namespace
} // namespace vt::otdesigner
