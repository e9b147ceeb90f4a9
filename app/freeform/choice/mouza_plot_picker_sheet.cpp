/*
 * Shows the document's mouza plots as tick tiles and hands the ticked ones on to be divided. The
 * ticks live in selection_, a set of ids; each toggle changes the set and rebuilds all tiles from
 * it and the document, so a tile holds no state of its own. Confirming turns the set into a list
 * in document order, closes the sheet and only then starts the division. From the moment of
 * closing, the code works on local copies, because the sheet itself may be gone.
 */
#include "freeform/choice/mouza_plot_picker_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "freeform/choice/mouza_partition.h"
#include "freeform/choice/tap_frame.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/area_format.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

struct PlotSource {
    QString text;
    bool warning = false;
};

// A missing or unlisted source shows as CAD, which also covers the "cad-boundary" that
// syncCadBoundariesToMouzaPlots writes. A manual drawing is the one case that asks the user to
// check the scale.
PlotSource sourceOf(const MouzaPlot& plot) {
    const std::string source = plot.measurementSource.value_or("");
    if (source == "calibrated-map") return {QStringLiteral("Calibrated map"), false};
    if (source == "manual-drawing") return {QStringLiteral("Manual scale যাচাই করুন"), true};
    return {QStringLiteral("CAD"), false};
}

QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

// Copying the initial ids into a set drops their order and any repeats; selectedIdsInOrder takes
// the order from the document again.
MouzaPlotPickerSheet::MouzaPlotPickerSheet(FreeformWorkspace& workspace,
                                           std::vector<std::string> initialSelection,
                                           std::function<void()> close, QWidget* parent)
    : QWidget(parent),
      workspace_(workspace),
      selection_(initialSelection.begin(), initialSelection.end()),
      close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("mouza-plot-picker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    auto* icon = new QLabel(this);
    framework::setKey(icon, QStringLiteral("mouza-pick-icon"));
    icon->setPixmap(namedFontIcon("call_split", QColor(0x00, 0x69, 0x5C), 22).pixmap(22, 22));
    header->addWidget(icon);
    auto* title = boldLabel(QStringLiteral("ভাগবণ্টনের plot বাছুন"), this);
    framework::setKey(title, QStringLiteral("mouza-pick-title"));
    header->addWidget(title, 1);
    column->addLayout(header);

    auto* line = new QLabel(QStringLiteral("কমপক্ষে একটি plot নির্বাচন করতে হবে। একাধিক নিলে "
                                           "selector দিয়ে একটির পর একটি ভাগ করতে পারবেন।"),
                            this);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: #616161;"));
    column->addWidget(line);

    // Added while empty to hold the place between the text and the button. rebuildTiles fills it
    // at the end of the constructor and again after each toggle.
    tiles_ = new QVBoxLayout();
    tiles_->setSpacing(6);
    column->addLayout(tiles_);

    auto* confirmButton = new QPushButton(QStringLiteral("নির্বাচিত plot নিয়ে ভাগবণ্টন"), this);
    framework::setKey(confirmButton, QStringLiteral("mouza-partition-confirm"));
    // The forward arrow is drawn after the label.
    confirmButton->setIcon(namedFontIcon("arrow_forward", Qt::white, 18));
    // A button puts its icon at the leading edge, which this direction turns into the right one.
    confirmButton->setLayoutDirection(Qt::RightToLeft);
    confirmButton->setMinimumHeight(40);
    confirmButton->setStyleSheet(
        QStringLiteral("QPushButton { background: #00695c; color: white; border-radius: 8px;"
                       " padding: 0 16px; font-weight: bold; }"));
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    column->addWidget(confirmButton);

    rebuildTiles();
}

// With plots A, B and C in the document, ticking C and then A gives A, C, so A is opened first.
// Ticked ids that no plot carries are left out, so the result can be empty while selection_ is
// not.
std::vector<std::string> MouzaPlotPickerSheet::selectedIdsInOrder() const {
    std::vector<std::string> ids;
    for (const MouzaPlot& plot : workspace_.document().mouzaPlots) {
        if (!plot.id || selection_.count(*plot.id) == 0) continue;
        // A duplicated id is named once.
        if (std::find(ids.begin(), ids.end(), *plot.id) == ids.end()) ids.push_back(*plot.id);
    }
    return ids;
}

