#pragma once
// Shared by the notices tests: the page-notice service over a temporary app folder, the fake web
// service and a clock moved by hand.

#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "services/client/qt_http_client.h"
#include "services/notices/page_notice_service.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/test_await.h"
#include "tests/app/storage/files/settle_file_writes.h"

namespace quillmark::testing {

inline const std::string kNoticesPath = "/wp-json/quillmark/v1/page-notices";

// A raw record the app accepts, with the given id, target and extra fields.
inline nlohmann::ordered_json noticeRecord(
    const std::string& id, const std::string& target,
    nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json record = {
        {"id", id},         {"title", "Title " + id}, {"body", "Body " + id},
        {"target", target}, {"platform", "native"},   {"os", "windows"}};
    for (const auto& [key, value] : extra.items()) record[key] = value;
    return record;
}

inline std::string noticesBody(const std::vector<nlohmann::ordered_json>& records) {
    nlohmann::ordered_json body = {{"notices", nlohmann::ordered_json::array()}};
    for (const auto& r : records) body["notices"].push_back(r);
    return body.dump();
}

struct NoticeWorld {
    // The cache file is written before the folder goes.
    ~NoticeWorld() { quillmark::testing::settleQueuedFileWrites(); }
    QTemporaryDir folder;
    FakeWebService web;
    SystemTime now = fromEpochMillis(1772323200000);
    std::shared_ptr<HttpClient> http =
        std::make_shared<QtHttpClient>(QtHttpClient::Connection::persistent);

    std::unique_ptr<PageNoticeService> makeService() {
        PageNoticeService::Collaborators c;
        c.appDataFolder = fixedFolder(folder.path().toStdString());
        c.http = http;
        c.endpoint = PageNoticeService::endpointFor(web.origin());
        c.clock = [this] { return now; };
        return std::make_unique<PageNoticeService>(std::move(c));
    }
    std::string cachePath() const { return folder.path().toStdString() + "/page-notices.json"; }
    void serve(const std::vector<nlohmann::ordered_json>& records) {
        web.route("GET", kNoticesPath, ScriptedReply::json(200, noticesBody(records)));
    }
};

// Waits for the future and for every cache write it started.
template <class T>
void settle(PageNoticeService& service, const framework::Future<T>& future) {
    ASSERT_TRUE(awaitFuture(future));
    ASSERT_TRUE(awaitFuture(service.savesDone()));
}

}  // namespace quillmark::testing
