// TVariationPage (tsVariations): the conditions and feature substitutions
// of the feature variation chosen in the tree, each list with Add, Modify
// and Delete. Edits go straight into the designer's working copy; the
// designer is told after each so that it recounts and repaints.
#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt {

class TOpenTypeFeatureSet;
class TOpenTypeFeatureVariation;
class TVarCondition;
class TVarFeatureSubstitution;
class TVariationAxes;

namespace otdesigner {

class TVariationPage : public QWidget {
    Q_OBJECT
public:
    TVariationPage(TOpenTypeFeatureSet &aFeatureSet, TVariationAxes &aAxes, QWidget *aParent = nullptr);

    TOpenTypeFeatureVariation *ActiveVariation() const { return fActiveVariation; }
    // Fills both lists from aVariation (nil: empty lists).
    void SetVariation(TOpenTypeFeatureVariation *aVariation);

    void AddCondition();
    void ModifyCondition();
    void DeleteCondition();
    void AddSubstitution();
    void ModifySubstitution();
    void DeleteSubstitution();

    // After every add, modify and delete.
    std::function<void()> OnChanged;

private:
    QTreeWidget *CreateList(const char *aName, const QStringList &aColumns);
    QWidget *CreateGroup(const QString &aTitle, QTreeWidget *aList, QPushButton *&aAdd, QPushButton *&aModify,
                         QPushButton *&aDelete, const char *aPrefix);
    QTreeWidgetItem *AddConditionRow(TVarCondition *aCondition);
    QTreeWidgetItem *AddSubstitutionRow(TVarFeatureSubstitution *aSubstitution);
    void ShowCondition(QTreeWidgetItem &aRow) const;
    void ShowSubstitution(QTreeWidgetItem &aRow) const;
    void Select(QTreeWidget &aList, QTreeWidgetItem *aRow);
    void DeleteSelectedRow(QTreeWidget &aList);
    void UpdateButtons();
    void Changed();

    TOpenTypeFeatureSet &fFeatureSet;
    TVariationAxes &fAxes;
    TOpenTypeFeatureVariation *fActiveVariation = nullptr;
    QTreeWidget *lvVariationConditions = nullptr;
    QTreeWidget *lvVariationSubstitutions = nullptr;
    QPushButton *btnVarConditionsAdd = nullptr;
    QPushButton *btnVarConditionsModify = nullptr;
    QPushButton *btnVarConditionsDelete = nullptr;
    QPushButton *btnVarSubstitutionsAdd = nullptr;
    QPushButton *btnVarSubstitutionsModify = nullptr;
    QPushButton *btnVarSubstitutionsDelete = nullptr;
};

} // namespace otdesigner
} // namespace vt
