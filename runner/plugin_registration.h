#pragma once
// The plug-ins the runner registers with the engine, in order: the program's own native
// plug-in library first, then the platform plug-ins of ours.

#include "embedding/plugin_registrar.h"

namespace quillmark::embedding {
class Engine;
}

namespace quillmark::runner {

// The C registration function of the program's plug-in library.
using ProgramPluginRegistration = void (*)(QuillmarkDesktopPluginRegistrarRef registrar);
inline constexpr const char* kProgramPluginName = "QuillmarkWindowsPluginCApi";

// Registers the plug-ins; checks no result. A null `programPlugin` leaves the program's plug-in
// out (tests that stand in for it).
void registerPlugins(embedding::Engine& engine, ProgramPluginRegistration programPlugin);

}  // namespace quillmark::runner
