/*
 * Reads the captions and tool tips of toolbars, dock widgets and model-based views for
 * translation, and writes translated ones back. In each handler AddProperties collects into a
 * TLocalizationProperties, and SetProperties writes the properties that the translation says it
 * has. Both return false for an object of another class and true for one they recognise, even when
 * nothing was read or written. The handlers keep no state here; the widgets and their models hold
 * the texts.
 */
#include "framework/gui/LanguageExtended.h"

#include <QAbstractItemModel>
#include <QDockWidget>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

namespace vt {

namespace {

using P = TItemPropertyType;

// The horizontal header of a tree or table view, or none for other objects.
QHeaderView *ViewHeader(QObject *base)
{
    if (auto *tree = qobject_cast<QTreeView *>(base))
        return tree->header();
    if (auto *table = qobject_cast<QTableView *>(base))
        return table->horizontalHeader();
    return nullptr;
}

// Expects the header that ViewHeader returned for the same object. For a table, isHidden tells
// whether the header itself was hidden, so one inside a window not yet shown still counts as
// shown.
bool HeaderShown(QObject *base, QHeaderView *header)
{
    if (auto *tree = qobject_cast<QTreeView *>(base))
        return !tree->isHeaderHidden();
    return !header->isHidden();
}

} // namespace

bool TControlHandlerToolBar::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    auto *bar = qobject_cast<QToolBar *>(base);
    if (!bar)
        return false;
    // A toolbar titled "-" yields neither title nor hint, yet still counts as handled.
    if (bar->windowTitle() != QLatin1String("-")) {
        properties.AddText(bar->windowTitle());
        properties.AddHint(bar->toolTip());
    }
    return true;
}

bool TControlHandlerToolBar::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    auto *bar = qobject_cast<QToolBar *>(base);
    if (!bar)
        return false;
    if (translation.fAvailableProperties.Contains(P::Text))
        bar->setWindowTitle(translation.fText);
    if (translation.fAvailableProperties.Contains(P::Hint))
        bar->setToolTip(translation.fHint);
    return true;
}

bool TControlHandlerDockPanel::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    auto *dock = qobject_cast<QDockWidget *>(base);
    if (!dock)
        return false;
    properties.AddText(dock->windowTitle());
    properties.AddHint(dock->toolTip());
    return true;
}

bool TControlHandlerDockPanel::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    auto *dock = qobject_cast<QDockWidget *>(base);
    if (!dock)
        return false;
    if (translation.fAvailableProperties.Contains(P::Text))
        dock->setWindowTitle(translation.fText);
    if (translation.fAvailableProperties.Contains(P::Hint))
        dock->setToolTip(translation.fHint);
    return true;
}

bool TControlHandlerVirtualTree::AddProperties(QObject *base, TLocalizationProperties &properties) const
{
    QHeaderView *header = ViewHeader(base);
    if (!header)
        return false;
    // ViewHeader answers only for QTreeView and QTableView, both QAbstractItemView classes, which
    // makes this cast valid.
    auto *view = static_cast<QAbstractItemView *>(base);
    properties.AddHint(view->toolTip());
    QAbstractItemModel *model = view->model();
    if (model && HeaderShown(base, header))
        for (int c = 0; c < model->columnCount(); ++c)
            properties.AddColumn(model->headerData(c, Qt::Horizontal).toString());
    return true;
}

bool TControlHandlerVirtualTree::SetProperties(QObject *base, const TDetailedTranslationItem &translation) const
{
    QHeaderView *header = ViewHeader(base);
    if (!header)
        return false;
    auto *view = static_cast<QAbstractItemView *>(base);
    if (translation.fAvailableProperties.Contains(P::Hint))
        view->setToolTip(translation.fHint);
    // With 5 columns, 3 captions rename columns 0 to 2, whereas 6 captions rename none. A model
    // that does not override setHeaderData keeps its captions, because the default does nothing.
    QAbstractItemModel *model = view->model();
    // The first columns take the captions when the view has at least as many.
    if (model && translation.fAvailableProperties.Contains(P::Columns) && HeaderShown(base, header) &&
        model->columnCount() >= translation.fColumns.size())
        for (int c = 0; c < translation.fColumns.size(); ++c)
            model->setHeaderData(c, Qt::Horizontal, translation.fColumns[c]);
    return true;
}

void RegisterLanguageExtended()
{
    TLocalizationHandlers::AddHandler<TControlHandlerToolBar>(800);
    TLocalizationHandlers::AddHandler<TControlHandlerDockPanel>(800);
    TLocalizationHandlers::AddHandler<TControlHandlerVirtualTree>(800);
}

} // namespace vt
