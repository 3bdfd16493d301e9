// The glyph editor's settings that belong to the font rather than to the
// user: the grid, the metric lines and the display of anchors. Each keeps its
// fields with the defaults of a new project, reports every change through its
// change callback, and has the stream form of its section of the project's
// settings block ("GRID", "METR", "ANCH"): little-endian numbers, one-byte
// booleans, colours as 0x00BBGGRR.
#pragma once

#include "framework/utils.exceptions.h"

#include <functional>

class QIODevice;

namespace vt {

using TSettingsChangeEvent = std::function<void(TObjectEx *aSender)>;

// A field with a getter and a setter that stores a different value and
// reports the change.
#define VT_EDITOR_SETTING(Type, Name)                                                                                 \
    Type Name() const { return f##Name; }                                                                            \
    void Set##Name(Type aValue)                                                                                      \
    {                                                                                                                \
        if (f##Name == aValue)                                                                                       \
            return;                                                                                                  \
        f##Name = aValue;                                                                                            \
        SettingChanged();                                                                                            \
    }

class TEditorSettingsBase : public TObjectEx {
public:
    void SetOnChange(TSettingsChangeEvent aOnChange) { fOnChange = std::move(aOnChange); }

protected:
    // A setter's change; the guideline settings hold it back inside a bracket.
    virtual void SettingChanged() { DoChange(); }
    void DoChange()
    {
        if (fOnChange)
            fOnChange(this);
    }

private:
    TSettingsChangeEvent fOnChange;
};

class TGridSettings : public TEditorSettingsBase {
public:
    VT_LOG_TAG("GridSettings")
    static constexpr qint32 cStreamVersion = 3;

    VT_EDITOR_SETTING(bool, Visible)
    VT_EDITOR_SETTING(qint32, LineStyle)
    VT_EDITOR_SETTING(quint32, LineColor)
    VT_EDITOR_SETTING(qint32, MinGridUnits)
    VT_EDITOR_SETTING(qint32, MinGridPixel)
    VT_EDITOR_SETTING(bool, SnapToGrid)
    VT_EDITOR_SETTING(bool, Slanted)

    void Assign(const TGridSettings &aSource);
    // Versions 1 to 3; fields a version lacks keep their values.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;

private:
    bool fVisible = false;
    qint32 fLineStyle = 0;
    quint32 fLineColor = 16754342;
    qint32 fMinGridUnits = 100;
    qint32 fMinGridPixel = 16;
    bool fSnapToGrid = false;
    bool fSlanted = false;
};

// The metric lines, as bits of TMetricReferenceLines.
enum TMetricReferenceLine : quint16 {
    mrlBaseLine = 0,
    mrlCapHeight,
    mrlLeftSideBearing,
    mrlRightSideBearing,
    mrlTypoAscender,
    mrlTypoDescender,
    mrlWinAscent,
    mrlWinDescent,
    mrlXHeight,
    mrlYAxis,
    mrlTopSideBearing,
    mrlBottomSideBearing,
};
using TMetricReferenceLines = quint16;

class TMetricsSettings : public TEditorSettingsBase {
public:
    VT_LOG_TAG("MetricsSettings")
    static constexpr qint32 cStreamVersion = 2;

    VT_EDITOR_SETTING(bool, Visible)
    VT_EDITOR_SETTING(bool, Locked)
    VT_EDITOR_SETTING(TMetricReferenceLines, Lines)
    VT_EDITOR_SETTING(quint32, LineColor)
    VT_EDITOR_SETTING(qint32, LineStyle)
    bool HasLine(TMetricReferenceLine aLine) const { return (fLines >> aLine) & 1; }

    void Assign(const TMetricsSettings &aSource);
    // Version 0 and below read nothing; above 2 the first four fields only.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;

private:
    bool fVisible = true;
    bool fLocked = false;
    // Every line but the typographic ascender and descender.
    TMetricReferenceLines fLines = 4047;
    quint32 fLineColor = 155871;
    qint32 fLineStyle = 1;
};

class TAnchorSettings : public TEditorSettingsBase {
public:
    VT_LOG_TAG("AnchorSettings")
    static constexpr qint32 cStreamVersion = 1;

    VT_EDITOR_SETTING(bool, Visible)
    VT_EDITOR_SETTING(quint32, Color)
    VT_EDITOR_SETTING(bool, Locked)

    void Assign(const TAnchorSettings &aSource);
    // Any version but 1 leaves the settings as they are.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;

private:
    bool fVisible = true;
    quint32 fColor = 128;
    bool fLocked = false;
};

} // namespace vt
