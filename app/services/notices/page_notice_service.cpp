/*
 * Keeps notices and per-account marks in memory, and mirrors them to a JSON cache file. Operations
 * that change accounts or fetch first chain on ensureLoaded(), so the cache is read before
 * anything is changed or written over it. A fetch replaces the notice list only after the whole
 * reply has been checked; a failure leaves the old list in place and records an error. Changes are
 * announced to listeners and then handed to save(), which queues a snapshot behind earlier writes.
 * Asynchronous callbacks that touch the service first test a weak reference to alive_, since they
 * may run after its destruction.
 */
#include "services/notices/page_notice_service.h"

#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

#include "framework/background.h"
#include "services/client/http_client.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"
#include "shell/common/json_text.h"
#include "shell/seams/atomic_file.h"
#include "shell/seams/store_saves.h"
#include "storage/files/file_writes.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// Set while the service lives, so that work finishing later leaves a destroyed one alone.
bool lives(const std::weak_ptr<void>& alive) {
    // The service holds the strong reference, so callbacks must capture only the weak one; a
    // strong copy in a lambda would make a destroyed service look alive.
    return !alive.expired();
}

bool strictUtf8(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts lazily: decode() returns a proxy and the work is done when it becomes a
    // QString. The named QString is thus needed, as hasError() would otherwise be asked before any
    // byte was read.
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    (void)text;
    return !decoder.hasError();
}

}  // namespace

// Carries no data; only the lifetime of the one instance matters.
struct PageNoticeService::Alive {};

PageNoticeService::PageNoticeService(Collaborators collaborators)
    : c_(std::move(collaborators)), alive_(std::make_shared<Alive>()) {
    // now() calls the clock without a check, so an empty one is replaced here.
    if (!c_.clock) c_.clock = systemNow;
}

PageNoticeService::~PageNoticeService() = default;

std::string PageNoticeService::endpointFor(const std::string& webHost) {
    // The host is joined as given, so it must come without a trailing slash.
    return webHost + "/wp-json/quillmark/v1/page-notices";
}

const std::string& PageNoticeService::fetchFailedMessage() {
    static const std::string text = "নতুন নোটিশ আনা যায়নি। ইন্টারনেট সংযোগ দেখে আবার চেষ্টা করুন।";
    return text;
}

SystemTime PageNoticeService::now() const {
    return c_.clock();
}

framework::Future<void> PageNoticeService::ensureLoaded() {
    if (loadOnce_) return *loadOnce_;
    framework::Promise<void> done;
    // Stored before the work starts, so a call made while the load is running, or from a listener
    // it notifies, joins this load instead of starting another.
    loadOnce_ = done.future();
    std::weak_ptr<Alive> alive = alive_;
    auto finish = [this, alive, done](const std::optional<std::string>& folder) {
        if (!lives(alive)) return;
        // The cache is read before loaded_ is set, and listeners are told before the future
        // completes, so whatever was chained on the load sees the cached accounts and notices.
        if (folder) loadCache(*folder);
        loaded_ = true;
        notifyListeners();
        done.complete();
    };
    if (!c_.appDataFolder) {
        finish(std::nullopt);
    } else {
        c_.appDataFolder().onComplete(
            [finish](const framework::Future<std::optional<std::string>>& folder) {
                // A failed folder lookup counts as having no folder: the service starts empty and
                // the load still succeeds.
                finish(folder.hasError() ? std::nullopt : folder.value());
            });
    }
    return *loadOnce_;
}

void PageNoticeService::loadCache(const std::string& folder) {
    // A broken cache gives what could be read before the fault, and never an error.
    try {
        const auto bytes = storage::readFileIfPresent(folder + "/" + kCacheName);
        if (!bytes) return;
        const Json cache = parseJsonLimited<Json>(bytes->begin(), bytes->end());
        if (!cache.is_object()) return;
        if (const auto found = cache.find("accounts"); found != cache.end() && found->is_object()) {
            for (const auto& [key, value] : found->items()) {
                if (!value.is_object()) continue;
                // The record is copied whole and only "views" and "read" are repaired, so
                // "allowed" and any unknown keys survive the next save. A "views" that holds a
                // list, for example, becomes an empty object.
                Json record = value;
                for (const char* part : {"views", "read"}) {
                    const auto inner = value.find(part);
                    record[part] =
                        inner != value.end() && inner->is_object() ? *inner : Json::object();
                }
                accounts_[key] = std::move(record);
            }
        }
        // Notices come after accounts, so a fault in the notice list does not cost the marks and
        // permissions already taken over.
        if (const auto found = cache.find("notices"); found != cache.end()) readRecords(*found);
    } catch (...) {
    }
}