// When a tap calls this, id refers to the string held in that tile's closure. It stays valid
// through rebuildTiles because the old tile's deletion is deferred.
void MouzaPlotPickerSheet::toggle(const std::string& id) {
    if (selection_.count(id) != 0) {
        selection_.erase(id);
    } else {
        selection_.insert(id);
    }
    rebuildTiles();
}

bool MouzaPlotPickerSheet::confirm() {
    const std::vector<std::string> ids = selectedIdsInOrder();
    // Tests the filtered list rather than selection_, since startMouzaPartition needs at least one
    // id.
    if (ids.empty()) {
        workspace_.showError("কমপক্ষে একটি plot নির্বাচন করুন।");
        return false;
    }
    // The sheet may be deleted by closing; nothing of it is used afterwards.
    FreeformWorkspace& workspace = workspace_;
    // The function is copied because calling the member directly would destroy it in mid-call if
    // closing deletes the sheet.
    const auto close = close_;
    if (close) close();
    // The ids are known not to be empty here, so the result needs no check.
    startMouzaPartition(workspace, ids);
    return true;
}

void MouzaPlotPickerSheet::rebuildTiles() {
    // Old tiles go later: a tile's own tap may be what runs this.
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The deferred deletion waits for the event loop; without hiding, the old tile would
            // stay visible beside its replacement until then.
            widget->hide();
            // Takes the old name away, so that a lookup by it cannot return a tile that is waiting
            // to be deleted.
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        // takeAt hands the layout item to the caller. Deleting it does not delete the widget,
        // which belongs to the sheet.
        delete item;
    }
    for (const MouzaPlot& plot : workspace_.document().mouzaPlots) {
        const std::string id = plot.id.value_or("");
        const bool ticked = selection_.count(id) != 0;
        // The id is captured by value, since the loop's string ends with each pass while the tile
        // lives on.
        auto* tile = new TapFrame([this, id] { toggle(id); }, this);
        framework::setKey(tile, QStringLiteral("mouza-pick-") + QString::fromStdString(id));
        // Both properties go before the style sheet, whose selector is evaluated when it is set.
        // The marker keeps the border off the labels inside, which are QFrames too.
        tile->setProperty("ticked", ticked);
        tile->setProperty("choiceTile", true);
        tile->setStyleSheet(ticked ? QStringLiteral("QFrame[choiceTile=\"true\"] { border: 2px "
                                                    "solid #00695c; border-radius: 10px;"
                                                    " background: #e0f2f1; }")
                                   : QStringLiteral("QFrame[choiceTile=\"true\"] { border: 1px "
                                                    "solid #cfd8dc; border-radius: 10px;"
                                                    " background: white; }"));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 6, 10, 6);
        auto* box = new QLabel(tile);
        box->setObjectName(QStringLiteral("tick"));
        box->setPixmap(namedFontIcon(ticked ? "check_box" : "check_box_outline_blank",
                                     ticked ? QColor(0x1B, 0x5E, 0x20) : QColor(0x9E, 0x9E, 0x9E),
                                     22)
                           .pixmap(22, 22));
        row->addWidget(box);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* title = boldLabel(QString::fromStdString(plot.label.value_or("")), tile);
        framework::setKey(title, QStringLiteral("mouza-pick-title-") + QString::fromStdString(id));
        texts->addWidget(title);
        const PlotSource source = sourceOf(plot);
        // A plot without an area shows as zero. The number is formatted in decimals to agree with
        // the unit word that follows it.
        auto* subtitle = new QLabel(
            QString::fromStdString(formatAreaNumber(numberOrZero(plot.area), AreaUnit::decimal)) +
                QStringLiteral(" শতক · ") + source.text,
            tile);
        framework::setKey(subtitle,
                          QStringLiteral("mouza-pick-subtitle-") + QString::fromStdString(id));
        // The flag goes on the label as a property as well as a colour, so the warning can be read
        // without parsing the style.
        subtitle->setProperty("warning", source.warning);
        subtitle->setStyleSheet(source.warning ? QStringLiteral("color: #e65100;")
                                               : QStringLiteral("color: #757575;"));
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        tiles_->addWidget(tile);
    }
}

}  // namespace quillmark::freeform
