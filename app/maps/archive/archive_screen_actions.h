#pragma once
// The archive screen's actions, each telling its outcome in the screen's floating message while
// the screen is shown: the favourite toggle, the removal of a saved map, the download with its
// dialog, the map preview, and the opening of the selected map.

#include "framework/future.h"
#include "maps/archive/mouza_archive_actions.h"
#include "maps/archive/mouza_saved_maps.h"

namespace quillmark {

class ArchiveScreenView;
class MapPreviewPage;

// Toggles the map's favourite: "প্রিয় ম্যাপে যোগ হয়েছে" / "প্রিয় ম্যাপ থেকে সরানো হয়েছে", or
// "প্রিয় ম্যাপ সেভ করা যায়নি" (the list as it was comes back, and the returned future fails).
framework::Future<void> toggleFavoriteMapWithNotice(ArchiveScreenView& screen,
                                                    const ArchiveMapFile& map);

// Removes the saved map and its file, then "সেভ ম্যাপ থেকে সরানো হয়েছে" (a missing file too).
framework::Future<void> removeSavedMapWithNotice(ArchiveScreenView& screen,
                                                 const SavedMouzaMap& saved);

// Downloads the map to the save location under the download dialog; the dialog closes before
// the outcome message (none on success). Never fails.
framework::Future<void> downloadArchiveMap(ArchiveScreenView& screen, const ArchiveMapFile& map);

// Pushes the map's preview over the screen's navigator; the page follows the favourite list.
// It offers the favourite toggle only when no tool opened the archive to pick a map. Completes
// when the page has closed; fails when there is no navigator above the screen.
framework::Future<void> openArchiveMapPreview(ArchiveScreenView& screen, const ArchiveMapFile& map);

// Opens the entry at the screen's selected index when it holds a map; true when it did.
framework::Future<bool> openSelectedArchiveMap(ArchiveScreenView& screen);

}  // namespace quillmark
