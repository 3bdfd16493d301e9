/*
 * Changes glyph metrics in dependency order and records the old ones for undo. PerformFont marks
 * the selected glyphs gsChanging, then passes over them until no more can be changed; changeGlyph
 * lets a glyph wait while one it depends on still carries the mark. The marks on the glyphs are
 * thus the shared state that steers the order. UndoFont reads and checks the whole record before
 * it touches a glyph, then writes the present state and restores the old one, layer by layer.
 */
#include "document/ActionFontBaseMetrics.h"

#include "document/FontContainer.h"
#include "model/outlines/BasicExpression.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QStringList>

#include <array>

namespace vt {

namespace {

// The order counts: the state routines work by position and store the side-bearing value along
// with the first entry.
constexpr std::array<TExpressionDestination, 3> kHorizontal{edLSB, edRSB, edAW};
constexpr std::array<TExpressionDestination, 3> kVertical{edTSB, edBSB, edAH};

// The glyph names an expression refers to, found by evaluating it with a
// callback that answers every name with 0.
void collectNames(const QString &aExpression, TExpressionDestination aDestination, QStringList &aNames)
{
    if (aExpression.isEmpty())
        return;
    TBasicExpression expression(
        [&aNames](TBasicExpression &, TExpressionDestination, const QString &aFunction, const QStringList &aParams,
                  bool &aValid, double &aValue) {
            aValid = true;
            aValue = 0;
            // The first parameter is taken as a glyph name, except for "self" and "snap". A call
            // with the parameters A and 10 adds A to the list.
            if (aFunction != QLatin1String("self") && aFunction != QLatin1String("snap") && !aParams.isEmpty())
                aNames.append(aParams.first());
        },
        aDestination);
    // The result is of no interest; the names gathered by the callback are.
    expression.Process(aExpression);
}

[[noreturn]] void raiseRecordError()
{
    throw EStreamReadError(QStringLiteral("Stream read error"));
}

// The states of the glyphs this glyph's layers depend on: the glyphs their
// components place and those their metric expressions name.
TGlyphContainerStates dependencyStates(TFontContainer &aFont, TGlyphContainer &aGlyph)
{
    TGlyphContainerStates states = aGlyph.Layers().HasChangingDependancy();
    QStringList names;
    // Covers the horizontal and the vertical metrics, whichever group is being changed, so a glyph
    // also waits for names in the other group.
    for (int m = edLSB; m <= edAH; ++m) {
        const auto metric = TExpressionDestination(m);
        collectNames(aGlyph.GlyphExpression(metric), metric, names);
        for (int i = 0; i < aGlyph.Layers().Count(); ++i)
            collectNames(aGlyph.Layers().Items(i)->Metrics().ExpressionInEffect(metric), metric, names);
    }
    names.removeDuplicates();
    for (const QString &name : names) {
        TGlyphContainer *other = nullptr;
        // Unknown names are passed over. The glyph itself is left out because it would otherwise
        // see its own gsChanging mark and wait for itself without end.
        if (aFont.GlyphByName(name, other) && other != &aGlyph)
            states = states + other->fStates;
    }
    return states;
}

} // namespace

void MoveToLeftSideBearing(TOutlineMetrics &aMetrics, double aLSB)
{
    // With a side-bearing of 12.4 and a target of 20, the gap of 7.6 rounds to 8: the outline ends
    // at 20.4 and an advance of 500 becomes 508. A gap that rounds to 0 leaves everything alone.
    const double move = double(RoundToInt(aLSB - aMetrics.ValueLSBSlanted()));
    if (move == 0)
        return;
    aMetrics.ApplyHorizontalOffset(move);
    aMetrics.InitAW(aMetrics.ValueAW() + move);
}

void SetSideBearings(TOutlineMetrics &aMetrics, int aLSB, int aRSB)
{
    MoveToLeftSideBearing(aMetrics, aLSB);
    // Runs after the move, which has already altered the advance. With an advance of 508, a right
    // side-bearing of 30 and a target of 50, the advance becomes 528.
    aMetrics.InitAW(aMetrics.ValueAW() + aRSB - aMetrics.ValueRSBSlanted());
}

QList<TGlyphLayerMaster *> TActionFontBaseMetrics::affectedLayers(TGlyphContainer &aGlyph) const
{
    QList<TGlyphLayerMaster *> result;
    TGlyphLayers &layers = aGlyph.Layers();
    if (fEditAcrossLayers) {
        for (int i = 0; i < layers.Count(); ++i)
            result.append(layers.Items(i));
        return result;
    }
    // The list stays empty if no instance is shown, if its layer is not a master or if the glyph
    // has no layer for that master.
    TBaseLayer *shown = fSelectedLayerInstance ? fSelectedLayerInstance->Layer() : nullptr;
    if (shown && shown->IsMaster())
        if (TGlyphLayerMaster *layer = layers.FindByMaster(shown->AsMaster()))
            result.append(layer);
    return result;
}

void TActionFontBaseMetrics::PrepareGlyph(TGlyphContainer &aGlyph)
{
    // Uses the same choice of layers as changeGlyph, so hinting is removed just where the metrics
    // are about to change.
    for (TGlyphLayerMaster *layer : affectedLayers(aGlyph))
        layer->DoStateChange({lsRemoveHinting}, {});
}

void TActionFontBaseMetrics::writeLayerState(TGlyphLayerMaster &aLayer, QIODevice &aStream) const
{
    const TOutlineMetrics &metrics = aLayer.Metrics();
    const auto &group = isVertical() ? kVertical : kHorizontal;
    // The layout is target, expression, side-bearing, target, expression, target, expression,
    // advance. readLayerState has to follow any change made here.
    for (int i = 0; i < 3; ++i) {
        fdt::WriteInteger(aStream, metrics.Target(group[size_t(i)]));
        fdt::WriteString(aStream, metrics.Expression(group[size_t(i)]));
        // The horizontal value is the slanted one because MoveToLeftSideBearing measures against
        // the same value on restore.
        if (i == 0)
            fdt::WriteDouble(aStream, isVertical() ? metrics.ValueTSB() : metrics.ValueLSBSlanted());
    }
    fdt::WriteDouble(aStream, isVertical() ? metrics.ValueAH() : metrics.ValueAW());
}

TActionFontBaseMetrics::TLayerState TActionFontBaseMetrics::readLayerState(QIODevice &aStream)
{
    TLayerState state;
    for (int i = 0; i < 3; ++i) {
        const qint32 target = fdt::ReadInteger(aStream);
        // Checked as a plain number, before the cast could produce a target outside the
        // enumeration.
        if (target < etGlyph || target > etReset)
            raiseRecordError();
        state.targets[size_t(i)] = TExpressionTarget(target);
        state.expressions[size_t(i)] = fdt::ReadString(aStream);
        if (i == 0)
            state.side = fdt::ReadDouble(aStream);
    }
    state.advance = fdt::ReadDouble(aStream);
    return state;
}

void TActionFontBaseMetrics::applyLayerState(TGlyphLayerMaster &aLayer, const TLayerState &aState) const
{
    TOutlineMetrics &metrics = aLayer.Metrics();
    const auto &group = isVertical() ? kVertical : kHorizontal;
    for (size_t i = 0; i < 3; ++i) {
        metrics.SetTarget(group[i], aState.targets[i]);
        metrics.SetExpression(group[i], aState.expressions[i]);
    }
    if (isVertical()) {
        metrics.InitVerticalMetrics(aState.side, aState.advance);
    } else {
        // The move alters the advance as well, so the recorded advance is set after it.
        MoveToLeftSideBearing(metrics, aState.side);
        metrics.InitAW(aState.advance);
    }
}

bool TActionFontBaseMetrics::changeGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    const TGlyphContainerStates states = dependencyStates(*fFontContainer, aGlyph);
    // Nothing has been written yet, so a waiting glyph leaves no trace in the record and can be
    // tried again in the next pass.
    if (states.Contains(gsChanging))
        return false;
    const bool refresh = states.Contains(gsChanged);
    fdt::WriteInteger(aStream, aGlyph.GetGlyphIndex());
    const QList<TGlyphLayerMaster *> layers = affectedLayers(aGlyph);
    // A position of -1 says that no layer state follows; readEntry depends on this.
    if (!fEditAcrossLayers)
        fdt::WriteInteger(aStream, layers.isEmpty() ? -1 : aGlyph.Layers().IndexOf(layers.first()));
    for (TGlyphLayerMaster *layer : layers) {
        writeLayerState(*layer, aStream);
        if (refresh)
            layer->Outline()->Changed();
        ApplyToLayer(*layer);
    }
    // Dropping gsChanging releases the glyphs that wait for this one. It happens even when the
    // glyph had no layer to change, as its entry has been written.
    aGlyph.ChangeStates({gsChanged}, {gsChanging});
    return true;
}

