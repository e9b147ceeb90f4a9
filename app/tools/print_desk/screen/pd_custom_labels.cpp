/*
 * Keeps labels attached to the page objects they belong to and runs the sheet that edits them.
 * Opening the sheet reads the label into a start state, the controls change a shared choice, and
 * applying writes that choice to the document, computes the link fractions and commits. When an
 * object is edited, the stored fractions are turned back into label positions before the commit,
 * so both changes land together. The link lives in the label element itself as an object id and
 * two fractions, and the functions here must keep those three in step.
 */
#include "tools/print_desk/screen/pd_custom_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "tools/print_desk/screen/pd_colour_picker.h"
#include "tools/print_desk/screen/pd_delete.h"
#include "tools/print_desk/screen/pd_editor_panels.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

// Used when the label's stored colour is missing, is no string or is not a six-digit hex text.
constexpr const char* kDefaultLabelColour = "#111827";

bool isLinkable(const PdElement& element) {
    const std::string type = element.type();
    return element.isInBody() && (type == "drawing" || type == "image" || type == "table");
}

}  // namespace

bool isCustomLabel(const PdElement& element) {
    return element.flag("customLabel");
}

// The rfind call with position 0 is a prefix test: a text element with the id "plot-label-3"
// passes, one with "my-plot-label-3" does not.
bool actsAsCustomLabel(const PdElement& element) {
    return isCustomLabel(element) ||
           (element.type() == "text" && element.id().rfind("plot-label-", 0) == 0);
}

// The pointers lead into the document's own element list, so use them before elements are added or
// removed.
std::vector<const PdElement*> linkCandidates(const PdController& controller,
                                             const std::string& labelId) {
    std::vector<const PdElement*> out;
    for (const PdElement& e : controller.document.elements) {
        if (e.id() != labelId && isLinkable(e)) out.push_back(&e);
    }
    return out;
}

// The position matters only for the last fallback. It counts all candidates, so an unnamed picture
// after a drawing and a table is called number 3, not 1.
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

// Fractions are offsets from the object's corner divided by its size. A label at x 150 on an
// object at x 100 with width 200 gets linkX 0.25; at x 80 it gets -0.1, since a label may stand
// outside its object.
void relinkCustomLabel(PdDocument& page, PdElement& label) {
    if (!isCustomLabel(label)) return;
    const std::string linked = label.text("linkedObjectId");
    if (linked.empty()) return;
    const PdElement* object = page.elementById(linked);
    const double w = object ? looseDoubleOr(object->at("w"), 0) : 0;
    const double h = object ? looseDoubleOr(object->at("h"), 0) : 0;
    // Both sizes must be non-zero because each is a divisor; a missing object counts as size zero.
    if (object && w != 0 && h != 0) {
        label.set("linkX",
                  (looseDoubleOr(label.at("x"), 0) - looseDoubleOr(object->at("x"), 0)) / w);
        label.set("linkY",
                  (looseDoubleOr(label.at("y"), 0) - looseDoubleOr(object->at("y"), 0)) / h);
        return;
    }
    // The id and both fractions are cleared together, so no stale fraction survives a lost link.
    // The label's x and y are untouched.
    label.set("linkedObjectId", "");
    label.set("linkX", nullptr);
    label.set("linkY", nullptr);
}

// Call this after the object has its new place and size. With linkX 0.25, an object now at x 300
// and 100 wide puts its label at 325.
void followLinkedLabels(PdDocument& page, const PdElement& object) {
    const std::string id = object.id();
    // A label standing alone stores an empty link id, so an object without an id would otherwise
    // match it and drag it along.
    if (id.empty()) return;
    const double ox = looseDoubleOr(object.at("x"), 0);
    const double oy = looseDoubleOr(object.at("y"), 0);
    const double ow = looseDoubleOr(object.at("w"), 0);
    const double oh = looseDoubleOr(object.at("h"), 0);
    for (PdElement& label : page.elements) {
        if (!isCustomLabel(label) || label.text("linkedObjectId") != id) continue;
        // A link without usable fractions is completed from the current places first, so the label
        // stays where it is this time and follows from the next change on. The lookup there goes
        // through the page by id, not through the object passed in.
        if (!looseDouble(label.at("linkX")) || !looseDouble(label.at("linkY"))) {
            relinkCustomLabel(page, label);
            // A label that lost its link stays where it is.
            if (label.text("linkedObjectId") != id) continue;
        }
        label.set("x", ox + looseDoubleOr(label.at("linkX"), 0) * ow);
        label.set("y", oy + looseDoubleOr(label.at("linkY"), 0) * oh);
    }
}

