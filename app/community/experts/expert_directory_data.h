#pragma once
// The read calls of the public expert directory, all on the directory base without sign-in, and
// the in-memory caches they keep in the shared community client: directory pages by query and
// experts by id (fresh for 300 s), and the category, featured, division, district and upazila
// lists (kept until the caches are cleared). A failed call leaves every cache as it was and
// fails with the client's CommunityRestError.

#include <optional>
#include <string>
#include <vector>

#include "community/experts/expert_records.h"
#include "community/experts/services_tab_data.h"
#include "framework/future.h"
#include "shell/seams/clock.h"

namespace quillmark {
class CommunityRestClient;
}

namespace quillmark::experts {

// The clock that dates the cache entries (wall-clock time by default; tests move it by hand).
void setDirectoryClock(Clock clock);
SystemTime directoryNow();

// GET "/experts" with the query's parameters; a fresh cached page answers unless forced. The
// total and page count come from "x-wp-total" and "x-wp-totalpages", else from the page itself.
framework::Future<ExpertPage> loadExperts(CommunityRestClient& client, const ExpertQuery& query,
                                          bool forceRefresh = false);
// The cached featured list, else GET "/experts/marquee" (a missing route reads as none); an
// empty list is replaced by the 8 newest verified experts. Kept until the caches are cleared.
framework::Future<std::vector<ExpertProfile>> loadFeaturedExperts(CommunityRestClient& client);
// GET "/experts/<id>" (the answer's "expert" object when it has one); fresh cache first.
framework::Future<ExpertProfile> loadExpert(CommunityRestClient& client, std::int64_t id);
framework::Future<std::vector<NamedItem>> loadExpertCategories(CommunityRestClient& client);
framework::Future<std::vector<std::string>> loadDivisions(CommunityRestClient& client);
framework::Future<std::vector<std::string>> loadDistricts(CommunityRestClient& client,
                                                          const std::string& division);
framework::Future<std::vector<std::string>> loadUpazilas(
    CommunityRestClient& client, const std::string& district,
    const std::optional<std::string>& division = std::nullopt);

// Drops one expert from the experts cache and empties the directory pages (after a review of
// that expert changed its rating).
void forgetExpert(CommunityRestClient& client, std::int64_t id);
// Empties every directory cache (sign-out or a change of account).
void clearDirectoryCaches(CommunityRestClient& client);

}  // namespace quillmark::experts
