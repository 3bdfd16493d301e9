/*
 * Gathers the texts about one cell, sizes a tooltip window to them and paints them line by line
 * below the glyph name. ShowFor drives the sequence: texts first, then the measuring that depends
 * on them, then the window's place. Painting works from the stored strings and line height, so it
 * does not go back to the row.
 */
#include "gui/overview/GlyphListHintWindow.h"

#include "gui/overview/GlyphListView.h"

#include "document/CharacterList.h"
#include "document/FontContainer.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QPainter>

#include <algorithm>

namespace vt {

namespace {

constexpr int kMinWidth = 200;
constexpr int kMaxWidth = 800;
// One more than the six lines painted, which are the name and the five of Lines().
constexpr int kLines = 7;
constexpr int kInset = 3;

} // namespace

// A tooltip window without a parent that does not activate, so the list keeps the focus while the
// hint is up.
TGlyphListViewHintWindow::TGlyphListViewHintWindow() : QWidget(nullptr, Qt::ToolTip)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void TGlyphListViewHintWindow::takeTexts(const TAbstractRowData &aRowData, bool aSymbol)
{
    const int codePoint = aRowData.CodePoint();
    fGlyphName = aRowData.Name();
    fGlyphIndexInfo = QStringLiteral("Index: %1").arg(aRowData.GlyphIndex());
    fCharacterDescription =
        GlobalUnicodeNames ? GlobalUnicodeNames->GetCharacterDescription(codePoint, aSymbol) : QString();
    // A negative code point is not looked up and leaves the block name empty, as does a missing
    // table.
    const TUnicodeBlock *block = GlobalUnicodeBlocks && codePoint >= 0 ? GlobalUnicodeBlocks->GetUnicodeBlock(codePoint)
                                                                       : nullptr;
    fUnicodeBlockName = block ? block->BlockName : QString();
    fCodepoints = aRowData.CodePointsAsString();
    if (!fCodepoints.isEmpty())
        fCodepoints = QStringLiteral("Code-point(s): ") + fCodepoints;
    // The prefix counts too: its 15 characters leave 497 of the 512 for the code points.
    fCodepoints = fCodepoints.left(kMaxCodepointsText);
    fAdditionalInfo.clear();
    if (TCharacterContainer *character = aRowData.CharacterContainer(); character && character->IsUndefined())
        fAdditionalInfo = QStringLiteral("Character %1 is undefined.").arg(fCodepoints);
    else if (codePoint > 0 && GlobalUnicodeNames)
        fAdditionalInfo = GlobalUnicodeNames->GetCharacterGeneralCategory(codePoint, aSymbol);
}

QStringList TGlyphListViewHintWindow::Lines() const
{
    return {fUnicodeBlockName, fCharacterDescription, fGlyphIndexInfo, fCodepoints, fAdditionalInfo};
}

void TGlyphListViewHintWindow::ShowFor(const TAbstractRowData &aRowData, const TGlyphListView &aListView,
                                       const QPoint &aGlobalPos)
{
    const TFontContainer *shownFont = aListView.FontContainer();
    takeTexts(aRowData, shownFont && shownFont->IsSymbol());
    const QFontMetrics metrics(font());
    fLineHeight = metrics.boundingRect(QStringLiteral("Ty")).height();
    int width = metrics.horizontalAdvance(fGlyphName);
    for (const QString &line : Lines())
        width = std::max(width, metrics.horizontalAdvance(line));
    // A widest text of 500 pixels gives 508. One of 100 is raised to 200, and one of 900 is held
    // at 800 and cut off in painting.
    width = std::clamp(width + 2 * kInset + 2, kMinWidth, kMaxWidth);
    resize(width, kLines * fLineHeight + 6);
    move(aGlobalPos + QPoint(16, 16));
    show();
    // A window already visible at the same size would not repaint for its new texts by itself.
    update();
}

void TGlyphListViewHintWindow::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    canvas.setPen(palette().color(QPalette::ToolTipText));
    QRect line = rect().adjusted(kInset, kInset, -kInset, -kInset);
    line.setHeight(fLineHeight);
    canvas.drawText(line, Qt::AlignLeft | Qt::TextSingleLine, fGlyphName);
    for (const QString &text : Lines()) {
        // An empty text still takes up its line, so the lines below keep their places.
        line.translate(0, fLineHeight);
        canvas.drawText(line, Qt::AlignLeft | Qt::TextSingleLine, text);
    }
}

} // namespace vt
