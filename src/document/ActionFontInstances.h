// The named-instance actions: TActionFontInstancesAdd appends an instance at
// given coordinates, named after the master there or after its location,
// with weight and width classes from its 'wght' and 'wdth' coordinates;
// TActionFontInstancesDelete deletes the selected instances (the record is
// the selection and each instance's project form);
// TActionFontInstancesGenerate makes one instance per combination of the STAT
// values (the record is the whole list before).
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.records.h"

namespace vt {

// The width class of a 'wdth' coordinate: 1 up to 56.25, 2 up to 68.75, …,
// 8 up to 175, 9 above (a bound belongs to the lower class).
int WidthClassOfCoordinate(double aWidth);

class TActionFontInstancesAdd : public TActionBase {
public:
    using TActionBase::TActionBase;

    TVarCoordinates &Coordinates() { return fCoordinates; }

    // "fCoordinates": the design coordinates, comma-separated.
    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void addInstance(const TVarCoordinates &aCoordinates);

    TVarCoordinates fCoordinates;
};

class TActionFontInstancesDelete : public TActionBase {
public:
    using TActionBase::TActionBase;

    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void deleteInstances(const TIntegerList &aSelection, QIODevice &aStream);
};

class TActionFontInstancesGenerate : public TActionBase {
public:
    using TActionBase::TActionBase;

    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
};

} // namespace vt
