#pragma once

#include <any>

namespace quillmark {

// Pops the top route of the root navigator when it is mounted and can pop; otherwise nothing.
// Takes (and ignores) one argument, so it can be wired as a callback directly.
void popRootRoute(const std::any& ignored = std::any());

}  // namespace quillmark
