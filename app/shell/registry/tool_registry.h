#pragma once
// The tool registry: which screen each slug opens, with its constant arguments. Every tool slug
// is listed from the start; a tool whose screen is not part of this build yet has an empty
// builder, and the launcher refuses it with the unavailable-tool dialog rather than a blank page.
// Hand-offs build the same screens with other arguments; those builders belong to the senders.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/launcher/screen_builder.h"

namespace quillmark {

class ToolRegistry {
  public:
    explicit ToolRegistry(std::vector<std::pair<std::string, ScreenBuilder>> rows);
    // Every registered slug, in insertion order.
    std::vector<std::string> slugs() const;
    bool contains(const std::string& slug) const;
    // The slug's builder; empty when the slug is not registered or its screen is not built.
    ScreenBuilder builderFor(const std::string& slug) const;
    // Gives a registered slug its screen; false (and no change) for a slug that is not listed.
    bool setBuilder(const std::string& slug, ScreenBuilder builder);

  private:
    std::vector<std::pair<std::string, ScreenBuilder>> rows_;
};

// Builds the registry's rows (24 slugs; "mouza-map" is opened by the launcher by name).
ToolRegistry buildToolRegistry();
// The process-wide registry, built on first read.
const ToolRegistry& toolRegistry();
// Wires a built tool's screen into the process-wide registry while the program starts; false for
// a slug the registry does not list.
bool registerToolScreen(const std::string& slug, ScreenBuilder builder);

}  // namespace quillmark
