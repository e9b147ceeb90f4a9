/*
 * Runs one background thread per scanned map, which decodes the image once and then renders
 * overlays and tiles on request. A request gets an id and a pending promise in State, then travels
 * through RenderWorkerPort to RenderWorkerLoop; the reply is posted back to the UI thread, where
 * State::receive finds the promise by id and completes it. The pending maps and the closed and
 * exited flags carry no lock, so the handle's methods belong on the UI thread; the two threads
 * share just the worker's port, the stop flag and the PortFlags. Closing answers what is still
 * pending with none and does not wait for the thread, which WorkerThreads joins later.
 */
#include "maps/render/map_layer_render_worker.h"

#include <QCoreApplication>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/ui_thread.h"

namespace quillmark {

// The worker's receive port: requests queue here until the worker takes them. Closing it wakes
// a waiting worker and drops whatever is sent afterwards.
class RenderWorkerPort {
  public:
    // Returns false when the port is closed, and the message is then dropped. Callers here may
    // ignore that, because a request lost this way stays in the handle's pending maps until the
    // exit notice or close() answers it with none.
    bool send(RenderWorkerMessage message) {
        {
            std::lock_guard lock(mutex_);
            if (!open_) return false;
            queue_.push_back(std::move(message));
        }
        // Notified after the lock is released, so that the woken worker does not run straight into
        // a held mutex. One wake is enough, since a single worker waits on a port.
        wake_.notify_one();
        return true;
    }

    // Several messages at once, so that the worker sees them together.
    bool sendAll(std::vector<RenderWorkerMessage> messages) {
        // An empty batch counts as sent even on a closed port, and the worker is not woken for
        // nothing.
        if (messages.empty()) return true;
        {
            std::lock_guard lock(mutex_);
            if (!open_) return false;
            for (auto& m : messages) queue_.push_back(std::move(m));
        }
        wake_.notify_one();
        return true;
    }

    // Never waits for a message. The worker uses it while it still has work queued, and gets an
    // empty queue when nothing new came.
    std::deque<RenderWorkerMessage> takeAll() {
        std::lock_guard lock(mutex_);
        return std::exchange(queue_, {});
    }

    // Waits until a message is there or the port closed.
    std::deque<RenderWorkerMessage> waitAll() {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping and after each wake, so a message sent before
        // the wait began is not missed and a spurious wake is harmless. An empty result means that
        // the port closed.
        wake_.wait(lock, [this] { return !open_ || !queue_.empty(); });
        return std::exchange(queue_, {});
    }

    void close() {
        {
            std::lock_guard lock(mutex_);
            open_ = false;
            // Messages not yet taken are discarded, so a worker that wakes on a closed port finds
            // nothing more to do.
            queue_.clear();
        }
        wake_.notify_all();
    }

    bool isOpen() const {
        std::lock_guard lock(mutex_);
        return open_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<RenderWorkerMessage> queue_;
    bool open_ = true;
};

namespace {

// The kinds of reply. The first two report on decoding and carry no id; the others carry the id of
// the request they answer. Of these, progress is the one kind that leaves its request pending.
constexpr const char* kReady = "ready";
constexpr const char* kBad = "bad";
constexpr const char* kProgress = "p";
constexpr const char* kLayerResult = "r";
constexpr const char* kLayerNone = "x";
constexpr const char* kTileResult = "t";
constexpr const char* kTileNone = "tx";

// What the handle uses to stop its worker at once: a flag the worker reads on every row and
// message, and the worker's port, closed to wake it.
struct WorkerControl {
    std::atomic<bool> stop{false};
    std::shared_ptr<RenderWorkerPort> inbox = std::make_shared<RenderWorkerPort>();

    // The flag is set before the port closes, so a worker woken by the closing already sees that
    // it has to stop. It does not wait for the thread to end.
    void stopNow() {
        stop.store(true);
        inbox->close();
    }
};

// Every worker thread of the process. Closed workers end on their own soon after; their threads
// are joined when the next worker starts and, for any still running, when the application quits
// or the process ends, so that no worker outlives the objects it reports to.
class WorkerThreads {
  public:
    static WorkerThreads& instance() {
        static WorkerThreads threads;
        return threads;
    }

