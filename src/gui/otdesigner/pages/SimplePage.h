// TSimplePage: the simple substitution page (tsSimple) of the designer, for
// single, multiple, alternate and ligature substitution. It lists the bound
// subtable's items, lets the user type or pick an item's input and output
// classes, and draws the substitution as glyphs with an arrow between input
// and output. Every edit goes through the page's editing state inside the
// designer's update bracket.
#pragma once

#include "gui/otdesigner/VisualArea.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace vt {

class TGlyphContainer;

namespace otdesigner {

class TActiveGSUBSimpleData;
class TListBoxGlyphPainterSubSingle;
class TOpenTypeDesignerForm;

class TSimplePage : public QWidget, public IVisualPage {
    Q_OBJECT
public:
    TSimplePage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent);
    ~TSimplePage() override;

    // Shows what the state's change flags ask for.
    void Refresh();

    void PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea) override;
    TUserActionKerning HitTest(QPoint, Qt::KeyboardModifiers) override { return UA_KerningNone; }
    void BeginDrag(TUserActionKerning) override {}
    void Drag(TUserActionKerning, QPoint) override {}

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    TActiveGSUBSimpleData &State() const;
    void Edit(const std::function<void()> &aChange, bool aHasChanged = true);
    void RebuildList();
    void RefillOutputCombo();
    void ShowTexts();
    void OutputComboChanged(int aIndex);
    // Takes the typed text of one side; a refused text changes nothing and
    // says why below the edit.
    void ApplyText(bool aInput);
    // Picks a class for one side; aReplace empties the side first.
    void PickClass(bool aInput, bool aReplace);
    void AddItem();
    void DeleteItem();
    QList<TGlyphContainer *> Sequence(bool aInput) const;

    TOpenTypeDesignerForm &fDesigner;
    QListWidget *lbSubSingle = nullptr;
    TListBoxGlyphPainterSubSingle *fPainter = nullptr;
    QLabel *lblSubOutput = nullptr;
    QComboBox *cbSubSingleOutput = nullptr;
    QComboBox *cbSubSingleInput = nullptr;
    QLabel *lblSubInput2 = nullptr;
    QLineEdit *edSubInput = nullptr;
    QLabel *lblSimpleHintInput = nullptr;
    QLabel *lblSubOutput2 = nullptr;
    QLineEdit *edSubOutput = nullptr;
    QLabel *lblSimpleHintOutput = nullptr;
    QAction *acSubSingleAdd = nullptr;
    QAction *acSubSingleDelete = nullptr;
    QAction *acSubSingleInputReplace = nullptr;
    QAction *acSubSingleInputAdd = nullptr;
    QAction *acSubSingleOutputReplace = nullptr;
    QAction *acSubSingleOutputAdd = nullptr;
};

} // namespace otdesigner
} // namespace vt
