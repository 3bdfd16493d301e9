// TWebFontDemo: writes an HTML test page beside exported WOFF files, made
// from the template in the data folder "WOFFTest" ("wofftest.html" with its
// script "wofftest.js", style sheet "wofftest.css" and the optional preview
// lines "preview.txt"). The template's placeholders take the font's name,
// the WOFF sources, the preview lines, the layout features, the axes and
// instances, the program version and the date; the script and style sheet
// are copied beside the page. Opening the page is the caller's business.
//
// Texts from the font reach the page escaped for where they land: HTML text
// outside script elements, JavaScript string contents inside them, CSS
// string contents for the WOFF file names. Placeholders are replaced in one
// pass, so a value that looks like a placeholder stays as it is.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QString>
#include <QStringList>

namespace vt {

class TWebFontDemo : public TObjectEx {
public:
    VT_LOG_TAG("WebFontDemo")

    // aTemplateFolder: the folder of the template files; empty: the data
    // folder "WOFFTest", the settings folder before the program's.
    explicit TWebFontDemo(const QString &aTemplateFolder = QString());

    // aFontLocation: the exported font; the page goes into its folder under
    // its file name with ".html", the WOFF files are its file name with
    // ".woff" and ".woff2". aWOFFVersions: 0 both, 1 WOFF 1.0, 2 WOFF 2.0.
    // aAxes, aNamedInstances: script object literals, inserted as they are.
    // Answers the files written: the page, then the script and style sheet
    // copied. A missing template raises Exception "Failed to find web
    // template file wofftest.html." and writes nothing; file errors raise
    // Exception.
    QStringList CreateDemo(const QString &aFontLocation, const QString &aFontName, int aWOFFVersions,
                           bool aIsSymbolFont, const QString &aAxes, const QString &aNamedInstances,
                           const TOpenTypeFeatureTagRecList &aFeatures, bool aColorFont);

    // The script entries of the features: one Array(tag, name, on) per tag.
    static QString FeatureList(const TOpenTypeFeatureTagRecList &aFeatures);
    // Whether a browser applies the feature without being asked.
    static bool IsOnByDefault(quint32 aFeature);
    // The CSS src lines of the @font-face rule, "" for an unknown choice.
    static QString FontSource(const QString &aWOFF1Name, const QString &aWOFF2Name, int aWOFFVersions);
    // The script entries of the preview lines; a symbol font's first line
    // shows U+F021 to U+F080.
    static QString PreviewTexts(const QStringList &aLines, bool aIsSymbolFont);

    // aText as the contents of a JavaScript string in a script element.
    static QString JavaScriptString(const QString &aText);
    // aText as a double-quoted JSON string that is safe inside a script
    // element: backslash, quotes, control characters and "<" escaped.
    static QString JsonString(const QString &aText);
    // aText as HTML text or attribute value.
    static QString HtmlText(const QString &aText);

private:
    // The path of a template file, or "" when it is missing.
    QString templateFile(const QString &aFileName) const;

    QString fTemplateFolder;
};

} // namespace vt