    ~WorkerThreads() { stopAll(); }

    // Starts a thread for the body and, on the way, joins those that have ended. The done flag is
    // set as the thread's last act, so joining a thread that shows it takes next to no time.
    void start(std::shared_ptr<WorkerControl> control, std::function<void()> body) {
        watchQuit();
        std::vector<std::thread> finished;
        {
            std::lock_guard lock(mutex_);
            finished = takeFinishedLocked();
            auto done = std::make_shared<std::atomic<bool>>(false);
            std::thread thread([body = std::move(body), done] {
                body();
                done->store(true);
            });
            entries_.push_back(Entry{std::move(thread), std::move(control), std::move(done)});
        }
        // Joined outside the lock, so that running() and stopAll() are not held up by it. A
        // std::thread destroyed while still joinable would terminate the process.
        for (auto& t : finished) t.join();
    }

    // Counts bodies that have not returned yet. A thread that ended but was not joined is left
    // out, and so is one that stopAll() has already taken over.
    int running() {
        std::lock_guard lock(mutex_);
        int count = 0;
        for (const auto& e : entries_) {
            if (!e.done->load()) ++count;
        }
        return count;
    }

    // Takes the entries out under the lock and waits without it. A second call, as when the
    // destructor follows the application's quit, finds the list empty and does nothing for the
    // same threads.
    void stopAll() {
        std::vector<Entry> entries;
        {
            std::lock_guard lock(mutex_);
            entries.swap(entries_);
        }
        // All workers are told to stop before the first join, so that they wind down side by side
        // and the wait is about as long as the slowest one, not the sum of all.
        for (auto& e : entries) e.control->stopNow();
        for (auto& e : entries) {
            if (e.thread.joinable()) e.thread.join();
        }
    }

  private:
    struct Entry {
        std::thread thread;
        std::shared_ptr<WorkerControl> control;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // The caller must hold mutex_. The threads are handed back unjoined, so the caller has to join
    // them after it lets go of the lock.
    std::vector<std::thread> takeFinishedLocked() {
        std::vector<std::thread> finished;
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->done->load()) {
                finished.push_back(std::move(it->thread));
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        return finished;
    }

    // Connects to the quit signal at most once per process, however many workers start. With app
    // as the context object, the slot runs in the application's thread.
    void watchQuit() {
        std::call_once(quitWatch_, [this] {
            if (QCoreApplication* app = QCoreApplication::instance()) {
                QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { stopAll(); });
            }
        });
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::once_flag quitWatch_;
};

// The handle's two receive ports, open until it closes: messages from the worker, and the notice
// that the worker ended. Shared with the worker so that it posts nothing once they closed.
struct PortFlags {
    std::mutex mutex;
    bool messageOpen = true;
    bool exitOpen = true;
};

}  // namespace

struct MapLayerRenderWorker::State {
    struct PendingLayer {
        framework::Promise<std::optional<LayerRenderResult>> promise;
        std::function<void(double)> progress;
    };

    std::shared_ptr<WorkerControl> control;
    std::shared_ptr<PortFlags> ports = std::make_shared<PortFlags>();

    std::shared_ptr<RenderWorkerPort> workerPort;
    // Requests made before the worker sent its port, in order.
    std::vector<RenderWorkerMessage> waiting;
    framework::Promise<bool> ready;
    // Both maps take their keys from nextId, so an id is in at most one of them: a layer, a tile
    // and a layer asked for in turn get 1, 2 and 3, with 1 and 3 here and 2 below.
    std::map<std::int64_t, PendingLayer> pendingLayers;
    std::map<std::int64_t, framework::Promise<std::optional<ImageBytes>>> pendingTiles;
    std::int64_t nextId = 0;
    bool closed = false;
    // The worker ended on its own; later requests answer none at once instead of waiting.
    bool exited = false;

