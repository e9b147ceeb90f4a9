#pragma once
// Picking one map of the mouza map archive for a tool: the archive opens in its picking mode on
// top of the tool, and the chosen map is fetched afterwards (offline copy or cloud download), so
// that the tool can show its own loading message in between.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/archive/mouza_archive_browser.h"

class QWidget;

namespace quillmark {

// Pushes the archive in picking mode over `context`'s navigator and answers the chosen map;
// none when the archive was closed without a choice or there is no navigator.
framework::Future<std::optional<ArchivePick>> pickMapFromArchive(QWidget* context);

// The chosen map's bytes through the app-wide downloader; fails with the download's own error
// (MapDownloadError, whose message is meant for the user) when the map cannot be had.
framework::Future<std::vector<std::uint8_t>> downloadArchivePick(const ArchivePick& pick);

}  // namespace quillmark
