// TVeltraneProjectSettings: the editor settings that travel with a project
// (grid, metric lines, guidelines, anchor display) and their block "PSET":
// a version (1), a section count, then per section a tag, a size and the
// section's data, in the order "GUID", "METR", "GRID", "ANCH".
#pragma once

#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"

#include <memory>

class QIODevice;

namespace vt {

class TVeltraneProjectSettings : public TObjectEx {
public:
    VT_LOG_TAG("ProjectSettings")
    static constexpr quint32 cStreamVersion = 1;

    TVeltraneProjectSettings();
    ~TVeltraneProjectSettings() override;
    TVeltraneProjectSettings(const TVeltraneProjectSettings &) = delete;
    TVeltraneProjectSettings &operator=(const TVeltraneProjectSettings &) = delete;

    TGridSettings &Grid() { return *fGrid; }
    TMetricsSettings &Metrics() { return *fMetrics; }
    TGuideLineSettings &GuideLines() { return *fGuideLines; }
    TAnchorSettings &Anchors() { return *fAnchors; }

    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();
    // Calls OnChange unless a bracket is open.
    virtual void Changed();
    void SetOnChange(TSettingsChangeEvent aOnChange) { fOnChange = std::move(aOnChange); }

    // Another version leaves the settings as they are; unknown sections are
    // skipped, a section whose reader fails is logged and skipped.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;

private:
    std::unique_ptr<TGridSettings> fGrid;
    std::unique_ptr<TMetricsSettings> fMetrics;
    std::unique_ptr<TGuideLineSettings> fGuideLines;
    std::unique_ptr<TAnchorSettings> fAnchors;
    TSettingsChangeEvent fOnChange;
    int fUpdateCount = 0;
};

} // namespace vt
