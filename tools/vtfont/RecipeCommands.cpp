// "recipes": the composite recipe databases as JSON: the built-in recipes the
// anchor-based composer uses, and a recipe file as the program reads it (and,
// with --save, writes it back).
#include "RawSfnt.h"
#include "VtCommand.h"

#include "automation/composites/AnchorComposites.h"
#include "automation/composites/CommonComposites.h"
#include "automation/composites/CompositesUnit.h"
#include "automation/composites/GlyphComposer.h"
#include "ImportedFont.h"
#include "OpenedDocument.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

// Indexed directly by fPosition in alignEndJson, so the entries must stay in the order of the
// enumeration's values, and a new value needs its name added at the matching place.
const char *const kPositions[] = {"apNone",     "apLeft",      "apRight",   "apCenter",     "apTop",
                                  "apBottom",   "apMiddle",    "apBaseLine", "apxHeight",   "apCapHeight",
                                  "apWinAscent", "apWinDescent", "apTypoAscender", "apTypoDescender"};
// Indexed by fOffsetType under the same rule as the positions above.
const char *const kOffsetTypes[] = {"aotNone", "aotValue", "aotPercentage", "aotEm"};

VtError recipeError(const QString &aMessage)
{
    return VtError(QStringLiteral("recipes: ") + aMessage);
}

QJsonArray codePointsJson(const QList<qint32> &aCodePoints)
{
    QJsonArray result;
    for (qint32 c : aCodePoints)
        result.append(c);
    return result;
}

// The fields are copied as stored, apart from "masterCodePoint", which MasterCodePoint works out
// from the member.
QJsonObject memberJson(const TCommonCompositeMember &m)
{
    return QJsonObject{
        {QStringLiteral("codePoints"), codePointsJson(m.fCodePoints)},
        {QStringLiteral("glyphNames"), QJsonArray::fromStringList(m.fGlyphNames)},
        {QStringLiteral("masterCodePoint"), MasterCodePoint(m)},
        {QStringLiteral("objectId"), m.FObjectId},
        {QStringLiteral("base"), m.FBase},
        {QStringLiteral("pos"), m.FPos},
        {QStringLiteral("xPos"), m.FXPos},
        {QStringLiteral("yPos"), m.FYPos},
        {QStringLiteral("xScale"), m.FXScale},
        {QStringLiteral("yScale"), m.FYScale},
        {QStringLiteral("useMetrics"), m.FUseMetrics},
        {QStringLiteral("inheritLSB"), m.FInheritLSB},
        {QStringLiteral("inheritRSB"), m.FInheritRSB},
        {QStringLiteral("treatAsLowercase"), m.FTreatAsLowercase},
        {QStringLiteral("treatAsUppercase"), m.FTreatAsUppercase},
    };
}

// Any member type other than amtCompositeGlyphMember is shown as amtNone. Position and offset type
// are used as array indexes without a range test, so both must hold values the name tables cover.
QJsonObject alignEndJson(const TCommonCompositeAlignEnd &aEnd)
{
    return QJsonObject{
        {QStringLiteral("memberType"),
         aEnd.fMemberType == amtCompositeGlyphMember ? QStringLiteral("amtCompositeGlyphMember")
                                                     : QStringLiteral("amtNone")},
        {QStringLiteral("member"), aEnd.fMember},
        {QStringLiteral("position"), QLatin1String(kPositions[aEnd.fPosition])},
        {QStringLiteral("offsetType"), QLatin1String(kOffsetTypes[aEnd.fOffsetType])},
        {QStringLiteral("offset"), aEnd.fOffset},
    };
}

// Side bearings and advance width are written whether or not their "set" flags are on, so a reader
// has to look at "setLSB" before relying on "lsb", and likewise for the others. The direction of
// an alignment is stored as a flag and appears as its "name".
QJsonObject recipeJson(const TCommonComposite &r)
{
    QJsonArray members, alignments;
    for (const TCommonCompositeMember &m : r.fMembers)
        members.append(memberJson(m));
    for (const TCommonCompositeAlign &a : r.fAlignments)
        alignments.append(QJsonObject{
            {QStringLiteral("name"), a.fVertical ? QStringLiteral("AlignVertical") : QStringLiteral("AlignHorizontal")},
            {QStringLiteral("source"), alignEndJson(a.fSource)},
            {QStringLiteral("dest"), alignEndJson(a.fDestination)},
        });
    return QJsonObject{
        {QStringLiteral("codePoint"), r.fCodePoint},
        {QStringLiteral("glyphName"), r.fGlyphName},
        {QStringLiteral("friendlyName"), FriendlyName(r)},
        {QStringLiteral("members"), members},
        {QStringLiteral("alignments"), alignments},
        {QStringLiteral("inheritLSB"), r.FInheritLSB},
        {QStringLiteral("inheritRSB"), r.FInheritRSB},
        {QStringLiteral("inheritSB"), r.FInheritSB},
        {QStringLiteral("inheritAW"), r.FInheritAW},
        {QStringLiteral("inheritFromGlyphLSB"), r.FInheritFromGlyphLSB},
        {QStringLiteral("inheritFromGlyphRSB"), r.FInheritFromGlyphRSB},
        {QStringLiteral("inheritFromGlyphSB"), r.FInheritFromGlyphSB},
        {QStringLiteral("inheritFromGlyphAW"), r.FInheritFromGlyphAW},
        {QStringLiteral("lsb"), r.FLSB},
        {QStringLiteral("rsb"), r.FRSB},
        {QStringLiteral("sb"), r.FSB},
        {QStringLiteral("advanceWidth"), r.FAdvanceWidth},
        {QStringLiteral("setLSB"), r.FSetLSB},
        {QStringLiteral("setRSB"), r.FSetRSB},
        {QStringLiteral("setSB"), r.FSetSB},
        {QStringLiteral("setAdvanceWidth"), r.FSetAdvanceWidth},
        {QStringLiteral("swapSB"), r.FSwapSB},
    };
}