void TActionFontBaseMetrics::PerformFont(QIODevice &aStream)
{
    fdt::WriteInteger(aStream, fGlyphProperty);
    fdt::WriteBoolean(aStream, fEditAcrossLayers);
    // The number of entries is known only after the passes, so a 0 holds the place until it is
    // overwritten. The stream must therefore allow seeking.
    const qint64 countPosition = aStream.pos();
    fdt::WriteInteger(aStream, 0);
    QList<TGlyphContainer *> glyphs;
    for (int i = 0; i < fSelectedGlyphList->Count(); ++i) {
        TGlyphContainer *glyph = fFontContainer->Items(fSelectedGlyphList->Items(i));
        // All marks are set before the first change, since changeGlyph judges by the marks of the
        // other glyphs.
        glyph->ChangeStates({gsChanging}, {});
        glyphs.append(glyph);
    }
    qint32 entries = 0;
    // If A depends on B and B on C, with the glyphs in the order A, B, C, the first pass changes
    // C, the second B and the third A; the fourth changes nothing and ends the loop. Each pass
    // that continues clears at least one mark, so the loop must end.
    for (bool changed = true; changed;) {
        changed = false;
        for (TGlyphContainer *glyph : glyphs) {
            if (!glyph->fStates.Contains(gsChanging) || !changeGlyph(*glyph, aStream))
                continue;
            changed = true;
            ++entries;
        }
    }
    QStringList cycle;
    // Glyphs still marked belong to a cycle or wait for one that does. Their marks are cleared, or
    // later runs would find them still changing.
    for (TGlyphContainer *glyph : glyphs) {
        if (!glyph->fStates.Contains(gsChanging))
            continue;
        cycle.append(glyph->DisplayName());
        glyph->ChangeStates({}, {gsChanging});
    }
    if (!cycle.isEmpty())
        AddWarning(QStringLiteral("Metric expressions refer to each other in a cycle; unchanged: %1")
                       .arg(cycle.join(QStringLiteral(", "))));
    const qint64 end = aStream.pos();
    aStream.seek(countPosition);
    fdt::WriteInteger(aStream, entries);
    // Returns to the end so that anything written later follows the entries instead of overwriting
    // them.
    aStream.seek(end);
}

