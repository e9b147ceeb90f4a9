#pragma once
// The local stand-in of the service that a program binary starts before the program, so that the
// program's settings name it: the service, its map tiles and the drive thumbnails all answer
// from it, and it trusts the program tests' access token.

#include <QByteArray>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "tools/service_stand_in/service_stand_in.h"

namespace quillmark::program_test {

struct StandIn {
    QTemporaryDir data;
    stand_in::ServiceStandIn service{data.path(), [](const std::string&) {}};
};

inline std::unique_ptr<StandIn>& standInSlot() {
    static std::unique_ptr<StandIn> slot;
    return slot;
}

// The running stand-in, started on first use.
inline stand_in::ServiceStandIn& standIn() {
    std::unique_ptr<StandIn>& slot = standInSlot();
    if (!slot) {
        slot = std::make_unique<StandIn>();
        slot->service.trustAccessToken("program-test");
        const QByteArray origin = QByteArray::fromStdString(slot->service.origin());
        qputenv("QUILLMARK_SERVICE_HOST", origin);
        qputenv("QUILLMARK_TILE_SERVICE_ORIGIN", origin);
        qputenv("QUILLMARK_DRIVE_THUMBNAIL_HOST", origin);
    }
    return slot->service;
}

// Starts the stand-in (and gives it the binary's own answers) before the program's environment
// when registered before it, and stops it after the program.
class StandInEnvironment : public ::testing::Environment {
  public:
    explicit StandInEnvironment(std::function<void(stand_in::ServiceStandIn&)> prepare = {})
        : prepare_(std::move(prepare)) {}
    void SetUp() override {
        stand_in::ServiceStandIn& service = standIn();
        if (prepare_) prepare_(service);
    }
    void TearDown() override { standInSlot().reset(); }

  private:
    std::function<void(stand_in::ServiceStandIn&)> prepare_;
};

}  // namespace quillmark::program_test
