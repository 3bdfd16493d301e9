// TActionFontMastersGaspRange: adds, deletes, changes or generates the gasp
// ranges, keeping every primary master's ten gasp limits (the maximum size of
// range i in that master) in step with the range list. The record is the
// range list followed by each primary master's ten limits; undo swaps it
// with the current state.
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.enums.h"

namespace vt {

class TFontMaster;

class TActionFontMastersGaspRange : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetRangeAction(TRangeAction aValue) { fRangeAction = aValue; }
    void SetRangeMaxPPEM(int aValue) { fRangeMaxPPEM = aValue; }
    void SetRangeGaspBehavior(int aValue) { fRangeGaspBehavior = aValue; }
    void SetRangeIndex(int aValue) { fRangeIndex = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    QList<TFontMaster *> primaryMasters() const;
    void saveRecord(QIODevice &aStream) const;
    void setLimit(int aRange, int aValue, bool aAllMasters);
    void closeRanges();
    void deleteSelectedRanges();
    void generate();
    void changed();

    int fRangeMaxPPEM = 0;
    TRangeAction fRangeAction = raAdd;
    int fRangeGaspBehavior = 0;
    int fRangeIndex = 0;
};

} // namespace vt
