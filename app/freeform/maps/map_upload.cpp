/*
 * Takes a map file from the chooser to a layer in the document, and reopens a layer's stored bytes
 * as a low-quality preview. An upload is a chain of callbacks: uploadMapFile sets the busy flag
 * and starts the open, sourceOpened builds the layer and starts the write of its bytes,
 * finishUpload puts the layer into the document. The steps share one UploadRun and look the
 * workspace up again through its WorkspaceRef, since it may be torn down between them. While the
 * workspace lives, the step that ends the run also clears the busy flag.
 */
#include "freeform/maps/map_upload.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "freeform/document/project_document.h"
#include "freeform/maps/map_files.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark::freeform {

namespace {

using Bytes = std::vector<std::uint8_t>;
using mapfolders::MapSourcePtr;

constexpr const char* kWrongTypeText = "শুধু PDF, JPG, PNG, WebP বা TIFF ফাইল নির্বাচন করুন।";
// The figure in this text is written out by hand, while the check uses kLargestMapBytes, so the
// two have to change together.
constexpr const char* kTooLargeText = "ফাইলটি ২৫০ MB-এর বেশি। আগে TIFF/PDF সংকুচিত বা ভাগ করে নিন।";
constexpr const char* kLargeFileText =
    "বড় ফাইল শনাক্ত হয়েছে—নিরাপদ low-memory preview ব্যবহার করা হচ্ছে।";
constexpr const char* kOpenFailedText = "ম্যাপটি খোলা যায়নি—ফাইলটি সঠিক কি না দেখুন।";
constexpr const char* kStoreFailedText =
    "Preview তৈরি হয়েছে, কিন্তু মূল ফাইল browser storage-এ রাখা যায়নি—Project export করুন।";
constexpr const char* kManualPlotText =
    "Manual plot অক্ষত রাখতে Mouza map-এর জন্য নতুন project/tab নিন বা canvas reset করুন।";

// Folds a failed open into a null source, so that callers treat an error and an empty result in
// one branch.
MapSourcePtr openedSource(const framework::Future<MapSourcePtr>& opening) {
    if (opening.hasError()) return nullptr;
    return opening.value();
}

// Null is tested first because mapUnderlayOf needs a live workspace. A workspace whose underlay is
// closed counts as gone although the object still exists.
bool isGone(FreeformWorkspace* workspace) {
    return workspace == nullptr || mapUnderlayOf(*workspace).closed;
}

// Takes null as well, so the exits below can call it without knowing whether the open succeeded.
void closeSource(const MapSourcePtr& source) {
    if (source) source->close();
}

// The upload ends without a layer after the file failed to open (or the layer could not be
// built from it).
void failUpload(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // Left set, this flag would make uploadMapFile and pickAndUploadMap refuse each later attempt.
    underlay.busy = false;
    underlay.progressText.reset();
    underlay.stage = SetupStage::failed;
    underlay.notifyChanged(workspace);
    workspace.showError(kOpenFailedText);
}

// A workspace torn down after the bytes were stored leaves no orphan blob behind.
void forgetStoredBytes(const std::shared_ptr<ProjectStore>& store, const std::string& key) {
    if (!store) return;
    try {
        store->deleteBytes(key);
    } catch (...) {
        // The blob stays; it is keyed by a layer id nothing refers to.
    }
}

// What one upload carries from step to step. The callbacks hold it by shared pointer, so the file
// bytes and the promise outlive uploadMapFile itself.
struct UploadRun {
    WorkspaceRef workspace;
    // Read twice, first by the opener and then by the write to the store.
    storage::PickedFile file;
    std::string mediaType;
    bool lowQuality = false;
    // Each way out of sourceOpened and finishUpload completes it once; an exit added without that
    // would leave the caller waiting.
    framework::Promise<bool> result;
};

// Steps after the bytes were (or were not) stored: the layer joins the document, the card
// shows it.
void finishUpload(const std::shared_ptr<UploadRun>& run, MapLayer layer, MapSourcePtr source,
                  bool stored) {
    FreeformWorkspace* workspace = run->workspace.get();
    // The workspace can go away during the write, so the check made in sourceOpened does not cover
    // this step.
    if (isGone(workspace)) {
        closeSource(source);
        run->result.complete(false);
        return;
    }
    MapUnderlayState& underlay = mapUnderlayOf(*workspace);
    if (!stored) {
        // confirmMapLoaded picks its message by this reference: without it the user is asked to
        // choose the file again, with it the file is reported as not found.
        layer.storageRef.reset();
        workspace->showToast(kStoreFailedText);
    }
    try {
        workspace->applyChange(
            [&layer](ProjectDocument& document) {
                // Copied, not moved, because the setup steps below still read the layer.
                document.mapDocuments.push_back(layer);
                // A mode that is already set stays; just an unset or empty one becomes "map".
                if (!document.drawingSourceMode || document.drawingSourceMode->empty())
                    document.drawingSourceMode = "map";
            },
            false);
    } catch (...) {
        // Takes back the entry made in sourceOpened, so the underlay keeps no source for a layer
        // the document does not hold.
        underlay.sources.erase(layer.id);
        closeSource(source);
        failUpload(*workspace);
        run->result.complete(false);
        return;
    }
    // Adding a map to work in a later phase leaves that phase as it is.
    if (workspace->phase() == FreeformWorkflow::start)
        workspace->setPhase(FreeformWorkflow::drawing);

    underlay.busy = false;
    underlay.progressText.reset();
    // From here setupMapLayer finds the new layer, and isLowQuality reads the layer's own quality
    // instead of the loading flag.
    underlay.editedLayerId = layer.id;
    underlay.stage = SetupStage::ready;
    loadMapScaleInput(underlay, layer);
    fitViewToMapLayer(*workspace, layer);
    underlay.notifyChanged(*workspace);
    workspace->showSuccess(run->lowQuality ? "Low-quality map preview প্রস্তুত।"
                                           : "High-quality map preview প্রস্তুত।");
    // Completed last, so whoever waits on the result finds the layer, the stage and the busy flag
    // settled.
    run->result.complete(true);
}

// Runs when the open ends, well or badly. The layer stays out of the document until the write has
// ended too, and the underlay remains busy for that time.
void sourceOpened(const std::shared_ptr<UploadRun>& run,
                  const framework::Future<MapSourcePtr>& opening) {
    const MapSourcePtr source = openedSource(opening);
    FreeformWorkspace* workspace = run->workspace.get();
    if (isGone(workspace)) {
        closeSource(source);
        run->result.complete(false);
        return;
    }
    if (!source) {
        failUpload(*workspace);
        run->result.complete(false);
        return;
    }
    MapLayer layer;
    try {
        layer = buildMapLayer(*workspace, run->file, run->mediaType, *source, run->lowQuality);
    } catch (...) {
        closeSource(source);
        failUpload(*workspace);
        run->result.complete(false);
        return;
    }
    MapUnderlayState& underlay = mapUnderlayOf(*workspace);
    // Registered before the write starts, so the source is in place when finishUpload adds the
    // layer and notifies.
    underlay.sources[layer.id] = source;

    // confirmMapLoaded builds the same key from the layer id to read the bytes back.
    const std::string key = mapSourceKey(layer.id);
    // Held by the write, which may finish after the workspace is gone.
    std::shared_ptr<ProjectStore> store;
    framework::Future<void> storing;
    try {
        store = workspace->store().shared_from_this();
        storing = store->writeBytes(key, run->file.bytes);
    } catch (...) {
        // A store that throws at once is handled like a write that fails later: the layer is still
        // added, with a toast that the original was not kept.
        storing = framework::Future<void>::failed(std::current_exception());
    }
    // Mutable because the layer and the source are moved on to finishUpload, which is possible as
    // the callback needs them once.
    storing.onComplete([run, layer = std::move(layer), source, store,
                        key](const framework::Future<void>& written) mutable {
        const bool stored = !written.hasError();
        // Has to happen here, since finishUpload does no more than close the source and complete
        // with false once the workspace is gone.
        if (stored && isGone(run->workspace.get())) forgetStoredBytes(store, key);
        finishUpload(run, std::move(layer), std::move(source), stored);
    });
}

}  // namespace

