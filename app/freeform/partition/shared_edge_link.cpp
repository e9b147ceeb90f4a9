/*
 * Builds the same one-line log text as the struct's own text(), so a change of format must be made
 * in both.
 */
#include "freeform/partition/shared_edge_link.h"

namespace quillmark::freeform {

std::string sharedEdgeLinkText(const SharedEdgeLink& link) {
    return "SharedEdgeLink(" + std::to_string(link.fromPlot) + " -> " +
           std::to_string(link.toPlot) + ":" + std::to_string(link.edge) +
           " rev=" + (link.reversed ? "true" : "false") + ")";
}

}  // namespace quillmark::freeform
