/*
 * Changes the scale of a page, either by resizing its linked drawing to the chosen inches per mile
 * or by storing just the scale text in the header. PdScaleEditor holds the chosen key and the
 * typed text and passes both to applyScaleChoice(), which tries applyLinkedScale() first and
 * otherwise writes the header fields itself. On both ways the scale line is refreshed before the
 * controller commits. scaleChoiceOf() works in the other direction and finds the option the dialog
 * opens with from the stored header.
 */
#include "tools/print_desk/screen/pd_scale_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cctype>
#include <charconv>
#include <cmath>
#include <regex>

#include "export/print_page/model/pd_header_blocks.h"
#include "export/print_page/model/pd_scale.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/common/pd_json.h"
#include "shell/common/text_forms.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_actions.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

namespace {

// Keys with this prefix carry the inches per mile as their remaining text: "preset:16" means 16.
constexpr std::string_view kPresetPrefix = "preset:";

// "Whole" refers to the text, not the number: "12.5" is accepted, while "16in" is refused because
// the reading stops before the end. The finite test is needed since from_chars also accepts "inf"
// and "nan".
std::optional<double> parseWhole(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool hasOption(const std::string& key) {
    for (const auto& [value, label] : pdScaleChoices()) {
        if (value == key) return true;
    }
    return false;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> scaleEditorOptions() {
    std::vector<std::pair<std::string, std::string>> options = pdScaleChoices();
    // Works on a copy of the choices and changes a label but no key, so a key picked in the dialog
    // still matches pdScaleChoices().
    for (auto& [key, label] : options) {
        if (key == "custom") label = "কাস্টম স্কেল";
    }
    return options;
}

// Gives the number a preset key carries, or the first number of a custom text that mentions a
// mile. "৪৮ ইঞ্চি = ১ মাইল" becomes "48 ইঞ্চি = 1 মাইল" and yields 48. Other keys, and custom
// texts without a mile, yield none.
std::optional<double> inchesPerMileOf(std::string_view key, std::string_view text) {
    if (key.substr(0, kPresetPrefix.size()) == kPresetPrefix) {
        return parseWhole(key.substr(kPresetPrefix.size()));
    }
    if (key != "custom") return std::nullopt;
    const std::string ascii = bengaliToAsciiDigits(text);
    std::string lower = ascii;
    // The cast to unsigned char is required: bytes of UTF-8 Bengali letters can be negative as
    // char, and tolower is undefined for those.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ascii.find("মাইল") == std::string::npos && lower.find("mile") == std::string::npos) {
        return std::nullopt;
    }
    static const std::regex number(R"([0-9]+(\.[0-9]+)?)");
    std::smatch match;
    if (!std::regex_search(ascii, match, number)) return std::nullopt;
    const std::optional<double> value = parseWhole(match.str());
    // Zero is refused because it would shrink the linked drawing to nothing.
    if (!value || !(*value > 0)) return std::nullopt;
    return value;
}

// Picks the option for the stored header. A text that applyLinkedScale() wrote is stored as custom
// even if it came from a preset, so for a linked drawing the number is read back and matched
// against the presets.
std::string scaleChoiceOf(const PdDocument& document) {
    const std::string value = document.headerText("scaleValue");
    if (value.empty()) return "none_design";
    if (value != "custom" || document.headerText("scaleLinkedId").empty()) return value;
    const std::string custom = document.headerText("scaleCustom");
    // applyLinkedScale() stores one label in both fields. If they differ, the text came from
    // elsewhere and stays custom.
    if (custom != document.headerText("scaleAutoText")) return value;
    const std::optional<double> n = inchesPerMileOf("custom", custom);
    // Preset keys are built here from whole numbers: 16 is looked up as "preset:16", while 12.5
    // stays custom. The upper bound keeps the conversion to long long in range.
    if (n && std::floor(*n) == *n && *n < 1e15) {
        const std::string preset =
            std::string(kPresetPrefix) + std::to_string(static_cast<long long>(*n));
        if (hasOption(preset)) return preset;
    }
    return "custom";
}

// Resizes the linked drawing about its centre and writes the new label to the header. The checks
// all come before the first change, so a false answer leaves the document untouched and the caller
// can fall back to the text alone.
bool applyLinkedScale(PdDocument& document, std::string_view key, std::string_view text) {
    const std::optional<double> n = inchesPerMileOf(key, text);
    const std::string linkedId = document.headerText("scaleLinkedId");
    if (!n || linkedId.empty()) return false;
    PdElement* element = document.elementById(linkedId);
    if (!element) return false;
    double sourceWidth = element->payloadWidth();
    if (!(sourceWidth > 0)) sourceWidth = looseDoubleOr(element->at("sourceW"), 0);
    if (!(sourceWidth > 0)) return false;
    const std::optional<double> t = looseDouble(element->at("trueScale"));
    const std::optional<double> s = looseDouble(element->at("sourceInPerMile"));
    if (!t || !s || !(*t > 0) || !(*s > 0)) return false;
    const double x = looseDoubleOr(element->at("x"), 0);
    const double y = looseDoubleOr(element->at("y"), 0);
    const double w = looseDoubleOr(element->at("w"), 0);
    const double h = looseDoubleOr(element->at("h"), 0);
    // The height below is found by dividing by the old width, so a width of zero must stop here.
    if (!(w > 0)) return false;
    // Starts from the source width, not the current one, so repeated changes do not build on each
    // other. With source width 1000, trueScale 0.5, sourceInPerMile 16 and a choice of 16, the new
    // width is 500; a drawing of 250 by 200 then becomes 500 by 400.
    const double newW = sourceWidth * *n * *t / *s;
    const double newH = newW / w * h;
    element->set("w", newW);
    element->set("h", newH);
    // Keeps the centre in place: x 200 and width 250 have their centre at 325, so a new width of
    // 500 starts at 75.
    element->set("x", x + w / 2 - newW / 2);
    element->set("y", y + h / 2 - newH / 2);

    std::string label = document.headerText("scaleSourceLabel");
    // Within half a percent of the source scale, the drawing's own label is kept if there is one.
    // Against 16, a choice of 16.05 is off by about 0.003 and keeps it; 16.1 is off by about 0.006
    // and gets a new label.
    if (std::fabs(*n / *s - 1) >= 0.005 || label.empty()) {
        label = "স্কেল: " + formatBengaliDigits(trimNumberText(*n, 4)) + " ইঞ্চি = ১ মাইল";
    }
    putKey(document.header, "scaleValue", "custom");
    putKey(document.header, "scaleCustom", label);
    putKey(document.header, "scaleActual", label);
    putKey(document.header, "scaleAutoText", label);
    refreshScaleLine(document);
    return true;
}

// Returns the message when the choice is refused and nothing when it was applied. A refusal
// happens before the page is touched, so there is no commit for it.
std::optional<std::string> applyScaleChoice(PdController& controller, std::string_view key,
                                            std::string_view text) {
    const std::string t = trimmedBlanks(text);
    if (key == "custom" && t.empty()) {
        const std::string message = "কাস্টম স্কেল লিখুন";
        controller.flashStatus(message);
        return message;
    }
    PdDocument& page = controller.document;
    if (applyLinkedScale(page, key, t)) {
        controller.commit();
        controller.flashStatus(std::string("নকশা নতুন স্কেলে বসানো হয়েছে"));
        return std::nullopt;
    }
    // Keys can be put into an object only, so a header of another kind is first replaced by an
    // empty one.
    if (!page.header.is_object()) page.header = PdJson::object();
    putKey(page.header, "scaleValue", std::string(key));
    // For other choices the stored custom text is left alone here, so it is offered again when the
    // user returns to custom.
    if (key == "custom") putKey(page.header, "scaleCustom", t);
    refreshScaleLine(page);
    controller.commit();
    controller.flashStatus(std::string("স্কেল পরিবর্তন হয়েছে"));
    return std::nullopt;
}

// ---- the dialog ---------------------------------------------------------------------------------

PdScaleEditor::PdScaleEditor(PdController& controller, std::function<void()> close, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      close_(std::move(close)),
      key_(scaleChoiceOf(controller.document)),
      custom_(QString::fromStdString(controller.document.headerText("scaleCustom"))) {
    framework::setKey(this, QStringLiteral("pd-scale-editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);

    auto* top = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    auto* title = new QLabel(QStringLiteral("স্কেল পরিবর্তন"), this);
    title->setFont(printDeskFont(16, true));
    framework::setKey(title, QStringLiteral("pd-scale-title"));
    titles->addWidget(title);
    auto* subtitle =
        new QLabel(QStringLiteral("স্কেল লেখায় long press করে এই editor আবার খুলতে পারবেন।"), this);
    subtitle->setFont(printDeskFont(12));
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color:#64748B;"));
    titles->addWidget(subtitle);
    top->addLayout(titles, 1);
    auto* closeButton = new QPushButton(this);
    closeButton->setFlat(true);
    closeButton->setToolTip(QStringLiteral("বন্ধ করুন"));
    showPdCloseIcon(closeButton);
    framework::setKey(closeButton, QStringLiteral("pd-scale-close"));
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (close_) close_();
    });
    top->addWidget(closeButton, 0, Qt::AlignTop);
    column->addLayout(top);

    // A fixed place between the title and the button. rebuild() swaps its content, so it must
    // exist before the call at the end.
    body_ = new QVBoxLayout();
    body_->setSpacing(10);
    column->addLayout(body_);

    PdActionButtonSpec applySpec;
    applySpec.label = QStringLiteral("স্কেল প্রয়োগ করুন");
    applySpec.primary = true;
    applySpec.key = QStringLiteral("pd-scale-apply");
    applySpec.action = [this] { (void)apply(); };
    column->addWidget(new PdActionButton(applySpec));
    rebuild();
}

void PdScaleEditor::choose(const std::string& key) {
    key_ = key;
    rebuild();
}

bool PdScaleEditor::apply() {
    // The field is read once more, so the text applied is the one it shows at this moment.
    if (customField_) custom_ = customField_->text();
    const std::optional<std::string> refusal =
        applyScaleChoice(controller_, key_, custom_.toStdString());
    // A refused choice keeps the dialog open with the input as it is; the reason has already gone
    // to the status line.
    if (refusal) return false;
    if (close_) close_();
    return true;
}

void PdScaleEditor::rebuild() {
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // The field belongs to the content being deleted. Without the reset, apply() would read
    // through a dangling pointer after a switch from custom to a preset.
    customField_ = nullptr;
    content_ = new QWidget(this);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    PdDropdownSpec spec;
    spec.value = QString::fromStdString(key_);
    for (const auto& [key, label] : scaleEditorOptions()) {
        spec.items.emplace_back(QString::fromStdString(key), QString::fromStdString(label));
    }
    QPointer<PdScaleEditor> self(this);
    // The drop-down is replaced by the choice: the rebuild waits for the next turn.
    spec.onChanged = [self](const QString& key) {
        if (!self) return;
        self->key_ = key.toStdString();
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self) self->rebuild();
            },
            Qt::QueuedConnection);
    };
    spec.key = QStringLiteral("pd-scale-choice");
    column->addWidget(new PdDropdownField(spec, content_));
    // The field starts with custom_, which outlives the content, so typed text survives a switch
    // to a preset and back.
    if (key_ == "custom") {
        PdTextFieldOptions options;
        options.hint = QStringLiteral("যেমন: ৪৮ ইঞ্চি = ১ মাইল");
        options.key = QStringLiteral("pd-scale-custom");
        customField_ = new PdTextField(
            custom_,
            [self](const QString& text) {
                if (self) self->custom_ = text;
            },
            options, content_);
        column->addWidget(customField_);
    }
    body_->addWidget(content_);
}

// The future gives true however the dialog was closed, so it says that the dialog has ended and
// not that a scale was applied. The controller must outlive the dialog.
framework::Future<bool> openScaleEditor(QWidget* context, PdController& controller) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-scale-dialog");
    options.maxWidth = 460;
    options.cornerRadius = 20;
    options.background = QColor(Qt::white);
    options.barrierDismissible = true;
    PdController* target = &controller;
    return framework::showAppDialog(
               context,
               [target](QWidget* parent) -> QWidget* {
                   // The close callback is needed to construct the editor but has to name that
                   // editor, so it reads this holder, which is filled right after. The QPointer
                   // turns null if the editor is destroyed first.
                   auto holder = std::make_shared<QPointer<QWidget>>();
                   auto* editor = new PdScaleEditor(
                       *target,
                       [holder] {
                           if (*holder) framework::closeModal(*holder);
                       },
                       parent);
                   *holder = editor;
                   return editor;
               },
               options)
        .then([](const std::any&) { return true; });
}

void installPrintDeskScaleEditor() {
    pdElementOpeners().scaleEditor = [](QWidget* context, PdController& controller) {
        (void)openScaleEditor(context, controller);
    };
}

}  // namespace quillmark::printdesk