// One instance for the whole process, created on the first call. Its opener starts empty, and
// until one is installed openWorkspaceMapSource fails for workspaces without their own.
MapSourceServices& mapSourceServices() {
    static MapSourceServices services;
    return services;
}

framework::Future<MapSourcePtr> openWorkspaceMapSource(FreeformWorkspace& workspace,
                                                       const std::string& name, const Bytes& bytes,
                                                       int page) {
    try {
        const MapUnderlayState& underlay = mapUnderlayOf(workspace);
        // The underlay's own opener gets no repaint callback; the app-wide one below does.
        if (underlay.openSource) return underlay.openSource(name, bytes, page);
        const auto& open = mapSourceServices().open;
        if (!open) throw std::runtime_error("no map source opener installed");
        // The callback holds a reference that can be looked up, not the workspace itself, because
        // tiles may arrive after the workspace is gone.
        WorkspaceRef ref(workspace);
        return open(name, bytes, page, [ref] {
            FreeformWorkspace* live = ref.get();
            if (live && !mapUnderlayOf(*live).closed) live->repaint().notifyListeners();
        });
    } catch (...) {
        return framework::Future<MapSourcePtr>::failed(std::current_exception());
    }
}

// The result points into the document's own list, so do not keep it across a change of the map
// layers; confirmMapLoaded copies the id for that reason.
const MapLayer* findMapLayer(const ProjectDocument& document,
                             const std::optional<std::string>& id) {
    if (!id) return nullptr;
    for (const MapLayer& layer : document.mapDocuments) {
        if (layer.id == *id) return &layer;
    }
    return nullptr;
}

