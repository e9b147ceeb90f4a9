/*
 * Rebuilds the workspace from a stored project and removes the stored copy on request. The restore
 * closes the current maps, opens the saved files in sequence into a list kept outside the model,
 * and hands that list over before it reads the project record. The geo background is then set from
 * the same record and from the KMZ bytes kept beside it, and the history starts again from the
 * loaded drawing. Restore and deletion both run across asynchronous steps, so they ask a mounted
 * probe before they touch the workspace again after a wait.
 */
#include "easy_measure/workspace/easy_project_loading.h"

#include <QDir>
#include <memory>

#include "easy_measure/model/easy_json_rules.h"
#include "easy_measure/tools/easy_geo_overlay.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "shell/common/bengali_qstring.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::easy {

namespace {

// A value of the wrong type counts as missing: "x": "12" is a string, so the fallback is used and
// the text is not converted.
double numberOr(const nlohmann::ordered_json& entry, const char* key, double fallback) {
    const auto found = entry.find(key);
    return found != entry.end() && found->is_number() ? found->get<double>() : fallback;
}

}  // namespace

// Missing or unusable numbers fall back one by one, so an entry with only "x" keeps that x and
// takes defaults for the rest. With position 0 and no name the layer is called "১ নং ম্যাপ".
mapfolders::MapImageLayer mapLayerFromMetadata(mapfolders::MapSourcePtr source,
                                               const nlohmann::ordered_json& entry, int position) {
    // Static, because meta below is a reference and may refer to this object for the rest of the
    // call.
    static const nlohmann::ordered_json kEmpty = nlohmann::ordered_json::object();
    const auto& meta = entry.is_object() ? entry : kEmpty;
    mapfolders::MapImageLayer layer;
    // The name is read as every stored text is: a number stands for its decimal text.
    layer.name = rules::text(
        meta, "name",
        (formatBengaliDigits(QString::number(position + 1)) + QStringLiteral(" নং ম্যাপ"))
            .toStdString());
    layer.x = numberOr(meta, "x", 0);
    layer.y = numberOr(meta, "y", 0);
    // A stored size wins over the size of the source, so a map that was scaled comes back as it
    // was laid. Without a source the fallback is 0.
    layer.drawWidth = numberOr(meta, "drawWidth", source ? source->sourceWidth() : 0);
    layer.drawHeight = numberOr(meta, "drawHeight", source ? source->sourceHeight() : 0);
    layer.fpp = numberOr(meta, "fpp", 1.1);
    layer.rotationDeg = numberOr(meta, "rotationDeg", 0);
    layer.visible = true;
    // The source is moved last: the size fallbacks above still read it, and after the move the
    // pointer is null and they would give 0.
    layer.source = std::move(source);
    return layer;
}

// Both false returns come before the first write, so a background that does not read leaves the
// model as it was. True means only that the frame was read; the image may still be absent.
bool restoreGeoBackground(EasyWorkspaceModel& model, const nlohmann::ordered_json& project,
                          const std::optional<std::vector<std::uint8_t>>& overlayBytes) {
    const auto background = project.find("background");
    if (background == project.end()) return false;
    auto overlay = GeoOverlay::fromJson(*background);
    if (!overlay) return false;
    model.project.geoOverlay = std::move(*overlay);
    // Both holders of the KMZ are emptied first, so that an earlier image cannot stay under this
    // background when no bytes came with the record.
    model.project.geoOverlay->kmzOverlay.reset();
    model.geoOverlayKmz.reset();
    // The overlay's KMZ travels beside the record. Bytes that read as no KML or KMZ leave the
    // background without an image, and are not carried into the next save.
    if (overlayBytes) {
        auto kmz = KmzOverlay::fromFile(
            std::make_shared<const std::vector<std::uint8_t>>(*overlayBytes), "");
        if (kmz) {
            // The laid KMZ's settings come back with its bytes (absent keys keep their defaults).
            if (const auto stored = background->find("overlay"); stored != background->end()) {
                kmz->applyJson(*stored);
            }
            setKmzOverlay(model, kmz);
        }
    }
    model.project.mapType = "geo";
    // The scale follows from the geo frame and replaces whatever scale the drawing held before
    // this call.
    model.drawing().feetPerPixel = model.project.geoOverlay->frame.feetPerPx();
    return true;
}

