#pragma once
// Opening an address in the desktop's external application (the user's browser, or the program
// registered for the address) through the runner's URL launcher.

#include <functional>
#include <string>

#include "framework/future.h"

namespace quillmark {

// Answers true when the address was opened; failures of the launcher pass to the caller.
framework::Future<bool> launchExternal(const std::string& address);

// Replaces the launcher (tests, other front ends); an empty function restores the runner's.
using ExternalLauncher = std::function<framework::Future<bool>(const std::string& address)>;
void setExternalLauncher(ExternalLauncher launcher);

}  // namespace quillmark
