#pragma once
// Map Splice's joint result dialog: the fit of one joint (points used, RMSE in reference-sheet
// pixels and feet, grade, every point's error, the scale and distortion notes), the choice of
// another fit method and the step to the next sheet that still has to be joined.

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/future.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// The user's answer: fit again with `method`, or go on to the next sheet.
struct JointResultChoice {
    std::optional<RescAlignMode> method;
    bool next = false;
};

// The sheet the dialog offers to join next: the next sheet to join when it is not joined yet and
// is not the sheet just shown.
const SpliceSheetLayer* nextJointOffer(const SpliceProject& project, std::int64_t shownSheetId);

// "পরের সিট জয়েন্ট করুন (<name>)".
std::string nextJointButtonText(const std::string& sheetName);

// Opens the dialog for the joint of the sheet (nothing to answer without that joint or its fit);
// answers the choice, or none when it was closed otherwise.
framework::Future<std::optional<JointResultChoice>> showJointResultDialog(
    QWidget* context, const SpliceProject& project, std::int64_t sheetId,
    std::optional<std::string> nextSheetName);

}  // namespace quillmark::sheets
