// TAddGaspForm: "Insert Range" / "Edit Range", one gasp range's upper limit
// and its four behaviour flags. The caller sets GaspRanges and
// GaspRangeIndex (-1 inserts), calls Initialize, shows the dialog and on OK
// calls Finalize and reads RangeMaxPPEM and RangeGaspBehavior.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QCheckBox;

namespace vt {

class TGaspRanges;
class TNumberBox;

class TAddGaspForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAddGaspForm(QWidget *aParent);

    void Initialize();
    void Finalize();

    const TGaspRanges *GaspRanges = nullptr;
    int GaspRangeIndex = -1;
    int RangeMaxPPEM = 0;
    int RangeGaspBehavior = 0;

    TNumberBox &UpperLimit() const { return *seUpperLimit; }
    // The flag boxes in bit order.
    QCheckBox &FlagBox(int aBit) const;

private:
    TNumberBox *seUpperLimit;
    QCheckBox *cbFSGridfitting;
    QCheckBox *cbFSGrayscaleRendering;
    QCheckBox *cbCTGridfitting;
    QCheckBox *cbCTGrayscaleRendering;
};

} // namespace vt