// An empty error text becomes JSON null, which lets a reader test for failure without comparing
// strings. The recipes are listed even when there is an error.
QJsonObject databaseJson(const TCommonCompositesInstance1 &aRecipes, const QString &aError)
{
    QJsonArray recipes;
    for (int i = 0; i < aRecipes.Count(); ++i)
        recipes.append(recipeJson(*aRecipes.Get(i)));
    return QJsonObject{
        {QStringLiteral("count"), aRecipes.Count()},
        {QStringLiteral("error"), aError.isEmpty() ? QJsonValue() : QJsonValue(aError)},
        {QStringLiteral("recipes"), recipes},
    };
}

void printJson(const QJsonDocument &aDocument)
{
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the call. Compact JSON escapes control characters, so no zero byte can end the
    // output early.
    std::fputs((aDocument.toJson(QJsonDocument::Compact) + '\n').constData(), stdout);
}

// JSON to the named file, else to stdout.
void writeJson(const QJsonObject &aObject, const QStringList &aPositional, int aOutIndex)
{
    if (aOutIndex < aPositional.size())
        WriteWholeFile(aPositional[aOutIndex], QJsonDocument(aObject).toJson(QJsonDocument::Compact));
    else
        printJson(QJsonDocument(aObject));
}

void runBuiltin(const QStringList &aPositional)
{
    // The action itself is the first positional argument, so the output file has index 1 and two
    // arguments are the maximum.
    if (aPositional.size() > 2)
        throw recipeError(QStringLiteral("usage: recipes builtin [OUT.json]"));
    // The tree is complete before the instance is freed, and writing it afterwards needs nothing
    // from the database.
    const QJsonObject json = databaseJson(TAnchorComposites::Instance(), QString());
    // The database reads the reference data, which ends with this command.
    TAnchorComposites::FreeInstance();
    writeJson(json, aPositional, 1);
}

void runLoad(const VtArguments &aArguments)
{
    const QStringList &positional = aArguments.Positional();
    if (positional.size() < 2 || positional.size() > 3)
        throw recipeError(QStringLiteral("usage: recipes load FILE.xml [OUT.json] [--save OUT.xml]"));
    TCommonCompositesInstance1 recipes;
    // An error does not stop the command here. What was read is still saved and dumped, with the
    // error text in the JSON, and only then does the command fail.
    const QString error = recipes.LoadFromFile(positional[1]);
    if (aArguments.HasValue(QStringLiteral("--save")))
        WriteWholeFile(aArguments.Value(QStringLiteral("--save")), recipes.SaveToBytes());
    writeJson(databaseJson(recipes, error), positional, 2);
    // Raised last so that the output above exists even for a file that was read with an error.
    if (!error.isEmpty())
        throw recipeError(error);
}

// What the composer alone makes of each named glyph.
void runCompose(const QStringList &aPositional)
{
    // Needs the action, the font and at least one glyph name.
    if (aPositional.size() < 3)
        throw recipeError(QStringLiteral("usage: recipes compose FONT GLYPH..."));
    const std::unique_ptr<TImportedFont> imported = ImportFontFile(aPositional[1], ProgramFixGlyphNames());
    // A reference into the imported object, which has to stay alive until the loop has finished.
    TFontContainer &font = imported->font;
    QJsonArray result;
    for (const QString &name : aPositional.mid(2)) {
        TGlyphContainer *glyph = nullptr;
        // One unknown name ends the command before anything is printed, since the result is
        // written after the loop.
        if (!font.GlyphByName(name, glyph))
            throw recipeError(QStringLiteral("no glyph %1").arg(name));
        // A new composer for each name, so nothing of one glyph's composition carries over to the
        // next.
        TGlyphComposer composer(font, -1);
        composer.Compose(glyph->GetGlyphIndex());
        QJsonArray components;
        for (const TGlyphComponent &c : composer.Composition().Items())
            components.append(c.Glyph->Name());
        // A glyph whose composition is not valid is reported as well; "valid" has to be read
        // before the components are relied on.
        result.append(QJsonObject{
            {QStringLiteral("glyph"), name},
            {QStringLiteral("valid"), composer.IsValid()},
            {QStringLiteral("components"), components},
            {QStringLiteral("masterCodePoint"), composer.MasterCodepoint()},
            {QStringLiteral("smallCap"), composer.BaseAsSmallCap()},
        });
    }
    // Freed here for the same reason as in runBuiltin: the reference data belongs to RunRecipes
    // and ends when that returns.
    TAnchorComposites::FreeInstance();
    printJson(QJsonDocument(result));
}

