// The field table of the settings: key, type and member of every field, in the
// order the file lists them. The table is the file format.
#pragma once

#include "gui/shell/ApplicationSettings.h"

#include <type_traits>
#include <variant>
#include <vector>

namespace vt::shell {

// Enumerations are stored as their ordinals, colours as signed 32-bit ARGB.
enum class TSettingsType { stBool, stInt, stFloat, stText, stEnum, stColor };

struct TEnumAccess {
    int (*fGet)(const TAppSettings &);
    void (*fSet)(TAppSettings &, int);
    int fCount; // ordinals 0 .. fCount - 1
};

using TSettingsMember = std::variant<bool TAppSettings::*, qint32 TAppSettings::*, double TAppSettings::*,
                                     QString TAppSettings::*, TAlphaColor TAppSettings::*, TEnumAccess>;

struct TSettingsField {
    const char *fKey;
    TSettingsType fType;
    TSettingsMember fMember;
};

template <auto Member, int Count>
TSettingsField EnumField(const char *aKey)
{
    using TEnum = std::remove_cvref_t<decltype(std::declval<TAppSettings &>().*Member)>;
    return {aKey, TSettingsType::stEnum,
            TEnumAccess{[](const TAppSettings &aSettings) { return int(aSettings.*Member); },
                        [](TAppSettings &aSettings, int aValue) { aSettings.*Member = TEnum(aValue); }, Count}};
}

// The fields of TAppSettings in declaration order, then those of TBaseAppSettings.
const std::vector<TSettingsField> &SettingsFields();

} // namespace vt::shell
