/*
 * Supplies the tables of label units, reads which units are in force, applies a choice to that
 * list and builds the chips that offer it. The unit keys tie the steps together: currentLabelUnits
 * gives the list, labelUnitChips marks the chips whose key is in it, and a tap hands its key to
 * the caller's onTap. Nothing here writes to the settings or refreshes chips already built, so
 * code that changes the list through toggleLabelUnitIn has to store it and build a new row itself.
 */
#include "easy_measure/tools/easy_label_units.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <algorithm>

#include "easy_measure/model/easy_view_settings.h"
#include "framework/keys.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/kit_label.h"

namespace quillmark::easy {

namespace {

std::vector<std::string> keysOf(LabelUnitKind kind) {
    return kind == LabelUnitKind::length ? lengthUnitKeys() : areaUnitKeys();
}

// The unit's mark follows its name in bold, whatever the weight of the chip's name, so that
// the sign the labels will carry stands out on every chip.
void addBoldSymbol(CompactDialogButton* chip, const QString& symbol) {
    auto* row = qobject_cast<QHBoxLayout*>(chip->layout());
    kit::KitLabel* name = chip->labelText();
    // A chip whose layout is not a horizontal box, or that has no name label, simply goes without
    // the mark.
    if (!row || !name) return;
    kit::TextLook look = name->look();
    // look is a copy, so the heavier weight reaches the mark alone.
    look.weight = 800;
    auto* mark = new kit::KitLabel(symbol, look, chip);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    // With the name at position 0 the gap goes in at 1 and the mark at 2, pushing whatever
    // followed the name two places on.
    const int at = row->indexOf(name) + 1;
    row->insertSpacing(at, 4);
    row->insertWidget(at + 1, mark, 0, Qt::AlignVCenter);
}

}  // namespace

const std::vector<LabelUnitInfo>& labelUnitsOf(LabelUnitKind kind) {
    static const std::vector<LabelUnitInfo> lengths{{"ft-in-sym", "ফুট–ইঞ্চি", "′ ″"},
                                                    {"ft", "দশমিক ফুট", "′"},
                                                    {"link", "লিংক", "লিঃ"},
                                                    {"chain", "চেইন", "চে."},
                                                    {"meter", "মিটার", "মি."}};
    // The symbols are empty strings and must not be null, since labelUnitChips reads their first
    // character to decide on a mark.
    static const std::vector<LabelUnitInfo> areas{{"decimal", "শতক", ""}, {"sqft", "বর্গফুট", ""},
                                                  {"katha", "কাঠা", ""},  {"bigha", "বিঘা", ""},
                                                  {"acre", "একর", ""},    {"hectare", "হেক্টর", ""}};
    return kind == LabelUnitKind::length ? lengths : areas;
}

std::vector<std::string> currentLabelUnits(const MeasureViewSettings& settings,
                                           LabelUnitKind kind) {
    const bool length = kind == LabelUnitKind::length;
    // Both branches are wrapped in Json to give the conditional one type.
    const Json stored =
        length ? Json(settings.measurementLabelUnits) : Json(settings.areaLabelUnits);
    return labelUnitList(stored, keysOf(kind), length ? "ft-in-sym" : "decimal");
}

std::optional<QString> toggleLabelUnitIn(std::vector<std::string>& list, const std::string& key,
                                         bool select) {
    const auto at = std::find(list.begin(), list.end(), key);
    if (select && at == list.end()) {
        // The limit is tested only for a key not yet listed: with ft and link chosen, selecting
        // meter is refused, while selecting ft again passes without a hint.
        if (list.size() >= 2) return QStringLiteral("সর্বোচ্চ ২টি একক নির্বাচন করা যাবে।");
        list.push_back(key);
    } else if (!select && at != list.end()) {
        if (list.size() == 1) return QStringLiteral("কমপক্ষে ১টি একক চালু রাখুন।");
        // Erasing keeps the order, so taking ft from ft and link makes link the primary unit.
        list.erase(at);
    }
    return std::nullopt;
}

QWidget* labelUnitChips(LabelUnitKind kind, const std::vector<std::string>& current,
                        std::function<void(const std::string&)> onTap, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* wrap = new kit::WrapLayout(row, 6, 6, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const LabelUnitInfo& unit : labelUnitsOf(kind)) {
        const std::string key = unit.key;
        const bool selected = std::find(current.begin(), current.end(), key) != current.end();
        CompactDialogButtonOptions o;
        o.label = QString::fromUtf8(unit.label);
        o.key = QStringLiteral("easy-unit-") + QString::fromStdString(key);
        o.variant = selected ? CompactButtonVariant::primary : CompactButtonVariant::secondary;
        o.minimumSize = QSize(44, 40);
        o.padding = QMargins(10, 4, 10, 4);
        o.fontSize = 12;
        o.onTap = [onTap, key] {
            if (onTap) onTap(key);
        };
        auto* chip = new CompactDialogButton(std::move(o), row);
        // As wide as its label, so that the chips share a line and wrap only when it is full.
        chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        chip->setProperty("selected", selected);
        if (*unit.symbol) addBoldSymbol(chip, QString::fromUtf8(unit.symbol));
        // With two length units chosen the other three chips are dimmed; the chosen two stay
        // bright, as tapping them can still free a place.
        if (!selected && current.size() >= 2) {
            // The limit is reached: the chip is dimmed but still answers with the hint.
            auto* dim = new QGraphicsOpacityEffect(chip);
            dim->setOpacity(0.42);
            chip->setGraphicsEffect(dim);
        }
        wrap->addWidget(chip);
    }
    return row;
}

}  // namespace quillmark::easy
