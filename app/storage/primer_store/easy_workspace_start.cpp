/*
 * Runs two chains of futures against the host interface: one brings the workspace up from its
 * stored state, the other reads maps handed over by another tool and places them. The
 * continuations hold the host weakly and lock it when they need it, so a closed screen ends the
 * work instead of being kept alive by it. Start-up enters the transfer chain itself when the
 * screen was opened with a map transfer. Errors inside either chain are absorbed at its end, and a
 * failed transfer shows as a hint.
 */
#include "storage/primer_store/easy_workspace_start.h"

namespace quillmark::primer_store {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;

Future<void> loadTransferredMaps(std::shared_ptr<EasyWorkspaceHost> host, Json transfer,
                                 EasyMapOpener open) {
    if (!host) return readyFuture();
    if (host->refuseTransfer(transfer)) return readyFuture();
    std::weak_ptr<EasyWorkspaceHost> weak = host;
    // The optional text carries the outcome to the last step: a value means the maps were placed,
    // even if the text is empty, and nullopt means they were not. The task copies its inputs
    // because it may run after this function has returned.
    auto task = [weak, transfer, open]() -> Future<std::optional<std::string>> {
        return readTransferredMapLayers(transfer, open)
            .then([weak](const std::optional<TransferredMaps>& maps) -> std::optional<std::string> {
                if (!maps) return std::nullopt;
                auto host = weak.lock();
                // Maps read for a screen that went away are not left open.
                if (!host || !host->mounted()) {
                    closeMapLayers(maps->layers);
                    return std::nullopt;
                }
                // The host receives a copy of the record. If it throws, the layers still belong to
                // this step, so they are closed before the failure is reported.
                try {
                    host->placeTransferredMaps(*maps);
                } catch (...) {
                    closeMapLayers(maps->layers);
                    return std::nullopt;
                }
                return maps->message;
            });
    };
    // An error from the busy task is folded into nullopt here, so it ends in the same failure hint
    // as a transfer that could not be read.
    return host->runBusy(kTransferLoadingText, task)
        .catchError([](std::exception_ptr) { return std::optional<std::string>(); })
        .then([weak](const std::optional<std::string>& message) {
            auto host = weak.lock();
            if (!host || !host->mounted()) return;
            if (!message) {
                host->showHint(QString::fromUtf8(kTransferFailedText));
                return;
            }
            host->showHint(QString::fromStdString(*message));
            host->fitMapToView(100);
            // The candidate is dropped before the forced autosave, so the host no longer offers
            // the earlier work once the new drawing is written.
            host->setRestoreCandidate(std::nullopt);
            host->autosaveNow(true);
        })
        .catchError([](std::exception_ptr) {});
}

Future<void> restoreEasyWorkspace(std::shared_ptr<EasyWorkspaceHost> host,
                                  EasyWorkspaceArguments arguments, EasyMapOpener open) {
    if (!host) return readyFuture();
    std::weak_ptr<EasyWorkspaceHost> weak = host;
    // The load fills this record by reference while its future runs; the pointer captured by the
    // next step keeps it alive until then.
    auto settings = std::make_shared<EasyMeasureSettings>();
    return loadEasyMeasureSettings(*settings)
        .then([weak, settings]() -> Future<void> {
            auto host = weak.lock();
            if (!host) return readyFuture();
            host->takeSettings(*settings);
            host->notify();
            // Settings are written back only when the defaults changed something. The inner
            // catchError keeps a failure here from stopping the autosave steps that follow.
            return host->applyServerDefaults()
                .then([weak](bool changed) -> Future<void> {
                    auto host = weak.lock();
                    if (!changed || !host) return readyFuture();
                    host->notify();
                    return host->saveSettings();
                })
                .catchError([](std::exception_ptr) {});
        })
        .then([weak]() -> Future<void> {
            auto host = weak.lock();
            if (!host) return readyFuture();
            return openEasyAutosaveFolder(host->autosaveSuffix())
                .then([weak](const std::optional<workfolders::ToolWorkFolder>& folder)
                          -> Future<void> {
                    // Without a folder there is nothing to restore, but the chain goes on and the
                    // timer still starts.
                    if (!folder) return readyFuture();
                    const workfolders::ToolWorkFolder opened = *folder;
                    return readEasyWorkspaceAutosave(opened).then(
                        [weak, opened](const std::optional<EasyAutosaveSnapshot>& snapshot) {
                            auto host = weak.lock();
                            if (!host) return;
                            // The earlier record is read before anything can be written over it.
                            host->useAutosaveFolder(opened);
                            if (snapshot && host->mounted()) host->setRestoreCandidate(snapshot);
                        });
                });
        })
        .then([weak, arguments, open] {
            auto host = weak.lock();
            if (!host) return;
            host->startAutosaveTimer(kEasyAutosavePeriod);
            if (arguments.surveyImport) {
                // The three arguments are tested independently, so several steps can be queued, in
                // the order survey, DXF, transfer. Each locks the host again when it runs, since
                // the screen may close before its first frame.
                host->afterFirstFrame([weak] {
                    if (auto h = weak.lock(); h && h->mounted()) h->placeSurveyPoints();
                });
            }
            if (arguments.dxfImport) {
                host->afterFirstFrame([weak] {
                    if (auto h = weak.lock(); h && h->mounted()) h->importDxf();
                });
            }
            if (arguments.mapTransfer) {
                const Json transfer = *arguments.mapTransfer;
                host->afterFirstFrame([weak, transfer, open] {
                    if (auto h = weak.lock(); h && h->mounted())
                        loadTransferredMaps(h, transfer, open);
                });
            }
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark::primer_store
