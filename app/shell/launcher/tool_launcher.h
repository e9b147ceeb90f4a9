#pragma once
// Opening tools. Every tool screen opens through here: from the catalogue (home tiles, recent
// tools, search, all-tools page) or from code with work handed over. Both entry points apply the
// same gates in a fixed order (the release-control verdict, then the tool's server status),
// record the tool as recently used, and hand the opening itself to `openTool`, which shows the
// tool as a page route named "/tool/<slug>" or as a tool session in the tool tabs.

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "shell/launcher/screen_builder.h"
#include "shell/registry/tool_catalog.h"

class QWidget;

namespace quillmark {

class ToolRegistry;
class ToolSessionManager;
struct ToolSession;

// Opens a tool the user chose from the catalogue: switches to its running session when one
// runs, opens it, opens the mouza map archive, or shows the coming-soon page; a tool switched off
// by its status is refused with the unavailable dialog.
// Completes when the decision is carried out, not when the tool closes.
framework::Future<void> launchToolFromCatalog(QWidget* context, const ToolCatalogEntry& entry);

// Opens `slug` with a builder that carries the handed-over work; answers the tool's result, or
// an empty value when nothing opened. `statusSlug` names the tool whose status gates the opening
// when that is not the target (the sender of a Print Desk hand-off).
framework::Future<std::any> openToolWithPayload(
    QWidget* context, const std::string& slug, ScreenBuilder builder,
    const std::optional<std::string>& statusSlug = std::nullopt);

// Shows the tool: as a tool session when the tool tabs run and the live-tools preference is on,
// else as a page route "/tool/<slug>" on the context's navigator. The screen sits in a tool
// scope and, when `themed`, in the light app theme. Answers the tool's result.
framework::Future<std::any> openTool(QWidget* context, const std::string& slug,
                                     ScreenBuilder builder, bool themed = true);

// Starts a tool session (trimming the oldest background sessions first) and answers its result.
framework::Future<std::any> openSession(const std::shared_ptr<ToolSession>& opener,
                                        ScreenBuilder builder, const std::string& slug,
                                        ToolSessionManager& manager);

// The route name of a tool opened as a page: "/tool/" followed by the slug.
std::string toolRouteName(const std::string& slug);

// Where the catalogue's "mouza-map" entry opens: the mouza map archive in browse mode, filled in
// by the map archive when it is part of the build. While it is empty the entry shows the
// coming-soon page, like every tool whose screen is not built yet.
void setMouzaMapArchiveBuilder(ScreenBuilder builder);
const ScreenBuilder& mouzaMapArchiveBuilder();

// The registry the catalogue launcher reads: the process-wide one unless another is set (null
// goes back to it). The set registry must outlive its use.
void setLauncherToolRegistry(const ToolRegistry* registry);

// Up to this many sessions run at once: opening one more first closes the least recently
// used background session.
inline constexpr int kMaxToolSessions = 6;

}  // namespace quillmark
