#pragma once
// The render worker of one opened scan: a background thread with memory of its own that decodes
// the scan once and then renders overlay images and Web Mercator tiles on request. Only messages
// cross between it and the UI thread: requests are copied in, image bytes and PNG results are
// moved, never shared. The newest overlay request supersedes every older one; tile requests are
// answered in order. The handle is used on the UI thread only and answers there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "framework/future.h"
#include "maps/render/layer_render.h"
#include "maps/render/map_georeference.h"

namespace quillmark {

// Messages to the worker.
struct OverlayRequestMessage {
    std::int64_t id = 0;
    LayerRenderOptions options;
    MapGeoreference georeference;
    // Pixels of the longer side.
    int maxSize = 0;
};
// Known to the worker as "tile".
struct TileRequestMessage {
    std::int64_t id = 0;
    TileRequest request;
};
// "close": the worker closes its port and ends.
struct CloseWorkerMessage {};
using RenderWorkerMessage =
    std::variant<OverlayRequestMessage, TileRequestMessage, CloseWorkerMessage>;

class RenderWorkerPort;

// One message from the worker. The first carries the worker's port and nothing else; the others
// are the worker's lists: ["ready"] and ["bad"] (no id), [id, "p", fraction], [id, "r", png,
// bounds], [id, "x"], [id, "t", png] and [id, "tx"].
struct RenderWorkerReply {
    std::shared_ptr<RenderWorkerPort> port;
    std::optional<std::int64_t> id;
    std::string kind;
    double fraction = 0;
    ImageBytes png;
    maps::GeoBounds bounds;
};

class MapLayerRenderWorker {
  public:
    // Starts the worker on the image bytes (moved to it); returns once it runs, before it has
    // decoded.
    static std::unique_ptr<MapLayerRenderWorker> spawn(ImageBytes imageBytes);
    // Closes the worker when still open.
    ~MapLayerRenderWorker();
    MapLayerRenderWorker(const MapLayerRenderWorker&) = delete;
    MapLayerRenderWorker& operator=(const MapLayerRenderWorker&) = delete;

    // True once the scan decoded; false when it did not, or the handle closed (or the worker
    // ended) first.
    framework::Future<bool> ready() const;

    // An overlay of the georeference's bounds whose longer side has maxSize pixels. None when
    // superseded by a newer overlay request, closed, or failed. Progress (0..1) arrives on the
    // UI thread.
    framework::Future<std::optional<LayerRenderResult>> renderLayer(
        int maxSize, const LayerRenderOptions& options, const MapGeoreference& georeference,
        std::function<void(double)> onProgress = {});

    // One Web Mercator tile, optionally drawn from a sharper detail image where it covers the
    // tile. None when no pixel of the map falls in the tile, closed, or failed.
    framework::Future<std::optional<ImageBytes>> renderTile(std::optional<ImageBytes> detail,
                                                            std::optional<DetailRect> detailRect,
                                                            const LayerRenderOptions& options,
                                                            const MapGeoreference& georeference,
                                                            int x, int y, int z,
                                                            int tileSize = 512);

    // Only the first call acts: marks the handle closed, tells the worker to stop at once,
    // completes every pending answer with none (ready with false) and closes both ports.
    void close();
    bool isClosed() const;

    // The application side of the protocol: one message from the worker's port. Replies arrive
    // here by themselves; callable directly for messages made elsewhere.
    void receive(RenderWorkerReply reply);

    // Worker threads that have not yet ended, over the whole process.
    static int runningWorkerCount();

    struct State;

  private:
    explicit MapLayerRenderWorker(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

// Closes the render worker: once only, marks it closed, stops its background worker at once and
// closes its ports.
void shutDownRenderWorker(MapLayerRenderWorker& worker);

}  // namespace quillmark
