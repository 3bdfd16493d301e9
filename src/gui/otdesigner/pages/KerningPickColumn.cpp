/*
 * Offers the candidates for one side of a kerning pair in a list and reports the choice. The two
 * combo boxes and the filter edit all lead to Rebuild, which fills fView and then adds one empty
 * row per view item. A row number is therefore also an index into fView, which the painter
 * callback and Selected rely on. OnChanged is the way out: it runs after a rebuild and on row
 * changes and clicks.
 */
#include "gui/otdesigner/pages/KerningPickColumn.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/pages/GlyphPainters.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace vt::otdesigner {

QString TrimmedFilter(const QString &aText)
{
    qsizetype start = 0;
    qsizetype end = aText.size();
    // Counts every code unit up to 32 as blank, so tabs and line breaks go as well, while a
    // no-break space (160) stays. "  a b " ends with start 2 and end 5 and gives "a b".
    const auto blank = [](QChar c) { return c.unicode() <= 32; };
    while (start < end && blank(aText.at(start)))
        ++start;
    // Stopping at start keeps an all-blank text from being read before its beginning; the result
    // is then empty.
    while (end > start && blank(aText.at(end - 1)))
        --end;
    return aText.mid(start, end - start);
}

TGlyphClass *ItemAsClass(const TKernListBoxItem &aItem, TOpenTypeFeatureSet &aFeatureSet)
{
    if (aItem.GlyphClass())
        return aItem.GlyphClass();
    return aItem.Glyph() ? aFeatureSet.GlyphClasses().FindByGlyphId(aItem.Glyph()->GetGlyphIndex()) : nullptr;
}

TKerningPickColumn::TKerningPickColumn(QWidget *aParent, TFontContainer &aFontContainer,
                                       TOpenTypeFeatureSet &aFeatureSet, TGlyphClass &aTempGroup,
                                       const QStringList &aGlyphTypes)
    : QObject(aParent), fFontContainer(aFontContainer), fFeatureSet(aFeatureSet), fTempGroup(aTempGroup)
{
    fKind = new QComboBox(aParent);
    fKind->addItems({QStringLiteral("Classes and Glyphs"), QStringLiteral("Classes"), QStringLiteral("Glyphs")});
    fGlyphType = new QComboBox(aParent);
    fGlyphType->addItems(aGlyphTypes);
    fFilter = new QLineEdit(aParent);
    fList = new QListWidget(aParent);
    fPainter = new TListBoxGlyphPainterSingleGroup(fList, aFontContainer.FontMasters().DefaultMaster(), &aFontContainer);
    fPainter->OnGetSingleGroup = [this](TListBoxGlyphPainterSingleGroup &, int aIndex, TGlyphClass *&aGroup,
                                        bool &aFound) {
        if (aIndex < 0 || aIndex >= fView.Count())
            return;
        const TKernListBoxItem &item = *fView.Items(aIndex);
        if (item.GlyphClass()) {
            aGroup = item.GlyphClass();
        } else {
            // The scratch class is refilled for each glyph row, so the group handed out here
            // describes that row only until the next glyph row is asked for.
            fTempGroup.ReindexGlyphs({});
            fTempGroup.AddGlyphByID(item.Glyph()->GetGlyphIndex());
            aGroup = &fTempGroup;
        }
        aFound = true;
    };
    connect(fKind, &QComboBox::currentIndexChanged, this, [this] { Rebuild(true); });
    connect(fGlyphType, &QComboBox::currentIndexChanged, this, [this] { Rebuild(true); });
    connect(fFilter, &QLineEdit::textChanged, this, [this] { Rebuild(true); });
    connect(fList, &QListWidget::itemClicked, this, [this] {
        if (OnChanged)
            OnChanged();
    });
    // Covers moves by keyboard and by SelectClass. A click that moves the current row arrives
    // through both connections, so OnChanged has to tolerate being called twice.
    connect(fList, &QListWidget::currentRowChanged, this, [this] {
        if (OnChanged && !signalsBlocked())
            OnChanged();
    });
}

TKerningPickColumn::~TKerningPickColumn() = default;

TKernListBoxItem *TKerningPickColumn::Selected() const
{
    const int row = fList->currentRow();
    // The current row of a list widget can be unselected, hence the extra isSelected test.
    return row >= 0 && row < fView.Count() && fList->item(row)->isSelected() ? fView.Items(row) : nullptr;
}

void TKerningPickColumn::Rebuild(bool aKeepSelection)
{
    // Only the class and glyph pointers are compared after the view is built again; the old item
    // is not read any more.
    const TKernListBoxItem *before = aKeepSelection ? Selected() : nullptr;
    const TGlyphClass *keptClass = before ? before->GlyphClass() : nullptr;
    const TGlyphContainer *keptGlyph = before ? before->Glyph() : nullptr;
    const bool kept = before != nullptr;
    const int kind = fKind->currentIndex();
    const int type = fGlyphType->currentIndex();
    // Glyph type indexes 1 to 5 are cast straight to the enum, so the order of aGlyphTypes must
    // follow it. Index 0, and -1 for an empty box, list all types.
    fView.BuildFromKerningSet(fFontContainer, fFeatureSet, fAllowClass0,
                              kind == 1 ? fcgClasses : kind == 2 ? fcgGlyphs : fcgBoth,
                              type >= 1 && type <= 5 ? TFilterGlyphType(type) : fgtAll, TrimmedFilter(fFilter->text()));
    {
        // Clearing and refilling would otherwise report passing rows; OnChanged runs once, after
        // the block, when list and view agree again.
        const QSignalBlocker blockList(fList);
        const QSignalBlocker blockSelf(this);
        fList->clear();
        int selected = -1;
        for (int i = 0; i < fView.Count(); ++i) {
            fList->addItem(QString());
            const TKernListBoxItem &item = *fView.Items(i);
            if (kept && selected < 0 && item.GlyphClass() == keptClass && item.Glyph() == keptGlyph)
                selected = i;
        }
        if (selected < 0 && fView.Count() > 0)
            selected = 0;
        fList->setCurrentRow(selected);
    }
    if (OnChanged)
        OnChanged();
}

void TKerningPickColumn::SelectClass(const TGlyphClass *aClass)
{
    if (!aClass)
        return;
    const int row = fView.IndexOfClass(aClass);
    if (row >= 0)
        fList->setCurrentRow(row);
}

} // namespace vt::otdesigner
