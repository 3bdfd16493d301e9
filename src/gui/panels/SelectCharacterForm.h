// TAddCharacterToGlyphIndexMappingForm: "Select Character", one Unicode
// character picked from the program's Unicode data by block, each shown with
// the glyph the font maps it to.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QTreeWidget;

namespace vt {

class TFontContainer;

class TAddCharacterToGlyphIndexMappingForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAddCharacterToGlyphIndexMappingForm(QWidget *aParent);

    void Initialize(TFontContainer &aFontContainer);
    // After OK: the code point of the selected character row, -1 when none.
    void Finalize();

    // The preselected code point on entry (-1: none), the chosen one on exit.
    int SelectedCharacter = -1;

    QTreeWidget *lvBlocks;
    QTreeWidget *lvCharacters;

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    void FillBlocks();
    void FillCharacters();
    void Preselect();

    TFontContainer *fFontContainer = nullptr;
};

} // namespace vt
