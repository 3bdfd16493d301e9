// The colour, anchor and feature-set commands of "vtfont cmd". Glyphs are
// named by name or "#index"; colours are hexadecimal AARRGGBB; anchors work
// in the shown master. Dialogs are answered by the arguments:
//   LoadPalettesFromFile FILE, SavePalettesToFile FILE,
//   ColorSVGLoadFromFile GLYPH FILE, ColorSVGSaveToFile GLYPH FILE,
//   ShowAddColorGlyphMember GLYPH MEMBER,..., ShowAddAnchor GLYPH X Y ANCHOR,
//   EditAnchor GLYPH ANCHOR X Y (the new coordinates),
//   ShowOpenTypeDesigner/ShowAutoKern/ShowAnchorManager [EDIT] (OK after the
//   edit; without one, OK with nothing changed).
// An anchor is CLASS:ROLE:COMPONENT, CLASS a class name or "#id" (#-1: the
// cursive class), ROLE base or mark (exit and entry for the cursive class);
// "first" is the glyph's first anchor in the shown master; an anchor
// selection is a comma list of anchors or "all" (every anchor of the glyph
// in the shown master). A feature-set EDIT is delete-lookup:N,
// add-feature:TAG or add-anchor-class:NAME.
#include "CmdRegistry.h"
#include "DocumentSession.h"
#include "VtCommand.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"

#include <QBuffer>
#include <QFile>

