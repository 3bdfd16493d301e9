// The designer's ways into the feature code editor: the whole working copy
// ("Co&de Editor...", whose compiled set is merged into the copy) and one
// lookup (whose compiled lookup takes the old one's place everywhere).
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/DesignerTestLog.h"
#include "gui/otdesigner/codeeditor/CodeEditorForm.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QTimer>
#include <QToolBar>

namespace vt::otdesigner {

void TOpenTypeDesignerForm::PrepareCodeEditor(TCodeEditorForm &aEditor)
{
    ConnectCodeEditorSettings(aEditor);
    if (!DesignerTestLogEnabled())
        return;
    // Posted before the modal loop starts, so it runs once the editor shows
    // with its tool bar laid out.
    QTimer::singleShot(0, &aEditor, [&aEditor] {
        QJsonObject tools;
        for (const QToolBar *bar : aEditor.ToolBars()) {
            const QJsonObject rects = ToolButtonRects(*bar, bar->actions());
            for (auto it = rects.begin(); it != rects.end(); ++it)
                tools.insert(it.key(), it.value());
        }
        AppendDesignerTestLog(QStringLiteral("codeeditor"),
                              {{QStringLiteral("caption"), aEditor.windowTitle()}, {QStringLiteral("tools"), tools}});
    });
}

void TOpenTypeDesignerForm::EditFeatureSetInCodeEditor()
{
    RunFeatureSetCodeEditor(nullptr, false);
}

void TOpenTypeDesignerForm::RunFeatureSetCodeEditor(const QString *aFileName, bool aReplace)
{
    auto editor = MakeForm<TCodeEditorForm>(this, fFontManager, fFeatureSet, fSettings);
    PrepareCodeEditor(*editor);
    if (aFileName)
        editor->SetFilename(*aFileName);
    editor->Initialize();
    if (editor->exec() != QDialog::Accepted)
        return;
    editor->Finalize();
    TOpenTypeFeatureSet *output = editor->FeatureSetOutput();
    if (!output)
        return;
    TBracketGuard bracket([this] { BeginLookupChange(); }, [this] { EndLookupChange(); });
    if (aReplace)
        fFeatureSet.AssignVX14(*output);
    else
        fFeatureSet.Merge(*output);
    RebuildTree(false, aReplace);
    LookupChanged(nullptr);
}

void TOpenTypeDesignerForm::EditLookupInCodeEditor(TAbstractFeatureSetLookup *aLookup, bool aSelectAfterwards)
{
    if (!aLookup || aLookup->SubTables().IsEmpty())
        return;
    auto editor = MakeForm<TCodeEditorForm>(this, fFontManager, fFeatureSet, fSettings);
    PrepareCodeEditor(*editor);
    editor->SetActiveLookup(aLookup);
    editor->Initialize();
    if (editor->exec() != QDialog::Accepted)
        return;
    editor->Finalize();
    TAbstractFeatureSetLookup *output = editor->TakeLookupOutput();
    if (!output)
        return;
    TBracketGuard bracket([this] { BeginLookupChange(); }, [this] { EndLookupChange(); });
    fFeatureSet.ReplaceLookup(aLookup, output, true, true);
    fFeatureSet.DeleteLookup(aLookup);
    RebuildTree(true, false);
    if (aSelectAfterwards)
        LookupChanged(output);
}

} // namespace vt::otdesigner
