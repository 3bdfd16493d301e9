/*
 * Checks what a font container tells its listeners about the changes made between BeginUpdate and
 * EndUpdate. Recorders turn the calls into tagged lines of one shared log, so a single comparison
 * covers the content, the grouping and the order across listeners. The fixture builds its font
 * before a listener is registered, which keeps that setup out of the log.
 */
#include "DocumentTestData.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <stdexcept>

using namespace vt;
using namespace vt::test;

namespace {

QString Names(const TGlyphContainerList &aGlyphs)
{
    QStringList names;
    for (const TGlyphContainer *g : aGlyphs)
        names << g->Name();
    return names.join(QLatin1Char(','));
}

// Writes every call as one line; optionally raises or unregisters itself.
class Recorder : public IFontContainerEventListener {
public:
    Recorder(QString aTag, QStringList &aLog) : fTag(std::move(aTag)), fLog(aLog) {}

    void BeginDispatch(TFontContainerEventManager *) override { note("Begin"); }
    void EndDispatch(TFontContainerEventManager *) override { note("End"); }
    void FontChanged(TFontContainerEventManager *, TFontChangeStates aStates) override
    {
        // The set is written as hexadecimal bits, so 41 in an expected line means 0x40 and 0x01
        // together.
        note("Font " + QString::number(aStates.Bits(), 16));
    }
    void GlyphsInserted(TFontContainerEventManager *, const TGlyphContainerList &g) override { note("Inserted " + Names(g)); }
    void GlyphsChanged(TFontContainerEventManager *, const TGlyphContainerList &g) override { note("Changed " + Names(g)); }
    void GlyphsDeleted(TFontContainerEventManager *aSender, const TGlyphContainerList &g) override
    {
        TGlyphContainer *found = nullptr;
        // Looks the glyph up while the call is running: a deleted glyph must already be out of the
        // name search. The joined names serve as the key, so this works for a batch with one
        // deleted glyph.
        note("Deleted " + Names(g) + (aSender->FontContainer()->GlyphByName(Names(g), found) ? " still found" : ""));
    }
    void GlyphPropertiesChanged(TFontContainerEventManager *, const TGlyphContainerList &g) override
    {
        note("Properties " + Names(g));
    }
    void GlyphOutlineSelectionChanged(TFontContainerEventManager *, const TGlyphContainerList &g) override
    {
        note("Selection " + Names(g));
    }
    void GlyphSyncSelection(TFontContainerEventManager *) override { note("Sync"); }

    bool fRaise = false;
    TFontContainer *fUnregisterFrom = nullptr;

private:
    void note(const QString &aText)
    {
        fLog << fTag + ": " + aText;
        if (fUnregisterFrom) {
            // Cleared before the removal so that it happens once; the fixture's list still owns
            // the recorder, so the members read below stay valid.
            TFontContainer *font = std::exchange(fUnregisterFrom, nullptr);
            font->RemoveListener(this);
        }
        // Raised after the line is logged, so a failing call still shows in the log.
        if (fRaise)
            throw std::runtime_error("listener failed");
    }
    QString fTag;
    QStringList &fLog;
};

class FontEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        fFont.Init(false, 0);
        fFont.BeginUpdate();
        AddMapped(fFont, "A", {0x41});
        AddMapped(fFont, "B", {0x42});
        fFont.EndUpdate();
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, fLog before fFont, so the font must let go of
        // the recorders while their log exists. A recorder that unregistered itself is removed a
        // second time here.
        for (const auto &l : fListeners)
            fFont.RemoveListener(l.get());
    }
    std::shared_ptr<Recorder> listen(const QString &aTag)
    {
        fListeners.push_back(std::make_shared<Recorder>(aTag, fLog));
        fFont.AddListener(fListeners.back());
        return fListeners.back();
    }
    TGlyphContainer *glyph(const char *aName)
    {
        TGlyphContainer *g = nullptr;
        fFont.GlyphByName(QString::fromLatin1(aName), g);
        return g;
    }

    TFontContainer fFont;
    QStringList fLog;
    std::vector<std::shared_ptr<Recorder>> fListeners;
};

} // namespace

