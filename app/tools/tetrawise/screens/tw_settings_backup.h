#pragma once
// The display settings as the settings dialog edits them and as the backup text file holds them:
// the five size fields read back into whole numbers, the indented backup text, and reading a
// backup file over the settings in use.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/tetrawise/solver/tw_display_settings.h"

namespace quillmark::tetrawise {

inline constexpr const char* kTwSettingsBackupName = "Tetrawise Settings.txt";
inline constexpr const char* kTwSettingsSavedMessage = "সেটিংস সংরক্ষণ করা হয়েছে!";
inline constexpr const char* kTwSettingsRestoredMessage = "সেটিংস রিস্টোর হয়েছে!";
inline constexpr const char* kTwSettingsBadFileMessage = "ফাইলটি সঠিক নয়!";

// The size keys in their field order with the default used for an unreadable or zero field.
struct TwSizeKey {
    const char* key;
    int fallback;
};
inline constexpr std::array<TwSizeKey, 5> kTwSizeKeys = {
    {{"edgeSize", 12}, {"diagSize", 11}, {"labelSize", 15}, {"angSize", 11}, {"arcSize", 40}}};

// The 16 colours every colour row offers, in order.
extern const std::array<const char*, 16> twSwatchColours;

int& twSizeField(TwDisplaySettings& settings, const std::string& key);
// The copy with the five sizes read from the texts (in kTwSizeKeys order): the whole number at
// the start (Bengali digits allowed), or the key's default when there is none or it is 0.
TwDisplaySettings readTwSizeFields(TwDisplaySettings copy, const std::array<std::string, 5>& texts);

// "{", one member per line indented by two blanks, "}" with no line break after it.
std::string twSettingsBackupText(const TwDisplaySettings& settings);
// The settings of a backup file read over `inUse`; none when the bytes are not UTF-8 JSON
// holding an object.
std::optional<TwDisplaySettings> twSettingsFromBackup(const std::vector<std::uint8_t>& bytes,
                                                      const TwDisplaySettings& inUse);

}  // namespace quillmark::tetrawise
