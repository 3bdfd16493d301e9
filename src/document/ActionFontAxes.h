// The axis actions: TActionFontAxesAdd appends an axis (used or global) and
// seeds its coordinate in the masters and named instances by its tag;
// TActionFontAxesDelete deletes the selected axes with everything that refers
// to them; TActionFontAxisOrder moves the first selected axis up or down.
//
// Records: an add records nothing (its undo writes the tag and the "global"
// flag of the last axis); a delete writes the selection, per selected axis
// the "global" flag and its project form, then the container's axis undo
// data; an order writes the two positions.
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.tags.h"

namespace vt {

class TActionFontAxesAdd : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetAxisTag(const QString &aTag) { fAxisTag = aTag; }
    void SetIsGlobal(bool aValue) { fIsGlobal = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void addAxis(const QString &aTag, bool aIsGlobal);
    void seedCoordinates(int aLocation, const TTag &aTag);

    QString fAxisTag;
    bool fIsGlobal = false;
};

class TActionFontAxesDelete : public TActionBase {
public:
    using TActionBase::TActionBase;

    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;
    void RedoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    void deleteAxes(const TIntegerList &aSelection, QIODevice &aStream);
};

class TActionFontAxisOrder : public TActionBase {
public:
    using TActionBase::TActionBase;

    void SetOrderAction(TOrderAction aValue) { fOrderAction = aValue; }

    void DescribeFields(TActionFields &aFields) override;
    QString GetName() const override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    TOrderAction fOrderAction = oaUp;
};

// Reads a selection written by a delete record: ascending item numbers
// within 0 .. aLimit (the list's count after the re-creation).
TIntegerList ReadRecordSelection(QIODevice &aStream, int aLimit);

} // namespace vt
