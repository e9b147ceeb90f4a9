#pragma once
// The easy measuring workspace's start-up order: settings file, server display defaults, the
// autosave folder of its tab as the restore candidate, the 5 s autosave timer, then what the
// screen was opened with (survey points, a DXF import, a map transfer) after its first frame.
// The screen itself lands with the easy workspace; it drives these steps through the host below.

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::primer {

// What the start-up steps need of the easy workspace screen.
class EasyWorkspaceHost {
  public:
    virtual ~EasyWorkspaceHost() = default;
    virtual bool mounted() const = 0;
    virtual std::string tabSuffix() const = 0;
    virtual EasyMeasureSettings& settings() = 0;
    virtual mapfolders::EasyWorkspaceModel& model() = 0;
    // Applies the server's display defaults when their record is in the seeded state; true when
    // the view settings changed.
    virtual framework::Future<bool> applyServerDefaults() = 0;
    virtual void notify() = 0;
    virtual void setRestoreCandidate(std::optional<EasyAutosaveSnapshot> snapshot) = 0;
    // Starts the periodic autosave (it writes only when the drawing's signature changed).
    virtual void startAutosaveTimer(std::chrono::milliseconds period) = 0;
    // Runs the workspace's autosave now; `force` writes even an unchanged signature.
    virtual void autosaveNow(bool force) = 0;
    // Runs `task` behind the workspace's busy state.
    virtual framework::Future<std::optional<std::string>> runBusy(
        const QString& text,
        std::function<framework::Future<std::optional<std::string>>()> task) = 0;
    virtual void showHint(const QString& text) = 0;
    virtual void fitMapToView(double topReserve) = 0;
    // After the labels' automatic size followed the new scale; the edit history restarted with
    // "প্রজেক্ট লোড"; the pan tool chosen.
    virtual void afterProjectLoaded(bool adaptLabelSize) = 0;
    // Runs `step` after the screen's first frame.
    virtual void afterFirstFrame(std::function<void()> step) = 0;
    virtual void placeSurveyPoints() = 0;
    virtual void importDxf() = 0;
};

// What the screen was opened with.
struct EasyWorkspaceArguments {
    bool surveyImport = false;
    bool dxfImport = false;
    std::optional<nlohmann::ordered_json> mapTransfer;
};

inline constexpr std::chrono::milliseconds kEasyAutosavePeriod{5000};

framework::Future<void> restoreEasyWorkspace(std::shared_ptr<EasyWorkspaceHost> host,
                                             EasyWorkspaceArguments arguments, EasyMapOpener open);

// Reads a transfer behind "ম্যাপ লোড হচ্ছে..." and shows the outcome; completes when done.
framework::Future<void> loadTransferredMaps(std::shared_ptr<EasyWorkspaceHost> host,
                                            nlohmann::ordered_json transfer, EasyMapOpener open);

}  // namespace quillmark::primer
