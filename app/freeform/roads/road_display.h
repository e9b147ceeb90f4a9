#pragma once
// The three ways roads are shown ("road": bands, "guided": one guide per road or network with its
// text scaled by the road's `guidedFontScale`, "hidden": not drawn) and the guided text size.
// The mode is a view setting (never an undo step); the text size is stored in each road record.

#include <optional>
#include <string>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kRoadModeRoad = "road";
inline constexpr const char* kRoadModeGuided = "guided";
inline constexpr const char* kRoadModeHidden = "hidden";

inline constexpr double kGuidedFontScaleMin = 0.55;
inline constexpr double kGuidedFontScaleMax = 4.0;

inline constexpr const char* kGuidedFontResetToast = "Guided Road লেখার সাইজ reset হয়েছে।";

bool isRoadDisplayMode(const std::string& mode);

// Whether the workspace has the view settings group (the settings group, whose panel shows and
// chooses the current road view; it registers the command that opens that panel). With it the mode
// lives with that group; without it in the road tools' state.
bool viewSettingsGroupInstalled(const FreeformWorkspace& workspace);

// The road display mode now: with the view settings group its current view (else the stored
// default); without it the road tools' mode (else the stored default).
std::string roadDisplayModeOf(const FreeformWorkspace& workspace);

// Sets the mode (any other text is ignored), counts the change and shows the mode's info toast.
void setRoadDisplayMode(FreeformWorkspace& workspace, const std::string& mode);
// The same change without its toast: the view-settings group keeps the mode when it is
// installed, else the road tools do; the change is counted either way.
void applyRoadDisplayMode(FreeformWorkspace& workspace, const std::string& mode);
// The info toast of a mode; empty for a text that is no mode.
std::string roadDisplayModeToast(const std::string& mode);
// "road" from "guided", "guided" from anything else.
std::string toggledRoadDisplayMode(const std::string& current);

// The guided text scale for `percent`: p / 100, 1 for 0 or NaN, kept within [0.55, 4].
double guidedFontScaleForPercent(double percent);
// Every road of the document gets that scale; the change is counted. No toast.
void setGuidedFontPercent(FreeformWorkspace& workspace, double percent);
// The roads of the network of road `itemIndex` get its scale plus `step` (kept within
// [0.55, 4]), with the toast "Road লেখা <percent>%". Nothing when the item is no road.
void stepGuidedFontScale(FreeformWorkspace& workspace, int itemIndex, double step);
// As the step, with the scale 1 and the reset toast.
void resetGuidedFontScale(FreeformWorkspace& workspace, int itemIndex);
// "Road লেখা " and the scale in percent, rounded half up, in Bengali digits, and "%".
std::string guidedFontScaleToast(double scale);

// Reads a command argument: an integer, or a text of an integer (Bengali or Latin digits).
std::optional<int> integerArgumentText(const std::string& text);

}  // namespace quillmark::freeform