TEST_F(FontEvents, ABatchComesInItsFixedOrderLastListenerFirst)
{
    listen("1");
    listen("2");
    fFont.BeginUpdate();
    glyph("A")->ChangeStates({gsDeletePending}, {});
    fFont.DeleteMarkedGlyphs();
    fFont.EncodingChanged();
    TGlyphContainer *c = fFont.AddGlyph("C");
    // C is new and has an outline change too, but it is reported as inserted and not again as
    // changed; its selection change is still reported.
    c->Layers().DefaultMaster()->DoStateChange({lsOutlineChanged, lsSelectionChanged}, {});
    glyph("B")->Layers().DefaultMaster()->DoStateChange({lsOutlineChanged}, {});
    glyph("space")->ChangeStates({gsTagChanged}, {});
    fFont.ForceSyncSelection();
    fFont.EndUpdate();

    QStringList expected;
    // The order belongs to the kinds of event, not to the statements above: space is marked after
    // C but reported before the selection of C. Each event reaches both listeners before the next
    // one starts.
    for (const char *line : {"Begin", "Deleted A", "Font 4", "Inserted C", "Changed B", "Properties space",
                             "Selection C", "Sync", "End"})
        expected << QStringLiteral("2: ") + line << QStringLiteral("1: ") + line;
    EXPECT_EQ(fLog, expected);
}

TEST_F(FontEvents, FontChangeSetsOfMastersAxesAndFeatures)
{
    listen("1");
    // Each set includes bit 0x01, which FontSettingsChanged sends alone; the feature set 0x89 is
    // the axes set 0x81 with 0x08 added.
    const struct {
        void (TFontContainer::*mark)();
        const char *expected;
    } cases[] = {{&TFontContainer::MastersChanged, "1: Font 41"},
                 {&TFontContainer::AxesChanged, "1: Font 81"},
                 {&TFontContainer::OpenTypeFeaturesChanged, "1: Font 89"}};
    for (const auto &c : cases) {
        fLog.clear();
        fFont.BeginUpdate();
        (fFont.*c.mark)();
        fFont.EndUpdate();
        EXPECT_EQ(fLog, QStringList({"1: Begin", c.expected, "1: End"}));
    }
    fLog.clear();
    fFont.BeginUpdate();
    fFont.EndUpdate();
    EXPECT_EQ(fLog, QStringList({"1: Begin", "1: End"})) << "nothing changed";
}

TEST_F(FontEvents, ACompositeChangesThroughItsComponent)
{
    fFont.BeginUpdate();
    TGlyphContainer *composite = fFont.AddGlyph("Acomp");
    TOutlineComponent *member = composite->MainOutline()->Elements().AddComponent();
    member->Component().SetGlyph(glyph("A"));
    fFont.EndUpdate();
    // Registered after the composite exists, so its insertion is not in the log.
    listen("1");

    fFont.BeginUpdate();
    glyph("A")->Layers().DefaultMaster()->DoStateChange({lsOutlineChanged}, {});
    fFont.EndUpdate();
    EXPECT_EQ(fLog, QStringList({"1: Begin", "1: Changed A,Acomp", "1: End"}));
    EXPECT_TRUE(glyph("A")->fFlags.Contains(gfIsCompositeGlyphMember));
}

TEST_F(FontEvents, SelfRemovalAndARaisingListenerDisturbNoOther)
{
    listen("1");
    auto leaving = listen("2");
    auto raising = listen("3");
    listen("4");
    leaving->fUnregisterFrom = &fFont;
    raising->fRaise = true;

    fFont.BeginUpdate();
    fFont.FontSettingsChanged();
    EXPECT_THROW(fFont.EndUpdate(), EFontListenerException) << "the failure is reported once, at the end";
    // Listener 2 logs Begin and then leaves, so it gets no later call, while 1 after it still gets
    // its Begin. Listener 3 raises in each of its three calls and yet receives them all.
    EXPECT_EQ(fLog, QStringList({"4: Begin", "3: Begin", "2: Begin", "1: Begin", "4: Font 1", "3: Font 1",
                                 "1: Font 1", "4: End", "3: End", "1: End"}));
    EXPECT_EQ(fFont.Events().ListenerCount(), 3);
    EXPECT_FALSE(fFont.IsUpdating());

    raising->fRaise = false;
    fLog.clear();
    fFont.BeginUpdate();
    fFont.EndUpdate();
    EXPECT_EQ(fLog.size(), 6) << "the dispatch depth stayed balanced";
}
