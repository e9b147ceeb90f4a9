#include "services/client/community_rest_client.h"

#include <QRandomGenerator>
#include <utility>

#include "services/client/http_client.h"
#include "services/client/qt_http_client.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"

namespace quillmark {

namespace {

CommunityRestClient* g_clientOverride = nullptr;

// Names and file names inside a part header: quotes and line breaks would end the header early.
std::string safeHeaderWord(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '"') {
            out += "%22";
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string newBoundary() {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string boundary = "----quillmark-";
    for (int i = 0; i < 24; ++i) {
        boundary += digits[QRandomGenerator::global()->bounded(36)];
    }
    return boundary;
}

struct MultipartBody {
    std::string contentType;
    std::string bytes;
};

MultipartBody encodeMultipart(const CommunityFields& fields, const storage::PickedFile& file,
                              const std::string& fileField) {
    // A boundary that occurs inside the data would cut the part; draw again until it does not.
    const std::string fileBytes(file.bytes.begin(), file.bytes.end());
    std::string boundary = newBoundary();
    auto occurs = [&](const std::string& b) {
        if (fileBytes.find(b) != std::string::npos) return true;
        for (const auto& [name, value] : fields) {
            if (value.find(b) != std::string::npos) return true;
        }
        return false;
    };
    while (occurs(boundary)) boundary = newBoundary();

    std::string body;
    for (const auto& [name, value] : fields) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + safeHeaderWord(name) + "\"\r\n\r\n";
        body += value + "\r\n";
    }
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + safeHeaderWord(fileField) +
            "\"; filename=\"" + safeHeaderWord(file.name) + "\"\r\n\r\n";
    body += fileBytes + "\r\n";
    body += "--" + boundary + "--\r\n";
    return {"multipart/form-data; boundary=" + boundary, std::move(body)};
}

framework::Future<RestResponse> sendUpload(const std::shared_ptr<HttpClient>& http,
                                           const std::string& address,
                                           const std::string& authorization,
                                           const MultipartBody& body) {
    HttpRequest req;
    req.method = "POST";
    req.url = address;
    req.timeout = kCommunityUploadTimeout;
    req.headers.emplace_back("Authorization", authorization);
    req.headers.emplace_back("Accept", "application/json");
    req.headers.emplace_back("Content-Type", body.contentType);
    req.body = body.bytes;
    return http->send(std::move(req)).then([](const HttpResponse& reply) {
        switch (reply.failure) {
            case HttpFailure::none:
                return readRestResponse(reply);
            case HttpFailure::timeout:
                throw CommunityRestError("ফাইল পাঠাতে বেশি সময় লাগছে, আবার চেষ্টা করুন", 0, "", "",
                                         true);
            case HttpFailure::offline:
            case HttpFailure::unavailable:
                break;
        }
        throw CommunityRestError("ইন্টারনেট সংযোগ পরীক্ষা করুন", 0, "", "", true);
    });
}

}  // namespace

std::string communityAddress(const CommunityRestClient& client, std::string_view path) {
    return client.communityBase() + std::string(path);
}

std::string directoryAddress(const CommunityRestClient& client, std::string_view path) {
    return client.directoryBase() + std::string(path);
}

CommunityRestClient& serviceRestClientOf() {
    return g_clientOverride ? *g_clientOverride : communityRestClient();
}

void useServiceRestClient(CommunityRestClient* client) {
    g_clientOverride = client;
}

std::optional<std::string> restServiceMessage(const RestResponse& response) {
    return restErrorMessage(response);
}

std::optional<std::string> restServiceCode(const RestResponse& response) {
    return restErrorCode(response);
}

std::string restServiceField(const RestResponse& response) {
    return restErrorField(response);
}

CommunityRestError failedRequestError(const RestResponse& response) {
    return CommunityRestError(
        restServiceMessage(response).value_or(restStatusMessage(response.status)), response.status,
        restServiceField(response), restServiceCode(response).value_or(""), false);
}

bool isRestNoRoute(const CommunityRestError& error) {
    return error.code == "rest_no_route" || (error.status == 404 && error.code.empty());
}

bool isRestNotLoggedIn(const CommunityRestError& error) {
    return error.status == 401 || error.code == "rest_not_logged_in" ||
           error.code == "login_required";
}

framework::Future<std::optional<CommunityJson>> communityGetJson(CommunityRestClient& client,
                                                                 const std::string& address,
                                                                 const CommunityFields& query,
                                                                 RestAuthMode mode) {
    return client.getJson(address, query, mode);
}

framework::Future<std::optional<CommunityJson>> postJson(CommunityRestClient& client,
                                                         const std::string& address,
                                                         RestAuthMode mode,
                                                         const std::optional<CommunityFields>& form,
                                                         const std::optional<CommunityJson>& json) {
    return client.request("POST", address, {}, form.value_or(CommunityFields()), json, mode)
        .then([](const RestResponse& response) { return response.body; });
}

framework::Future<bool> isSignedIn(CommunityRestClient& client) {
    return client.currentSession(false).then(
        [](const std::optional<AuthSession>& session) { return session.has_value(); });
}

framework::Future<std::optional<CommunityJson>> uploadMultipart(CommunityRestClient& client,
                                                                const std::string& address,
                                                                const CommunityFields& fields,
                                                                const storage::PickedFile& file,
                                                                const std::string& fileField,
                                                                std::shared_ptr<HttpClient> http) {
    if (!http) {
        AppServiceSeams& seams = appServiceSeams();
        if (!seams.http) seams.http = std::make_shared<UnavailableHttpClient>();
        http = seams.http;
    }
    auto body = std::make_shared<MultipartBody>(encodeMultipart(fields, file, fileField));
    CommunityRestClient* owner = &client;
    return client.currentSession(false).then(
        [owner, http, address, body](const std::optional<AuthSession>& session)
            -> framework::Future<std::optional<CommunityJson>> {
            if (!session) {
                throw CommunityRestError("আগে লগইন করুন", 401, "", "rest_not_logged_in", false);
            }
            const std::string used = session->authHeader;
            return sendUpload(http, address, used, *body)
                .then([owner, http, address, body,
                       used](const RestResponse& first) -> framework::Future<RestResponse> {
                    if (first.status != 401) return framework::readyFuture(first);
                    return owner->currentSession(true).then(
                        [http, address, body, used,
                         first](const std::optional<AuthSession>& reloaded) {
                            if (reloaded && reloaded->authHeader != used) {
                                return sendUpload(http, address, reloaded->authHeader, *body);
                            }
                            return framework::readyFuture(first);
                        });
                })
                .then([](const RestResponse& last) {
                    if (last.status == 401) {
                        throw CommunityRestError("আবার লগইন করুন", 401, "", "rest_not_logged_in",
                                                 false);
                    }
                    if (last.status < 200 || last.status > 299) throw failedRequestError(last);
                    return last.body;
                });
        });
}

}  // namespace quillmark
