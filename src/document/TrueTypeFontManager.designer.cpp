// The OpenType designer and the anchor manager: each edits a copy of the
// font's feature set, and the controller commits the copy as the one step
// "OpenType Designer Changes" only when its content differs. The step's
// record is the whole feature set before the change in its project stream
// form (version 12 body); its replay swaps it with the current set.
//
// While the designer is open every glyph has a unique, non-empty name, so
// that feature code can name every glyph; the names from before come back
// when it closes, whatever its result.
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/FontSilentUpdate.h"
#include "framework/utils.garbagecollector.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QBuffer>

namespace vt {

namespace {

// The glyph names of a font, kept while the designer has its own.
class TSavedGlyphNames {
public:
    explicit TSavedGlyphNames(TFontContainer &aFont) : fFont(aFont)
    {
        fNames.open(QIODevice::ReadWrite);
        fFont.SaveGlyphNamesToStream(fNames);
    }
    ~TSavedGlyphNames()
    {
        {
            TFontSilentUpdate silent(fFont);
            fNames.seek(0);
            fFont.LoadGlyphNamesFromStream(fNames);
        }
        fFont.BeginUpdate();
        fFont.FontSettingsChanged();
        fFont.EndUpdate();
    }
    TSavedGlyphNames(const TSavedGlyphNames &) = delete;
    TSavedGlyphNames &operator=(const TSavedGlyphNames &) = delete;

private:
    TFontContainer &fFont;
    QBuffer fNames;
};

std::unique_ptr<TOpenTypeFeatureSet> copyOfFeatureSet(TFontContainer &aFont)
{
    auto copy = std::make_unique<TOpenTypeFeatureSet>(&aFont);
    copy->AssignVX14(aFont.GetFeatureSet());
    return copy;
}

} // namespace

void TTrueTypeFontManager::ShowOpenTypeDesigner(bool aStartAutoKern)
{
    TSavedGlyphNames names(*fFontContainer);
    {
        TFontSilentUpdate silent(*fFontContainer);
        fFontContainer->ForceBasicUniqueGlyphNames();
    }
    std::unique_ptr<TOpenTypeFeatureSet> copy = copyOfFeatureSet(*fFontContainer);
    if (UI().ShowOpenTypeDesigner(*this, *copy, aStartAutoKern))
        ApplyChangesOpenTypeDesigner(*copy);
    TGarbageCollector::Collect(std::move(copy));
}

void TTrueTypeFontManager::ShowAnchorManager()
{
    std::unique_ptr<TOpenTypeFeatureSet> copy = copyOfFeatureSet(*fFontContainer);
    if (UI().ShowAnchorManager(*copy))
        ApplyChangesOpenTypeDesigner(*copy);
    TGarbageCollector::Collect(std::move(copy));
}

bool TTrueTypeFontManager::OpenTypeDesignerChanges(TOpenTypeFeatureSet &aFeatureSet)
{
    return !aFeatureSet.EqualContent(fFontContainer->GetFeatureSet());
}

bool TTrueTypeFontManager::ApplyChangesOpenTypeDesigner(TOpenTypeFeatureSet &aFeatureSet)
{
    if (!OpenTypeDesignerChanges(aFeatureSet))
        return false;
    UndoBeginUpdate(QStringLiteral("OpenType Designer Changes"));
    endStepAfter([&] {
        QBuffer &item =
            addItem(&TTrueTypeFontManager::RestoreFeatureSet);
        TOpenTypeFeatureSet &set = fFontContainer->GetFeatureSet();
        set.SaveToProjectStreamRecent(item);
        set.AssignVX14(aFeatureSet);
        fFontContainer->ClearAnchorSelections();
        fFontContainer->OpenTypeFeaturesChanged();
    });
    return true;
}

void TTrueTypeFontManager::RestoreFeatureSet(QIODevice &aStream)
{
    TOpenTypeFeatureSet &set = fFontContainer->GetFeatureSet();
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RestoreFeatureSet);
    set.SaveToProjectStreamRecent(item);
    set.LoadFromProjectStreamRecent(aStream, TOpenTypeFeatureSet::kProjectStreamVersion);
    fFontContainer->ClearAnchorSelections();
    fFontContainer->OpenTypeFeaturesChanged();
}

} // namespace vt
