// The code editor's colouring of the three feature languages: a QScintilla
// lexer per language that styles each line by the feature code scanner
// with seven drawing attributes. Identifiers and unknown characters take
// the editor's text colour; the other attributes have colours of their own.
#pragma once

#include "gui/otdesigner/codeeditor/FeatureCodeScanner.h"

#include <Qsci/qscilexercustom.h>

namespace vt {

// The drawing attributes, as QScintilla style numbers.
enum TFeatureCodeStyle : int {
    fcsIdentifier,
    fcsClassRef,
    fcsComment,
    fcsDeclarationKeyword,
    fcsLookupFlags,
    fcsSection,
    fcsSymbol,
    fcsStyleCount
};

TFeatureCodeStyle StyleOfToken(TtkTokenKind aKind);

class TFeatureCodeLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    TFeatureCodeLexer(TOpenTypeCompilerType aLanguage, QObject *aParent);

    TOpenTypeCompilerType Language() const { return fLanguage; }
    QString KeyWords() const { return FeatureCodeKeyWords(fLanguage); }
    // The editor's font (bold or italic per attribute), text and background.
    void ApplyLook(const QFont &aFont, const QColor &aText, const QColor &aBackground);

    const char *language() const override { return ""; }
    QString description(int aStyle) const override;
    bool caseSensitive() const override { return false; }
    QColor defaultColor(int aStyle) const override;
    QFont defaultFont(int aStyle) const override;
    void styleText(int aStart, int aEnd) override;

private:
    TOpenTypeCompilerType fLanguage;
};

class TSynOTLFDSyn : public TFeatureCodeLexer {
    Q_OBJECT
public:
    explicit TSynOTLFDSyn(QObject *aParent = nullptr) : TFeatureCodeLexer(dcOTLFD, aParent) {}
};

class TSynFEASyn : public TFeatureCodeLexer {
    Q_OBJECT
public:
    explicit TSynFEASyn(QObject *aParent = nullptr) : TFeatureCodeLexer(dcFEA, aParent) {}
};

class TSynVoltSyn : public TFeatureCodeLexer {
    Q_OBJECT
public:
    explicit TSynVoltSyn(QObject *aParent = nullptr) : TFeatureCodeLexer(dcVOLT, aParent) {}
};

} // namespace vt
