// TProofingTraceModel: the shaping trace of the designer's preview as the
// proofing window lists it. Not every trace node gets a row: in compact
// mode subtables, context rules and plain information lines pass their
// children to their parent; otherwise only the subtable of a lookup with a
// single subtable does, and a subtable the trace names once per glyph it
// acted on gets one row for all of them. Features, lookups and subtables
// with nothing shown below them get no row. Each row shows its node's text on the background of
// its break point state, read when the row is drawn: a moved break point
// needs only a repaint.
#pragma once

#include "layout/shaping/ShapingTrace.h"

#include <QAbstractItemModel>
#include <QList>

namespace vt::otdesigner {

// The trace number a break point at aNode takes. The trace root has no
// number of its own; it stands before every lookup, so a break point there
// shapes nothing at all.
int TraceBreakPointIndex(const TOTLFDebugBase &aNode);
// aNode's state for the run's break point, the root counted as above.
TBreakPointState TraceBreakPointState(const TOTLFDebugBase &aNode);

class TProofingTraceModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    // Lists aRoot's trace (nothing for none).
    void Fill(const TOTLFDebugRoot *aRoot, bool aCompact);
    // Rows in the order of the list, parents before their children.
    int NodeCount() const { return int(fNodes.size()); }
    const TOTLFDebugBase *TraceNode(int aNode) const { return fNodes[aNode].Trace; }
    int Depth(int aNode) const;
    QModelIndex IndexOfNode(int aNode) const;
    int NodeOfIndex(const QModelIndex &aIndex) const { return aIndex.isValid() ? int(aIndex.internalId()) : -1; }
    // The row of aTrace's node, -1 when it has none.
    int NodeOfTrace(const TOTLFDebugBase *aTrace) const;

    QModelIndex index(int aRow, int aColumn, const QModelIndex &aParent = {}) const override;
    QModelIndex parent(const QModelIndex &aIndex) const override;
    int rowCount(const QModelIndex &aParent = {}) const override;
    int columnCount(const QModelIndex & = {}) const override { return 1; }
    QVariant data(const QModelIndex &aIndex, int aRole) const override;

private:
    struct TNode {
        const TOTLFDebugBase *Trace;
        int Parent;
        int Row;
        QList<int> Children;
    };
    void Add(const TOTLFDebugBase &aTrace, int aParent, bool aCompact);
    bool HasOwnNode(const TOTLFDebugBase &aTrace, bool aCompact) const;
    // aTrace or one of its descendants gets a row that is not a feature,
    // lookup or subtable.
    bool ShowsAnything(const TOTLFDebugBase &aTrace, bool aCompact) const;
    // A subtable's row takes actions after rows made later: the nodes are
    // put back into the order of the list.
    void PutInListOrder();
    // The row aParent already has for aTrace's subtable, -1 when none.
    int SubtableRow(const TOTLFDebugBase &aTrace, int aParent) const;
    QList<int> &ChildrenOf(int aParent) { return aParent < 0 ? fTopLevel : fNodes[aParent].Children; }
    const QList<int> &ChildrenOf(int aParent) const { return aParent < 0 ? fTopLevel : fNodes[aParent].Children; }

    QList<TNode> fNodes;
    QList<int> fTopLevel;
};

} // namespace vt::otdesigner