void PageNoticeService::readRecords(const Json& list) {
    // Both lists are emptied before the input is read, so the argument must not refer to raw_
    // itself. A value that is not an array leaves both empty.
    raw_.clear();
    notices_.clear();
    if (!list.is_array()) return;
    // The limit counts records looked at, not records kept: of 250 entries the last 50 are ignored
    // even if some of the first 200 are rejected.
    const std::size_t count = std::min(list.size(), kMaxRecords);
    for (std::size_t i = 0; i < count; ++i) {
        const Json& record = list[i];
        if (!record.is_object() || !acceptsNoticePlatform(record)) continue;
        raw_.push_back(record);
    }
    for (const Json& record : raw_) {
        PageNotice notice = parsePageNotice(record);
        // Such a record is left out of notices_ but stays in raw_ and so in the cache file. The
        // two lists can differ in length and must not be matched by index.
        if (notice.id.empty() || notice.title.empty() || notice.target.empty()) continue;
        notices_.push_back(std::move(notice));
    }
}

framework::Future<void> PageNoticeService::setAccount(std::int64_t accountId) {
    std::weak_ptr<Alive> alive = alive_;
    return ensureLoaded().then([this, alive, accountId] {
        if (!lives(alive)) return;
        const std::string key = std::to_string(accountId);
        // The key starts as "0", so setting account 0 at startup notifies nobody. Account 7 gives
        // the key "7", and reads of marks and permission follow it from then on.
        if (key == accountKey_) return;
        accountKey_ = key;
        notifyListeners();
    });
}

bool PageNoticeService::isFresh() const {
    if (!lastFetch_) return false;
    const SystemTime at = now();
    // A clock set back before the last fetch counts as stale; without the first test the negative
    // age would pass as fresh. At 299 seconds the notices are fresh, at 300 they are not. The
    // cache does not restore lastFetch_, so cached notices alone are never fresh.
    return !(at < *lastFetch_) && at - *lastFetch_ < kFreshFor;
}

framework::Future<void> PageNoticeService::refresh(bool force) {
    // A finished load is dropped from inFlight_ by a queued callback: until that has run, the
    // finished one must not stand in for the load asked for now (a forced one would do nothing).
    if (inFlight_ && !inFlight_->isCompleted()) return *inFlight_;
    // isFresh() goes first because it proves that lastFetch_ has a value. Unforced, a call 30
    // seconds after a successful fetch returns at once, while one after 90 seconds fetches
    // although the notices are still fresh.
    if (!force && isFresh() && now() - *lastFetch_ < kRefreshInterval) {
        return framework::readyFuture();
    }
    framework::Future<void> running = fetch();
    inFlight_ = running;
    std::weak_ptr<Alive> alive = alive_;
    running.onComplete([this, alive](const framework::Future<void>&) {
        if (lives(alive)) inFlight_.reset();
    });
    return running;
}

