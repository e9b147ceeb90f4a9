#pragma once
// The services tab's and the home preview's view of the expert directory, answered by the
// directory calls over the shared community client. Their thinner expert record is made from the
// directory's own, which is remembered by id, so a page opened from a thin record shows the
// expert as the service sent it.

#include <memory>

#include "community/experts/expert_records.h"
#include "community/experts/services_tab_data.h"
#include "community/reviews/community_records.h"

namespace quillmark {
class CommunityRestClient;
}

namespace quillmark::experts {

class CommunityExpertDirectory final : public quillmark::ExpertDirectory {
  public:
    // `client`: the shared community client (at each call) when null.
    explicit CommunityExpertDirectory(CommunityRestClient* client = nullptr);

    framework::Future<quillmark::ExpertPage> listExperts(
        const quillmark::ExpertQuery& query) override;
    framework::Future<std::vector<quillmark::ExpertProfile>> marqueeExperts() override;
    framework::Future<std::vector<NamedItem>> expertCategories() override;

  private:
    CommunityRestClient& client();
    CommunityRestClient* client_;
};

// The thin record of an expert (the Bengali district, the designation or else the first service
// as speciality); the full one is remembered for fullProfileFor.
quillmark::ExpertProfile previewProfileOf(const ExpertProfile& expert);
// The remembered full record of a thin one, else the least full record the thin one gives.
ExpertProfile fullProfileFor(const quillmark::ExpertProfile& thin);

}  // namespace quillmark::experts
