// The index of substitution inputs against the list's own answer, after the
// list changed between two questions in every way an index could miss.
#include "featurecode/otlf.parser.inputindex.h"

#include "layout/GSUBSimple.h"
#include "layout/OpenTypeFeatureSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vt {
namespace {

// Inputs are written as glyph lists, one per class of the sequence.
using TInput = std::vector<QList<int>>;

// Holds a feature set with a substitution list over it. Each test case makes a fresh one, so no
// change carries over to the next case.
struct TInputs {
    std::unique_ptr<TGSUBSimpleItem> Item(const TInput &aInput)
    {
        // The item is returned without being added to the list, so the same helper makes both list
        // entries and probes.
        auto item = std::make_unique<TGSUBSimpleItem>(&fSet);
        for (const QList<int> &glyphs : aInput) {
            // A class of its own each time: equal inputs are equal glyphs,
            // not the same classes.
            std::unique_ptr<TGlyphClass> glyphClass = fSet.GlyphClasses().AddGlyphClass(gcsFont, QString());
            glyphClass->AddGlyphByIDs(glyphs);
            item->Input().Add(fSet.GlyphClasses().Add(std::move(glyphClass)));
        }
        return item;
    }

    // Declared before the list, which is built with its address, and therefore destroyed after it.
    TOpenTypeFeatureSet fSet;
    TGSUBSimpleList list{&fSet};
};

TEST(SubstitutionInputIndexTest, FollowsTheListThroughEveryChange)
{
    struct TCase {
        const char *change;
        std::function<void(TInputs &)> apply;
    };
    const TInput single1{{1}}, single2{{2}}, single3{{3}}, single9{{9}};
    // The replacing and moving cases leave five items in the list, so an index that compared only
    // the count would miss them. In the third case Delete(2) removes {3} and {9} goes to the end.
    const TCase cases[] = {
        {"nothing", [](TInputs &) {}},
        {"appended", [&](TInputs &a) { a.list.Add(a.Item(single9)); }},
        {"last replaced", [&](TInputs &a) { a.list.Delete(2); a.list.Add(a.Item(single9)); }},
        {"first replaced", [&](TInputs &a) { a.list.Delete(0); a.list.Insert(0, a.Item(single9)); }},
        {"inserted in front", [&](TInputs &a) { a.list.Insert(0, a.Item(single9)); }},
        {"inserted between", [&](TInputs &a) { a.list.Insert(1, a.Item(single9)); }},
        {"moved", [](TInputs &a) { a.list.Move(0, 2); }},
        {"emptied and refilled", [&](TInputs &a) {
             a.list.Clear();
             a.list.Add(a.Item(single3));
             a.list.Add(a.Item(single9));
         }},
        {"emptied", [](TInputs &a) { a.list.Clear(); }},
    };
    // {{1, 2}} is one class of two glyphs while {{1}, {2}} is a sequence of two classes, so the
    // pair tells apart an index that merely joins all glyphs. The last probe has no classes at
    // all.
    const TInput probes[] = {single1, single2, single3, single9, {{1, 2}}, {{2, 1}}, {{1}, {2}}, {{1}, {3}}, {}};
    for (const TCase &c : cases) {
        TInputs inputs;
        for (const TInput &input : {single1, single2, single3, TInput{{1, 2}}, TInput{{1}, {2}}})
            inputs.list.Add(inputs.Item(input));
        // The same index is asked before and after the change. The first round gives it something
        // to remember, without which a stale answer could not appear.
        TSubstitutionInputIndex index;
        for (const TInput &probe : probes)
            EXPECT_EQ(index.InputExists(inputs.list, *inputs.Item(probe)), inputs.list.InputExists(*inputs.Item(probe)))
                << c.change << ", before";
        c.apply(inputs);
        for (std::size_t p = 0; p < std::size(probes); ++p)
            EXPECT_EQ(index.InputExists(inputs.list, *inputs.Item(probes[p])),
                      inputs.list.InputExists(*inputs.Item(probes[p])))
                << c.change << ", probe " << p;
    }
}

TEST(SubstitutionInputIndexTest, AnInputWithAMissingClassMatchesNothing)
{
    TInputs inputs;
    // The list entry and the probe have the same content, glyph 1 followed by a null class, yet
    // both the list and the index must answer false.
    auto missing = inputs.Item({{1}});
    missing->Input().Add(nullptr);
    inputs.list.Add(std::move(missing));
    auto probe = inputs.Item({{1}});
    probe->Input().Add(nullptr);
    TSubstitutionInputIndex index;
    EXPECT_FALSE(inputs.list.InputExists(*probe));
    EXPECT_FALSE(index.InputExists(inputs.list, *probe));
}

} // namespace
} // namespace vt
