// The master actions: TActionFontMastersAdd adds an empty master, a master at
// a location (interpolated from the others) or masters imported from another
// font; TActionFontMastersDelete deletes the selected masters (never the
// default one) with their layers and layout data; TActionFontMastersSetAsDefault
// makes the first selected master the default; TActionFontMastersCalc
// recalculates a group of every primary master's metrics.
//
// Adding and deleting share TActionFontMastersGeneric's record: the
// selection, each master's project form, then the container's master undo
// data (the glyph layers and layout data of the masters). An add records
// the selection and then a Boolean: set after an import, followed by the
// feature set and tag settings before it (a memory block); the record its
// undo writes starts with that Boolean and the two as they are once the
// masters are deleted again, and the deletion record follows.
#pragma once

#include "document/FontActions.h"
#include "model/variations/BaseLayer.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.lists.h"

namespace vt {

class TFontMaster;

class TActionFontMastersGeneric : public TActionBase {
public:
    using TActionBase::TActionBase;

protected:
    // Writes the record and deletes the masters, last to first.
    void DeleteMasters(const TIntegerList &aSelection, QIODevice &aStream);
    // Re-creates the masters of a deletion record at their positions.
    void RestoreMasters(QIODevice &aIn, QIODevice &aOut);
};

class TActionFontMastersAdd : public TActionFontMastersGeneric {
public:
    using TActionFontMastersGeneric::TActionFontMastersGeneric;

    // Neither is owned.
    void SetSource(TFontContainer *aFont, TFontMaster *aMaster) { fFontContainerSrc = aFont, fFontMasterSrc = aMaster; }
    void SetTuple(const TVarTuple &aTuple) { fTuple = aTuple; }

    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    TFontMaster *addMaster();
    void addAtTuple();
    void importMaster(TFontMaster &aSource);
    // An import merges the source's layout data and may add tag colours,
    // which deleting the masters again does not take back: the record keeps
    // the feature set and the tag settings from before the import.
    QByteArray layout() const;
    void setLayout(const QByteArray &aLayout);
    static void writeLayout(QIODevice &aStream, bool aRecorded, const QByteArray &aLayout);
    static QByteArray readLayout(QIODevice &aStream, bool &aRecorded);

    TFontContainer *fFontContainerSrc = nullptr;
    TFontMaster *fFontMasterSrc = nullptr;
    TVarTuple fTuple;
};

class TActionFontMastersDelete : public TActionFontMastersGeneric {
public:
    using TActionFontMastersGeneric::TActionFontMastersGeneric;

    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;
};

class TActionFontMastersSetAsDefault : public TActionBase {
public:
    using TActionBase::TActionBase;

    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void makeDefault(int aIndex);
};

class TActionFontMastersCalc : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetCalcProperty(TCalcProperty aValue) { fCalcProperty = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    QString GetName() const override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    TCalcProperty fCalcProperty = cpMetricsAdditional;
};

} // namespace vt
