/*
 * Writes the problem's enum name, or ready when none is set; `until` is left out.
 */
#include "maps/model/google_tiles_status.h"

#include "shell/enums/enum_names.h"

namespace quillmark::maps {

std::string GoogleTilesStatus::toString() const {
    const std::string state = problem ? std::string(enumName(*problem)) : std::string("ready");
    return "GoogleTilesStatus(" + state + ")";
}

}  // namespace quillmark::maps
