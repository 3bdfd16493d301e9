// One column of the kerning pickers: the kind and glyph-type boxes, the name
// filter and the list of candidates (TKernListBoxView) drawn by a
// single-class painter. A glyph is shown through a scratch single-glyph
// class, so glyphs draw black with their name and classes red with theirs.
#pragma once

#include "gui/otdesigner/pages/KernListBoxView.h"

#include <QObject>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace vt {

class TBaseLayer;

namespace otdesigner {

class TListBoxGlyphPainterSingleGroup;

class TKerningPickColumn : public QObject {
    Q_OBJECT
public:
    TKerningPickColumn(QWidget *aParent, TFontContainer &aFontContainer, TOpenTypeFeatureSet &aFeatureSet,
                       TGlyphClass &aTempGroup, const QStringList &aGlyphTypes);
    ~TKerningPickColumn() override;

    QComboBox *Kind() const { return fKind; }
    QComboBox *GlyphType() const { return fGlyphType; }
    QLineEdit *Filter() const { return fFilter; }
    QListWidget *List() const { return fList; }
    TListBoxGlyphPainterSingleGroup &Painter() const { return *fPainter; }
    const TKernListBoxView &View() const { return fView; }

    // Lists the candidates again; with aKeepSelection the item selected
    // before stays selected when it is still listed. Without a selection the
    // first row is selected.
    void Rebuild(bool aKeepSelection);
    void SetAllowClass0(bool aValue) { fAllowClass0 = aValue; }
    TKernListBoxItem *Selected() const;
    // Selects the row of the class (or of its glyph); nil does nothing.
    void SelectClass(const TGlyphClass *aClass);
    // Called after every rebuild and every selection by the user.
    std::function<void()> OnChanged;

private:
    TFontContainer &fFontContainer;
    TOpenTypeFeatureSet &fFeatureSet;
    TGlyphClass &fTempGroup;
    TKernListBoxView fView;
    QComboBox *fKind;
    QComboBox *fGlyphType;
    QLineEdit *fFilter;
    QListWidget *fList;
    TListBoxGlyphPainterSingleGroup *fPainter;
    bool fAllowClass0 = false;
};

// The filter text as the pickers use it: without leading and trailing
// blanks and control characters.
QString TrimmedFilter(const QString &aText);
// The class an item stands for: its own, or the single-glyph class of its
// glyph; nil for a glyph that has none yet.
TGlyphClass *ItemAsClass(const TKernListBoxItem &aItem, TOpenTypeFeatureSet &aFeatureSet);

} // namespace otdesigner
} // namespace vt
