#pragma once
// Helpers shared by the base-map tests: the scripted HTTP client and hand-moved clock of the
// service tests, a disk tile cache in a temporary folder, a hub that records what it is told,
// and small builders of answers.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maps/base_map/base_map_hub.h"
#include "maps/base_map/tile_cache.h"
#include "maps/model/tile_sources.h"
#include "tests/app/maps/sources/map_sources_test_support.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/services/client/test_await.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

using namespace std::chrono_literals;

inline HttpResponse answer(int status, std::string body = {}, HttpFields headers = {}) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    return r;
}

inline HttpResponse noAnswer() {
    HttpResponse r;
    r.failure = HttpFailure::timeout;
    return r;
}

// Waits for a future of the UI-thread framework.
template <class T>
const typename framework::Future<T>::Value& settle(const framework::Future<T>& future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }, 5000));
    return future.value();
}

// Waits for a tile picture's loading and gives its failure's message ("<no failure>" when it
// loaded).
inline std::string tileImageFailure(const framework::Future<QImage>& loading) {
    EXPECT_TRUE(pumpUntil([&] { return loading.isCompleted(); }, 5000));
    if (!loading.hasError()) return "<no failure>";
    try {
        std::rethrow_exception(loading.error());
    } catch (const std::exception& e) {
        return e.what();
    }
}

// A 256 px square tile of one colour, as PNG bytes.
inline std::string plainTilePng(const QColor& colour) {
    const std::vector<std::uint8_t> png = pngOf(filledImage(256, 256, colour));
    return std::string(png.begin(), png.end());
}

inline std::string bytesText(const std::optional<maps::TileBytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

inline std::string queryValue(const HttpRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.query) {
        if (key == name) return value;
    }
    return "<missing>";
}

inline std::string headerOf(const HttpRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (key == name) return value;
    }
    return "<missing>";
}

// A disk tile cache in a temporary folder, with hand-fired timers.
struct DiskCacheFixture {
    explicit DiskCacheFixture(FakeClock& clock) {
        ensureCoreApp();
        TileCache::Collaborators c;
        c.noBackupFolder = fixedFolder(dir.path().toStdString());
        c.clock = clock.clock();
        c.timers = &timers;
        cache = std::make_unique<TileCache>(std::move(c));
    }
    void store(const std::string& space, const std::string& key, const std::string& bytes,
               std::optional<std::string> etag, SystemTime expires) {
        settle(cache->writeTile(space, key, bytes, std::move(etag), expires));
    }
    std::optional<StoredTile> stored(const std::string& space, const std::string& key) {
        return settle(cache->readTile(space, key));
    }

    QTemporaryDir dir;
    ManualTimers timers;
    std::unique_ptr<TileCache> cache;
};

// A hub whose state the test sets and which records every report.
class RecordingHub final : public maps::BaseMapHub {
  public:
    const std::optional<TileProviderPolicy>& policy() const override { return policy_; }
    maps::ArcgisProviderConfig arcgisConfig() const override { return arcgis_; }
    MapProvider activeProvider() const override { return provider_; }
    framework::ListenerHandle listen(std::function<void()> listener) override {
        return changes.listen(std::move(listener));
    }
    void recordTileLoad(MapProvider provider, bool fromNetwork) override {
        loads.push_back({provider, fromNetwork});
    }
    void recordArcgisRefused() override { ++refusals; }
    void recordGoogleMinuteQuota() override { ++minuteQuotas; }
    void recordGoogleDayQuota(SystemTime until) override { dayQuotas.push_back(until); }
    void ensureTileProviderLease(const std::string& tool) override { leases.push_back(tool); }

    void setPolicy(std::optional<TileProviderPolicy> policy) {
        policy_ = std::move(policy);
        changes.notifyListeners();
    }
    void setArcgis(maps::ArcgisProviderConfig config) {
        arcgis_ = std::move(config);
        changes.notifyListeners();
    }
    void setProvider(MapProvider provider) {
        provider_ = provider;
        changes.notifyListeners();
    }

    struct Load {
        MapProvider provider;
        bool fromNetwork;
        bool operator==(const Load&) const = default;
    };
    std::vector<Load> loads;
    int refusals = 0;
    int minuteQuotas = 0;
    std::vector<SystemTime> dayQuotas;
    std::vector<std::string> leases;
    framework::ChangeNotifier changes;

  private:
    std::optional<TileProviderPolicy> policy_;
    maps::ArcgisProviderConfig arcgis_;
    MapProvider provider_ = MapProvider::google;
};

}  // namespace quillmark::testing
