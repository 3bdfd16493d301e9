#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"

#include "framework/utils.naturalsort.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <QSet>

#include <algorithm>

namespace vt::otdesigner {

namespace {

constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kObjectRole = Qt::UserRole + 2;

// Where a node stands, by the objects from its script down: the same path
// names the same node after a rebuild.
using TNodePath = QList<quintptr>;

TNodePath PathOf(const QTreeWidgetItem *aItem)
{
    TNodePath path;
    for (const QTreeWidgetItem *item = aItem; item; item = item->parent())
        path.prepend(item->data(0, kObjectRole).value<quintptr>());
    return path;
}

template <class T>
QList<T *> SortedByDisplayName(QList<T *> aItems)
{
    std::stable_sort(aItems.begin(), aItems.end(),
                     [](const T *a, const T *b) { return a->DisplayName().compare(b->DisplayName(), Qt::CaseInsensitive) < 0; });
    return aItems;
}

} // namespace

TVirtualKerningFeatureTree::TVirtualKerningFeatureTree(QWidget *aParent) : QTreeWidget(aParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *aCurrent, QTreeWidgetItem *) { FocusChanged(aCurrent); });
}

TVirtualKerningFeatureTree::TNodeKind TVirtualKerningFeatureTree::KindOf(const QTreeWidgetItem *aItem)
{
    return TNodeKind(aItem->data(0, kKindRole).toInt());
}

void *TVirtualKerningFeatureTree::ObjectOf(const QTreeWidgetItem *aItem)
{
    return reinterpret_cast<void *>(aItem->data(0, kObjectRole).value<quintptr>());
}

QTreeWidgetItem *TVirtualKerningFeatureTree::AddNode(QTreeWidgetItem *aParent, TNodeKind aKind, void *aObject,
                                                      const QString &aText)
{
    auto *item = aParent ? new QTreeWidgetItem(aParent) : new QTreeWidgetItem(this);
    item->setText(0, aText);
    item->setData(0, kKindRole, int(aKind));
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(aObject)));
    return item;
}

void TVirtualKerningFeatureTree::Rebuild(TOpenTypeFeatureSet *aFeatureSet, bool aStoreStates, bool aScrollIntoView)
{
    QSet<TNodePath> collapsed;
    TNodePath focused;
    if (aStoreStates) {
        for (QTreeWidgetItemIterator it(this); *it; ++it)
            if ((*it)->childCount() > 0 && !(*it)->isExpanded())
                collapsed.insert(PathOf(*it));
        if (currentItem())
            focused = PathOf(currentItem());
    }
    fRebuilding = true;
    const int scroll = verticalScrollBar() ? verticalScrollBar()->value() : 0;
    clear();
    fFeatureSet = aFeatureSet;
    if (fFeatureSet)
        BuildScriptsView();
    QTreeWidgetItem *focus = nullptr;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const TNodePath path = PathOf(*it);
        (*it)->setExpanded(!collapsed.contains(path));
        if (!focused.isEmpty() && path == focused)
            focus = *it;
    }
    if (focus)
        setCurrentItem(focus);
    verticalScrollBar()->setValue(scroll);
    if (focus && aScrollIntoView)
        scrollToItem(focus, QAbstractItemView::PositionAtCenter);
    if (!focus)
        fActiveLookup = nullptr;
    fRebuilding = false;
    if (OnRebuildDone)
        OnRebuildDone();
}

void TVirtualKerningFeatureTree::BuildScriptsView()
{
    QList<TOpenTypeFeatureScript *> scripts;
    for (const auto &script : fFeatureSet->Scripts())
        scripts.append(script.get());
    QTreeWidgetItem *category = AddNode(nullptr, nkCategory, nullptr, QStringLiteral("Scripts (%1)").arg(scripts.size()));
    const TFeatureSetLookupList &lookupOrder = fFeatureSet->Lookups();
    for (TOpenTypeFeatureScript *script : SortedByDisplayName(scripts)) {
        QTreeWidgetItem *scriptNode = AddNode(category, nkScript, script, script->DisplayName());
        QList<TOpenTypeFeatureLanguage *> others;
        for (const auto &language : script->Languages())
            others.append(language.get());
        QList<TOpenTypeFeatureLanguage *> languages;
        if (script->DefaultLanguage())
            languages.append(script->DefaultLanguage());
        languages += SortedByDisplayName(others);
        for (TOpenTypeFeatureLanguage *language : languages) {
            QTreeWidgetItem *languageNode = AddNode(scriptNode, nkLanguage, language, language->DisplayName());
            QList<TOpenTypeFeature *> features;
            for (const auto &feature : language->Features())
                features.append(feature.get());
            std::stable_sort(features.begin(), features.end(), [](const TOpenTypeFeature *a, const TOpenTypeFeature *b) {
                const QString ta = a->DisplayNameEx(), tb = b->DisplayNameEx();
                const int natural = NaturalCompare(ta, tb);
                return natural != 0 ? natural < 0 : ta < tb;
            });
            for (TOpenTypeFeature *feature : features) {
                QTreeWidgetItem *featureNode = AddNode(languageNode, nkFeature, feature, feature->DisplayNameEx());
                QList<TAbstractFeatureSetLookup *> lookups;
                for (const auto &lookup : feature->Lookups())
                    lookups.append(lookup.get());
                std::stable_sort(lookups.begin(), lookups.end(),
                                 [&](const TAbstractFeatureSetLookup *a, const TAbstractFeatureSetLookup *b) {
                                     return lookupOrder.IndexOf(a) < lookupOrder.IndexOf(b);
                                 });
                for (TAbstractFeatureSetLookup *lookup : lookups)
                    AddNode(featureNode, nkLookup, lookup, lookup->DisplayNameEx());
            }
        }
    }
}

void TVirtualKerningFeatureTree::RefreshTexts()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (KindOf(*it) == nkFeature)
            (*it)->setText(0, static_cast<TOpenTypeFeature *>(ObjectOf(*it))->DisplayNameEx());
        else if (KindOf(*it) == nkLookup)
            (*it)->setText(0, static_cast<TAbstractFeatureSetLookup *>(ObjectOf(*it))->DisplayNameEx());
    }
}

void TVirtualKerningFeatureTree::SelectFirstLookup()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (KindOf(*it) != nkLookup)
            continue;
        bool visible = true;
        for (const QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            visible = visible && p->isExpanded();
        if (!visible)
            continue;
        setCurrentItem(*it);
        scrollToItem(*it, QAbstractItemView::PositionAtCenter);
        return;
    }
}

void TVirtualKerningFeatureTree::FocusChanged(QTreeWidgetItem *aItem)
{
    if (fRebuilding)
        return;
    auto *lookup = aItem && KindOf(aItem) == nkLookup ? static_cast<TAbstractFeatureSetLookup *>(ObjectOf(aItem)) : nullptr;
    if (lookup != fActiveLookup) {
        fActiveLookup = lookup;
        if (lookup)
            fActiveFeature = nullptr;
        if (OnLookupChange)
            OnLookupChange(lookup);
    }
    auto *feature = aItem && KindOf(aItem) == nkFeature ? static_cast<TOpenTypeFeature *>(ObjectOf(aItem)) : nullptr;
    if (feature != fActiveFeature) {
        fActiveFeature = feature;
        if (feature)
            fActiveLookup = nullptr;
        if (OnFeatureChange)
            OnFeatureChange(feature);
    }
}

} // namespace vt::otdesigner
