#pragma once
// The tools guide of the sheet tools: six titled sections of short cards, each naming a feature
// and telling in a sentence or two how to use it. One fixed guide per tool.

#include <QWidget>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_text_presets.h"

namespace quillmark::sheets {

struct GuideItem {
    std::string title;
    std::string text;
};
struct GuideSection {
    std::string title;
    std::vector<GuideItem> items;
};

const std::vector<GuideSection>& sheetToolGuide(SheetToolKind tool);

// The guide of the tool in a tall bottom sheet; completes when it closes.
framework::Future<void> showSheetToolGuide(QWidget* context, SheetToolKind tool);

}  // namespace quillmark::sheets
