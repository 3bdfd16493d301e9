// Font-wide metrics that may differ per master of a variable font.
//
// TVariationMetrics holds the 38 values the MVAR table varies, each keyed by
// its value tag; TMetricsExtended holds ascender, descender, line gap and
// italic angle, which have no MVAR tag. Each comes as a primary variant, owned
// by a primary master and located at the master's tuple, and as an
// interpolated variant at a tuple of its own. TVarValueRecord is the
// delta-set index pair that variation data of several tables carry.
#pragma once

#include "model/variations/BaseLayer.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QIODevice>
#include <array>

namespace vt {

inline constexpr int kVariationMetricsCount = 38;
// The MVAR value tags in field order. The project stream and every tag lookup
// go through this one table.
extern const std::array<const char *, kVariationMetricsCount> VariationMetricsTags;

// Field positions in the tag table.
enum TVariationMetric : quint8 {
    vm_hasc, vm_hdsc, vm_hlgp, vm_hcla, vm_hcld, vm_vasc, vm_vdsc, vm_vlgp, vm_hcrs, vm_hcrn,
    vm_hcof, vm_vcrs, vm_vcrn, vm_vcof, vm_xhgt, vm_cpht, vm_sbxs, vm_sbys, vm_sbxo, vm_sbyo,
    vm_spxs, vm_spys, vm_spxo, vm_spyo, vm_strs, vm_stro, vm_unds, vm_undo, vm_gsp0, vm_gsp1,
    vm_gsp2, vm_gsp3, vm_gsp4, vm_gsp5, vm_gsp6, vm_gsp7, vm_gsp8, vm_gsp9
};

#define VT_METRIC_PROPERTY(Metric, Property)                                                       \
    qint32 Property() const { return fValues[Metric]; }                                            \
    void Set##Property(qint32 aValue) { fValues[Metric] = aValue; }

class TVariationMetrics : public TBaseLayer {
public:
    // An upright caret: both caret slope rises 1, everything else 0.
    TVariationMetrics();

    VT_METRIC_PROPERTY(vm_hasc, TypoAscender)
    VT_METRIC_PROPERTY(vm_hdsc, TypoDescender)
    VT_METRIC_PROPERTY(vm_hlgp, TypoLineGap)
    VT_METRIC_PROPERTY(vm_hcla, WinAscent)
    VT_METRIC_PROPERTY(vm_hcld, WinDescent)
    VT_METRIC_PROPERTY(vm_vasc, VertTypoAscender)
    VT_METRIC_PROPERTY(vm_vdsc, VertTypoDescender)
    VT_METRIC_PROPERTY(vm_vlgp, VertTypoLineGap)
    VT_METRIC_PROPERTY(vm_hcrs, CaretSlopeRise)
    VT_METRIC_PROPERTY(vm_hcrn, CaretSlopeRun)
    VT_METRIC_PROPERTY(vm_hcof, CaretOffset)
    VT_METRIC_PROPERTY(vm_vcrs, VertCaretSlopeRise)
    VT_METRIC_PROPERTY(vm_vcrn, VertCaretSlopeRun)
    VT_METRIC_PROPERTY(vm_vcof, VertCaretOffset)
    VT_METRIC_PROPERTY(vm_xhgt, xHeight)
    VT_METRIC_PROPERTY(vm_cpht, CapHeight)
    VT_METRIC_PROPERTY(vm_sbxs, SubscriptXSize)
    VT_METRIC_PROPERTY(vm_sbys, SubscriptYSize)
    VT_METRIC_PROPERTY(vm_sbxo, SubscriptXOffset)
    VT_METRIC_PROPERTY(vm_sbyo, SubscriptYOffset)
    VT_METRIC_PROPERTY(vm_spxs, SuperscriptXSize)
    VT_METRIC_PROPERTY(vm_spys, SuperscriptYSize)
    VT_METRIC_PROPERTY(vm_spxo, SuperscriptXOffset)
    VT_METRIC_PROPERTY(vm_spyo, SuperscriptYOffset)
    VT_METRIC_PROPERTY(vm_strs, StrikeoutSize)
    VT_METRIC_PROPERTY(vm_stro, StrikeoutPosition)
    VT_METRIC_PROPERTY(vm_unds, UnderlineThickness)
    VT_METRIC_PROPERTY(vm_undo, UnderlinePosition)
    VT_METRIC_PROPERTY(vm_gsp0, gsp0)
    VT_METRIC_PROPERTY(vm_gsp1, gsp1)
    VT_METRIC_PROPERTY(vm_gsp2, gsp2)
    VT_METRIC_PROPERTY(vm_gsp3, gsp3)
    VT_METRIC_PROPERTY(vm_gsp4, gsp4)
    VT_METRIC_PROPERTY(vm_gsp5, gsp5)
    VT_METRIC_PROPERTY(vm_gsp6, gsp6)
    VT_METRIC_PROPERTY(vm_gsp7, gsp7)
    VT_METRIC_PROPERTY(vm_gsp8, gsp8)
    VT_METRIC_PROPERTY(vm_gsp9, gsp9)

