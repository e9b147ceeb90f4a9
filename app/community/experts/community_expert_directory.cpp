/*
 * Turns the directory's full expert records into the thinner ones other views show, and back
 * again. Two records share the name ExpertProfile: unqualified it is the full one of this
 * namespace, with quillmark:: in front it is the thin one. Both expert lists pass through
 * previewProfileOf, which notes each full record by id in a map shared by the whole process, and
 * fullProfileFor looks there first. Categories pass through unchanged.
 */
#include "community/experts/community_expert_directory.h"

#include <map>

#include "community/experts/area_names.h"
#include "community/experts/expert_directory_data.h"
#include "services/client/community_rest_client.h"

namespace quillmark::experts {

namespace {

std::map<std::int64_t, ExpertProfile>& remembered() {
    // Built on first use and kept until the program ends; a later record with the same id replaces
    // the earlier one.
    static std::map<std::int64_t, ExpertProfile> profiles;
    return profiles;
}

std::vector<quillmark::ExpertProfile> previewsOf(const std::vector<ExpertProfile>& experts) {
    std::vector<quillmark::ExpertProfile> out;
    out.reserve(experts.size());
    for (const ExpertProfile& e : experts) out.push_back(previewProfileOf(e));
    return out;
}

}  // namespace

CommunityExpertDirectory::CommunityExpertDirectory(CommunityRestClient* client) : client_(client) {}

CommunityRestClient& CommunityExpertDirectory::client() {
    return client_ ? *client_ : serviceRestClientOf();
}

framework::Future<quillmark::ExpertPage> CommunityExpertDirectory::listExperts(
    const quillmark::ExpertQuery& query) {
    ExpertQuery full;
    full.category = query.category;
    full.verified = query.verifiedOnly;
    full.page = query.page;
    full.perPage = query.perPage;
    return loadExperts(client(), full).then([](const ExpertPage& page) {
        quillmark::ExpertPage thin;
        thin.experts = previewsOf(page.experts);
        thin.total = page.total;
        return thin;
    });
}

framework::Future<std::vector<quillmark::ExpertProfile>>
CommunityExpertDirectory::marqueeExperts() {
    return loadFeaturedExperts(client()).then(
        [](const std::vector<ExpertProfile>& experts) { return previewsOf(experts); });
}

framework::Future<std::vector<NamedItem>> CommunityExpertDirectory::expertCategories() {
    return loadExpertCategories(client());
}

quillmark::ExpertProfile previewProfileOf(const ExpertProfile& expert) {
    remembered()[expert.id] = expert;
    quillmark::ExpertProfile thin;
    thin.id = expert.id;
    thin.name = QString::fromStdString(expert.name);
    thin.district = bengaliAreaName(QString::fromStdString(expert.district));
    std::string speciality = expert.displayDesignation();
    // The emptiness check guards front(), which is undefined on an empty vector; an expert with
    // neither a designation nor a service gets an empty speciality.
    if (speciality.empty() && !expert.primaryServices.empty())
        speciality = expert.primaryServices.front();
    thin.speciality = QString::fromStdString(speciality);
    thin.rating = expert.avgRating;
    thin.reviewCount = static_cast<int>(expert.reviewCount);
    return thin;
}

ExpertProfile fullProfileFor(const quillmark::ExpertProfile& thin) {
    if (auto found = remembered().find(thin.id); found != remembered().end()) return found->second;
    // Nothing is remembered under this id, so the mapping runs backwards: the district returns to
    // English, and the speciality becomes the designation even if it began as a service name.
    ExpertProfile full;
    full.id = thin.id;
    full.name = thin.name.toStdString();
    full.district = englishDistrictName(thin.district).toStdString();
    full.designation = thin.speciality.toStdString();
    full.avgRating = thin.rating;
    full.reviewCount = thin.reviewCount;
    return full;
}

}  // namespace quillmark::experts
