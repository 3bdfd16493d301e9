// "vtfont installed": the installed-fonts list after one full scan, as JSON:
// one object per font with its file, collection index (-1 for a single
// font), family, style and kind.
#include "VtCommand.h"

#include "sfnt/fonts/InstalledFontsUnitEx.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace vt::tool {

namespace {

void RunInstalled(const VtArguments &aArguments)
{
    aArguments.RequirePositional(0);
    TInstalledFonts fonts;
    QEventLoop loop;
    fonts.SetOnUpdated([&loop](TInstalledFonts *) { loop.quit(); });
    fonts.Update();
    // The scan hands its results over through the main thread's event loop.
    if (fonts.Updating())
        loop.exec();
    QJsonArray list;
    for (int i = 0; i < fonts.Count(); ++i) {
        const TFontItem &font = *fonts.Items(i);
        list.append(QJsonObject{{"file", font.FileName},
                                {"index", font.CollectionIndex},
                                {"family", font.FontFamilyName},
                                {"style", font.Style},
                                {"kind", font.FontTypeToString()}});
    }
    QTextStream(stdout) << QJsonDocument(list).toJson(QJsonDocument::Compact) << '\n';
}

const VtCommandRegistrar registrar({
    QStringLiteral("installed"),
    QString(),
    QStringLiteral("lists the installed fonts (fontconfig's font files) as JSON: "
                   "[{\"file\",\"index\",\"family\",\"style\",\"kind\"}], index -1 for a single font"),
    {},
    RunInstalled,
});

} // namespace

} // namespace vt::tool
