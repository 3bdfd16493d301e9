// TSelectLookupTableForm ("Select lookup table"): picks one or more lookups
// of the feature set, for instance the nested lookups of a contextual rule.
// The caller names the lookups not to offer; contextual positioning lookups
// (kind 5) are never offered.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <QList>

class QListWidget;

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeatureSet;

namespace otdesigner {

class TSelectLookupTableForm : public TKVBaseForm {
    Q_OBJECT
public:
    TSelectLookupTableForm(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet,
                           const QList<const TAbstractFeatureSetLookup *> &aExcludeList);

    void Initialize();
    void Finalize() {}
    // The lookups of the selected lines, in list order.
    QList<TAbstractFeatureSetLookup *> SelectedLookups() const;

private:
    TOpenTypeFeatureSet &fFeatureSet;
    QList<const TAbstractFeatureSetLookup *> fExcludeList;
    QListWidget *lbLookupTables;
};

} // namespace otdesigner
} // namespace vt