// The commit comes last so that the object and its labels form one change, and it also runs when
// no object is selected. The copy keeps the place and size being read apart from the elements
// being written.
void afterObjectEdit(PdController& controller) {
    if (PdElement* object = selectedObject(controller)) {
        const PdElement copy = *object;
        followLinkedLabels(controller.document, copy);
    }
    controller.commit();
}

// The order counts: relinkCustomLabel returns early unless the label is already marked custom and
// carries its link id, so both are set before it is called. A label that is gone leaves the
// document uncommitted.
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

// Reads without changing the document; the sheet works on the returned values.
std::optional<PdCustomLabelSheetStart> customLabelSheetStart(const PdController& controller,
                                                             const std::string& labelId) {
    const PdElement* label = controller.document.elementById(labelId);
    if (!label) return std::nullopt;
    PdCustomLabelSheetStart start;
    // Unlike the picker's hex check, this neither trims nor lowers the text: "#0F766E" is kept as
    // it stands, and a text with spaces falls back to the default.
    static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    const PdJson& colour = label->at("color");
    const QString text =
        colour.is_string() ? QString::fromStdString(colour.get<std::string>()) : QString();
    start.colour = hex.match(text).hasMatch() ? text : QString::fromLatin1(kDefaultLabelColour);
    start.options.emplace_back(QString(), QStringLiteral("স্বতন্ত্র লেবেল"));
    const std::string linked = label->text("linkedObjectId");
    int position = 0;
    for (const PdElement* candidate : linkCandidates(controller, labelId)) {
        // Raised before use, so the first candidate is number 1.
        ++position;
        const QString id = QString::fromStdString(candidate->id());
        start.options.emplace_back(id, linkCandidateName(*candidate, position));
        // Set only when the linked object is still a candidate. Otherwise it stays empty, the
        // sheet shows the label as standing alone, and applying then clears the old link.
        if (!linked.empty() && candidate->id() == linked) start.linkedId = id;
    }
    return start;
}

