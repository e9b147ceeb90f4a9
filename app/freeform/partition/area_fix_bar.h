#pragma once
// The area fix bar ("area-fix-bar") under the canvas while the "partition-area-fix" tool is open,
// and the area review card ("area-review-card") over the canvas while a review is stored. The bar
// holds the fixed sub-plot's label and close button, the method chips, in length mode the end
// chips with the length suggestion, the instruction and the apply button; it follows the
// workspace and shows nothing while its fix refers to no sub-plot.

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "framework/subscription.h"
#include "freeform/partition/area_fix_session.h"

class QHBoxLayout;
class QLabel;

namespace quillmark::kit {
class BarChip;
class FilledActionButton;
class PartitionBarFrame;
}  // namespace quillmark::kit

namespace quillmark::freeform {

using ::quillmark::kit::BarChip;
using ::quillmark::kit::FilledActionButton;
using ::quillmark::kit::PartitionBarFrame;

// The record of the open fix for a workspace (the tool's pick).
using AreaFixPickSlot = std::function<std::optional<AreaFixPick>&(FreeformWorkspace&)>;

inline constexpr const char* kAreaFixOffsetInstruction =
    "প্লটের যে বাহু(গুলো) নড়বে, ক্যানভাসে সেগুলোতে ট্যাপ করুন";
inline constexpr const char* kAreaFixLengthInstruction =
    "যে বাহুর দৈর্ঘ্য বদলাবেন সেটিতে ট্যাপ করুন। ১ ও ২ হলো বাহুটির দুই প্রান্ত।";

class AreaFixBar : public QWidget {
    Q_OBJECT
  public:
    AreaFixBar(FreeformWorkspace& workspace, AreaFixPickSlot pick, QWidget* parent = nullptr);
    ~AreaFixBar() override;
    // Brings every control up to date with the open fix; hidden without one.
    void refresh();

  private:
    std::optional<AreaFixPick>& state();

    FreeformWorkspace& workspace_;
    AreaFixPickSlot pick_;
    QLabel* title_ = nullptr;
    BarChip* offset_ = nullptr;
    BarChip* length_ = nullptr;
    BarChip* multi_ = nullptr;
    QWidget* endRow_ = nullptr;
    BarChip* endStart_ = nullptr;
    BarChip* endEnd_ = nullptr;
    BarChip* endBoth_ = nullptr;
    QLabel* suggestion_ = nullptr;
    QLabel* instruction_ = nullptr;
    FilledActionButton* apply_ = nullptr;
    // The suggestion solves every side at three ends; it is kept for the plot and revision it was
    // made for, so a repaint that changes neither does not solve again.
    std::optional<std::pair<std::int64_t, int>> suggestionFor_;
    framework::Subscription listening_;
};

// The review card: previous → new area, the link that keeps the previous area, and "ঠিক আছে".
class AreaReviewCard : public QWidget {
    Q_OBJECT
  public:
    AreaReviewCard(FreeformWorkspace& workspace, AreaFixPickSlot pick, QWidget* parent = nullptr);
    ~AreaReviewCard() override;
    void refresh();
    // The accent of the card now: green when the area did not shrink, amber when it did.
    std::optional<QColor> accentColor() const;

  private:
    void buildFrame(const QColor& accent);

    FreeformWorkspace& workspace_;
    AreaFixPickSlot pick_;
    QHBoxLayout* row_ = nullptr;
    PartitionBarFrame* frame_ = nullptr;
    QLabel* change_ = nullptr;
    QLabel* keep_ = nullptr;
    framework::Subscription listening_;
};

}  // namespace quillmark::freeform
