/*
 * Connects the preview controls to the list of active feature tags held by dmGlobalNon, and shapes
 * and lays out text with it. Presets and the check list write that list and the layout mode flag
 * in the settings; ApplyPreviewFeatures takes a copy of the list for each run it shapes. A shaped
 * run is then positioned by LayOutPreviewRun, whose line height is in the pixels that
 * FitPreviewScrollBar counts in. The list is shared, so a change made through one preview also
 * affects the others.
 */
#include "gui/shell/PreviewShaping.h"

#include "document/FontContainer.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace vt::shell {

namespace {

// This text also identifies the entry: TakeCheckedPreviewFeatures compares against it, as the item
// carries no feature pointer.
const QString kShaperItem = QStringLiteral("_shaper");
constexpr int kFeatureColumnWidth = 70;

// Null while dmGlobalNon does not exist; callers then go on without a list instead of failing.
TOpenTypeFeatureTagRecList *ProgramFeatureTags()
{
    return dmGlobalNon ? &dmGlobalNon->FeatureTags() : nullptr;
}

// The feature carried by a check-list item; none for "_shaper".
TOpenTypeFeature *FeatureOfItem(const QListWidgetItem &aItem)
{
    return static_cast<TOpenTypeFeature *>(aItem.data(Qt::UserRole).value<void *>());
}

} // namespace

QStringList PreviewPresetTexts()
{
    return {QStringLiteral("Custom"), QStringLiteral("Default"), QStringLiteral("Kerning"), QStringLiteral("None"),
            QStringLiteral("All Known")};
}

TPreviewPreset PresetOfProgramFeatures()
{
    const TOpenTypeFeatureTagRecList *tags = ProgramFeatureTags();
    return tags && tags->Count() > 0 ? ppCustom : ppNone;
}

void ApplyPreviewPreset(int aPreset, TAppSettings &aSettings)
{
    // Set before the early return, so choosing "Custom" also switches the layout mode off although
    // it leaves the tags alone.
    aSettings.OpenTypeDesignerLayoutMode = aPreset == ppDefault;
    TOpenTypeFeatureTagRecList *tags = ProgramFeatureTags();
    if (!tags || aPreset == ppCustom)
        return;
    // "None" matches no branch below, so for it the cleared list is the result.
    tags->Clear();
    if (aPreset == ppDefault)
        tags->AddDefaultFeatures();
    else if (aPreset == ppKerning)
        tags->AddKernFeature();
    else if (aPreset == ppAllKnown)
        tags->AddAllKnownFeatures();
}

