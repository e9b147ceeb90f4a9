/*
 * Builds the panel that creates, edits and deletes text annotations on the plan. Choosing an item
 * loads its record, or the defaults, into values_ and the controls; colour, alignment and the
 * switches then change only values_ until save hands everything to commitText. Rotation is the
 * exception: for a text that already exists, setRotation writes it to the document at once. The
 * panel remembers its text by id and looks the index up again before each use, because indexes
 * move when texts are deleted.
 */
#include "freeform/tools/text_annotation_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "embedding/gcc_false_positive.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "freeform/canvas/canvas_keys.h"
#include "freeform/document/annotation_records.h"
#include "freeform/document/id_generator.h"
#include "freeform/document/project_document.h"
#include "freeform/entry/local_number.h"
#include "freeform/panel/panel_kit.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/tools/annotation_edit_tool.h"
#include "freeform/tools/free_text_dialog.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/bengali_text.h"
#include "shell/common/entry_filters.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"
#include "shell/panels/number_entry.h"

namespace quillmark::freeform {

namespace {

QString qs(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Bengali digits, no decimals for a whole number, else one.
std::string fieldNumber(double value) {
    // NaN and infinity show as 0, which also keeps the integer cast below defined for them.
    if (!std::isfinite(value)) value = 0;
    const double tenths = std::round(value * 10) / 10;
    // Compared after rounding, so 18.04 becomes 18 and prints without decimals, while 12.25 prints
    // as 12.3. A tiny negative such as -0.04 prints as 0 through the integer cast.
    if (tenths == std::floor(tenths)) return formatBengaliDigits(static_cast<long long>(tenths));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", tenths);
    return formatBengaliDigits(std::string_view(buffer));
}

// Returns -1 for no id and for an id that no text carries. Records without an id cannot match,
// because the id compared with is known to be set.
int textIndex(const FreeformWorkspace& workspace, const std::optional<std::string>& id) {
    if (!id) return -1;
    const auto& texts = workspace.document().customTexts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].id == id) return static_cast<int>(i);
    return -1;
}

QPushButton* chip(const QString& label, const QString& key, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    framework::setKey(button, key);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;color:#0F1B2D;border:1px solid #E0E3DE;border-radius:8px;"
        "padding:4px 8px;font-weight:700;}QPushButton:checked{background:#103D32;color:white;}"));
    return button;
}

// The sign is written separately from the absolute value, so both directions get one: -90 gives
// "text-rot-90.0" and 1 gives "text-rot+1.0".
QString rotationChipKey(double amount) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::abs(amount));
    return QStringLiteral("text-rot") + (amount < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
           QString::fromLatin1(buffer);
}

