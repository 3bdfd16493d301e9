// The print dialogs: "Print Glyph" (how one glyph is printed) and "Print
// Font" (the glyph overview, of all or of the selected glyphs, or the font's
// properties). Both offer the printer's page setup.
#pragma once

#include "document/DocumentUI.h"
#include "framework/gui/Forms.KVBase.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace vt::dialogs {

class TPrintGlyphForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TPrintGlyphForm(QWidget *aOwner);

    bool AllowSelection = false;
    TPrintGlyphOptions PrintGlyphOptions;

    void Initialize();
    void Finalize();

    QCheckBox *PrintGrid;
    QCheckBox *PrintBearings;
    QCheckBox *PrintPoints;
    QCheckBox *FillOutlines;
};

class TPrintFontForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TPrintFontForm(QWidget *aOwner);

    bool AllowSelection = false;
    TPrintFontChoice PrintOverviewOptions;

    void Initialize();
    void Finalize();

    QComboBox *PrintWhat;
    QRadioButton *All;
    QRadioButton *Selected;
};

} // namespace vt::dialogs
