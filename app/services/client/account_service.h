#pragma once
// The account calls of the maker's web service: registration, e-mail verification, password and
// Google sign-in, resending the verification code and account deletion. They post form fields to
// the main namespace and answer JSON with one error envelope; a successful sign-in becomes the
// stored session.

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/client/http_client.h"
#include "services/client/service_errors.h"
#include "shell/seams/auth_session.h"

namespace quillmark {

class ClientHeaders;

// The signed-in account's numeric user id on the service, 0 while nobody is signed in or the id
// is not known. Published by the account calls (sign-in and each session reload) and set back to
// 0 at sign-out; per-account marks (the notices' views and reads) are kept under it.
framework::ValueNotifier<std::int64_t>& signedInAccountId();

// The numeric "id" of a user profile object ("/wp-json/wp/v2/users/me"); none when it is
// missing, not a whole number or not above 0.
std::optional<std::int64_t> readAccountId(const nlohmann::ordered_json& profile);

class AccountService {
  public:
    static constexpr std::chrono::seconds kRequestLimit{15};

    struct Collaborators {
        // Scheme and host of the service.
        std::string webHost;
        ClientHeaders* headers = nullptr;
        // Each exchange on a fresh connection.
        std::shared_ptr<HttpClient> http;
        // Stores the new session (failures ignored by the store).
        std::function<framework::Future<void>(const AuthSession&)> saveSession;
        // A new access token for a refresh token, or none.
        std::function<framework::Future<std::optional<std::string>>(const std::string&)>
            refreshAccessToken;
    };

    explicit AccountService(Collaborators collaborators);

    // Posts `fields` form-encoded to the main namespace + `path`; the reply object of a 200, else
    // AccountServiceError.
    framework::Future<nlohmann::ordered_json> postAccountForm(const std::string& path,
                                                              const HttpFields& fields);
    // Turns a sign-in reply into the saved session (profile details added when the profile can
    // be read).
    framework::Future<AuthSession> establishSession(const nlohmann::ordered_json& reply);
    // Reads the user profile of the stored session (`loadSession`) and publishes its id in
    // signedInAccountId(); 0 without a session. A profile that cannot be read leaves the id as
    // it is. Never fails.
    framework::Future<void> refreshAccountId(SessionLoader loadSession);

    // The address to verify: the reply's "email", else the one sent.
    framework::Future<std::string> registerAccount(const std::string& name,
                                                   const std::string& email,
                                                   const std::string& mobile,
                                                   const std::string& password);
    framework::Future<AuthSession> verifyEmailCode(const std::string& email,
                                                   const std::string& code);
    framework::Future<AuthSession> signInWithPassword(const std::string& identifier,
                                                      const std::string& password);
    framework::Future<AuthSession> signInWithGoogle(const std::string& idToken);
    framework::Future<void> resendVerificationCode(const std::string& email);
    // Deletes the account (one retry with a renewed token after a 401). The caller signs out.
    framework::Future<void> deleteAccount(const AuthSession& session);

  private:
    framework::Future<HttpResponse> sendDelete(const std::string& authorization,
                                               const std::string& refreshToken);

    Collaborators c_;
};

}  // namespace quillmark
