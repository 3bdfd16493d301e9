// The Used By dialog lists each composite using any asked-about glyph once
// and leaves the glyphs' other marks alone.
#include "gui/dialogs/UsedByForm.h"

#include "document/DocumentTestData.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"

#include <gtest/gtest.h>

#include <QListWidget>

using namespace vt;
using namespace vt::dialogs;

TEST(UsedByForm, ListsEachUserOnceAndKeepsOtherFlags)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    TGlyphContainer *a = test::AddMapped(font, QStringLiteral("A"));
    TGlyphContainer *b = test::AddMapped(font, QStringLiteral("B"));
    TGlyphContainer *both = test::AddMapped(font, QStringLiteral("AB"));
    both->Layers().AddMaster(font.FontMasters().DefaultMaster());
    both->MainOutline()->AddGlyphMember(a);
    both->MainOutline()->AddGlyphMember(b);
    TGlyphContainer *onlyB = test::AddMapped(font, QStringLiteral("Bcomp"));
    onlyB->Layers().AddMaster(font.FontMasters().DefaultMaster());
    onlyB->MainOutline()->AddGlyphMember(b);
    font.EndUpdate(false);
    a->fFlags.Include(gfMatch);
    both->fFlags.Include(gfUVS);

    TUsedByForm form(nullptr, font);
    form.Initialize({a->GetGlyphIndex(), b->GetGlyphIndex()});
    ASSERT_EQ(form.lbGlyphs->count(), 2);
    EXPECT_EQ(form.lbGlyphs->item(0)->data(Qt::UserRole).toInt(), both->GetGlyphIndex());
    EXPECT_EQ(form.lbGlyphs->item(1)->data(Qt::UserRole).toInt(), onlyB->GetGlyphIndex());
    EXPECT_TRUE(a->fFlags.Contains(gfMatch));
    EXPECT_TRUE(both->fFlags.Contains(gfUVS));
    form.lbGlyphs->setCurrentRow(1);
    EXPECT_EQ(form.NewSelectedGlyph(), onlyB->GetGlyphIndex());

    form.Initialize({both->GetGlyphIndex()});
    EXPECT_EQ(form.lbGlyphs->count(), 0);
    EXPECT_EQ(form.NewSelectedGlyph(), -1);
}