    bool messagePortIsOpen() {
        std::lock_guard lock(ports->mutex);
        return ports->messageOpen;
    }

    // Requests may be made before the worker's port has arrived; they are kept in order and passed
    // on as one batch by receive().
    void deliver(RenderWorkerMessage message) {
        if (workerPort) {
            workerPort->send(std::move(message));
        } else {
            waiting.push_back(std::move(message));
        }
    }

    // Every open answer completes with none (ready with false).
    void failPending() {
        ready.complete(false);
        failRequests();
    }

    void failRequests() {
        waiting.clear();
        // The maps are emptied before any promise completes, so a callback that comes back into
        // the handle cannot disturb the loops below or find an entry that is being answered.
        auto layers = std::exchange(pendingLayers, {});
        auto tiles = std::exchange(pendingTiles, {});
        for (auto& [id, entry] : layers) entry.promise.complete(std::nullopt);
        for (auto& [id, promise] : tiles) promise.complete(std::nullopt);
    }

    // Handles one reply on the UI thread. The port is checked again here because the handle may
    // have closed after the worker posted the reply and before it ran.
    void receive(RenderWorkerReply& reply) {
        if (!messagePortIsOpen()) return;
        if (reply.port) {
            if (!workerPort) {
                // From here on deliver() sends straight to the worker. The waiting requests go in
                // one batch, so the worker sees all of them before it chooses what to render and
                // can skip overlays that are already outdated.
                workerPort = std::move(reply.port);
                workerPort->sendAll(std::exchange(waiting, {}));
            }
            return;
        }
        if (!reply.id) {
            // Neither a port nor an id nor a kind: an empty message, ignored.
            if (reply.kind.empty()) return;
            ready.complete(reply.kind == kReady);
            // The worker renders nothing after a failed decode, so requests made meanwhile are
            // answered now. Later ones are answered when the exit notice arrives.
            if (reply.kind == kBad) failRequests();
            return;
        }
        const std::int64_t id = *reply.id;
        if (auto tile = pendingTiles.find(id); tile != pendingTiles.end()) {
            // The promise is copied and its entry erased before it completes, so that a callback
            // may start or close requests without touching an iterator still in use.
            auto promise = tile->second;
            pendingTiles.erase(tile);
            if (reply.kind == kTileResult) {
                promise.complete(std::optional<ImageBytes>(std::move(reply.png)));
            } else {
                promise.complete(std::nullopt);
            }
            return;
        }
        auto layer = pendingLayers.find(id);
        // The id is no longer pending, for instance because its request was already answered with
        // none, so the reply is dropped.
        if (layer == pendingLayers.end()) return;
        if (reply.kind == kProgress) {
            // Copied: the callback may close the handle, which empties the map.
            auto progress = layer->second.progress;
            if (progress) progress(reply.fraction);
            return;
        }
        auto promise = layer->second.promise;
        pendingLayers.erase(layer);
        if (reply.kind == kLayerResult) {
            promise.complete(std::optional<LayerRenderResult>(
                LayerRenderResult{std::move(reply.png), reply.bounds}));
        } else {
            promise.complete(std::nullopt);
        }
    }

    // Marks the worker as gone and answers what is left with none. The lock covers just the check:
    // a callback run by failPending() may close the handle, which locks the same mutex, and that
    // mutex is not recursive.
    void workerExited() {
        {
            std::lock_guard lock(ports->mutex);
            if (!ports->exitOpen) return;
        }
        exited = true;
        failPending();
    }

