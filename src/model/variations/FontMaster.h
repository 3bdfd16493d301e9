// TFontMaster: a master of a variable font, at a location of the design
// space, with its name and, for a primary master, its own font-wide metrics.
// An intermediate (sparse) master takes its metrics by interpolation.
// Tuple and coordinates describe the same location: setting one recomputes
// the other through the font's axes.
#pragma once

#include "model/variations/BaseLayer.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QIODevice>
#include <QString>
#include <array>
#include <memory>

namespace vt {

class TDSLocation;
class TFontMasters;

enum TMasterState : quint8 { msProcessed };
using TMasterStates = TEnumSet<TMasterState, quint8>;

// The display colours of masters, chosen by item index modulo 12 (ARGB).
inline constexpr std::array<TAlphaColor, 12> MasterColors = {
    0xFFB94030, 0xFF558416, 0xFF2A3BAB, 0xFFB24A90, 0xFFB19C1D, 0xFF497D87,
    0xFFDC762E, 0xFFA66712, 0xFF5E3DB7, 0xFFE9BC30, 0xFF9DBA24, 0xFF5083DE,
};

class TFontMaster : public TBaseLayer {
public:
    explicit TFontMaster(TFontMasters *aOwner);
    ~TFontMaster() override;

    const TVarTuple &Tuple() const override { return fTuple; }
    TLayerType LayerType() const override { return fLayerType; }
    QString Name() const override { return fName; }
    const TFontMaster *FontMasterOf() const override { return this; }

    TFontMasters *Owner() const { return fOwner; }
    QString ID() const { return fID; }
    void SetID(const QString &aID) { fID = aID; }
    bool IsPrimary() const { return fLayerType == ltPrimaryMaster; }
    TVariationMetrics &Metrics() const { return *fMetrics; }
    TMetricsExtended &MetricsEx() const { return *fMetricsEx; }
    const TVarCoordinates &Coordinates() const { return fCoordinates; }
    bool Visible() const { return fVisible; }
    void SetVisible(bool aVisible) { fVisible = aVisible; }
    TAlphaColor Color() const { return fColor; }
    void SetColor(TAlphaColor aColor) { fColor = aColor; }
    bool Selected() const { return fSelected; }
    void SetSelected(bool aSelected) { fSelected = aSelected; }
    QString Note() const { return fNote; }
    void SetNote(const QString &aNote) { fNote = aNote; }
    TMasterStates States() const { return fStates; }
    bool MarkedForDeletion() const { return fMarkedForDeletion; }

    // Copies all but ID, selection, states and deletion mark; metrics only
    // when the copy is primary.
    void Assign(const TFontMaster &aSource);
    // Design coordinates at 1e-5 precision, ties by name (ordinal).
    int Compare(const TFontMaster &aMaster) const;

    void SetTuple(const TVarTuple &aTuple);
    void SetCoordinates(const TVarCoordinates &aCoordinates);
    // Coordinates from the tuple, extrapolation allowed.
    void RecalcCoordinates();
    void RecalcTuple();
    void SetName(const QString &aName) { fName = aName; }
    void SetNameFromCoordinates();
    // Every used axis's coordinate within 1e-4 of the location's value for the
    // axis (its default when the location has none).
    bool MatchLocation(const TDSLocation &aLocation) const;
    void ForceColor();
    // An upright caret (run 0, rise 1) has no offset.
    void NormalizeCaret();
    void MarkForDeletion() { fMarkedForDeletion = true; }
    void MarkProcessed() { fStates.Include(msProcessed); }
    void ResetStates() { fStates.Clear(); }

    void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    void SaveToProjectStream(QIODevice &aStream) const;
    // Name, metrics and extended metrics.
    void LoadFromUndoStream(QIODevice &aStream);
    void SaveToUndoStream(QIODevice &aStream) const;

private:
    friend class TFontMasters;

    TFontMasters *fOwner;
    QString fID;
    TLayerType fLayerType = ltPrimaryMaster;
    QString fName;
    std::unique_ptr<TVariationMetricsPrimary> fMetrics;
    std::unique_ptr<TVariationMetricsExPrimary> fMetricsEx;
    TVarTuple fTuple;
    TVarCoordinates fCoordinates;
    bool fVisible = false;
    TAlphaColor fColor = 0;
    bool fSelected = false;
    QString fNote;
    TMasterStates fStates;
    bool fMarkedForDeletion = false;
};

} // namespace vt
