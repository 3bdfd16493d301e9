// What the designer's test suites share: a named child looked up with a
// failure when it is missing, the designer opened on the working copy with
// a script run on it, and a lookup made the feature tree's current node.
// TDesignerPageTest is the base of the lookup pages' fixtures, on the small
// kerning font.
#pragma once

#include "KerningFixture.h"

#include "document/DocumentUI.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/tree/FeatureTreeModel.h"
#include "gui/otdesigner/tree/FeatureTreeNodes.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "gui/shell/ApplicationSettings.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

namespace vt::otdesigner::test {

template <class T>
T *Child(QWidget &aForm, const char *aName)
{
    T *child = aForm.findChild<T *>(QString::fromLatin1(aName));
    EXPECT_NE(child, nullptr) << aName;
    return child;
}

// Opens the designer on aSet, runs aScript once the dialog is shown and
// cancels the dialog unless the script closed it; returns whether it was
// accepted.
inline bool RunDesignerForm(TOpenTypeFeatureSet &aSet, TTrueTypeFontManager &aManager,
                            shell::TAppSettings &aSettings,
                            const std::function<void(TOpenTypeDesignerForm &)> &aScript)
{
    auto form = MakeForm<TOpenTypeDesignerForm>(nullptr, aSet, aManager, aSettings);
    form->Initialize();
    form->show();
    QApplication::processEvents();
    aScript(*form);
    if (form->isVisible())
        form->done(QDialog::Rejected);
    return form->result() == QDialog::Accepted;
}

// Makes aLookup's node the feature tree's current one; false when the tree
// shows no node for it.
inline bool FocusLookupNode(TOpenTypeDesignerForm &aForm, const TAbstractFeatureSetLookup *aLookup)
{
    auto *tree = aForm.findChild<TVirtualKerningFeatureTree *>();
    TFeatureTreeNode *found = nullptr;
    tree->Model().ForEachNode([&](TFeatureTreeNode *aNode) {
        if (!found && TVirtualKerningFeatureTree::ObjectOf(aNode) == aLookup)
            found = aNode;
    });
    if (found)
        tree->FocusNode(found);
    return found != nullptr;
}

class TDesignerPageTest : public ::testing::Test {
protected:
    TDesignerPageTest() { fFont.fManager->SetUI(&fUI); }

    // Opens the designer on the working copy, makes the lookup named aName
    // current and runs the script on the dialog, the working copy and that
    // lookup; the dialog is cancelled afterwards unless the script closed
    // it, and the font keeps its feature set.
    void RunOnLookup(const QString &aName,
                     const std::function<void(TOpenTypeDesignerForm &, TOpenTypeFeatureSet &,
                                              TAbstractFeatureSetLookup &)> &aScript)
    {
        fUI.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &aSet, bool) {
            fWorkingSet = &aSet;
            RunDesignerForm(aSet, *fFont.fManager, fSettings, [&](TOpenTypeDesignerForm &aForm) {
                TAbstractFeatureSetLookup *lookup = aSet.Lookups().FindByName(aName);
                FocusLookupNode(aForm, lookup);
                aScript(aForm, aSet, *lookup);
            });
            return false;
        };
        fFont.fManager->ShowOpenTypeDesigner(false);
    }

    TKerningFont fFont;
    TScriptedDocumentUI fUI;
    shell::TAppSettings fSettings;
    TOpenTypeFeatureSet *fWorkingSet = nullptr;
};

} // namespace vt::otdesigner::test
