/*
 * Builds the community client, putting an unavailable HTTP client and the system clock where none
 * was given.
 */
#include "shell/services/rest_clients.h"

#include "shell/services/http_client.h"

namespace quillmark {

CommunityRestClient::CommunityRestClient(Collaborators collaborators)
    : c_(std::move(collaborators)) {
    if (!c_.http) c_.http = std::make_shared<UnavailableHttpClient>();
    if (!c_.clock) c_.clock = systemNow;
}

CommunityRestClient::~CommunityRestClient() = default;

}  // namespace quillmark