    void close() {
        if (closed) return;
        // Set before anything is completed, so that a callback that closes again returns at once
        // and one that asks for a render gets none instead of a request that nobody answers.
        closed = true;
        if (workerPort) workerPort->send(CloseWorkerMessage{});
        // Clears the worker's queue, perhaps with the close message still in it. The flag and the
        // closed port end the worker either way.
        control->stopNow();
        failPending();
        // Locked only after the promises completed, since their callbacks may need this mutex.
        // Once the flags are false the worker posts nothing more, and replies already on their way
        // are dropped by receive().
        std::lock_guard lock(ports->mutex);
        ports->messageOpen = false;
        ports->exitOpen = false;
    }
};

namespace {

using State = MapLayerRenderWorker::State;

// The send ends of the handle's ports as the worker holds them: a message is posted to the UI
// thread only while the port is open, and is dropped there when the port closed meanwhile.
class HandlePorts {
  public:
    HandlePorts(std::weak_ptr<State> state, std::shared_ptr<PortFlags> flags)
        : state_(std::move(state)), flags_(std::move(flags)) {}

    void post(RenderWorkerReply reply) {
        // The lock is held across the check and the posting, so close() cannot slip in between:
        // after it returns, no further message is posted.
        std::lock_guard lock(flags_->mutex);
        if (!flags_->messageOpen) return;
        auto message = std::make_shared<RenderWorkerReply>(std::move(reply));
        framework::postToUiThread([weak = state_, message] {
            if (auto s = weak.lock()) s->receive(*message);
        });
    }

    // Has its own flag and does not look at the stop flag, so a worker stopped from outside, as at
    // application quit, still reports its end while the handle is open.
    void postExit() {
        std::lock_guard lock(flags_->mutex);
        if (!flags_->exitOpen) return;
        framework::postToUiThread([weak = state_] {
            if (auto s = weak.lock()) s->workerExited();
        });
    }

  private:
    // Locked on the UI thread only, so that the handle's state is never released by the worker.
    std::weak_ptr<State> state_;
    std::shared_ptr<PortFlags> flags_;
};

// The worker's side: decodes the scan, then takes messages and renders, one request at a time.
class RenderWorkerLoop {
  public:
    RenderWorkerLoop(ImageBytes imageBytes, std::shared_ptr<WorkerControl> control,
                     HandlePorts ports)
        : imageBytes_(std::move(imageBytes)),
          control_(std::move(control)),
          ports_(std::move(ports)) {}

    // The thread's body. An exception that left it would terminate the process, so it is swallowed
    // here and the handle learns of the end through the exit notice alone.
    void run() {
        try {
            serve();
        } catch (...) {
            // A worker that fails ends like one that returns: the handle hears of it below.
        }
        // The port closes before the notice goes out, so that later requests are refused instead
        // of queueing for a loop that has ended.
        control_->inbox->close();
        ports_.postExit();
    }

  private:
    // Relaxed is enough because no other data is published through the flag; the messages
    // themselves are guarded by the port's mutex.
    bool stopped() const { return control_->stop.load(std::memory_order_relaxed); }

    void reply(std::optional<std::int64_t> id, const char* kind) {
        RenderWorkerReply r;
        r.id = id;
        r.kind = kind;
        send(std::move(r));
    }

    // Results finished after the stop are dropped. A closed handle has already answered those
    // requests with none.
    void send(RenderWorkerReply r) {
        if (!stopped()) ports_.post(std::move(r));
    }

    void serve() {
        RenderWorkerReply portMessage;
        portMessage.port = control_->inbox;
        // The port goes out before decoding, which may take long, so that requests can already
        // queue at the worker in the meantime.
        ports_.post(std::move(portMessage));

        std::optional<DecodedMap> decoded;
        {
            // Moved into a block of its own, so that the worker gives up the encoded scan once it
            // is decoded and does not hold it for its whole life.
            const ImageBytes bytes = std::move(imageBytes_);
            decoded = decodeMap(bytes);
        }
        if (stopped()) return;
        if (!decoded) {
            reply(std::nullopt, kBad);
            return;
        }
        map_ = std::move(*decoded);
        decoded.reset();
        reply(std::nullopt, kReady);

        while (!stopped() && !closing_ && control_->inbox->isOpen()) {
            // With work left the loop just looks for new messages and goes on; with none it sleeps
            // until a message comes or the port closes. Waiting with tiles still queued would
            // leave them unrendered until the next request.
            const bool idle = overlays_.empty() && tiles_.empty();
            handleAll(idle ? control_->inbox->waitAll() : control_->inbox->takeAll());
            if (stopped() || closing_) break;
            if (!overlays_.empty()) {
                pumpOverlays();
            } else if (!tiles_.empty()) {
                // The loop takes in new messages before the next tile.
                renderNextTile();
            }
        }
    }

