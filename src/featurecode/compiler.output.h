// The one channel through which a compile speaks: every error, warning, hint,
// information and status line goes to the host's message event with its level
// and the position of the token it is about. Also the display forms of a
// message and of a run time.
#pragma once

#include "document/CompilerMessageLevel.h"
#include "featurecode/tokenizer.h"
#include "framework/utils.exceptions.h"

#include <QString>

#include <bitset>
#include <functional>

namespace vt {

enum TBaseCompilerOption {
    bcoOutputHints,
    bcoOutputInfo,
    bcoOutputStatus,
    // Carried with the others; neither the output nor the error handler reads it.
    bcoHintIsWarning,
    bcoWarningIsError
};
using TBaseCompilerOptions = std::bitset<5>;
using PBaseCompilerOptions = const TBaseCompilerOptions *;

// Level, text, line and column of the token (both 0 without one).
using TOnCompilerMessage = std::function<void(TCompilerMessageLevel, const QString &, int, int)>;

// The output reads the owner's options through the pointer at every call, so
// a change of the compiler's options takes effect at once.
class TCompilerOutputBase : public TObjectEx {
public:
    explicit TCompilerOutputBase(PBaseCompilerOptions aOptions) : fOptions(aOptions) {}

    const TOnCompilerMessage &OnMessage() const { return fOnMessage; }
    void SetOnMessage(TOnCompilerMessage aEvent) { fOnMessage = std::move(aEvent); }

    void AddError(const TAbstractToken *aToken, const QString &aMessage);
    void AddError(const TAbstractToken *aToken, const QString &aFormat, const FormatArgs &aArgs);
    // False when warnings count as errors; nothing is passed on then.
    bool AddWarning(const TAbstractToken *aToken, const QString &aMessage);
    bool AddWarning(const TAbstractToken *aToken, const QString &aFormat, const FormatArgs &aArgs);
    void AddHint(const TAbstractToken *aToken, const QString &aMessage);
    void AddHint(const TAbstractToken *aToken, const QString &aFormat, const FormatArgs &aArgs);
    void AddInfo(const QString &aMessage);
    void AddInfo(const QString &aFormat, const FormatArgs &aArgs);
    void AddStatus(const QString &aMessage);
    void AddStatus(const QString &aFormat, const FormatArgs &aArgs);

private:
    bool Has(TBaseCompilerOption aOption) const { return fOptions && fOptions->test(aOption); }
    void PassOn(TCompilerMessageLevel aLevel, const QString &aMessage, const TAbstractToken *aToken) const;

    TOnCompilerMessage fOnMessage;
    PBaseCompilerOptions fOptions;
};

template <class T>
class TCompilerOutput : public TCompilerOutputBase {
public:
    using TCompilerOutputBase::TCompilerOutputBase;
};

// The compile driver's output, whose event the languages' outputs copy.
class TCompilerOutputDing : public TCompilerOutput<TAbstractToken> {
public:
    using TCompilerOutput<TAbstractToken>::TCompilerOutput;
};

// One display line: "[Error] (3: 7): text"; information and status lines are
// their text alone.
QString FormatCompilerMessage(TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol);
// Fills a time template ("%hh:%mm:%ss.%ms") from a millisecond count.
QString FormatElapsedTime(const QString &aTemplate, quint64 aMilliseconds);

// The position of a listed message, kept to jump to it.
class TLineColItem {
public:
    TLineColItem(int aLine, int aCol) : fLine(aLine), fCol(aCol) {}
    int Line() const { return fLine; }
    int Col() const { return fCol; }

private:
    int fLine;
    int fCol;
};

} // namespace vt
