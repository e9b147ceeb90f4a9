// The seven map-source methods on "quillmark/native_files".

#include <utility>

#include "plugin/core/channel_registry.h"
#include "plugin/core/executor_pool.h"
#include "plugin/desktop/save_locations.h"
#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/map_tiff_export.h"
#include "plugin/imaging/map_tile_rendering.h"

namespace quillmark {

using embedding::EncodableValue;

namespace {

using StateMethod = Outcome (*)(MapSources::State&, const EncodableValue&);

// A value handler that keeps the state alive (the dispatcher answers failures, running out of
// memory included).
ValueHandler stateHandler(const std::shared_ptr<MapSources::State>& state, StateMethod method) {
    return [state, method](const EncodableValue& arguments) { return method(*state, arguments); };
}

using TakingStateMethod = Outcome (*)(MapSources::State&, EncodableValue&&);

TakingValueHandler takingStateHandler(const std::shared_ptr<MapSources::State>& state,
                                      TakingStateMethod method) {
    return [state, method](EncodableValue&& arguments) {
        return method(*state, std::move(arguments));
    };
}

}  // namespace

void registerMapSourceMethods(ChannelRegistry& registry, const ExecutorPools& pools,
                              std::shared_ptr<MapSources::State> state) {
    const std::string channel = kNativeFilesChannel;
    registry.bindTakingValueHandler(channel, "openMapSource",
                                    takingStateHandler(state, openMapSource));
    registry.bindValueHandler(channel, "renderMapTile", stateHandler(state, renderMapTile));
    ExecutorPool* tiles = pools.tiles.get();
    registry.bindReplyHandler(channel, "renderMapTiles",
                              [state, tiles](const EncodableValue& arguments, Reply reply) {
                                  if (tiles == nullptr) {
                                      reply.send(Outcome::failure("shutting down"));
                                      return;
                                  }
                                  renderMapTiles(state, *tiles, arguments, reply);
                              });
    registry.bindValueHandler(channel, "cancelMapTiles", stateHandler(state, cancelMapTiles));
    registry.bindValueHandler(channel, "closeMapSource", stateHandler(state, closeMapSource));
    registry.bindValueHandler(channel, "exportMapTiff", stateHandler(state, exportMapTiff));
    registry.bindValueHandler(channel, "saveMapTiff", stateHandler(state, saveMapTiff));
}

}  // namespace quillmark
