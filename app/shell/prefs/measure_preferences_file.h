#pragma once

// Where the measuring preferences are kept: "tool-settings.json" in the app's private data folder,
// holding the compact JSON text of one object.

#include <optional>
#include <string>
#include <string_view>

#include "shell/prefs/measure_preferences.h"

namespace quillmark {

inline constexpr std::string_view kMeasurePreferencesFileName = "tool-settings.json";

/// The compact JSON text stored for a record: all twelve keys in their fixed order.
std::string measurePreferencesText(const MeasurePreferences& prefs);

/// The preferences file inside one app data folder (given without a trailing separator).
class MeasurePreferencesFile {
  public:
    explicit MeasurePreferencesFile(std::string appFolder);

    const std::string& appFolder() const { return appFolder_; }
    /// The folder followed by "/tool-settings.json".
    std::string path() const;

    /// The stored record, or none when the file is missing or unreadable or nothing of it reads
    /// as an object. Each key counts on its own: a key of the wrong type reads as its default.
    /// A damaged file (and one with a key of the wrong type) is kept aside before anything can
    /// write over it, with a word to the user.
    std::optional<MeasurePreferences> read() const;

    /// Replaces the file with the record's text through a temporary file and a rename, so a
    /// failed write leaves the previous file whole. False on failure.
    bool write(const MeasurePreferences& prefs) const;

  private:
    std::string appFolder_;
};

}  // namespace quillmark
