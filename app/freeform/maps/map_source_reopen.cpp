#include "freeform/maps/map_source_reopen.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/workspace_side_records.h"
#include "freeform/maps/map_files.h"
#include "freeform/maps/map_upload.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {

using mapfolders::MapSourcePtr;

struct ReopenPass {
    explicit ReopenPass(FreeformWorkspace& owner) : workspace(owner) {}
    WorkspaceRef workspace;
    std::size_t waiting = 0;
    framework::Promise<void> done;
};

void layerSettled(const std::shared_ptr<ReopenPass>& pass) {
    if (pass->waiting > 0) --pass->waiting;
    if (pass->waiting == 0) {
        if (FreeformWorkspace* workspace = pass->workspace.get()) {
            MapUnderlayState& underlay = mapUnderlayOf(*workspace);
            if (!underlay.closed) underlay.notifyChanged(*workspace);
        }
        pass->done.complete();
    }
}

bool underlayGone(FreeformWorkspace* workspace) {
    return workspace == nullptr || workspace->isDisposed() || mapUnderlayOf(*workspace).closed;
}

}  // namespace

void resetUnderlayForLoadedDocument(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    underlay.calibration.reset();
    underlay.editedLayerId.reset();
    underlay.pendingHint.reset();
    dropSnapPreview(workspace);
}

framework::Future<void> reopenMapSources(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (underlayGone(&workspace)) return framework::readyFuture();

    std::set<std::string> ids;
    for (const MapLayer& layer : workspace.document().mapDocuments) ids.insert(layer.id);
    for (auto it = underlay.sources.begin(); it != underlay.sources.end();) {
        if (ids.count(it->first) > 0) {
            ++it;
            continue;
        }
        MapSourcePtr gone = std::move(it->second);
        it = underlay.sources.erase(it);
        if (gone) gone->close();
    }
    for (auto it = underlay.failedLayerIds.begin(); it != underlay.failedLayerIds.end();)
        it = ids.count(*it) > 0 ? std::next(it) : underlay.failedLayerIds.erase(it);

    // Copied first: an opener that answers at once changes the document's neighbours' state.
    struct Wanted {
        std::string id;
        std::string name;
        int page = 1;
    };
    std::vector<Wanted> wanted;
    for (const MapLayer& layer : workspace.document().mapDocuments) {
        if (underlay.sources.count(layer.id) > 0 || underlay.loadingLayerIds.count(layer.id) > 0)
            continue;
        wanted.push_back({layer.id, layer.name, static_cast<int>(layer.pageIndex) + 1});
    }

    auto pass = std::make_shared<ReopenPass>(workspace);
    pass->waiting = wanted.size() + 1;
    framework::Future<void> result = pass->done.future();
    for (const Wanted& layer : wanted) {
        underlay.loadingLayerIds.insert(layer.id);
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            bytes = workspace.store().readBytes(mapSourceKey(layer.id));
        } catch (...) {
            // A stored file that cannot be read is as good as missing.
        }
        if (!bytes) {
            underlay.loadingLayerIds.erase(layer.id);
            underlay.failedLayerIds.insert(layer.id);
            layerSettled(pass);
            continue;
        }
        const std::string id = layer.id;
        openWorkspaceMapSource(workspace, layer.name, *bytes, layer.page)
            .onComplete([pass, id](const framework::Future<MapSourcePtr>& opening) {
                const MapSourcePtr source = opening.hasError() ? nullptr : opening.value();
                FreeformWorkspace* live = pass->workspace.get();
                if (underlayGone(live)) {
                    // The source must not outlive the underlay that would have closed it.
                    if (source) source->close();
                    layerSettled(pass);
                    return;
                }
                MapUnderlayState& state = mapUnderlayOf(*live);
                state.loadingLayerIds.erase(id);
                bool stillWanted = false;
                for (const MapLayer& candidate : live->document().mapDocuments)
                    stillWanted = stillWanted || candidate.id == id;
                if (source && stillWanted) {
                    MapSourcePtr& slot = state.sources[id];
                    if (slot && slot != source) slot->close();
                    slot = source;
                    state.failedLayerIds.erase(id);
                } else {
                    if (source) source->close();
                    if (stillWanted) state.failedLayerIds.insert(id);
                }
                live->repaint().notifyListeners();
                layerSettled(pass);
            });
    }
    layerSettled(pass);
    return result;
}

void installMapSourceReopening(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "maps");
    if (!group) return;
    group->addLoadHook([](FreeformWorkspace& workspace) {
        resetUnderlayForLoadedDocument(workspace);
        reopenMapSources(workspace);
    });
}

}  // namespace quillmark::freeform
