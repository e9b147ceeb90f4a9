#include "storage/primer_store/easy_workspace_start.h"

namespace quillmark::primer {

using framework::Future;
using framework::readyFuture;
using Json = nlohmann::ordered_json;

Future<void> loadTransferredMaps(std::shared_ptr<EasyWorkspaceHost> host, Json transfer,
                                 EasyMapOpener open) {
    if (!host) return readyFuture();
    std::weak_ptr<EasyWorkspaceHost> weak = host;
    auto task = [weak, transfer, open]() -> Future<std::optional<std::string>> {
        return readTransferredMapLayers(transfer, open)
            .then([weak](const std::optional<TransferredMaps>& maps) -> std::optional<std::string> {
                auto host = weak.lock();
                if (!maps || !host) return std::nullopt;
                applyTransferredMaps(host->model(), *maps);
                host->afterProjectLoaded(maps->adaptLabelSize);
                return maps->message;
            });
    };
    return host->runBusy("ম্যাপ লোড হচ্ছে...", task)
        .then([weak](const std::optional<std::string>& message) {
            auto host = weak.lock();
            if (!host || !host->mounted()) return;
            if (!message) {
                host->showHint("ম্যাপ খোলা যায়নি");
                return;
            }
            host->showHint(QString::fromStdString(*message));
            host->fitMapToView(100);
            host->setRestoreCandidate(std::nullopt);
            host->autosaveNow(true);
        })
        .catchError([](std::exception_ptr) {});
}

Future<void> restoreEasyWorkspace(std::shared_ptr<EasyWorkspaceHost> host,
                                  EasyWorkspaceArguments arguments, EasyMapOpener open) {
    if (!host) return readyFuture();
    std::weak_ptr<EasyWorkspaceHost> weak = host;
    return loadEasyMeasureSettings(host->settings())
        .then([weak]() -> Future<void> {
            auto host = weak.lock();
            if (!host) return readyFuture();
            host->notify();
            return host->applyServerDefaults()
                .then([weak](bool changed) -> Future<void> {
                    auto host = weak.lock();
                    if (!changed || !host) return readyFuture();
                    host->notify();
                    return saveEasyMeasureSettings(host->settings());
                })
                .catchError([](std::exception_ptr) {});
        })
        .then([weak]() -> Future<void> {
            auto host = weak.lock();
            if (!host) return readyFuture();
            return openEasyAutosaveFolder(host->tabSuffix())
                .then([](const std::optional<workfolders::ToolWorkFolder>& folder) {
                    return folder ? readEasyWorkspaceAutosave(*folder)
                                  : readyFuture(std::optional<EasyAutosaveSnapshot>());
                })
                .then([weak](const std::optional<EasyAutosaveSnapshot>& snapshot) {
                    auto host = weak.lock();
                    if (snapshot && host && host->mounted()) host->setRestoreCandidate(snapshot);
                });
        })
        .then([weak, arguments, open] {
            auto host = weak.lock();
            if (!host) return;
            host->startAutosaveTimer(kEasyAutosavePeriod);
            if (arguments.surveyImport) {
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

}  // namespace quillmark::primer
