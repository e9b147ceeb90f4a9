#pragma once
// The runtime form of the stored curve of one side of the main boundary, and the map of them
// made from a project document.

#include <map>
#include <optional>

#include "shell/common/json_field_reader.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark::freeform {

struct ProjectDocument;
struct CurveSpec;

struct EdgeCurve {
    CurveType type = CurveType::arc;
    double t = 0.5;      // apex position as a fraction of the chord, start to end
    double sagitta = 0;  // signed bulge height in drawing units
    std::optional<CurveMeasurementMode> measurementMode;
    std::optional<double> originalSagitta;

    // A stored type "parabolic" gives parabolic, any other arc; a stored mode "midpoint" or
    // "skewed" gives that mode, any other none.
    static EdgeCurve fromRecord(const CurveSpec& stored);
    // {"type", "t", "sagitta", "measurementMode" when set, "originalSagitta" when set}.
    Json toJson() const;
    bool operator==(const EdgeCurve&) const = default;
};

// Edge index -> curve; an edge without an entry is straight.
using EdgeCurveMap = std::map<int, EdgeCurve>;

// The integer a curve key names: an optional sign and ASCII digits that fit an int; none for
// anything else ("x", "1.0", " 1", "").
std::optional<int> edgeIndexOfKey(const std::string& key);

// Every entry of the document's "curves" whose key reads as an integer, in the map's order (a
// later entry for the same index replaces an earlier one); other entries are skipped.
EdgeCurveMap edgeCurvesOf(const ProjectDocument& document);

}  // namespace quillmark::freeform
