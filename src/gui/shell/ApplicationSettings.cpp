/*
 * Moves the settings between the TAppSettings fields and a JSON file, driven in both directions by
 * the table from SettingsFields. Loading strips the byte-order mark, applies each known member
 * through ApplyMember, then lets AfterLoad fill empty folders and unpack the recent files. Saving
 * runs the other way: BeforeSave packs the recent files into Recents64B, ToJson writes each row
 * through MemberText, and QSaveFile replaces the old file. ApplyMember and MemberText must agree
 * on the form of every type, or a saved value would not load again.
 */
#include "gui/shell/ApplicationSettings.h"

#include "framework/Exception.h"
#include "framework/System.h"
#include "gui/shell/ApplicationSettings.fields.h"
#include "gui/shell/ExportSettingsAdapters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <limits>

namespace vt::shell {

namespace {

// Not owned here; null until SetAppSettings publishes an object and again after it is called with
// null.
TAppSettings *gAppSettings = nullptr;

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool IsWholeNumber(const QJsonValue &aValue, double aLow, double aHigh)
{
    if (!aValue.isDouble())
        return false;
    const double value = aValue.toDouble();
    // Rejects fractions and values outside the inclusive limits: with limits 0 and 4, 4.0 passes
    // while 2.5, -1 and 5 fail. The callers convert to an integer only after this check, because
    // converting an out-of-range double is undefined.
    return value == std::floor(value) && value >= aLow && value <= aHigh;
}

constexpr double kInt32Low = std::numeric_limits<qint32>::min();
constexpr double kInt32High = std::numeric_limits<qint32>::max();
// A colour is written signed; an unsigned value written by hand is taken too.
constexpr double kColorHigh = std::numeric_limits<quint32>::max();

// Stores one member when it converts to the field's type; anything else
// leaves the field as it was.
void ApplyMember(TAppSettings &aSettings, const TSettingsField &aField, const QJsonValue &aValue)
{
    // fType must match the alternative held in fMember, since std::get throws on a mismatch.
    // During LoadFromFile that would end the loop and leave the remaining fields unread.
    switch (aField.fType) {
    case TSettingsType::stBool:
        if (aValue.isBool())
            aSettings.*std::get<bool TAppSettings::*>(aField.fMember) = aValue.toBool();
        return;
    case TSettingsType::stInt:
        if (IsWholeNumber(aValue, kInt32Low, kInt32High))
            aSettings.*std::get<qint32 TAppSettings::*>(aField.fMember) = qint32(aValue.toDouble());
        return;
    case TSettingsType::stFloat:
        if (aValue.isDouble())
            aSettings.*std::get<double TAppSettings::*>(aField.fMember) = aValue.toDouble();
        return;
    case TSettingsType::stText:
        if (aValue.isString())
            aSettings.*std::get<QString TAppSettings::*>(aField.fMember) = aValue.toString();
        return;
    case TSettingsType::stEnum: {
        const TEnumAccess &access = std::get<TEnumAccess>(aField.fMember);
        if (IsWholeNumber(aValue, 0, access.fCount - 1))
            access.fSet(aSettings, int(aValue.toDouble()));
        return;
    }
    case TSettingsType::stColor:
        // The range spans signed and unsigned 32-bit values, so the number goes through qint64
        // first. Both -1 and 4294967295 give the colour 0xFFFFFFFF.
        if (IsWholeNumber(aValue, kInt32Low, kColorHigh))
            aSettings.*std::get<TAlphaColor TAppSettings::*>(aField.fMember) = TAlphaColor(qint64(aValue.toDouble()));
        return;
    }
}

// One JSON value as text, escaped and formatted as the JSON writer does.
QByteArray JsonScalar(const QJsonValue &aValue)
{
    // The value is wrapped in an array, because QJsonDocument writes only arrays and objects; the
    // two brackets are then cut off. The text Arial becomes ["Arial"] and then "Arial" with its
    // quotes.
    const QByteArray array = QJsonDocument(QJsonArray{aValue}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray MemberText(const TAppSettings &aSettings, const TSettingsField &aField)
{
    switch (aField.fType) {
    case TSettingsType::stBool:
        return aSettings.*std::get<bool TAppSettings::*>(aField.fMember) ? "true" : "false";
    case TSettingsType::stInt:
        return QByteArray::number(aSettings.*std::get<qint32 TAppSettings::*>(aField.fMember));
    case TSettingsType::stFloat:
        return JsonScalar(aSettings.*std::get<double TAppSettings::*>(aField.fMember));
    case TSettingsType::stText:
        return JsonScalar(aSettings.*std::get<QString TAppSettings::*>(aField.fMember));
    case TSettingsType::stEnum:
        return QByteArray::number(std::get<TEnumAccess>(aField.fMember).fGet(aSettings));
    case TSettingsType::stColor:
        return QByteArray::number(qint32(aSettings.*std::get<TAlphaColor TAppSettings::*>(aField.fMember)));
    }
    return "null";
}

// A dialog folder the user has not chosen yet starts in a default folder,
// created on the spot; a folder that cannot be made leaves the field empty.
void FillFolder(QString &aField, const QString &aFolder)
{
    if (!aField.isEmpty())
        return;
    aField = aFolder;
    // mkpath also succeeds when the folder already exists, so only a real failure clears the
    // field, and the next load tries again.
    if (!QDir().mkpath(aFolder))
        aField.clear();
}

} // namespace

TAppSettings::TAppSettings() : fRecents(std::make_unique<TRecentFiles>()) {}

TAppSettings::~TAppSettings() = default;

QString TAppSettings::FileName()
{
    return QDir(TSystemUtils::GetSettingsFolder()).filePath(QStringLiteral("settings.json"));
}

void TAppSettings::LoadFromFile(const QString &aFileName)
{
    try {
        QFile file(aFileName);
        if (file.exists() && file.open(QIODevice::ReadOnly)) {
            QByteArray bytes = file.readAll();
            // ToJson puts the mark in front and ApplyJson expects bytes without it. A file edited
            // by hand and stored without the mark loads just as well.
            if (bytes.startsWith(kByteOrderMark))
                bytes.remove(0, kByteOrderMark.size());
            ApplyJson(bytes);
        }
    } catch (...) {
        // A file that cannot be read leaves what was applied; the program
        // starts all the same.
    }
    AfterLoad();
}

void TAppSettings::ApplyJson(const QByteArray &aJson)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(aJson, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    // Walks the table and not the JSON object, so members without a row are skipped and the order
    // in the file does not matter.
    for (const TSettingsField &field : SettingsFields()) {
        const auto member = object.constFind(QLatin1String(field.fKey));
        if (member != object.constEnd())
            ApplyMember(*this, field, *member);
    }
}

void TAppSettings::SaveToFile(const QString &aFileName)
{
    try {
        FactoryDefaults = false;
        const QString folder = QFileInfo(aFileName).absolutePath();
        if (!QFileInfo::exists(aFileName) && !QDir().mkpath(folder))
            return;
        // Must come before ToJson, which writes Recents64B as it finds it; otherwise the file
        // would get the list of the last load or save.
        BeforeSave();
        QSaveFile file(aFileName);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(ToJson());
        // Only commit replaces the target file. An early return or an exception before it discards
        // the temporary file.
        file.commit();
    } catch (...) {
        // The program goes on with its shutdown; the previous file stays.
    }
}

QByteArray TAppSettings::ToJson() const
{
    QByteArray text = kByteOrderMark + "{\n";
    const auto &fields = SettingsFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // The key is written without escaping, so keys in the table must not contain quotes,
        // backslashes or control characters.
        text += "  \"" + QByteArray(fields[i].fKey) + "\": " + MemberText(*this, fields[i]);
        text += i + 1 < fields.size() ? ",\n" : "\n";
    }
    return text + "}\n";
}

void TAppSettings::AfterLoad()
{
    const QString fonts = TSystemUtils::PersonalFontsFolder();
    FillFolder(SaveDialogInitialDirNew, fonts);
    FillFolder(OpenDialogInitialDir, fonts);
    FillFolder(OpenDialogInitialDirTransform, TSystemUtils::AppPath() + QStringLiteral("Transform"));
    FillFolder(OpenDialogInitialDirUVS, fonts);
    if (!Recents64B.isEmpty())
        LoadRecents();
}

void TAppSettings::LoadRecents()
{
    // Text that is not Base64 ("é" is not Latin-1 either) or a stream cut
    // short leaves both lists empty, without a message.
    auto decoded = QByteArray::fromBase64Encoding(Recents64B.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        fRecents->Clear();
        return;
    }
    // The buffer reads directly from the decoded bytes, so the result object has to stay alive
    // until loading ends.
    QBuffer buffer(&decoded.decoded);
    buffer.open(QIODevice::ReadOnly);
    try {
        fRecents->LoadFromStream(buffer);
    } catch (const Exception &) {
        // Also drops entries that were read before the stream failed.
        fRecents->Clear();
    }
}

void TAppSettings::BeforeSave()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    fRecents->SaveToStream(buffer);
    Recents64B = QString::fromLatin1(buffer.data().toBase64());
}

TAppSettings *AppSettings()
{
    return gAppSettings;
}

void SetAppSettings(TAppSettings *aSettings)
{
    // Published before the adapters are installed, so AppSettings already returns the new object
    // during the installation.
    gAppSettings = aSettings;
    if (aSettings)
        InstallExportSettingsAdapters();
    else
        RemoveExportSettingsAdapters();
}

} // namespace vt::shell
