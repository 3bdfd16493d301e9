/*
 * Builds the character and font reference tables once at start and publishes each through a global
 * pointer. The constructor reads the embedded resources and creates empty tables; InitFontData
 * then fills them in twelve guarded steps. Steps 3 to 9 try the copies in the data folders one
 * after another, and steps 7 to 9 fall back on the embedded bytes. The order of the steps matters:
 * block sizes and generated glyph names both need the character data of step 5. Failures go
 * through RunStep or LoadFirstUsable to StepFailed and on to the OnStepFailed callback, so one bad
 * file does not stop the steps after it.
 */
#include "model/vocabulary/dmGlobalNon.h"

#include "framework/Format.h"
#include "framework/System.h"
#include "framework/utils.exceptionhandler.h"
#include "model/vocabulary/CodePagesUnit.h"
#include "model/vocabulary/FontVendors.h"
#include "model/vocabulary/GlyphNameGenerator.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/ReferenceText.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"
#include "model/vocabulary/UnicodeUnit4IC.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

// The built-in copies live in a resource file of this static library.
static void InitReferenceDataResources()
{
    // The macro declares an external function, so it must be used outside any namespace. Without
    // this call the linker may leave the resource's registration out of the program, and the
    // ":/vt/..." paths would not open.
    Q_INIT_RESOURCE(ReferenceData);
}

