// TMarkPage: the mark attachment page (tsMarkToBase) of the designer, for
// mark to base, mark to mark, mark to ligature and cursive attachment. It
// keeps the subtable's two class lists and each mark class's anchor class,
// steps through every base glyph and mark glyph combination, and shows and
// edits the two anchors of the current one, by their boxes and by dragging
// the anchor marker or the mark glyph in the visual area. Every edit goes
// through the page's editing state inside the designer's update bracket.
#pragma once

#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/pages/AnchorObject.h"

#include <QJsonObject>
#include <QWidget>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace vt {

class TGlyphLayerNew;

namespace otdesigner {

class TActiveGPOSMarkData;
class TOpenTypeDesignerForm;
struct TMarkCaptions;

class TMarkPage : public QWidget, public IVisualPage {
    Q_OBJECT
public:
    TMarkPage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent);
    ~TMarkPage() override;

    // The lists' and columns' names for the bound lookup's kind.
    void SetCaptions(const TMarkCaptions &aCaptions);
    // Shows what the state's change flags ask for, in a fixed order.
    void Refresh();
    // The page's part of the designer's test log: the two glyphs, the two
    // anchors ([x, y], null when not usable), the locks and the marker's
    // centre in global screen pixels (null when not drawn).
    QJsonObject LogFields() const;
    // Centres the visual area on the base anchor when it is usable.
    void ZoomToAnchor();

    void PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea) override;
    TUserActionKerning HitTest(QPoint aPosition, Qt::KeyboardModifiers aModifiers) override;
    void BeginDrag(TUserActionKerning aAction) override;
    void Drag(TUserActionKerning aAction, QPoint aDelta) override;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    TActiveGPOSMarkData &State() const;
    QWidget *CreateClassSide(bool aFirst);
    QWidget *CreateValues();
    void Edit(const std::function<void()> &aChange);
    void AddClass(bool aFirst);
    void DeleteClass(bool aFirst);
    void EditClass(bool aFirst);
    void AskSame(bool aFirst);
    void OpenAnchorManager();
    void ApplyKerningMarkValues();
    void RebuildLists();
    void RebuildAnchorCombo();
    void RebuildComponentIndex();
    void ShowValues();
    void UpdateEnabling();
    // Draws a glyph layer with its origin at a font point.
    void DrawGlyph(QPainter &aPainter, const TDesignerVisualArea &aArea, TGlyphLayerNew &aLayer, QPoint aOrigin,
                   quint32 aLineColor, quint32 aFillColor) const;
    bool OnMarkGlyph(QPoint aPosition) const;
    // The base glyph's origin x in font units and the anchor marker's centre
    // in the paint box, as the next paint places them; none when the two
    // glyphs cannot be drawn.
    int BaseOriginX() const;
    std::optional<QPoint> MarkerPosition() const;

    TOpenTypeDesignerForm &fDesigner;
    QWidget *pnlMarkVisualLeftFirst = nullptr;
    QWidget *pnlMarkVisualLeftSecond = nullptr;
    QLabel *lblMarkGroupFirst = nullptr;
    QLabel *lblMarkGroupSecond = nullptr;
    QListWidget *lbKerningMarkLeft = nullptr;
    QListWidget *lbKerningMarkRight = nullptr;
    QAction *acMarkAddFirst = nullptr;
    QAction *acMarkDeleteFirst = nullptr;
    QAction *acMarkClassEditFirst = nullptr;
    QAction *acMarkAddSecond = nullptr;
    QAction *acMarkDeleteSecond = nullptr;
    QAction *acMarkClassEditSecond = nullptr;
    QLabel *lblAnchor = nullptr;
    QComboBox *cmbAnchor = nullptr;
    QToolButton *btnAnchorManager = nullptr;
    QPushButton *btnPrevMark = nullptr;
    QPushButton *btnNextMark = nullptr;
    QLabel *lblMarkFirst = nullptr;
    QLabel *lblMarkSecond = nullptr;
    QComboBox *cmbMarkLeft = nullptr;
    QComboBox *cmbMarkRight = nullptr;
    QLabel *lblCompIndex = nullptr;
    QComboBox *cmbMarkCompIndex = nullptr;
    QLabel *lblMarkValuesFirst = nullptr;
    QLabel *lblMarkValuesSecond = nullptr;
    QSpinBox *seMarkLeftX = nullptr;
    QSpinBox *seMarkLeftY = nullptr;
    QSpinBox *seMarkRightX = nullptr;
    QSpinBox *seMarkRightY = nullptr;
    QCheckBox *cbAnchorFirstLock = nullptr;
    QCheckBox *cbAnchorSecondLock = nullptr;
    QCheckBox *cbAnchorFirstNULL = nullptr;
    QCheckBox *cbAnchorSecondNULL = nullptr;
    QPushButton *btnMarkSameFirst = nullptr;
    QPushButton *btnMarkSecond = nullptr;
    QPushButton *btnMarkReset = nullptr;
    QPushButton *btnMarkClear = nullptr;
    bool fShowComponentIndex = false;

    // The base anchor's marker, placed by the last paint.
    TAnchorObject fAnchorObject;
    // The mark glyph's origin in font units, from the last paint.
    QPoint fMarkOrigin;
    // Both anchors when a drag began.
    QPoint fInitialKerningValueLeft;
    QPoint fInitialKerningValueRight;
};

} // namespace otdesigner
} // namespace vt
