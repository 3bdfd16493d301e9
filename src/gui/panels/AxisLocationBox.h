// TAxisLocationBox: a row per used variation axis (in the row of the axis's
// location index), each a label and an edit for typing where the selected
// masters or instances lie on that axis. A row whose value differs over the
// selection shows an empty edit with the hint "Multiple". The host asks
// which edit a control is, to commit a typed value for that axis.
#pragma once

#include "model/vocabulary/CombinedProperties.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vt {

class TVariationAxes;
struct TChangedFontData;

class TAxisLocationBox : public QWidget {
    Q_OBJECT
public:
    explicit TAxisLocationBox(QWidget *aParent);

    void SetAxes(const TVariationAxes &aAxes);
    // One value per row, in row order.
    void SetAxesLocation(const TAxesLocation &aLocation);
    // True when aControl is the edit of a shown row holding a number: the
    // record carries it as a float with the row's index.
    bool DetermineChangedFontData(const QWidget *aControl, TChangedFontData &aData) const;
    QLineEdit *Edit(int aRow) const;
    int VisibleRows() const { return fUsedAxes; }

    // Enter in a row's edit: the host commits at once.
    std::function<void(QWidget *)> fForceValueChanged;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    struct TAxisPanel {
        QWidget *Panel;
        QLabel *Label;
        QLineEdit *Edit;
    };
    TAxisPanel &Row(int aIndex);

    QVBoxLayout *fMainPanel;
    std::vector<TAxisPanel> fAxisPanels;
    int fUsedAxes = 0;
    bool fUpdating = false;
};

} // namespace vt
