#include "featurecode/volt/volt.parser.h"

namespace vt {

using namespace volt;

namespace {

constexpr quint16 kFlagRightToLeft = 0x0001;
constexpr quint16 kFlagIgnoreBaseGlyphs = 0x0002;
constexpr quint16 kFlagIgnoreMarks = 0x0008;

} // namespace

void TVOLTParser::ParseLookupDefinitions()
{
    do
        ParseLookupDefinition();
    while (fWalker.NextIfKeyword(kwDefLookup));
}

void TVOLTParser::ParseLookupDefinition()
{
    TVOLTToken *defToken = CurrentToken();
    TVOLTToken *nameToken = NextExpectText();
    // A project keeps the subtables of one lookup as lookups named x\1,
    // x\2, ...; joining them is not built yet.
    if (nameToken->Value().contains(u'\\'))
        RaiseNotBuilt(defToken);
    const TLookupHeader header = ParseLookupHeader();
    ParseContexts();
    fWalker.NextExpectKeyword();
    TAbstractFeatureSetLookup *lookup = nullptr;
    switch (CurrentToken()->Keyword()) {
    case kwAsSubstitution: lookup = ParseSubstitutionBody(nameToken, header.Flags); break;
    case kwAsPosition: RaiseNotBuilt(CurrentToken());
    default: Errors().RaiseExpectError(*CurrentToken(), QStringLiteral("AS_SUBSTITUTION or AS_POSITION"));
    }
    lookup->SetFilterClass(header.FilterClass);
}

TVOLTParser::TLookupHeader TVOLTParser::ParseLookupHeader()
{
    TLookupHeader header;
    if (fWalker.NextExpectOneOf({kwProcessBase, kwSkipBase}, QStringLiteral("PROCESS_BASE or SKIP_BASE")) == kwSkipBase)
        header.Flags |= kFlagIgnoreBaseGlyphs;
    if (fWalker.NextExpectOneOf({kwProcessMarks, kwSkipMarks}, QStringLiteral("PROCESS_MARKS or SKIP_MARKS")) ==
        kwSkipMarks) {
        header.Flags |= kFlagIgnoreMarks;
    } else if (fWalker.NextIfKeyword(kwMarkGlyphSet)) {
        header.FilterClass = ReadHeaderClass(NextExpectText());
    } else if (fWalker.NextIfType(ttQuotedText)) {
        const TVOLTToken *token = CurrentToken();
        const QString text = token->Value();
        if (text == QLatin1String("NONE"))
            header.Flags |= kFlagIgnoreMarks;
        else if (text.startsWith(u'*'))
            header.FilterClass = ReadHeaderClass(token);
        else
            // The lookup model keeps no mark attachment class: the class is
            // only looked up.
            ReadHeaderClass(token);
    } else if (!fWalker.NextIfKeyword(kwAll)) {
        fWalker.NextCheckEOF();
        Errors().RaiseUnExpectError(*CurrentToken());
    }
    fWalker.NextExpectKeyword(kwDirection);
    if (fWalker.NextExpectOneOf({kwLTR, kwRTL}, QStringLiteral("LTR or RTL")) == kwRTL)
        header.Flags |= kFlagRightToLeft;
    // Reversal changes only lookups with context, which are not built yet.
    fWalker.NextIfKeyword(kwReversal);
    if (fWalker.NextIfKeyword(kwComments))
        fWalker.NextIfType(ttQuotedText);
    return header;
}

TGlyphClass *TVOLTParser::ReadHeaderClass(const TVOLTToken *aToken)
{
    QString name = aToken->Value();
    if (name.startsWith(u'*'))
        name.remove(0, 1);
    TGlyphClass *glyphClass = ClassByName(name, false);
    MarkReferenced(glyphClass, aToken);
    return glyphClass;
}

void TVOLTParser::ParseContexts()
{
    // Exceptions come first; an EXCEPT_CONTEXT after an IN_CONTEXT ends
    // the contexts.
    bool inContext = false;
    for (;;) {
        const bool except = !inContext && fWalker.NextIfKeyword(kwExceptContext);
        if (!except && !fWalker.NextIfKeyword(kwInContext))
            return;
        inContext = !except;
        TVOLTToken *keyword = CurrentToken();
        // An empty block makes nothing.
        if (!fWalker.NextIfKeyword(kwEndContext))
            RaiseNotBuilt(keyword);
    }
}

TAbstractFeatureSetLookup *TVOLTParser::DeclareLookup(TVOLTToken *aNameToken, quint16 aFlags,
                                                      const TLookupFactory &aCreate)
{
    const QString name = aNameToken->Value();
    fLookupOrderList.append(name);
    TAbstractFeatureSetLookup *found = FeatureSet()->Lookups().FindByName(name);
    if (!found) {
        TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().Add(aCreate());
        lookup->SetFlags(aFlags);
        lookup->SetName(name);
        Declare(lookup, CurrentToken());
        return lookup;
    }
    TCompilerData<TVOLTToken> *data = CompilerData(found);
    if (data->DeclToken())
        Errors().RaiseSyntaxError(aNameToken, QStringLiteral("Duplicate declaration of lookup \"%s\""), {name});
    data->SetDeclToken(aNameToken);
    found->SetFlags(aFlags);
    std::unique_ptr<TAbstractFeatureSetLookup> made = aCreate();
    if (typeid(*made) == typeid(*found))
        return found;
    // The placeholder a feature made gives its place and its references to
    // the lookup of the body's class.
    TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().Add(std::move(made));
    lookup->SetName(name);
    lookup->SetFlags(aFlags);
    TCompilerDataBase::MoveTo(found, lookup);
    FeatureSet()->ReplaceLookup(found, lookup, true, true);
    FeatureSet()->DeleteLookup(found);
    return lookup;
}

TAbstractFeatureSetLookup *TVOLTParser::ParseSubstitutionBody(TVOLTToken *aNameToken, quint16 aFlags)
{
    auto *lookup = static_cast<TCompilerLookup *>(DeclareLookup(
        aNameToken, aFlags, [this] { return std::make_unique<TCompilerLookup>(FeatureSet(), cltSimpleGSUB); }));
    lookup->SetCompilerLookupType(cltSimpleGSUB);
    auto &subTable = static_cast<TCompilerLookupSub &>(*lookup->AddSubTable());
    Declare(&subTable, CurrentToken());
    while (fWalker.NextIfKeyword(kwSub)) {
        TVOLTToken *subToken = CurrentToken();
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        Declare(item.get(), subToken);
        ReadItems(item->Input());
        fWalker.NextExpectKeyword(kwWith);
        ReadItems(item->Output());
        if (!CheckEmptySubstitution(subToken, *item)) {
            // A repeated input makes alternates, which are not built yet.
            if (subTable.Items().InputExists(*item))
                RaiseNotBuilt(subToken);
            CheckUselessSubstitution(subToken, *item);
            subTable.Items().Add(std::move(item));
        }
        fWalker.NextExpectKeyword(kwEndSub);
    }
    fWalker.NextExpectKeyword(kwEndSubstitution);
    return lookup;
}

} // namespace vt
