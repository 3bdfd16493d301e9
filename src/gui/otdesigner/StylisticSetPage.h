// TStylisticSetPage (tsFPSS): the descriptive names of the stylistic sets
// on the designer's working copy, one row per set and language. A name can
// be given only to a set that exists as a feature. Every edit is written
// straight into the copy.
#pragma once

#include "gui/otdesigner/ParameterPageParts.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace vt {

class TFeatureParamStylisticSets;
class TNameInfo;
class TOpenTypeFeatureList;

namespace otdesigner {

class TStylisticSetPage : public QWidget {
    Q_OBJECT
public:
    TStylisticSetPage(TFeatureParamStylisticSets &aSets, const TOpenTypeFeatureList &aFeatures,
                      QWidget *aParent = nullptr);

    // Shows the copy's names.
    void Fill();

    void AddName();
    void ModifyName();
    void DeleteName();

private:
    QTreeWidgetItem *AddNameRow(TNameInfo *aName);
    void UpdateButtons();

    TFeatureParamStylisticSets &fSets;
    const TOpenTypeFeatureList &fFeatures;
    QTreeWidget *lvFPSSNamingFields = nullptr;
    TNamingButtons fButtons;
};

} // namespace otdesigner
} // namespace vt