void FillPreviewFeatureList(QListWidget &aList, TOpenTypeFeatureSet &aFeatureSet, const TAppSettings &aSettings)
{
    // Setting a check state on an item already in the list emits itemChanged; blocked, so that no
    // handler acts on a half-filled list.
    const QSignalBlocker block(aList);
    aList.clear();
    auto *shaper = new QListWidgetItem(kShaperItem, &aList);
    shaper->setFlags(shaper->flags() | Qt::ItemIsUserCheckable);
    shaper->setCheckState(aSettings.OpenTypeDesignerLayoutMode ? Qt::Checked : Qt::Unchecked);
    const TOpenTypeFeatureTagRecList *tags = ProgramFeatureTags();
    QStringList listed;
    for (const auto &feature : aFeatureSet.Features()) {
        const QString tag = FeatureTagToText(feature->Tag());
        // A feature set can hold several features with the same tag. The first one stands for them
        // all, since checks are kept by tag.
        if (listed.contains(tag))
            continue;
        listed.append(tag);
        auto *item = new QListWidgetItem(tag, &aList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The item holds a plain pointer that it does not own. TakeCheckedPreviewFeatures follows
        // it, so the list must be refilled before the features of aFeatureSet go away.
        item->setData(Qt::UserRole, QVariant::fromValue<void *>(feature.get()));
        item->setCheckState(tags && tags->Contains(TOpenTypeFeatureTagRec::FromSignature(feature->Tag()))
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
}

void TakeCheckedPreviewFeatures(const QListWidget &aList, TAppSettings &aSettings)
{
    bool layoutMode = false;
    TOpenTypeFeatureTagRecList *tags = ProgramFeatureTags();
    // Emptied first and then rebuilt from the checks, so active tags that the check list does not
    // show are dropped here.
    if (tags)
        tags->Clear();
    for (int i = 0; i < aList.count(); ++i) {
        const QListWidgetItem &item = *aList.item(i);
        if (item.checkState() != Qt::Checked)
            continue;
        if (TOpenTypeFeature *feature = FeatureOfItem(item); feature && tags)
            tags->AddFeature(TOpenTypeFeatureTagRec::FromSignature(feature->Tag()));
        else if (item.text() == kShaperItem)
            layoutMode = true;
    }
    aSettings.OpenTypeDesignerLayoutMode = layoutMode;
}

void FitPreviewFeatureColumns(QListWidget &aList, int aPixelsPerInch)
{
    // At 144 PPI this gives 70 * 144 / 96 = 105 pixels. The lower bound of 1 keeps the next line
    // from dividing by zero.
    const int columnWidth = std::max(1, int(std::lround(kFeatureColumnWidth * aPixelsPerInch / 96.0)));
    const int columns = std::max(1, aList.width() / columnWidth);
    // The column count comes from the whole widget, but the cells share the viewport, which can be
    // narrower. A list 300 wide with a 280 viewport at 96 PPI gets 300 / 70 = 4 columns of 70
    // pixels.
    aList.setGridSize(
        QSize(std::max(1, aList.viewport()->width() / columns), aList.fontMetrics().height() + 4));
}

void ApplyPreviewFeatures(TGlyphRun &aRun, TOpenTypeFeatureSet &aFeatureSet, const TScriptLanguageInfo &aInfo,
                          bool aLayoutMode, int aAlternateIndex)
{
    // A private copy: a feature-settings directive in the text changes the
    // list for the segments after it, never the program's list.
    TOpenTypeFeatureTagRecList tags;
    if (const TOpenTypeFeatureTagRecList *global = ProgramFeatureTags())
        tags.Assign(*global);
    for (int i = 0; i < aRun.Count(); ++i) {
        if (aInfo.IsValid())
            ApplyToRunSL(aFeatureSet, aInfo.Script, aInfo.Language, aLayoutMode, aAlternateIndex, tags, *aRun[i]);
        else
            ApplyToRun(aFeatureSet, *aRun[i], tags, aLayoutMode, aAlternateIndex);
    }
}

int LayOutPreviewRun(TGlyphRun &aRun, const TDoubleRect &aRect, const TCoordinatePoint &aOrigin,
                     TGlyphDrawMode aDrawMode, const TBaseLayer *aLayer, bool aVertical, double aScale)
{
    // The run must already have its font container, as the pointer is followed unchecked. Without
    // aLayer the default master supplies the metrics.
    TFontContainer &font = *aRun.FontContainer();
    const TBaseLayer *layer = aLayer ? aLayer : font.FontMasters().DefaultMaster();
    if (!layer)
        return 0;
    // Kept in a local until the end, since metrics is read from this instance throughout the
    // layout.
    const std::unique_ptr<TMetricsInstance> instance = font.FontMasters().MetricsNeeded(*layer);
    const TVariationMetrics &metrics = instance->Metrics();
    const int safeLineHeight = font.GetSafeLineHeight(metrics);
    const TRunLayoutMetrics lines{double(metrics.WinAscent()), -double(metrics.WinDescent()), double(safeLineHeight)};
    aRun.CalcPositions(aRect, aOrigin, aDrawMode, false, true, lines, aVertical ? wmVerticalRL : wmHorizontalTB, true,
                       false, aScale);
    // Font units become pixels through aScale: a line height of 2400 at 0.02 gives 48. A negative
    // product is raised to 0.
    return std::max(0, int(std::lround(safeLineHeight * aScale)));
}

int FitPreviewScrollBar(QScrollBar &aBar, int aLines, int aLineHeight, int aHeight, int aMargin)
{
    const QSignalBlocker block(aBar);
    // Ten lines of 20 pixels in a height of 110 with a margin of 5 leave 100 / 20 = 5 visible
    // lines, hence a maximum of 20 * (10 - 5) = 100. A line height of 0 counts as everything
    // fitting, which avoids the division.
    const int visible = aLineHeight > 0 ? (aHeight - 2 * aMargin) / aLineHeight : aLines;
    if (visible >= aLines) {
        aBar.setRange(0, 1);
        aBar.setPageStep(1);
        aBar.setValue(0);
        return 0;
    }
    // The bar's maximum leaves the page out: the last position shows the
    // last line at the bottom; every step is a whole line.
    aBar.setRange(0, aLineHeight * (aLines - visible));
    aBar.setPageStep(std::max(aHeight, aLineHeight));
    aBar.setSingleStep(aLineHeight);
    // setRange has already pulled an old position into the new range, so the scroll position
    // survives a refit where it can. Signals are blocked here, so the caller learns the position
    // only from this result.
    return aBar.value();
}

void ScrollPreviewBy(QScrollBar &aBar, int aDelta)
{
    // std::clamp requires that its lower bound does not exceed the upper one.
    const int maximum = std::max(aBar.minimum(), aBar.maximum());
    aBar.setValue(std::clamp(aBar.value() + aDelta, aBar.minimum(), maximum));
}

QString PreviewGlyphNames(const TGlyphRun &aRun)
{
    QString names;
    for (int i = 0; i < aRun.Count(); ++i) {
        const TScriptSegment &segment = *aRun[i];
        // Segments are joined without a break: one with A and B followed by one with C gives
        // "/A/B/C". A run without glyphs gives an empty string.
        for (int g = 0; g < segment.Count(); ++g)
            names += QLatin1Char('/') + segment[g]->GlyphName();
    }
    return names;
}

} // namespace vt::shell
