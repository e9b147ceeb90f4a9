#pragma once
// The traced vertex whose drag grip the map underlay shows: a vertex of one mouza plot, chosen by
// a long press on it. Choosing it selects the same vertex in the map underlay's own record, the
// one the trace tool's tap sets and the trace layer rings.

#include <optional>
#include <string>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kMouzaVertexSelectionAttachment = "freeform-mouza-vertex";

struct MouzaVertexRef {
    int vertex = 0;
    // The mouza plot's id; empty when the plot has none.
    std::string plotId;
    bool operator==(const MouzaVertexRef&) const = default;
};

struct MouzaVertexSelection {
    std::optional<MouzaVertexRef> selectedVertex;
};

MouzaVertexSelection& mouzaVertexSelectionOf(FreeformWorkspace& workspace);

// Stores the selected vertex (none clears it) and tells the map underlay's listeners.
void setSelectedMouzaVertex(FreeformWorkspace& workspace, std::optional<MouzaVertexRef> vertex);

}  // namespace quillmark::freeform
