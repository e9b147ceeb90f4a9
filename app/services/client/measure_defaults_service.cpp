/*
 * Keeps two records of display defaults, the server's and the user's own, and decides when the
 * first replaces the second. load() shares one refresh() among its callers; refresh() first goes
 * through loadCache(), which restores the seed state and the last fetch time, then fetches the
 * record and writes the cache. A fetched record becomes the user's unasked only in the pending
 * state, which then turns to seeded. JSON from the files and the service passes through
 * measureDefaultsFromJson before it reaches either notifier.
 */
#include "services/client/measure_defaults_service.h"

#include <cmath>
#include <filesystem>

#include "services/client/future_steps.h"
#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "services/client/record_fetch.h"
#include "services/client/service_endpoints.h"
#include "shell/common/json_limits.h"
#include "shell/common/store_file.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/service_files.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

// The match is exact, case included: "Label" is not "label" and gives the fallback.
std::string oneOf(const Json& object, const char* key, std::initializer_list<const char*> allowed,
                  const std::string& fallback) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return fallback;
    const std::string& text = found->get_ref<const std::string&>();
    for (const char* option : allowed) {
        if (text == option) return text;
    }
    return fallback;
}

// Both bounds are allowed values, and a value outside them is replaced by the fallback, not
// clamped: with the range 1 to 50 and the fallback 7, a stored 60 gives 7.
double within(const Json& object, const char* key, double low, double high, double fallback) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number()) return fallback;
    const double value = found->get<double>();
    // NaN compares false with both bounds and would pass the range test, so it needs the finite
    // check.
    if (!std::isfinite(value) || value < low || value > high) return fallback;
    return value;
}

// Accepts only "#" and six hex digits and returns them in lower case: "#2563EB" gives "#2563eb",
// while the short form "#fff" gives the fallback.
std::string colour(const Json& object, const char* key, const std::string& fallback) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return fallback;
    std::string text = found->get<std::string>();
    if (text.size() != 7 || text[0] != '#') return fallback;
    for (std::size_t i = 1; i < text.size(); ++i) {
        char& c = text[i];
        // Folding comes before the digit test, which knows lower-case letters only.
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return fallback;
    }
    return text;
}

}  // namespace

nlohmann::ordered_json MeasureDisplayDefaults::toSettingsMap() const {
    // The workspace takes the plot text as a ratio to the ordinary text: 14 over 7 gives 2.0. The
    // struct itself does not check its numbers, so a zero text height can reach this point; the
    // result is then not finite and 1.0 is used.
    double centreScale = plotTextFtAt16 / textFtAt16;
    if (!std::isfinite(centreScale)) centreScale = 1.0;
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    map["sideAnnotation"] = sideAnnotation;
    map["segLabelPos"] = labelPosition;
    map["dimensionPlacement"] = dimensionPlacement;
    map["dimTextStroke"] = dimTextStroke;
    map["dimTextStrokeColor"] = dimTextStrokeColor;
    map["dimensionColor"] = dimLineColor;
    map["textColor"] = labelTextColor;
    map["centreTextScale"] = centreScale;
    map["lineColor"] = lineColor;
    // The scale is stored relative to the default width, so 1.0 becomes 2.3 here and 0.5 becomes
    // 1.15.
    map["lineThicknessScale"] = lineWidthScale * 2.3;
    return map;
}

MeasureDisplayDefaults builtInMeasureDefaults() {
    return MeasureDisplayDefaults();
}

