#pragma once
// The app-wide owner of the page notices: the notices last fetched (or read from the cache
// file), the popup permission, the per-account view counts and read marks, the cache file and
// the fetch. Everything runs on the UI thread; the asynchronous operations never fail towards
// the caller. Concurrent calls are joined: one cache load, one fetch in flight, and cache writes
// strictly one after another, each carrying the state at the moment it was asked for.
//
// Cache file "page-notices.json" in the app data folder:
//   {"accounts": {"<user id>": {"views": {"<id>:<revision>": n}, "read": {...: true},
//                               "allowed": bool}},
//    "notices": [the accepted raw records, as the service sent them]}
// written through "page-notices.pending" beside it, then renamed over it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/notices/page_notice.h"
#include "shell/seams/app_folders.h"
#include "shell/seams/clock.h"

namespace quillmark {

class HttpClient;

class PageNoticeService : public framework::ChangeNotifier {
  public:
    static constexpr std::chrono::milliseconds kFetchLimit{12000};
    // A fetch is not repeated (unless forced) within this time of a successful one.
    static constexpr std::chrono::seconds kRefreshInterval{60};
    // Notices fetched longer ago than this no longer pop up.
    static constexpr std::chrono::seconds kFreshFor{300};
    static constexpr std::size_t kMaxRecords = 200;
    static constexpr const char* kCacheName = "page-notices.json";
    static constexpr const char* kPendingName = "page-notices.pending";

    struct Collaborators {
        FolderResolver appDataFolder;
        std::shared_ptr<HttpClient> http;
        // The full address of the notices endpoint.
        std::string endpoint;
        Clock clock;
    };

    explicit PageNoticeService(Collaborators collaborators);
    ~PageNoticeService() override;

    // "<web host>/wp-json/quillmark/v1/page-notices"
    static std::string endpointFor(const std::string& webHost);

    // Starts the cache load on the first call; every later call answers the same load.
    framework::Future<void> ensureLoaded();
    // After the load, switches to the account (its id in decimal; 0 when signed out); notifies
    // only when the key changed.
    framework::Future<void> setAccount(std::int64_t accountId);
    // Fetches the notices; joins a running fetch; without force does nothing while the notices
    // are fresh and the last fetch is under a minute old.
    framework::Future<void> refresh(bool force = false);

    // The notices active now, in the service's order.
    std::vector<PageNotice> activeNotices() const;
    // Every kept notice, in the service's order.
    const std::vector<PageNotice>& notices() const { return notices_; }
    const std::vector<nlohmann::ordered_json>& rawNotices() const { return raw_; }
    bool isFresh() const;
    std::optional<bool> popupPermission() const;
    framework::Future<void> setPopupPermission(bool allowed);
    int viewCount(const PageNotice& notice) const;
    // One more view and the read mark (the popup).
    framework::Future<void> markViewed(const PageNotice& notice);
    // The read mark only (opened from the inbox).
    framework::Future<void> markRead(const PageNotice& notice);
    bool isRead(const PageNotice& notice) const;
    int unreadCount() const;
    bool isEligible(const PageNotice& notice, const std::string& page) const;

    bool loading() const { return loading_; }
    bool loaded() const { return loaded_; }
    const std::optional<std::string>& errorMessage() const { return error_; }
    const std::string& accountKey() const { return accountKey_; }
    std::optional<SystemTime> lastFetch() const { return lastFetch_; }

    // Completes once every cache write asked for so far has ended (at once when none runs).
    framework::Future<void> savesDone() const;

    static const std::string& fetchFailedMessage();

  private:
    struct Alive;
    void loadCache(const std::string& folder);
    void readRecords(const nlohmann::ordered_json& list);
    framework::Future<void> fetch();
    void save();
    nlohmann::ordered_json& account();
    const nlohmann::ordered_json* accountRecord() const;
    SystemTime now() const;

    Collaborators c_;
    std::vector<nlohmann::ordered_json> raw_;
    std::vector<PageNotice> notices_;
    nlohmann::ordered_json accounts_ = nlohmann::ordered_json::object();
    std::string accountKey_ = "0";
    bool loaded_ = false;
    bool loading_ = false;
    std::optional<SystemTime> lastFetch_;
    std::optional<std::string> error_;
    std::optional<framework::Future<void>> loadOnce_;
    std::optional<framework::Future<void>> inFlight_;
    std::optional<framework::Future<void>> saveChain_;
    int pendingSaves_ = 0;
    std::shared_ptr<Alive> alive_;
};

// The app-wide service over the app's seams (web host, network client, app data folder, clock);
// created on first use, never destroyed.
PageNoticeService& pageNoticeService();

}  // namespace quillmark
