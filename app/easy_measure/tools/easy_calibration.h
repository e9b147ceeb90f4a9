#pragma once
// Calibration of the easy workspace's scale by hand: the user marks two points on the map and
// gives the real distance between them in feet; the drawing's feet per pixel (and map 1's scale)
// follow. The two points live in the model while the tool "calibrate" runs; the last
// calibration is kept as the drawing's reference line. A calibration records no history entry.

#include <QWidget>

#include "easy_measure/model/easy_document.h"
#include "framework/future.h"

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

// Points closer than this (map pixels) are refused.
inline constexpr double kMinCalibrationPixels = 5.0;

// Adds a calibration point while fewer than two are placed; false (nothing added) otherwise.
// Notifies.
bool addCalibrationPoint(EasyWorkspaceModel& model, EasyPoint point);

// Distance in map pixels between the two calibration points; none unless exactly two.
std::optional<double> calibrationDistance(const EasyWorkspaceModel& model);

// Writes the scale: feet per pixel = feet ÷ distance, map 1's fpp the same (map 2 keeps its
// scale and is resized to it), the reference line, the points emptied, the tool "draw", the
// hint "✓ ক্যালিব্রেশন সম্পন্ন!". False (nothing changed) with fewer than two points, a value
// not above 0 or points closer than 5 pixels.
bool applyCalibration(EasyWorkspaceModel& model, double feet);

// The calibrate row's "এই লাইনের দৈর্ঘ্য লিখুন": refuses points closer than 5 pixels, else
// waits for the real-distance dialog; schedules the autosave afterwards.
framework::Future<void> openCalibrationLength(EasyWorkspace& workspace);
// Checks the points and shows the real-distance dialog; completes when it closes.
framework::Future<void> showCalibrationLengthDialog(EasyWorkspace& workspace);
// The real-distance dialog's confirm action (its button and the field's submit key), `dialog`
// being the dialog's own widget: fewer than two points give a hint and keep the dialog; an
// unreadable or non-positive entry opens the small error dialog over it; points closer than the
// least distance give a hint; otherwise the dialog closes and the scale is written.
void applyCalibrationLength(EasyWorkspace& workspace, QWidget* dialog);

// The calibrate row of the tool mode bar: the hint by the number of points, the length button
// (active with two points) and the close button.
QWidget* buildCalibrateRow(EasyWorkspace& workspace);

}  // namespace quillmark::easy
