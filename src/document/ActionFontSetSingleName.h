// TActionFontSetSingleName: replaces one of the font's name lists (all
// languages) by fSingleNameList. The record is the property (i32) and, when
// the property has a name list, that list before the change.
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

namespace vt {

class TActionFontSetSingleName : public TActionBase {
public:
    using TActionBase::TActionBase;

    TUniversalFontProperty FontProperty() const { return fFontProperty; }
    void SetFontProperty(TUniversalFontProperty aValue) { fFontProperty = aValue; }
    TSingleNameList &SingleNameList() { return fSingleNameList; }

    // "property" and "names" (LANGID:TEXT;...).
    void DescribeFields(TActionFields &aFields) override;
    QString GetName() const override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

private:
    TUniversalFontProperty fFontProperty = ufpUndefined;
    TSingleNameList fSingleNameList;
};

// The property number of a record; a damaged one becomes ufpUndefined.
TUniversalFontProperty ReadFontProperty(QIODevice &aIn, QIODevice &aOut);

} // namespace vt