// Gives null when no setup is open, and also when the edited layer has since left the document.
const MapLayer* setupMapLayer(const MapUnderlayState& underlay, const ProjectDocument& document) {
    return findMapLayer(document, underlay.editedLayerId);
}

bool isLowQuality(const MapUnderlayState& underlay, const ProjectDocument& document) {
    // The layer in setup speaks for itself; the flag only stands in while an upload has no
    // layer yet.
    if (const MapLayer* layer = setupMapLayer(underlay, document))
        return layer->sourceMeta.qualityMode == "low";
    return underlay.loadingLowQuality;
}

framework::Future<bool> uploadMapFile(FreeformWorkspace& workspace, storage::PickedFile file) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // These refusals leave the underlay untouched, so a second request cannot disturb the upload
    // already running.
    if (workspace.isDisposed() || underlay.closed || underlay.busy)
        return framework::readyFuture(false);

    // Judged by the file name alone; the content is first put to the test when the opener reads
    // it.
    const MapFileCheck check = checkMapFileType(file.name);
    if (!check.ok) {
        workspace.showError(check.message.value_or(kWrongTypeText));
        return framework::readyFuture(false);
    }
    const auto size = static_cast<std::int64_t>(file.bytes.size());
    // The limit itself is still accepted, and likewise a file of exactly kHighQualityMapBytes is
    // opened in high quality.
    if (size > kLargestMapBytes) {
        workspace.showError(kTooLargeText);
        return framework::readyFuture(false);
    }
    const bool lowQuality = size > kHighQualityMapBytes;
    if (lowQuality) workspace.showToast(kLargeFileText);

    const bool pdf = check.mediaType == "application/pdf";
    // Set before the open starts: should the open finish at once, its callback must find the flag
    // set and clear it, not have it set afterwards.
    underlay.busy = true;
    // Low quality is tested first, so a large PDF shows the low-quality text and not the PDF one.
    underlay.progressText = lowQuality ? "Low-quality preview তৈরি হচ্ছে…"
                            : pdf ? "PDF-এর প্রথম পেজ render হচ্ছে…"
                                  : "ছবি প্রস্তুত হচ্ছে…";
    // With no layer in setup, isLowQuality falls back to loadingLowQuality, which is set just
    // below.
    underlay.editedLayerId.reset();
    underlay.stage = SetupStage::loading;
    underlay.loadingLowQuality = lowQuality;
    underlay.mapToolsOpen = false;
    underlay.autoCalibrated = false;
    underlay.notifyChanged(workspace);

    // The file is moved into the run, so code after this point has to read run->file.
    auto run = std::make_shared<UploadRun>(
        UploadRun{WorkspaceRef(workspace), std::move(file), check.mediaType, lowQuality, {}});
    framework::Future<bool> result = run->result.future();
    // The callback holds the run, which keeps the bytes handed to the opener alive until the open
    // completes.
    openWorkspaceMapSource(workspace, run->file.name, run->file.bytes, 1)
        .onComplete(
            [run](const framework::Future<MapSourcePtr>& opening) { sourceOpened(run, opening); });
    return result;
}

framework::Future<bool> pickAndUploadMap(FreeformWorkspace& workspace, MapFilePicker pick) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    if (workspace.isDisposed() || underlay.closed || underlay.busy)
        return framework::readyFuture(false);

    const ProjectDocument& document = workspace.document();
    // Typed-in values count as manual work even when no point has been drawn yet.
    const bool hasInputs = !document.numericInputs.empty() ||
                           (document.otherInputs.is_object() && !document.otherInputs.empty());
    // Four points in a document with no trace mode and no source mode are refused; the same four
    // points pass once the source mode is "map". Checked before the dialog, so the user does not
    // choose a file in vain.
    if (document.mouzaTraceMode != true && (!document.points.empty() || hasInputs) &&
        document.drawingSourceMode != "map") {
        workspace.showError(kManualPlotText);
        return framework::readyFuture(false);
    }

    if (!pick) pick = pickMapFile;
    framework::Future<std::optional<storage::PickedFile>> picking;
    try {
        picking = pick();
    } catch (...) {
        picking =
            framework::Future<std::optional<storage::PickedFile>>::failed(std::current_exception());
    }
    framework::Promise<bool> result;
    WorkspaceRef ref(workspace);
    picking.onComplete(
        [ref, result](const framework::Future<std::optional<storage::PickedFile>>& picked) {
            FreeformWorkspace* workspace = ref.get();
            if (isGone(workspace)) {
                result.complete(false);
                return;
            }
            if (picked.hasError()) {
                // The native side could not show the dialog or read the chosen file. One it
                // would not read for its size is above this upload's own limit too, and is told
                // as that limit is.
                workspace->showError(
                    storage::isFileOverReadLimit(picked.error()) ? kTooLargeText : kOpenFailedText);
                result.complete(false);
                return;
            }
            // A cancelled dialog ends quietly, without a toast.
            if (!picked.value()) {
                result.complete(false);
                return;
            }
            // uploadMapFile repeats the busy and closed checks, which matters because another
            // upload may have started while the dialog was open.
            result.completeFrom(uploadMapFile(*workspace, *picked.value()));
        });
    return result.future();
}

