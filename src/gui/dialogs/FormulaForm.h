// TFormulaForm: one line of glyph names joined by "+" from which the selected
// glyphs are rebuilt as composites placed by their anchors. An empty formula
// is refused; its syntax is judged by the action that applies it.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QLineEdit;

namespace vt::dialogs {

void RegisterFormulaSnippets();

class TFormulaForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TFormulaForm(QWidget *aOwner);

    void SetFormula(const QString &aFormula);
    QString Formula() const;
    void accept() override;

    QLineEdit *edFormula;
};

} // namespace vt::dialogs
