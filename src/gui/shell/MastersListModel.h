// The masters panel's list as Qt's views read it: one row per TFontMasterEx,
// five columns (visibility, name, compatibility letters, lock, colour), the
// rows of primary masters in bold.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QAbstractTableModel>

namespace vt {
class TFontMaster;
}

namespace vt::shell {

class TFontMastersEx;

// The letters of a layer's interpolation problems against the default
// master, in the panel's fixed order; empty when there are none.
QString CompatibilityLetters(TInterpolationIssues aIssues, TInterpolationIssuesExtended aExtended);

class TMastersListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colPreview, colName, colOther, colLock, colColor, colCount };
    // The cell's master (TFontMaster *), and whether "Other" lists problems.
    enum TRole { MasterRole = Qt::UserRole, WarningRole };

    TMastersListModel(const TFontMastersEx &aRows, QObject *aParent);

    // The rows are rebuilt between these two; aPlus shows "(+)" for a row
    // without an outline layer (the active panel is a glyph window).
    void BeginRebuild() { beginResetModel(); }
    void EndRebuild(bool aPlus);
    // The rows' objects stayed, their states may have changed.
    void RowsChanged(bool aPlus);
    void RowChanged(int aRow);
    TFontMaster *MasterAt(int aRow) const;

    int rowCount(const QModelIndex &aParent = {}) const override;
    int columnCount(const QModelIndex &aParent = {}) const override;
    QVariant data(const QModelIndex &aIndex, int aRole) const override;
    QVariant headerData(int aSection, Qt::Orientation aOrientation, int aRole) const override;

private:
    QString OtherText(int aRow) const;

    const TFontMastersEx &fRows;
    bool fPlus = false;
};

} // namespace vt::shell
