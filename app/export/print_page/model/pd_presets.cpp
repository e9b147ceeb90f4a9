/*
 * Keeps the header presets in a JSON store and copies a chosen one into a page header. A table of
 * kinds steers nearly everything: main kinds own lists of presets, while one-field kinds have no
 * list and derive their choices from the profiles each time they are asked for. Lookups go through
 * printDeskProfileFields, so lists, defaults and applyPreset work on the same choices. The file
 * store turns the whole store into JSON and back, and changes made in memory reach the disk only
 * through save. Header writes are followed by a block refresh, which a new write path must also
 * do.
 */
#include "export/print_page/model/pd_presets.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_json_names.h"
#include "shell/common/store_file.h"
#include "shell/common/text_forms.h"

namespace quillmark::print_page {

namespace {

// A row fills either the last column (main kind) or the two before it (one-field kind), and isMain
// looks at the last column alone. A new main kind needs more than a row: emptyUserLists, fromJson,
// builtInPresets, pdPresetFormFields, refreshKindBlock, clearPresetKind and applyPreset each
// branch on the key text.
const std::vector<PdPresetKind> kKinds = {
    {"title", "টাইটেল", "", "", "titlePresetId"},
    {"tapsil", "তফসিল", "", "", "tapsilPresetId"},
    {"profile", "প্রোফাইল", "", "", "profilePresetId"},
    {"profileName", "সার্ভেয়ারের নাম", "name", "profileName", ""},
    {"profileDesignation", "সার্ভেয়ারের পদবি", "designation", "profileDesignation", ""},
    {"profileCert", "রেজিস্ট্রেশন/সনদ নম্বর", "certificates", "profileCert", ""},
    {"profileCompany", "প্রতিষ্ঠানের নাম", "company", "profileCompany", ""},
    {"profileAddress", "প্রতিষ্ঠান/সার্ভেয়ারের ঠিকানা", "address", "profileAddress", ""},
    {"profilePhones", "মোবাইল নম্বর", "phones", "profilePhones", ""},
    {"profileEmails", "ইমেইল", "emails", "profileEmails", ""},
};

// Header field and preset field of the schedule and the profile, in order.
const std::pair<const char*, const char*> kTapsilFields[] = {
    {"tapsilDistrict", "district"}, {"tapsilUpazila", "upazila"},
    {"tapsilMouza", "mouza"},       {"tapsilJl", "jl"},
    {"tapsilSheet", "sheet"},       {"tapsilSurvey", "survey"},
};
// Applying, clearing, drafting and saving a profile all walk this table, so a field added here
// takes part in all four. The pairs must agree with the headerKey and profileField columns of the
// one-field kinds above, or a single-field choice would write to another place than the whole
// profile does.
const std::pair<const char*, const char*> kProfileFields[] = {
    {"profileName", "name"},         {"profileDesignation", "designation"},
    {"profileCert", "certificates"}, {"profileCompany", "company"},
    {"profileAddress", "address"},   {"profilePhones", "phones"},
    {"profileEmails", "emails"},
};

// An older sample surveyor name that pages of earlier versions may still show; the default
// header never holds it.
constexpr const char* kOlderSampleName = "নমুনা সার্ভেয়ার (পুরনো)";
// Compared together with the name in applySampleDefaults: a page where only one of the two matches
// is taken as the surveyor's own text and is left alone.
constexpr const char* kOlderSampleCompany = "নমুনা ডিজিটাল সার্ভে";

// False for an unknown key as well as for a main kind, so a true answer also guarantees that
// pdPresetKind(kind) is not null; setDefault relies on that.
bool isOneFieldKind(std::string_view kind) {
    const PdPresetKind* k = pdPresetKind(kind);
    return k && !k->isMain();
}

// The last branch serves the profile and every one-field kind, because the single fields are parts
// of the same profile block.
void refreshKindBlock(PdDocument& page, std::string_view kind) {
    if (kind == "title") {
        refreshTitleBlock(page);
    } else if (kind == "tapsil") {
        refreshTapsilBlock(page);
    } else {
        refreshProfileBlock(page);
    }
}

}  // namespace

const std::vector<PdPresetKind>& pdPresetKinds() {
    return kKinds;
}

const PdPresetKind* pdPresetKind(std::string_view key) {
    // The pointer leads into the constant table, so callers may keep it without owning it.
    for (const PdPresetKind& kind : kKinds) {
        if (kind.key == key) return &kind;
    }
    return nullptr;
}

// The keys must be the ones applyPreset reads from a preset. saveUserPreset stores whatever keys
// it is handed, so a key spelled differently here would be saved but never reach the header.
const std::vector<PdPresetFormField>& pdPresetFormFields(std::string_view kind) {
    static const std::vector<PdPresetFormField> title = {{"text", "রিপোর্টের টাইটেল", true}};
    static const std::vector<PdPresetFormField> tapsil = {
        {"title", "তফসিলের নাম", true}, {"district", "জেলা", false}, {"upazila", "উপজেলা", false},
        {"mouza", "মৌজা", false},       {"jl", "জে.এল নং", false},   {"sheet", "সিট নং", false},
        {"survey", "জরিপ", false}};
    static const std::vector<PdPresetFormField> profile = {
        {"name", "নাম", true},          {"company", "প্রতিষ্ঠান", false},
        {"designation", "পদবী", false}, {"certificates", "রেজিঃ/সনদ", false},
        {"address", "ঠিকানা", false},   {"phones", "মোবাইল", false},
        {"emails", "ইমেইল", false}};
    // A static empty list, because the function returns a reference that has to outlive the call.
    static const std::vector<PdPresetFormField> none;
    if (kind == "title") return title;
    if (kind == "tapsil") return tapsil;
    if (kind == "profile") return profile;
    return none;
}

std::string pdBase36(std::uint64_t value) {
    if (value == 0) return "0";
    std::string out;
    while (value > 0) {
        const unsigned digit = static_cast<unsigned>(value % 36);
        // Digits come out lowest first, so each goes to the front. For 71 the first round gives 71
        // % 36 = 35, which is 'z', and the second gives 1, so the result is "1z".
        out.insert(out.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        value /= 36;
    }
    return out;
}

std::string pdTimeId(std::string_view prefix) {
    static std::mutex lock;
    static std::int64_t last = 0;
    std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    {
        const std::lock_guard guard(lock);
        // Two ids made within one millisecond would name two entries alike, and deleting one
        // would delete both.
        if (ms <= last) ms = last + 1;
        last = ms;
    }
    return std::string(prefix) + pdBase36(static_cast<std::uint64_t>(ms));
}

// ---- store ----

PdJson PdPresetStore::emptyUserLists() {
    PdJson user = PdJson::object();
    user["title"] = PdJson::array();
    user["tapsil"] = PdJson::array();
    user["profile"] = PdJson::array();
    return user;
}

PdPresetStore PdPresetStore::fromJson(const PdJson& json) {
    PdPresetStore store;
    // Anything but a map gives a store with empty lists, no defaults and both flags off.
    if (!json.is_object()) return store;
    const PdJson& user = jsonMapOrEmpty(jsonAt(json, "user"));
    // Only these three names are copied, so other members of "user" are dropped, and a missing or
    // malformed list becomes an empty array. After this the store holds all three lists.
    for (const char* kind : {"title", "tapsil", "profile"}) {
        PdJson list = PdJson::array();
        for (const PdJson& entry : jsonListOrEmpty(jsonAt(user, kind))) {
            if (entry.is_object()) list.push_back(jsonRoundTripCopy(entry));
        }
        store.user[kind] = std::move(list);
    }
    const PdJson& defaults = jsonAt(json, "defaults");
    if (defaults.is_object()) store.defaults = jsonRoundTripCopy(defaults);
    const auto flag = [&](const char* key) {
        const PdJson& v = jsonAt(json, key);
        return v.is_boolean() && v.get<bool>();
    };
    store.onboarded = flag("onboarded");
    store.onboardingDismissed = flag("onboardingDismissed");
    return store;
}

PdJson PdPresetStore::toJson() const {
    PdJson out = PdJson::object();
    out["user"] = user;
    out["defaults"] = defaults;
    out["onboarded"] = onboarded;
    out["onboardingDismissed"] = onboardingDismissed;
    return out;
}

std::vector<PdJson> PdPresetStore::builtInPresets(std::string_view kind) {
    if (kind == "title") {
        // The ids are what pages and defaults record, and applySampleDefaults falls back on
        // "tit-1", "tap-1" and the sample profile id. Changing one of those would leave the
        // fallback with nothing to find. The order here is the order of the choices, not of the
        // ids.
        return {PdJson{{"id", "tit-1"}, {"text", "ডিজিটাল ডিমার্কেশন"}},
                PdJson{{"id", "tit-4"}, {"text", "ভাগবন্টন রিপোর্ট"}},
                PdJson{{"id", "tit-2"}, {"text", "তুলনামূলক নকশা"}},
                PdJson{{"id", "tit-3"}, {"text", "খাস জমি ও ব্যক্তি মালিকানাধীন জমি পৃথকীকরণ"}}};
    }
    if (kind == "tapsil") {
        return {PdJson{{"id", "tap-1"},
                       {"title", "নমুনা মৌজা ২ নং সিট"},
                       {"district", "ঢাকা"},
                       {"upazila", "সাভার"},
                       {"mouza", "নমুনা মৌজা"},
                       {"jl", "১"},
                       {"sheet", "২"},
                       {"survey", "আর এস"}}};
    }
    if (kind == "profile") {
        // The same sample the surveyor memo shows.
        return {PdJson{{"id", kSampleProfileId},
                       {"name", "মোঃ নমুনা সার্ভেয়ার"},
                       {"designation", "সরকারি সনদ প্রাপ্ত সার্ভেয়ার/আমিন"},
                       {"certificates", "সনদ নং: নমুনা-০০০১"},
                       {"company", "কুইলমার্ক ডিজিটাল সার্ভে"},
                       {"address", "নমুনা রোড, ঢাকা"},
                       {"phones", "০১৭০০-০০০০০০"},
                       {"emails", "sample@example.com"}}};
    }
    return {};
}

PdJson& PdPresetStore::userList(std::string_view kind) {
    // The lists are public and may have been replaced by something else, so the writing access
    // repairs the shape before handing out a reference. The const overload cannot repair and reads
    // a wrong shape as an empty list.
    if (!user.is_object()) user = emptyUserLists();
    PdJson& list = user[std::string(kind)];
    if (!list.is_array()) list = PdJson::array();
    return list;
}

const PdJson& PdPresetStore::userList(std::string_view kind) const {
    return jsonListOrEmpty(jsonAt(user, kind));
}

std::vector<PdJson> PdPresetStore::choices(std::string_view kind, const PdJson* header) const {
    return printDeskProfileFields(*this, kind, header);
}

std::optional<PdJson> PdPresetStore::find(std::string_view kind, std::string_view id,
                                          const PdJson* header) const {
    // Built-in presets come first, so they win over a user entry with the same id. One-field ids
    // are derived, not stored: "field-profileName-prof-1" exists only while that profile is the
    // first to hold its name. A "-current" id can be found only when the header is passed.
    for (PdJson& choice : printDeskProfileFields(*this, kind, header)) {
        if (jsonText(choice, "id") == id) return std::move(choice);
    }
    return std::nullopt;
}

bool PdPresetStore::isUserPreset(std::string_view kind, std::string_view id) const {
    const PdPresetKind* k = pdPresetKind(kind);
    // One-field choices belong to profiles and have no user list, so they never count as user
    // presets.
    if (!k || !k->isMain()) return false;
    for (const PdJson& entry : userList(kind)) {
        if (entry.is_object() && jsonText(entry, "id") == id) return true;
    }
    return false;
}

std::string PdPresetStore::defaultId(std::string_view kind) const {
    return jsonText(defaults, kind);
}

void PdPresetStore::setDefault(std::string_view kind, std::string_view id, bool on,
                               const PdJson* header) {
    if (!defaults.is_object()) defaults = PdJson::object();
    const std::string key(kind);
    const std::string valueKey = key + "Value";
    const bool oneField = isOneFieldKind(kind);
    if (on) {
        putKey(defaults, key, std::string(id));
        // A one-field id may stop resolving when its profile is deleted or changed, so the text
        // itself is kept beside it, for example under "profileNameValue". An id that is not found
        // takes the header's present text instead, and "none" stores an empty value.
        if (oneField) {
            std::string value;
            if (id != "none") {
                if (const auto choice = find(kind, id, header)) {
                    value = jsonText(*choice, "value");
                } else if (header) {
                    value = jsonText(*header, pdPresetKind(kind)->headerKey);
                }
            }
            putKey(defaults, valueKey, value);
        }
        return;
    }
    // A request to switch off an id that is not the current default changes nothing, so deleting
    // some other preset keeps the chosen default.
    if (defaults.contains(key) && jsonText(defaults, key) == id) {
        defaults.erase(key);
        defaults.erase(valueKey);
    }
}

std::optional<PdJson> PdPresetStore::activeProfile() const {
    std::optional<PdJson> found = find("profile", defaultId("profile"));
    // The primary id is tried only when the default id leads to no choice. A default of "prof-1"
    // is found among the built-in presets, so the search ends there and the check below answers
    // none, even if a primary profile exists.
    if (!found) {
        for (const PdJson& entry : userList("profile")) {
            if (entry.is_object() && jsonText(entry, "id") == kPrimaryProfileId) {
                found = entry;
                break;
            }
        }
    }
    if (found && isUserPreset("profile", jsonText(*found, "id"))) return found;
    return std::nullopt;
}

std::string PdPresetStore::saveUserPreset(std::string_view kind, const PdJson& values,
                                          const std::string& editedId) {
    const PdPresetKind* k = pdPresetKind(kind);
    if (!k || !k->isMain()) return {};
    PdJson& list = userList(kind);
    // Builds the whole entry anew: values are stored as text, and keys of the edited entry that
    // are missing from `values` are gone afterwards. An "id" inside `values` is skipped so that it
    // cannot replace the id chosen here.
    const auto build = [&](const std::string& id) {
        PdJson preset = PdJson::object();
        preset["id"] = id;
        for (const auto& [key, value] : jsonMapOrEmpty(values).items()) {
            if (key != "id") preset[key] = jsonText(value);
        }
        return preset;
    };
    if (!editedId.empty()) {
        for (PdJson& entry : list) {
            if (entry.is_object() && jsonText(entry, "id") == editedId) {
                entry = build(editedId);
                return editedId;
            }
        }
    }
    // Also reached when `editedId` is no longer in the list. The preset is then added under a new
    // id, so callers must go on with the returned id and not with the one they passed.
    const std::string id = pdTimeId("user-" + std::string(kind) + "-");
    list.push_back(build(id));
    return id;
}

void PdPresetStore::deleteUserPreset(std::string_view kind, std::string_view id) {
    const PdPresetKind* k = pdPresetKind(kind);
    if (!k || !k->isMain()) return;
    PdJson& list = userList(kind);
    PdJson kept = PdJson::array();
    for (PdJson& entry : list) {
        if (!(entry.is_object() && jsonText(entry, "id") == id)) kept.push_back(std::move(entry));
    }
    list = std::move(kept);
    // Without this the defaults would go on naming a preset that no longer exists.
    setDefault(kind, id, false);
}

PdJson PdPresetStore::saveUserProfile(const PdJson& record) {
    const std::optional<PdJson> active = activeProfile();
    std::string id = active ? jsonText(*active, "id") : std::string();
    // An entry without an id cannot be chosen again: the profile goes under the primary id.
    if (id.empty()) id = kPrimaryProfileId;
    // Only the seven profile fields are stored, and one that `record` lacks becomes empty text, so
    // a partial record empties the rest instead of keeping the old values.
    PdJson preset = PdJson::object();
    preset["id"] = id;
    for (const auto& [headerKey, field] : kProfileFields) {
        (void)headerKey;
        preset[field] = jsonText(record, field);
    }
    PdJson& list = userList("profile");
    bool replaced = false;
    for (PdJson& entry : list) {
        if (entry.is_object() && jsonText(entry, "id") == id) {
            entry = preset;
            replaced = true;
            break;
        }
    }
    if (!replaced) list.push_back(preset);
    // Must follow the list update: activeProfile looks the profile up by this default id, and the
    // next save then finds the same entry and replaces it instead of adding another.
    setDefault("profile", id, true);
    onboarded = true;
    return preset;
}

std::vector<PdJson> printDeskProfileFields(const PdPresetStore& store, std::string_view kind,
                                           const PdJson* header) {
    const PdPresetKind* k = pdPresetKind(kind);
    if (!k) return {};
    // Reads the user list straight from the store and skips entries that are not maps, since
    // `user` can be changed from outside after fromJson has filtered it.
    const auto mainChoices = [&store](std::string_view main) {
        std::vector<PdJson> out = PdPresetStore::builtInPresets(main);
        for (const PdJson& entry : jsonListOrEmpty(jsonAt(store.user, main))) {
            if (entry.is_object()) out.push_back(entry);
        }
        return out;
    };
    if (k->isMain()) return mainChoices(kind);
    std::vector<PdJson> out;
    std::set<std::string> seen;
    for (const PdJson& profile : mainChoices("profile")) {
        const std::string value = trimmedText(jsonText(profile, k->profileField));
        // Profiles with the same trimmed value give one choice, under the id of the first. If
        // profiles A and B both hold company "X", only A's id is offered, and it stays valid for
        // B's text too.
        if (value.empty() || !seen.insert(value).second) continue;
        out.push_back(PdJson{{"id", "field-" + std::string(kind) + "-" + jsonText(profile, "id")},
                             {"value", value}});
    }
    if (header) {
        const std::string current = trimmedText(jsonText(*header, k->headerKey));
        // Text typed on the page is offered first, so that it stays selectable although no profile
        // holds it. When a profile does hold it, that profile's choice stands for it and no second
        // one is added.
        if (!current.empty() && !seen.count(current)) {
            out.insert(out.begin(), PdJson{{"id", "field-" + std::string(kind) + "-current"},
                                           {"value", current}});
        }
    }
    return out;
}

std::string printDeskProfileValue(std::string_view kind, const PdJson& choice) {
    if (isOneFieldKind(kind)) return jsonText(choice, "value");
    if (kind == "title") return jsonText(choice, "text");
    if (kind == "tapsil") {
        const std::string title = jsonText(choice, "title");
        return title.empty() ? jsonText(choice, "mouza") : title;
    }
    // Joins the parts that have text: name "A" and company "B" give "A — B", while a company alone
    // gives just "B" without a dash.
    std::string out;
    for (const char* key : {"name", "company"}) {
        const std::string part = jsonText(choice, key);
        if (part.empty()) continue;
        if (!out.empty()) out += " — ";
        out += part;
    }
    return out;
}

// ---- file ----

std::optional<PdPresetStore> PdPresetFileStore::load() const {
    if (folder_.empty()) return std::nullopt;
    const std::optional<PdJson> json = readPrintDeskJson(folder_, kPrintDeskPresetsFile);
    if (!json) return std::nullopt;
    // Presets of another shape, or a value the store does not read as itself, would be lost
    // when the presets are written again: the file as it was is kept aside first (a damaged
    // file is already aside, and is not copied again).
    const std::string path = (std::filesystem::path(folder_) / kPrintDeskPresetsFile).string();
    const QString what = QStringLiteral("প্রিন্ট ডেস্কের সংরক্ষিত তথ্য");
    if (!json->is_object()) {
        keepStoreFileAside(path, what);
        return std::nullopt;
    }
    PdPresetStore store = PdPresetStore::fromJson(*json);
    // toJson gives what the next save would write, so comparing it with the file tells whether
    // that save would lose something. The presets that could be read are still returned.
    if (!membersReadBack(*json, store.toJson())) keepStoreFileAside(path, what);
    return store;
}

void PdPresetFileStore::save(const PdPresetStore& store) const {
    // load answers none for an empty folder, but a save that did nothing would look like a
    // success, so it throws.
    if (folder_.empty()) throw std::runtime_error("no Print Desk folder");
    writePrintDeskJson(folder_, kPrintDeskPresetsFile, store.toJson());
}

// ---- the page ----

void clearPresetKind(PdDocument& page, std::string_view kind) {
    const PdPresetKind* k = pdPresetKind(kind);
    if (!k) return;
    if (!k->isMain()) {
        putKey(page.header, k->headerKey, "");
        // With one field changed by itself the header no longer equals a whole profile, so the
        // recorded profile id is emptied. The main kinds below record "none" instead, which marks
        // a deliberate choice of nothing.
        putKey(page.header, "profilePresetId", "");
        refreshProfileBlock(page);
        return;
    }
    putKey(page.header, k->presetIdKey, "none");
    if (kind == "title") {
        putKey(page.header, "title", "");
    } else if (kind == "tapsil") {
        for (const auto& [headerKey, field] : kTapsilFields) {
            (void)field;
            putKey(page.header, headerKey, "");
        }
    } else {
        for (const auto& [headerKey, field] : kProfileFields) {
            (void)field;
            putKey(page.header, headerKey, "");
        }
    }
    page.refreshFrameElements();
    refreshKindBlock(page, kind);
}

bool applyPreset(PdDocument& page, const PdPresetStore& store, std::string_view kind,
                 std::string_view id) {
    const PdPresetKind* k = pdPresetKind(kind);
    if (!k) return false;
    // Handled before the lookup because "none" is not among the choices and would otherwise be
    // refused as an unknown id.
    if (id == "none") {
        clearPresetKind(page, kind);
        return true;
    }
    // The lookup comes before any write, which is what leaves the header untouched on failure. The
    // header is passed so that a "-current" id resolves, and the result is a copy that the writes
    // below cannot alter.
    const std::optional<PdJson> choice = store.find(kind, id, &page.header);
    if (!choice) return false;
    if (kind == "title") {
        putKey(page.header, "titlePresetId", std::string(id));
        putKey(page.header, "title", jsonText(*choice, "text"));
    } else if (kind == "tapsil") {
        putKey(page.header, "tapsilPresetId", std::string(id));
        for (const auto& [headerKey, field] : kTapsilFields) {
            putKey(page.header, headerKey, jsonText(*choice, field));
        }
    } else if (kind == "profile") {
        putKey(page.header, "profilePresetId", std::string(id));
        for (const auto& [headerKey, field] : kProfileFields) {
            putKey(page.header, headerKey, jsonText(*choice, field));
        }
    } else {
        const std::string value = jsonText(*choice, "value");
        putKey(page.header, k->headerKey, value);
        putKey(page.header, "profilePresetId", "");
        if (!value.empty()) {
            // Choosing one of these three also sets its show key to true. clearPresetKind does not
            // set the key back itself.
            if (kind == "profileCompany") putKey(page.header, "profileShowCompany", true);
            if (kind == "profileAddress") putKey(page.header, "profileShowAddress", true);
            if (kind == "profileCert") putKey(page.header, "profileShowCert", true);
        }
    }
    refreshKindBlock(page, kind);
    return true;
}

std::string currentPresetId(const PdDocument& page, const PdPresetStore& store,
                            std::string_view kind) {
    const PdPresetKind* k = pdPresetKind(kind);
    if (!k) return {};
    if (k->isMain()) return page.headerText(k->presetIdKey);
    const std::string value = trimmedText(page.headerText(k->headerKey));
    if (value.empty()) return "none";
    // The choice values are trimmed, so the header text is compared trimmed as well. Passing the
    // header brings in the "-current" choice, which lets text typed by hand match an id.
    for (const PdJson& choice : store.choices(kind, &page.header)) {
        if (jsonText(choice, "value") == value) return jsonText(choice, "id");
    }
    return {};
}

PdJson profileDraftFromHeader(const PdDocument& page) {
    PdJson record = PdJson::object();
    for (const auto& [headerKey, field] : kProfileFields) {
        record[field] = trimmedText(page.headerText(headerKey));
    }
    return record;
}

void applySampleDefaults(PdDocument& page, const PdPresetStore& store) {
    if (page.isBlankPad()) return;
    // A missing version counts as 0 and gets every step. Version 1 gets all but the scale, version
    // 2 only the exchange of the older sample, and from 3 on the page is left alone, so later
    // edits are not overwritten.
    const double version = looseDoubleOr(jsonAt(page.header, "sampleDefaultsVersion"), 0);
    if (version >= 3) return;
    const auto blank = [&page](const char* key) {
        return trimmedText(page.headerText(key)).empty();
    };
    if (page.headerText("profileName") == kOlderSampleName &&
        page.headerText("profileCompany") == kOlderSampleCompany) {
        applyPreset(page, store, "profile", kSampleProfileId);
    }
    if (version < 2) {
        if (version == 0) {
            const std::string scale = store.defaultId("scale");
            if (!scale.empty()) putKey(page.header, "scaleValue", scale);
        }
        const auto applyDefault = [&](const char* kind, const char* fallback) {
            const std::string chosen = store.defaultId(kind);
            // A default whose preset was deleted makes applyPreset answer false with the header
            // unchanged, and the built-in fallback steps in. A default of "none" answers true, so
            // the part stays empty as chosen.
            if (!applyPreset(page, store, kind, chosen.empty() ? fallback : chosen)) {
                applyPreset(page, store, kind, fallback);
            }
        };
        if (blank("title")) applyDefault("title", "tit-1");
        // The schedule counts as blank only when all six fields are, so one filled field protects
        // the whole group from being replaced.
        bool tapsilBlank = true;
        for (const auto& [headerKey, field] : kTapsilFields) {
            (void)field;
            tapsilBlank = tapsilBlank && blank(headerKey);
        }
        if (tapsilBlank) applyDefault("tapsil", "tap-1");
        if (blank("profileName") && blank("profileCompany") && blank("profileAddress") &&
            blank("profilePhones") && blank("profileEmails")) {
            applyDefault("profile", kSampleProfileId);
        }
        // Runs after the whole profile so that a default for a single field wins over the text the
        // profile has just put there. The remembered value goes first because it needs no lookup
        // and still works once its profile is gone; the id serves when no value is kept, as with
        // "none".
        for (const PdPresetKind& k : pdPresetKinds()) {
            if (k.isMain()) continue;
            const std::string value = jsonText(store.defaults, std::string(k.key) + "Value");
            const std::string option = store.defaultId(k.key);
            if (!value.empty()) {
                putKey(page.header, k.headerKey, value);
                putKey(page.header, "profilePresetId", "");
            } else if (!option.empty()) {
                applyPreset(page, store, k.key, option);
            }
        }
        // The direct putKey writes in the loop do not refresh anything themselves, so the profile
        // block is brought up to date once here.
        refreshProfileBlock(page);
    }
    // Stamped last and on every path that gets this far, including a page that needed no change,
    // so the steps above run once per page.
    putKey(page.header, "sampleDefaultsVersion", 3);
}

}  // namespace quillmark::print_page
