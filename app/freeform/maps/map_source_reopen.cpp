/*
 * Walks a loaded document's map layers one at a time, reads each stored file from the workspace's
 * store and opens it as a source in the underlay's side record. A shared pass object holds a copy
 * of the layers and the next index; the handler of each open records the outcome and calls the
 * step function again, which keeps the pass alive between opens. The public entry first closes
 * sources whose layers are gone, then starts the pass, and the load hook clears the setup state
 * before that.
 */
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

// One pass over the layers of the document as it stood when the pass began, one layer at a time:
// each map is read and opened only once the one before it has answered, so that a document of
// several large scans never has them all on their way to the native side at once.
struct ReopenPass {
    ReopenPass(FreeformWorkspace& owner, std::vector<MapLayer> wanted)
        : workspace(owner), layers(std::move(wanted)) {}
    // Asked again at each step and checked for null, because an open may answer after the
    // workspace has gone.
    WorkspaceRef workspace;
    std::vector<MapLayer> layers;
    std::size_t next = 0;
    framework::Promise<void> done;
};

// The order of the tests matters: the underlay is looked up only on a workspace that exists and is
// not disposed.
bool underlayGone(FreeformWorkspace* workspace) {
    return workspace == nullptr || workspace->isDisposed() || mapUnderlayOf(*workspace).closed;
}

// The underlay's listeners hear once, at the end of the pass; single opens only ask for a repaint.
// The promise completes even when the workspace is gone, so whoever waits on it is released.
void finishPass(const std::shared_ptr<ReopenPass>& pass) {
    if (FreeformWorkspace* workspace = pass->workspace.get(); !underlayGone(workspace))
        mapUnderlayOf(*workspace).notifyChanged(*workspace);
    pass->done.complete();
}

// Asks the live document, not the pass's copy, which may be out of date by the time an open
// answers.
bool documentHolds(const FreeformWorkspace& workspace, const std::string& id) {
    for (const MapLayer& layer : workspace.document().mapDocuments)
        if (layer.id == id) return true;
    return false;
}

// The loop deals at once with layers that need no waiting and leaves at the first one that starts
// an open. With A already open, B's file missing and C stored, one call skips A, marks B failed
// and starts C; C's handler then calls back in for the rest.
void reopenNextLayer(const std::shared_ptr<ReopenPass>& pass) {
    while (true) {
        FreeformWorkspace* workspace = pass->workspace.get();
        if (underlayGone(workspace)) {
            pass->done.complete();
            return;
        }
        if (pass->next >= pass->layers.size()) {
            finishPass(pass);
            return;
        }
        const MapLayer& layer = pass->layers[pass->next++];
        MapUnderlayState& underlay = mapUnderlayOf(*workspace);
        if (underlay.sources.count(layer.id) > 0 || underlay.loadingLayerIds.count(layer.id) > 0)
            continue;
        // Marked before the read, so each later outcome must take the id off again while the
        // underlay lives; an id left here would make later passes skip the layer.
        underlay.loadingLayerIds.insert(layer.id);
        std::optional<std::vector<std::uint8_t>> bytes;
        try {
            bytes = workspace->store().readBytes(mapSourceKey(layer.id));
        } catch (...) {
            // A stored file that cannot be read is as good as missing.
        }
        if (!bytes) {
            underlay.loadingLayerIds.erase(layer.id);
            underlay.failedLayerIds.insert(layer.id);
            continue;
        }
        const std::string id = layer.id;
        // The page index counts from zero while the opener is given one more: index 0 goes in as
        // 1.
        openWorkspaceMapSource(*workspace, layer.name, *bytes,
                               static_cast<int>(layer.pageIndex) + 1)
            .onComplete([pass, id](const framework::Future<MapSourcePtr>& opening) {
                // A failed open becomes a null source, so an error and an empty answer take the
                // same path below.
                const MapSourcePtr source = opening.hasError() ? nullptr : opening.value();
                FreeformWorkspace* live = pass->workspace.get();
                if (underlayGone(live)) {
                    // The source must not outlive the underlay that would have closed it, and
                    // the rest of the pass has nobody to open for.
                    if (source) source->close();
                    pass->done.complete();
                    return;
                }
                MapUnderlayState& state = mapUnderlayOf(*live);
                state.loadingLayerIds.erase(id);
                // A layer removed while its map opened keeps no source.
                const bool stillWanted = documentHolds(*live, id);
                if (source && stillWanted) {
                    MapSourcePtr& slot = state.sources[id];
                    // A different source already in the slot is closed before it is replaced; the
                    // same one coming back must stay open.
                    if (slot && slot != source) slot->close();
                    slot = source;
                    state.failedLayerIds.erase(id);
                } else {
                    if (source) source->close();
                    // Only a layer still in the document is marked failed, otherwise its id would
                    // linger for a layer nobody can see.
                    if (stillWanted) state.failedLayerIds.insert(id);
                }
                live->repaint().notifyListeners();
                reopenNextLayer(pass);
            });
        return;
    }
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
    // With sources a and b and a document holding b and c, a is closed here, b stays and c is left
    // to the pass. The entry is erased before its source is closed, so the map does not list a
    // closed source.
    for (auto it = underlay.sources.begin(); it != underlay.sources.end();) {
        if (ids.count(it->first) > 0) {
            ++it;
            continue;
        }
        MapSourcePtr gone = std::move(it->second);
        it = underlay.sources.erase(it);
        if (gone) gone->close();
    }
    // Ids of layers still present stay failed until an open succeeds; the pass tries them again,
    // since it skips only open and loading ones.
    for (auto it = underlay.failedLayerIds.begin(); it != underlay.failedLayerIds.end();)
        it = ids.count(*it) > 0 ? std::next(it) : underlay.failedLayerIds.erase(it);

    auto pass = std::make_shared<ReopenPass>(workspace, workspace.document().mapDocuments);
    // Taken before the first step, which may complete the promise at once, as it does for a
    // document without map layers.
    framework::Future<void> result = pass->done.future();
    reopenNextLayer(pass);
    return result;
}

void installMapSourceReopening(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "maps");
    if (!group) return;
    group->addLoadHook([](FreeformWorkspace& workspace) {
        // The reset comes first, so the pass and its notifications meet an underlay without the
        // previous document's calibration or edited layer.
        resetUnderlayForLoadedDocument(workspace);
        reopenMapSources(workspace);
    });
}

}  // namespace quillmark::freeform
