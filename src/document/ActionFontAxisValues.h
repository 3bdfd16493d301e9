// The STAT axis value actions: add a value of a format (on the first axis),
// delete the selected values, generate them (from the named instances or the
// default set), and add, change or delete the axis combinations of one value
// (the TActionFontAxisValuesMulti… family, which records the value's index
// and its whole project form; its undo notifies as its perform does).
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.lists.h"

namespace vt {

class TStatAxisValues;

class TActionFontAxisValuesAdd : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetFormat(int aValue) { fFormat = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void addValue(int aFormat);

    int fFormat = 1;
};

class TActionFontAxisValuesDelete : public TActionBase {
public:
    using TActionBase::TActionBase;

    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void deleteValues(const TIntegerList &aSelection, QIODevice &aStream);
};

class TActionFontAxisValuesGenerate : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetFromInstances(bool aValue) { fFromInstances = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    bool fFromInstances = false;
};

class TActionFontAxisValuesMultiGeneric : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetStatAxisValueIndex(int aValue) { fStatAxisValueIndex = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

protected:
    // The change of the combinations of the value.
    virtual void ChangeCombinations(class TStatAxisValue &aValue) = 0;

    int fStatAxisValueIndex = 0;
};

class TActionFontAxisValuesMultiAdd : public TActionFontAxisValuesMultiGeneric {
public:
    using TActionFontAxisValuesMultiGeneric::TActionFontAxisValuesMultiGeneric;

    void SetAxis(int aAxisIndex, double aValue) { fAxisIndex = aAxisIndex, fValue = aValue; }
    void DescribeFields(TActionFields &aFields) override;

protected:
    void ChangeCombinations(TStatAxisValue &aValue) override;

    int fAxisIndex = 0;
    double fValue = 0;
};

class TActionFontAxisValuesMultiChange : public TActionFontAxisValuesMultiAdd {
public:
    using TActionFontAxisValuesMultiAdd::TActionFontAxisValuesMultiAdd;

protected:
    void ChangeCombinations(TStatAxisValue &aValue) override;
};

class TActionFontAxisValuesMultiDelete : public TActionFontAxisValuesMultiGeneric {
public:
    using TActionFontAxisValuesMultiGeneric::TActionFontAxisValuesMultiGeneric;

protected:
    void ChangeCombinations(TStatAxisValue &aValue) override;
};

} // namespace vt
