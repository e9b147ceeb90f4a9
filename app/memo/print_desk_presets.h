#pragma once
// What the memo reads of Print Desk's preset store: the built-in and the user's profile presets
// and the default profile id, from "presets.json" in the Print Desk data folder. Only the read
// side lives here; Print Desk itself owns the store, its other kinds and every write.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/seams/app_folders.h"

namespace quillmark::print_desk {

using PdJson = nlohmann::ordered_json;

// Print Desk's folder inside the app data folder, and its preset file.
inline constexpr const char* kPrintDeskFolder = "print_desk";
inline constexpr const char* kPrintDeskPresetsFile = "presets.json";
// The id of the built-in sample profile preset.
inline constexpr const char* kSampleProfilePresetId = "prof-1";

// The text of a loose JSON value: none, null, false and any number equal to 0 give an empty
// text; a whole fractional number below 1e15 in magnitude prints without a fraction; anything
// else gives its ordinary text (a text itself, true, 2.5).
std::string jsonText(const PdJson* value);
std::string jsonText(const PdJson& object, const char* key);

struct PdPresetStore {
    // The user's presets by kind ("title", "tapsil", "profile"), each a list of objects.
    PdJson user = PdJson::object();
    // The default choice of each kind ("profile": the id of the default profile preset).
    PdJson defaults = PdJson::object();
    bool onboarded = false;
    bool onboardingDismissed = false;

    // The file object read leniently: lists that are not lists are empty, entries that are not
    // objects are dropped, the flags are true only for JSON true.
    static PdPresetStore fromJson(const PdJson& json);
};

// The preset objects of a main kind: the built-in ones first, then the user's. For "profile",
// the sample profile "prof-1" and then the user's profile presets. Other kinds give none here.
std::vector<PdJson> printDeskProfileFields(const PdPresetStore& store, const std::string& kind);
// The label of a profile preset: its name and company, empty ones left out, joined by " — ".
std::string printDeskProfileValue(const std::string& kind, const PdJson& preset);

// The preset store of the Print Desk folder under the app data folder; a missing folder or file,
// unreadable text or JSON that is not an object gives the default (empty) store. Never fails.
framework::Future<PdPresetStore> loadPrintDeskPresets(const FolderResolver& appDataFolder);

}  // namespace quillmark::print_desk
