#pragma once
// What the runner handed the application library at start: the messenger for channels to the
// native side, the entry-point arguments and the asset folder.

#include <string>
#include <vector>

namespace quillmark::embedding {
class BinaryMessenger;
}

namespace quillmark {

struct AppHost {
    embedding::BinaryMessenger* messenger = nullptr;
    std::vector<std::string> arguments;
    std::string assetsPath;
};

// The process-wide record, filled by the entry point and emptied at shutdown.
AppHost& appHost();

}  // namespace quillmark
