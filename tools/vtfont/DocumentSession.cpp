/*
 * Keeps one font open in a document controller, so that commands can select parts of it, edit it
 * with undo history, check that history and save the result. The session owns the manager, and the
 * functions here work on the font inside it. A command builds the session, applies the options,
 * creates the undo check before its edits and runs it after them. The check compares serialized
 * copies of the font, so it covers what the stream contains. Saving and printing come last, and a
 * failed check is raised only after both.
 */
#include "DocumentSession.h"

#include "ImportedFont.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/Exception.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonValue>

#include <cstdio>

namespace vt::tool {

// Tries each target from stFont to stVisibleLayers, so the enumerators between them must stay
// contiguous and a target added outside that range is not found. The comparison is exact: "3"
// matches but "03" does not.
TSelectionTarget ParseSelectionTarget(const QString &aWord)
{
    for (int t = stFont; t <= stVisibleLayers; ++t)
        if (aWord == QString::number(t) || aWord == SelectionTargetName(t))
            return TSelectionTarget(t);
    throw VtError(QStringLiteral("not a selection target: %1").arg(aWord));
}

TDocumentSession::TDocumentSession(const QString &aFont, TFixGlyphNames aFixGlyphNames)
    : fManager(CreateFontManager())
{
    // Set before the import, so the controller already has the scripted user interface while the
    // font is read.
    fManager->SetUI(&fUI);
    QStringList warnings;
    fImporter = ImportFontInto(Font(), ProjectFile(*fManager), aFont, aFixGlyphNames, warnings);
    // Has to follow the import, which is what fills the container whose default master is asked
    // for here.
    fManager->SelectedLayerInstance().SetLayer(Font().FontMasters().DefaultMaster());
}

// Replaces the selection instead of adding to it. An empty text yields no words and so selects
// nothing, like "none". A glyph that is itself named "all" or "none" has to be given by index.
void TDocumentSession::SelectGlyphs(const QString &aSelection)
{
    TSelectedGlyphList &selection = fManager->SelectedGlyphList();
    selection.Clear();
    if (aSelection == u"none")
        return;
    if (aSelection == u"all") {
        for (int g = 0; g < Font().Count(); ++g)
            selection.SetSelected(g, true);
        return;
    }
    // Names and indexes can be mixed, as in "a,#7". Words are not trimmed, so a space after a
    // comma becomes part of the name. An unknown word throws, and the words before it are selected
    // by then.
    for (const QString &word : aSelection.split(u',', Qt::SkipEmptyParts)) {
        int glyph = -1;
        if (word.startsWith(u'#')) {
            bool ok = false;
            glyph = word.mid(1).toInt(&ok);
            // Both tests are needed: "#x" fails the conversion, while a number beyond the font's
            // glyphs converts but is no valid index.
            if (!ok || !Font().ValidGlyphId(glyph))
                throw VtError(QStringLiteral("no glyph %1").arg(word));
        } else {
            glyph = Font().GlyphIndexByName(word);
            if (glyph < 0)
                throw VtError(QStringLiteral("no glyph named %1").arg(word));
        }
        selection.SetSelected(glyph, true);
    }
}

void TDocumentSession::ShowMaster(const QString &aName)
{
    TFontMaster *master = nullptr;
    if (!Font().FontMasters().FindByName(aName, master))
        throw VtError(QStringLiteral("no master named %1").arg(aName));
    fManager->SelectedLayerInstance().SetLayer(master);
}

// Serializes into memory. The undo check compares these bytes directly, so equal fonts must give
// equal streams, without anything that varies from call to call.
QByteArray TDocumentSession::FontStream()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Font().SaveToProjectStreamEx(buffer);
    return buffer.data();
}

// Through the controller's project, so a project read keeps its settings.
void TDocumentSession::SaveProject(const QString &aPath)
{
    TVeltraneProject &project = ProjectFile(*fManager);
    project.SetFileName(aPath);
    try {
        project.SaveToFile();
    } catch (const Exception &error) {
        // Turns the framework's exception into the tool's error type, keeping its message.
        throw VtError(error.Message());
    }
}

