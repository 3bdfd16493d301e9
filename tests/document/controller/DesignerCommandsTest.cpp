// The OpenType designer and anchor manager hand-off with a scripted user
// interface: the designer sees unique, non-empty glyph names and the old
// names come back whatever it answers; closed without a change (or
// cancelled) it records no step; a change is one step whose undo gives the
// feature set's stream back byte for byte (on DejaVu Sans' real layout data)
// and whose redo gives the edited one.
#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "layout/OpenTypeFeatureSet.h"
#include "support/TestPaths.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Drives the font manager's designer and anchor manager calls through a scripted UI whose
// callbacks stand in for the dialogs, then compares glyph names, the undo step count and the
// feature set's bytes. Each test builds one document, either from a system font or from four
// hand-made glyph names. The callbacks run inside the manager's Show calls, so they see the state
// during the dialog, while the checks after the call see what is left once it has closed. A
// callback's return value is the user's answer.
struct TDesignerDocument {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;

    explicit TDesignerDocument(const QString &aFont = {})
    {
        manager->SetUI(&ui);
        if (!aFont.isEmpty()) {
            // A constructor cannot use a fatal assertion, so a failed load is only recorded and
            // the test runs on.
            EXPECT_TRUE(manager->LoadFontFromFileEx(test::systemFont(aFont)).Succeeded());
            return;
        }
        Font().Init(false, 8);
        Font().BeginUpdate();
        // Two equal names, an empty one and one padded with spaces: each has to come back exactly
        // after the designer closes.
        for (const QString &name : {QStringLiteral("a"), QString(), QStringLiteral("a"), QStringLiteral(" b ")})
            Font().AddGlyph(name);
        Font().EndUpdate();
    }
    TFontContainer &Font() const { return manager->FontContainer(); }
    QStringList Names() const
    {
        QStringList names;
        for (int g = 0; g < Font().Count(); ++g)
            names << Font().Items(g)->Name();
        return names;
    }
    QByteArray SetBytes() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Font().GetFeatureSet().SaveToProjectStreamEx(buffer);
        return buffer.data();
    }
    int Steps() const { return manager->UndoRedoRepeat().UndoCount(); }
};

TEST(DesignerCommands, TheDesignerSeesUniqueNamesAndAnUnchangedSetRecordsNothing)
{
    // The set stays untouched in both rounds, so even an OK has nothing to record.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "closed with OK" : "cancelled");
        TDesignerDocument document;
        const QStringList before = document.Names();
        bool autoKern = false;
        document.ui.OnOpenTypeDesigner = [&](TOpenTypeFeatureSet &, bool aStartAutoKern) {
            autoKern = aStartAutoKern;
            // Read while the dialog is open, since the old names are back by the time the call
            // returns.
            const QStringList names = document.Names();
            // A set drops duplicates, so the sizes agree only when each name is unique.
            EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
            EXPECT_FALSE(names.contains(QString()));
            return ok;
        };
        document.manager->ShowAutoKern();
        EXPECT_TRUE(autoKern);
        EXPECT_EQ(document.Steps(), 0);
        EXPECT_EQ(document.Names(), before);
    }
}

TEST(DesignerCommands, AChangedSetIsOneStepThatUndoRestoresByteForByte)
{
    TDesignerDocument document(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QStringList names = document.Names();
    const QByteArray before = document.SetBytes();
    // Guarantees that the lookup at index 1, deleted below, exists.
    ASSERT_GT(document.Font().GetFeatureSet().Lookups().Count(), 2);
    document.ui.OnOpenTypeDesigner = [](TOpenTypeFeatureSet &aSet, bool aStartAutoKern) {
        EXPECT_FALSE(aStartAutoKern);
        aSet.DeleteLookup(aSet.Lookups().Items(1));
        aSet.AddFeature(0x73733031); // ss01
        return true;
    };
    document.manager->ShowOpenTypeDesigner(false);
    ASSERT_EQ(document.Steps(), 1);
    EXPECT_EQ(document.manager->UndoRedoRepeat().GetCurrentUndoName(), "OpenType Designer Changes");
    EXPECT_EQ(document.Names(), names);
    // Taken before the undo, as redo must reproduce these bytes.
    const QByteArray after = document.SetBytes();
    EXPECT_NE(after, before);

    document.manager->PerformUndo();
    EXPECT_EQ(document.SetBytes(), before);
    document.manager->PerformRedo();
    EXPECT_EQ(document.SetBytes(), after);
}

TEST(DesignerCommands, TheAnchorManagerCommitsLikeTheDesignerWithoutTouchingNames)
{
    TDesignerDocument document;
    const QStringList before = document.Names();
    document.ui.OnAnchorManager = [&](TOpenTypeFeatureSet &aSet) {
        // The duplicate and empty names stay visible here, unlike in the designer.
        EXPECT_EQ(document.Names(), before);
        aSet.AnchorClasses().CreateClass(QStringLiteral("top"));
        return true;
    };
    const QByteArray original = document.SetBytes();
    document.manager->ShowAnchorManager();
    ASSERT_EQ(document.Steps(), 1);
    EXPECT_EQ(document.Font().GetFeatureSet().AnchorClasses().Count(), 1);
    document.manager->PerformUndo();
    EXPECT_EQ(document.SetBytes(), original);

    // ApplyChangesOpenTypeDesigner with an equal copy is false and records
    // nothing.
    TOpenTypeFeatureSet copy(&document.Font());
    // The undo has put the original set back, so the copy equals the current one.
    copy.AssignVX14(document.Font().GetFeatureSet());
    EXPECT_FALSE(document.manager->OpenTypeDesignerChanges(copy));
    EXPECT_FALSE(document.manager->ApplyChangesOpenTypeDesigner(copy));
    // Undo took the count from 1 back to 0, so a step recorded by the apply would show as 1.
    EXPECT_EQ(document.Steps(), 0);
}

} // namespace
} // namespace vt