    // Sorts messages into the two work queues without rendering. It also runs in the middle of an
    // overlay, where a newer layer request changes latestLayerId_ and so makes the current one
    // unwanted. Whatever follows a close message in the batch is dropped.
    void handleAll(std::deque<RenderWorkerMessage> messages) {
        for (auto& message : messages) {
            if (closing_) return;
            std::visit(
                [this](auto& m) {
                    using M = std::decay_t<decltype(m)>;
                    if constexpr (std::is_same_v<M, OverlayRequestMessage>) {
                        latestLayerId_ = m.id;
                        overlays_.push_back(std::move(m));
                    } else if constexpr (std::is_same_v<M, TileRequestMessage>) {
                        tiles_.push_back(std::move(m));
                    } else {
                        closing_ = true;
                        control_->inbox->close();
                    }
                },
                message);
        }
    }

    // Messages that arrived while an overlay renders, and one waiting tile, so that tiles are
    // not held up by a long overlay.
    void yieldDuringOverlay() {
        handleAll(control_->inbox->takeAll());
        if (!closing_ && !stopped() && !tiles_.empty()) renderNextTile();
    }

    // Renders the newest overlay and answers older ones with none. With layers 4 and 6 queued
    // around tile 5, latestLayerId_ is 6: 4 is answered at once and 6 is rendered. Tile 5 gets its
    // turn at a yield or after this loop.
    void pumpOverlays() {
        while (!overlays_.empty() && !stopped() && !closing_) {
            // Moved out of the queue first, because yieldDuringOverlay() may append to overlays_
            // while this request is still being rendered.
            OverlayRequestMessage request = std::move(overlays_.front());
            overlays_.pop_front();
            const std::int64_t id = request.id;
            if (id != latestLayerId_) {
                reply(id, kLayerNone);
                continue;
            }
            std::optional<LayerRenderResult> result;
            try {
                OverlayHooks hooks;
                hooks.progress = [this, id](double fraction) {
                    RenderWorkerReply r;
                    r.id = id;
                    r.kind = kProgress;
                    r.fraction = fraction;
                    send(std::move(r));
                };
                hooks.yield = [this] { yieldDuringOverlay(); };
                // Turns false as soon as a yield has taken in a newer layer request or a close
                // message; without the yield neither value would change during the render.
                hooks.stillWanted = [this, id] { return id == latestLayerId_ && !closing_; };
                hooks.stop = &control_->stop;
                result = renderOverlay(map_, request.maxSize, request.options, request.georeference,
                                       hooks);
            } catch (...) {
                result.reset();
            }
            if (!result) {
                reply(id, kLayerNone);
                continue;
            }
            RenderWorkerReply r;
            r.id = id;
            r.kind = kLayerResult;
            r.png = std::move(result->png);
            r.bounds = result->bounds;
            send(std::move(r));
        }
    }

    void renderNextTile() {
        TileRequestMessage request = std::move(tiles_.front());
        tiles_.pop_front();
        std::optional<ImageBytes> png;
        // Caught here because this may run inside an overlay's yield: a failing tile answers none
        // for itself and does not break off the overlay around it.
        try {
            png = renderTile(map_, request.request, &control_->stop);
        } catch (...) {
            png.reset();
        }
        if (!png) {
            reply(request.id, kTileNone);
            return;
        }
        RenderWorkerReply r;
        r.id = request.id;
        r.kind = kTileResult;
        r.png = std::move(*png);
        send(std::move(r));
    }

