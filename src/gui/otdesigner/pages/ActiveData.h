// TActiveData: the editing state behind one lookup page of the designer. It
// knows the bound lookup and subtable of the working copy, the master or
// instance whose values are edited, the page's current item and what the
// page must refresh, as change flags. Pages never write their controls after
// an edit: they ask the state, the state changes the model and records the
// flags, and the designer's outermost update bracket refreshes the page,
// which reads the flags once and clears them.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/variations/BaseLayerInstance.h"

#include <QList>
#include <QString>

namespace vt {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TBaseLayer;
class TFontMaster;
class TGlyphClass;
class TLayoutFont;

namespace otdesigner {

// Refresh requests every state shares, one bit each.
enum TCommonDataChange : quint32 {
    cdcRepaintEditArea = 1u << 0,
    cdcRebuildSubTableList = 1u << 1,
    cdcInvalidateTree = 1u << 2,
    cdcFlags = 1u << 3,
    cdcFilterClass = 1u << 4,
    cdcRebuildFilterClass = 1u << 5,
};
using TCommonDataChanges = quint32;

// The preview text of a selection's classes: "/" and the name of each
// class's primary glyph, in order. A class without glyphs (class 0, a class
// emptied by an edit) has no glyph to show and is left out.
QString PrimaryGlyphsToPreviewText(const TLayoutFont &aFont, const QList<const TGlyphClass *> &aClasses);

class TActiveData : public TObjectEx {
public:
    explicit TActiveData(TBaseLayer *aLayer);
    ~TActiveData() override;
    TActiveData(const TActiveData &) = delete;
    TActiveData &operator=(const TActiveData &) = delete;

    bool Valid() const { return fLookup != nullptr; }
    TCommonDataChanges RequiredUpdatesUI() const { return fRequiredUpdatesUI; }
    TAbstractFeatureSetLookup *Lookup() const { return fLookup; }
    TAbstractFeatureSetLookupSub *LookupSub() const { return fLookupSub; }
    const TBaseLayerInstance &BaseLayerInstance() const { return fBaseLayerInstance; }
    QList<TObjectEx *> &Selection() { return fSelection; }

    // The bound lookup's 16-bit lookup flags (0 without a lookup).
    quint16 Flags() const;
    virtual void SetFlags(quint16 aFlags);
    // The bound lookup's mark filtering class; giving one sets flag bit 4,
    // giving none clears it.
    TGlyphClass *FilterClass() const;
    void SetFilterClass(TGlyphClass *aClass);

    virtual void ClearChanges();
    virtual void Init();
    virtual void UpdateTuple(TBaseLayer *aLayer);
    virtual void AddLayer(TFontMaster *) {}
    virtual void DeleteLayer(TFontMaster *) {}
    virtual QString SelectionToPreviewText() const { return {}; }
    // Whether the item being edited has a value layer for aMaster: with
    // aFirstColumn the first glyph's (the second's when the lookup reads
    // right to left), else the other one's.
    virtual bool HasValueLayer(const TFontMaster &, bool) const { return false; }
    virtual void SelectionDelete() {}

    // Binds the lookup and its first subtable.
    void SetLookup(TAbstractFeatureSetLookup *aLookup);
    void Invalidate();
    void SetLookupSub(TAbstractFeatureSetLookupSub *aLookupSub);
    // The binding the designer uses on every selection change.
    void SetSubTable(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aLookupSub);
    // Empties the bound subtable.
    void ClearLookupSub();
    void ForceInvalidateTree() { fRequiredUpdatesUI |= cdcInvalidateTree; }
    void ForceRepaint() { fRequiredUpdatesUI |= cdcRepaintEditArea; }

protected:
    void AddChanges(TCommonDataChanges aChanges) { fRequiredUpdatesUI |= aChanges; }

private:
    TCommonDataChanges fRequiredUpdatesUI = 0;
    TAbstractFeatureSetLookup *fLookup = nullptr;
    TAbstractFeatureSetLookupSub *fLookupSub = nullptr;
    TBaseLayerInstance fBaseLayerInstance;
    QList<TObjectEx *> fSelection;
};

// A state whose page edits one subtable class: its SubTable is the bound
// subtable when it is of that class (or derived from it), else nil, and it
// keeps a change set of its own beside the common one.
template <class TSub>
class TActiveDataOf : public TActiveData {
public:
    using TActiveData::TActiveData;

    TSub *SubTable() const { return Valid() ? dynamic_cast<TSub *>(LookupSub()) : nullptr; }
    quint32 RequiredAdditionalUpdatesUI() const { return fRequiredAdditionalUpdatesUI; }
    void ClearChanges() override
    {
        TActiveData::ClearChanges();
        fRequiredAdditionalUpdatesUI = 0;
    }

protected:
    void AddAdditionalChanges(quint32 aChanges) { fRequiredAdditionalUpdatesUI |= aChanges; }

private:
    quint32 fRequiredAdditionalUpdatesUI = 0;
};

} // namespace otdesigner
} // namespace vt
