// A small font for the glyph run's tests: one glyph per listed character,
// named as the glyph lists would, plus a glyph without code points ("orn"),
// with the reference data loaded once per test binary.
#pragma once

#include "document/DocumentTestData.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "layout/shaping/GlyphRun.h"

#include <QStringList>

#include <ostream>

// Failures print texts as text.
inline void PrintTo(const QString &aText, std::ostream *aStream)
{
    *aStream << '"' << aText.toStdString() << '"';
}

namespace vt::test {

inline const bool kReferenceDataRegistered = (EnsureReferenceData(), true);

struct TShapingFont {
    TFontContainer font;

    // With aWithout, the characters left out of the font.
    explicit TShapingFont(QList<qint32> aWithout = {})
    {
        const struct {
            const char *name;
            qint32 codepoint;
        } glyphs[] = {
            {".notdef", -1},    {"space", 0x20},      {"slash", 0x2F},      {"parenleft", 0x28},
            {"parenright", 0x29}, {"a", 0x61},       {"b", 0x62},          {"e", 0x65},
            {"x", 0x78},        {"one", 0x31},        {"two", 0x32},        {"eacute", 0xE9},
            {"acutecomb", 0x301}, {"alef", 0x5D0},   {"bet", 0x5D1},       {"patah", 0x5B7},
            {"qamats", 0x5B8},  {"beh", 0x628},       {"alefar", 0x627},    {"fatha", 0x64E},
            {"kasra", 0x650},   {"shadda", 0x651},    {"kokai", 0xE01},     {"saraam", 0xE33},
            {"nikhahit", 0xE4D}, {"saraaa", 0xE32},  {"ko", 0xE81},        {"maiek", 0xEC8},
            {"amlao", 0xEB3},   {"niggahita", 0xECD}, {"aalao", 0xEB2},     {"dottedcircle", 0x25CC},
            {"orn", -1},        {"A.sym", 0xF041},
        };
        font.BeginUpdate();
        for (const auto &g : glyphs) {
            if (aWithout.contains(g.codepoint))
                continue;
            AddMapped(font, QString::fromLatin1(g.name), g.codepoint < 0 ? QList<qint32>{} : QList<qint32>{g.codepoint});
        }
        font.EndUpdate(false);
    }
};

// Glyph names of a segment, or of the whole run joined by "|" between segments.
inline QString Names(const TScriptSegment &aSegment)
{
    QStringList names;
    for (int i = 0; i < aSegment.Count(); ++i)
        names << aSegment[i]->GlyphName();
    return names.join(QLatin1Char(' '));
}

inline QString Names(const TGlyphRun &aRun)
{
    QStringList segments;
    for (int i = 0; i < aRun.Count(); ++i)
        segments << Names(*aRun[i]);
    return segments.join(QStringLiteral(" | "));
}

inline QString Scripts(const TGlyphRun &aRun)
{
    QStringList scripts;
    for (int i = 0; i < aRun.Count(); ++i)
        scripts << ScriptTagToText(aRun[i]->Script()).trimmed();
    return scripts.join(QLatin1Char(' '));
}

} // namespace vt::test
