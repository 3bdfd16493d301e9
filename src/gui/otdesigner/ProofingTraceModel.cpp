#include "gui/otdesigner/ProofingTraceModel.h"

#include "layout/FeatureSetLookup.h"

#include <QBrush>
#include <QColor>
#include <QPalette>

namespace vt::otdesigner {

int TraceBreakPointIndex(const TOTLFDebugBase &aNode)
{
    return dynamic_cast<const TOTLFDebugRoot *>(&aNode) ? 0 : aNode.InternalIndex();
}

TBreakPointState TraceBreakPointState(const TOTLFDebugBase &aNode)
{
    const int breakPoint = aNode.Root() ? aNode.Root()->BreakPointIndex() : -1;
    if (breakPoint < 0)
        return bpsNone;
    const int index = TraceBreakPointIndex(aNode);
    if (index < breakPoint)
        return bpsProcessed;
    return index == breakPoint ? bpsAtBreakPoint : bpsIgnored;
}

void TProofingTraceModel::Fill(const TOTLFDebugRoot *aRoot, bool aCompact)
{
    beginResetModel();
    fNodes.clear();
    fTopLevel.clear();
    if (aRoot)
        Add(*aRoot, -1, aCompact);
    endResetModel();
}

bool TProofingTraceModel::HasOwnNode(const TOTLFDebugBase &aTrace, bool aCompact) const
{
    if (aCompact) {
        if (dynamic_cast<const TOTLFDebugLookupSub *>(&aTrace) || dynamic_cast<const TOTLFDebugContextRule *>(&aTrace))
            return false;
        const auto *info = dynamic_cast<const TOTLFDebugInfo *>(&aTrace);
        return !info || info->MessageType() != dmtInfo;
    }
    if (!dynamic_cast<const TOTLFDebugLookupSub *>(&aTrace))
        return true;
    const auto *lookup = dynamic_cast<const TOTLFDebugLookup *>(aTrace.Parent());
    return !lookup || !lookup->Lookup() || lookup->Lookup()->SubTables().Count() != 1;
}

void TProofingTraceModel::Add(const TOTLFDebugBase &aTrace, int aParent, bool aCompact)
{
    int parent = aParent;
    if (HasOwnNode(aTrace, aCompact)) {
        QList<int> &siblings = ChildrenOf(aParent);
        fNodes.append({&aTrace, aParent, int(siblings.size()), {}});
        parent = int(fNodes.size()) - 1;
        ChildrenOf(aParent).append(parent);
    }
    if (const auto *container = dynamic_cast<const TOTLFDebugActions *>(&aTrace))
        for (const auto &child : container->Actions())
            Add(*child, parent, aCompact);
}

int TProofingTraceModel::Depth(int aNode) const
{
    int depth = 0;
    for (int node = fNodes[aNode].Parent; node >= 0; node = fNodes[node].Parent)
        ++depth;
    return depth;
}

QModelIndex TProofingTraceModel::IndexOfNode(int aNode) const
{
    return aNode < 0 || aNode >= fNodes.size() ? QModelIndex() : createIndex(fNodes[aNode].Row, 0, quintptr(aNode));
}

int TProofingTraceModel::NodeOfTrace(const TOTLFDebugBase *aTrace) const
{
    for (int node = 0; node < fNodes.size(); ++node)
        if (fNodes[node].Trace == aTrace)
            return node;
    return -1;
}

QModelIndex TProofingTraceModel::index(int aRow, int aColumn, const QModelIndex &aParent) const
{
    const QList<int> &children = ChildrenOf(NodeOfIndex(aParent));
    if (aColumn != 0 || aRow < 0 || aRow >= children.size())
        return {};
    return IndexOfNode(children[aRow]);
}

QModelIndex TProofingTraceModel::parent(const QModelIndex &aIndex) const
{
    const int node = NodeOfIndex(aIndex);
    return node < 0 ? QModelIndex() : IndexOfNode(fNodes[node].Parent);
}

int TProofingTraceModel::rowCount(const QModelIndex &aParent) const
{
    if (aParent.column() > 0)
        return 0;
    return int(ChildrenOf(NodeOfIndex(aParent)).size());
}

QVariant TProofingTraceModel::data(const QModelIndex &aIndex, int aRole) const
{
    const int node = NodeOfIndex(aIndex);
    if (node < 0)
        return {};
    const TOTLFDebugBase &trace = *fNodes[node].Trace;
    if (aRole == Qt::DisplayRole)
        return trace.DisplayName();
    if (aRole != Qt::BackgroundRole)
        return {};
    switch (TraceBreakPointState(trace)) {
    case bpsProcessed:
    case bpsAtBreakPoint:
        return QBrush(QColor(166, 202, 240));
    case bpsIgnored:
        return QBrush(QPalette().color(QPalette::Base));
    default:
        return {};
    }
}

} // namespace vt::otdesigner
