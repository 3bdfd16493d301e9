// The export threads: TAbstractFontExportThread runs one TOpenTypeExporter
// with its own option record on a progress thread while the main thread
// shows the progress dialog; TTrueTypeFontExportThread writes desktop fonts
// (section "options.ttf"), TWoffExportThread web fonts ("options.woff").
// After a successful run the caller asks CheckStatus on the main thread,
// which tells the user when the font was written but auto-hinting failed.
#pragma once

#include "framework/localization/LanguageManager.h"
#include "framework/threading.progressthread.h"
#include "sfnt/io/OpenTypeExporter.h"

#include <QBuffer>

#include <functional>
#include <memory>

namespace vt {

class TAbstractTTFExportOptions;
class TCustomIniFile;
class TFontContainer;

// The address of the support page offered when auto-hinting failed; an
// application setting, empty by default (then nothing is offered).
QString ExportSupportAddress();
void SetExportSupportAddress(const QString &aAddress);

// Shows aText as a warning with aButtons and answers the button pressed
// (the shell passes its localized message dialog).
using TExportWarningDialog = std::function<TMsgDlgBtn(const QString &aText, TMsgDlgButtons aButtons)>;

class TAbstractFontExportThread : public TProgressThreadEx {
public:
    // Not started. The options come from aSection of aExportSettings, or are
    // the defaults without settings. The exporter works at the document's
    // current layer and reports to the thread's progress.
    TAbstractFontExportThread(const QString &aName, TFontContainer &aFontContainer, const QString &aSection,
                              const TCustomIniFile *aExportSettings);
    ~TAbstractFontExportThread() override;

    void DoWork() override;
    void Abort() override;

    TOpenTypeExporter &Exporter() const { return *fExporter; }
    TAbstractTTFExportOptions &Options() const { return *fOptions; }
    QBuffer &Stream() const { return *fStream; }
    bool ExportToStream() const { return fExportToStream; }
    void SetExportToStream(bool aValue) { fExportToStream = aValue; }
    bool HinterFailed() const { return fExporter->DidHintingFail(); }
    // The hinter's exit code as eight hexadecimal digits, a blank, its message.
    QString HinterFailMsg() const;

    // On the main thread after a successful run: when the font was written
    // but hinting failed, shows the warning through aDialog (Yes/No with the
    // question when a support address is set, else OK only) and opens the
    // support page on Yes. Answers whether a warning was shown.
    bool CheckStatus(const TExportWarningDialog &aDialog);

private:
    std::unique_ptr<TAbstractTTFExportOptions> fOptions;
    std::unique_ptr<TOpenTypeExporter> fExporter;
    bool fExportToStream = false;
    std::unique_ptr<QBuffer> fStream;
    TFontContainer &fFontContainer;
};

class TTrueTypeFontExportThread : public TAbstractFontExportThread {
public:
    TTrueTypeFontExportThread(TFontContainer &aFontContainer, const TCustomIniFile *aExportSettings);
};

class TWoffExportThread : public TAbstractFontExportThread {
public:
    TWoffExportThread(TFontContainer &aFontContainer, const TCustomIniFile *aExportSettings);
};

} // namespace vt
