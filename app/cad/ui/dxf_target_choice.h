#pragma once
// "DXF কোথায় খুলবেন?": the bottom sheet that asks which tool gets a DXF opened from outside the
// program. Each row names a tool; tapping it closes the sheet with the tool's slug, dismissing
// the sheet answers none. Only tools that this build can open are offered: a tool counts when a
// screen for hand-offs is registered under its slug.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/files/file_picking.h"

class QWidget;

namespace quillmark::cad {

enum class DxfChoiceIcon { touchApp, architecture, split };

struct DxfOpenChoice {
    std::string slug;
    DxfChoiceIcon icon;
    QString title;
    QString subtitle;
};

// Every tool a DXF can go to, in the order offered.
const std::vector<DxfOpenChoice>& dxfOpenChoices();
// The choices whose tool has a hand-off screen in this build, in the same order.
std::vector<DxfOpenChoice> availableDxfOpenChoices();

// One tappable row (key "dxf-open-" and the slug): icon, bold title over subtitle, chevron.
QWidget* dxfOpenChoice(const DxfOpenChoice& choice, QWidget* parent = nullptr);
// The sheet's content (the title, the file's name on one line, the rows).
QWidget* dxfOpenSheet(const storage::PickedFile& file, const std::vector<DxfOpenChoice>& rows,
                      QWidget* parent = nullptr);

// Shows the sheet (key "dxf-open-sheet") over the navigator of `context` with the available
// rows; the chosen slug, or none when dismissed, without a navigator or without any tool.
framework::Future<std::optional<std::string>> chooseDxfTarget(QWidget* context,
                                                              const storage::PickedFile& file);

}  // namespace quillmark::cad
