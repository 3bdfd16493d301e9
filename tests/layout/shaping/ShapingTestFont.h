// A small font for the glyph run's tests: one glyph per listed character,
// named as the glyph lists would, plus a glyph without code points ("orn"),
// with the reference data loaded once per test binary.
#pragma once

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"
#include "layout/shaping/ShapingTrace.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "model/vocabulary/UnicodeUnit4IC.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

// Failures print texts as text.
inline void PrintTo(const QString &aText, std::ostream *aStream)
{
    *aStream << '"' << aText.toStdString() << '"';
}

namespace vt::test {

// The Unicode data shaping reads, loaded once per test binary; lighter than
// the whole reference-data module, which also builds the glyph-name lists.
class TShapingDataEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString folder = sourcePath(QStringLiteral("data/Unicode/"));
        fNames.LoadFromFile(folder + QStringLiteral("UnicodeData.txt"));
        fScripts.LoadFromFile(folder + QStringLiteral("Scripts.txt"));
        fShaping.LoadFromFile(folder + QStringLiteral("ArabicShaping.txt"));
        fMirroring.LoadFromFile(folder + QStringLiteral("BidiMirroring.txt"));
        GlobalUnicodeNames = &fNames;
        GlobalUnicodeScripts = &fScripts;
        GlobalArabicShaping = &fShaping;
        GlobalUnicodeMirroring = &fMirroring;
    }
    void TearDown() override
    {
        GlobalUnicodeNames = nullptr;
        GlobalUnicodeScripts = nullptr;
        GlobalArabicShaping = nullptr;
        GlobalUnicodeMirroring = nullptr;
    }

private:
    TUnicodeNames fNames;
    TUnicodeScripts fScripts;
    TUnicodeArabicShapingEntries fShaping;
    TUnicodeOMPL fMirroring;
};

inline const bool kShapingDataRegistered =
    (::testing::AddGlobalTestEnvironment(new TShapingDataEnvironment), true);

// A glyph named and mapped, added inside the caller's bracket.
inline TGlyphContainer *AddMapped(TFontContainer &aFont, const QString &aName, QList<qint32> aCodepoints)
{
    TGlyphContainer *glyph = aFont.AddGlyph(aName);
    aFont.AddCharacters(aCodepoints, glyph->GetGlyphIndex());
    return glyph;
}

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

// A shaping font with its feature set, for tests that build lookups by glyph name.
struct TShapingFeatureSet {
    TShapingFont font;
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();

    int Glyph(const char *aName) const { return font.font.GlyphIndexByName(QString::fromLatin1(aName)); }
    // The set's single-glyph class of the named glyph.
    TGlyphClass *Class(const char *aName) { return set.GlyphClasses().ForceByGlyphId(Glyph(aName)); }
};

// Shapes texts with one lookup alone, traced as one feature's.
struct TOneLookupShaping : TShapingFeatureSet {
    // Answers the glyph names of the shaped segment; the run stays for questions.
    QString ShapeWithLookup(TAbstractFeatureSetLookup &aLookup, TOpenTypeFeature *aFeature, const QString &aText,
                            bool aTrace = true)
    {
        run = std::make_unique<TGlyphRun>(&font.font, aTrace);
        run->AddString(aText, nullptr);
        run->Prepare(0);
        TScriptSegment &segment = *(*run)[0];
        segment.Start();
        segment.DebugData().StoreFeature(aFeature);
        segment.DebugData().StoreLookup(&aLookup);
        ApplyLookupToRunFull(aLookup, segment, 0);
        segment.DebugData().StoreLookupDone();
        return Names(segment);
    }
    // Every trace text of the shaped segment, depth first.
    QStringList TraceTexts() const
    {
        QStringList texts;
        Collect((*run)[0]->DebugData(), texts);
        return texts;
    }

    std::unique_ptr<TGlyphRun> run;

private:
    static void Collect(const TOTLFDebugActions &aNode, QStringList &aTexts)
    {
        for (const auto &child : aNode.Actions()) {
            aTexts << child->DisplayName();
            if (const auto *actions = dynamic_cast<const TOTLFDebugActions *>(child.get()))
                Collect(*actions, aTexts);
        }
    }
};

} // namespace vt::test
