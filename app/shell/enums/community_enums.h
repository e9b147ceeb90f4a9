#pragma once

// Enumerations of updates, notices and the community.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
namespace updates {
/// Progress of installing an update.
/// Its text form keeps the leading underscore: _InstallPhase.downloading.
enum class InstallPhase { downloading, verifying, launching };
}  // namespace updates
QM_ENUM_NAMES(updates::InstallPhase, "_InstallPhase", "downloading", "verifying", "launching")

/// Order of a review list; carries a key and a label.
enum class ReviewSort { top, latest, oldest };
QM_ENUM_NAMES(ReviewSort, "ReviewSort", "top", "latest", "oldest")

/// Fixed data of each ReviewSort value.
struct ReviewSortData {
    std::string_view key;
    std::string_view label;
};
const ReviewSortData& dataOf(ReviewSort value);

/// State of the tutorial video catalogue.
enum class TutorialStatus { loading, ready, unavailable, offline };
QM_ENUM_NAMES(TutorialStatus, "TutorialStatus", "loading", "ready", "unavailable", "offline")

}  // namespace quillmark
