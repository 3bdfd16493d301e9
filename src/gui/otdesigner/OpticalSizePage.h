// TOpticalSizePage (tsFPSZ): the 'size' feature's parameters on the
// designer's working copy: design size, subfamily value and the size range
// in points, and the subfamily names per language. Every change is written
// straight into the copy.
#pragma once

#include "gui/otdesigner/ParameterPageParts.h"

#include <QWidget>

class QDoubleSpinBox;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt {

class TFeatureParamOpticalSize;
class TNameInfo;

namespace otdesigner {

// The four values as the page shows them (points, one decimal) written into
// the 16-bit fields in tenths of a point, rounded halves to even; the range
// start stays below 65535 and both range ends at or above 0.
void WriteOpticalSizeValues(TFeatureParamOpticalSize &aSize, double aDesignSize, int aSubfamilyValue,
                            double aRangeStartAfter, double aRangeEndAt);

class TOpticalSizePage : public QWidget {
    Q_OBJECT
public:
    TOpticalSizePage(TFeatureParamOpticalSize &aSize, QWidget *aParent = nullptr);

    // Shows the copy's values and names.
    void Fill();

    void AddName();
    void ModifyName();
    void DeleteName();

private:
    void ValuesChanged();
    QTreeWidgetItem *AddNameRow(TNameInfo *aName);
    void UpdateButtons();

    TFeatureParamOpticalSize &fSize;
    bool fFilling = false;
    QDoubleSpinBox *seFPSZDesignSize = nullptr;
    QSpinBox *seFPSZSubfamilyValue = nullptr;
    QDoubleSpinBox *seFPSZRangeStartAfter = nullptr;
    QDoubleSpinBox *seFPSZRangeEndAt = nullptr;
    QTreeWidget *lvFPSizeNamingFields = nullptr;
    TNamingButtons fButtons;
};

} // namespace otdesigner
} // namespace vt