framework::Future<void> PageNoticeService::fetch() {
    std::weak_ptr<Alive> alive = alive_;
    return ensureLoaded()
        .then([this, alive]() -> framework::Future<HttpResponse> {
            // Throwing skips the reply step; the later steps then find the service gone and return
            // without touching it.
            if (!lives(alive)) throw std::runtime_error("gone");
            // Set only after the cache load, so listeners first see the cached notices and then
            // the loading state.
            loading_ = true;
            notifyListeners();
            if (!c_.http) throw std::runtime_error("no network client");
            HttpRequest request;
            request.method = "GET";
            request.url = c_.endpoint;
            // The current time in milliseconds makes the address differ from one fetch to the
            // next, so a cache keyed on the full address does not answer with an older reply.
            request.query = {{"t", std::to_string(epochMillis(now()))}};
            request.headers = {{"Accept", "application/json"}};
            request.timeout = kFetchLimit;
            return c_.http->send(std::move(request));
        })
        .then([this, alive](const HttpResponse& reply) {
            if (!lives(alive)) return;
            if (!reply.arrived() || reply.status != 200) {
                throw std::runtime_error("Notice endpoint unavailable");
            }
            if (!strictUtf8(reply.body)) throw std::runtime_error("Invalid notice response");
            // Parsing is asked not to throw; malformed text comes back as a discarded value, which
            // the next test turns into the same error as a reply that is not an object.
            const Json decoded = parseJsonLimited<Json>(reply.body, nullptr, false);
            if (decoded.is_discarded() || !decoded.is_object()) {
                throw std::runtime_error("Invalid notice response");
            }
            const auto list = decoded.find("notices");
            if (list == decoded.end() || !list->is_array()) {
                throw std::runtime_error("Invalid notice response");
            }
            // Reached only once the reply has passed its checks, as readRecords() clears the old
            // notices first. An empty array is valid and removes them. Listeners hear of it from
            // the last step.
            readRecords(*list);
            lastFetch_ = now();
            error_.reset();
            save();
        })
        .catchError([this, alive](std::exception_ptr) {
            if (!lives(alive)) return;
            // Forgetting the last success makes isFresh() false, so popups stop and the next
            // unforced refresh() tries again without waiting out the minute.
            lastFetch_.reset();
            error_ = fetchFailedMessage();
        })
        .whenComplete([this, alive] {
            if (!lives(alive)) return;
            // Runs after success and failure alike, and after error_ is settled, so one
            // notification shows the end of loading together with its outcome.
            loading_ = false;
            notifyListeners();
        });
}

std::vector<PageNotice> PageNoticeService::activeNotices() const {
    std::vector<PageNotice> active;
    // The time is read once so that the notices are judged at the same instant.
    const SystemTime at = now();
    for (const PageNotice& notice : notices_) {
        if (isNoticeActive(notice, at)) active.push_back(notice);
    }
    return active;
}

const Json* PageNoticeService::accountRecord() const {
    const auto found = accounts_.find(accountKey_);
    if (found == accounts_.end() || !found->is_object()) return nullptr;
    // Points into accounts_, whose ordered objects keep members in a vector; adding an account can
    // move them, so the pointer is for immediate use only.
    return &*found;
}

Json& PageNoticeService::account() {
    // Unlike accountRecord(), this creates the record when it is absent and guarantees "views" and
    // "read" as objects, so writers can index into them directly.
    Json& record = accounts_[accountKey_];
    if (!record.is_object()) record = Json::object();
    for (const char* part : {"views", "read"}) {
        if (!record.contains(part) || !record[part].is_object()) record[part] = Json::object();
    }
    return record;
}

std::optional<bool> PageNoticeService::popupPermission() const {
    const Json* record = accountRecord();
    if (!record) return std::nullopt;
    const auto allowed = record->find("allowed");
    // No value means the account has no stored answer, which callers can tell apart from a
    // refusal.
    if (allowed == record->end() || !allowed->is_boolean()) return std::nullopt;
    return allowed->get<bool>();
}

framework::Future<void> PageNoticeService::setPopupPermission(bool allowed) {
    std::weak_ptr<Alive> alive = alive_;
    return ensureLoaded().then([this, alive, allowed] {
        if (!lives(alive)) return;
        account()["allowed"] = allowed;
        notifyListeners();
        save();
    });
}

int PageNoticeService::viewCount(const PageNotice& notice) const {
    const Json* record = accountRecord();
    if (!record) return 0;
    const auto views = record->find("views");
    if (views == record->end() || !views->is_object()) return 0;
    const auto count = views->find(noticeViewKey(notice));
    if (count == views->end()) return 0;
    // Limits what a damaged or edited cache can cause: a stored 250 reads as 100 and a stored -3
    // as 0.
    return std::clamp(noticeNumber(&*count, 0), 0, 100);
}

framework::Future<void> PageNoticeService::markViewed(const PageNotice& notice) {
    std::weak_ptr<Alive> alive = alive_;
    return ensureLoaded().then([this, alive, notice] {
        if (!lives(alive)) return;
        // Counted before account() is called, so a first view goes from no record to 1. The mark
        // is stored under the view key, not the bare id.
        const int views = viewCount(notice) + 1;
        Json& record = account();
        record["views"][noticeViewKey(notice)] = views;
        record["read"][noticeViewKey(notice)] = true;
        notifyListeners();
        save();
    });
}

