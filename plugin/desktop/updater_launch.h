#pragma once
// Starts a checked installer from the very descriptor that was checked, never by its name and
// never through a shell, in a session of its own so that it outlives the application.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quillmark {

// The started process's id, or the error number of the failed start.
struct LaunchError {
    int error = 0;
};
std::variant<int64_t, LaunchError> launchInstallerFromDescriptor(
    int fd, const std::vector<std::string>& argv, const std::string& workingFolder);

}  // namespace quillmark
