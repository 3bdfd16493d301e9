// TSinglePage: the single adjustment page (tsSingle) of the designer. It
// lists the bound subtable's entries (filtered by a glyph), shows one glyph
// of the current entry's class with the entry's value at the designer's
// location, and draws that glyph in the visual area, where its advance or
// placement can be dragged. Every edit goes through the page's editing
// state inside the designer's update bracket; the designer refreshes the
// page once when the bracket closes.
#pragma once

#include "gui/otdesigner/VisualArea.h"

#include <QJsonObject>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vt::otdesigner {

class TActiveGPOSSingleData;
class TOpenTypeDesignerForm;

class TSinglePage : public QWidget, public IVisualPage {
    Q_OBJECT
public:
    TSinglePage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent);
    ~TSinglePage() override;

    // Shows what the state's change flags ask for.
    void Refresh();
    // The page's part of the designer's test log: the shown glyph, its value
    // at the location as [XPlacement, YPlacement, XAdvance, YAdvance] and
    // whether each of those four boxes is enabled.
    QJsonObject LogFields() const;

    void PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea) override;
    TUserActionKerning HitTest(QPoint aPosition, Qt::KeyboardModifiers aModifiers) override;
    void BeginDrag(TUserActionKerning aAction) override;
    void Drag(TUserActionKerning aAction, QPoint aDelta) override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    TActiveGPOSSingleData &State() const;
    void RebuildSingleList();
    void FilterChanged();
    void RefillGlyphCombo();
    void SelectGlyph();
    void ShowValues();
    void ApplyKerningSingleValues();
    void AddSingle();
    void DeleteSingle();

    TOpenTypeDesignerForm &fDesigner;
    QLineEdit *edFilterSingle = nullptr;
    QListWidget *lbKerningSingle = nullptr;
    QComboBox *cmbSingle = nullptr;
    // XAdvance, YAdvance, XPlacement, YPlacement.
    std::array<QSpinBox *, 4> fEdits{};
    QPushButton *btnSingleReset = nullptr;
    QPushButton *btnSingleClear = nullptr;
    QCheckBox *cbSingleHideUnused = nullptr;
    QAction *acSingleAdd = nullptr;
    QAction *acSingleDelete = nullptr;
    QPoint fDragStart;
};

} // namespace vt::otdesigner
