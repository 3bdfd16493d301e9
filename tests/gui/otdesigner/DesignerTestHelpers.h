// What the designer's test suites share: a named child looked up with a
// failure when it is missing, the designer opened on the working copy with
// a script run on it, a lookup made the feature tree's current node and a
// font made variable. TDesignerPageTest is the base of the lookup pages'
// fixtures, on the small kerning font; TDesignerCodeTest the base of the
// feature code suites, on a font of a few ligature glyphs.
#pragma once

#include "KerningFixture.h"

#include "document/DocumentUI.h"
#include "featurecode/otlf.compiler.options.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/tree/FeatureTreeModel.h"
#include "gui/otdesigner/tree/FeatureTreeNodes.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"

#include <QAbstractButton>
#include <QApplication>

#include <gtest/gtest.h>

#include <functional>

namespace vt::otdesigner::test {

// Clicks the button of that object name.
inline void Click(QWidget &aForm, const char *aName)
{
    aForm.findChild<QAbstractButton *>(QString::fromLatin1(aName))->click();
}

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

// Makes the font variable on one weight axis from 400, its default and the
// default master's place, to 700.
inline void AddWeightAxis(TFontContainer &aFont)
{
    TVariationAxis *axis = aFont.VariationAxes().AddVariationAxis();
    axis->InitByTag(QStringLiteral("wght"));
    axis->minValue = axis->defaultValue = 400;
    axis->maxValue = 700;
    aFont.VariationAxes().RebuildIds();
    aFont.FontMasters().AddVariationAxis(0);
    aFont.FontMasters().DefaultMaster()->SetCoordinates(TVarCoordinates{400});
}

// A page suite's fixture on the small kerning font; TUI answers the
// document's questions.
template <class TUI>
class TDesignerPageTestWith : public ::testing::Test {
protected:
    TDesignerPageTestWith() { fFont.fManager->SetUI(&fUI); }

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
    TUI fUI;
    shell::TAppSettings fSettings;
    TOpenTypeFeatureSet *fWorkingSet = nullptr;
};

using TDesignerPageTest = TDesignerPageTestWith<TScriptedDocumentUI>;

class TDesignerCodeTest : public ::testing::Test {
protected:
    // Glyphs a, b, f, i and f_i after the new font's own; feature code in
    // the FEA language.
    void OpenLigatureFont()
    {
        fManager->SetUI(&fUI);
        TFontContainer &font = fManager->FontContainer();
        font.Init(false, 8);
        font.BeginUpdate();
        for (const char *name : {"a", "b", "f", "i", "f_i"})
            font.AddGlyph(QString::fromLatin1(name));
        font.EndUpdate();
        fSettings.OpenTypeCompilerType = dcFEA;
    }

    std::unique_ptr<TTrueTypeFontManager> fManager = CreateFontManager();
    TScriptedDocumentUI fUI;
    shell::TAppSettings fSettings;
    TOpenTypeFeatureSet *fWorkingSet = nullptr;
};

} // namespace vt::otdesigner::test
