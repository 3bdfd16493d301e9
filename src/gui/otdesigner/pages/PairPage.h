// TPairPage: the pair adjustment page (tsPair) of the designer. It lists the
// bound subtable's pairs (filtered by a glyph), shows the current pair's
// glyphs and its values at the designer's location, in a basic mode (one
// kerning value) while every pair of the subtable is plain kerning and in an
// advanced mode (all eight fields) otherwise, and draws the pair in the
// visual area, where its values can be dragged. Every edit goes through the
// page's editing state inside the designer's update bracket; the designer
// refreshes the page once when the bracket closes.
#pragma once

#include "gui/otdesigner/VisualArea.h"

#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vt {

class TGPOSPair;
class TGlyphClass;
class TGlyphContainer;
class TGlyphLayerNew;

namespace otdesigner {

class TActiveGPOSPairData;
class TListBoxGlyphPainterPairGroup;
class TOpenTypeDesignerForm;

class TPairPage : public QWidget, public IVisualPage {
    Q_OBJECT
public:
    TPairPage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent);
    ~TPairPage() override;

    QLabel *FirstGlyphLabel() const { return lblFirstGlyph; }
    QLabel *SecondGlyphLabel() const { return lblSecondGlyph; }
    // The header's "Pair Pos Format 1" box, which shows this page's subtable.
    void SetPosFormat1Box(QCheckBox *aBox);
    // Shows what the state's change flags ask for.
    void Refresh();

    void PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea) override;
    TUserActionKerning HitTest(QPoint aPosition, Qt::KeyboardModifiers aModifiers) override;
    void BeginDrag(TUserActionKerning aAction) override;
    void Drag(TUserActionKerning aAction, QPoint aDelta) override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    TActiveGPOSPairData &State() const;
    void RebuildPairList();
    void FilterChanged();
    void RefillGlyphCombo(QComboBox *aCombo, const TGlyphClass *aGroup, const TGlyphContainer *aSelected);
    void SelectGlyph(QComboBox *aCombo, const TGlyphContainer *aGlyph);
    void ShowValues();
    void ApplyKerningPairValues();
    void ApplyKerningPairValuesBasic();
    void StepKerning(int aStep);
    void AddPair();
    void DeletePair();
    bool AdvancedMode();
    // The left glyph's origin and the right glyph's, in font units.
    QPoint LeftOrigin() const;
    QPoint RightOrigin() const;
    bool OnOutline(TGlyphLayerNew *aLayer, QPoint aOrigin, QPoint aPosition) const;

    TOpenTypeDesignerForm &fDesigner;
    QLineEdit *edFilterPair = nullptr;
    QListWidget *lbKerningPairs = nullptr;
    TListBoxGlyphPainterPairGroup *fPainter = nullptr;
    QLabel *lblFirstGlyph = nullptr;
    QLabel *lblSecondGlyph = nullptr;
    QComboBox *cmbPairLeft = nullptr;
    QComboBox *cmbPairRight = nullptr;
    QWidget *pnlPairValuesAdvanced = nullptr;
    QWidget *pnlPairValuesBasic = nullptr;
    QLabel *lblPairValuesLeft = nullptr;
    QLabel *lblPairValuesRight = nullptr;
    // XAdvance, YAdvance, XPlacement, YPlacement of each side.
    std::array<QSpinBox *, 4> fLeftEdits{};
    std::array<QSpinBox *, 4> fRightEdits{};
    QSpinBox *seKerning = nullptr;
    QLabel *lblWarnPairBehaviour = nullptr;
    QPushButton *btnPairReset = nullptr;
    QPushButton *btnPairClear = nullptr;
    QCheckBox *cbPairShowAdvanced = nullptr;
    QCheckBox *cbPairPosFormat1 = nullptr;
    QAction *acPairAdd = nullptr;
    QAction *acPairDelete = nullptr;
    QPoint fDragStart;
};

} // namespace otdesigner
} // namespace vt