namespace {

// Exactly the given items of each named list become selected.
void SelectItems(TFontContainer &aFont, const QString &aGroups)
{
    // "axes:0,2;masters:1" gives two groups, the first with items 0 and 2 of the axes, the second
    // with item 1 of the masters. Groups are applied one after another, so those before a faulty
    // one have taken effect when it throws.
    for (const QString &group : aGroups.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = group.indexOf(u':');
        // Rejects a missing colon (-1) as well as an empty kind (0).
        if (colon <= 0)
            throw VtError(QStringLiteral("expected KIND:N,...: %1").arg(group));
        const QString kind = group.left(colon).trimmed();
        TIntegerList items;
        for (const QString &word : group.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int item = word.trimmed().toInt(&ok);
            if (!ok)
                throw VtError(QStringLiteral("not an item number: %1").arg(word));
            items.Add(item);
        }
        if (kind == u"axes")
            aFont.VariationAxes().SyncSelection(items, false);
        else if (kind == u"values")
            aFont.StyleAttributes().StatAxisValues.SyncSelection(items, false);
        else if (kind == u"masters")
            aFont.FontMasters().SyncSelection(items, false);
        else if (kind == u"instances")
            aFont.VarInstances().SyncSelection(items, false);
        else
            throw VtError(QStringLiteral("not an item kind (axes, values, masters, instances): %1").arg(kind));
    }
}

} // namespace

// Only options followed by a value belong here; --undo-check is a flag and is therefore absent.
QStringList DocumentValueOptions()
{
    return {QStringLiteral("--select"), QStringLiteral("--target"), QStringLiteral("--master"),
            QStringLiteral("--items")};
}

// An absent option changes nothing, so the default master shown by the session's constructor stays
// unless --master is given.
void ApplyDocumentOptions(TDocumentSession &aSession, const VtArguments &aArguments)
{
    if (aArguments.HasValue(QStringLiteral("--master")))
        aSession.ShowMaster(aArguments.Value(QStringLiteral("--master")));
    if (aArguments.HasValue(QStringLiteral("--select")))
        aSession.SelectGlyphs(aArguments.Value(QStringLiteral("--select")));
    if (aArguments.HasValue(QStringLiteral("--items")))
        SelectItems(aSession.Font(), aArguments.Value(QStringLiteral("--items")));
}

// The step count is taken even when the check is disabled, because StepsMade needs it; the font is
// serialized only when the check will use it.
TUndoCheck::TUndoCheck(TDocumentSession &aSession, bool aEnabled)
    : fSession(aSession),
      fEnabled(aEnabled),
      fStepsBefore(aSession.Manager().UndoRedoRepeat().UndoCount()),
      fBefore(aEnabled ? aSession.FontStream() : QByteArray())
{
}

QStringList TUndoCheck::StepsMade() const
{
    const TkvcUndoRedoRepeatStreamer &history = fSession.Manager().UndoRedoRepeat();
    QStringList steps;
    // Index 0 is the newest step, so counting down gives the oldest first. With 2 steps before and
    // 5 now, i runs 2, 1, 0.
    for (int i = history.UndoCount() - fStepsBefore - 1; i >= 0; --i)
        steps << history.UndoNames(i);
    return steps;
}

bool TUndoCheck::Run(QJsonObject &aReport)
{
    if (!fEnabled) {
        aReport.insert(QStringLiteral("undoIdentical"), QJsonValue::Null);
        aReport.insert(QStringLiteral("redoIdentical"), QJsonValue::Null);
        return true;
    }
    TTrueTypeFontManager &manager = fSession.Manager();
    const int steps = manager.UndoRedoRepeat().UndoCount() - fStepsBefore;
    // Taken before the undo, as the state the redo has to reach again.
    const QByteArray after = fSession.FontStream();
    if (steps > 0)
        manager.PerformUndo(steps);
    // Compared even when no step was made, so an edit that changed the font without recording an
    // undo step shows up as a difference.
    const bool undoIdentical = fSession.FontStream() == fBefore;
    if (steps > 0)
        manager.PerformRedo(steps);
    const bool redoIdentical = fSession.FontStream() == after;
    aReport.insert(QStringLiteral("undoIdentical"), undoIdentical);
    aReport.insert(QStringLiteral("redoIdentical"), redoIdentical);
    return undoIdentical && redoIdentical;
}

// The project is saved and the report printed before the check's result is raised, so both are
// available for finding out what differed.
void SaveAndReport(TDocumentSession &aSession, const QString &aPath, const QJsonObject &aReport, bool aIdentical)
{
    aSession.SaveProject(aPath);
    std::fputs(QJsonDocument(aReport).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    if (!aIdentical)
        throw VtError(QStringLiteral("undo or redo did not restore the font"));
}

} // namespace vt::tool
