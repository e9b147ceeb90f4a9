#include "tools/print_desk/screen/pd_legend_adder.h"

#include <QHBoxLayout>

#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_header_fields.h"
#include "framework/keys.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

PdJson& draft(PdController& controller) {
    if (!controller.legendAddDraft.is_object()) controller.legendAddDraft = PdJson::object();
    return controller.legendAddDraft;
}

}  // namespace

QString legendAddName(const PdController& controller) {
    return QString::fromStdString(jsonText(controller.legendAddDraft, "name"));
}

QString legendAddColour(const PdController& controller) {
    const std::string colour = jsonText(controller.legendAddDraft, "color");
    return QString::fromUtf8(colour.empty() ? kLegendDefaultColour : colour.c_str());
}

int legendAddGeneration(const PdController& controller) {
    return static_cast<int>(looseDoubleOr(jsonAt(controller.legendAddDraft, "generation"), 0));
}

LegendAddRow::LegendAddRow(PdController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    framework::setKey(this, QStringLiteral("pd-legend-add-row"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    PdTextFieldOptions options;
    options.hint = QStringLiteral("নতুন জরিপের ধরন");
    // A new generation names a new, empty field.
    options.key = QStringLiteral("pd-legend-new-name-%1").arg(legendAddGeneration(controller));
    PdController* target = &controller_;
    row->addWidget(
        new PdTextField(
            legendAddName(controller),
            [target](const QString& text) { putKey(draft(*target), "name", text.toStdString()); },
            std::move(options)),
        1);
    auto* swatch = new PdColourRow(
        {}, legendAddColour(controller),
        [target](const QString& colour) {
            putKey(draft(*target), "color", colour.toStdString());
            target->refreshView();
        },
        QStringLiteral("pd-legend-new-colour"));
    swatch->setFixedWidth(56);
    row->addWidget(swatch);
    PdActionButtonSpec spec;
    spec.label = QStringLiteral("যুক্ত");
    spec.icon = QStringLiteral("add");
    spec.compact = true;
    spec.action = [this] { add(); };
    spec.key = QStringLiteral("pd-legend-add");
    row->addWidget(new PdActionButton(std::move(spec)));
}

bool LegendAddRow::add() {
    PdController& controller = controller_;
    const std::string name = legendAddName(controller).toStdString();
    const std::string colour = legendAddColour(controller).toStdString();
    if (!addLegendKind(controller, name, colour)) return false;
    PdJson& d = draft(controller);
    putKey(d, "name", "");
    putKey(d, "color", colour);
    putKey(d, "generation", legendAddGeneration(controller) + 1);
    return true;
}

}  // namespace quillmark::printdesk
