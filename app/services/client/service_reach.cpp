/*
 * Turns the outcome of finished exchanges into one state that listeners follow. The origin is set
 * first; an exchange is then either dropped as foreign or mapped from its failure kind to a state.
 */
#include "services/client/service_reach.h"

#include "services/client/http_client.h"

namespace quillmark {

bool isOnOrigin(std::string_view url, std::string_view origin) {
    while (!origin.empty() && origin.back() == '/') origin.remove_suffix(1);
    if (origin.empty() || url.substr(0, origin.size()) != origin) return false;
    if (url.size() == origin.size()) return true;
    // The character after the prefix decides, so a longer host name or port does not pass: after
    // "//abc", "/x" matches but "d" does not.
    const char next = url[origin.size()];
    return next == '/' || next == '?' || next == '#';
}

void ServiceReachRecord::watch(std::string origin) {
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    // Naming the same origin again keeps the state already learnt.
    if (origin == origin_) return;
    origin_ = std::move(origin);
    state_.setValue(ServiceReach::unknown);
}

void ServiceReachRecord::record(std::string_view url, const HttpResponse& response) {
    if (!isOnOrigin(url, origin_)) return;
    switch (response.failure) {
        case HttpFailure::none:
            state_.setValue(ServiceReach::answering);
            return;
        case HttpFailure::offline:
        case HttpFailure::timeout:
            state_.setValue(ServiceReach::unreachable);
            return;
        case HttpFailure::unavailable:
            // A build without a network client says nothing about the service.
            return;
    }
}

ServiceReachRecord& serviceReach() {
    static auto* record = new ServiceReachRecord();
    return *record;
}

}  // namespace quillmark