// Each key is judged alone, so one bad value does not cost the others: {"text_ft_at_16": 60,
// "line_color": "#00FF00"} keeps the text height at 7 and still takes the colour as "#00ff00".
MeasureDisplayDefaults measureDefaultsFromJson(const Json& value) {
    const MeasureDisplayDefaults d = builtInMeasureDefaults();
    if (!value.is_object()) return d;
    MeasureDisplayDefaults r;
    r.sideAnnotation = oneOf(value, "side_annotation", {"label", "dimension"}, d.sideAnnotation);
    r.labelPosition =
        oneOf(value, "label_position", {"middle", "outside", "inside"}, d.labelPosition);
    r.dimensionPlacement =
        oneOf(value, "dimension_placement", {"outside", "inside"}, d.dimensionPlacement);
    r.textFtAt16 = within(value, "text_ft_at_16", 1, 50, d.textFtAt16);
    r.plotTextFtAt16 = within(value, "plot_text_ft_at_16", 1, 80, d.plotTextFtAt16);
    const auto stroke = value.find("dim_text_stroke");
    r.dimTextStroke =
        stroke != value.end() && stroke->is_boolean() ? stroke->get<bool>() : d.dimTextStroke;
    r.dimTextStrokeColor = colour(value, "dim_text_stroke_color", d.dimTextStrokeColor);
    r.dimTextColor = colour(value, "dim_text_color", d.dimTextColor);
    r.dimLineColor = colour(value, "dim_line_color", d.dimLineColor);
    r.labelTextColor = colour(value, "label_text_color", d.labelTextColor);
    r.lineColor = colour(value, "line_color", d.lineColor);
    r.lineWidthScale = within(value, "line_width_scale", 0.25, 4.0, d.lineWidthScale);
    return r;
}

// Checks by a round trip through measureDefaultsFromJson and measureDefaultsToJson, so the ranges
// and allowed words are not repeated here. The comparison is with the stored form: a colour saved
// as "#FFFFFF" comes back in lower case and counts as not read whole. A missing "measure" passes,
// and a "state" only has to be a string, whatever its word.
bool measureDefaultsReadWhole(const Json& saved) {
    if (!saved.is_object()) return false;
    if (const auto state = saved.find("state"); state != saved.end() && !state->is_string())
        return false;
    const auto measure = saved.find("measure");
    if (measure == saved.end()) return true;
    if (!measure->is_object()) return false;
    // Each setting read again from its own written form: one that does not come back as it is
    // stored did not read.
    const Json again = measureDefaultsToJson(measureDefaultsFromJson(*measure));
    for (const auto& [key, value] : measure->items()) {
        const auto known = again.find(key);
        if (known == again.end()) continue;  // an unknown key is not the program's to judge
        // Numbers are compared by value, so a stored 7 equals the 7.0 that is written back.
        if (*known != value && !(known->is_number() && value.is_number() &&
                                 known->get<double>() == value.get<double>()))
            return false;
    }
    return true;
}

// The keys must stay the same as in measureDefaultsFromJson. A key written here but not read there
// would come back as its default, and measureDefaultsReadWhole would then reject files holding
// another value.
Json measureDefaultsToJson(const MeasureDisplayDefaults& d) {
    Json j = Json::object();
    j["side_annotation"] = d.sideAnnotation;
    j["label_position"] = d.labelPosition;
    j["dimension_placement"] = d.dimensionPlacement;
    j["text_ft_at_16"] = d.textFtAt16;
    j["plot_text_ft_at_16"] = d.plotTextFtAt16;
    j["dim_text_stroke"] = d.dimTextStroke;
    j["dim_text_stroke_color"] = d.dimTextStrokeColor;
    j["dim_text_color"] = d.dimTextColor;
    j["dim_line_color"] = d.dimLineColor;
    j["label_text_color"] = d.labelTextColor;
    j["line_color"] = d.lineColor;
    j["line_width_scale"] = d.lineWidthScale;
    return j;
}

// These words are stored in the user's file and matched again by restoreSeedState, so changing one
// would leave the state in files already written unrecognised.
const char* defaultsSeedStateName(DefaultsSeedState state) {
    switch (state) {
        case DefaultsSeedState::existing:
            return "existing";
        case DefaultsSeedState::pending:
            return "pending";
        case DefaultsSeedState::seeded:
            return "seeded";
        case DefaultsSeedState::reset:
            return "reset";
    }
    // Reached only by a value outside the enumeration; "existing" is the state that does not let a
    // fetch seed the user's record.
    return "existing";
}

MeasureDefaultsService::MeasureDefaultsService(Collaborators collaborators)
    : c_(std::move(collaborators)) {
    // The client and the clock get working defaults. The folder resolver gets none, so each method
    // that uses it tests it first and works without files when it is empty.
    if (!c_.http) c_.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);
    if (!c_.clock) c_.clock = systemNow;
}

