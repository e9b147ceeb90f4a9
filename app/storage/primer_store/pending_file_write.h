#pragma once
// The local autosave bundle's write: the bytes go whole to "<name>.pending" beside the target,
// are flushed to the disk, and the file is then renamed over the target in one step, so the
// target holds either the old bundle or the new one, never part of one.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::primer_store {

// Writes `bytes` to folder + "/" + key + ".pending", flushes it and renames it to
// folder + "/" + key + ".qmk", on a worker. Fails with the std::system_error of the failed step;
// the old ".qmk" is then untouched and a half-written ".pending" is removed.
framework::Future<void> writeThroughPending(std::string folder, std::string key,
                                            std::vector<std::uint8_t> bytes);

// The same, synchronously (the worker's body).
void writeThroughPendingNow(const std::string& folder, const std::string& key,
                            const std::vector<std::uint8_t>& bytes);

}  // namespace quillmark::primer_store
