/*
 * Turns the stored fit of one joint into a result dialog and the dialog's buttons into a
 * JointResultChoice. The project is read while the input is put together; the builder then works
 * from its own copies. A chosen method and the step to the next sheet close the dialog with
 * different answers, and a plain close gives none. Acting on the answer is left to the caller, as
 * nothing here changes the project.
 */
#include "tools/map_splice/map_splice_joint_result.h"

#include <QVBoxLayout>
#include <any>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/kits/app_dialogs.h"
#include "tools/sheet_common/fit_result_dialog.h"
#include "tools/sheet_common/map_splice_model.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_seam_check.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {

const SpliceSheetLayer* nextJointOffer(const SpliceProject& project, std::int64_t shownSheetId) {
    const SpliceSheetLayer* next = nextSheetToJoin(project);
    // A null answer means no next name, which leaves the dialog's next label empty.
    if (!next || next->joined || next->id == shownSheetId) return nullptr;
    return next;
}

std::string nextJointButtonText(const std::string& sheetName) {
    return std::string(texts::kNextJointButtonStart) + sheetName + ")";
}

framework::Future<std::optional<JointResultChoice>> showJointResultDialog(
    QWidget* context, const SpliceProject& project, std::int64_t sheetId,
    std::optional<std::string> nextSheetName) {
    const auto joint = project.joints.find(sheetId);
    // The fit is dereferenced below, so a joint without one is answered at once with no choice.
    if (!context || joint == project.joints.end() || !joint->second.fit) {
        return framework::readyFuture(std::optional<JointResultChoice>());
    }
    const SpliceSheetLayer* sheet = project.findSheet(sheetId);
    FitResultDialogInput input;
    input.report = *joint->second.fit;
    input.wording = &spliceJointWording();
    // The dialog divides by canvas units per reference pixel.
    const double perUnit = project.referencePixelsPerUnit();
    // The scale is the inverse of pixels per unit: at 2 reference pixels per canvas unit it is
    // 0.5. At exactly 1 the input keeps its default.
    if (perUnit != 1) input.pixelScale = 1 / perUnit;
    input.feetPerUnit = groundFeetPerUnit(project);
    input.subtitle = QString::fromStdString(sheet ? sheet->name : std::string()) +
                     QString::fromUtf8(texts::kJointDoneSuffix);
    const QString nextLabel =
        nextSheetName ? QString::fromStdString(nextJointButtonText(*nextSheetName)) : QString();

    auto builder = [input, nextLabel](QWidget*) -> QWidget* {
        auto* dialog = new FitResultDialog(input, {}, nullptr, nextLabel);
        dialog->setAnswer([dialog](std::optional<RescAlignMode> mode) {
            // "ঠিক আছে" closes without an answer.
            framework::closeModal(dialog,
                                  mode ? std::any(JointResultChoice{*mode, false}) : std::any());
        });
        dialog->setOnNext([dialog] {
            // The method stays empty here, so the caller can tell this answer from a refit.
            framework::closeModal(dialog, std::any(JointResultChoice{std::nullopt, true}));
        });
        return dialog;
    };
    return showLightThemedDialogFor<JointResultChoice>(context, builder);
}

}  // namespace quillmark::sheets
