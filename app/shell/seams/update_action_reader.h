#pragma once
// Reading the card (UpdateAction) that a release verdict or warning carries, from its JSON form.

#include <nlohmann/json_fwd.hpp>
#include <optional>

#include "shell/seams/release_status.h"

namespace quillmark {

// A card when the value is an object whose "title", as text and trimmed, is not empty. Texts are
// the values as text (absent or null: empty); "action" is "warn" only for exactly "warn"; "url"
// is kept only when isAllowedUpdateLink accepts it; "block_at" gives a time only for a number
// above 0, truncated to whole seconds since the epoch.
std::optional<UpdateAction> readUpdateAction(const nlohmann::ordered_json& value);

// The stored verdict's file in the app data folder.
inline constexpr const char* releaseControlFile = "/release_control.json";

}  // namespace quillmark
