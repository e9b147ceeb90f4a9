#pragma once
// The installed package as the native side describes it, read from its reply.

#include <optional>
#include <string>

#include "shell/seams/native_call.h"

namespace quillmark {

// The package record the native side answers: its name and build number (both required; none
// when either is missing or not text) and its version when it gives one.
struct PackageReply {
    std::string name;
    std::string build;
    std::string version;
};
std::optional<PackageReply> readPackageReply(const NativeReply& answer);

}  // namespace quillmark
