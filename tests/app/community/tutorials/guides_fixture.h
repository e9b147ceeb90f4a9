#pragma once
// Shared by the guides tests: the widget application, the fake web service, a temporary app
// data folder and a clock moved by hand, with the two video services made over them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "community/tutorials/tool_video_service.h"
#include "community/tutorials/tutorial_service.h"
#include "services/client/qt_http_client.h"
#include "shell/seams/app_folders.h"
#include "tests/app/services/client/fake_web_service.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/services/client/test_await.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

struct GuidesApp {
    GuidesApp() { ensureApp(); }
};

class GuidesFixture : public ::testing::Test {
  public:
    static constexpr const char* kToolVideosPath = "/wp-json/quillmark-community/v1/tool-videos";
    static constexpr const char* kTutorialsPath = "/wp-json/quillmark-community/v1/tutorials";

    VideoServiceCollaborators collaborators() {
        VideoServiceCollaborators c;
        c.webHost = service.origin();
        c.http = std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh);
        c.appDataFolder = fixedFolder(folder.path().toStdString());
        c.clock = clock.clock();
        return c;
    }
    std::unique_ptr<ToolVideoService> makeToolVideos() {
        return std::make_unique<ToolVideoService>(collaborators());
    }
    std::unique_ptr<TutorialService> makeTutorials() {
        return std::make_unique<TutorialService>(collaborators());
    }

    std::string path(const char* name) const { return folder.path().toStdString() + name; }
    std::optional<nlohmann::ordered_json> readJsonFile(const char* name) const {
        QFile file(QString::fromStdString(path(name)));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return nlohmann::ordered_json::parse(file.readAll().toStdString());
    }
    void writeFile(const char* name, const std::string& text) const {
        QFile file(QString::fromStdString(path(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    int requestsTo(const std::string& route) const {
        int n = 0;
        for (const RecordedRequest& r : service.requests) n += r.path == route ? 1 : 0;
        return n;
    }

    GuidesApp app;
    FakeWebService service;
    QTemporaryDir folder;
    FakeClock clock;
};

// A catalogue body with two channels, their categories and three videos (one without category).
inline std::string twoChannelCatalogue() {
    return R"({
      "channels": [{"id": "b", "name": "Second", "order": 2}, {"id": "a", "name": "First", "order": 1}],
      "categories": [{"id": "cat-a", "name": "শুরু", "channel_id": "a", "order": 1}],
      "videos": [
        {"id": "v2", "title": "দ্বিতীয়", "url": "https://youtu.be/abc123xyz", "channel_id": "a",
         "category_id": "cat-a", "order": 2, "tool_slugs": ["freeform-divider"]},
        {"id": "v1", "title": "প্রথম", "url": "https://example.org/v1", "channel_id": "a",
         "category_id": "cat-a", "order": 1, "badge": "new"},
        {"id": "v3", "title": "অন্য", "url": "https://example.org/v3", "channel_id": "b", "order": 3}
      ],
      "etag": "body-tag"
    })";
}

}  // namespace quillmark::testing
