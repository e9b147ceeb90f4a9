#include "tools/print_desk/screen/pd_custom_labels.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

constexpr const char* kDefaultLabelColour = "#111827";

bool isLinkable(const PdElement& element) {
    const std::string type = element.type();
    return element.isInBody() && (type == "drawing" || type == "image" || type == "table");
}

}  // namespace

bool isCustomLabel(const PdElement& element) {
    return element.flag("customLabel");
}

bool actsAsCustomLabel(const PdElement& element) {
    return isCustomLabel(element) ||
           (element.type() == "text" && element.id().rfind("plot-label-", 0) == 0);
}

std::vector<const PdElement*> linkCandidates(const PdController& controller,
                                             const std::string& labelId) {
    std::vector<const PdElement*> out;
    for (const PdElement& e : controller.document.elements) {
        if (e.id() != labelId && isLinkable(e)) out.push_back(&e);
    }
    return out;
}

QString linkCandidateName(const PdElement& candidate, int position) {
    const std::string fileName = candidate.text("fileName");
    if (!fileName.empty()) return QString::fromStdString(fileName);
    const std::string kind = candidate.text("layerKind");
    if (!kind.empty()) return QString::fromStdString(kind);
    const std::string type = candidate.type();
    if (type == "drawing") return QStringLiteral("প্লট সেট");
    if (type == "table") return QStringLiteral("প্লটের ছক");
    return QStringLiteral("অবজেক্ট ") + QString::number(position);
}

void relinkCustomLabel(PdDocument& page, PdElement& label) {
    if (!isCustomLabel(label)) return;
    const std::string linked = label.text("linkedObjectId");
    if (linked.empty()) return;
    const PdElement* object = page.elementById(linked);
    const double w = object ? looseDoubleOr(object->at("w"), 0) : 0;
    const double h = object ? looseDoubleOr(object->at("h"), 0) : 0;
    if (object && w != 0 && h != 0) {
        label.set("linkX",
                  (looseDoubleOr(label.at("x"), 0) - looseDoubleOr(object->at("x"), 0)) / w);
        label.set("linkY",
                  (looseDoubleOr(label.at("y"), 0) - looseDoubleOr(object->at("y"), 0)) / h);
        return;
    }
    label.set("linkedObjectId", "");
    label.set("linkX", nullptr);
    label.set("linkY", nullptr);
}

void followLinkedLabels(PdDocument& page, const PdElement& object) {
    const std::string id = object.id();
    if (id.empty()) return;
    const double ox = looseDoubleOr(object.at("x"), 0);
    const double oy = looseDoubleOr(object.at("y"), 0);
    const double ow = looseDoubleOr(object.at("w"), 0);
    const double oh = looseDoubleOr(object.at("h"), 0);
    for (PdElement& label : page.elements) {
        if (!isCustomLabel(label) || label.text("linkedObjectId") != id) continue;
        if (!looseDouble(label.at("linkX")) || !looseDouble(label.at("linkY"))) {
            relinkCustomLabel(page, label);
            // A label that lost its link stays where it is.
            if (label.text("linkedObjectId") != id) continue;
        }
        label.set("x", ox + looseDoubleOr(label.at("linkX"), 0) * ow);
        label.set("y", oy + looseDoubleOr(label.at("linkY"), 0) * oh);
    }
}

void afterObjectEdit(PdController& controller) {
    if (PdElement* object = selectedObject(controller)) {
        const PdElement copy = *object;
        followLinkedLabels(controller.document, copy);
    }
    controller.commit();
}

void applyCustomLabel(PdController& controller, const std::string& labelId,
                      const std::string& colour, const std::string& linkedId) {
    PdElement* label = controller.document.elementById(labelId);
    if (!label) return;
    label->set("customLabel", true);
    label->set("color", colour);
    label->set("linkedObjectId", linkedId);
    if (!linkedId.empty()) {
        relinkCustomLabel(controller.document, *label);
    } else {
        label->set("linkX", nullptr);
        label->set("linkY", nullptr);
    }
    controller.commit();
    controller.flashStatus(std::string(
        linkedId.empty() ? "লেবেল আপডেট হয়েছে" : "লেবেলটি সংশ্লিষ্ট অবজেক্টের সঙ্গে যুক্ত হয়েছে"));
}