// The icon `name` as a fixed square label.
QLabel* iconLabel(const char* name, const QColor& colour, int size, const char* key,
                  QWidget* parent) {
    auto* label = new QLabel(parent);
    framework::setKey(label, QString::fromLatin1(key));
    label->setPixmap(namedFontIcon(name, colour, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

// A row of a bold title (and a grey line under it) with an on/off switch at its end, keyed
// `key`; a tap on the switch reports the opposite of what it shows.
::quillmark::kit::ToggleSwitch* switchRow(QVBoxLayout* column, const QString& key,
                                          const QString& title, const QString& subtitle,
                                          std::function<void(bool)> onToggle) {
    // The layout must already be installed on a widget. The labels and the switch need that widget
    // as parent now, because the row joins the column only at the end.
    QWidget* owner = column->parentWidget();
    auto* row = new QHBoxLayout();
    auto* words = new QVBoxLayout();
    words->setSpacing(1);
    words->addWidget(partitionLabel(title, 13, 700, panel_colors::kInk, owner));
    if (!subtitle.isEmpty()) {
        QLabel* line = partitionLabel(subtitle, 11, 500, panel_colors::kMuted, owner);
        line->setWordWrap(true);
        words->addWidget(line);
    }
    row->addLayout(words, 1);
    // The starting state is provisional; showValues sets the real one once a text is loaded.
    auto* toggle = new ::quillmark::kit::ToggleSwitch(true, panel_colors::kAccent, owner);
    framework::setKey(toggle, key);
    toggle->setAccessibleName(title);
    toggle->setOnToggle(std::move(onToggle));
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return toggle;
}

}  // namespace

// Fields missing from the record fall back to the panel's defaults, so the controls have a value
// for each of them. A missing bold or scaleWithPlan counts as on.
TextPanelValues TextPanelValues::fromCustomText(const CustomText& text) {
    TextPanelValues values;
    values.text = text.text.value_or("");
    values.color = text.color.value_or(values.color);
    values.size = text.size.value_or(values.size);
    values.bold = text.bold.value_or(true);
    values.align = text.align.value_or(values.align);
    values.rotation = text.rotation.value_or(0);
    values.scaleWithPlan = text.scaleWithPlan.value_or(true);
    return values;
}

std::string textItemLabel(const std::string& text) {
    QString label = qs(text);
    if (label.isEmpty()) return "টেক্সট";
    // The pair goes first; replacing single characters first would turn one Windows line break
    // into two separators. "a\r\nb" becomes "a / b".
    label.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    label.replace(QLatin1Char('\n'), QStringLiteral(" / "));
    label.replace(QLatin1Char('\r'), QStringLiteral(" / "));
    // Cut after the replacement, so the separators count towards the 32 UTF-16 units.
    if (label.size() > 32) label = label.left(32);
    return label.toStdString();
}

// Updates the text with selectedId, or appends a new one when the id is absent or no longer found.
// Returns the id of the written text, or nothing when the text is blank, in which case the
// document stays untouched.
std::optional<std::string> commitText(FreeformWorkspace& workspace, const TextPanelValues& values,
                                      const std::optional<std::string>& selectedId) {
    const std::string trimmed = qs(values.text).trimmed().toStdString();
    if (trimmed.empty()) {
        workspace.showError("টেক্সট লিখুন।");
        return std::nullopt;
    }
    const int index = textIndex(workspace, selectedId);
    // The zoom divides the view centre below, so zero and non-finite values are replaced by 1.
    const double zoom =
        (workspace.zoom() == 0 || !std::isfinite(workspace.zoom())) ? 1.0 : workspace.zoom();
    std::optional<double> reference;
    if (values.scaleWithPlan) {
        reference = std::max(zoom, 0.0001);
        if (index >= 0) {
            const CustomText& old =
                workspace.document().customTexts[static_cast<std::size_t>(index)];
            // A text that already scales keeps its old positive reference: one saved at zoom 2 and
            // edited at zoom 5 stays at 2. The current zoom is taken for a new text, for one that
            // has just been switched to scaling, or where no valid reference exists. With scaling
            // off, the reference is cleared.
            if (old.scaleWithPlan.value_or(true) && old.scaleReferenceZoom &&
                *old.scaleReferenceZoom > 0)
                reference = old.scaleReferenceZoom;
        }
    }
    double size = values.size;
    // NaN has to be caught before the clamp, which would let it through. After that 5 becomes 10,
    // 100 becomes 72, and a missing size becomes 18.
    if (!std::isfinite(size) || size == 0) size = 18;
    size = std::clamp(size, 10.0, 72.0);
    std::string id;
    // The id is filled in by the callback and returned afterwards, so this relies on applyChange
    // running the callback before it returns.
    workspace.applyChange([&](ProjectDocument& document) {
        CustomText* target = nullptr;
        if (index >= 0) {
            target = &document.customTexts[static_cast<std::size_t>(index)];
        } else {
            CustomText fresh;
            fresh.id = newObjectId(workspace.ids(), "TXT");
            const ViewportSize view = workspace.viewportSize();
            // Turns the middle of the view into plan coordinates by taking off the pan and
            // dividing by the zoom. A view 800 wide with panX 100 at zoom 2 gives x = 150.
            fresh.x = (view.width / 2 - workspace.panX()) / zoom;
            fresh.y = (view.height / 2 - workspace.panY()) / zoom;
            document.customTexts.push_back(std::move(fresh));
            // The pointer is taken after push_back, since growing the vector may move its
            // elements.
            target = &document.customTexts.back();
        }
        target->text = trimmed;
        target->color = values.color;
        target->size = size;
        target->bold = values.bold;
        target->align = values.align;
        target->rotation = values.rotation;
        target->scaleWithPlan = values.scaleWithPlan;
        target->scaleReferenceZoom = reference;
        id = *target->id;
    });
    workspace.showSuccess("টেক্সট যোগ/আপডেট করা হয়েছে।");
    return id;
}

// Creates the controls from top to bottom and loads the text only at the end: selectText goes
// through fillItems and showValues, which use the list, the fields, both switches and the delete
// button without checking for null.
TextAnnotationPanel::TextAnnotationPanel(FreeformWorkspace& workspace,
                                         std::optional<std::string> textId, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("text-annotation-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    const auto caption = [this](const char* words) {
        return partitionLabel(QString::fromUtf8(words), 12, 700, panel_colors::kMuted, this);
    };
    auto* title = new QHBoxLayout();
    title->setSpacing(8);
    title->addWidget(iconLabel("text_fields", panel_colors::kAccent, 22, "text-panel-icon", this));
    title->addWidget(
        partitionLabel(QStringLiteral("পরিকল্পনায় টেক্সট"), 16, 900, panel_colors::kInk, this), 1);
    column->addLayout(title);

    column->addWidget(caption("যোগ করা টেক্সট এডিট করুন"));
    items_ = new QComboBox(this);
    framework::setKey(items_, QStringLiteral("text-item-select"));
    // Qt emits activated only for a choice by the user, so the index set in fillItems does not
    // lead back here. The row's id is copied out before selectText clears and refills the list.
    connect(items_, &QComboBox::activated, this, [this](int row) {
        const QString id = items_->itemData(row).toString();
        selectText(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
    });
    column->addWidget(items_);

    column->addWidget(caption("টেক্সট (Enter দিলে একাধিক লাইন হবে)"));
    content_ = new QPlainTextEdit(this);
    framework::setKey(content_, QStringLiteral("text-content"));
    content_->setPlaceholderText(QStringLiteral("যেমন: প্লট নং ১\nমালিকের নাম"));
    content_->setFixedHeight(72);
    column->addWidget(content_);

    column->addWidget(caption("রং"));
    // The swatch row is drawn for the colour chosen; it is made again when the choice changes.
    colourSlot_ = new QWidget(this);
    auto* colours = new QHBoxLayout(colourSlot_);
    colours->setContentsMargins(0, 0, 0, 0);
    column->addWidget(colourSlot_);

    auto* sizeRow = new QHBoxLayout();
    sizeRow->addWidget(caption("সাইজ"));
    size_ = new framework::TextField(this);
    framework::setKey(size_, QStringLiteral("text-size"));
    // Filters typing only; the number is parsed and its range applied on saving.
    size_->addInputFilter(entryInputFilter(std::make_shared<DecimalEntryFilter>()));
    size_->setFixedWidth(70);
    sizeRow->addWidget(size_);
    sizeRow->addSpacing(12);
    sizeRow->addWidget(caption("অবস্থান"));
    // One segmented control: the three segments side by side in one rounded frame.
    auto* segments = new QFrame(this);
    framework::setKey(segments, QStringLiteral("text-align"));
    segments->setStyleSheet(QStringLiteral(
        "QFrame#text-align{background:white;border:1px solid #E0E3DE;border-radius:9px;}"
        "QPushButton{background:transparent;color:#0F1B2D;border:none;border-radius:7px;"
        "padding:4px 10px;font-weight:700;}"
        "QPushButton:checked{background:#103D32;color:white;}"));
    auto* segmentRow = new QHBoxLayout(segments);
    segmentRow->setContentsMargins(2, 2, 2, 2);
    segmentRow->setSpacing(0);
    const std::pair<const char*, const char*> alignments[] = {
        {"left", "বামে"}, {"center", "মাঝে"}, {"right", "ডানে"}};
    for (const auto& [value, label] : alignments) {
        auto* button = new QPushButton(QString::fromUtf8(label), segments);
        framework::setKey(button, QStringLiteral("text-align-") + QString::fromLatin1(value));
        button->setCursor(Qt::PointingHandCursor);
        button->setCheckable(true);
        // An own copy of the value for the handler, which outlives this loop and its array.
        const std::string align = value;
        // A click on a checkable button flips that button alone. showValues then sets all three
        // from values_, so a click on the segment already chosen does not leave the control
        // without a choice.
        connect(button, &QPushButton::clicked, this, [this, align] {
            values_.align = align;
            showValues();
        });
        segmentRow->addWidget(button);
        aligns_.push_back(button);
    }
    sizeRow->addWidget(segments);
    sizeRow->addStretch(1);
    column->addLayout(sizeRow);

    bold_ = switchRow(column, QStringLiteral("text-bold"), QStringLiteral("বোল্ড টেক্সট"), {},
                      [this](bool on) {
                          values_.bold = on;
                          showValues();
                      });

    column->addWidget(caption("রোটেশন ডিগ্রী"));
    rotation_ = new framework::TextField(this);
    framework::setKey(rotation_, QStringLiteral("text-rotation"));
    rotation_->addInputFilter(entryInputFilter(std::make_shared<DecimalEntryFilter>(true)));
    // Enter applies the typed angle at once, and input that is no number counts as 0. An angle
    // typed without Enter is picked up by save.
    connect(rotation_, &QLineEdit::returnPressed, this, [this] {
        const double value = parseLocalNumber(rotation_->text().toStdString());
        setRotation(std::isfinite(value) ? value : 0);
    });
    column->addWidget(rotation_);
    auto* chips = new QHBoxLayout();
    chips->setSpacing(4);
    QPushButton* reset = chip(QStringLiteral("রিসেট"), QStringLiteral("text-rot-reset"), this);
    connect(reset, &QPushButton::clicked, this, [this] { setRotation(0); });
    chips->addWidget(reset);
    // The steps add to the stored rotation and not to digits still being typed. From 10, the -2
    // chip gives 8.
    for (double amount : {-90.0, -2.0, -1.0}) {
        QPushButton* step =
            chip(QString::fromStdString(std::to_string(static_cast<int>(amount)) + "°"),
                 rotationChipKey(amount), this);
        connect(step, &QPushButton::clicked, this,
                [this, amount] { setRotation(values_.rotation + amount); });
        chips->addWidget(step);
    }
    QPushButton* half = chip(QStringLiteral("180°"), QStringLiteral("text-rot-180"), this);
    // Sets the angle to 180 outright, unlike the chips on both sides of it, which add to the
    // angle.
    connect(half, &QPushButton::clicked, this, [this] { setRotation(180); });
    chips->addWidget(half);
    for (double amount : {1.0, 2.0, 90.0}) {
        // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
        QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
        QPushButton* step =
            chip(QString::fromStdString("+" + std::to_string(static_cast<int>(amount)) + "°"),
                 rotationChipKey(amount), this);
        QM_GCC_FALSE_POSITIVE_END
        connect(step, &QPushButton::clicked, this,
                [this, amount] { setRotation(values_.rotation + amount); });
        chips->addWidget(step);
    }
    column->addLayout(chips);

    scale_ = switchRow(column, QStringLiteral("text-scale-with-plan"),
                       QStringLiteral("নকশার সঙ্গে টেক্সট জুম হবে"),
                       QStringLiteral("প্রিন্টে সঠিক অনুপাতের জন্য এটি চালু রাখুন।"), [this](bool on) {
                           values_.scaleWithPlan = on;
                           showValues();
                       });

    auto* infoBox = new QFrame(this);
    framework::setKey(infoBox, QStringLiteral("text-info"));
    infoBox->setStyleSheet(QStringLiteral(
        "QFrame#text-info{background:#EEF2FF;border:1px solid #C7D2FE;border-radius:10px;}"));
    auto* infoRow = new QHBoxLayout(infoBox);
    infoRow->setContentsMargins(10, 8, 10, 8);
    infoRow->setSpacing(8);
    infoRow->addWidget(iconLabel("info", QColor(0x4F, 0x46, 0xE5), 18, "text-info-icon", infoBox),
                       0, Qt::AlignTop);
    auto* info = partitionLabel(
        QStringLiteral("নতুন টেক্সট ক্যানভাসের মাঝখানে বসবে; জুম/প্রিন্টেও অবস্থান ঠিক থাকবে।\n"
                       "ক্যানভাসে টেক্সটে ট্যাপ করে এডিট/ডিলিট করুন, টেনে সরান, আর নিচের ডান "
                       "হ্যান্ডেল টেনে সাইজ বদলান।\n"
                       "উপরের বেগুনি গোল হ্যান্ডেল টেনে হাতে রোটেট করুন, অথবা ডিগ্রী লিখুন।"),
        11, 500, panel_colors::kInk, infoBox);
    info->setWordWrap(true);
    infoRow->addWidget(info, 1);
    column->addWidget(infoBox);

    auto* footer = new QHBoxLayout();
    auto* remover = new OutlineActionButton(
        QStringLiteral("text-delete"), QStringLiteral("ডিলিট"), [this] { remove(); },
        namedFontIcon("delete", panel_colors::kDanger, 18), 40, true, this);
    // Kept so that showValues can switch the button off while no stored text is selected.
    delete_ = remover;
    footer->addWidget(remover);
    footer->addWidget(
        new FilledActionButton(
            QStringLiteral("text-save"), QStringLiteral("টেক্সট যোগ / সেভ"), [this] { save(); },
            namedFontIcon("check", Qt::white, 18), std::nullopt, 40, this),
        1);
    column->addLayout(footer);

    // The canvas selection is left out here and follows in the timer below.
    selectText(std::move(textId), false);
    // After the first frame the edited text is selected on the canvas too.
    const WorkspaceRef ref(workspace_);
    // Passing this as context drops the call if the panel is destroyed first, and the reference
    // covers a workspace that has gone by then. The index is looked up when the timer fires, since
    // the selection or the list may have changed meanwhile.
    QTimer::singleShot(0, this, [this, ref] {
        FreeformWorkspace* ws = ref.get();
        if (!ws) return;
        const int index = textIndex(*ws, selected_);
        // The full qualification is needed because the member selectText hides the free function
        // of the same name.
        if (index >= 0) ::quillmark::freeform::selectText(*ws, index);
    });
}

TextAnnotationPanel::~TextAnnotationPanel() = default;

// Row 0 stands for a new text and carries an empty id. The rows do not line up with the document's
// indexes, because texts without an id are left out, so the current row is found by its data.
void TextAnnotationPanel::fillItems() {
    items_->clear();
    items_->addItem(QStringLiteral("নতুন টেক্সট"), QString());
    for (const CustomText& text : workspace_.document().customTexts) {
        if (!text.id) continue;
        items_->addItem(qs(textItemLabel(text.text.value_or(""))), qs(*text.id));
    }
    const int row = items_->findData(selected_ ? qs(*selected_) : QString());
    // findData gives -1 for an id that is not listed, and max turns that into row 0, the new text.
    items_->setCurrentIndex(std::max(row, 0));
}

// Switches the panel to another text, or to a new one when the id is absent or unknown. Whatever
// was typed but not saved is replaced.
void TextAnnotationPanel::selectText(std::optional<std::string> id, bool selectOnCanvas) {
    const int index = textIndex(workspace_, id);
    // A stale id is dropped and not kept as the selection, so the delete button goes off and the
    // next save appends a new text.
    if (index < 0) id.reset();
    selected_ = id;
    values_ = index >= 0 ? TextPanelValues::fromCustomText(
                               workspace_.document().customTexts[static_cast<std::size_t>(index)])
                         : TextPanelValues{};
    content_->setPlainText(qs(values_.text));
    // The fields show at most one decimal, and save reads this text back.
    size_->setText(qs(fieldNumber(values_.size)));
    rotation_->setText(qs(fieldNumber(values_.rotation)));
    fillItems();
    showValues();
    if (index >= 0 && selectOnCanvas) ::quillmark::freeform::selectText(workspace_, index);
}

// Brings the swatches, segments, switches and delete button in line with values_ and selected_.
// The text, size and rotation fields are left alone, so a click on a colour does not wipe out
// typing in progress.
void TextAnnotationPanel::showValues() {
    // The row is rebuilt only when the ringed colour differs from the chosen one. The chosen
    // colour is lowered first, so a difference in case alone does not count where the ring is
    // given in lower case.
    if (colourRow_ == nullptr || colourRow_->ringed() != qs(values_.color).toLower()) {
        // The old row may be the one whose tap led here: it goes once the tap is over.
        if (colourRow_ != nullptr) {
            colourRow_->hide();
            colourRow_->deleteLater();
        }
        colourRow_ = new kit::ColourSwatchRow(
            qs(values_.color),
            [this](const QString& colour) {
                values_.color = colour.toStdString();
                showValues();
            },
            QStringLiteral("text-color"), colourSlot_);
        colourSlot_->layout()->addWidget(colourRow_);
    }
    // Matches each segment by its key, so the keys given in the constructor must keep the form
    // "text-align-" plus the stored value.
    for (QPushButton* align : aligns_)
        align->setChecked(align->objectName() == QStringLiteral("text-align-") + qs(values_.align));
    bold_->setOn(values_.bold);
    scale_->setOn(values_.scaleWithPlan);
    delete_->setEnabled(selected_.has_value());
}

// Rounds to tenths with halves going up: 12.34 gives 12.3 and -2.25 gives -2.2. The angle is not
// wrapped, so 350 plus 90 stays 440.
void TextAnnotationPanel::setRotation(double value) {
    double rounded = std::floor(value * 10 + 0.5) / 10;
    if (rounded == 0) rounded = 0;  // no negative zero
    values_.rotation = rounded;
    rotation_->setText(qs(fieldNumber(rounded)));
    const int index = textIndex(workspace_, selected_);
    // A new text has no record yet; its angle waits in the panel until save.
    if (index < 0) return;
    // Only the rotation is written. Other unsaved edits stay in the panel, and each call with a
    // stored text is a change of its own.
    workspace_.applyChange([index, rounded](ProjectDocument& document) {
        document.customTexts[static_cast<std::size_t>(index)].rotation = rounded;
    });
}

void TextAnnotationPanel::save() {
    values_.text = content_->toPlainText().toStdString();
    const double size = parseLocalNumber(size_->text().toStdString());
    // Zero, negative and unreadable sizes become 18 here, so a typed -5 does not reach commitText,
    // where it would be clamped to 10.
    values_.size = std::isfinite(size) && size > 0 ? size : 18;
    const double rotation = parseLocalNumber(rotation_->text().toStdString());
    values_.rotation = std::isfinite(rotation) ? rotation : 0;
    const std::optional<std::string> saved = commitText(workspace_, values_, selected_);
    // With blank text the panel stays open and keeps what was entered.
    if (!saved) return;
    // Looked up by the returned id, because a new text had no index before the commit.
    const int index = textIndex(workspace_, saved);
    if (index >= 0) ::quillmark::freeform::selectText(workspace_, index);
    workspace_.startCadTool("annot-edit");
    // Comes last, after the final use of the members, since closing may take the panel down with
    // it.
    framework::closeModal(this);
}

// Does nothing without a stored text. After a deletion the panel stays open and turns to a new
// text, so the deleted id is not kept as the selection.
void TextAnnotationPanel::remove() {
    const int index = textIndex(workspace_, selected_);
    if (index < 0) return;
    deleteText(workspace_, index);
    selectText(std::nullopt, false);
}

}  // namespace quillmark::freeform
