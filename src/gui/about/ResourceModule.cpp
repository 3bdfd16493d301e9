/*
 * Builds the table of character formats for rich texts and shares it through one registered module
 * object. The constructor takes the system message font, makes the styles and registers itself;
 * the destructor withdraws the registration. RichTextStyles copies the module's table, or computes
 * an equal kind of table on the spot when none is registered.
 */
#include "gui/about/ResourceModule.h"

#include "gui/shell/gui.scaling.h"

#include <QApplication>

namespace vt {

namespace {

// Not an owning pointer: the module's constructor sets it and its destructor clears it.
TResourceModule *gResourceModule = nullptr;

struct TStyleRow {
    int Size;
    QColor Colour;
    bool Bold;
    bool Italic;
    bool Underline;
};

} // namespace

TRichTextStyles TResourceModule::MakeStyles(const QFont &aMessageFont)
{
    const QColor navy(0, 0, 128);
    // A row's position is its style number, so the order must match TRichTextStyle (row 4 is
    // rsLink) and there must be a row for each array element.
    const TStyleRow rows[] = {
        {10, Qt::black, false, false, false},            // normal text
        {16, Qt::black, true, false, false},             // [h1]
        {12, navy, true, false, false},                  // [h2]
        {12, QColor(128, 0, 0), false, true, false},     // not produced by the markup
        {10, Qt::blue, false, false, true},              // links
        {12, Qt::blue, false, true, true},               // a second link style
        {4, navy, false, false, false},                  // small print
    };
    TRichTextStyles styles;
    for (size_t i = 0; i < styles.size(); ++i) {
        QTextCharFormat &format = styles[i];
        format.setFontFamilies({aMessageFont.family()});
        format.setFontPointSize(rows[i].Size);
        format.setForeground(rows[i].Colour);
        format.setFontWeight(rows[i].Bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(rows[i].Italic);
        format.setFontUnderline(rows[i].Underline);
    }
    return styles;
}

TResourceModule::TResourceModule(QObject *aOwner) : QObject(aOwner)
{
    setObjectName(QStringLiteral("ResourceModule"));
    QFont font = QApplication::font();
    gui::scaling::SetSystemMessageFont(font);
    fStyles = MakeStyles(font);
    gResourceModule = this;
}

TResourceModule::~TResourceModule()
{
    // A module constructed later has taken over the pointer, and destroying the earlier one must
    // not unregister it.
    if (gResourceModule == this)
        gResourceModule = nullptr;
}

TResourceModule *ResourceModule()
{
    return gResourceModule;
}

TRichTextStyles RichTextStyles()
{
    if (gResourceModule)
        return gResourceModule->Styles();
    QFont font = QApplication::font();
    gui::scaling::SetSystemMessageFont(font);
    return TResourceModule::MakeStyles(font);
}

} // namespace vt
