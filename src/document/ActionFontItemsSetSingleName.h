// The single-name actions on the selected items of a variation list: each
// replaces, per selected item, the name list the property names (all
// languages) by fSingleNameList. The record is the property (i32), the
// selection, and per item its list before the change when the property has
// one; undo selects the recorded items again and swaps the lists. The four
// actions differ only in their list and in which property has a name list.
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

namespace vt {

class TActionFontItemsSetSingleName : public TActionBase {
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

protected:
    virtual void SyncSelection(TIntegerList &aSelection, bool aToList) = 0;
    // Item aItem's list that aProperty names; nil when it names none.
    virtual TSingleNameList *NameList(int aItem, TUniversalFontProperty aProperty) = 0;

private:
    TUniversalFontProperty fFontProperty = ufpUndefined;
    TSingleNameList fSingleNameList;
};

// ufpAxisName: the axis names.
class TActionFontAxesSetSingleName : public TActionFontItemsSetSingleName {
public:
    using TActionFontItemsSetSingleName::TActionFontItemsSetSingleName;

protected:
    void SyncSelection(TIntegerList &aSelection, bool aToList) override;
    TSingleNameList *NameList(int aItem, TUniversalFontProperty aProperty) override;
};

// ufpAxisValueName: the value names.
class TActionFontAxisValuesSetSingleName : public TActionFontItemsSetSingleName {
public:
    using TActionFontItemsSetSingleName::TActionFontItemsSetSingleName;

protected:
    void SyncSelection(TIntegerList &aSelection, bool aToList) override;
    TSingleNameList *NameList(int aItem, TUniversalFontProperty aProperty) override;
};

// No master property has a name list: the record holds the property and the
// selection, and nothing changes.
class TActionFontMastersSetSingleName : public TActionFontItemsSetSingleName {
public:
    using TActionFontItemsSetSingleName::TActionFontItemsSetSingleName;

protected:
    void SyncSelection(TIntegerList &aSelection, bool aToList) override;
    TSingleNameList *NameList(int, TUniversalFontProperty) override { return nullptr; }
};

// The style name and the twelve names of a generated font.
class TActionFontInstancesSetSingleName : public TActionFontItemsSetSingleName {
public:
    using TActionFontItemsSetSingleName::TActionFontItemsSetSingleName;

protected:
    void SyncSelection(TIntegerList &aSelection, bool aToList) override;
    TSingleNameList *NameList(int aItem, TUniversalFontProperty aProperty) override;
};

} // namespace vt
