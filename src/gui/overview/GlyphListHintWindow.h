// The popup a glyph list view shows over a cell: the glyph's name, its
// character's Unicode block and description, its index, its code points and
// a line on an undefined character or the code point's general category.
#pragma once

#include <QWidget>

namespace vt {

class TAbstractRowData;
class TGlyphListView;

class TGlyphListViewHintWindow : public QWidget {
    Q_OBJECT
public:
    // The code-point line is cut to this many characters.
    static constexpr int kMaxCodepointsText = 512;

    TGlyphListViewHintWindow();

    // Takes the row's texts, sizes itself and shows at the global point.
    void ShowFor(const TAbstractRowData &aRowData, const TGlyphListView &aListView, const QPoint &aGlobalPos);
    // The lines below the glyph name, in painting order.
    QStringList Lines() const;

protected:
    void paintEvent(QPaintEvent *aEvent) override;

private:
    void takeTexts(const TAbstractRowData &aRowData, bool aSymbol);

    QString fGlyphName;
    int fLineHeight = 0;
    QString fCharacterDescription;
    QString fUnicodeBlockName;
    QString fGlyphIndexInfo;
    QString fCodepoints;
    QString fAdditionalInfo;
};

} // namespace vt
