// Applying a feature set to a script segment: choosing the script and
// language system for the segment, the segment's own steps around the
// features (trace, script preprocessing, glyph-type checks) and the walk of
// each lookup over the segment. The feature set lives below the glyph run,
// so these are free operations of the shaping library rather than members
// of the set.
//
// Two modes: the staged mode applies the features in the stages a shaping
// engine uses (GSUB stages, then one GPOS stage; the requested tags widen
// the last stage of each table); the lookup-order mode applies, for each
// lookup of the set in list order, GSUB kinds first, then GPOS kinds, the
// lookup once when a requested feature of the language system refers to it.
#pragma once

#include "framework/Exception.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureExList;
class TOpenTypeFeatureSet;
class TScriptSegment;

VT_DECLARE_EXCEPTION(EShapingOutOfTime, Exception);

// The script of the segment's tag with a default language system, else
// 'DFLT' with its default language system, else none; then ApplyToRunSL.
//
// The caller passes one tag list to every segment of a run: a segment made
// by a feature-settings directive changes it for the segments after it.
void ApplyToRun(TOpenTypeFeatureSet &aFeatureSet, TScriptSegment &aSegment,
                TOpenTypeFeatureTagRecList &aFeatureTags, bool aShaperMode, int aAlternateIndex);
// Either of aScript and aLanguage may be none. aShaperMode asks for the
// staged application.
void ApplyToRunSL(TOpenTypeFeatureSet &aFeatureSet, TOpenTypeFeatureScript *aScript,
                  TOpenTypeFeatureLanguage *aLanguage, bool aShaperMode, int aAlternateIndex,
                  TOpenTypeFeatureTagRecList &aFeatureTags, TScriptSegment &aSegment);

// The staged application of the language system's feature entries: each
// lookup runs at most once per table.
void ApplyStaged(TOpenTypeFeatureSet &aFeatureSet, TOpenTypeFeatureExList &aEntries,
                 const TOpenTypeFeatureTagRecList &aTags, int aAlternateIndex, TScriptSegment &aSegment);

// Tries the lookup's subtables at one index, in order, until one is taken.
bool ApplyLookupAt(TAbstractFeatureSetLookup &aLookup, TScriptSegment &aSegment, int aIndex, int aAlternateIndex);
// Walks the segment once with the lookup. Raises EShapingOutOfTime
// ("Shaping engine out of time") when the segment's time is up.
void ApplyLookupToRunFull(TAbstractFeatureSetLookup &aLookup, TScriptSegment &aSegment, int aAlternateIndex);

} // namespace vt
