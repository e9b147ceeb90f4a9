#include "embedding/encodable_value.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/imaging/polygon_inspection_logic.h"

namespace quillmark {

// Runs on the worker pool; every failure (bad rings, GEOS refusals) is thrown with its message
// and answered with the method's failure code by the dispatcher.
void registerInspectPolygon(ChannelRegistry& registry) {
    registry.bindValueHandler("quillmark/native_files", "inspectPolygon",
                              [](const embedding::EncodableValue& arguments) {
                                  return Outcome::success(inspectPolygon(arguments));
                              });
}

}  // namespace quillmark