framework::Future<void> restoreAutosave(EasyWorkspace& workspace) {
    // Copied, not referenced: the steps below run later, and the offer may have been withdrawn by
    // then.
    if (!workspace.restoreCandidate()) return framework::readyFuture();
    const primer_store::EasyAutosaveSnapshot snapshot = *workspace.restoreCandidate();
    const auto options = resolvedMapLoadingOptions(workspace.options().maps);
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;

    std::function<framework::Future<bool>()> task = [ws, alive, snapshot, options] {
        EasyWorkspaceModel& model = ws->model();
        model.closeMapSources();
        model.maps.clear();
        const auto mapsEntry = snapshot.project.find("maps");
        const bool listed = mapsEntry != snapshot.project.end() && mapsEntry->is_array();
        auto layers = std::make_shared<std::vector<mapfolders::MapImageLayer>>();
        // Handed to each map source as its repaint callback. The guard turns a call that arrives
        // after the screen has gone into nothing.
        auto repaint = ws->guarded([ws] {
            ws->repaintCounter().setValue(ws->repaintCounter().value() + 1);
            ws->model().notifyListeners();
        });
        // The maps are opened one after the other.
        framework::Future<void> chain = framework::readyFuture();
        for (std::size_t i = 0; i < snapshot.maps.size(); ++i) {
            const auto& file = snapshot.maps[i];
            nlohmann::ordered_json meta = nlohmann::ordered_json::object();
            // Files and metadata are paired by place in their lists. A list shorter than the
            // files, or none at all, leaves the remaining maps with empty metadata and so with the
            // defaults.
            if (listed && i < mapsEntry->size()) meta = (*mapsEntry)[i];
            // The file and its metadata are copied into the step, since it may run after the loop
            // has moved on. The saved index i goes along too: if the second of three maps fails,
            // the third still gets entry 2 and the default name "৩ নং ম্যাপ".
            chain = chain.then([options, file, meta, i, layers, repaint, alive] {
                if (!alive()) return framework::readyFuture();
                storage::PickedFile picked;
                picked.name = file.fileName;
                picked.bytes = file.bytes;
                // A page of 0 or less is opened as page 1. A failed open is swallowed for this map
                // alone, so the chain goes on to the next.
                return options.openMapSource(picked, std::max(1, file.page), repaint)
                    .then([layers, meta, i, alive](const mapfolders::MapSourcePtr& source) {
                        if (!source) return;
                        // A source that arrives after the screen has gone would have no owner, so
                        // it is closed here.
                        if (!alive()) {
                            source->close();
                            return;
                        }
                        layers->push_back(mapLayerFromMetadata(source, meta, static_cast<int>(i)));
                    })
                    .catchError([](std::exception_ptr) {});
            });
        }
        return chain.then([ws, alive, snapshot, layers] {
            // The screen can also go after some maps were opened. They are not in the model yet,
            // so they have to be closed from the list.
            if (!alive()) {
                for (auto& layer : *layers) {
                    if (layer.source) layer.source->close();
                }
                return false;
            }
            EasyWorkspaceModel& model = ws->model();
            model.maps = std::move(*layers);
            model.loadProjectJson(snapshot.project);
            if (model.project.geoOverlay) {
                restoreGeoBackground(model, snapshot.project, snapshot.geoOverlay);
            }
            // The history restarts with the loaded drawing as its first entry, so an undo cannot
            // lead back to the work from before the restore.
            model.history.clear();
            model.history.push(model.drawing(), "প্রজেক্ট লোড");
            model.setToolMode(toolmode::kPan);
            fitMapToView(model, kLoadFitTop);
            return true;
        });
    };
    return ws->runBusy<bool>(task, QStringLiteral("আগের কাজ ফিরিয়ে আনা হচ্ছে..."))
        .then([ws, alive](bool restored) {
            // False means that the screen went away during the loading. When the project read
            // throws, this step is skipped as well, and the offer is not withdrawn here.
            if (!restored || !alive()) return;
            ws->withdrawRestoreOffer();
            ws->showHint(QStringLiteral("✓ আগের কাজ পুনরুদ্ধার হয়েছে"));
        })
        .catchError([](std::exception_ptr) {});
}

framework::Future<void> deleteAutosave(EasyWorkspace& workspace) {
    auto alive = mountedProbe(workspace);
    EasyWorkspace* ws = &workspace;
    // Copied now, because the folder is still opened and deleted when the screen closes after the
    // yes, and the workspace must not be read then.
    const std::string suffix = workspace.options().autosaveSuffix;
    return confirmYesNo(workspace.screen(),
                        QStringLiteral("এই ডিভাইসের শেষ কাজের অটো-সেভ মুছে ফেলবেন?"))
        .then([ws, alive, suffix](bool yes) {
            if (!yes || !alive()) return framework::readyFuture();
            // A save under way finishes first; then the folder goes with everything in it.
            return ws->pendingAutosave()
                .then([suffix] { return primer_store::openEasyAutosaveFolder(suffix); })
                .then([ws, alive](const std::optional<workfolders::ToolWorkFolder>& folder) {
                    // The deletion does not depend on the screen, only the withdrawal of the offer
                    // does. When there is no folder, the offer is withdrawn all the same.
                    if (folder) QDir(QString::fromStdString(folder->folder())).removeRecursively();
                    if (alive()) ws->withdrawRestoreOffer();
                })
                .catchError([](std::exception_ptr) {});
        });
}

}  // namespace quillmark::easy