    // The position of a tag in the tag table (exact, case-sensitive), -1 when absent.
    static int TagIndex(const TTag &aTag);
    qint32 ValueAt(int aIndex) const { return fValues.at(std::size_t(aIndex)); }

    void Assign(const TVariationMetrics &aFontMetrics) { fValues = aFontMetrics.fValues; }
    // Every value 0, the caret slope rises included.
    void Clear() { fValues.fill(0); }
    // 0 for a tag not in the table.
    qint32 Value(const TTag &aTag) const;
    // Adds aDelta to the value of the tag; an unknown tag changes nothing.
    void ProcessDelta(const TTag &aTag, qint32 aDelta);
    // gsp0 .. gsp9; 0 (and no change) for any other index.
    qint32 GetGasp(int aIndex) const;
    void SetGasp(int aIndex, qint32 aValue);

    // An int32 count (38), then per entry the tag and an int32 value. Reading
    // clears first, so a tag missing from the stream stays 0; unknown tags are
    // skipped.
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;

private:
    std::array<qint32, kVariationMetricsCount> fValues{};
};

#undef VT_METRIC_PROPERTY

class TMetricsExtended : public TBaseLayer {
public:
    qint32 Ascender() const { return fAscender; }
    void SetAscender(qint32 aValue) { fAscender = aValue; }
    qint32 Descender() const { return fDescender; }
    void SetDescender(qint32 aValue) { fDescender = aValue; }
    qint32 LineGap() const { return fLineGap; }
    void SetLineGap(qint32 aValue) { fLineGap = aValue; }
    // Degrees.
    double ItalicAngle() const { return fItalicAngle; }
    void SetItalicAngle(double aValue) { fItalicAngle = aValue; }

    void Assign(const TMetricsExtended &aMetricsEx);

    // Ascender, descender and line gap as int32, then the italic angle as a double.
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;

private:
    qint32 fAscender = 0;
    qint32 fDescender = 0;
    qint32 fLineGap = 0;
    double fItalicAngle = 0;
};

// Owned by a primary master; reports ltPrimaryMaster whatever the master's
// current type.
class TVariationMetricsPrimary : public TVariationMetrics {
public:
    explicit TVariationMetricsPrimary(TFontMaster *aMaster) : fMaster(aMaster) {}
    const TVarTuple &Tuple() const override;
    TLayerType LayerType() const override { return ltPrimaryMaster; }

private:
    TFontMaster *fMaster;
};

class TVariationMetricsInterpolated : public TVariationMetrics {
public:
    explicit TVariationMetricsInterpolated(const TVarTuple &aTuple) : fTuple(aTuple) {}
    const TVarTuple &Tuple() const override { return fTuple; }
    TLayerType LayerType() const override { return ltInterpolated; }

protected:
    TVarTuple *OwnTuple() override { return &fTuple; }

private:
    TVarTuple fTuple;
};

class TVariationMetricsExPrimary : public TMetricsExtended {
public:
    explicit TVariationMetricsExPrimary(TFontMaster *aMaster) : fMaster(aMaster) {}
    const TVarTuple &Tuple() const override;
    TLayerType LayerType() const override { return ltPrimaryMaster; }

private:
    TFontMaster *fMaster;
};

class TVariationMetricsExInterpolated : public TMetricsExtended {
public:
    explicit TVariationMetricsExInterpolated(const TVarTuple &aTuple) : fTuple(aTuple) {}
    const TVarTuple &Tuple() const override { return fTuple; }
    TLayerType LayerType() const override { return ltInterpolated; }

protected:
    TVarTuple *OwnTuple() override { return &fTuple; }

private:
    TVarTuple fTuple;
};

// The outer and inner delta-set index into an item variation store.
class TVarValueRecord : public TObjectEx {
public:
    quint16 deltaSetOuterIndex = 0;
    quint16 deltaSetInnerIndex = 0;

    void Assign(const TVarValueRecord &aSource);
    bool EqualIndexes(const TVarValueRecord &aOther) const;
};

} // namespace vt
