#include "gui/dialogs/UsedByForm.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/dialogs/DialogButtons.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

bool UsesMarkedGlyph(const TGlyphContainer &aGlyph)
{
    const TGlyphLayers &layers = aGlyph.Layers();
    for (int i = 0; i < layers.Count(); ++i)
        if (const TOutlineBase *outline = layers.Items(i)->Outline(); outline && outline->Elements().ContainsMarkedComponent())
            return true;
    return false;
}

} // namespace

TUsedByForm::TUsedByForm(QWidget *aOwner, TFontContainer &aFont)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fFontContainer(aFont)
{
    setObjectName(QStringLiteral("UsedByForm"));
    setWindowTitle(QStringLiteral("Used By"));
    auto *layout = new QVBoxLayout(this);
    lbGlyphs = new QListWidget(this);
    lbGlyphs->setObjectName(QStringLiteral("lbGlyphs"));
    lbGlyphs->setUniformItemSizes(true);
    layout->addWidget(lbGlyphs, 1);
    AddDialogButtons(*this, *layout, QStringLiteral("OK"), QStringLiteral("Cancel"));
    connect(lbGlyphs, &QListWidget::currentItemChanged, this, &TUsedByForm::ItemClicked);
    connect(lbGlyphs, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *aItem) {
        ItemClicked(aItem);
        if (aItem)
            accept();
    });
    resize(360, 400);
}

void TUsedByForm::Initialize(const QList<int> &aSelectedGlyphList)
{
    fNewSelectedGlyph = -1;
    lbGlyphs->clear();
    fFontContainer.ClearFlags({gfUsedBy});
    for (int glyph : aSelectedGlyphList)
        if (fFontContainer.ValidGlyphId(glyph))
            fFontContainer.Items(glyph)->fFlags.Include(gfUsedBy);
    for (int i = 0; i < fFontContainer.GlyphCount(); ++i) {
        const TGlyphContainer &glyph = *fFontContainer.Items(i);
        if (!UsesMarkedGlyph(glyph))
            continue;
        auto *item = new QListWidgetItem(QStringLiteral("%1\t%2").arg(i).arg(glyph.Name()), lbGlyphs);
        item->setData(Qt::UserRole, i);
    }
    if (lbGlyphs->count() > 0)
        lbGlyphs->setCurrentRow(0);
}

void TUsedByForm::ItemClicked(QListWidgetItem *aItem)
{
    if (aItem)
        fNewSelectedGlyph = aItem->data(Qt::UserRole).toInt();
}

} // namespace vt::dialogs