MeasureDefaultsService::~MeasureDefaultsService() = default;

framework::Future<void> MeasureDefaultsService::load() {
    // SharedRun drops the failure of a refresh, which is why callers need no error handling of
    // their own.
    return run_.run([&] { return refresh(); });
}

// Sets state_ and the user's record from the user's file, or works out the state of an
// installation that has none. It must run before a fetched record is handled, because refresh()
// looks at state_ to decide whether to seed.
void MeasureDefaultsService::restoreSeedState(const std::string& folder) {
    try {
        const std::string path = folder + "/measure_defaults_mine.json";
        const QString what = QStringLiteral("মাপের নিজস্ব প্রদর্শন-সেটিংস");
        // A damaged file is moved aside with a word to the user and every setting that still
        // reads counts; one that cannot be moved is held from every write. Either way it is
        // never taken for a missing file, which would be written anew with the built-ins.
        const StoreFileRead stored = readStoreFile(path, StoreShape::settings, what);
        // Nothing was read and the file may not be written. Choosing existing over pending also
        // keeps the next refresh() from seeding and saving over the held file.
        if (!stored.mayWrite() && !stored.value) {
            state_ = DefaultsSeedState::existing;
            user_.setValue(builtInMeasureDefaults());
            return;
        }
        const Json saved = stored.value ? *stored.value : Json();
        // A file that is present but gave no value leaves saved null: both lookups below then
        // yield end(), the state stays existing and the built-ins are used.
        if (stored.state != StoreFileRead::State::absent) {
            if (saved.is_object() && stored.state == StoreFileRead::State::whole &&
                !measureDefaultsReadWhole(saved)) {
                // A setting of the wrong form falls back to its built-in value; the file as it
                // was is kept aside before the next save writes it anew.
                keepStoreFileAside(path, what);
            }
            state_ = DefaultsSeedState::existing;
            const auto name = saved.is_object() ? saved.find("state") : saved.end();
            for (DefaultsSeedState s : {DefaultsSeedState::pending, DefaultsSeedState::seeded,
                                        DefaultsSeedState::reset}) {
                if (name != saved.end() && name->is_string() &&
                    name->get<std::string>() == defaultsSeedStateName(s)) {
                    state_ = s;
                }
            }
            const auto measure = saved.is_object() ? saved.find("measure") : saved.end();
            // The state is written first, so a file that holds the user's own settings but no
            // state that reads was damaged in it: the settings are the user's own all the same.
            const bool named =
                name != saved.end() && name->is_string() &&
                (state_ != DefaultsSeedState::existing ||
                 name->get<std::string>() == defaultsSeedStateName(DefaultsSeedState::existing));
            // An unknown word in a file that parsed whole is not a lost state; it is treated as
            // existing. A missing or non-string state is lost, and so is an unknown word in a
            // damaged file. For example, {"measure": {"line_color": "#00ff00"}} without a state
            // becomes seeded and keeps its colour.
            const bool stateLost = !named && (name == saved.end() || !name->is_string() ||
                                              stored.state == StoreFileRead::State::damaged);
            if (stateLost && measure != saved.end() && measure->is_object() && !measure->empty())
                state_ = DefaultsSeedState::seeded;
            // In the existing and pending states the stored settings are passed over and the
            // built-ins are used.
            const bool own =
                state_ == DefaultsSeedState::seeded || state_ == DefaultsSeedState::reset;
            user_.setValue(own && measure != saved.end() ? measureDefaultsFromJson(*measure)
                                                         : builtInMeasureDefaults());
            return;
        }
        std::error_code error;
        bool older = false;
        // Any one of these files shows that the program has been used in this folder before, so
        // its user keeps the built-in look and is not given the server's.
        for (const char* name : {"/measure_easy/settings.json", "/tool-settings.json",
                                 "/recent-tabs.json", "/measure_defaults.json"}) {
            // With the error code argument a failed lookup counts as "not there" and does not
            // throw.
            older = older || std::filesystem::exists(folder + name, error);
        }
        state_ = older ? DefaultsSeedState::existing : DefaultsSeedState::pending;
        user_.setValue(builtInMeasureDefaults());
        // Must come after both assignments, since the save writes state_ and the user's record as
        // they stand.
        saveUserDefaults();
    } catch (...) {
        state_ = DefaultsSeedState::existing;
        user_.setValue(builtInMeasureDefaults());
    }
}

