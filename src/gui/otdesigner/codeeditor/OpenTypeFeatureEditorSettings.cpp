/*
 * Turns the feature editor's look into a small INI text inside the application settings and back.
 * Loading reads the font and the switches first, then the scheme number, and hands the same stored
 * text to SetQuickPick, which sets the four colours. The light and dark schemes take theirs from
 * constants in LoadQuickPick; the custom one reads them from the text, and saving writes them for
 * that scheme alone. A font size or colour out of range is not taken over.
 */
#include "gui/otdesigner/codeeditor/OpenTypeFeatureEditorSettings.h"

#include "framework/utils.meminifileex.h"
#include "gui/shell/ApplicationSettings.h"

#include <QRegularExpression>

namespace vt {

namespace {

const QString kOptions = QStringLiteral("options");
const QString kEditorColors = QStringLiteral("colors.editor");
const QString kLineColors = QStringLiteral("colors.linenumbers");
const QString kForeground = QStringLiteral("foreground");
const QString kBackground = QStringLiteral("background");

void ParseIni(const QString &aText, TMemIniFileEx &aIni)
{
    // CR LF comes first in the pattern so that it counts as one line end; tried after the lone CR
    // it would leave an empty line between entries.
    aIni.SetStrings(aText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))));
}

// A stored colour, or aDefault when it is missing or no 0x00BBGGRR value:
// anything else would draw in a colour nobody chose.
quint32 ReadColor(const TMemIniFileEx &aIni, const QString &aSection, const QString &aKey, quint32 aDefault)
{
    // The -1 stands for a missing key and fails the range test like other negative numbers.
    // 0xFFFFFF passes, 0x1000000 gives aDefault.
    const qint64 value = aIni.ReadInt64(aSection, aKey, -1);
    return value >= 0 && value <= 0xFFFFFF ? quint32(value) : aDefault;
}

// The parts of "name, size": split at commas outside double quotes, the
// quotes dropped, blanks kept.
QStringList SplitFontText(const QString &aText)
{
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : aText) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted) {
            parts << part;
            part.clear();
        } else
            part += c;
    }
    // Added even when empty, so the result has at least one part. "Courier New, 8" gives "Courier
    // New" and " 8", whose blank the caller trims.
    parts << part;
    return parts;
}

} // namespace

QColor ColorOfTColor(quint32 aColor)
{
    // Red sits in the lowest byte, the reverse of Qt's QRgb: 0x0000FF is red and 0xFF0000 blue.
    return QColor(int(aColor & 0xFF), int((aColor >> 8) & 0xFF), int((aColor >> 16) & 0xFF));
}

// Sets the font alone: the colours stay 0 and the switches off until settings are loaded or the
// setters are called.
TOpenTypeFeatureEditorSettings::TOpenTypeFeatureEditorSettings()
{
    fEditorFont.setFamily(QStringLiteral("Courier New"));
    fEditorFont.setPointSize(8);
}

