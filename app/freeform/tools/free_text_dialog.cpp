/*
 * Edits the free texts of a plan through a draft. FreeTextDraft::of reads a stored text into the
 * draft, the dialog's widgets change only that draft, and saveFreeText writes it back in one
 * change, over the text with the given id or as a new one. Texts are looked up by id at the moment
 * of each edit, so changes to the list in the meantime cannot send it to the wrong text.
 * openTextTool is a separate way in for commands and shows a TextAnnotationPanel.
 */
#include "freeform/tools/free_text_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <any>
#include <cmath>

#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/document/annotation_records.h"
#include "freeform/document/id_generator.h"
#include "freeform/groups/group_tear_downs.h"
#include "freeform/tools/annotation_text_geometry.h"
#include "freeform/tools/text_annotation_panel.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

// True for an empty text as well. The test goes byte by byte, which suits UTF-8: Bengali letters
// consist of bytes from 0x80 up, so none is mistaken for a blank.
bool isBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    });
}

// A text without an id is never found, and of two with the same id the first is taken. The index
// holds only until the list changes, so callers look it up right before use.
int indexOfText(const FreeformWorkspace& workspace, const std::string& id) {
    const auto& texts = workspace.document().customTexts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].id && *texts[i].id == id) return static_cast<int>(i);
    return -1;
}

// Angles are kept within -180..180 degrees, as the canvas's rotate handle keeps them.
double normalisedAngle(double degrees) {
    // fmod of an infinity or NaN is NaN, which would otherwise end up in the document.
    if (!std::isfinite(degrees)) return 0;
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // 270 becomes -90, -270 becomes 90, and 540 gives 180, which stays.
    double a = std::fmod(degrees, 360.0);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}

// Leaves the id, the position and the reference zoom alone, so an edited text stays where it is.
// Size and angle are brought into range here too, since a draft may reach saveFreeText without
// having come from FreeTextDraft::of.
void writeDraft(CustomText& text, const FreeTextDraft& draft) {
    text.text = draft.text;
    text.color = draft.color;
    text.size = clampTextSize(draft.size);
    text.align = draft.align;
    text.rotation = normalisedAngle(draft.angle);
    text.bold = draft.bold;
    text.scaleWithPlan = draft.scaleWithPlan;
}

QString bengaliNumber(double value) {
    // Rounded for display only: a size of 14.5 shows as 15 while the draft keeps 14.5.
    return QString::fromStdString(formatBengaliDigits(std::to_string(std::lround(value))));
}

}  // namespace

FreeTextDraft FreeTextDraft::of(const CustomText& text) {
    const TextLabelItem item = TextLabelItem::fromCustomText(text);
    FreeTextDraft draft;
    draft.text = item.text;
    draft.color = item.color;
    draft.size = clampTextSize(item.size);
    // An alignment other than left or right becomes center, so one of the three buttons always
    // matches a draft read from a text.
    draft.align = item.align == "left" || item.align == "right" ? item.align : "center";
    draft.angle = normalisedAngle(item.rotation);
    draft.bold = item.bold;
    draft.scaleWithPlan = item.scaleWithPlan;
    return draft;
}

std::optional<std::string> saveFreeText(FreeformWorkspace& workspace,
                                        const std::optional<std::string>& id,
                                        const FreeTextDraft& draft) {
    if (isBlank(draft.text)) return std::nullopt;
    // An id that is not in the document gives -1 and falls through to the new text below; the
    // answer is then a fresh id, not the one passed in.
    const int index = id ? indexOfText(workspace, *id) : -1;
    if (index >= 0) {
        workspace.applyChange([&](ProjectDocument& document) {
            writeDraft(document.customTexts[static_cast<std::size_t>(index)], draft);
        });
        return id;
    }
    CustomText text;
    text.id = newObjectId(workspace.ids(), "TXT");
    writeDraft(text, draft);
    // The middle of the canvas in plan units; the text keeps the size it shows at this zoom.
    const double zoom = workspace.zoom() > 0 ? workspace.zoom() : 1;
    const ViewportSize view = workspace.viewportSize();
    // Reverses screen = plan * zoom + pan: with a view 800 wide, panX 100 and zoom 2, x is (400 -
    // 100) / 2 = 150.
    text.x = (view.width / 2 - workspace.panX()) / zoom;
    text.y = (view.height / 2 - workspace.panY()) / zoom;
    if (draft.scaleWithPlan) text.scaleReferenceZoom = zoom;
    // Copied before the lambda moves the text into the document; its id could not be relied on
    // afterwards.
    const std::string saved = *text.id;
    workspace.applyChange(
        [&](ProjectDocument& document) { document.customTexts.push_back(std::move(text)); });
    return saved;
}

