#pragma once
// The export and print dialog of the joined sheets: format, PDF quality, resolution chips with a
// recommendation, custom DPI, JPEG quality and the legend switch, with the live pixel size, paper
// size at the map's real scale and estimated file size. Controls are found by their keys
// ("sheet-export-…").

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_export_options.h"

namespace quillmark::sheets {

// The user's choice, or none when the dialog was left with "পিছনে" or dismissed.
// The height that a dialog which rebuilds itself on every choice keeps while it is open, so that
// no choice moves its buttons under the pointer: the tallest of its variants and of what it has
// shown, made up by a spare space under its last row. The space lies inside the dialog's
// scrolling content, so a dialog that the window cuts short keeps its buttons in view.
struct KeptDialogHeight {
    int reserve = 0;
    QPointer<QWidget> spare;
    // The spare space to put last in a new frame's content.
    QWidget* newSpare();
    // Sizes the spare space of `frame`, just placed in the shown `holder`, to make up the
    // reserve.
    void fit(QWidget* holder, QWidget* frame);
};

// Once the dialog is first shown, lays out each of its variants (built by `buildVariants` as the
// dialog's frame for one choice) at the dialog's width and answers the tallest height. Tried
// again on the next turns while the holder is not shown yet.
void reserveTallestVariant(QWidget* holder, std::function<std::vector<QWidget*>()> buildVariants,
                           std::function<void(int)> onTallest, int tries = 20);

framework::Future<std::optional<SheetExportChoice>> showSheetExportDialog(
    QWidget* context, const SpliceProject& project, const SheetRect& region, bool legendOffered,
    bool printMode = false);

}  // namespace quillmark::sheets