namespace vt::tool {

namespace {

// Fills the command table with handlers that drive the document manager's colour, anchor and
// feature-set operations from text arguments. A handler checks the argument count first, then
// turns names, colours and anchor words into model values with the helpers, and calls the manager
// last. Where the manager would ask the user, the handler first sets a callback on the UI object
// that fills in the answer and returns true. Operations on a selection work the same way: the
// selection is written into the glyph before the call that uses it. The table is filled through
// one function that is registered at start-up.
const QStringList kOrderActions = {QStringLiteral("oaBringToFront"), QStringLiteral("oaSendToBack"),
                                   QStringLiteral("oaBringForward"), QStringLiteral("oaSendBackward"),
                                   QStringLiteral("oaUp"),           QStringLiteral("oaDown")};
// Shared by the usage texts and by the error of anchorItem, so a change to the notation shows up
// in both.
const QString kAnchor = QStringLiteral("first|CLASS:base|mark:COMPONENT");

TAlphaColor color(const TCmdArguments &aArguments, int aIndex)
{
    bool ok = false;
    // Read as one hexadecimal number, so leading digits left out count as zero: "FF0000" is
    // 00FF0000, red with alpha 0, while opaque red needs "FFFF0000". More than 32 bits fails the
    // conversion.
    const TAlphaColor value = aArguments.Text(aIndex).toUInt(&ok, 16);
    if (!ok)
        aArguments.RaiseInvalid(aIndex, QStringLiteral("a colour AARRGGBB"));
    return value;
}

// Turns a comma list into glyph indexes in the order given, duplicates included. One unknown glyph
// rejects the whole argument, so the callers never work with a partial list.
QList<int> glyphList(const TCmdContext &aContext, int aIndex)
{
    QList<int> glyphs;
    for (const QString &word : aContext.Arguments().Text(aIndex).split(u',', Qt::SkipEmptyParts)) {
        const int glyph = aContext.GlyphNamed(word);
        if (glyph < 0)
            aContext.Arguments().RaiseInvalid(aIndex, QStringLiteral("a comma list of glyphs"));
        glyphs << glyph;
    }
    return glyphs;
}

// Gives the anchor commands a master that is never null; with none shown the command ends here.
TFontMaster *shownMaster(const TCmdContext &aContext)
{
    TFontMaster *master = aContext.Manager().ShownMaster();
    if (!master)
        throw VtError(QStringLiteral("anchor commands need a master shown"));
    return master;
}

// Parses one CLASS:ROLE:COMPONENT word. The checks are gathered in ok and end in a single error,
// so the item is returned only when all three parts were accepted. Whether a glyph really has such
// an anchor is not checked here.
TAnchorSelectionItem anchorItem(const TCmdContext &aContext, int aIndex, const QString &aWord)
{
    const QStringList parts = aWord.split(u':');
    // Exactly three parts are needed, so a class whose name contains a colon cannot be given by
    // name: "A:B:base:0" splits into four. Its "#id" form still works.
    bool ok = parts.size() == 3;
    TAnchorSelectionItem item;
    if (ok) {
        TAnchorClassList &classes = aContext.Session().Font().GetFeatureSet().AnchorClasses();
        if (parts[0].startsWith(u'#')) {
            item.AnchorClassIndex = parts[0].mid(1).toInt(&ok);
            // The conversion yields 0 for a bad number, so ok is tested first; otherwise "#x"
            // would be looked up as class 0.
            ok = ok && classes.FindClassByIndex(item.AnchorClassIndex);
        } else {
            TAnchorClass *found = classes.FindClass(parts[0]);
            ok = found != nullptr;
            // The 0 only fills the field when no class was found; ok is false then, and the item
            // is not returned.
            item.AnchorClassIndex = found ? found->Id() : 0;
        }
        // Entry counts as mark and exit as base. The words are plain synonyms here and are
        // accepted for whatever class was named; the next line rejects any other word.
        item.Mark = parts[1] == u"mark" || parts[1] == u"entry";
        ok = ok && (item.Mark || parts[1] == u"base" || parts[1] == u"exit");
        // toInt overwrites the flag it is given. Passing ok itself would let a valid component
        // number wipe out an earlier failure, and "NoSuchClass:base:0" would be accepted.
        bool component = false;
        item.ComponentIndex = parts[2].toInt(&component);
        ok = ok && component;
    }
    if (!ok)
        aContext.Arguments().RaiseInvalid(aIndex, kAnchor + QStringLiteral(" of an existing class"));
    return item;
}

// Every anchor the glyph has in the shown master.
QList<TAnchorSelectionItem> anchorsOfGlyph(const TCmdContext &aContext, const TGlyphContainer &aGlyph)
{
    QList<TAnchorSelectionItem> items;
    TGlyphAnchors &anchors = aContext.Session().Font().GetFeatureSet().Anchors();
    TVarAnchorSetList *sets = nullptr;
    // A glyph without anchor sets gives an empty list and not an error; the callers decide what
    // that means.
    if (!anchors.FindByGlyph(aGlyph.GetGlyphIndex(), sets))
        return items;
    // A ligature's base set means one anchor per component, but its list
    // ends with the last component that has one.
    for (const auto &set : *sets)
        for (int component = 0; component < set->UsedAnchorCount(); ++component)
            if (IsValidAnchor(anchors.FindAnchor(aGlyph.GetGlyphIndex(), set->AnchorClass(), set->Mark(), component,
                                                 shownMaster(aContext))))
                items << TAnchorSelectionItem{set->AnchorClass()->Id(), set->Mark(), component};
    // The items stand set by set, with components rising within a set, and anchors missing in the
    // shown master are left out. If component 0 of the first set has no valid anchor but component
    // 1 has, the list starts with component 1, and that is what "first" picks.
    return items;
}

// An anchor argument; "first" names the glyph's first anchor.
TAnchorSelectionItem anchorArgument(const TCmdContext &aContext, int aIndex, const TGlyphContainer &aGlyph)
{
    const QString word = aContext.Arguments().Text(aIndex);
    // The keyword cannot clash with an anchor, since an anchor word needs two colons.
    if (word != u"first")
        return anchorItem(aContext, aIndex, word);
    const QList<TAnchorSelectionItem> items = anchorsOfGlyph(aContext, aGlyph);
    // "first" needs an anchor that exists in the shown master, whereas a spelled-out anchor needs
    // only an existing class.
    if (items.isEmpty())
        aContext.Arguments().RaiseInvalid(aIndex, QStringLiteral("an anchor of the glyph"));
    return items.first();
}

// The glyph's anchor selection: the listed anchors, or all of them.
void selectAnchors(const TCmdContext &aContext, TGlyphContainer &aGlyph, int aIndex)
{
    TAnchorSelection &selection = aGlyph.AnchorSelection();
    // Cleared first, so that anchors selected earlier are not deleted or moved along with the
    // named ones.
    selection.Clear();
    const QString words = aContext.Arguments().Text(aIndex);
    if (words == u"all") {
        // For a glyph without anchors in the shown master this loop adds nothing and the selection
        // stays empty.
        for (const TAnchorSelectionItem &item : anchorsOfGlyph(aContext, aGlyph))
            selection.AddSelection(item);
        return;
    }
    for (const QString &word : words.split(u',', Qt::SkipEmptyParts))
        selection.AddSelection(anchorItem(aContext, aIndex, word));
}

// Returns the font's own glyph, not a copy, so a selection set through this reference is the one
// the manager finds.
TGlyphContainer &glyphArgument(const TCmdContext &aContext, int aIndex)
{
    return *aContext.Session().Font().Items(aContext.Glyph(aIndex));
}

// Replaces the colour member selection of the glyph. The numbers are used as member selection
// items as they stand, unlike the MEMBER lists read by glyphList, which name glyphs.
void selectMembers(const TCmdContext &aContext, int aGlyph, int aIndex)
{
    TElementSelection &selection = aContext.Session().Font().Items(aGlyph)->ColorGlyphSelection();
    selection.Clear();
    for (int member : aContext.Arguments().IntList(aIndex))
        selection.AddSelection(member);
}

// Answers both the open and the save question with the same name, so one helper serves the load
// and the save commands. The name is captured by value because the callbacks are called after this
// function has returned. The request itself is not looked at.
void answerFile(const TCmdContext &aContext, const QString &aFile)
{
    aContext.UI().OnOpenFile = [aFile](const TOpenFileRequest &, QString &aFileName) {
        aFileName = aFile;
        return true;
    };
    aContext.UI().OnSaveFile = [aFile](const TSaveFileRequest &, QString &aFileName) {
        aFileName = aFile;
        return true;
    };
}

// The scripted designer's edit of the copy.
std::function<void(TOpenTypeFeatureSet &)> featureSetEdit(const TCmdArguments &aArguments, int aIndex)
{
    // Parses the edit at once but returns it as a function to be run later on the set the callback
    // receives. A malformed word is thus rejected before the manager is called, and a missing
    // argument gives an edit that does nothing.
    if (!aArguments.Has(aIndex))
        return [](TOpenTypeFeatureSet &) {};
    const QString word = aArguments.Text(aIndex);
    const QString kind = word.section(u':', 0, 0);
    // Takes everything after the first colon, so "add-anchor-class:a:b" creates a class named
    // "a:b".
    const QString value = word.section(u':', 1);
    if (kind == u"delete-lookup") {
        bool ok = false;
        const int lookup = value.toInt(&ok);
        if (!ok)
            aArguments.RaiseInvalid(aIndex, QStringLiteral("delete-lookup:N"));
        // Only the number is captured. The lookup is fetched from the set handed to the edit, so
        // the pointer being deleted belongs to that same set.
        return [lookup](TOpenTypeFeatureSet &aSet) { aSet.DeleteLookup(aSet.Lookups().Items(lookup)); };
    }
    // A tag must have exactly four characters; a shorter or longer one falls through to the error
    // at the end.
    if (kind == u"add-feature" && value.size() == 4)
        return [value](TOpenTypeFeatureSet &aSet) { aSet.AddFeature(TagToUInt32(TTag(value.toLatin1().constData()))); };
    if (kind == u"add-anchor-class" && !value.isEmpty())
        return [value](TOpenTypeFeatureSet &aSet) { aSet.AnchorClasses().CreateClass(value); };
    // No return follows in a function that must return a value, so RaiseInvalid has to throw.
    aArguments.RaiseInvalid(aIndex, QStringLiteral("delete-lookup:N, add-feature:TAG or add-anchor-class:NAME"));
}

void RegisterPaletteCommands(TCmdTable &aTable)
{
    aTable.Add(QStringLiteral("AddNewPalette"), QString(), [](TCmdContext &aContext) {
        // Require takes the least and the most arguments allowed: (0, 0) permits none, while (0,
        // 1) further down makes one optional.
        aContext.Arguments().Require(0, 0);
        aContext.Manager().AddNewPalette();
    });
    aTable.Add(QStringLiteral("AddNewPaletteColor"), QString(), [](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 0);
        aContext.Manager().AddNewPaletteColor();
    });
    aTable.Add(QStringLiteral("DeleteActivePalette"), QStringLiteral("[PALETTE (made active first)]"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(0, 1);
                   // DeleteActivePalette takes no index, so a named palette has to be made the
                   // active one before the call. Without an argument the palette that is active
                   // already is deleted.
                   if (aContext.Arguments().Has(0))
                       aContext.Session().Font().SetColorPaletteIndex(aContext.Arguments().Int(0));
                   aContext.Manager().DeleteActivePalette();
               });
    aTable.Add(QStringLiteral("DeletePaletteColor"), QStringLiteral("ENTRY"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(1, 1);
        aContext.Manager().DeletePaletteColor(aContext.Arguments().Int(0));
    });
    aTable.Add(QStringLiteral("SetPaletteForegroundColor"), QStringLiteral("PALETTE AARRGGBB"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(2, 2);
                   // The colour is converted while the arguments of this call are being evaluated,
                   // so a bad one raises before the manager has changed anything.
                   aContext.Manager().SetPaletteForegroundColor(aContext.Arguments().Int(0),
                                                                color(aContext.Arguments(), 1));
               });
    aTable.Add(QStringLiteral("SetPaletteBackgroundColor"), QStringLiteral("PALETTE AARRGGBB"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(2, 2);
                   aContext.Manager().SetPaletteBackgroundColor(aContext.Arguments().Int(0),
                                                                color(aContext.Arguments(), 1));
               });
    aTable.Add(QStringLiteral("SetPaletteColor"), QStringLiteral("PALETTE ENTRY AARRGGBB"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(3, 3);
        // Here the colour is the third argument, since the entry comes between it and the palette.
        aContext.Manager().SetPaletteColor(aContext.Arguments().Int(0), aContext.Arguments().Int(1),
                                           color(aContext.Arguments(), 2));
    });
    aTable.Add(QStringLiteral("LoadPalettesFromFile"), QStringLiteral("FILE (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(1, 1);
                   // The manager's call takes no file name and asks the UI for it, so the answer
                   // has to be in place beforehand.
                   answerFile(aContext, aContext.Arguments().Text(0));
                   aContext.Manager().LoadPalettesFromFile();
               });
    aTable.Add(QStringLiteral("SavePalettesToFile"), QStringLiteral("FILE (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(1, 1);
                   answerFile(aContext, aContext.Arguments().Text(0));
                   aContext.Manager().SavePalettesToFile();
               });
}

void RegisterColorMemberCommands(TCmdTable &aTable)
{
    aTable.Add(QStringLiteral("ApplyColorPaletteIndex"), QStringLiteral("GLYPH MEMBER ENTRY (-1: foreground)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(3, 3);
                   aContext.Manager().ApplyColorPaletteIndex(aContext.Glyph(0), aContext.Arguments().Int(1),
                                                             aContext.Arguments().Int(2));
               });
    aTable.Add(QStringLiteral("AddColorGlyphMembers"), QStringLiteral("GLYPH MEMBER,... [CAPTION]"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(2, 3);
                   const QString caption = aContext.Arguments().Has(2) ? aContext.Arguments().Text(2)
                                                                       : QStringLiteral("Add Color Glyph Members");
                   // The members go straight to the manager, with no callback involved;
                   // ShowAddColorGlyphMember below takes the way through the dialog.
                   aContext.Manager().AddColorGlyphMembers(aContext.Glyph(0), glyphList(aContext, 1), caption);
               });
    aTable.Add(QStringLiteral("ShowAddColorGlyphMember"), QStringLiteral("GLYPH MEMBER,... (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(2, 2);
                   // Resolved before the callback is set, so an unknown glyph is reported without
                   // the dialog being reached. The callback keeps its own copy of the list.
                   const QList<int> members = glyphList(aContext, 1);
                   aContext.UI().OnSelectColorGlyphMembers = [members](QList<int> &aGlyphs) {
                       // Replaces whatever list the dialog was opened with; the glyphs named on
                       // the command line are the whole answer.
                       aGlyphs = members;
                       return true;
                   };
                   aContext.Manager().ShowAddColorGlyphMember(aContext.Manager().SelectedLayerInstance(),
                                                              aContext.Glyph(0));
               });
    aTable.Add(QStringLiteral("DeleteSelectedColorGlyphs"), QStringLiteral("GLYPH MEMBER,... (the member selection)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(2, 2);
                   // The delete call gets only the glyph and works on its member selection, so the
                   // selection must be set first.
                   selectMembers(aContext, aContext.Glyph(0), 1);
                   aContext.Manager().DeleteSelectedColorGlyphs(aContext.Glyph(0));
               });
    aTable.Add(QStringLiteral("ColorGlyphOrder"), QStringLiteral("GLYPH ") + kOrderActions.join(u'|') +
                                                      QStringLiteral(" MEMBER,... (the member selection)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(3, 3);
                   selectMembers(aContext, aContext.Glyph(0), 2);
                   // The result of Enum is cast straight to TOrderAction. The names in
                   // kOrderActions therefore have to stand in the order of the enum's values; a
                   // name put elsewhere in the list would run a different action.
                   aContext.Manager().ColorGlyphOrder(aContext.Glyph(0),
                                                      TOrderAction(aContext.Arguments().Enum(1, kOrderActions)));
               });
    aTable.Add(QStringLiteral("ColorSVGLoadFromFile"), QStringLiteral("GLYPH FILE (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(2, 2);
                   // The file is argument 1 here, after the glyph; the palette commands have it at
                   // 0.
                   answerFile(aContext, aContext.Arguments().Text(1));
                   aContext.Manager().ColorSVGLoadFromFile(aContext.Glyph(0));
               });
    aTable.Add(QStringLiteral("ColorSVGLoadFromFilePerform"), QStringLiteral("GLYPH FILE"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(2, 2);
        // Passes the name directly, so no file callback is needed.
        aContext.Manager().ColorSVGLoadFromFilePerform(aContext.Glyph(0), aContext.Arguments().Text(1));
    });
    aTable.Add(QStringLiteral("ColorSVGLoadFromStream"), QStringLiteral("GLYPH SVGTEXT"), [](TCmdContext &aContext) {
        aContext.Arguments().Require(2, 2);
        // QBuffer works on this array through a pointer and does not copy it, so the text needs a
        // named variable that outlives the stream.
        QByteArray text = aContext.Arguments().Text(1).toUtf8();
        QBuffer stream(&text);
        stream.open(QIODevice::ReadOnly);
        aContext.Manager().ColorSVGLoadFromStream(aContext.Glyph(0), stream);
    });
    aTable.Add(QStringLiteral("ColorSVGSaveToFile"), QStringLiteral("GLYPH FILE (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(2, 2);
                   answerFile(aContext, aContext.Arguments().Text(1));
                   aContext.Manager().ColorSVGSaveToFile(aContext.Glyph(0));
               });
}

void RegisterAnchorCommands(TCmdTable &aTable)
{
    aTable.Add(QStringLiteral("AddAnchor"), QStringLiteral("GLYPH ") + kAnchor + QStringLiteral(" X Y"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(4, 4);
                   // The glyph is resolved first because "first" is looked up among that glyph's
                   // anchors.
                   const TAnchorSelectionItem anchor = anchorArgument(aContext, 1, glyphArgument(aContext, 0));
                   TGlyphAnchors &anchors = aContext.Session().Font().GetFeatureSet().Anchors();
                   // AddAnchor wants the class object, so the id in the item is turned back into a
                   // class; ModifyAnchor takes the id itself.
                   aContext.Manager().AddAnchor(glyphArgument(aContext, 0), shownMaster(aContext),
                                                anchors.AnchorClassById(anchor.AnchorClassIndex), anchor.Mark,
                                                anchor.ComponentIndex, a.Int(2), a.Int(3));
               });
    aTable.Add(QStringLiteral("ShowAddAnchor"), QStringLiteral("GLYPH X Y ") + kAnchor + QStringLiteral(" (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(4, 4);
                   // The anchor is argument 3 in this command, since X and Y come before it as
                   // part of the call and not of the dialog's answer.
                   const TAnchorSelectionItem anchor = anchorArgument(aContext, 3, glyphArgument(aContext, 0));
                   TGlyphAnchors &anchors = aContext.Session().Font().GetFeatureSet().Anchors();
                   TAnchorClass *anchorClass = anchors.AnchorClassById(anchor.AnchorClassIndex);
                   // The answer carries class, role and component only; the position is passed to
                   // ShowAddAnchor. The class pointer is looked up beforehand and captured, which
                   // holds because the manager is called right after this.
                   aContext.UI().OnAddAnchor = [anchor, anchorClass](TGlyphContainer &, TAddAnchorResult &aResult) {
                       aResult.fAnchorClass = anchorClass;
                       aResult.fMark = anchor.Mark;
                       aResult.fComponentIndex = anchor.ComponentIndex;
                       return true;
                   };
                   aContext.Manager().ShowAddAnchor(glyphArgument(aContext, 0), shownMaster(aContext), a.Int(1),
                                                    a.Int(2));
               });
    aTable.Add(QStringLiteral("ModifyAnchor"), QStringLiteral("GLYPH ") + kAnchor + QStringLiteral(" X Y"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(4, 4);
                   const TAnchorSelectionItem anchor = anchorArgument(aContext, 1, glyphArgument(aContext, 0));
                   // The id, role and component together identify the anchor to change; X and Y
                   // are its new coordinates.
                   aContext.Manager().ModifyAnchor(glyphArgument(aContext, 0), shownMaster(aContext),
                                                   anchor.AnchorClassIndex, anchor.Mark, anchor.ComponentIndex,
                                                   a.Int(2), a.Int(3));
               });
    aTable.Add(QStringLiteral("EditAnchor"), QStringLiteral("GLYPH ") + kAnchor + QStringLiteral(" X Y (the dialog's answer)"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(4, 4);
                   const TAnchorSelectionItem anchor = anchorArgument(aContext, 1, glyphArgument(aContext, 0));
                   // Converted outside the callback, so a bad number raises before EditAnchor is
                   // called. The callback then holds plain copies.
                   const int x = a.Int(2), y = a.Int(3);
                   aContext.UI().OnEditAnchor = [x, y](int &aX, int &aY) {
                       aX = x;
                       aY = y;
                       return true;
                   };
                   // The new position reaches the manager through the callback alone; the two
                   // zeros at the end of this call are not X and Y.
                   aContext.Manager().EditAnchor(glyphArgument(aContext, 0), shownMaster(aContext),
                                                 anchor.AnchorClassIndex, anchor.Mark, anchor.ComponentIndex, 0, 0);
               });
    aTable.Add(QStringLiteral("DeleteAnchors"), QStringLiteral("GLYPH all|") + kAnchor + QStringLiteral(",..."),
               [](TCmdContext &aContext) {
                   aContext.Arguments().Require(2, 2);
                   TGlyphContainer &glyph = glyphArgument(aContext, 0);
                   // DeleteAnchors receives no list of anchors, so those to delete must be in the
                   // glyph's anchor selection by now.
                   selectAnchors(aContext, glyph, 1);
                   aContext.Manager().DeleteAnchors(glyph, shownMaster(aContext));
               });
    aTable.Add(QStringLiteral("LayerMoveAnchors"),
               QStringLiteral("GLYPH DX DY all|") + kAnchor + QStringLiteral(",... (the anchor selection)"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(4, 4);
                   TGlyphContainer &glyph = glyphArgument(aContext, 0);
                   // The selection is argument 3, behind DX and DY. Both are offsets applied to
                   // the selected anchors, so 10 -5 moves by that much and does not place them at
                   // 10, -5.
                   selectAnchors(aContext, glyph, 3);
                   aContext.Manager().LayerMoveAnchors(glyph, shownMaster(aContext), a.Int(1), a.Int(2));
               });
}

void RegisterFeatureSetCommands(TCmdTable &aTable)
{
    // One usage text for three commands, because all of them hand their optional argument to
    // featureSetEdit.
    const QString edit = QStringLiteral("[delete-lookup:N|add-feature:TAG|add-anchor-class:NAME]");
    aTable.Add(QStringLiteral("ShowOpenTypeDesigner"), edit, [](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 1);
        // Built before the callback is set, so a bad edit raises while no dialog has been asked
        // for. The callback captures it by value.
        const auto change = featureSetEdit(aContext.Arguments(), 0);
        // The flag for starting with automatic kerning is ignored here; ShowAutoKern below uses
        // the same callback and checks it.
        aContext.UI().OnOpenTypeDesigner = [change](TOpenTypeFeatureSet &aSet, bool) {
            change(aSet);
            return true;
        };
        aContext.Manager().ShowOpenTypeDesigner(false);
    });
    aTable.Add(QStringLiteral("ShowAutoKern"), edit, [](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 1);
        const auto change = featureSetEdit(aContext.Arguments(), 0);
        aContext.UI().OnOpenTypeDesigner = [change](TOpenTypeFeatureSet &aSet, bool aStartAutoKern) {
            // Both commands reach the same designer callback, and this flag is the only thing that
            // tells them apart. Throwing here stops the command before the edit is applied.
            if (!aStartAutoKern)
                throw VtError(QStringLiteral("the designer was not asked to start with automatic kerning"));
            change(aSet);
            return true;
        };
        aContext.Manager().ShowAutoKern();
    });
    aTable.Add(QStringLiteral("ShowAnchorManager"), edit, [](TCmdContext &aContext) {
        aContext.Arguments().Require(0, 1);
        const auto change = featureSetEdit(aContext.Arguments(), 0);
        // The anchor manager has a callback of its own, which gets the feature set and no flag.
        aContext.UI().OnAnchorManager = [change](TOpenTypeFeatureSet &aSet) {
            change(aSet);
            return true;
        };
        aContext.Manager().ShowAnchorManager();
    });
}

void RegisterColorCommands(TCmdTable &aTable)
{
    RegisterPaletteCommands(aTable);
    RegisterColorMemberCommands(aTable);
    RegisterAnchorCommands(aTable);
    RegisterFeatureSetCommands(aTable);
}

// Constructed during static initialization. It stands below kOrderActions and kAnchor, which are
// initialized in order of definition, so the usage texts can be built from them whenever the
// registered function is called.
const TCmdFamilyRegistrar colorFamily(&RegisterColorCommands);

} // namespace

} // namespace vt::tool
