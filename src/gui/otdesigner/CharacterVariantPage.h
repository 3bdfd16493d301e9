// TCharacterVariantPage (tsFPCV): the parameters of one character variant
// 'cvNN' on the designer's working copy: its label, tooltip and sample text
// per language, the names of its variants, and the characters it offers
// variants for. Every edit is written straight into the copy; only
// characters the font maps are kept.
#pragma once

#include "gui/otdesigner/ParameterPageParts.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt {

class TCharacterVariant;
class TFeatureParamCharacterVariants;
class TNameInfo;
class TOpenTypeFeatureList;

namespace otdesigner {

struct TLabelTooltipSample;

class TCharacterVariantPage : public QWidget {
    Q_OBJECT
public:
    // Whether a glyph of the font maps the code point.
    using TIsMapped = std::function<bool(int aCodePoint)>;

    TCharacterVariantPage(TFeatureParamCharacterVariants &aVariants, const TOpenTypeFeatureList &aFeatures,
                          TIsMapped aIsMapped, QWidget *aParent = nullptr);

    // Shows the variant of 'cvNN' for aNumber NN (1 to 99); others show
    // nothing.
    void SetVariant(int aNumber);
    TCharacterVariant *ActiveCharacterVariant() const { return fActiveCharacterVariant; }

    void AddLabels();
    void ModifyLabels();
    void DeleteLabels();
    void AddVariantName();
    void ModifyVariantName();
    void DeleteVariantName();
    // Leaving the code-point edit: its characters, cleaned, become the
    // variant's; a text that does not parse changes nothing.
    void ApplyCodepoints();
    // The edit's characters cleaned and counted in a message; then applied.
    void ValidateCodepoints();

private:
    QTreeWidgetItem *LabelsRow(int aLanguageId);
    void ShowLabels(QTreeWidgetItem &aRow, const TLabelTooltipSample &aEntry) const;
    void WriteLabels(const TLabelTooltipSample &aEntry);
    QTreeWidgetItem *AddVariantRow(TNameInfo *aName);
    // The edit's text parsed without repeats and unmapped characters; false
    // with the parser's message when it does not parse.
    bool CleanCodepoints(QList<int> &aCodePoints, QString &aError) const;
    void ShowCodepoints();
    void UpdateButtons();

    TFeatureParamCharacterVariants &fVariants;
    const TOpenTypeFeatureList &fFeatures;
    TIsMapped fIsMapped;
    TCharacterVariant *fActiveCharacterVariant = nullptr;
    QTreeWidget *lvFPCVNamingFieldsLabelTooltipSample = nullptr;
    QTreeWidget *lvFPCVNamingFieldsVariants = nullptr;
    TNamingButtons fLabelButtons;
    TNamingButtons fVariantButtons;
    QLineEdit *edFPCVCodepoints = nullptr;
    QToolButton *btnValidateCodepoints = nullptr;
};

} // namespace otdesigner
} // namespace vt
