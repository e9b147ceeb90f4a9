#pragma once
// Writing the Freeform workspace settings: their JSON form (every key, with the three version
// markers the reader compares) and their storage under "quillmark_settings".

#include "framework/future.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

class ProjectStore;

inline constexpr int kRoadViewDefaultVersion = 3;
inline constexpr int kLineColorDefaultVersion = 1;
inline constexpr int kGeometryDisplayDefaultVersion = 1;

Json workspaceSettingsToJson(const WorkspaceSettings& settings);

// Writes the settings as compact JSON text into the store; callers need not wait.
framework::Future<void> storeWorkspaceSettings(ProjectStore& store,
                                               const WorkspaceSettings& settings);

// The stored settings, or the defaults when nothing readable is stored.
WorkspaceSettings loadWorkspaceSettings(ProjectStore& store);

// Copies the display part of the settings into the document's "areaDisplay" (created when
// missing; its unknown keys stay).
void copyDisplaySettingsToDocument(const WorkspaceSettings& settings, ProjectDocument& document);
// Takes the document's display part over into the settings, as a loaded project asks.
void takeDocumentDisplaySettings(const ProjectDocument& document, WorkspaceSettings& settings);

}  // namespace quillmark::freeform
