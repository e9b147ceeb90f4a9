// libFuzzer entry: the community service's answers as the reviews read them: the reply turned
// into a REST response (UTF-8 with malformed sequences replaced, then JSON), its error code,
// field and message, then the body as a page of reviews, one review, the user's review permission
// and the answer to a helpful mark, and the mobile numbers the records carry. The readers are
// lenient: nothing may escape them, and what they give stays within its bounds. A crash,
// undefined behaviour, an escaping exception or runaway memory is a finding.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "community/reviews/community_records.h"
#include "services/client/http_client.h"
#include "services/client/rest_clients.h"

using namespace quillmark;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

void checkReview(const CustomerReview& review) {
    check(review.rating >= 0 && review.rating <= 5, "a rating is 0 to 5 stars");
    for (const QString* number : {&review.whatsApp, &review.whatsAppNumber}) {
        check(number->isEmpty() || (number->size() == 11 && number->startsWith("01")),
              "a mobile number is national or empty");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HttpResponse reply;
    reply.status = size > 0 && (data[0] & 1) != 0 ? 409 : 200;
    reply.headers.emplace_back("Content-Type", "application/json");
    reply.body.assign(reinterpret_cast<const char*>(data), size);

    const RestResponse response = readRestResponse(reply);
    (void)restErrorCode(response);
    (void)restErrorField(response);
    (void)restErrorMessage(response);
    (void)readHelpfulAnswer(reply.body);
    if (size < 64) (void)normaliseBdMobile(QString::fromUtf8(reply.body.data(), qsizetype(size)));
    if (!response.body) return 0;
    const nlohmann::ordered_json& body = *response.body;

    const CustomerReviewPage page = readCustomerReviewPage(body);
    check(page.distribution.size() == 5, "a page counts the five star values");
    for (const CustomerReview& review : page.reviews) checkReview(review);
    checkReview(readCustomerReview(body));
    const ReviewPermission permission = readReviewPermission(body);
    if (permission.ownReview) checkReview(*permission.ownReview);
    (void)permission.showWhatsAppDefault();
    if (response.body) (void)readHelpfulAnswer(body.dump());
    return 0;
}
