#pragma once
// The header presets of Print Desk: report titles, land schedules (tapsil) and surveyor profiles,
// built in or made by the surveyor, the default choice of each kind for new pads and the two flags
// of the profile setup, kept in "presets.json" of the Print Desk data folder. Also the choices
// that one-field kinds take from the profiles, and putting a preset into the page header.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

inline constexpr const char* kPrintDeskPresetsFile = "presets.json";
// The built-in sample profile, never the surveyor's active profile.
inline constexpr const char* kSampleProfileId = "prof-1";
// The id of the surveyor's own profile when no active one exists yet.
inline constexpr const char* kPrimaryProfileId = "user-profile-primary";

// One preset kind: the three main kinds fill a group of header fields and record the preset's id
// under `presetIdKey`; the one-field kinds fill `headerKey` from `profileField` of a profile.
struct PdPresetKind {
    std::string_view key;
    std::string_view label;
    std::string_view profileField;  // one-field kinds only
    std::string_view headerKey;     // one-field kinds only
    std::string_view presetIdKey;   // main kinds only
    bool isMain() const { return !presetIdKey.empty(); }
};

// The ten kinds in their fixed order.
const std::vector<PdPresetKind>& pdPresetKinds();
// The kind of a key; none for a key outside the table.
const PdPresetKind* pdPresetKind(std::string_view key);

// A field of a main kind's preset form.
struct PdPresetFormField {
    std::string_view key;
    std::string_view label;
    bool required = false;
};
// The form fields of a main kind, in order; empty for any other kind.
const std::vector<PdPresetFormField>& pdPresetFormFields(std::string_view kind);

class PdPresetStore {
  public:
    // The surveyor's own presets: exactly the lists "title", "tapsil" and "profile".
    PdJson user = emptyUserLists();
    // Default choice per kind, "<kind>Value" for one-field kinds, "scale" for new pads.
    PdJson defaults = PdJson::object();
    bool onboarded = false;
    bool onboardingDismissed = false;

    static PdJson emptyUserLists();
    // Reads the file object leniently: only map entries of the three lists survive (deep copies),
    // "defaults" only when it is a map, the flags only as JSON true.
    static PdPresetStore fromJson(const PdJson& json);
    // {"user", "defaults", "onboarded", "onboardingDismissed"} in that order.
    PdJson toJson() const;

    // Fresh copies of the built-in presets of a main kind; none for other kinds.
    static std::vector<PdJson> builtInPresets(std::string_view kind);

    // The choices of a kind (see printDeskProfileFields).
    std::vector<PdJson> choices(std::string_view kind, const PdJson* header = nullptr) const;
    // The first choice of the kind with that id, or none.
    std::optional<PdJson> find(std::string_view kind, std::string_view id,
                               const PdJson* header = nullptr) const;
    bool isUserPreset(std::string_view kind, std::string_view id) const;
    // The kind's default id as text; empty when none.
    std::string defaultId(std::string_view kind) const;

    // On: the id becomes the kind's default (a one-field kind also remembers the chosen value).
    // Off: the default and its value are removed only when the default equals the id.
    void setDefault(std::string_view kind, std::string_view id, bool on,
                    const PdJson* header = nullptr);

    // The surveyor's own active profile: the default profile, else "user-profile-primary", and
    // only when it is one of the user's own presets.
    std::optional<PdJson> activeProfile() const;

    // Replaces the user preset `editedId` in place, or appends a new one with a fresh
    // "user-<kind>-<base 36 ms>" id; answers the preset's id. Unknown or non-main kinds store
    // nothing and answer the empty text.
    std::string saveUserPreset(std::string_view kind, const PdJson& values,
                               const std::string& editedId = {});
    // Removes every user preset of the kind with that id and drops it as default.
    void deleteUserPreset(std::string_view kind, std::string_view id);
    // Stores the surveyor's own profile (the active profile's id, else the primary id), makes it
    // the default profile, marks the store onboarded and answers the stored preset.
    PdJson saveUserProfile(const PdJson& record);

  private:
    PdJson& userList(std::string_view kind);
    const PdJson& userList(std::string_view kind) const;
};

// The choices of a kind: main kinds the built-in presets then the user's own; one-field kinds one
// {"id": "field-<kind>-<profile id>", "value"} per distinct trimmed value among the profiles, with
// {"id": "field-<kind>-current", "value"} first for a header value that no profile holds.
std::vector<PdJson> printDeskProfileFields(const PdPresetStore& store, std::string_view kind,
                                           const PdJson* header = nullptr);
// The label of a choice as lists show it.
std::string printDeskProfileValue(std::string_view kind, const PdJson& choice);

// The handle of the Print Desk data folder through which "presets.json" is read and written.
class PdPresetFileStore {
  public:
    explicit PdPresetFileStore(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }
    // The stored presets; none when there is no folder or the file is missing or unreadable.
    std::optional<PdPresetStore> load() const;
    // Writes the whole store; throws when it cannot (the old file stays as it was).
    void save(const PdPresetStore& store) const;

  private:
    std::string folder_;
};

// A new id "<prefix>" + the epoch time in milliseconds in base 36; when an earlier call of this
// process already gave that time, the next free millisecond is used so that ids never repeat.
std::string pdTimeId(std::string_view prefix);
// Base 36 in lower case.
std::string pdBase36(std::uint64_t value);

// ---- the presets on the page ----

// Puts a choice into the header and refreshes its block; false for an unknown kind or an id that
// is not among the kind's choices (the header stays unchanged). "none" clears the kind.
bool applyPreset(PdDocument& page, const PdPresetStore& store, std::string_view kind,
                 std::string_view id);
// The "none" choice: the kind's fields emptied and the part hidden in print.
void clearPresetKind(PdDocument& page, std::string_view kind);
// The preset the page shows for a kind: a main kind's recorded id; for a one-field kind "none"
// when the header value is blank, else the id of the choice with that value, else "".
std::string currentPresetId(const PdDocument& page, const PdPresetStore& store,
                            std::string_view kind);
// The header's surveyor identity as a profile record, each value trimmed.
PdJson profileDraftFromHeader(const PdDocument& page);
// Brings an older or new page's header up to date from the store's defaults (once per page).
void applySampleDefaults(PdDocument& page, const PdPresetStore& store);

}  // namespace quillmark::print_page