// The installed composer on the named glyphs in one edit, saved as a project;
// the font (or project, or source) opens as the program opens it.
void runBuild(const VtArguments &aArguments)
{
    const QStringList &positional = aArguments.Positional();
    // Exactly the action, the font, the output project and one comma-separated list of glyphs.
    if (positional.size() != 4)
        throw recipeError(QStringLiteral("usage: recipes build FONT OUT.qzp GLYPH,... [--keep-anchors]"));
    TOpenedDocument document;
    document.Open(positional[1]);
    if (!document.status.Succeeded())
        throw recipeError(QStringLiteral("cannot open %1: %2").arg(positional[1], document.Failure()));
    TFontContainer &font = document.manager->FontContainer();
    QList<int> glyphs;
    // Names are turned into indexes before any editing starts, so an unknown one leaves the font
    // unedited and no project saved. Empty parts are skipped: "A,,B" gives two names.
    for (const QString &name : positional[3].split(u',', Qt::SkipEmptyParts)) {
        TGlyphContainer *glyph = nullptr;
        if (!font.GlyphByName(name, glyph))
            throw recipeError(QStringLiteral("no glyph %1").arg(name));
        glyphs.append(glyph->GetGlyphIndex());
    }
    InitializeCompositesUnit();
    QJsonArray processed;
    // The composer is declared inside the block so that it is destroyed before
    // FinalizeCompositesUnit runs, on success as well as after an exception.
    try {
        std::unique_ptr<TGlyphComposerManager> composer = TGlyphComposerManager::Create(font);
        font.BeginUpdate();
        // The flag is inverted: the argument is true unless --keep-anchors is given.
        composer->ProcessGlyphs(glyphs, !aArguments.HasFlag(QStringLiteral("--keep-anchors")));
        font.EndUpdate();
        // Names are collected while the composer still exists, because its list of processed
        // glyphs goes away with it.
        for (int g : composer->ProcessedGlyphs())
            processed.append(font.Items(g)->Name());
    } catch (...) {
        FinalizeCompositesUnit();
        throw;
    }
    FinalizeCompositesUnit();
    // Has to precede saving, since SaveFontToProject is given no path.
    document.Project().SetFileName(positional[2]);
    if (!document.manager->SaveFontToProject(false))
        throw recipeError(QStringLiteral("saving %1 failed: %2").arg(positional[2], document.ui.Messages().join(u' ')));
    // Printed after the save has succeeded, so this line of output also tells a script that the
    // project was written.
    printJson(QJsonDocument(QJsonObject{{QStringLiteral("processed"), processed}}));
}

void RunRecipes(const VtArguments &aArguments)
{
    const QStringList &positional = aArguments.Positional();
    if (positional.isEmpty())
        throw recipeError(QStringLiteral("builtin, load, compose or build expected"));
    // Held in this function so that it outlives whichever action runs. An action that creates the
    // built-in recipe database must free it before returning here. A call without an action is
    // refused before the data is loaded.
    TdmGlobalNon referenceData;
    referenceData.InitFontData();
    const QString action = positional[0];
    if (action == QLatin1String("builtin"))
        runBuiltin(positional);
    else if (action == QLatin1String("load"))
        runLoad(aArguments);
    else if (action == QLatin1String("compose"))
        runCompose(positional);
    else if (action == QLatin1String("build"))
        runBuild(aArguments);
    else
        throw recipeError(QStringLiteral("unknown action %1").arg(action));
}

// An object at namespace scope: its constructor makes the subcommand known at program start, with
// no call needed here. The list in braces names --save, whose value runLoad reads, while
// --keep-anchors is queried as a plain flag. A new action needs a branch in RunRecipes as well as
// its usage text here.
const VtCommandRegistrar recipesCommand({
    QStringLiteral("recipes"),
    QStringLiteral("builtin [OUT.json] | load FILE.xml [OUT.json] [--save OUT.xml] | compose FONT GLYPH... | "
                   "build FONT OUT.qzp GLYPH,... [--keep-anchors]"),
    QStringLiteral("the built-in composite recipes, a recipe file as read (and written back), or the components the "
                   "composer picks for glyphs of a font, as JSON; or those glyphs built as composites with anchors and saved"),
    {QStringLiteral("--save")},
    RunRecipes,
});

} // namespace

} // namespace vt::tool