framework::Future<void> MeasureDefaultsService::loadCache() {
    if (cacheRead_ || !c_.appDataFolder) return framework::readyFuture();
    // Set before the read begins and not taken back, so a read that fails is not tried again by
    // this object.
    cacheRead_ = true;
    return c_.appDataFolder()
        .then([this](const std::optional<std::string>& folder) {
            // Without a folder the seed state could not be kept, so the user's record is not
            // seeded.
            if (!folder) {
                state_ = DefaultsSeedState::existing;
                return;
            }
            restoreSeedState(*folder);
            const std::optional<std::string> text =
                readWholeFile(*folder + "/measure_defaults.json");
            const Json cache = text ? parseJsonLimited<Json>(*text, nullptr, false) : Json();
            if (!cache.is_object()) return;
            // The cached record is shown until a fetch brings a newer one; a cache without
            // "measure" leaves the built-ins in place.
            if (const auto measure = cache.find("measure"); measure != cache.end()) {
                server_.setValue(measureDefaultsFromJson(*measure));
            }
            if (const auto at = cache.find("fetched_at"); at != cache.end() && at->is_string()) {
                // Handed to fetchRecord by refresh(), together with kFreshness.
                lastFetch_ = parseIsoDateTime(at->get<std::string>());
            }
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> MeasureDefaultsService::refresh() {
    return loadCache().then([this]() -> framework::Future<void> {
        const RecordFetch fetch{c_.http,  c_.webHost, "measure-defaults", "measure",
                                c_.clock, kFreshness, kRequestLimit};
        return fetchRecord(fetch, lastFetch_, [this](SystemTime at) { lastFetch_ = at; })
            .then([this](const std::optional<Json>& measure) -> framework::Future<void> {
                // No record came back, so both records, the state and the cache file stay as they
                // are.
                if (!measure) return framework::readyFuture();
                server_.setValue(measureDefaultsFromJson(*measure));
                // Seeding happens once: the state leaves pending here, and later fetches change
                // the server's record only.
                if (state_ == DefaultsSeedState::pending) {
                    user_.setValue(server_.value());
                    state_ = DefaultsSeedState::seeded;
                    saveUserDefaults();
                }
                if (!c_.appDataFolder) return framework::readyFuture();
                Json cache = Json::object();
                // Needs lastFetch_ to hold a value, either from the callback given to fetchRecord
                // above or from the cache.
                cache["fetched_at"] = localIsoText(*lastFetch_);
                // The checked record is written, not the raw answer, so the cache holds the twelve
                // known keys and nothing else.
                cache["measure"] = measureDefaultsToJson(server_.value());
                return c_.appDataFolder().then(
                    [text = cache.dump()](const std::optional<std::string>& folder) {
                        if (folder) writeFileAtomically(*folder + "/measure_defaults.json", text);
                    });
            });
    });
}

framework::Future<void> MeasureDefaultsService::saveUserDefaults() {
    if (!c_.appDataFolder) return framework::readyFuture();
    Json mine = Json::object();
    mine["state"] = defaultsSeedStateName(state_);
    mine["measure"] = measureDefaultsToJson(user_.value());
    // The text is made before the folder is asked for, so a change of the user's record in the
    // meantime does not alter what this save writes.
    return c_.appDataFolder()
        .then([text = mine.dump()](const std::optional<std::string>& folder) {
            if (folder) writeFileAtomically(*folder + "/measure_defaults_mine.json", text);
        })
        .catchError([](std::exception_ptr) {});
}

// Takes whatever server record is held now, which is the built-in one if neither the cache nor a
// fetch has supplied another. The reset state marks the settings as the user's own, so
// restoreSeedState reads them back and refresh() does not replace them.
framework::Future<void> MeasureDefaultsService::resetUserMeasureDefaults() {
    user_.setValue(server_.value());
    state_ = DefaultsSeedState::reset;
    return saveUserDefaults();
}

}  // namespace quillmark
