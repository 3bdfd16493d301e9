// What the parsers of the feature languages leave in a feature set while
// they read: the compile data that ties an object to the tokens that declared
// and first referenced it, and the placeholder lookups that stand for a
// lookup used before its definition or whose type is not known yet. Also the
// readers of the glyph-name forms "uniXXXX" and a bare glyph index.
#pragma once

#include "featurecode/tokenizer.h"
#include "layout/ContextLookup.h"
#include "layout/GSUBSimple.h"

namespace vt {

enum TCompilerDataState { udsReference, udsDeclared };

// Hangs in the object's user data and dies with it; its tokens belong to
// the compiler's token list.
class TCompilerDataBase : public TObjectEx {
public:
    TCompilerDataBase(const TAbstractToken *aToken, TCompilerDataState aState, TAbstractFeatureSetObject *aSetObject)
        : fRefToken(aState == udsReference ? aToken : nullptr),
          fDeclToken(aState == udsDeclared ? aToken : nullptr), fSetObject(aSetObject) {}

    const TAbstractToken *RefToken() const { return fRefToken; }
    void SetRefToken(const TAbstractToken *aToken) { fRefToken = aToken; }
    const TAbstractToken *DeclToken() const { return fDeclToken; }
    void SetDeclToken(const TAbstractToken *aToken) { fDeclToken = aToken; }
    TAbstractFeatureSetObject *SetObject() const { return fSetObject; }

    // The data of aObject, nil when it carries none or another kind.
    static TCompilerDataBase *Of(const TAbstractFeatureSetObject *aObject)
    {
        return aObject ? dynamic_cast<TCompilerDataBase *>(aObject->UserData()) : nullptr;
    }
    // The same tokens on another object (a resolved placeholder's successor);
    // aFrom loses its data.
    static void MoveTo(TAbstractFeatureSetObject *aFrom, TAbstractFeatureSetObject *aTo);

private:
    const TAbstractToken *fRefToken;
    const TAbstractToken *fDeclToken;
    TAbstractFeatureSetObject *fSetObject;
};

template <class T>
class TCompilerData : public TCompilerDataBase {
public:
    TCompilerData(T *aToken, TCompilerDataState aState, TAbstractFeatureSetObject *aSetObject)
        : TCompilerDataBase(aToken, aState, aSetObject) {}

    T *RefToken() const { return const_cast<T *>(static_cast<const T *>(TCompilerDataBase::RefToken())); }
    T *DeclToken() const { return const_cast<T *>(static_cast<const T *>(TCompilerDataBase::DeclToken())); }
};

enum TCompilerLookupType { cltEmpty, cltReference, cltSimpleGSUB, cltContextRef };

class TCompilerLookupSub : public TAbstractGSUBSimpleLookupSub {
public:
    using TAbstractGSUBSimpleLookupSub::TAbstractGSUBSimpleLookupSub;
};

// A lookup of kind code 0 that the parser base turns into a real lookup
// once the source has been read.
class TCompilerLookup : public TAbstractFeatureSetLookup {
public:
    TCompilerLookup(TOpenTypeFeatureSet *aFeatureSet, TCompilerLookupType aType)
        : TAbstractFeatureSetLookup(aFeatureSet), fCompilerLookupType(aType) {}

    TCompilerLookupType CompilerLookupType() const { return fCompilerLookupType; }
    void SetCompilerLookupType(TCompilerLookupType aType) { fCompilerLookupType = aType; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TCompilerLookupSub>(FeatureSet(), this);
    }

    // The one kind every item of every subtable fits; sitInvalid when the
    // items exclude each other or there is no subtable.
    TGSUBSimpleItemType DetermineItemType() const;

private:
    TCompilerLookupType fCompilerLookupType;
};

enum TLookupContextType { ctUnknown, ctGPOS, ctGSUB };

// A contextual lookup whose table (GSUB or GPOS) follows from the lookups it calls.
class TCompilerLookupContext : public TAbstractContextBaseLookup {
public:
    using TAbstractContextBaseLookup::TAbstractContextBaseLookup;

    TLookupContextType LookupContextType() const { return fLookupContextType; }
    void SetLookupContextType(TLookupContextType aType) { fLookupContextType = aType; }
    bool IsGPOS() const { return fLookupContextType == ctGPOS; }
    bool IsGSUB() const { return fLookupContextType == ctGSUB; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGSUBChainedContextLookupSub>(FeatureSet(), this);
    }

private:
    TLookupContextType fLookupContextType = ctUnknown;
};

// The kind one more element brings to a running kind (sitInvalid: no fit).
TGSUBSimpleItemType CombineCompilerItemTypes(TGSUBSimpleItemType aResult, TGSUBSimpleItemType aNext);

// "uni" in any case followed by a hexadecimal number of any size.
bool ParseUniGlyphName(const QString &aName, qint64 &aCodepoint);
// Decimal digits only, 0 to 65535; aIndex is left alone otherwise.
bool ParseGlyphIndex(const QString &aName, int &aIndex);

} // namespace vt
