/*
 * Finds the glyphs built from a given set and lets the user pick one. Initialize marks the given
 * glyphs with gfUsedBy, then scans the font and lists each glyph that UsesMarkedGlyph accepts.
 * Rows cover only part of the font, so each item carries its glyph index under Qt::UserRole, and
 * the painter and ItemClicked both read it from there. The pick follows the list's current item
 * and remains readable after the dialog closes, even by Cancel, so the caller has to check the
 * dialog's result.
 */
#include "gui/dialogs/UsedByForm.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/otdesigner/pages/GlyphPainters.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

// Depends on the marks being set beforehand. It stops at the first layer that matches, and layers
// without an outline are passed over.
bool UsesMarkedGlyph(const TGlyphContainer &aGlyph)
{
    const TGlyphLayers &layers = aGlyph.Layers();
    for (int i = 0; i < layers.Count(); ++i)
        if (const TOutlineBase *outline = layers.Items(i)->Outline(); outline && outline->Elements().ContainsMarkedComponent())
            return true;
    return false;
}

constexpr int kUsedByRowHeight = 40;

// The list painter's glyph, then the index and the name between separator
// lines (positions at 96 dpi).
class TUsedByPainter : public otdesigner::TListBoxGlyphPainterSingle {
public:
    TUsedByPainter(QListWidget *aList, TFontContainer &aFont)
        : TListBoxGlyphPainterSingle(aList, aFont.LayerInstance().Layer(), &aFont)
    {
        SetRowHeight(Scaled(kUsedByRowHeight));
        // The painter keeps a reference to the font, so the font must outlive the list. A row
        // without an item yields -1 and is reported as not found.
        OnGetSingle = [aList, &aFont](TListBoxGlyphPainterSingle &, int aRow, TGlyphContainer *&aGlyph,
                                      TOTGPOSValue *&, bool &aFound) {
            const QListWidgetItem *item = aList->item(aRow);
            const int glyph = item ? item->data(Qt::UserRole).toInt() : -1;
            aFound = aFont.ValidGlyphId(glyph);
            aGlyph = aFound ? aFont.Items(glyph) : nullptr;
        };
    }

protected:
    // Expects a row whose item holds a valid glyph index, as Initialize stores it.
    void DrawItemCaption(int aRow, int aRowHeight) override
    {
        const QListWidgetItem *item = ListBox()->item(aRow);
        const int glyph = item->data(Qt::UserRole).toInt();
        QFont font = ListBox()->font();
        // This font only measures the name. Qt rejects pixel sizes below 1, hence the lower bound.
        font.setPixelSize(std::max(1, otdesigner::RowCaptionHeight(aRowHeight)));
        // The name starts at 144 and keeps 4 free at the right: at 96 dpi a viewport of 340 leaves
        // 192 pixels. In a very narrow list the width stays at 64.
        const int nameWidth = std::max(Scaled(64), ListBox()->viewport()->width() - Scaled(144 + 4));
        const QString name = ShortenedToWidth(FontContainer()->Items(glyph)->Name(), QFontMetrics(font), nameWidth);
        const QColor text = ListBox()->palette().color(QPalette::Text);
        DrawCaptionText(QString::number(glyph), Scaled(64), Scaled(16), aRowHeight, text);
        DrawCaptionText(name, Scaled(144), Scaled(16), aRowHeight, text);
        QPainter painter(&Bitmap());
        painter.setPen(text);
        for (int x : {Scaled(60), Scaled(140)})
            painter.drawLine(x, 0, x, aRowHeight);
    }

private:
    // Whole-number scaling from 96 dpi: at 120 dpi a row of 40 becomes 50.
    int Scaled(int aPixels) const { return aPixels * ListBox()->logicalDpiY() / 96; }
};

} // namespace

// No ellipsis is added. With characters 10 pixels wide and a width of 50, "uni0041A" becomes
// "uni00"; if not even one character fits, the result is empty.
QString ShortenedToWidth(const QString &aText, const QFontMetrics &aMetrics, int aWidth)
{
    QString text = aText;
    while (!text.isEmpty() && aMetrics.horizontalAdvance(text) > aWidth)
        text.chop(1);
    return text;
}

TUsedByForm::TUsedByForm(QWidget *aOwner, TFontContainer &aFont)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fFontContainer(aFont)
{
    setObjectName(QStringLiteral("UsedByForm"));
    setWindowTitle(QStringLiteral("Used By"));
    auto *layout = new QVBoxLayout(this);
    lbGlyphs = new QListWidget(this);
    lbGlyphs->setObjectName(QStringLiteral("lbGlyphs"));
    // The list owns its painter.
    new TUsedByPainter(lbGlyphs, aFont);
    layout->addWidget(lbGlyphs, 1);
    AddDialogButtons(*this, *layout, 170, QStringLiteral("OK"), QStringLiteral("Cancel"));
    // Follows the current item, so moving with the arrow keys changes the pick as well as
    // clicking.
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
    // Marks left by an earlier run must go before new ones are set, and all marks must be set
    // before the scan below. Invalid indexes are skipped and repeated ones do no harm.
    fFontContainer.ClearFlags({gfUsedBy});
    for (int glyph : aSelectedGlyphList)
        if (fFontContainer.ValidGlyphId(glyph))
            fFontContainer.Items(glyph)->fFlags.Include(gfUsedBy);
    for (int i = 0; i < fFontContainer.GlyphCount(); ++i) {
        const TGlyphContainer &glyph = *fFontContainer.Items(i);
        if (!UsesMarkedGlyph(glyph))
            continue;
        auto *item = new QListWidgetItem(glyph.Name(), lbGlyphs);
        item->setData(Qt::UserRole, i);
    }
    // Making the first row current runs ItemClicked, so OK without a click picks that glyph. With
    // an empty list the pick stays -1.
    if (lbGlyphs->count() > 0)
        lbGlyphs->setCurrentRow(0);
}

void TUsedByForm::ItemClicked(QListWidgetItem *aItem)
{
    // The list reports a null item when nothing is current any more; the last pick is then kept.
    if (aItem)
        fNewSelectedGlyph = aItem->data(Qt::UserRole).toInt();
}

} // namespace vt::dialogs