QFont TOpenTypeFeatureEditorSettings::DrawingFont() const
{
    // A copy, so the fallback family does not reach fEditorFont, whose family SaveToSettings
    // writes.
    QFont font = fEditorFont;
    font.setFamilies({fEditorFont.family(), QStringLiteral("Monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

void TOpenTypeFeatureEditorSettings::LoadFromSettings(const shell::TAppSettings &aSettings)
{
    TMemIniFileEx ini;
    ParseIni(aSettings.OTLFEditorSettings, ini);
    const QStringList font = SplitFontText(ini.ReadString(kOptions, QStringLiteral("editorfont"),
                                                          QStringLiteral("Courier New, 8")));
    if (!font.value(0).isEmpty())
        fEditorFont.setFamily(font.value(0));
    if (font.size() > 1) {
        bool ok = false;
        const int size = font[1].trimmed().toInt(&ok);
        // A size the editor cannot show would leave the text unreadable.
        if (ok && size >= kMinCodeEditorFontSize && size <= kMaxCodeEditorFontSize)
            fEditorFont.setPointSize(size);
    }
    fShowLineNumbers = ini.ReadBool(kOptions, QStringLiteral("showlinenumbers"), true);
    fUseLineWrapping = ini.ReadBool(kOptions, QStringLiteral("uselinewrapping"), true);
    const int quickPick = ini.ReadInteger(kOptions, QStringLiteral("quickpick"), qpsLight);
    // A number that names no scheme becomes the light one, so the cast cannot yield a value
    // outside the enum.
    SetQuickPick(quickPick == qpsCustom || quickPick == qpsDark ? TQuickPickSetting(quickPick) : qpsLight,
                 aSettings.OTLFEditorSettings);
}

void TOpenTypeFeatureEditorSettings::SaveToSettings(shell::TAppSettings &aSettings) const
{
    TMemIniFileEx ini;
    ini.WriteInteger(kOptions, QStringLiteral("quickpick"), fQuickPick);
    ini.WriteString(kOptions, QStringLiteral("editorfont"),
                    QStringLiteral("%1, %2").arg(fEditorFont.family()).arg(fEditorFont.pointSize()));
    ini.WriteBool(kOptions, QStringLiteral("showlinenumbers"), fShowLineNumbers);
    ini.WriteBool(kOptions, QStringLiteral("uselinewrapping"), fUseLineWrapping);
    // The text is built anew and replaces the stored one, so saving a light or dark scheme drops
    // custom colours stored earlier.
    if (fQuickPick == qpsCustom) {
        ini.WriteInteger(kEditorColors, kForeground, qint32(fEditorForeColor));
        ini.WriteInteger(kEditorColors, kBackground, qint32(fEditorBackColor));
        ini.WriteInteger(kLineColors, kForeground, qint32(fLineForeColor));
        ini.WriteInteger(kLineColors, kBackground, qint32(fLineBackColor));
    }
    aSettings.OTLFEditorSettings = ini.GetStrings().join(QStringLiteral("\r\n"));
}

void TOpenTypeFeatureEditorSettings::SetQuickPick(TQuickPickSetting aValue, const QString &aStoredIni)
{
    fQuickPick = aValue;
    LoadQuickPick(aValue, aStoredIni);
}

void TOpenTypeFeatureEditorSettings::LoadQuickPick(TQuickPickSetting aQuickPick, const QString &aStoredIni)
{
    if (aQuickPick == qpsDark) {
        fEditorForeColor = 0xC0C0C0;
        fEditorBackColor = 0x000000;
        fLineForeColor = 0x000000;
        fLineBackColor = 0xC0C0C0;
        return;
    }
    // The light colours also serve the custom scheme, as defaults for the keys its text lacks.
    fEditorForeColor = 0x000000;
    fEditorBackColor = 0xFFFFFF;
    fLineForeColor = 0x808080;
    fLineBackColor = 0xF4F4F4;
    if (aQuickPick != qpsCustom)
        return;
    TMemIniFileEx ini;
    ParseIni(aStoredIni, ini);
    fEditorForeColor = ReadColor(ini, kEditorColors, kForeground, fEditorForeColor);
    fEditorBackColor = ReadColor(ini, kEditorColors, kBackground, fEditorBackColor);
    fLineForeColor = ReadColor(ini, kLineColors, kForeground, fLineForeColor);
    fLineBackColor = ReadColor(ini, kLineColors, kBackground, fLineBackColor);
}

void TOpenTypeFeatureEditorSettings::Assign(const TOpenTypeFeatureEditorSettings &aSource)
{
    // The fields are copied one by one to leave fQuickPick out; a new setting must be added here
    // to be copied.
    fEditorFont = aSource.fEditorFont;
    fEditorForeColor = aSource.fEditorForeColor;
    fEditorBackColor = aSource.fEditorBackColor;
    fLineForeColor = aSource.fLineForeColor;
    fLineBackColor = aSource.fLineBackColor;
    fShowLineNumbers = aSource.fShowLineNumbers;
    fUseLineWrapping = aSource.fUseLineWrapping;
}

} // namespace vt