std::optional<PdCustomLabelSheetStart> customLabelSheetStart(const PdController& controller,
                                                             const std::string& labelId) {
    const PdElement* label = controller.document.elementById(labelId);
    if (!label) return std::nullopt;
    PdCustomLabelSheetStart start;
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const PdJson& colour = label->at("color");
    const QString text =
        colour.is_string() ? QString::fromStdString(colour.get<std::string>()) : QString();
    start.colour = hex.match(text).hasMatch() ? text : QString::fromLatin1(kDefaultLabelColour);
    start.options.emplace_back(QString(), QStringLiteral("স্বতন্ত্র লেবেল"));
    const std::string linked = label->text("linkedObjectId");
    int position = 0;
    for (const PdElement* candidate : linkCandidates(controller, labelId)) {
        ++position;
        const QString id = QString::fromStdString(candidate->id());
        start.options.emplace_back(id, linkCandidateName(*candidate, position));
        if (!linked.empty() && candidate->id() == linked) start.linkedId = id;
    }
    return start;
}

void openCustomLabelSheet(QWidget* context, PdController& controller, const std::string& labelId) {
    std::optional<PdCustomLabelSheetStart> start = customLabelSheetStart(controller, labelId);
    if (!start) return;
    selectElement(controller, labelId);
    QString colour = start->colour;
    QString linkedId = start->linkedId;

    QDialog dialog(context);
    framework::setKey(&dialog, QStringLiteral("pd-custom-label-sheet"));
    dialog.setWindowTitle(QStringLiteral("কাস্টম লেবেল"));
    dialog.setMaximumWidth(520);
    dialog.setStyleSheet(QStringLiteral("QDialog{background:white;}"));
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    auto* top = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("কাস্টম লেবেল"), &dialog);
    title->setFont(printDeskFont(16, true));
    top->addWidget(title, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), &dialog);
    close->setToolTip(QStringLiteral("বন্ধ করুন"));
    close->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    framework::setKey(close, QStringLiteral("pd-custom-label-close"));
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    top->addWidget(close);
    column->addLayout(top);

    // The colour row shows the sheet's colour: it is made again after every choice.
    auto* colourSlot = new QVBoxLayout();
    column->addLayout(colourSlot);
    std::function<void()> placeColourRow;
    placeColourRow = [&] {
        while (QLayoutItem* item = colourSlot->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        colourSlot->addWidget(new PdColourRow(
            QStringLiteral("লেবেলের রং"), colour,
            [&](const QString& chosen) {
                colour = chosen;
                placeColourRow();
            },
            QStringLiteral("pd-custom-label-colour"), &dialog));
    };
    placeColourRow();

    PdDropdownSpec link;
    link.label = QStringLiteral("সংশ্লিষ্ট প্লট/অবজেক্ট");
    link.value = linkedId;
    link.items = start->options;
    link.key = QStringLiteral("pd-custom-label-link");
    link.onChanged = [&linkedId](const QString& id) { linkedId = id; };
    column->addWidget(new PdDropdownField(link, &dialog));
    auto* note = new QLabel(
        QStringLiteral("সংযুক্ত করলে প্লট বা অবজেক্ট সরানোর সময় লেবেলটিও তার সঙ্গে থাকবে।"), &dialog);
    note->setWordWrap(true);
    note->setFont(printDeskFont(12));
    note->setStyleSheet(QStringLiteral("color:#64748B;"));
    column->addWidget(note);

    auto* rule = new QFrame(&dialog);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    column->addWidget(rule);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    PdActionButtonSpec remove;
    remove.label = QStringLiteral("মুছুন");
    remove.icon = QStringLiteral("🗑");
    remove.destructive = true;
    remove.key = QStringLiteral("pd-custom-label-delete");
    remove.action = [&] {
        if (deleteCustomLabel(controller, labelId) && dialog.isVisible()) dialog.reject();
    };
    PdActionButtonSpec apply;
    apply.label = QStringLiteral("প্রয়োগ করুন");
    apply.primary = true;
    apply.key = QStringLiteral("pd-custom-label-apply");
    apply.action = [&] { dialog.accept(); };
    buttons->addWidget(new PdActionButton(remove, &dialog), 1);
    buttons->addWidget(new PdActionButton(apply, &dialog), 1);
    column->addLayout(buttons);

    if (dialog.exec() == QDialog::Accepted && !controller.isDisposed()) {
        applyCustomLabel(controller, labelId, colour.toStdString(), linkedId.toStdString());
    }
}

}  // namespace quillmark::printdesk