void closeSetup(FreeformWorkspace& workspace) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // Just the link to the layer is cleared; the stage and the opened sources stay as they were.
    underlay.editedLayerId.reset();
    underlay.notifyChanged(workspace);
}

framework::Future<void> confirmMapLoaded(FreeformWorkspace& workspace, bool loaded) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    // A request while a preview opens is taken as well: the source opened last is the one kept.
    if (workspace.isDisposed() || underlay.closed)
        return framework::readyFuture();
    const MapLayer* layer = setupMapLayer(underlay, workspace.document());
    if (!layer) return framework::readyFuture();
    if (loaded) {
        underlay.stage = SetupStage::scale;
        underlay.notifyChanged(workspace);
        return framework::readyFuture();
    }

    std::optional<Bytes> bytes;
    try {
        bytes = workspace.store().readBytes(mapSourceKey(layer->id));
    } catch (...) {
        // A stored file that cannot be read is as good as missing.
    }
    if (!bytes) {
        workspace.showError(layer->storageRef ? "মূল map file পাওয়া যাচ্ছে না।"
                                              : "মূল map file আবার নির্বাচন করুন।");
        return framework::readyFuture();
    }

    underlay.stage = SetupStage::loading;
    underlay.loadingLowQuality = true;
    underlay.notifyChanged(workspace);

    // Copied because the layer pointer may not outlast changes to the document made while the file
    // opens.
    const std::string layerId = layer->id;
    framework::Promise<void> done;
    WorkspaceRef ref(workspace);
    // The stored page index counts from 0 and the opener from 1, so index 0 asks for page 1.
    openWorkspaceMapSource(workspace, layer->name, *bytes, static_cast<int>(layer->pageIndex) + 1)
        .onComplete([ref, layerId, done](const framework::Future<MapSourcePtr>& opening) {
            const MapSourcePtr source = openedSource(opening);
            FreeformWorkspace* workspace = ref.get();
            if (isGone(workspace)) {
                closeSource(source);
                done.complete();
                return;
            }
            MapUnderlayState& underlay = mapUnderlayOf(*workspace);
            // Searched again by id, as the layer may have been removed or moved in the list since
            // the request.
            MapLayer* target = nullptr;
            for (MapLayer& candidate : workspace->document().mapDocuments) {
                if (candidate.id == layerId) target = &candidate;
            }
            if (!source || !target) {
                // A layer removed meanwhile has nothing left to show either.
                closeSource(source);
                underlay.stage = SetupStage::failed;
                underlay.notifyChanged(*workspace);
                workspace->showError("Low-quality preview-ও তৈরি করা যায়নি।");
                done.complete();
                return;
            }
            // Creates an empty slot when the layer has no source, as after a failed open, so both
            // cases go on alike.
            MapSourcePtr& slot = underlay.sources[layerId];
            // The comparison keeps a source from being closed when the opener hands back the very
            // one already in the slot.
            if (slot && slot != source) slot->close();
            slot = source;
            // Open again: the layer is no longer one whose source failed.
            underlay.failedLayerIds.erase(layerId);
            target->sourceMeta.qualityMode = "low";
            // The quality was written straight into the document and not through applyChange, so
            // the change has to be announced separately.
            workspace->markChanged();
            underlay.stage = SetupStage::ready;
            underlay.notifyChanged(*workspace);
            workspace->showSuccess(
                "Low-quality preview তৈরি হয়েছে; মূল high-quality file অপরিবর্তিত আছে।");
            // Completion carries no verdict; whether the preview opened shows in the stage, ready
            // or failed.
            done.complete();
        });
    return done.future();
}

}  // namespace quillmark::freeform
