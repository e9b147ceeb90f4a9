#pragma once
// What Map Splice's erase button asks: the sheet to erase on (or, once sheets are joined, the
// combined view of every visible sheet) and whether to erase by finger strokes or by enclosing an
// area with tapped corners.

#include <cstdint>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_erasing.h"
#include "tools/sheet_common/sheet_project.h"

class QWidget;

namespace quillmark::sheets {

// The answer: finger strokes (the brush) or an enclosed area (the pen), on one sheet or, when
// none, on the combined view.
struct EraseTargetChoice {
    bool handErase = true;
    std::optional<std::int64_t> target;
    friend bool operator==(const EraseTargetChoice&, const EraseTargetChoice&) = default;
};

// The dialog's inputs gathered from the project.
struct EraseTargetInputs {
    // The sheets with an image, in project order.
    std::vector<EraseMapChoice> sheets;
    // The selected sheet when it has an image, else the first sheet with an image, else none.
    std::optional<std::int64_t> target;
    // Some sheet is joined, or the project is bound: the combined view is offered.
    bool joined = false;
};
EraseTargetInputs eraseTargetInputs(const SpliceProject& project);

// "ইরেজ পদ্ধতি" on the inputs; none when cancelled or dismissed.
framework::Future<std::optional<EraseTargetChoice>> showEraseTargetDialog(
    QWidget* context, const EraseTargetInputs& inputs);

}  // namespace quillmark::sheets
