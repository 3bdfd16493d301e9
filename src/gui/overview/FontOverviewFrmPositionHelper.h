// The overview's helpers around its glyph list. The selection helper bridges
// the list's own cell selection and the document controller's selected
// glyphs: it copies the cells into the document before every command, selects
// cells by glyph, tag or type, and keeps the selection across rebuilds of
// the cells. The position helper keeps the scroll position across rebuilds
// through the first visible cell that is not selected. The placement routines
// keep a dialog's place as the text "visible,maximized,left,top,width,height"
// in the value "Position" of a key of the program's registry file.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace vt {

class TFrameCategory;
class TGlyphContainer;
class TGlyphListItem;
class TGlyphListView;
class TTrueTypeFontManager;

class TFontOverViewFrmSelectionHelper : public TObjectEx {
public:
    // The clipboard formats of copied glyphs and contours.
    static const QString kGlyphDataFormat;
    static const QString kContourDataFormat;

    TFontOverViewFrmSelectionHelper(TFrameCategory *aFrameCategory, TGlyphListView *aListView,
                                    TTrueTypeFontManager *aFontManager);

    // Selected cells of the list.
    int Count() const;

    // The list's selected cells become the document's selected glyphs, in
    // display order, and the font's layer instance the document's selected one.
    void SyncNeeded();

    // Document commands: each synchronises first.
    void AddCompositeGlyphMember();
    void CharacterDelete();
    void ClearMask();
    void Colorize();
    void ColrToSvg();
    void CompleteComposites(TCompleteCompositesAction aAction);
    void CompositesAutoAttach(bool aActivate);
    void ContoursOperation(TMSIOperation aOperation);
    void Copy();
    void Cut();
    void CustomFormula();
    void Decolorize();
    void Delete();
    void GlyphsDecompose();
    void ImportImage();
    void IncludeExports(int aTag);
    void MakeGlyphsEmpty();
    void OptimizeContours();
    void SelectedGlyphsConvertGlyphOutlines(TBezierCurve aConvertTo);
    void SetAsMask();
    void SwapWithMask();
    void SetType(TGlyphOpenTypeType aType);
    void ShowInsertGlyphs();
    void Tag(int aTagIndex, bool aToggle, TSelectionTarget aTarget);
    void CustomTagColor(TAlphaColor aColor, TSelectionTarget aTarget);
    void Transform();
    void Paste();
    void PasteSpecial();
    bool ImportFromFiles(const QList<int> &aGlyphIndexes, const QStringList &aFileNames);

    // Selection changes of the list, each announced once.
    void DeselectSelection();
    void SelectAll();
    void Invert();
    void SelectComposites();
    void SelectTaggedGlyphs(int aTagIndex);
    void SelectGlyph(TGlyphContainer *aGlyph);

    // Around rebuilds of the cells: at most one store per restore.
    void Store(bool aStoreFocused);
    void Store(const QList<TGlyphContainer *> &aGlyphs);
    void StoreEmpty();
    void ReverseSync();
    void Restore();
    bool IsStored() const { return fIsStored; }

private:
    void syncCharacters();
    void selectWhere(const std::function<bool(const TGlyphListItem &)> &aRule);

    TFrameCategory *fFrameCategory;
    TGlyphListView *fListView;
    TTrueTypeFontManager *fFontManager;
    QList<TGlyphContainer *> fSelectStore;
    bool fIsStored = false;
    TGlyphContainer *fFocusedStore = nullptr;
};

class TFontOverViewFrmPositionHelper : public TObjectEx {
public:
    explicit TFontOverViewFrmPositionHelper(TGlyphListView *aListView) : fListView(aListView) {}

    void Store(bool aStoreFocus);
    void Restore();
    TGlyphContainer *StoredGlyph() const { return fStored; }
    int StoredOffset() const { return fOffset; }

private:
    TGlyphListView *fListView;
    bool fFocusStore = false;
    TGlyphContainer *fStored = nullptr;
    int fOffset = 0;
};

namespace FontOverviewFrmPositionHelper {

// The placement text of a form: visible, maximized, left, top, width, height.
QString FormPositionText(const QWidget &aForm, bool aStoreMaximized);
void StoreFormPosition(const QWidget &aForm, const QString &aKey, bool aStoreMaximized);
// Applies a placement text; false (and the form centred on the main
// window's monitor) when it is damaged or points outside every work area.
bool ApplyFormPosition(QWidget &aForm, const QString &aText, bool aRestoreMaximized);
bool RestoreFormPosition(QWidget &aForm, const QString &aKey, bool aRestoreMaximized);

} // namespace FontOverviewFrmPositionHelper

} // namespace vt
