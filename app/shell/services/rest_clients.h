#pragma once
// The two REST clients of the maker's web service as the app frame builds them: the simple
// client of the main namespace, and the community client with its two namespaces, its time-out,
// its caches and its observable unread counters. Their requests belong to the service-client and
// community layers.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "shell/services/auth_session.h"
#include "shell/services/clock.h"

namespace quillmark {

class HttpClient;

class SimpleRestClient {
  public:
    explicit SimpleRestClient(std::string base) : base_(std::move(base)) {}
    // The main namespace without a trailing slash; request paths start with "/".
    const std::string& base() const { return base_; }

  private:
    std::string base_;
};

class CommunityRestClient {
  public:
    static constexpr std::chrono::seconds kDefaultTimeout{20};

    struct Collaborators {
        std::string communityBase;
        std::string directoryBase;
        std::shared_ptr<HttpClient> http;
        SessionLoader loadSession;
        Clock clock;
    };

    explicit CommunityRestClient(Collaborators collaborators);
    ~CommunityRestClient();

    const std::string& communityBase() const { return c_.communityBase; }
    const std::string& directoryBase() const { return c_.directoryBase; }
    std::chrono::milliseconds requestTimeout() const { return timeout_; }

    // Caches, as decoded JSON text: directory pages by query text, expert profiles by id, the
    // three cached lists, and two caches from a text key to a list of texts.
    std::map<std::string, std::string>& directoryPages() { return directoryPages_; }
    std::map<std::string, std::string>& expertProfiles() { return expertProfiles_; }
    std::array<std::optional<std::string>, 3>& cachedLists() { return cachedLists_; }
    std::array<std::map<std::string, std::vector<std::string>>, 2>& textListCaches() {
        return textListCaches_;
    }
    const std::optional<AuthSession>& cachedSession() const { return cachedSession_; }
    std::optional<SystemTime> cachedSessionReadAt() const { return cachedSessionAt_; }

    // Filled from the notification summary.
    framework::ValueNotifier<int>& unreadMessages() { return unreadMessages_; }
    framework::ValueNotifier<int>& unreadNotices() { return unreadNotices_; }
    // The signed-in user's own expert profile (decoded JSON text), or none.
    framework::ValueNotifier<std::optional<std::string>>& ownExpertProfile() {
        return ownExpertProfile_;
    }

  private:
    Collaborators c_;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;
    std::map<std::string, std::string> directoryPages_;
    std::map<std::string, std::string> expertProfiles_;
    std::array<std::optional<std::string>, 3> cachedLists_;
    std::array<std::map<std::string, std::vector<std::string>>, 2> textListCaches_;
    std::optional<AuthSession> cachedSession_;
    std::optional<SystemTime> cachedSessionAt_;
    framework::ValueNotifier<int> unreadMessages_{0};
    framework::ValueNotifier<int> unreadNotices_{0};
    framework::ValueNotifier<std::optional<std::string>> ownExpertProfile_;
};

}  // namespace quillmark
