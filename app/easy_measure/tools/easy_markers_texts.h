#pragma once
// What a tap of the marker, text and circle tools and of paste creates on the easy workspace's
// canvas: a marker, a free text through its small dialog, a circle of a typed radius through its
// dialog, and a copy of the copied items centred on the tapped point. Positions are map pixels;
// typed lengths are feet and inches.

#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

class QWidget;

namespace quillmark::easy {

inline constexpr double kTextSizeMin = 8;
inline constexpr double kTextSizeMax = 200;
inline constexpr double kTextSizeDefault = 20;

// prefix + epoch milliseconds + "-" + a uniform random integer below `bound` in base 36.
std::string newItemId(const std::string& prefix, std::uint32_t bound);
// A marker id ("marker-", random part below 2^20) and a dimension id ("dim-", below 2^24).
std::string newMarkerId();
std::string newDimensionId();
// A number as typed, in ASCII digits: "0" for a value that is not a finite number, whole numbers
// without a point, others as the shortest text that reads back to the same double.
QString formatNumberPlain(double value);

// Appends a marker (colour "#f59e0b") at the point and records "Marker যোগ".
void addMarker(EasyWorkspaceModel& model, EasyPoint position);
// Appends a text in the display settings' text colour, its size clamped to 8..200, and records
// "টেক্সট যোগ".
void addText(EasyWorkspaceModel& model, EasyPoint position, const std::string& text, double size);
// The size the text dialog reads from its field: the whole part of the number; 20 when nothing
// readable or 0; then clamped to 8..200.
double textDialogSize(const QString& text);
// A typed feet or inches value: the number read (Bengali or ASCII digits), 0 when unreadable.
double typedLength(const QString& text);

// The circle of radius feet + inches / 12 around the pending centre (`circleInProgress`), named
// "বৃত্ত " and the next circle number: appended, the pending centre dropped, the tool back to
// pan, the hint with the radius as typed. None (nothing changed) without a pending centre, for a
// radius that is not positive, or when the drawing has no usable scale.
std::optional<int> createCircle(EasyWorkspaceModel& model, double feet, double inches);

// Appends a copy of every clipboard item moved so that the mean of all their points lies on the
// target; plots are renamed "<name> কপি", dimensions get new ids and no plot tie. Records
// "Paste"; false (nothing changed) when the clipboard gives no point.
bool pasteAt(EasyWorkspaceModel& model, EasyPoint target);

// The text dialog for a text at the point; completes when it closes.
framework::Future<void> showAddTextDialog(QWidget* context,
                                          const std::shared_ptr<EasyWorkspaceModel>& model,
                                          EasyPoint position);
// The circle radius dialog for the pending centre; completes when it closes. A cancel or a
// dismissal drops the pending centre.
framework::Future<void> showCircleDialog(QWidget* context,
                                         const std::shared_ptr<EasyWorkspaceModel>& model);

}  // namespace quillmark::easy