    ImageBytes imageBytes_;
    std::shared_ptr<WorkerControl> control_;
    HandlePorts ports_;
    DecodedMap map_;
    // Ids start at 1, so 0 matches no request until the first layer arrives.
    std::int64_t latestLayerId_ = 0;
    std::deque<OverlayRequestMessage> overlays_;
    std::deque<TileRequestMessage> tiles_;
    bool closing_ = false;
};

}  // namespace

// Returns at once, before the scan is decoded; ready() tells how that went. The loop holds the
// state weakly, so a running worker does not keep a discarded handle alive.
std::unique_ptr<MapLayerRenderWorker> MapLayerRenderWorker::spawn(ImageBytes imageBytes) {
    auto state = std::make_shared<State>();
    state->control = std::make_shared<WorkerControl>();
    auto loop = std::make_shared<RenderWorkerLoop>(std::move(imageBytes), state->control,
                                                   HandlePorts(state, state->ports));
    WorkerThreads::instance().start(state->control, [loop] { loop->run(); });
    return std::unique_ptr<MapLayerRenderWorker>(new MapLayerRenderWorker(std::move(state)));
}

MapLayerRenderWorker::MapLayerRenderWorker(std::shared_ptr<State> state)
    : state_(std::move(state)) {}

MapLayerRenderWorker::~MapLayerRenderWorker() {
    close();
}

// Answers true once the scan is decoded, and false when decoding failed or the worker ended or was
// closed before that.
framework::Future<bool> MapLayerRenderWorker::ready() const {
    return state_->ready.future();
}

// Each call outdates the layer requests before it, which then answer none unless they are already
// finished. onProgress is called on the UI thread, and no more once the handle has closed.
framework::Future<std::optional<LayerRenderResult>> MapLayerRenderWorker::renderLayer(
    int maxSize, const LayerRenderOptions& options, const MapGeoreference& georeference,
    std::function<void(double)> onProgress) {
    State& s = *state_;
    framework::Promise<std::optional<LayerRenderResult>> promise;
    if (s.closed || s.exited) {
        promise.complete(std::nullopt);
        return promise.future();
    }
    const std::int64_t id = ++s.nextId;
    // The map keeps a copy of the promise that shares its answer with the future returned below,
    // so completing the copy in receive() reaches the caller.
    s.pendingLayers[id] = State::PendingLayer{promise, std::move(onProgress)};
    s.deliver(OverlayRequestMessage{id, options, georeference, maxSize});
    return promise.future();
}

// Unlike layers, tiles do not replace one another: each is rendered in the order asked for, one at
// a time, and answers none when it fails or the worker ends first.
framework::Future<std::optional<ImageBytes>> MapLayerRenderWorker::renderTile(
    std::optional<ImageBytes> detail, std::optional<DetailRect> detailRect,
    const LayerRenderOptions& options, const MapGeoreference& georeference, int x, int y, int z,
    int tileSize) {
    State& s = *state_;
    framework::Promise<std::optional<ImageBytes>> promise;
    if (s.closed || s.exited) {
        promise.complete(std::nullopt);
        return promise.future();
    }
    const std::int64_t id = ++s.nextId;
    s.pendingTiles[id] = promise;
    TileRequest request;
    request.options = options;
    request.georeference = georeference;
    request.x = x;
    request.y = y;
    request.z = z;
    request.tileSize = tileSize;
    request.detail = std::move(detail);
    request.detailRect = detailRect;
    s.deliver(TileRequestMessage{id, std::move(request)});
    return promise.future();
}

void MapLayerRenderWorker::close() {
    state_->close();
}

// Tells of close() only; a worker that ended on its own leaves this false, although its requests
// already answer none.
bool MapLayerRenderWorker::isClosed() const {
    return state_->closed;
}

void MapLayerRenderWorker::receive(RenderWorkerReply reply) {
    state_->receive(reply);
}

int MapLayerRenderWorker::runningWorkerCount() {
    return WorkerThreads::instance().running();
}

void shutDownRenderWorker(MapLayerRenderWorker& worker) {
    worker.close();
}

}  // namespace quillmark
