/*
 * Supplies the stand-by client, which answers at once with a failure and the shared offline text,
 * and the header lookup for replies.
 */
#include "services/client/http_client.h"

#include <algorithm>

namespace quillmark {

const std::string& offlineMessage() {
    static const std::string text = "সার্ভারে পৌঁছানো যায়নি। ইন্টারনেট দেখে আবার চেষ্টা করুন।";
    return text;
}

std::string headerValue(const HttpFields& headers, std::string_view name) {
    // Folds A to Z only, whatever the locale, so "Content-Type" matches "content-type".
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (const auto& [key, value] : headers) {
        // The sizes are compared first because std::equal reads name for the whole length of key.
        if (key.size() == name.size() &&
            std::equal(key.begin(), key.end(), name.begin(),
                       [&](char a, char b) { return lower(a) == lower(b); })) {
            return value;
        }
    }
    return std::string();
}

framework::Future<HttpResponse> UnavailableHttpClient::send(HttpRequest) {
    HttpResponse response;
    response.failure = HttpFailure::unavailable;
    response.failureMessage = offlineMessage();
    return framework::readyFuture(std::move(response));
}

}  // namespace quillmark
