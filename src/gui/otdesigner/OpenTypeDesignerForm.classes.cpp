// The designer's way into the class manager: the manager edits a copy of
// the working copy's classes, and only after OK is the result taken over,
// after which the tree and the pages are rebuilt from the changed set.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/DesignerPreview.h"
#include "gui/otdesigner/classes/ClassManagerForm.h"

#include <QAction>
#include <QBoxLayout>
#include <QToolButton>

namespace vt::otdesigner {

void TOpenTypeDesignerForm::CreateClassManagerAction(QBoxLayout &aToolbar)
{
    auto *action = new QAction(QStringLiteral("&Class Manager"), this);
    action->setObjectName(QStringLiteral("acClassManager"));
    action->setToolTip(QStringLiteral("Class manager"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this] { OpenClassManager(nullptr); });
    auto *button = new QToolButton(acCodeEditor->parentWidget());
    button->setObjectName(QStringLiteral("tbClassManager"));
    button->setDefaultAction(action);
    aToolbar.insertWidget(aToolbar.indexOf(acCodeEditor), button);
}

void TOpenTypeDesignerForm::OpenClassManager(TGlyphClass *aClass)
{
    auto manager = MakeForm<TClassManagerForm>(fFontManager, fFeatureSet, fSettings);
    manager->setParent(this, manager->windowFlags());
    manager->SetActiveGroup(aClass);
    manager->Initialize();
    if (manager->exec() != QDialog::Accepted)
        return;
    TBracketGuard bracket([this] { BeginLookupChange(); }, [this] { EndLookupChange(); });
    manager->Finalize();
    RebuildTree(false, false);
    LookupChanged(nullptr);
    fPreview->UpdatePreview(true, true);
}

} // namespace vt::otdesigner
