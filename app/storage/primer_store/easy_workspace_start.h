#pragma once
// The easy measuring workspace's start-up order: settings file, server display defaults, the
// autosave folder of its tab as the restore candidate, the 5 s autosave timer, then what the
// screen was opened with (survey points, a DXF import, a map transfer) after its first frame.
// The screen drives these steps through the host below; every tool that hands maps to the
// workspace (Map Splice, the Rescaler, a KMZ import) arrives through loadTransferredMaps.

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "framework/future.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::primer_store {

// What the start-up steps need of the easy workspace screen.
class EasyWorkspaceHost {
  public:
    virtual ~EasyWorkspaceHost() = default;
    virtual bool mounted() const = 0;
    // The suffix of the tab's autosave folder ("", "-tab2", "-gmap", "-gmap-tab2", ...).
    virtual std::string autosaveSuffix() const = 0;
    // The settings file as read (an empty record when there is none): the workspace takes its
    // view settings and presets.
    virtual void takeSettings(const EasyMeasureSettings& settings) = 0;
    // Loads the display-defaults record and, when it is in the seeded state, applies the
    // server's defaults to the view settings; true when they changed.
    virtual framework::Future<bool> applyServerDefaults() = 0;
    // Writes the settings file from the workspace's current settings.
    virtual framework::Future<void> saveSettings() = 0;
    virtual void notify() = 0;
    // The tab's autosave folder, once its earlier record was read: the workspace's own autosave
    // writes into it from now on.
    virtual void useAutosaveFolder(workfolders::ToolWorkFolder folder) = 0;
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
    // True when the workspace cannot take the transfer at all (more maps than it holds, a
    // visible map without an image); it has said why. Nothing is opened then.
    virtual bool refuseTransfer(const nlohmann::ordered_json& transfer) = 0;
    // Puts the read maps and their document in: the workspace's present maps are closed and
    // replaced, the labels follow the new scale when asked, the edit history restarts with
    // "প্রজেক্ট লোড" and the pan tool is chosen. Throws for a document the workspace cannot read,
    // leaving itself as it was (the maps are then still the caller's).
    virtual void placeTransferredMaps(TransferredMaps maps) = 0;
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
inline constexpr const char* kTransferLoadingText = "ম্যাপ লোড হচ্ছে...";
inline constexpr const char* kTransferFailedText = "ম্যাপ খোলা যায়নি";

// Completes once the steps up to the autosave timer ran; the imports follow after the first
// frame.
framework::Future<void> restoreEasyWorkspace(std::shared_ptr<EasyWorkspaceHost> host,
                                             EasyWorkspaceArguments arguments, EasyMapOpener open);

// Reads a transfer behind "ম্যাপ লোড হচ্ছে..." and shows the outcome; completes when done. Maps
// read for a screen that went away meanwhile are closed again.
framework::Future<void> loadTransferredMaps(std::shared_ptr<EasyWorkspaceHost> host,
                                            nlohmann::ordered_json transfer, EasyMapOpener open);

}  // namespace quillmark::primer_store
