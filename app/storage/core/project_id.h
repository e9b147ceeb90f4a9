#pragma once
// Identities of measuring projects.

#include <string>

namespace quillmark::storage {

// 16 bytes from the system's secure random source as 32 lowercase hexadecimal digits. Throws
// std::system_error when the system cannot give random bytes.
std::string newProjectId();

}  // namespace quillmark::storage
