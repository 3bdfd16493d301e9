// TGuideLineSettings: the glyph editor's guidelines with how they are shown,
// snapped to and locked. Its stream is the "GUID" section of the project's
// settings block and also the guideline file. A change of a field, of a list
// or of a guideline's position reaches the change callback once per update
// bracket.
#pragma once

#include "document/project/EditorSettings.h"
#include "document/project/Guidelines.h"

class QIODevice;

namespace vt {

class TGuideLineSettings : public TEditorSettingsBase {
public:
    VT_LOG_TAG("GuideLineSettings")
    static constexpr quint8 cStreamVersion = 1;

    TGuideLineSettings();
    TGuideLineSettings(const TGuideLineSettings &) = delete;
    TGuideLineSettings &operator=(const TGuideLineSettings &) = delete;

    VT_EDITOR_SETTING(bool, ShowGuidelines)
    VT_EDITOR_SETTING(bool, SnapGuideLines)
    VT_EDITOR_SETTING(bool, LockGuideLines)
    VT_EDITOR_SETTING(TGuideLineStyle, GuideLineStyle)
    VT_EDITOR_SETTING(quint32, GuideColor)

    TGuidelinesHorizontal &Horizontal() { return fGuidelinesHorizontal; }
    TGuidelinesVertical &Vertical() { return fGuidelinesVertical; }
    TGuidelinesDiagonal &Diagonal() { return fGuidelinesDiagonal; }

    void BeginUpdate() { ++fUpdateCount; }
    void EndUpdate();
    // Reports the change unless a bracket is open.
    virtual void Changed();

    void Clear();
    // Removes it from the list of its kind; true when found.
    bool RemoveGuideline(const TGuideline *aGuideline);
    // Through a memory stream, reported as one change.
    void Assign(const TGuideLineSettings &aSource);

    // Reading reports no change; a list stops at the first entry the stream
    // cannot hold completely.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;
    void LoadFromFile(const QString &aFileName);
    void SaveToFile(const QString &aFileName) const;

protected:
    void SettingChanged() override { Changed(); }

private:
    bool fShowGuidelines = true;
    bool fSnapGuideLines = false;
    bool fLockGuideLines = false;
    TGuideLineStyle fGuideLineStyle = glsLine;
    quint32 fGuideColor = 0;
    TGuidelinesHorizontal fGuidelinesHorizontal;
    TGuidelinesVertical fGuidelinesVertical;
    TGuidelinesDiagonal fGuidelinesDiagonal;
    int fUpdateCount = 0;
};

} // namespace vt
