/*
 * Answers a location request from futures that are already completed when they are handed out, so
 * code under test runs its whole chain of questions without a device. One optional position
 * decides the answers, and the callbacks hold copies of it, so the service stays usable after the
 * argument is gone.
 */
#pragma once
// A location service for tests: off without a position; with one, permission granted and that
// position answered at once.

#include <chrono>
#include <optional>
#include <stdexcept>

#include "maps/georef/georef_landing.h"

namespace quillmark::georef::testing {

inline DeviceLocationService fixedDeviceLocation(std::optional<DevicePosition> position) {
    DeviceLocationService service;
    const bool on = position.has_value();
    const auto ready = [](auto value) {
        framework::Promise<decltype(value)> promise;
        promise.complete(std::move(value));
        return promise.future();
    };
    service.serviceEnabled = [on, ready] { return ready(on); };
    const LocationPermission answer =
        on ? LocationPermission::whileInUse : LocationPermission::denied;
    service.checkPermission = [answer, ready] { return ready(answer); };
    service.requestPermission = [answer, ready] { return ready(answer); };
    service.currentPosition = [position, ready](std::chrono::milliseconds) {
        // Guarded here as well as in serviceEnabled, so a caller that asks for the position
        // directly gets LocationServiceOffError instead of an empty optional being read.
        if (!position) {
            return framework::Future<DevicePosition>::failed(
                std::make_exception_ptr(LocationServiceOffError()));
        }
        return ready(*position);
    };
    service.openLocationSettings = [] {};
    return service;
}

}  // namespace quillmark::georef::testing
