/*
 * Reads the expert directory over the shared client and keeps the answers in that client's caches.
 * Each load looks in its cache first, and on a miss sends a request whose continuation stores the
 * answer before handing it on. Directory pages and single experts are stored with a time and
 * expire, while the name, category and featured lists have no age. Loading a page also fills the
 * experts cache, which loadExpert and the featured fallback then read. The client must outlive its
 * pending requests, because the continuations hold it by plain pointer.
 */
#include "community/experts/expert_directory_data.h"

#include <QString>
#include <memory>

#include "services/client/community_rest_client.h"
#include "shell/common/json_limits.h"

namespace quillmark::experts {

namespace {

// The client keeps its caches as JSON text: each entry remembers when it was stored, and the
// experts as the service sent them, so a hit reads exactly what a fresh answer would.
enum ListSlot { categoriesSlot = 0, featuredSlot = 1, divisionsSlot = 2 };
// The numbers of both enums index the client's cache arrays, so two lists in the same array must
// not share a slot.
enum TextListSlot { districtsSlot = 0, upazilasSlot = 1 };

// The moment an entry was stored, to the microsecond: an entry is fresh up to exactly 300 s, and
// one cut to the millisecond would turn stale up to a millisecond early.
std::int64_t epochMicros(SystemTime time) {
    return std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
}

// The inverse of epochMicros, so that a stored time can be compared with directoryNow().
SystemTime fromEpochMicros(std::int64_t micros) {
    return SystemTime(
        std::chrono::duration_cast<SystemTime::duration>(std::chrono::microseconds(micros)));
}

// The one clock shared by the whole process; it starts as systemNow and is replaced through the
// returned reference.
Clock& clockSlot() {
    static Clock clock = systemNow;
    return clock;
}

// Gives no value for text that is not valid JSON, so callers treat a damaged cache entry as a miss
// and ask the service again.
std::optional<CommunityJson> parsed(const std::string& text) {
    CommunityJson value = parseJsonLimited<CommunityJson>(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// A missing header and one that is not a whole number both give no value, so the caller's value_or
// fallback covers the two cases alike. Spaces around the number are accepted.
std::optional<std::int64_t> headerInt(const RestResponse& response, const char* name) {
    const std::optional<std::string> text = response.header(name);
    if (!text) return std::nullopt;
    bool ok = false;
    const qlonglong value = QString::fromStdString(*text).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return static_cast<std::int64_t>(value);
}

// Rebuilds a page from the fields loadExperts wrote, running each raw expert through the same
// fromJson as a fresh answer. The names used here must match the ones written there.
ExpertPage pageFromCache(const CommunityJson& entry) {
    ExpertPage page;
    for (const CommunityJson& item : jsonMapList(jsonAt(entry, "experts")))
        page.experts.push_back(ExpertProfile::fromJson(item));
    page.total = jsonInt(jsonAt(entry, "total"));
    page.pages = jsonInt(jsonAt(entry, "pages"));
    page.page = static_cast<int>(jsonInt(jsonAt(entry, "page"), 1));
    return page;
}

// The raw JSON is kept, not the parsed record, so fields that ExpertProfile does not read survive
// in the cache. An older entry for the id is overwritten along with its time.
void storeExpert(CommunityRestClient& client, std::int64_t id, const CommunityJson& raw,
                 SystemTime at) {
    CommunityJson entry = CommunityJson::object();
    entry["storedAt"] = epochMicros(at);
    entry["expert"] = raw;
    client.expertProfiles()[std::to_string(id)] = entry.dump();
}

// Gives exactly one record per raw item, in the same order; loadExperts and loadFeaturedExperts
// rely on this to pair the two lists by index.
std::vector<ExpertProfile> expertsOf(const std::vector<CommunityJson>& raw) {
    std::vector<ExpertProfile> out;
    out.reserve(raw.size());
    for (const CommunityJson& item : raw) out.push_back(ExpertProfile::fromJson(item));
    return out;
}

std::vector<NamedItem> categoriesOf(const CommunityJson& list) {
    std::vector<NamedItem> out;
    for (const CommunityJson& item : jsonMapList(list)) {
        NamedItem named;
        named.id = jsonInt(jsonAt(item, "id"));
        named.name = QString::fromStdString(jsonString(jsonAt(item, "name")));
        named.slug = jsonString(jsonAt(item, "slug"));
        out.push_back(std::move(named));
    }
    return out;
}

// Sends no sign-in and yields an optional body; each caller decides what a missing body means.
framework::Future<std::optional<CommunityJson>> getDirectory(
    CommunityRestClient& client, const std::string& path,
    const std::map<std::string, std::string>& query = {}) {
    return client.getJson(directoryAddress(client, path), query, RestAuthMode::none);
}

// A cached list of names under `key`, else read from `path` and stored there.
framework::Future<std::vector<std::string>> cachedNames(
    CommunityRestClient& client, TextListSlot slot, const std::string& key, const std::string& path,
    const std::map<std::string, std::string>& query) {
    // A hit is returned whatever its age, because these lists carry no time.
    auto& cache = client.textListCaches()[slot];
    if (auto found = cache.find(key); found != cache.end())
        return framework::readyFuture(found->second);
    CommunityRestClient* owner = &client;
    return getDirectory(client, path, query)
        .then([owner, slot, key](const std::optional<CommunityJson>& body) {
            // An answer without a body becomes an empty list and is cached like any other, so the
            // same key is not asked again until the caches are cleared.
            std::vector<std::string> names =
                body ? readNameList(*body) : std::vector<std::string>();
            owner->textListCaches()[slot][key] = names;
            return names;
        });
}

}  // namespace

void setDirectoryClock(Clock clock) {
    // An empty function restores the system clock, so directoryNow() has something to call.
    clockSlot() = clock ? std::move(clock) : Clock(systemNow);
}

SystemTime directoryNow() {
    return clockSlot()();
}

framework::Future<ExpertPage> loadExperts(CommunityRestClient& client, const ExpertQuery& query,
                                          bool forceRefresh) {
    // The same text serves as the cache key and as the address's query string, so two queries
    // share an entry exactly when they would send the same parameters.
    const std::string key = query.cacheKey();
    if (!forceRefresh) {
        if (auto found = client.directoryPages().find(key);
            found != client.directoryPages().end()) {
            // An unreadable or stale entry falls through to the request below, whose answer then
            // overwrites it.
            if (auto entry = parsed(found->second)) {
                const SystemTime stored = fromEpochMicros(jsonInt(jsonAt(*entry, "storedAt")));
                if (!isStale(stored, directoryNow()))
                    return framework::readyFuture(pageFromCache(*entry));
            }
        }
    }
    // The query goes in the address, so its parameters keep the service's order.
    std::string address = directoryAddress(client, "/experts");
    if (!key.empty()) address += "?" + key;
    CommunityRestClient* owner = &client;
    return client.request("GET", address, {}, std::nullopt, std::nullopt, RestAuthMode::none)
        .then([owner, key, query](const RestResponse& response) {
            const std::vector<CommunityJson> raw =
                jsonMapList(response.body.value_or(CommunityJson()));
            ExpertPage page;
            page.experts = expertsOf(raw);
            page.page = query.page;
            const auto count = static_cast<std::int64_t>(page.experts.size());
            page.total = headerInt(response, "x-wp-total").value_or(count);
            // Without the header, a page that is not full is taken as the last one. With 20 per
            // page, 7 experts on page 2 give 2 pages, while 20 experts give 3, so the next page is
            // still offered.
            page.pages = headerInt(response, "x-wp-totalpages")
                             .value_or(count < query.perPage ? query.page : query.page + 1);
            // One reading of the clock dates the page and its experts alike, so they go stale
            // together.
            const SystemTime now = directoryNow();
            CommunityJson entry = CommunityJson::object();
            entry["storedAt"] = epochMicros(now);
            entry["experts"] = CommunityJson(raw);
            entry["total"] = page.total;
            entry["pages"] = page.pages;
            entry["page"] = page.page;
            // A forced refresh skips only the lookup; its answer is stored here and serves later
            // unforced calls.
            owner->directoryPages()[key] = entry.dump();
            // The raw item and the parsed record at the same index are the same expert, so each
            // raw answer is filed under its parsed id.
            for (std::size_t i = 0; i < raw.size(); ++i)
                storeExpert(*owner, page.experts[i].id, raw[i], now);
            return page;
        });
}

framework::Future<std::vector<ExpertProfile>> loadFeaturedExperts(CommunityRestClient& client) {
    using List = std::vector<ExpertProfile>;
    auto& cached = client.cachedLists()[featuredSlot];
    if (cached) {
        // A cached empty list still counts as a hit, since the test is whether text is stored and
        // readable, not whether it holds experts.
        if (auto list = parsed(*cached))
            return framework::readyFuture(expertsOf(jsonMapList(*list)));
    }
    CommunityRestClient* owner = &client;
    using Raw = std::vector<CommunityJson>;
    // Three steps follow: read the body, turn a missing route into an empty list, then keep the
    // list or fall back to a directory query. The error handler sits before the last step, so a
    // failure of the fallback query is not caught by it.
    return getDirectory(client, "/experts/marquee")
        .then([](const std::optional<CommunityJson>& body) {
            return body ? jsonMapList(*body) : Raw();
        })
        .catchError([](std::exception_ptr error) -> Raw {
            try {
                std::rethrow_exception(error);
            } catch (const CommunityRestError& rest) {
                // The service does not offer a featured list yet.
                if (isRestNoRoute(rest)) return Raw();
                // Other service errors go on to the caller, so a brief failure is not cached as an
                // empty featured list.
                throw;
            }
        })
        .then([owner](const Raw& marquee) -> framework::Future<List> {
            // Stores the raw list under the featured slot and returns it parsed; both the direct
            // answer and the fallback end here.
            const auto keep = [owner](const Raw& raw) {
                owner->cachedLists()[featuredSlot] = CommunityJson(raw).dump();
                return expertsOf(raw);
            };
            if (!marquee.empty()) return framework::readyFuture(keep(marquee));
            ExpertQuery newest;
            newest.verified = true;
            newest.perPage = 8;
            // This goes through the page cache, so a fresh page for the same query saves the
            // second request. On a miss, loadExperts has already stored each raw expert by the
            // time this continuation runs.
            return loadExperts(*owner, newest, false).then([owner, keep](const ExpertPage& page) {
                // The page's experts as the service sent them, from the experts cache.
                Raw raw;
                for (const ExpertProfile& expert : page.experts) {
                    const auto found = owner->expertProfiles().find(std::to_string(expert.id));
                    std::optional<CommunityJson> entry = found == owner->expertProfiles().end()
                                                             ? std::nullopt
                                                             : parsed(found->second);
                    // A missing or unreadable entry adds an empty object instead of being skipped,
                    // so that raw, list and page.experts keep matching indexes for the loop below.
                    raw.push_back(entry ? jsonMap(jsonAt(*entry, "expert"))
                                        : CommunityJson::object());
                }
                List list = keep(raw);
                // Experts without a cached original keep what the page read.
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (raw[i].empty()) list[i] = page.experts[i];
                return list;
            });
        });
}

// A page loaded within the freshness limit has already stored its experts, so opening one from the
// list usually needs no request.
framework::Future<ExpertProfile> loadExpert(CommunityRestClient& client, std::int64_t id) {
    const std::string key = std::to_string(id);
    if (auto found = client.expertProfiles().find(key); found != client.expertProfiles().end()) {
        if (auto entry = parsed(found->second)) {
            const SystemTime stored = fromEpochMicros(jsonInt(jsonAt(*entry, "storedAt")));
            if (!isStale(stored, directoryNow()))
                return framework::readyFuture(ExpertProfile::fromJson(jsonAt(*entry, "expert")));
        }
    }
    CommunityRestClient* owner = &client;
    return getDirectory(client, "/experts/" + key)
        .then([owner, id](const std::optional<CommunityJson>& body) {
            CommunityJson object = jsonBodyMap(body);
            const CommunityJson& wrapped = jsonAt(object, "expert");
            if (wrapped.is_object()) object = wrapped;
            // The entry is filed under the id that was asked for, not one read from the answer, so
            // the next call with this id finds it.
            storeExpert(*owner, id, object, directoryNow());
            return ExpertProfile::fromJson(object);
        });
}

framework::Future<std::vector<NamedItem>> loadExpertCategories(CommunityRestClient& client) {
    auto& cached = client.cachedLists()[categoriesSlot];
    if (cached) {
        if (auto list = parsed(*cached)) return framework::readyFuture(categoriesOf(*list));
    }
    CommunityRestClient* owner = &client;
    return getDirectory(client, "/experts/categories")
        .then([owner](const std::optional<CommunityJson>& body) {
            // The filtered list is cached as JSON and read by categoriesOf here and on a later hit
            // alike, so both give the same items.
            const CommunityJson list(body ? jsonMapList(*body) : std::vector<CommunityJson>());
            owner->cachedLists()[categoriesSlot] = list.dump();
            return categoriesOf(list);
        });
}

framework::Future<std::vector<std::string>> loadDivisions(CommunityRestClient& client) {
    auto& cached = client.cachedLists()[divisionsSlot];
    if (cached) {
        if (auto list = parsed(*cached)) return framework::readyFuture(readNameList(*list));
    }
    CommunityRestClient* owner = &client;
    return getDirectory(client, "/geo/divisions")
        .then([owner](const std::optional<CommunityJson>& body) {
            // The names are read first and cached as a plain JSON array, which readNameList must
            // be able to read back on the next call.
            std::vector<std::string> names =
                body ? readNameList(*body) : std::vector<std::string>();
            owner->cachedLists()[divisionsSlot] = CommunityJson(names).dump();
            return names;
        });
}

framework::Future<std::vector<std::string>> loadDistricts(CommunityRestClient& client,
                                                          const std::string& division) {
    // The division is both the cache key and the request parameter, used exactly as passed: two
    // spellings of one division are cached apart.
    return cachedNames(client, districtsSlot, division, "/geo/districts", {{"division", division}});
}

framework::Future<std::vector<std::string>> loadUpazilas(
    CommunityRestClient& client, const std::string& district,
    const std::optional<std::string>& division) {
    std::map<std::string, std::string> query{{"district", district}};
    // An empty division is left out of the request, just like an absent one, and both give the
    // same cache key.
    if (division && !division->empty()) query["division"] = *division;
    // The division is part of the key because it can change the answer: district "Gazipur" alone
    // is kept under "/Gazipur", and with division "Dhaka" under "Dhaka/Gazipur".
    return cachedNames(client, upazilasSlot, division.value_or("") + "/" + district,
                       "/geo/upazilas", query);
}

void forgetExpert(CommunityRestClient& client, std::int64_t id) {
    client.expertProfiles().erase(std::to_string(id));
    // Any cached page may contain this expert and the keys do not tell which, so all pages go; the
    // other experts' own entries stay.
    client.directoryPages().clear();
}

void clearDirectoryCaches(CommunityRestClient& client) {
    client.directoryPages().clear();
    client.expertProfiles().clear();
    // The slots themselves stay in place, as they are reached by fixed index; only their contents
    // are dropped.
    for (auto& list : client.cachedLists()) list.reset();
    for (auto& cache : client.textListCaches()) cache.clear();
}

}  // namespace quillmark::experts
