#pragma once
// The licence notices of the libraries that the native plug-in uses and of the Bengali text
// conversion, assembled from the licence texts shipped as assets and added to the licence list
// once per process (the measuring editor registers them when it first starts).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/settings/licence_registry.h"

namespace quillmark {

// One notice: its package name, the text before the first asset, and the assets joined by a
// blank line.
struct LicenceNoticeSource {
    std::string package;
    std::string lead;
    std::vector<std::string> assets;  // asset keys ("assets/cad/LICENSE-ZLIB.txt")
};

// The notices in the order they are listed, with the versions this build uses.
const std::vector<LicenceNoticeSource>& licenceNoticeSources();

// Reads an asset's text by key; none when it is missing. Called off the UI thread.
using AssetTextReader = std::function<std::optional<std::string>(const std::string& key)>;

// Replaces the reader (tests); an empty function restores the default, which reads the key below
// the program's asset folder (AppHost).
void setLicenceAssetReader(AssetTextReader reader);

// The collector: delivers the notices in order, each once its assets are read; a missing asset
// fails the collector at that notice.
LicenceCollector licenceNoticeCollector();

// Adds the collector to the licence list on its first call; later calls do nothing.
void registerLibraryNotices();

}  // namespace quillmark
