/*
 * Loads saved presets from a JSON file and turns profile presets into display text.
 * loadPrintDeskPresets() asks for the data folder asynchronously, reads the file and hands its
 * root to PdPresetStore::fromJson(), which keeps the parts that have the expected shape. From that
 * store printDeskProfileFields() lists the profiles, and printDeskProfileValue() builds the text
 * of one through jsonText(). A failed load ends in a default store instead of an error, so the
 * caller can't tell it from having no presets.
 */
#include "memo/print_desk_presets.h"

#include <cmath>
#include <exception>
#include <optional>

#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/seams/service_files.h"

namespace quillmark::print_desk {

namespace {

PdJson sampleProfilePreset() {
    return PdJson{{"id", kSampleProfilePresetId},
                  {"name", "মোঃ নমুনা সার্ভেয়ার"},
                  {"designation", "সরকারি সনদ প্রাপ্ত সার্ভেয়ার/আমিন"},
                  {"certificates", "সনদ নং: নমুনা-০০০১"},
                  {"company", "কুইলমার্ক ডিজিটাল সার্ভে"},
                  {"address", "নমুনা রোড, ঢাকা"},
                  {"phones", "০১৭০০-০০০০০০"},
                  {"emails", "sample@example.com"}};
}

}  // namespace

std::string jsonText(const PdJson* value) {
    // Null, false and zero all become empty text, so callers can treat them as missing: 0 gives
    // "", 7 gives "7", true gives "true".
    if (!value || value->is_null()) return {};
    if (value->is_boolean()) return value->get<bool>() ? "true" : "";
    if (value->is_number_integer() || value->is_number_unsigned()) {
        // Unsigned values also count as integers, so they are picked out first. Read as signed,
        // one above the int64 maximum would come out negative.
        if (value->is_number_unsigned()) {
            const auto n = value->get<std::uint64_t>();
            return n == 0 ? std::string() : std::to_string(n);
        }
        const auto n = value->get<std::int64_t>();
        return n == 0 ? std::string() : std::to_string(n);
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        if (d == 0) return {};
        // Whole numbers lose their decimal part: 3.0 gives "3", while 2.5 goes on to
        // jsonNumberText(). The limit keeps the cast within int64 and in the range where a double
        // holds whole numbers exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
            return std::to_string(static_cast<std::int64_t>(d));
        }
        return jsonNumberText(d);
    }
    if (value->is_string()) return value->get<std::string>();
    return encodeJsonText(*value);
}

std::string jsonText(const PdJson& object, const char* key) {
    // A value that is no object, a missing key and a null entry all give the same empty text.
    if (!object.is_object()) return {};
    const auto it = object.find(key);
    return it == object.end() ? std::string() : jsonText(&*it);
}

PdPresetStore PdPresetStore::fromJson(const PdJson& json) {
    PdPresetStore store;
    if (!json.is_object()) return store;
    const auto userIt = json.find("user");
    const PdJson user = userIt != json.end() && userIt->is_object() ? *userIt : PdJson::object();
    // Each of the three kinds ends up as an array, even when absent or of the wrong type, and
    // entries that aren't objects are dropped. A title list holding one object and the number 5
    // keeps just the object.
    for (const char* kind : {"title", "tapsil", "profile"}) {
        PdJson list = PdJson::array();
        const auto it = user.find(kind);
        if (it != user.end() && it->is_array()) {
            for (const PdJson& entry : *it) {
                if (entry.is_object()) list.push_back(entry);
            }
        }
        store.user[kind] = std::move(list);
    }
    const auto defaultsIt = json.find("defaults");
    if (defaultsIt != json.end() && defaultsIt->is_object()) store.defaults = *defaultsIt;
    const auto flag = [&](const char* key) {
        const auto it = json.find(key);
        // The type is tested before get<bool>(), which throws on other types. The text "true" or
        // the number 1 therefore counts as false.
        return it != json.end() && it->is_boolean() && it->get<bool>();
    };
    store.onboarded = flag("onboarded");
    store.onboardingDismissed = flag("onboardingDismissed");
    return store;
}

std::vector<PdJson> printDeskProfileFields(const PdPresetStore& store, const std::string& kind) {
    std::vector<PdJson> out;
    if (kind != "profile") return out;
    // The built-in sample comes first, so a profile list has at least one entry even with an empty
    // store.
    out.push_back(sampleProfilePreset());
    const auto it = store.user.find("profile");
    if (it != store.user.end() && it->is_array()) {
        for (const PdJson& entry : *it) {
            if (entry.is_object()) out.push_back(entry);
        }
    }
    return out;
}

std::string printDeskProfileValue(const std::string& kind, const PdJson& preset) {
    (void)kind;
    std::string out;
    for (const char* key : {"name", "company"}) {
        const std::string part = jsonText(preset, key);
        // Skipping empty parts avoids a stray dash: "A" and "B" give "A — B", while a company
        // alone gives "B".
        if (part.empty()) continue;
        if (!out.empty()) out += " — ";
        out += part;
    }
    return out;
}

framework::Future<PdPresetStore> loadPrintDeskPresets(const FolderResolver& appDataFolder) {
    using Folder = std::optional<std::string>;
    FolderResolver resolver = appDataFolder ? appDataFolder : appDataFolderResolver();
    framework::Future<Folder> asked;
    // The resolver can throw before it returns a future, which catchError() below wouldn't see.
    // Such a throw is turned into an empty folder, which leads to the default store.
    try {
        asked = resolver ? resolver() : framework::readyFuture(Folder());
    } catch (...) {
        asked = framework::readyFuture(Folder());
    }
    return asked
        .then([](const Folder& dir) {
            // An empty folder would make the path start at the file system root.
            if (!dir || dir->empty()) return PdPresetStore();
            // The same file Print Desk reads and writes: a damaged one is moved aside and what
            // still reads of it is kept.
            const StoreFileRead read =
                readStoreFile(*dir + "/" + kPrintDeskFolder + "/" + kPrintDeskPresetsFile,
                              StoreShape::object, QStringLiteral("প্রিন্ট ডেস্কের সংরক্ষিত তথ্য"));
            if (!read.value || !read.value->is_object()) return PdPresetStore();
            return PdPresetStore::fromJson(*read.value);
        })
        .catchError([](std::exception_ptr) { return PdPresetStore(); });
}

}  // namespace quillmark::print_desk
