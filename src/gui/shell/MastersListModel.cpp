/*
 * Presents a list of master rows to Qt's views as a flat, read-only table. data() resolves the row
 * to its master first and answers nothing without one; text, bold font, the raw master pointer and
 * the warning flag are then chosen by role. The rows live outside the model, so whoever changes
 * them has to announce it: BeginRebuild and EndRebuild around a replacement of rows, RowsChanged
 * or RowChanged for altered states. The fPlus flag is refreshed along with the first two kinds of
 * notice.
 */
#include "gui/shell/MastersListModel.h"

#include "gui/shell/FontMastersEx.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"

#include <QFont>

namespace vt::shell {

QString CompatibilityLetters(TInterpolationIssues aIssues, TInterpolationIssuesExtended aExtended)
{
    struct TLetter {
        char Letter;
        bool Present;
    };
    // The order here is the order of the result, and two of the letters each cover two issues. A
    // contour mismatch together with a node type issue gives "MN"; both kinds of mismatch together
    // still give a single "M".
    const TLetter letters[] = {
        {'O', aIssues.Contains(lciOutlines)},
        {'M', aIssues.Contains(lciOutlineContourMismatch) || aIssues.Contains(lciOutlineGlyphMismatch)},
        {'F', aIssues.Contains(lciOutlineContourFlavour)},
        {'N', aIssues.Contains(lciOutlineNodeType)},
        {'T', aIssues.Contains(lciOutlineGlyphMatrix)},
        {'D', aExtended.Contains(lciOutlineContourDirection)},
        {'S', aExtended.Contains(lciOutlineContourStart)},
        {'C', aExtended.Contains(lciOutlineAngles)},
        {'W', aExtended.Contains(lciOutlineContourSwapped) || aExtended.Contains(lciOutlineGlyphSwapped)},
        {'A', aExtended.Contains(lciAnchors)},
    };
    QString result;
    for (const TLetter &item : letters)
        if (item.Present)
            result += QLatin1Char(item.Letter);
    return result;
}

// Only a reference to aRows is kept, so that list must outlive the model.
TMastersListModel::TMastersListModel(const TFontMastersEx &aRows, QObject *aParent)
    : QAbstractTableModel(aParent), fRows(aRows)
{
}

void TMastersListModel::EndRebuild(bool aPlus)
{
    // Set before the reset ends, because views read the cells again in response to it.
    fPlus = aPlus;
    endResetModel();
}

void TMastersListModel::RowsChanged(bool aPlus)
{
    fPlus = aPlus;
    // Without rows the last index would be built from row -1, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, colCount - 1));
}

void TMastersListModel::RowChanged(int aRow)
{
    emit dataChanged(index(aRow, 0), index(aRow, colCount - 1));
}

TFontMaster *TMastersListModel::MasterAt(int aRow) const
{
    // Rows outside the list give null, which data() relies on as its range check.
    return aRow >= 0 && aRow < fRows.Count() ? fRows.Items(aRow)->FontMaster : nullptr;
}

int TMastersListModel::rowCount(const QModelIndex &aParent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return aParent.isValid() ? 0 : fRows.Count();
}

int TMastersListModel::columnCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : colCount;
}

QString TMastersListModel::OtherText(int aRow) const
{
    // The row is not checked here; data() calls this only after MasterAt has accepted it.
    TGlyphLayerMaster *layer = fRows.Items(aRow)->OutlineLayer;
    if (!layer)
        return fPlus ? QStringLiteral("(+)") : QString();
    return CompatibilityLetters(layer->CompatibilityIssues(), layer->CompatibilityIssuesExtended());
}

QVariant TMastersListModel::data(const QModelIndex &aIndex, int aRole) const
{
    TFontMaster *master = aIndex.isValid() ? MasterAt(aIndex.row()) : nullptr;
    if (!master)
        return {};
    switch (aRole) {
    case Qt::DisplayRole:
        if (aIndex.column() == colName) {
            const QString name = master->Name().trimmed();
            const TFontMasters *masters = master->Owner();
            // The suffix appears only when the owner holds more than one master, since a lone
            // master needs no telling apart.
            return masters && masters->Count() > 1 && master->IsDefault() ? name + QStringLiteral(" (default)") : name;
        }
        if (aIndex.column() == colOther)
            return OtherText(aIndex.row());
        return {};
    case Qt::FontRole: {
        if (!master->IsPrimary())
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case MasterRole:
        return QVariant::fromValue(static_cast<void *>(master));
    case WarningRole:
        // The layer is tested as well as the text, because "(+)" for a row without a layer is not
        // empty either and must not raise a warning.
        return aIndex.column() == colOther && fRows.Items(aIndex.row())->OutlineLayer && !OtherText(aIndex.row()).isEmpty();
    default:
        return {};
    }
}

QVariant TMastersListModel::headerData(int aSection, Qt::Orientation aOrientation, int aRole) const
{
    if (aOrientation != Qt::Horizontal || aRole != Qt::DisplayRole)
        return {};
    // Indexed by TColumn, so the captions must stay in the order of that enum.
    static const char *const captions[colCount] = {"Preview", "Name", "Other", "Lock", "Color"};
    return aSection >= 0 && aSection < colCount ? QString::fromLatin1(captions[aSection]) : QVariant();
}

} // namespace vt::shell
