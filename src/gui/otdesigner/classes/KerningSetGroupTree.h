// TKerningSetGroupTree: the class list of the class manager, a flat tree view
// over a model of our own. It shows the named classes of one feature set
// (never the single-glyph ones), each with its member count and a mark when
// no lookup uses it, optionally sorted by name and filtered to the classes
// holding one glyph. The view never owns the classes: Rebuild re-reads the
// set after every change, so a node always points to a living class.
#pragma once

#include <QAbstractItemModel>
#include <QTreeView>

#include <functional>
#include <vector>

namespace vt {

class TFontContainer;
class TGlyphClass;
class TOpenTypeFeatureSet;

namespace otdesigner {

class TKerningSetGroupTree;

using TOnGroupChange = std::function<void(TKerningSetGroupTree &aSender, TGlyphClass *aGroup)>;

// "name (count)", with " <- not used!" for a class no lookup refers to.
QString ClassNodeText(const TGlyphClass &aClass);
// The source, then at most five member names and how many more there are.
QString ClassNodeHint(const TGlyphClass &aClass, const TFontContainer &aFont);

class TClassNodeData {
public:
    explicit TClassNodeData(TGlyphClass *aClass) : fClass(aClass) {}
    TGlyphClass *GlyphClass() const { return fClass; }

private:
    TGlyphClass *fClass;
};

// The nodes in their shown order; one column, no children.
class TGlyphClassNodeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TGlyphClassNodeModel(const TFontContainer &aFont, QObject *aParent) : QAbstractItemModel(aParent), fFont(aFont) {}

    void Reset(std::vector<TClassNodeData> aNodes);
    const std::vector<TClassNodeData> &Nodes() const { return fNodes; }
    void MoveNode(int aFrom, int aTo);
    // Texts follow the classes' names, counts and use.
    void Repaint();

    QModelIndex index(int aRow, int aColumn, const QModelIndex &aParent = {}) const override;
    QModelIndex parent(const QModelIndex &) const override { return {}; }
    int rowCount(const QModelIndex &aParent = {}) const override;
    int columnCount(const QModelIndex &) const override { return 1; }
    QVariant data(const QModelIndex &aIndex, int aRole) const override;

private:
    const TFontContainer &fFont;
    std::vector<TClassNodeData> fNodes;
};

class TKerningSetGroupTree : public QTreeView {
    Q_OBJECT
public:
    TKerningSetGroupTree(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet, const TFontContainer &aFont);

    const TClassNodeData *GetNodeData(int aRow) const;
    int NodeCount() const { return fModel->rowCount(); }
    // Appends the classes of all selected nodes, in node order.
    void GetSelection(QList<TGlyphClass *> &aSelection) const;
    int SelectedCount() const;
    // The row of the class's node; -1 when it is not shown.
    int RowOf(const TGlyphClass *aClass) const;
    void Rebuild(bool aKeepSelection, const TGlyphClass *aGlyphClass);
    // Moves the node at aRow by aDelta places and keeps it selected.
    void MoveNode(int aRow, int aDelta);
    void SelectOnly(int aRow);
    void Repaint() { fModel->Repaint(); }

    TGlyphClass *ActiveGroup() const { return fActiveGroup; }
    bool KeepSortedByName() const { return fKeepSortedByName; }
    void SetKeepSortedByName(bool aValue);
    const QString &Filter() const { return fFilter; }
    void SetFilter(const QString &aFilter);
    TOnGroupChange OnGroupChange;

private:
    void SelectionChanged();
    void SelectRows(const QList<int> &aRows, int aFocus);

    TOpenTypeFeatureSet &fFeatureSet;
    const TFontContainer &fFont;
    TGlyphClassNodeModel *fModel;
    TGlyphClass *fActiveGroup = nullptr;
    bool fKeepSortedByName = false;
    QString fFilter;
    bool fRebuilding = false;
};

} // namespace otdesigner
} // namespace vt
