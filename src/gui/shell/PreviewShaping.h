// What the program's previews of shaped text share: the feature presets and
// the feature check list over the program-wide list of active features, the
// shaping of a run with those features, its layout for a picture with the
// scroll bar that pages through its lines, and the glyph names it produced.
// The main window's Preview panel and the OpenType designer's preview both
// build on these, so a preset or a check means the same in either.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QString>

class QListWidget;
class QScrollBar;

namespace vt {
class TBaseLayer;
class TFontContainer;
class TGlyphRun;
class TOpenTypeFeatureSet;
struct TScriptLanguageInfo;
}

namespace vt::shell {

class TAppSettings;

// The entries of the feature preset list, in list order.
enum TPreviewPreset : int { ppCustom, ppDefault, ppKerning, ppNone, ppAllKnown };
QStringList PreviewPresetTexts();
// The preset that names the program-wide active feature list as it stands:
// "Custom" while it holds tags, "None" when it is empty.
TPreviewPreset PresetOfProgramFeatures();

// A preset chosen: the shaping engine for "Default" only, basic layout for
// every other preset; every preset but "Custom" rewrites the program-wide
// active feature list.
void ApplyPreviewPreset(int aPreset, TAppSettings &aSettings);
// Refills aList: "_shaper", checked with the shaping engine, then each
// feature tag of aFeatureSet once, checked when the program-wide list has it.
void FillPreviewFeatureList(QListWidget &aList, TOpenTypeFeatureSet &aFeatureSet, const TAppSettings &aSettings);
// The checked entries of aList become the program-wide list, in list order;
// the shaping engine is on exactly when "_shaper" is checked.
void TakeCheckedPreviewFeatures(const QListWidget &aList, TAppSettings &aSettings);
// Columns of 70 pixels at 96 PPI, at least one.
void FitPreviewFeatureColumns(QListWidget &aList, int aPixelsPerInch);

// Applies aFeatureSet to every segment of the prepared aRun with a copy of
// the program-wide list: with the script and language of aInfo when it is
// valid, else the segments' own scripts.
void ApplyPreviewFeatures(TGlyphRun &aRun, TOpenTypeFeatureSet &aFeatureSet, const TScriptLanguageInfo &aInfo,
                          bool aLayoutMode, int aAlternateIndex);
// Positions aRun for a picture with the metrics of aLayer; answers the
// line height in pixels, 0 when nothing can be laid out.
int LayOutPreviewRun(TGlyphRun &aRun, const TDoubleRect &aRect, const TCoordinatePoint &aOrigin,
                     TGlyphDrawMode aDrawMode, const TBaseLayer *aLayer, bool aVertical, double aScale);
// The scroll bar over aLines lines of aLineHeight pixels in a picture of
// aHeight pixels less twice aMargin: a thumb only when they do not fit,
// scrolling whole lines. Answers how far the run is to be scrolled up.
int FitPreviewScrollBar(QScrollBar &aBar, int aLines, int aLineHeight, int aHeight, int aMargin);
// Moves aBar by aDelta, kept within its range.
void ScrollPreviewBy(QScrollBar &aBar, int aDelta);
// Every glyph of every segment as "/" and its name, without separators.
QString PreviewGlyphNames(const TGlyphRun &aRun);

} // namespace vt::shell
