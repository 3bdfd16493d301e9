// TOpenTypeFeatureEditorSettings: how the feature code editor looks (font,
// text and background colours, the line-number gutter's colours, line numbers
// and wrapping, the colour scheme). Kept as a small INI text in the
// application setting OTLFEditorSettings, so it travels with the settings
// file. Colours are 0x00BBGGRR values, as that text stores them.
#pragma once

#include <QColor>
#include <QFont>

namespace vt {

namespace shell {
class TAppSettings;
}

enum TQuickPickSetting { qpsCustom, qpsLight, qpsDark };

// The point sizes the editor accepts.
inline constexpr int kMinCodeEditorFontSize = 5;
inline constexpr int kMaxCodeEditorFontSize = 63;

// A 0x00BBGGRR value as a colour.
QColor ColorOfTColor(quint32 aColor);

class TOpenTypeFeatureEditorSettings {
public:
    TOpenTypeFeatureEditorSettings();

    void LoadFromSettings(const shell::TAppSettings &aSettings);
    void SaveToSettings(shell::TAppSettings &aSettings) const;
    // The scheme's colours; the custom scheme reads its stored colours from
    // aStoredIni over the light ones.
    void LoadQuickPick(TQuickPickSetting aQuickPick, const QString &aStoredIni = QString());
    // Font, colours and switches; the scheme stays.
    void Assign(const TOpenTypeFeatureEditorSettings &aSource);

    TQuickPickSetting QuickPick() const { return fQuickPick; }
    void SetQuickPick(TQuickPickSetting aValue, const QString &aStoredIni = QString());
    // The scheme alone, the colours as they are (a colour picked by hand).
    void ForceQuickPick(TQuickPickSetting aValue) { fQuickPick = aValue; }
    const QFont &EditorFont() const { return fEditorFont; }
    void SetEditorFont(const QFont &aFont) { fEditorFont = aFont; }
    // The stored font with a fixed-pitch fallback, for drawing: the stored
    // family may not be installed.
    QFont DrawingFont() const;
    quint32 EditorForeColor() const { return fEditorForeColor; }
    void SetEditorForeColor(quint32 aValue) { fEditorForeColor = aValue; }
    quint32 EditorBackColor() const { return fEditorBackColor; }
    void SetEditorBackColor(quint32 aValue) { fEditorBackColor = aValue; }
    bool ShowLineNumbers() const { return fShowLineNumbers; }
    void SetShowLineNumbers(bool aValue) { fShowLineNumbers = aValue; }
    bool UseLineWrapping() const { return fUseLineWrapping; }
    void SetUseLineWrapping(bool aValue) { fUseLineWrapping = aValue; }
    quint32 LineForeColor() const { return fLineForeColor; }
    void SetLineForeColor(quint32 aValue) { fLineForeColor = aValue; }
    quint32 LineBackColor() const { return fLineBackColor; }
    void SetLineBackColor(quint32 aValue) { fLineBackColor = aValue; }

private:
    TQuickPickSetting fQuickPick = qpsCustom;
    QFont fEditorFont;
    quint32 fEditorForeColor = 0;
    quint32 fEditorBackColor = 0;
    bool fShowLineNumbers = false;
    bool fUseLineWrapping = false;
    quint32 fLineForeColor = 0;
    quint32 fLineBackColor = 0;
};

} // namespace vt