framework::Future<void> PageNoticeService::markRead(const PageNotice& notice) {
    std::weak_ptr<Alive> alive = alive_;
    return ensureLoaded().then([this, alive, notice] {
        if (!lives(alive)) return;
        account()["read"][noticeViewKey(notice)] = true;
        notifyListeners();
        save();
    });
}

bool PageNoticeService::isRead(const PageNotice& notice) const {
    const Json* record = accountRecord();
    if (!record) return false;
    const auto read = record->find("read");
    if (read == record->end() || !read->is_object()) return false;
    const auto mark = read->find(noticeViewKey(notice));
    return mark != read->end() && mark->is_boolean() && mark->get<bool>();
}

int PageNoticeService::unreadCount() const {
    int count = 0;
    for (const PageNotice& notice : activeNotices()) {
        if (!isRead(notice)) ++count;
    }
    return count;
}

bool PageNoticeService::isEligible(const PageNotice& notice, const std::string& page) const {
    // An unanswered permission blocks the popup just as a refusal does.
    if (popupPermission() != std::optional<bool>(true)) return false;
    if (!isFresh()) return false;
    if (!isNoticeActive(notice, now())) return false;
    if (notice.delivery == "inbox") return false;
    if (notice.target != "all" && notice.target != page) return false;
    // With max_views of 3, stored counts 0, 1 and 2 still allow a popup and 3 ends it.
    return viewCount(notice) < notice.max_views;
}

void PageNoticeService::save() {
    Json content = Json::object();
    content["accounts"] = accounts_;
    content["notices"] = Json::array();
    for (const Json& record : raw_) content["notices"].push_back(record);
    // Encoded now, on the calling thread, so later changes cannot alter this write and the
    // background job never reads live state.
    std::string bytes = encodeJsonText(content);

    FolderResolver folder = c_.appDataFolder;
    // An earlier failure is swallowed here so that it cannot stop this write. The folder resolver
    // and the bytes are held by value, so a queued write still runs if the service is destroyed
    // meanwhile.
    framework::Future<void> previous =
        saveChain_ ? saveChain_->catchError([](std::exception_ptr) {}) : framework::readyFuture();
    ++pendingSaves_;
    std::weak_ptr<Alive> alive = alive_;
    saveChain_ = previous
                     .then([folder]() -> framework::Future<std::optional<std::string>> {
                         if (!folder) return framework::readyFuture(std::optional<std::string>());
                         return folder();
                     })
                     .then([bytes = std::move(bytes)](
                               const std::optional<std::string>& dir) -> framework::Future<void> {
                         if (!dir) return framework::readyFuture();
                         const std::string target = *dir + "/" + kCacheName;
                         const std::string pending = *dir + "/" + kPendingName;
                         return framework::runInBackground([target, pending, bytes] {
                             replaceFileWhole(target, bytes, pending);
                         });
                     })
                     .catchError([](std::exception_ptr) {})
                     .whenComplete([this, alive] {
                         if (!lives(alive)) return;
                         // Only the last pending write drops the chain. With two queued, the first
                         // to end lowers the count to 1 and leaves the chain for the second.
                         if (--pendingSaves_ == 0) saveChain_.reset();
                     });
    // Counted among the process's store saves, which the program's exit waits for.
    processStoreSaves().track(*saveChain_);
}

framework::Future<void> PageNoticeService::savesDone() const {
    if (!saveChain_) return framework::readyFuture();
    // The newest link waits for the ones before it, so waiting for it covers them too.
    return saveChain_->catchError([](std::exception_ptr) {});
}

PageNoticeService& pageNoticeService() {
    static PageNoticeService* service = [] {
        // The seams are read once, on first use, so they must be set up before the first call;
        // replacing the network client in them later does not reach this service.
        AppServiceSeams& seams = appServiceSeams();
        PageNoticeService::Collaborators c;
        c.appDataFolder = appDataFolderResolver();
        c.http = seams.http;
        c.endpoint = PageNoticeService::endpointFor(seams.webHost);
        c.clock = seams.clock ? seams.clock : Clock(systemNow);
        return new PageNoticeService(std::move(c));
    }();
    return *service;
}

}  // namespace quillmark
