// The seven map-source methods on "quillmark/native_files".

#include <utility>

#include "embedding/standard_codec.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/executor_pool.h"
#include "plugin/desktop/save_locations.h"
#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/map_tiff_export.h"
#include "plugin/imaging/map_tile_rendering.h"
#include "plugin/imaging/tiff_io.h"

namespace quillmark {

using embedding::EncodableValue;

namespace {

using StateMethod = Outcome (*)(MapSources::State&, const EncodableValue&);

// A value handler that keeps the state alive (the dispatcher answers failures, running out of
// memory included).
ValueHandler stateHandler(const std::shared_ptr<MapSources::State>& state, StateMethod method) {
    // The lambda copies the shared pointer, so each bound handler is a co-owner and the reference
    // passed to the method stays valid for the whole call.
    return [state, method](const EncodableValue& arguments) { return method(*state, arguments); };
}

using TakingStateMethod = Outcome (*)(MapSources::State&, EncodableValue&&);

// Counterpart of stateHandler for a method that takes its arguments as an rvalue, so it can move
// large values out of them instead of copying.
TakingValueHandler takingStateHandler(const std::shared_ptr<MapSources::State>& state,
                                      TakingStateMethod method) {
    return [state, method](EncodableValue&& arguments) {
        // A named rvalue reference is itself an lvalue, so without the move this call would not
        // compile.
        return method(*state, std::move(arguments));
    };
}

}  // namespace

// A returned string is the refusal message; nullopt lets the call go on to its handler.
std::optional<std::string> screenMapSourceCall(std::span<const uint8_t> message) {
    // A TIFF over the limit is refused as the open would refuse it, but while its bytes are
    // still in the message: copying them out first would grow the process by the file's size
    // for nothing.
    const auto pdf = embedding::peekMapArgument(message, "pdf");
    // The limit here is for TIFF sources only, so a call flagged as PDF passes whatever its size.
    if (pdf && pdf->kind == embedding::PeekedArgument::Kind::boolean && pdf->boolean) {
        return std::nullopt;
    }
    const auto bytes = embedding::peekMapArgument(message, "bytes");
    // Missing or wrongly typed bytes are not judged here; the call passes through.
    if (!bytes || bytes->kind != embedding::PeekedArgument::Kind::bytes) return std::nullopt;
    // A file of exactly kMapTiffSourceLimit bytes passes, one byte more is refused. The format is
    // looked at only once the size is over.
    if (static_cast<int64_t>(bytes->bytes.size()) > kMapTiffSourceLimit &&
        isTiff(bytes->bytes.data(), bytes->bytes.size())) {
        return std::string(kTiffSourceTooLargeMessage);
    }
    return std::nullopt;
}

void registerMapSourceMethods(ChannelRegistry& registry, const ExecutorPools& pools,
                              std::shared_ptr<MapSources::State> state) {
    const std::string channel = kNativeFilesChannel;
    registry.bindTakingValueHandler(channel, "openMapSource",
                                    takingStateHandler(state, openMapSource));
    // Must name the same channel and method as the handler above, since the screen applies to that
    // call.
    registry.bindCallScreen(channel, "openMapSource", screenMapSourceCall);
    registry.bindValueHandler(channel, "renderMapTile", stateHandler(state, renderMapTile));
    // A plain pointer, read once at registration: the handler below shares ownership of the state
    // but not of the pool, so the pool has to outlive its calls.
    ExecutorPool* tiles = pools.tiles.get();
    registry.bindReplyHandler(channel, "renderMapTiles",
                              [state, tiles](const EncodableValue& arguments, Reply reply) {
                                  if (tiles == nullptr) {
                                      reply.send(Outcome::failure("shutting down"));
                                      return;
                                  }
                                  // Gets the shared pointer itself, not a reference as the other
                                  // methods do, along with the reply to answer through.
                                  renderMapTiles(state, *tiles, arguments, reply);
                              });
    registry.bindValueHandler(channel, "cancelMapTiles", stateHandler(state, cancelMapTiles));
    registry.bindValueHandler(channel, "closeMapSource", stateHandler(state, closeMapSource));
    registry.bindValueHandler(channel, "exportMapTiff", stateHandler(state, exportMapTiff));
    registry.bindValueHandler(channel, "saveMapTiff", stateHandler(state, saveMapTiff));
}

}  // namespace quillmark
