#pragma once
// Two-point alignment of a map layer: two base points on the map and the two places where they
// belong are tapped with the map alignment tool; the map is then moved and turned (and, when
// allowed, scaled) so that the first base point lands on the first place and the second lies on
// the line towards the second place (on it, with scaling). The user reviews the change and
// applies it as one undo step, places the targets again, or cancels.
//
// The tap list is the editor's picked points: base point 1, base point 2, place 1, place 2.
// The running alignment is kept in the state's `mapAlignment` (which layer), with
// `alignmentAutoBasePoints` and `alignmentMayChangeScale`.

#include <QString>
#include <optional>
#include <string>

#include "framework/future.h"
#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

inline constexpr const char* kAlignNeedsMap = "আগে ম্যাপ যোগ করুন";
inline constexpr const char* kAlignSamePoint = "দ্বিতীয় পয়েন্ট প্রথমটির থেকে আলাদা জায়গায় দিন";
inline constexpr const char* kAlignNoFit = "বেস পয়েন্ট মেলানো যায়নি, আবার বসান";
inline constexpr const char* kAlignUndoLabel = "ম্যাপ মেলানো";
inline constexpr const char* kAlignLargeChange =
    "স্কেল অনেক বদলাচ্ছে। বেস পয়েন্ট ঠিক আছে কি না দেখে নিন।";
// Two taps of a pair closer than this are the same spot.
inline constexpr double kAlignSamePointDistance = 0.001;
// Shorter pairs (or pairs that are not finite) give no fit.
inline constexpr double kAlignShortestPair = 1e-9;

// A layer's placement seen from its centre: the centre of its rectangle, its drawn size and its
// rotation in degrees about the centre (y pointing down).
struct MapLayerPose {
    MeasurePoint centre{0, 0};
    double width = 0;
    double height = 0;
    double rotationDeg = 0;

    static MapLayerPose of(const MeasureMapLayer& layer);
    // A point given relative to the centre in the layer's own axes, on the canvas.
    MeasurePoint toCanvas(MeasurePoint local) const;
    // Centre minus half the size.
    MeasurePoint topLeft() const;
};

struct MapAlignFit {
    MapLayerPose placement;
    double rotationChangeDeg = 0;  // in (−180, 180]
    double scale = 1;
    double mismatch = 0;  // of the second base point, in canvas units
};

// The fit that takes a1 to b1 and a2 towards b2 (onto it with `withScale`); none when a pair is
// shorter than 1e-9 or not finite.
std::optional<MapAlignFit> fitTwoPointAlignment(const MapLayerPose& placement, MeasurePoint a1,
                                                MeasurePoint a2, MeasurePoint b1, MeasurePoint b2,
                                                bool withScale);

// The two bottom corners of the layer as drawn (bottom-left first).
std::pair<MeasurePoint, MeasurePoint> mapBottomCorners(const MeasureMapLayer& layer);

// The hint for the number of points in the tap list.
QString mapAlignPrompt(const MeasureEditorState& state);

// The index of the layer being aligned; none when no alignment runs or the layer is gone.
std::optional<std::size_t> alignedMapLayer(const MeasureEditorState& state);

// Stores the layer and both flags, puts the automatic base points in the tap list and sets the
// hint. The tool must already be the map alignment tool.
void beginMapAlign(MeasureEditorState& state, std::size_t layer, bool automatic, bool withScale);

// Puts the fitted placement on the layer: top-left, size and rotation; with scale the layer's
// stored "nativeScaleInches" goes, since its paper scale no longer holds.
void applyMapAlignFit(MeasureMapLayer& layer, const MapAlignFit& fit, bool withScale);

enum class MapAlignAnswer { apply, retry, cancel };
struct MapAlignMode {
    bool automatic = true;
    bool withScale = false;
};

// The questions of the alignment over the editor's view. Each completes with none when
// dismissed.
// "কোন ম্যাপটি সরাবেন?" ("map-align-choose"; rows "map-align-choose-<i>",
// "map-align-choose-cancel").
framework::Future<std::optional<std::size_t>> chooseMapToAlign(MeasureEditorState& state);
// "ম্যাপ মেলান" ("map-align-mode"; switch "map-align-with-scale", buttons "map-align-mode-cancel",
// "map-align-manual", "map-align-auto").
framework::Future<std::optional<MapAlignMode>> askAlignMode(MeasureEditorState& state,
                                                            const std::string& layerName);
// "মেলানো দেখুন" ("map-align-review"; values "map-align-rotation", "map-align-scale",
// "map-align-mismatch", the note "map-align-warning"; buttons "map-align-cancel",
// "map-align-retry", "map-align-apply").
framework::Future<std::optional<MapAlignAnswer>> showMapAlignReview(MeasureEditorState& state,
                                                                    const std::string& layerName,
                                                                    const MapAlignFit& fit,
                                                                    bool withScale);

// The command "ম্যাপ মেলান": picks the layer (the selected one, the only one, else asks), asks the
// mode, switches to the map alignment tool and begins. Without map layers an error toast.
framework::Future<void> startMapAlign(MeasureEditorState& state);

// One snapped tap of the map alignment tool; the fourth point leads to finishMapAlign.
framework::Future<void> mapAlignTap(MeasureEditorState& state, MeasurePoint point);

// Fits the four points, shows the review and acts on its answer.
framework::Future<void> finishMapAlign(MeasureEditorState& state);

// Registers mapAlignTap as the map alignment tool's tap handler of every editor.
void installMapAlignTool();

}  // namespace quillmark::primer
