#include "freeform/choice/area_preview_card.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "framework/keys.h"
#include "freeform/measure/area_display_text.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/elided_lines_label.h"

namespace quillmark::freeform {

namespace {

struct CardUnit {
    const char* key;
    const char* label;
};

// The units offered by the card, in the order the drop-down lists them.
constexpr std::array<CardUnit, 6> kCardUnits{{{"sqft", "বর্গফুট"},
                                              {"decimal", "শতক"},
                                              {"acre", "একর"},
                                              {"katha", "কাঠা"},
                                              {"bigha", "বিঘা"},
                                              {"hectare", "হেক্টর"}}};

constexpr int kHintMaxWidth = 300;

// The hint asks for the width of its whole text up to 300, so that a card placed at its own
// size gives the two lines that room; a narrower card still ends the second line in an ellipsis.
class HintLabel : public kit::ElidedLinesLabel {
  public:
    HintLabel(const QString& text, QWidget* parent) : ElidedLinesLabel(text, 2, parent) {}

    QSize sizeHint() const override {
        ensurePolished();
        const int whole = static_cast<int>(
            std::ceil(QFontMetricsF(font()).horizontalAdvance(fullText())));
        const int width = std::clamp(whole, 1, kHintMaxWidth);
        return {width, heightForWidth(width)};
    }
};

// The drop-down row of a unit key; any unknown key is shown as the decimal.
int unitRow(const std::string& key) {
    for (std::size_t i = 0; i < kCardUnits.size(); ++i)
        if (key == kCardUnits[i].key) return static_cast<int>(i);
    return 1;
}

}  // namespace

AreaPreviewCard::AreaPreviewCard(FreeformWorkspace& workspace, double area, bool showHint,
                                 const QString& keyPrefix, QWidget* parent)
    : QFrame(parent), workspace_(workspace), area_(area) {
    framework::setKey(this, keyPrefix);
    setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #a5d6a7;"
                                 " border-radius: 12px; }")
                      .arg(keyPrefix));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);

    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    auto* icon = new QLabel(this);
    framework::setKey(icon, keyPrefix + QStringLiteral("-icon"));
    icon->setPixmap(namedFontIcon("check_circle", QColor(0x2E, 0x7D, 0x32), 18).pixmap(18, 18));
    row->addWidget(icon);
    auto* label = new QLabel(QStringLiteral("ক্ষেত্রফল"), this);
    row->addWidget(label);

    value_ = new QLabel(this);
    framework::setKey(value_, keyPrefix + QStringLiteral("-value"));
    QFont bold = value_->font();
    bold.setBold(true);
    value_->setFont(bold);
    row->addWidget(value_);

    unit_ = new QComboBox(this);
    framework::setKey(unit_, keyPrefix + QStringLiteral("-unit"));
    unit_->setFrame(false);
    unit_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const CardUnit& unit : kCardUnits)
        unit_->addItem(QString::fromUtf8(unit.label), QString::fromUtf8(unit.key));
    row->addWidget(unit_);
    row->addStretch(1);
    column->addLayout(row);

    if (showHint) {
        // Two lines at most: a narrower card ends the second line in an ellipsis.
        auto* hint = new HintLabel(
            QStringLiteral("কোনো মাপ এডিট করে “পরিবর্তন দেখুন” চাপলে নতুন ক্ষেত্রফল আগে থেকেই "
                           "যাচাই করতে পারবেন"),
            this);
        framework::setKey(hint, keyPrefix + QStringLiteral("-hint"));
        hint->setMaximumWidth(kHintMaxWidth);
        hint->setStyleSheet(QStringLiteral("color: #757575; font-size: 11px;"));
        column->addWidget(hint);
    }

    refresh();
    // Only a choice made by the user writes the setting; programmatic index changes do not.
    connect(unit_, &QComboBox::activated, this, [this](int index) { chooseUnit(index); });
    subscription_ = workspace_.listen([this] { refresh(); });
}

AreaPreviewCard::~AreaPreviewCard() = default;

void AreaPreviewCard::setArea(double area) {
    area_ = area;
    refresh();
}

void AreaPreviewCard::refresh() {
    const std::string& unitKey = workspace_.settings().measurementLiveAreaUnit;
    value_->setText(QString::fromStdString(formatLiveArea(unitKey, area_, false)));
    const int row = unitRow(unitKey);
    if (unit_->currentIndex() != row) {
        const QSignalBlocker block(unit_);
        unit_->setCurrentIndex(row);
    }
}

void AreaPreviewCard::chooseUnit(int index) {
    if (index < 0 || index >= static_cast<int>(kCardUnits.size())) return;
    const std::string key = kCardUnits[static_cast<std::size_t>(index)].key;
    workspace_.updateSettings(
        [&key](WorkspaceSettings& settings) { settings.measurementLiveAreaUnit = key; });
}

}  // namespace quillmark::freeform
