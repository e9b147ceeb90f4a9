#pragma once
// The easy workspace's two map slots: removing a map with what it does to the drawing (the only
// map takes the drawing with it; removing map 1 while map 2 exists makes map 2 the main map and
// carries the drawing over to its image), renaming, and the map manager dialog behind the
// toolbar button "ম্যাপ + −". Also the workspace's two small dialogs, the yes/no confirmation
// and the one-line text prompt.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/model/easy_document.h"
#include "framework/future.h"

class QWidget;

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

// Longest map name, in user-perceived characters.
inline constexpr int kMapNameLimit = 60;

// Applies `map` to every point of the drawing (plot corners and circle centres, the outline in
// progress, lines, texts, dimensions, markers, survey points' canvas positions, the survey
// frame's origin, the calibration reference) and multiplies circle radii by `factor`.
void mapAllPoints(EasyDrawing& drawing, const std::function<EasyPoint(EasyPoint)>& map,
                  double factor);

// Removes map `index` (nothing for an index outside the list): map 2 alone; the only map with
// the drawing (scale and history stay); map 1 while map 2 exists by promoting map 2 and moving
// the drawing onto its image. Closes the removed source; notifies.
void removeMap(EasyWorkspaceModel& model, int index);

// The first `limit` user-perceived characters of `text`.
QString firstCharacters(const QString& text, int limit);

// Renames map `index` from a typed answer: trimmed; an empty answer changes nothing; else the
// first 60 characters. True when renamed (listeners notified).
bool renameMap(EasyWorkspaceModel& model, int index, const QString& answer);

// The yes/no dialog: "বাতিল" false, "হ্যাঁ" true, any other closing false.
framework::Future<bool> confirmYesNo(QWidget* context, const QString& message);
// The one-line prompt: "ঠিক আছে" (or the field's submit) gives the text as typed, "বাতিল" or any
// other closing none.
framework::Future<std::optional<QString>> promptText(QWidget* context, const QString& title,
                                                     const QString& initial);

// Opens the map manager dialog; an add or a scale chosen in it runs after it has closed.
framework::Future<void> openMapManager(EasyWorkspace& workspace);

// The scale panel's choice lists: (value, label) with an extra first entry for a value that is
// not a preset (inches per mile written plainly in Bengali digits; a DPI with "EXIF শনাক্ত" or
// "অনুমানিত" by its source).
std::vector<std::pair<QString, QString>> mapScaleChoices(double inchPerMile);
std::vector<std::pair<QString, QString>> mapDpiChoices(int dpi, const std::string& dpiSource);
// The value text of a scale choice: a whole number without a fraction, else the shortest
// decimal that reads back to the same number.
QString plainNumberText(double value);

// The scale panel for map `target`: inches per mile and DPI from the presets (or the values
// found), applied to the map on "সেভ করুন"; completes when it closes.
framework::Future<void> openMapScalePanel(EasyWorkspace& workspace, int target = 0);
// The same panel; answers whether the scale was saved (false when it was cancelled).
framework::Future<bool> openMapScalePanelForLoad(EasyWorkspace& workspace, int target = 0);

// The toolbar's "Scale Set": with a map, the scale panel for map 1; after it closes the
// calibration hint and the autosave.
framework::Future<void> openScaleSet(EasyWorkspace& workspace);

}  // namespace quillmark::easy
