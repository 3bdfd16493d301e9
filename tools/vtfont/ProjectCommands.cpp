// project: making, saving, round-tripping and dumping project files.
//   project new OUT [--symbol]         a new font saved as a project
//   project save IN OUT.qzp            a font or project saved as a project
//   project roundtrip IN OUT.qzp       saved, loaded into a new font and its
//                                      FONT block written again: the bytes
//                                      must equal apart from the font id
//   project dump IN OUT.json [--glyphs]  the project (or the project a font
//                                      opens into) as JSON
#include "ImportedFont.h"
#include "ProjectDump.h"
#include "VtCommand.h"

#include "document/project/VeltraneProject.h"
#include "framework/helpers.inifiles.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

// The font id sits at bytes 4 to 7 of the FONT block.
constexpr qint64 kFontIdOffset = 4;
constexpr qint64 kFontIdSize = 4;

void SaveProject(TVeltraneProject &aProject, const QString &aPath)
{
    aProject.SetFileName(aPath);
    try {
        aProject.SaveToFile();
    } catch (const Exception &error) {
        throw VtError(error.Message());
    }
}

// Saves the font (or project) IN as the project OUT; the project stays open.
// A font's glyphs are named as the program names them when it opens the
// font: a font without glyph names (post format 3) gets names, not a
// project of nameless glyphs.
std::unique_ptr<TImportedFont> SaveAs(const QString &aIn, const QString &aOut)
{
    auto opened = ImportFontFile(aIn, ProgramFixGlyphNames());
    if (!opened->project) {
        opened->project = std::make_unique<TVeltraneProject>();
        opened->project->SetFontContainer(&opened->font);
    }
    SaveProject(*opened->project, aOut);
    return opened;
}

QByteArray FontBlockOf(const QString &aPath)
{
    TVeltraneProjectFile file;
    QByteArray bytes;
    try {
        if (file.LoadFromFile(aPath))
            if (QIODevice *font = file.GetStream(TBlockTagRec::FromText("FONT")))
                bytes = font->readAll();
    } catch (const Exception &error) {
        file.Close();
        throw VtError(error.Message());
    }
    file.Close();
    return bytes;
}

QJsonObject IniJson(const TMemIniFile &aIni)
{
    QJsonObject sections;
    for (const QString &section : aIni.ReadSections()) {
        QJsonObject keys;
        for (const QString &key : aIni.ReadSection(section))
            keys.insert(key, aIni.ReadString(section, key, QString()));
        sections.insert(section, keys);
    }
    return sections;
}

void WriteJson(const QString &aPath, const QJsonObject &aObject)
{
    QFile file(aPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw VtError(QStringLiteral("cannot write %1").arg(aPath));
    file.write(QJsonDocument(aObject).toJson(QJsonDocument::Indented));
}

void RunNew(const QStringList &aPositional, bool aSymbol)
{
    if (aPositional.size() != 1)
        throw VtError(QStringLiteral("usage: project new OUT [--symbol]"));
    TFontContainer font;
    font.BeginUpdate();
    font.Init(aSymbol, 0);
    font.EndUpdate();
    TVeltraneProject project;
    project.SetFontContainer(&font);
    SaveProject(project, aPositional[0]);
}

void RunRoundtrip(const QStringList &aPositional)
{
    if (aPositional.size() != 2)
        throw VtError(QStringLiteral("usage: project roundtrip IN OUT.qzp"));
    SaveAs(aPositional[0], aPositional[1]);
    const QByteArray saved = FontBlockOf(aPositional[1]);
    const auto loaded = ImportFontFile(aPositional[1], fgnNever);
    QBuffer again;
    again.open(QIODevice::ReadWrite);
    loaded->font.SaveToProjectStreamEx(again);
    QByteArray first = saved, second = again.data();
    // Every font gets an id of its own.
    if (first.size() >= kFontIdOffset + kFontIdSize && second.size() >= kFontIdOffset + kFontIdSize) {
        first.replace(kFontIdOffset, kFontIdSize, QByteArray(kFontIdSize, '\0'));
        second.replace(kFontIdOffset, kFontIdSize, QByteArray(kFontIdSize, '\0'));
    }
    const bool equal = !first.isEmpty() && first == second;
    const QJsonObject result{{"fontBytesEqual", equal}, {"fontBlockSize", qint64(saved.size())}};
    const QByteArray json = QJsonDocument(result).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
    if (equal)
        return;
    qint64 at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    throw VtError(QStringLiteral("the FONT block written again differs from byte %1 on (%2 and %3 bytes)")
                      .arg(at)
                      .arg(first.size())
                      .arg(second.size()));
}

void RunDump(const QStringList &aPositional, bool aGlyphs)
{
    if (aPositional.size() != 2)
        throw VtError(QStringLiteral("usage: project dump IN OUT.json [--glyphs]"));
    const QString in = aPositional[0];
    auto opened = ImportFontFile(in, ProgramFixGlyphNames());
    QJsonObject container;
    if (opened->project) {
        TVeltraneProjectFile file;
        try {
            file.LoadFromFile(in);
        } catch (const Exception &) {
            // The load above has read it; what the directory holds is shown.
        }
        container = ContainerJson(file);
        file.Close();
    } else {
        opened->project = std::make_unique<TVeltraneProject>();
        opened->project->SetFontContainer(&opened->font);
    }
    TVeltraneProject &project = *opened->project;
    QJsonArray warnings;
    for (const QString &warning : opened->warnings)
        warnings.append(warning);
    WriteJson(aPositional[1], QJsonObject{
                                  {"container", container},
                                  {"warnings", warnings},
                                  {"meta", IniJson(project.Meta().Ini())},
                                  {"exportSettings", IniJson(project.ExportSettings())},
                                  {"settings", SettingsJson(project)},
                                  {"font", FontJson(opened->font, aGlyphs)},
                              });
}

void RunProject(const VtArguments &aArguments)
{
    QStringList positional = aArguments.Positional();
    if (positional.isEmpty())
        throw VtError(QStringLiteral("project needs an action: new, save, roundtrip or dump"));
    const QString action = positional.takeFirst();
    if (action == QLatin1String("new"))
        return RunNew(positional, aArguments.HasFlag(QStringLiteral("--symbol")));
    if (action == QLatin1String("save")) {
        if (positional.size() != 2)
            throw VtError(QStringLiteral("usage: project save IN OUT.qzp"));
        SaveAs(positional[0], positional[1]);
        return;
    }
    if (action == QLatin1String("roundtrip"))
        return RunRoundtrip(positional);
    if (action == QLatin1String("dump"))
        return RunDump(positional, aArguments.HasFlag(QStringLiteral("--glyphs")));
    throw VtError(QStringLiteral("unknown project action: %1").arg(action));
}

const VtCommandRegistrar projectCommand({
    QStringLiteral("project"),
    QStringLiteral("new OUT [--symbol] | save IN OUT.qzp | roundtrip IN OUT.qzp | dump IN OUT.json [--glyphs]"),
    QStringLiteral("make, save, round-trip (FONT block written again must match) or dump project files"),
    {},
    RunProject,
});

} // namespace

} // namespace vt::tool