namespace vt {

TdmGlobalNon *dmGlobalNon = nullptr;

namespace {

// Each name serves twice: with ".dat" added it is the entry name in the group and the file name in
// the resource folder. A name without a matching resource still gets an entry, with zero bytes.
const char *const kCodePageTables[] = {
    "MCROMAN", "MSWC437", "MSWC708", "MSWC737", "MSWC775", "MSWC850", "MSWC852", "MSWC855", "MSWC857",
    "MSWC860", "MSWC861", "MSWC862", "MSWC863", "MSWC864", "MSWC865", "MSWC866", "MSWC869", "MSWC874",
    "MSWC932", "MSWC936", "MSWC949", "MSWC950", "MSWC1250", "MSWC1251", "MSWC1252", "MSWC1253", "MSWC1254",
    "MSWC1255", "MSWC1256", "MSWC1257", "MSWC1258", "MSWC1361", "OEM"};

// Returns an empty array when the path does not open, so callers cannot tell a missing resource
// from an empty one.
QByteArray ResourceBytes(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The resource file holds only the content, so the header that ReadData is given in front of it is
// made here.
void LoadInline(TkvcResourceInline &aResource, const QString &aPath)
{
    aResource.ReadData(kvcresource::Header("TkvcResourceInline 1.0 - inline binary resource - Karvello") +
                       ResourceBytes(aPath));
}

// Writes the low byte first whatever the byte order of the machine: the count of 33 tables becomes
// 21 00.
void AppendUInt16(QByteArray &aData, quint16 aValue)
{
    char bytes[2];
    qToLittleEndian(aValue, bytes);
    aData.append(bytes, 2);
}

void AppendUInt32(QByteArray &aData, quint32 aValue)
{
    char bytes[4];
    qToLittleEndian(aValue, bytes);
    aData.append(bytes, 4);
}

// The group content of the code-page tables (see KvcResourceGroupInline.h).
QByteArray CodePageGroupContent()
{
    QList<QByteArray> names, datas;
    for (const char *table : kCodePageTables) {
        names << QByteArray(table) + ".dat";
        datas << ResourceBytes(QStringLiteral(":/vt/referencedata/codepages/") + QLatin1String(table) +
                               QStringLiteral(".dat"));
    }
    // The size of the table must be known before its first entry is written, because the entries
    // hold offsets from the start of the content. It is 2 bytes for the count and, for each entry,
    // two names with their lengths plus 8 bytes for offset and size. "OEM.dat" has 7 characters
    // and so takes 2 + 7 + 2 + 7 + 8 = 26 bytes.
    qsizetype tableSize = 2;
    for (const QByteArray &name : names)
        tableSize += 2 + name.size() + 2 + name.size() + 8;
    QByteArray content;
    AppendUInt16(content, quint16(names.size()));
    // The first data block starts directly behind the table. Each following offset grows by the
    // size of the block before it.
    quint32 offset = quint32(tableSize);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The name is written twice, each time with its length. The size computed above counts
        // both, so leaving one out here would shift every offset.
        AppendUInt16(content, quint16(names[i].size()));
        content += names[i];
        AppendUInt16(content, quint16(names[i].size()));
        content += names[i];
        AppendUInt32(content, offset);
        AppendUInt32(content, quint32(datas[i].size()));
        offset += quint32(datas[i].size());
    }
    // The blocks must follow in the order of the table entries, without gaps, or the offsets
    // written above no longer match.
    for (const QByteArray &data : datas)
        content += data;
    return content;
}

// The file in the data folders (per-user settings, program, installed
// program), or empty when none has it.
QString FindDataFile(const QString &aFolder, const QString &aFileName)
{
    QString path;
    return TSystemUtils::GetBestDataPath(aFolder, aFileName, path) ? path : QString();
}

QStringList PreviewLines(const QByteArray &aData)
{
    // A UTF-16 byte order mark, in either order, selects ReferenceTextLines. Everything else
    // counts as UTF-8, including the file that SaveSettings writes.
    if (aData.startsWith("\xFF\xFE") || aData.startsWith("\xFE\xFF"))
        return ReferenceTextLines(aData);
    return Utf8TextLines(aData);
}

// Why a copy of a reference file cannot serve, or empty when it loaded with
// entries.
QString LoadFailure(const QString &aPath, const TdmGlobalNon::TLoadFile &aLoad)
{
    // The file is opened here only to get the system's reason when it cannot be read. It is closed
    // again before the loader opens it by its path.
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return Format(QStringLiteral("The file cannot be read: %s"), {file.errorString()});
    file.close();
    try {
        // Zero entries count as a failure too, so that an empty or unparsable copy lets the next
        // one be tried. Exceptions not derived from std::exception pass through to RunStep and end
        // the whole step.
        return aLoad(aPath) > 0 ? QString() : QStringLiteral("No entries could be read");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

// A line of "Blocks.txt" whose range does not parse still makes a block, from
// 0 to 0; only blocks with a range tell a real block list from garbage.
int UsableBlocks(const TUnicodeBlocks &aBlocks)
{
    int count = 0;
    // The end is tested and not the start, since a real block may start at 0: the range 0000..007F
    // ends at 127 and counts.
    for (int i = 0; i < aBlocks.Count(); ++i)
        if (aBlocks.Item(i)->EndCode > 0)
            ++count;
    return count;
}

} // namespace

TdmGlobalNon::TdmGlobalNon(QObject *AOwner)
    : QObject(AOwner), fFeatureTags(std::make_unique<TOpenTypeFeatureTagRecList>())
{
    setObjectName(QStringLiteral("dmGlobalNon"));
    LoadBuiltIn();
    // The group is filled by LoadBuiltIn before its address is published.
    GlobalCodePagesResource = &kvcrgiCodepages;

    // The globals only borrow; the unique_ptr members own the tables. From here until InitFontData
    // runs, a user of a global finds an empty table and not a null pointer.
    fUnicodeMirroring = std::make_unique<TUnicodeOMPL>();
    GlobalUnicodeMirroring = fUnicodeMirroring.get();
    fArabicShaping = std::make_unique<TUnicodeArabicShapingEntries>();
    GlobalArabicShaping = fArabicShaping.get();
    fUnicodeScripts = std::make_unique<TUnicodeScripts>();
    GlobalUnicodeScripts = fUnicodeScripts.get();
    fUnicodeNames = std::make_unique<TUnicodeNames>();
    GlobalUnicodeNames = fUnicodeNames.get();
    fUnicodeBlocks = std::make_unique<TUnicodeBlocks>();
    GlobalUnicodeBlocks = fUnicodeBlocks.get();
    fUnicodePlanes = std::make_unique<TUnicodePlanes>();
    GlobalUnicodePlanes = fUnicodePlanes.get();
    fFontVendors = std::make_unique<TFontVendors>();
    GlobalFontVendors = fFontVendors.get();
    fGlyphList = std::make_unique<TGlyphNames>();
    GlobalGlyphList = fGlyphList.get();
    fLegacyGlyphNames = std::make_unique<TLegacyGlyphNameList>();
    GlobalLegacyGlyphNames = fLegacyGlyphNames.get();
    fGlyphNames = std::make_unique<TGlyphNames>();
    GlobalGlyphNames = fGlyphNames.get();
}

TdmGlobalNon::~TdmGlobalNon()
{
    // The reverse of the constructor; a global is cleared only when it is ours.
    auto release = [](auto *&aGlobal, auto &aOwned) {
        // The global is cleared before the object is deleted, so nothing that runs during the
        // deletion can reach it that way. If another module has since replaced the global, the
        // comparison fails and that module's table stays in place.
        if (aGlobal == aOwned.get())
            aGlobal = nullptr;
        aOwned.reset();
    };
    release(GlobalGlyphNames, fGlyphNames);
    release(GlobalLegacyGlyphNames, fLegacyGlyphNames);
    release(GlobalGlyphList, fGlyphList);
    release(GlobalFontVendors, fFontVendors);
    release(GlobalUnicodePlanes, fUnicodePlanes);
    release(GlobalUnicodeBlocks, fUnicodeBlocks);
    release(GlobalUnicodeNames, fUnicodeNames);
    release(GlobalUnicodeScripts, fUnicodeScripts);
    release(GlobalArabicShaping, fArabicShaping);
    release(GlobalUnicodeMirroring, fUnicodeMirroring);
    // The group is a direct member and is destroyed after this body ends, so its address has to
    // leave the global here.
    if (GlobalCodePagesResource == &kvcrgiCodepages)
        GlobalCodePagesResource = nullptr;
    fFeatureTags.reset();
    if (dmGlobalNon == this)
        dmGlobalNon = nullptr;
}

void TdmGlobalNon::LoadBuiltIn()
{
    // Has to run before the first resource path is opened.
    InitReferenceDataResources();
    const QString root = QStringLiteral(":/vt/referencedata/");
    LoadInline(riVendors, root + QStringLiteral("vendor.dat"));
    LoadInline(riOmpl, root + QStringLiteral("BidiMirroring.txt"));
    LoadInline(kvcRIAGLFN, root + QStringLiteral("glyphlist.dat"));
    LoadInline(riLegacyGlyphNames, root + QStringLiteral("glyphnameslegacy.dat"));
    // The code-page tables are separate resource files, so the group is first put together in
    // memory and then handed over as a whole.
    TkvcResourceGroup group;
    group.MemoryStream().write(CodePageGroupContent());
    kvcrgiCodepages.SetResource(group);
}

// An exception from the callback is dropped, because this method is also called from the catch
// blocks of RunStep, where it would escape from InitFontData.
void TdmGlobalNon::StepFailed(int aStep, const QString &aFile, const QString &aMessage)
{
    if (!OnStepFailed)
        return;
    try {
        OnStepFailed(aStep, aFile, aMessage);
    } catch (...) {
    }
}

// The file name serves only for the report. Whatever the action had loaded before it failed stays
// in its table.
void TdmGlobalNon::RunStep(int aStep, const QString &aFile, const std::function<void()> &aAction)
{
    try {
        aAction();
    } catch (const std::exception &e) {
        StepFailed(aStep, aFile, QString::fromUtf8(e.what()));
    } catch (...) {
        StepFailed(aStep, aFile, QStringLiteral("unknown exception"));
    }
}

bool TdmGlobalNon::LoadFirstUsable(int aStep, const QString &aFolder, const QString &aName, const TLoadFile &aLoad,
                                   bool aBuiltInFollows)
{
    // An empty list gives false without any report; callers for which a missing file is a failure
    // must test for that themselves.
    const QStringList paths = TSystemUtils::GetDataPaths(aFolder, aName);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString failure = LoadFailure(paths[i], aLoad);
        if (failure.isEmpty())
            return true;
        QString consequence;
        // With two copies of which the first is broken, the report names the second as the one
        // read instead, and the result is still true if that one loads. aBuiltInFollows only
        // changes the wording; loading the built-in copy is left to the caller.
        if (i + 1 < paths.size())
            consequence = Format(QStringLiteral("; \"%s\" is read instead"), {paths[i + 1]});
        else if (aBuiltInFollows)
            consequence = QStringLiteral("; the built-in copy serves");
        StepFailed(aStep, paths[i], failure + consequence);
    }
    return false;
}

void TdmGlobalNon::InitFontData()
{
    const QString unicode = UnicodeFolder();
    // Steps 3 to 6: the structure stays empty without a usable copy, which
    // the user should hear of.
    const auto required = [this](int aStep, const QString &aFolder, const QString &aName, const TLoadFile &aLoad) {
        // Turns a missing file into an exception, which RunStep reports under the step's number.
        if (TSystemUtils::GetDataPaths(aFolder, aName).isEmpty())
            throw Exception(QStringLiteral("File not found"));
        // The result is not needed, as each unusable copy has already been reported. The step then
        // goes on with what the last copy left.
        LoadFirstUsable(aStep, aFolder, aName, aLoad, false);
    };
    // Steps 7 to 9: the built-in copy serves when no file is usable.
    const auto fileOrBuiltIn = [this](int aStep, const QString &aName, const TLoadFile &aLoad,
                                      const std::function<void()> &aLoadBuiltIn) {
        // No file at all is no failure here: the embedded copy loads without a report.
        if (!LoadFirstUsable(aStep, QString(), aName, aLoad, true))
            aLoadBuiltIn();
    };

    RunStep(1, QStringLiteral("preview.txt"), [&] {
        const QString path = FindDataFile(QString(), QStringLiteral("preview.txt"));
        // The preview file is optional, so its absence leaves the text as it is and is not
        // reported.
        if (!path.isEmpty())
            fPreviewText = PreviewLines(ReadReferenceFile(path));
    });
    // The mirroring pairs come only from the embedded bytes; no data folder is searched, so a
    // report names the resource.
    RunStep(2, QStringLiteral("riOmpl"), [&] { fUnicodeMirroring->LoadFromBytes(riOmpl.Resource().Bytes()); });
    RunStep(3, unicode + QStringLiteral("/ArabicShaping.txt"), [&] {
        required(3, unicode, QStringLiteral("ArabicShaping.txt"), [&](const QString &aPath) {
            fArabicShaping->LoadFromFile(aPath);
            return fArabicShaping->Count();
        });
    });
    RunStep(4, unicode + QStringLiteral("/Scripts.txt"), [&] {
        required(4, unicode, QStringLiteral("Scripts.txt"), [&](const QString &aPath) {
            fUnicodeScripts->LoadFromFile(aPath);
            return fUnicodeScripts->Count();
        });
    });
    RunStep(5, unicode + QStringLiteral("/UnicodeData.txt"), [&] {
        required(5, unicode, QStringLiteral("UnicodeData.txt"), [&](const QString &aPath) {
            fUnicodeNames->LoadFromFile(aPath);
            return fUnicodeNames->Count();
        });
    });
    RunStep(6, unicode + QStringLiteral("/Blocks.txt"), [&] {
        required(6, unicode, QStringLiteral("Blocks.txt"), [&](const QString &aPath) {
            fUnicodeBlocks->LoadFromFile(aPath);
            // Count would also include the blocks from lines that did not parse, and a garbage
            // file would then pass as usable.
            return UsableBlocks(*fUnicodeBlocks);
        });
        // The sizes need the names from step 5, and the planes are built from the blocks, so both
        // come after loading. A missing "Blocks.txt" raises before this point and skips them.
        fUnicodeBlocks->CalculateBlockSizes(*fUnicodeNames);
        fUnicodePlanes->FromBlocks(*fUnicodeBlocks);
    });
    RunStep(7, QStringLiteral("vendor.dat"), [&] {
        fileOrBuiltIn(
            7, QStringLiteral("vendor.dat"), [&](const QString &aPath) { return fFontVendors->LoadFromFile(aPath); },
            [&] { fFontVendors->LoadFromBytes(riVendors.Resource().Bytes()); });
    });
    RunStep(8, QStringLiteral("glyphlist.dat"), [&] {
        fileOrBuiltIn(
            8, QStringLiteral("glyphlist.dat"),
            [&](const QString &aPath) {
                fGlyphList->LoadFromFile(aPath);
                return fGlyphList->GetCount();
            },
            [&] { fGlyphList->LoadFromBytes(kvcRIAGLFN.Resource().Bytes()); });
    });
    RunStep(9, QStringLiteral("glyphnameslegacy.dat"), [&] {
        fileOrBuiltIn(
            9, QStringLiteral("glyphnameslegacy.dat"),
            [&](const QString &aPath) {
                fLegacyGlyphNames->LoadFromFile(aPath);
                return fLegacyGlyphNames->Count();
            },
            [&] { fLegacyGlyphNames->LoadFromBytes(riLegacyGlyphNames.Resource().Bytes()); });
    });
    // The generated names run under a guard like every other step: one
    // failing entry must not keep the program from starting.
    RunStep(10, unicode + QStringLiteral("/UnicodeData.txt"), [&] {
        // The guard surrounds the loop and not the single entry: an exception at entry 500 keeps
        // the names made for entries 0 to 499 and ends the step. Without entries from step 5 the
        // loop does nothing.
        for (int i = 0; i < fUnicodeNames->Count(); ++i) {
            const TUnicodeMapping *entry = fUnicodeNames->Item(i);
            const QString name = GenerateGlyphName(*entry);
            if (!name.isEmpty())
                fGlyphNames->AddName(entry->UnicodeValue, name, false);
        }
    });
    // Runs after step 10 because the file overrides names that were generated there.
    RunStep(11, QStringLiteral("glyphnamesnew.dat"), [&] {
        const QString path = FindDataFile(QString(), QStringLiteral("glyphnamesnew.dat"));
        if (!path.isEmpty())
            fGlyphNames->OverrideFromFile(path);
    });
    // Sorting waits until both steps that change the list are done. As a step of its own it also
    // runs when the override file fails.
    RunStep(12, QStringLiteral("glyphnamesnew.dat"), [&] { fGlyphNames->SortByCodepoint(); });
}

bool TdmGlobalNon::SaveSettings()
{
    try {
        QString path;
        if (!TSystemUtils::GetDataPath(QString(), QStringLiteral("preview.txt"), path, false))
            return false;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        QByteArray data("\xEF\xBB\xBF");
        // Every line ends with CR LF, the last one too. An empty preview text gives a file that
        // holds only the byte order mark.
        for (const QString &line : std::as_const(fPreviewText))
            data += line.toUtf8() + "\r\n";
        // Leaving without commit makes QSaveFile discard what was written, so the previous file
        // stays as it was.
        if (file.write(data) != data.size())
            return false;
        return file.commit();
    } catch (...) {
        return false;
    }
}

void CreateGlobalNonDataModule(QObject *aOwner)
{
    auto *module = new TdmGlobalNon(aOwner);
    dmGlobalNon = module;
    // The callback must be set before InitFontData runs, or the failures of loading would go
    // unheard. A missing file gives, for example, "Step 3 (Unicode/ArabicShaping.txt): File not
    // found".
    module->OnStepFailed = [](int aStep, const QString &aFile, const QString &aMessage) {
        const QString text = Format(QStringLiteral("Step %d (%s): %s"), {aStep, aFile, aMessage});
        qWarning().noquote() << QStringLiteral("Veltrane: reference data not loaded:") << text;
        TExceptionHandler::StoreInfoAlways(QStringLiteral("TdmGlobalNon.InitFontData"), text);
    };
    module->InitFontData();
}

} // namespace vt
