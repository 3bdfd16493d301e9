/*
 * Builds the tag submenu and reports the user's choice through callbacks, without touching a glyph
 * itself. The constructor lays out the fixed items, AddTagItems later fills the gap between the
 * two separators, and Refresh relabels and ticks what is there. The integer stored as item data
 * links these steps.
 */
#include "gui/glyphedit/GlyphTagMenu.h"

#include "model/vocabulary/TagSettings.h"

namespace vt {

namespace {

constexpr int kTagItems = 5;

} // namespace

TGlyphTagMenu::TGlyphTagMenu(QWidget *aParent) : QMenu(QStringLiteral("T&ag"), aParent)
{
    setObjectName(QStringLiteral("miContoursGlyphTag"));
    addAction(NewTagItem(QStringLiteral("(None)"), -1));
    addSeparator();
    addSeparator();
    QAction *custom = addAction(QStringLiteral("Custom..."));
    custom->setObjectName(QStringLiteral("miContoursGlyphTagCustom"));
    custom->setData(-1);
    custom->setStatusTip(QStringLiteral("Set a custom color"));
    custom->setToolTip(custom->statusTip());
    connect(custom, &QAction::triggered, this, [this] {
        if (OnCustom)
            OnCustom();
    });
}

QAction *TGlyphTagMenu::NewTagItem(const QString &aCaption, int aTag)
{
    auto *item = new QAction(aCaption, this);
    item->setData(aTag);
    item->setCheckable(true);
    connect(item, &QAction::triggered, this, [this, aTag] {
        if (OnTag)
            OnTag(aTag);
    });
    return item;
}

void TGlyphTagMenu::AddTagItems()
{
    if (fTagItemsAdded)
        return;
    fTagItemsAdded = true;
    // The menu holds "(None)", separator, separator and "Custom..." here, so size 4 minus 2 picks
    // the second separator. An action appended after "Custom..." would shift this index.
    QAction *before = actions().at(actions().size() - 2);
    for (int tag = 0; tag < kTagItems; ++tag) {
        QAction *item = NewTagItem(QStringLiteral("Tag"), tag);
        item->setObjectName(QStringLiteral("miContoursGlyphTag%1").arg(tag + 1));
        item->setShortcut(QKeySequence(QStringLiteral("CTRL+%1").arg(tag + 1)));
        // Only shown here: the main window's own items carry the working keys.
        item->setShortcutContext(Qt::WidgetShortcut);
        insertAction(before, item);
    }
}

void TGlyphTagMenu::Refresh(const TTagSettings &aTags, int aLayerTag)
{
    for (QAction *item : actions()) {
        if (item->isSeparator())
            continue;
        const int tag = item->data().toInt();
        const bool valid = aTags.ValidIndex(tag);
        // A single & would mark a shortcut letter, so "R&D" is written as "R&&D". An item whose
        // tag is not valid keeps its old caption and loses its tick.
        if (valid)
            item->setText(QString(aTags[tag].TagDescription()).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setChecked(valid && tag == aLayerTag);
    }
}

} // namespace vt
