#include "services/client/http_client.h"

namespace quillmark {

const std::string& offlineMessage() {
    static const std::string text = "সার্ভারে পৌঁছানো যায়নি। ইন্টারনেট দেখে আবার চেষ্টা করুন।";
    return text;
}

framework::Future<HttpResponse> UnavailableHttpClient::send(HttpRequest) {
    HttpResponse response;
    response.failure = HttpFailure::unavailable;
    response.failureMessage = offlineMessage();
    return framework::readyFuture(std::move(response));
}

}  // namespace quillmark