void TActionFontBaseMetrics::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    const qint32 property = fdt::ReadInteger(aIn);
    if (property < gpUndefined || property > gpAH)
        raiseRecordError();
    // Both fields are taken from the record before the entries, as readEntry and isVertical depend
    // on them.
    fGlyphProperty = TGlyphProperty(property);
    fEditAcrossLayers = fdt::ReadBoolean(aIn);
    const qint32 count = fdt::ReadInteger(aIn);
    // A glyph has at most one entry, so a count above the number of glyphs cannot be right.
    if (count < 0 || count > fFontContainer->Count())
        raiseRecordError();
    QList<TGlyphEntry> entries;
    for (qint32 e = 0; e < count; ++e)
        entries.append(readEntry(aIn));
    fdt::WriteInteger(aOut, fGlyphProperty);
    fdt::WriteBoolean(aOut, fEditAcrossLayers);
    fdt::WriteInteger(aOut, count);
    // A glyph's state was recorded after the glyphs it depends on had
    // changed, so the entries go back last to first: a composite returns
    // while its components still stand where its state was taken.
    for (qsizetype e = entries.size() - 1; e >= 0; --e) {
        const TGlyphEntry &entry = entries[e];
        TGlyphContainer &glyph = *fFontContainer->Items(entry.glyph);
        TGlyphLayers &layers = glyph.Layers();
        // The new record lists the glyphs in reverse: entries read as C, B, A are written as A, B,
        // C. Going through that one last to first gives C, B, A again, the order of the first
        // change.
        fdt::WriteInteger(aOut, entry.glyph);
        if (!fEditAcrossLayers)
            fdt::WriteInteger(aOut, entry.position);
        // A position of -1 comes with an empty list of states, so the loop below does not run and
        // the number is not used as an index.
        const int first = fEditAcrossLayers ? 0 : entry.position;
        for (qsizetype i = 0; i < entry.layers.size(); ++i) {
            TGlyphLayerMaster &layer = *layers.Items(first + int(i));
            layer.Outline()->Changed();
            // The present state has to be written before the recorded one replaces it.
            writeLayerState(layer, aOut);
            applyLayerState(layer, entry.layers[i]);
        }
        glyph.ChangeStates({gsChanged}, {});
    }
}

TActionFontBaseMetrics::TGlyphEntry TActionFontBaseMetrics::readEntry(QIODevice &aIn) const
{
    TGlyphEntry entry;
    entry.glyph = fdt::ReadInteger(aIn);
    if (!fFontContainer->ValidGlyphId(entry.glyph))
        raiseRecordError();
    // Across layers the record holds no layer count, so the glyph must have as many layers now as
    // when it was recorded.
    const int layerCount = fFontContainer->Items(entry.glyph)->Layers().Count();
    int states = layerCount;
    if (!fEditAcrossLayers) {
        entry.position = fdt::ReadInteger(aIn);
        // Here -1 is valid and means that no state is to be read; other values must name a layer
        // of the glyph.
        if (entry.position < -1 || entry.position >= layerCount)
            raiseRecordError();
        states = entry.position >= 0 ? 1 : 0;
    }
    for (int i = 0; i < states; ++i)
        entry.layers.append(readLayerState(aIn));
    return entry;
}

} // namespace vt