framework::Future<void> openCustomLabelSheet(QWidget* context, PdController& controller,
                                             const std::string& labelId) {
    std::optional<PdCustomLabelSheetStart> start = customLabelSheetStart(controller, labelId);
    if (!start) return framework::readyFuture();
    selectElement(controller, labelId);
    // What the sheet holds while it is open; only "প্রয়োগ করুন" writes it.
    struct Choice {
        QString colour;
        QString linkedId;
    };
    // Shared between the sheet's controls and the continuation below, because the continuation
    // reads it after the sheet has closed.
    auto choice = std::make_shared<Choice>(Choice{start->colour, start->linkedId});
    auto options = std::make_shared<std::vector<std::pair<QString, QString>>>(start->options);
    // A plain pointer that does not keep the controller alive: the controller object must still
    // exist when the sheet closes, since the continuation asks it whether it is disposed.
    PdController* target = &controller;

    framework::DialogOptions dialog;
    dialog.key = QStringLiteral("pd-custom-label-sheet");
    dialog.maxWidth = 520;
    dialog.minWidth = 420;
    dialog.cornerRadius = 20;
    dialog.background = QColor(Qt::white);
    // A tap beside the sheet closes it without a change.
    dialog.barrierDismissible = true;
    const auto build = [choice, options, target, labelId](QWidget* parent) -> QWidget* {
        auto* sheet = new QWidget(parent);
        // The buttons close through this guarded pointer, which is null once the sheet is
        // destroyed.
        QPointer<QWidget> self(sheet);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(20, 18, 20, 16);
        column->setSpacing(12);
        auto* top = new QHBoxLayout();
        auto* title = new QLabel(QStringLiteral("কাস্টম লেবেল"), sheet);
        title->setFont(printDeskFont(16, true));
        top->addWidget(title, 1);
        auto* close = new QPushButton(sheet);
        close->setToolTip(QStringLiteral("বন্ধ করুন"));
        close->setAccessibleName(QStringLiteral("বন্ধ করুন"));
        showPdCloseIcon(close);
        framework::setKey(close, QStringLiteral("pd-custom-label-close"));
        close->setFixedSize(32, 32);
        close->setFlat(true);
        close->setCursor(Qt::PointingHandCursor);
        QObject::connect(close, &QPushButton::clicked, sheet, [self] {
            if (self) framework::closeModal(self);
        });
        top->addWidget(close);
        column->addLayout(top);

        // The colour row shows the sheet's colour: it is made again after every choice.
        auto* colourSlot = new QVBoxLayout();
        column->addLayout(colourSlot);
        // The function that builds the row has to call itself again from the row's callback. It
        // holds itself weakly, as a strong capture would form a cycle that is never freed; the
        // strong reference sits in the sheet's destroyed connection.
        auto placeColourRow = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> weakPlace = placeColourRow;
        *placeColourRow = [colourSlot, choice, sheet, weakPlace] {
            while (QLayoutItem* item = colourSlot->takeAt(0)) {
                // The rebuild runs from inside the old row's own callback, so the row is deleted
                // later; deleting it here would destroy the function still running. The layout
                // item is separate and can go at once.
                if (QWidget* w = item->widget()) w->deleteLater();
                delete item;
            }
            colourSlot->addWidget(new PdColourRow(
                QStringLiteral("লেবেলের রং"), choice->colour,
                [choice, weakPlace](const QString& chosen) {
                    choice->colour = chosen;
                    // The lock fails once the sheet has released the function, and then nothing is
                    // rebuilt.
                    if (auto place = weakPlace.lock()) (*place)();
                },
                QStringLiteral("pd-custom-label-colour"), sheet));
        };
        (*placeColourRow)();
        // The row maker lives as long as the sheet.
        QObject::connect(sheet, &QObject::destroyed, [placeColourRow] {});

        PdDropdownSpec link;
        link.label = QStringLiteral("সংশ্লিষ্ট প্লট/অবজেক্ট");
        link.value = choice->linkedId;
        link.items = *options;
        link.key = QStringLiteral("pd-custom-label-link");
        link.onChanged = [choice](const QString& id) { choice->linkedId = id; };
        column->addWidget(new PdDropdownField(link, sheet));
        auto* note = new QLabel(
            QStringLiteral("সংযুক্ত করলে প্লট বা অবজেক্ট সরানোর সময় লেবেলটিও তার সঙ্গে থাকবে।"), sheet);
        note->setWordWrap(true);
        note->setFont(printDeskFont(12));
        note->setStyleSheet(QStringLiteral("color:#64748B;"));
        column->addWidget(note);

        auto* rule = new QFrame(sheet);
        rule->setFrameShape(QFrame::HLine);
        rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
        column->addWidget(rule);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(8);
        PdActionButtonSpec remove;
        remove.label = QStringLiteral("মুছুন");
        remove.icon = QStringLiteral("delete");
        remove.destructive = true;
        remove.key = QStringLiteral("pd-custom-label-delete");
        // Closing after a deletion passes no value, so the continuation does not try to apply the
        // choice to the deleted label.
        remove.action = [self, target, labelId] {
            // The question comes first; once the label is gone the sheet goes too.
            if (deleteCustomLabel(*target, labelId) && self) framework::closeModal(self);
        };
        PdActionButtonSpec apply;
        apply.label = QStringLiteral("প্রয়োগ করুন");
        apply.primary = true;
        apply.key = QStringLiteral("pd-custom-label-apply");
        // The value true tells this close from the close button, a tap outside and a deletion.
        apply.action = [self] {
            if (self) framework::closeModal(self, std::any(true));
        };
        buttons->addWidget(new PdActionButton(remove, sheet), 1);
        buttons->addWidget(new PdActionButton(apply, sheet), 1);
        column->addLayout(buttons);
        return sheet;
    };
    return framework::showAppDialog(context, build, dialog)
        .then([choice, target, labelId](const std::any& answer) {
            // The pointer cast tests the type first, so the value cast after it cannot throw on an
            // empty answer.
            const bool applied = std::any_cast<bool>(&answer) && std::any_cast<bool>(answer);
            if (!applied || target->isDisposed()) return;
            applyCustomLabel(*target, labelId, choice->colour.toStdString(),
                             choice->linkedId.toStdString());
        });
}

}  // namespace quillmark::printdesk