bool deleteFreeText(FreeformWorkspace& workspace, const std::string& id) {
    const int index = indexOfText(workspace, id);
    // Returns before applyChange, so an unknown id changes nothing.
    if (index < 0) return false;
    workspace.applyChange([index](ProjectDocument& document) {
        document.customTexts.erase(document.customTexts.begin() + index);
    });
    return true;
}

FreeTextDialog::FreeTextDialog(FreeformWorkspace& workspace, std::optional<std::string> id,
                               QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    setObjectName(QStringLiteral("free-text-dialog"));
    if (id) {
        const int index = indexOfText(workspace, *id);
        // editing_ is set only when the text exists. With an id that is not found the dialog opens
        // as for a new text: other title, no delete button, and saving adds a text.
        if (index >= 0) {
            editing_ = id;
            draft_ = FreeTextDraft::of(
                workspace.document().customTexts[static_cast<std::size_t>(index)]);
        }
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* title =
        new QLabel(editing_ ? QStringLiteral("লেখা বদলান") : QStringLiteral("নতুন লেখা"), this);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 700; color: #0f172a;"));
    column->addWidget(title);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("free-text-input"));
    text_->setPlaceholderText(QStringLiteral("এখানে লিখুন"));
    // Filled before the signal is connected, because the handler calls refresh, which uses widgets
    // created further down.
    text_->setPlainText(QString::fromStdString(draft_.text));
    text_->setFixedHeight(84);
    connect(text_, &QPlainTextEdit::textChanged, this, [this] {
        draft_.text = text_->toPlainText().toStdString();
        refresh();
    });
    column->addWidget(text_);

    auto* colorRow = new QHBoxLayout();
    colorRow->setSpacing(6);
    for (const char* colour : kFreeTextColors) {
        auto* swatch = new QPushButton(this);
        swatch->setObjectName(QStringLiteral("free-text-color-") + QString::fromLatin1(colour));
        swatch->setCheckable(true);
        swatch->setFixedSize(28, 28);
        // The tooltip is also the key by which refresh finds the chosen swatch, so it must stay
        // the exact colour string.
        swatch->setToolTip(QString::fromLatin1(colour));
        swatch->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: 1px solid #cbd5e1; "
                           "border-radius: 14px; } QPushButton:checked { border: 3px "
                           "solid #2563eb; }")
                .arg(QString::fromLatin1(colour)));
        // A checkable button flips on a click, so a click on the chosen swatch would uncheck it;
        // refresh sets the marks from the draft again.
        connect(swatch, &QPushButton::clicked, this, [this, c = std::string(colour)] {
            draft_.color = c;
            refresh();
        });
        colors_.push_back(swatch);
        colorRow->addWidget(swatch);
    }
    colorRow->addStretch(1);
    column->addLayout(colorRow);

    // The last two parameters are references to the member pointers: the call creates both
    // widgets, and they can be used only after it.
    const auto sliderRow = [this, column](const QString& label, const QString& key, int low,
                                          int high, QSlider*& slider, QLabel*& value) {
        auto* row = new QHBoxLayout();
        row->addWidget(new QLabel(label, this));
        slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(key);
        slider->setRange(low, high);
        row->addWidget(slider, 1);
        value = new QLabel(this);
        value->setMinimumWidth(40);
        row->addWidget(value);
        column->addLayout(row);
    };
    sliderRow(QStringLiteral("আকার"), QStringLiteral("free-text-size"), 10, 72, size_, sizeValue_);
    // Set before connecting, so rounding to the slider's whole steps does not touch the draft: a
    // size of 14.5 puts the slider at 15, and the draft stays at 14.5 until the slider is moved.
    size_->setValue(static_cast<int>(std::lround(draft_.size)));
    connect(size_, &QSlider::valueChanged, this, [this](int v) {
        draft_.size = v;
        refresh();
    });
    sliderRow(QStringLiteral("কোণ"), QStringLiteral("free-text-angle"), -180, 180, angle_,
              angleValue_);
    angle_->setValue(static_cast<int>(std::lround(draft_.angle)));
    connect(angle_, &QSlider::valueChanged, this, [this](int v) {
        draft_.angle = v;
        refresh();
    });

    auto* alignRow = new QHBoxLayout();
    const std::pair<const char*, QString> alignments[] = {{"left", QStringLiteral("বামে")},
                                                          {"center", QStringLiteral("মাঝে")},
                                                          {"right", QStringLiteral("ডানে")}};
    for (const auto& [value, label] : alignments) {
        auto* button = new QPushButton(label, this);
        // refresh compares the end of this name with the draft's alignment, so the value has to
        // stay last.
        button->setObjectName(QStringLiteral("free-text-align-") + QString::fromLatin1(value));
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, v = std::string(value)] {
            draft_.align = v;
            refresh();
        });
        aligns_.push_back(button);
        alignRow->addWidget(button);
    }
    column->addLayout(alignRow);

    bold_ = new QCheckBox(QStringLiteral("মোটা অক্ষর"), this);
    bold_->setObjectName(QStringLiteral("free-text-bold"));
    bold_->setChecked(draft_.bold);
    // No refresh is needed here or for the scale box: nothing it updates depends on either flag.
    connect(bold_, &QCheckBox::toggled, this, [this](bool on) { draft_.bold = on; });
    column->addWidget(bold_);
    scale_ = new QCheckBox(QStringLiteral("নকশার সাথে বড়-ছোট হবে"), this);
    scale_->setObjectName(QStringLiteral("free-text-scale"));
    scale_->setChecked(draft_.scaleWithPlan);
    connect(scale_, &QCheckBox::toggled, this, [this](bool on) { draft_.scaleWithPlan = on; });
    column->addWidget(scale_);

    auto* buttons = new QHBoxLayout();
    if (editing_) {
        auto* remove = new QPushButton(QStringLiteral("মুছুন"), this);
        remove->setObjectName(QStringLiteral("free-text-delete"));
        // The local button named remove hides the member function, hence the explicit this.
        connect(remove, &QPushButton::clicked, this, [this] { this->remove(); });
        buttons->addWidget(remove);
    }
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("বাতিল"), this);
    cancel->setObjectName(QStringLiteral("free-text-cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { framework::closeModal(this); });
    buttons->addWidget(cancel);
    save_ = new QPushButton(QStringLiteral("সেভ করুন"), this);
    save_->setObjectName(QStringLiteral("free-text-save"));
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    buttons->addWidget(save_);
    column->addLayout(buttons);

    // Runs once all the widgets exist, and brings the marks, the numbers and the save button in
    // line with the draft.
    refresh();
}

FreeTextDialog::~FreeTextDialog() = default;

void FreeTextDialog::refresh() {
    for (QPushButton* swatch : colors_)
        swatch->setChecked(swatch->toolTip().toStdString() == draft_.color);
    for (QPushButton* button : aligns_)
        button->setChecked(button->objectName().endsWith(QString::fromStdString(draft_.align)));
    sizeValue_->setText(bengaliNumber(draft_.size));
    angleValue_->setText(bengaliNumber(draft_.angle) + QStringLiteral("°"));
    // A blank text cannot be saved: it would be an invisible object on the plan.
    save_->setEnabled(!isBlank(draft_.text));
}

void FreeTextDialog::save() {
    // A blank draft gives no id, and the dialog then stays open with what was entered.
    if (!saveFreeText(workspace_, editing_, draft_)) return;
    framework::closeModal(this);
}

void FreeTextDialog::remove() {
    // The result is not looked at: the dialog closes even if the text has gone in the meantime.
    if (editing_) deleteFreeText(workspace_, *editing_);
    framework::closeModal(this);
}

framework::Future<void> openTextTool(QWidget* context, FreeformWorkspace& workspace,
                                     std::optional<std::string> id) {
    // Comes before the context check, so it takes effect even when no dialog can be opened.
    releaseAnnotationSteps(workspace);
    context = workspaceDialogContext(context, workspace);
    if (!context) return framework::readyFuture();
    // The builder may run after this function has returned, so it captures this handle and its own
    // copy of the id, not the references.
    const WorkspaceRef ref(workspace);
    return showWorkspaceDialog(
               context,
               [ref, id](QWidget* parent) -> QWidget* {
                   FreeformWorkspace* live = ref.get();
                   // The panel needs a live workspace; once that is gone an empty widget takes its
                   // place, so the dialog still gets a child.
                   if (!live) return new QWidget(parent);
                   return new TextAnnotationPanel(*live, id, parent);
               },
               workspace, 0.9)
        .then([](const std::any&) {});
}

CommandHandler openTextToolCommand() {
    return [](QWidget* context, FreeformWorkspace& workspace, const std::any& argument) {
        std::optional<std::string> id;
        // The pointer form of any_cast gives null instead of throwing, so an empty argument or one
        // of another type, a const char* included, opens the tool without an id.
        if (const auto* text = std::any_cast<std::string>(&argument)) id = *text;
        return openTextTool(context, workspace, id);
    };
}

}  // namespace quillmark::freeform
