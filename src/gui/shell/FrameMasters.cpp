#include "gui/shell/FrameMasters.h"

#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::shell {

namespace {

struct TCompatibilityItem {
    const char *Caption;
    TCompatibilityOption Option;
};

const TCompatibilityItem CompatibilityItems[] = {
    {"Show Compatibility", copVisible},
    {"Offset Masters", copOffset},
    {"Show All Masters", copAllMasters},
    {"Show Incompatible Masters", copIncompatible},
    {"Show All Connections", copAllConnections},
};

} // namespace

TFrameMasters::TFrameMasters(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("FrameMasters"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Its buttons sit in a row of their own: the window's toolbars are its
    // direct ones only.
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    auto *addLayer = new QToolButton(this);
    addLayer->setObjectName(QStringLiteral("btnAddLayer"));
    addLayer->setText(QStringLiteral("Add Layer"));
    addLayer->setPopupMode(QToolButton::InstantPopup);
    pmAddLayer = new QMenu(addLayer);
    pmAddLayer->setObjectName(QStringLiteral("pmAddLayer"));
    addLayer->setMenu(pmAddLayer);
    bar->addWidget(addLayer);
    connect(pmAddLayer, &QMenu::aboutToShow, this, [this] {
        if (OnFillAddLayer)
            OnFillAddLayer(*pmAddLayer);
    });
    auto *compatibility = new QToolButton(this);
    compatibility->setText(QStringLiteral("Compatibility"));
    compatibility->setPopupMode(QToolButton::InstantPopup);
    auto *options = new QMenu(compatibility);
    compatibility->setMenu(options);
    bar->addWidget(compatibility);
    bar->addStretch(1);
    for (const TCompatibilityItem &item : CompatibilityItems) {
        QAction *action = options->addAction(QString::fromUtf8(item.Caption), this, [this, option = item.Option] {
            if (OnToggleCompatibility)
                OnToggleCompatibility(option);
        });
        action->setCheckable(true);
        action->setData(int(item.Option));
        fCompatibility << action;
    }
    lvMasters = new QListWidget(this);
    lvMasters->setObjectName(QStringLiteral("lvMasters"));
    layout->addWidget(lvMasters);
    connect(lvMasters, &QListWidget::itemActivated, this, [this](QListWidgetItem *aItem) {
        if (TFontMaster *master = MasterAt(lvMasters->row(aItem)); master && OnSetMaster)
            OnSetMaster(master);
    });
}

void TFrameMasters::SetData(TFontMasters *aMasters, TCompatibilityOptions aOptions)
{
    fMasters = aMasters;
    QStringList names;
    for (int i = 0; aMasters && i < aMasters->Count(); ++i)
        names << aMasters->Items(i)->Name().trimmed();
    QStringList shown;
    for (int i = 0; i < lvMasters->count(); ++i)
        shown << lvMasters->item(i)->text();
    // Rebuilt only when the masters changed, so the mark stays.
    if (names != shown) {
        lvMasters->clear();
        lvMasters->addItems(names);
    }
    for (QAction *action : fCompatibility)
        action->setChecked(aOptions.Contains(TCompatibilityOption(action->data().toInt())));
}

TFontMaster *TFrameMasters::MasterAt(int aRow) const
{
    return fMasters && aRow >= 0 && aRow < fMasters->Count() ? fMasters->Items(aRow) : nullptr;
}

void TFrameMasters::LayerChanged(const TBaseLayer *aLayer)
{
    for (int i = 0; fMasters && i < fMasters->Count(); ++i)
        if (fMasters->Items(i) == aLayer) {
            lvMasters->setCurrentRow(i);
            return;
        }
    lvMasters->setCurrentRow(-1);
}

TFontMaster *TFrameMasters::LayerChange(TLayerChange aDirection)
{
    const int count = fMasters ? fMasters->Count() : 0;
    if (count == 0)
        return nullptr;
    const int current = lvMasters->currentRow();
    const int step = aDirection == lcNext ? 1 : count - 1;
    const int row = current < 0 ? (aDirection == lcNext ? 0 : count - 1) : (current + step) % count;
    lvMasters->setCurrentRow(row);
    return MasterAt(row);
}

void TFrameMasters::FocusFirstField()
{
    lvMasters->setFocus(Qt::ShortcutFocusReason);
}

} // namespace vt::shell
