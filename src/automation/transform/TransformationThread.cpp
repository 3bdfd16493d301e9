/*
 * Runs a parsed script over a set of glyphs that the steps share and may replace as they go.
 * Perform fills the initial selection, passes each step to performStep in script order, and
 * afterwards applies the italic metrics and names that an italic step requested. Range and insert
 * steps rewrite the selection, so their place in the script decides which glyphs the later steps
 * touch. Stop requests are polled between steps and between glyphs, and glyphs are recorded before
 * a step changes them.
 */
#include "automation/transform/TransformationThread.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/utils.loop.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <QDateTime>

#include <algorithm>

namespace vt {

namespace {

// Selects the half-open range aFirst to aEnd - 1 in place of what was selected. With 200 glyphs
// before an insert and 203 after it, glyphs 200, 201 and 202 are selected; equal bounds leave
// nothing selected.
void selectFrom(TSelectedGlyphList &aRange, int aFirst, int aEnd)
{
    aRange.Clear();
    for (int g = aFirst; g < aEnd; ++g)
        aRange.SetSelected(g, true);
}

// Names read without range expansion go to the controller one by one, so
// that a name such as "a-c" stays one name there.
QString namesAsWritten(const QString &aGlyphNames)
{
    QStringList names;
    ExpandGlyphRanges(aGlyphNames, names, false);
    QStringList quoted;
    for (const QString &name : names)
        quoted << QuoteGlyphName(name);
    return quoted.join(u'\n');
}

} // namespace

TTransformationThread::TTransformationThread(const TTransformationJob &aJob) : TTransformationWorker(aJob)
{
    // LoadFromXml takes bytes, and UTF-8 matches the encoding that ToXml declares. Its exceptions
    // leave through this constructor, so no worker exists for a script that fails to load.
    fTransformProgram.LoadFromXml(aJob.fProgram.toUtf8());
}

bool TTransformationThread::stopRequested()
{
    return CheckAbort() || Terminated();
}

// The masters whose metrics and names updateItalic may change, in font order. The glyph steps
// don't use this list; they get the job's target and layer directly. With the active layer as
// target and no layer given, the list is empty.
QList<TFontMaster *> TTransformationThread::targetMasters() const
{
    const TFontMasters &masters = Job().fManager->FontContainer().FontMasters();
    QList<TFontMaster *> result;
    for (int m = 0; m < masters.Count(); ++m) {
        TFontMaster *master = masters.Items(m);
        switch (Job().fTarget) {
        case stActiveLayer: {
            // An instance shown is worked on through the master at its
            // location, so that master is the one the run may change.
            const TBaseLayer *layer = Job().fLayer;
            if (layer && (layer == master || (!layer->IsMaster() && layer->Tuple() == master->Tuple())))
                result << master;
            break;
        }
        case stAllLayers: result << master; break;
        case stVisibleLayers:
            if (master->Visible())
                result << master;
            break;
        default: break;
        }
    }
    return result;
}

void TTransformationThread::Perform(TTransformRecordWriter &aWriter)
{
    // Set to true again on the last line alone, so an exception on the way leaves it false.
    fSuccess = false;
    TFontContainer &font = Job().fManager->FontContainer();
    const QList<TFontMaster *> masters = targetMasters();
    if (!Job().fSelectedOnly)
        selectFrom(Selection(), 0, font.Count());
    ReportProgress(QStringLiteral("Preparing the glyphs"), 0);
    bool updateItalicMetrics = false;
    double italicAngle = 0;
    for (int i = 0; i < fTransformProgram.Count() && !stopRequested(); ++i) {
        TBaseTransformFeature &feature = fTransformProgram.Get(i);
        // The step itself still runs below like the others; here its wishes for the whole font are
        // noted for later. With several italic steps the last one decides both values. The sign is
        // turned, so an Angle of 12 is stored as -12, the usual font notation for a slant to the
        // right.
        if (feature.Feature() == fEffectsItalic) {
            const auto &italic = static_cast<const TTransformFeatureEffectsItalic &>(feature);
            updateItalicMetrics = italic.UpdateMetrics;
            italicAngle = -italic.Angle;
        }
        performStep(feature, i, aWriter);
    }
    // A stop ends the loops here and in performStep quietly, so it has to be asked for again
    // before the font-wide changes below.
    if (stopRequested())
        RaiseAborted();
    if (updateItalicMetrics)
        updateItalic(italicAngle, masters);
    font.FontSettingsChanged();
    font.ForceSyncSelection();
    fSuccess = true;
}

void TTransformationThread::performStep(TBaseTransformFeature &aFeature, int aStep, TTransformRecordWriter &aWriter)
{
    TTrueTypeFontManager &manager = *Job().fManager;
    TFontContainer &font = manager.FontContainer();
    TSelectedGlyphList &range = Selection();
    switch (aFeature.Feature()) {
    case fGlyphOverrideRangeByCodepoints: {
        range.Clear();
        TCharacterSelection codepoints;
        codepoints.AssignCharactersEx(static_cast<const TTransformFeatureGlyphText &>(aFeature).Text);
        // Codepoints without a glyph in the font are passed over; if none has one, the range stays
        // empty and later glyph steps do nothing.
        for (int codepoint : codepoints) {
            const int glyph = font.GlyphIndexByCodepoint(codepoint);
            if (glyph >= 0)
                range.SetSelected(glyph, true);
        }
        break;
    }
    case fGlyphOverrideRangeByGlyphNames: {
        range.Clear();
        QStringList names;
        ExpandGlyphRanges(static_cast<const TTransformFeatureGlyphText &>(aFeature).Text, names, true);
        for (const QString &name : names) {
            const int glyph = font.GlyphIndexByName(name);
            if (glyph >= 0)
                range.SetSelected(glyph, true);
        }
        break;
    }
    case fGlyphInsertGlyphs: {
        const auto &insert = static_cast<const TTransformFeatureGlyphText &>(aFeature);
        // The count before the insert marks where the new glyphs begin, so it must be taken before
        // the manager is called.
        const int first = font.Count();
        range.Clear();
        // With the flag set the text goes on as written, ranges included; without it each name is
        // quoted first.
        manager.TransformGlyphInsertGlyphs(insert.Flag ? insert.Text : namesAsWritten(insert.Text));
        selectFrom(range, first, font.Count());
        break;
    }
    case fGlyphInsertCharacters: {
        const auto &insert = static_cast<const TTransformFeatureGlyphText &>(aFeature);
        const int first = font.Count();
        // The flag decides whether the new glyphs replace the selection. Without it, later steps
        // go on with the glyphs selected before.
        if (insert.Flag)
            range.Clear();
        manager.TransformGlyphInsertCharacters(insert.Text);
        if (insert.Flag)
            selectFrom(range, first, font.Count());
        break;
    }
    case fGlyphCompleteComposites: {
        // Records the whole font, not just the range, before the manager's call.
        for (int g = 0; g < font.Count(); ++g)
            aWriter.RecordGlyph(g);
        const int mechanism = static_cast<const TTransformFeatureGlyphCompleteComposites &>(aFeature).Mechanism;
        // The clamp keeps the cast within 0 to 3: a mechanism of 7 becomes 3, and -1 becomes 0.
        manager.TransformCompleteComposites(TCompleteCompositesAction(std::clamp(mechanism, 0, 3)), range);
        break;
    }
    case fOtherComments: break;
    default: {
        // A selection handed in keeps its own order until looked into.
        QList<int> glyphs = range.Values();
        std::sort(glyphs.begin(), glyphs.end());
        // Widened before multiplying, so that many glyphs times many steps can't overflow an int.
        // An empty range gives a total of 0, but then the loop with the division never runs.
        const qint64 total = qint64(glyphs.size()) * fTransformProgram.Count();
        for (int k = 0; k < glyphs.size() && !stopRequested(); ++k) {
            // Earlier steps count as if they had covered the present range. With 50 glyphs, 4
            // steps, aStep 1 and k 25, done is 75 of 200, or 37.5, reported as 38.
            const qint64 done = qint64(glyphs.size()) * aStep + k;
            ReportProgress(QStringLiteral("Transforming glyphs"), RoundHalfEven(double(done) * 100 / double(total)));
            // Must come before Perform, or the record would hold the glyph as already transformed.
            aWriter.RecordGlyph(glyphs[k]);
            aFeature.Perform(font, glyphs[k], Job().fTarget, Job().fLayer);
        }
        break;
    }
    }
}

void TTransformationThread::updateItalic(double aAngle, const QList<TFontMaster *> &aMasters)
{
    TFontContainer &font = Job().fManager->FontContainer();
    TGlyphContainer *letterI = nullptr;
    // U+0049 is the capital I. The pointer stays null if the lookup sets no glyph, and the caret
    // offset is then left as it is.
    font.GlyphByCodepoint(0x0049, letterI);
    TVarInstances &instances = font.VarInstances();
    for (TFontMaster *master : aMasters) {
        // Angle, caret slope and caret offset are set on the primary master alone; the names below
        // change for each master given.
        if (master->IsPrimary()) {
            master->MetricsEx().SetItalicAngle(aAngle);
            // Rise 1 and run 0 describe an upright caret, the starting values handed to the
            // conversion.
            int rise = 1;
            int run = 0;
            ItalicAngleToCaretSlope(font.UnitsPerEm(), rise, run, aAngle);
            master->Metrics().SetCaretSlopeRise(rise);
            master->Metrics().SetCaretSlopeRun(run);
            if (letterI)
                font.CalcCaretOffset(*master, *letterI);
        }
        master->SetName(MakeItalicStyleName(master->Name()));
        for (int i = 0; i < instances.Count(); ++i) {
            TVarInstance &instance = *instances.Items(i);
            // An instance is renamed when it sits exactly at the master's coordinates; instances
            // in between keep their names.
            if (instance.Coordinates().Equals(master->Coordinates()))
                instance.StyleName().SetDefaultName(MakeItalicStyleName(instance.StyleName().DefaultName()));
        }
    }
}

void InitializeTransformUnit()
{
    RegisterTransformSnippets();
    // Each session of the program moves points its own way; the tool and
    // the tests seed the generator themselves for repeatable runs.
    SetTransformRandomSeed(quint32(QDateTime::currentMSecsSinceEpoch()));
    TTransformationWorker::SetFactory(
        [](const TTransformationJob &aJob) { return std::make_unique<TTransformationThread>(aJob); });
}

void FinalizeTransformUnit()
{
    // An empty factory takes the place of the one that creates TTransformationThread.
    TTransformationWorker::SetFactory({});
}

} // namespace vt
