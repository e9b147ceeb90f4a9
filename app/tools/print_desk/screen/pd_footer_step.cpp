/*
 * Builds the footer step: a legend card with one editable row per legend item and a row for adding
 * more, then a card with the witness box and the extra note. The widgets are filled from the page
 * once, during the build, and keep no copy of the document. Edits go back through functions that
 * take the controller, with legend rows naming their item by id.
 */
#include "tools/print_desk/screen/pd_footer_step.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_header_fields.h"
#include "framework/keys.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_legend_adder.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

namespace {

// The handlers run long after the item passed in is gone, so they capture its id by value and look
// the item up through the controller. The id also forms the widget keys, so two items with the
// same id would share them.
QWidget* legendRow(PdController& controller, const PdJson& item) {
    const std::string id = jsonText(item, "id");
    const QString key = QStringLiteral("pd-legend-") + q(id);
    auto* frame = new QFrame();
    framework::setKey(frame, key);
    frame->setObjectName(key);
    // The style is tied to this frame's object name; a plain QFrame rule would also draw the
    // border around child widgets derived from QFrame, such as labels.
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1{border:1px solid #E2E8F0; border-radius:10px;}").arg(key));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(6);

    auto* enabled = new QCheckBox();
    const PdJson& on = jsonAt(item, "enabled");
    // Only a real boolean true ticks the box; a missing value, a number or a text leaves it clear.
    // The type is tested first so that get<bool> is not called on another type.
    enabled->setChecked(on.is_boolean() && on.get<bool>());
    enabled->setToolTip(QStringLiteral("প্রিন্টে দেখান"));
    framework::setKey(enabled, key + QStringLiteral("-enabled"));
    // The clicked signal comes from the user's action and not from setChecked, so showing the
    // stored state never writes to the page.
    QObject::connect(enabled, &QCheckBox::clicked, enabled, [&controller, id](bool checked) {
        setLegendItemField(controller, id, "enabled", PdJson(checked));
    });
    row->addWidget(enabled);

    const std::string colour = jsonText(item, "color");
    // An item without a colour shows the default one, but nothing is stored until a colour is
    // chosen.
    auto* swatch = new PdColourRow(
        {}, q(colour.empty() ? std::string(kLegendDefaultColour) : colour),
        [&controller, id](const QString& chosen) {
            setLegendItemField(controller, id, "color", PdJson(chosen.toStdString()));
        },
        key + QStringLiteral("-colour"));
    swatch->setFixedWidth(56);
    row->addWidget(swatch);

    PdTextFieldOptions options;
    options.hint = QStringLiteral("জরিপের ধরন");
    options.key = key + QStringLiteral("-label");
    row->addWidget(new PdTextField(
                       q(jsonText(item, "label")),
                       [&controller, id](const QString& text) {
                           setLegendItemField(controller, id, "label", PdJson(text.toStdString()));
                       },
                       std::move(options)),
                   1);

    const PdJson& builtin = jsonAt(item, "builtin");
    // Built-in items get no delete button and can only be unticked. An item whose flag is missing
    // or not a boolean counts as added by the user and can be deleted.
    if (!(builtin.is_boolean() && builtin.get<bool>())) {
        PdActionButtonSpec remove;
        remove.icon = QStringLiteral("delete");
        remove.destructive = true;
        remove.compact = true;
        remove.tooltip = QStringLiteral("মুছুন");
        remove.action = [&controller, id] { deleteLegendItem(controller, id); };
        remove.key = key + QStringLiteral("-delete");
        row->addWidget(new PdActionButton(std::move(remove)));
    }
    return frame;
}

}  // namespace

void buildFooterStep(QVBoxLayout& column, PdController& controller) {
    PdDocument& page = controller.document;
    {
        PdSectionCardSpec spec;
        spec.title = QStringLiteral("সাংকেতিক চিহ্ন (লেজেন্ড)");
        spec.key = QStringLiteral("pd-footer-legend-card");
        auto* legend = new PdSectionCard(std::move(spec));
        // Showing the list leaves the page alone; an older page's legend is brought up to date
        // by its first edit, which is also its undo step.
        const PdJson items = legendItemsView(page);
        for (const PdJson& item : items) {
            // Entries that are not objects are skipped, as they have no id or fields for a row to
            // edit.
            if (item.is_object()) legend->addChild(legendRow(controller, item));
        }
        // Added after the loop, so an empty legend still offers a way to add an item.
        legend->addChild(new LegendAddRow(controller));
        legend->addChild(new PdNoteText(QStringLiteral(
            "নির্বাচিত জরিপের ধরনগুলোই প্রিন্টে দেখাবে। প্রতিটির নাম ও রেখার রং পরিবর্তন করা যাবে।")));
        column.addWidget(legend);
    }
    {
        PdSectionCardSpec spec;
        spec.key = QStringLiteral("pd-footer-extra-card");
        auto* extra = new PdSectionCard(std::move(spec));
        extra->addChild(new PdCheckboxRow(
            QStringLiteral("সাক্ষীগণের স্বাক্ষরের ঘর দেখান"),
            looseTruth(jsonAt(page.footer, "witness")),
            [&controller](bool on) { setWitnessVisible(controller, on); },
            QStringLiteral("pd-footer-witness")));
        PdTextFieldOptions options;
        options.label = QStringLiteral("অতিরিক্ত নোট");
        options.maxLines = 3;
        options.key = QStringLiteral("pd-footer-note");
        extra->addChild(new PdTextField(
            q(jsonText(page.footer, "note")),
            [&controller](const QString& text) { setFooterNote(controller, text.toStdString()); },
            std::move(options)));
        column.addWidget(extra);
    }
}

}  // namespace quillmark::printdesk
