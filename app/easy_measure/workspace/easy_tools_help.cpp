/*
 * Builds the two compact dialogs of the easy tools, the drawing help and the colour preferences,
 * along with the functions that change colours and style presets in the workspace model. The help
 * turns a fixed list of sections into cards and changes nothing. In the colour dialog a tap goes
 * through one of the model functions, which writes the settings or the project's preset list and
 * notifies the model's listeners. The panel then calls the caller's callback and queues a rebuild
 * of its rows, so the marking of active presets follows from the new settings. The panel works on
 * the caller's model by reference, so the model must outlive the dialog.
 */
#include "easy_measure/workspace/easy_tools_help.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "easy_measure/tools/easy_colour_picker.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"
#include "storage/primer_store/easy_restore.h"

namespace quillmark::easy {

namespace {

const QColor kLightBlue{0x93, 0xC5, 0xFD};
const QColor kPink{0xEC, 0x48, 0x99};

// Takes UTF-8 text and puts straight double quotes around it. The help sections use it for names
// of buttons and menu entries inside running text.
QString quoted(const char* word) {
    return QStringLiteral("\"") + QString::fromUtf8(word) + QStringLiteral("\"");
}

// Wraps the dialog in a plain widget that carries the key. Both openers return this outer widget
// to the dialog opener and later pass the same one to closeModal. The options are moved into the
// dialog, so a caller must finish filling them before this call.
QWidget* dialogHolder(CompactDialogOptions options, const QString& key) {
    auto* body = new QWidget();
    framework::setKey(body, key);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CompactDialog(std::move(options), body));
    return body;
}

// A section card of the help: a faint tint, a thin border, the header row, then the rows.
class HelpSectionCard : public QWidget {
  public:
    // The index is the section's place in the help list and serves only to build keys. For the
    // second section (index 1) the card is "easy-help-section-1" and its first row
    // "easy-help-row-1-0".
    HelpSectionCard(const HelpSection& section, int index, QWidget* parent = nullptr)
        : QWidget(parent) {
        framework::setKey(this, QStringLiteral("easy-help-section-") + QString::number(index));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(2);
        auto* header = new QHBoxLayout();
        header->setSpacing(6);
        // The section's glyph of the icon font, 13 high in the title's light blue.
        auto* icon = new QLabel(this);
        framework::setKey(icon, QStringLiteral("easy-help-section-icon-") + QString::number(index));
        showSign(icon, section.icon, 13, kLightBlue);
        header->addWidget(icon);
        header->addWidget(kit::plainLabel(section.title, 12, 700, kLightBlue, this), 1);
        column->addLayout(header);
        int position = 0;
        for (const HelpRow& row : section.rows) {
            // The row is assembled as rich text so that the lead can be bold within the same
            // wrapped paragraph. Lead and body are escaped separately before they are joined, so a
            // "<" or "&" in the help text shows as typed and only the tags added here count as
            // markup. A row without a lead is just the bullet and its body.
            QString html = QStringLiteral("•  ");
            if (row.lead) {
                html += QStringLiteral("<b>") + row.lead->toHtmlEscaped() + QStringLiteral("</b> ");
            }
            html += row.body.toHtmlEscaped();
            auto* text = new QLabel(this);
            text->setTextFormat(Qt::RichText);
            text->setWordWrap(true);
            // Blanks are kept as typed: the bullet is followed by two of them.
            text->setText(QStringLiteral("<div style=\"line-height:160%; white-space:pre-wrap\">") +
                          html + QStringLiteral("</div>"));
            text->setFont(kit::kitFont(13, 400));
            text->setStyleSheet(QStringLiteral("color:#CBD5E1;"));
            // The counter moves on only here, once per row, so the row keys of a card run from 0
            // without gaps.
            framework::setKey(text, QStringLiteral("easy-help-row-") + QString::number(index) +
                                        QStringLiteral("-") + QString::number(position++));
            column->addWidget(text);
        }
    }

  protected:
    // Both colours are white and differ only in alpha: 26 of 255 is about 10 percent for the
    // border, 8 is about 3 percent for the fill. The half-pixel inset keeps the 1-pixel pen inside
    // the widget: on a card 200 wide the path runs from 0.5 to 199.5 and the stroke covers 0 to
    // 200.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 26), 1));
        p.setBrush(QColor(255, 255, 255, 8));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// One preset row: the stroke colour's dot, the name, and for a user preset a bin.
class PresetRow : public QWidget {
  public:
    // The row decides nothing about the preset itself: the caller passes in whether it is active
    // and what a tap or the bin does. Without an onDelete callback no bin is made, which is how
    // the built-in presets are shown. Both child keys are derived from the row's key.
    PresetRow(const StylePreset& preset, bool active, const QString& key,
              std::function<void()> onApply, std::function<void()> onDelete,
              QWidget* parent = nullptr)
        : QWidget(parent), preset_(preset), active_(active), onApply_(std::move(onApply)) {
        framework::setKey(this, key);
        setMinimumHeight(44);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 0, 8, 0);
        // The gaps are set one by one: 8 after the dot, 4 before the bin.
        row->setSpacing(0);
        // An empty widget that only reserves 14 by 14 pixels in the layout. The dot itself is
        // painted by the row in paintEvent, at the place the layout gave this widget.
        auto* dot = new QWidget(this);
        dot->setFixedSize(14, 14);
        row->addWidget(dot);
        dot_ = dot;
        row->addSpacing(8);
        auto* name = kit::plainLabel(QString::fromStdString(preset.name), 14, 500,
                                     QColor(0xE2, 0xE8, 0xF0), this);
        framework::setKey(name, key + QStringLiteral("-name"));
        row->addWidget(name, 1);
        // The callback is tested here before it is moved into the button's options below; after
        // the move it can no longer tell whether the row has a bin.
        if (onDelete) {
            CompactDialogButtonOptions bin;
            // The icon font's bin in the danger variant's light red, as its label would be.
            bin.icon = namedFontIcon("delete", QColor(0xFC, 0xA5, 0xA5), 15);
            bin.key = key + QStringLiteral("-delete");
            bin.variant = CompactButtonVariant::danger;
            bin.minimumSize = QSize(40, 40);
            bin.padding = QMargins(6, 4, 6, 4);
            bin.onTap = std::move(onDelete);
            row->addSpacing(4);
            row->addWidget(new CompactDialogButton(std::move(bin), this));
        }
    }
    bool isActive() const { return active_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Only an active row gets a background. It is painted before the dot, so the tint lies
        // under it.
        if (active_) {
            QColor fill = kPink;
            fill.setAlphaF(0.12);
            QColor border = kPink;
            border.setAlphaF(0.35);
            p.setPen(QPen(border, 1));
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
        // The geometry of a child is in the row's own coordinates, so it can be painted to
        // directly. The inset leaves an ellipse 13 across, which the 1-pixel outline brings to the
        // full 14.
        const QRectF dot = QRectF(dot_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(QColor(255, 255, 255, 51), 1));
        p.setBrush(colorOrRed(QString::fromStdString(preset_.strokeColor)));
        p.drawEllipse(dot);
    }
    // The preset is applied on release and only if the pointer is still over the row, so sliding
    // off before letting go cancels the tap. On a row 44 high, a release at y = 50 does nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()) && onApply_) onApply_();
    }

  private:
    StylePreset preset_;
    // Fixed when the row is built. A change of colours shows up because the panel replaces its
    // rows, not because existing ones are updated.
    bool active_;
    std::function<void()> onApply_;
    QWidget* dot_ = nullptr;
};

// The colour dialog's content: the colour rows and the presets, built again after every change,
// over the name field, which keeps its text for as long as the dialog is open.
class ColourPrefsPanel : public QWidget {
  public:
    // Lays out the parts that stay for the life of the dialog and then fills the rows for the
    // first time. The callback may be empty; changed() checks for that.
    ColourPrefsPanel(EasyWorkspaceModel& model, std::function<void()> onChange)
        : model_(model), onChange_(std::move(onChange)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The rows have a container of their own so that rebuild() can empty it without touching
        // the name field below, whose half-typed text would otherwise be lost on every colour
        // change.
        rows_ = new QWidget(this);
        // Constructing the layout with rows_ as parent installs it there, so no pointer is kept;
        // rebuild() gets it back through rows_->layout().
        new QVBoxLayout(rows_);
        rows_->layout()->setContentsMargins(0, 0, 0, 0);
        rows_->layout()->setSpacing(0);
        column->addWidget(rows_);
        column->addSpacing(8);
        auto* saveRow = new QHBoxLayout();
        saveRow->setSpacing(6);
        CompactTextFieldOptions f;
        f.hint = QStringLiteral("নতুন প্রিসেটের নাম...");
        f.key = QStringLiteral("easy-colour-preset-name");
        field_ = new CompactTextField(std::move(f), this);
        saveRow->addWidget(field_, 1);
        CompactDialogButtonOptions save;
        save.label = QStringLiteral("সেভ");
        save.icon = namedFontIcon("save", Qt::white, 24);
        save.key = QStringLiteral("easy-colour-preset-save");
        save.variant = CompactButtonVariant::accent;
        save.minimumSize = QSize(64, 44);
        save.fontSize = 14;
        // The field is cleared and the rows rebuilt only when the preset was really stored. After
        // a refused name the field stays as it was and the user can go on typing.
        save.onTap = [this] {
            if (saveStylePreset(model_, field_->text())) {
                field_->setText(QString());
                changed();
            }
        };
        saveRow->addWidget(new CompactDialogButton(std::move(save), this));
        column->addLayout(saveRow);
        // Must come last, since rebuild() needs rows_ and its layout to exist.
        rebuild();
    }

  private:
    // Called after the model has been changed, never before: the caller's callback runs at once
    // and should find the new colours, while the rows are rebuilt on a later pass of the event
    // loop. Several changes in a row queue several rebuilds, which does no harm because each
    // starts from the model's current state.
    void changed() {
        if (onChange_) onChange_();
        // After the event that caused it has ended: the tapped row may be among those rebuilt.
        QPointer<ColourPrefsPanel> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self) self->rebuild();
            },
            Qt::QueuedConnection);
    }

    // Builds one label with a colour swatch and leaves adding it to the layout to the caller. The
    // colour shown is the one passed in at this moment; a later change appears through the next
    // rebuild. The pick callback gets the chosen colour as text and is responsible for storing it
    // and calling changed().
    QWidget* colourRow(const QString& label, const char* key, const std::string& colour,
                       std::function<void(const QString&)> pick) {
        auto* line = new QWidget(rows_);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 2, 0, 2);
        row->addWidget(kit::plainLabel(label, 14, 500, QColor(0xE2, 0xE8, 0xF0), line), 1);
        ColorSwatchButtonOptions o;
        o.colorText = QString::fromStdString(colour);
        o.promptTitle = QStringLiteral("রং নির্বাচন করুন");
        o.swatchWidth = 48;
        o.swatchHeight = 32;
        o.key = QString::fromUtf8(key);
        o.onChange = std::move(pick);
        // The prompt is stored in the swatch's options and runs later, so it holds a guarded
        // pointer that turns null if the panel is destroyed, instead of a bare one that would
        // dangle.
        QPointer<QWidget> context(this);
        o.prompt = [context](const QString& title, const QString& text) {
            return pickColourHex(context.data(), text, title);
        };
        row->addWidget(new ColorSwatchButton(std::move(o), line));
        return line;
    }

    // Empties the container and fills it again from the model: the two colour rows, the heading,
    // the built-in presets, then the user's own. Nothing is carried over from the old rows, so
    // whatever has to survive a rebuild must be kept in the model or outside rows_.
    void rebuild() {
        QLayout* column = rows_->layout();
        while (QLayoutItem* item = column->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // The deletion happens only when control returns to the event loop, so the old row
                // is hidden first; otherwise it could still be painted over the new ones, being no
                // longer managed by the layout.
                w->hide();
                w->deleteLater();
            }
            // An item taken out of a layout belongs to the caller, and deleting it does not delete
            // the widget it held. That is why the two are released separately.
            delete item;
        }
        const MeasureViewSettings& s = model_.settings();
        column->addWidget(colourRow(QStringLiteral("প্লট, লাইন ও বৃত্তের রং"), "easy-colour-line",
                                    s.lineColor, [this](const QString& picked) {
                                        // The model is changed first and changed() comes last, so
                                        // that the callback and the rebuilt rows both see the
                                        // picked colour.
                                        setLineColour(model_, picked.toStdString());
                                        primer_store::setEasyDrawStyleConfigured(true);
                                        changed();
                                    }));
        column->addWidget(colourRow(QStringLiteral("লেবেলের রং"), "easy-colour-label", s.textColor,
                                    [this](const QString& picked) {
                                        setLabelColour(model_, picked.toStdString());
                                        primer_store::setEasyDrawStyleConfigured(true);
                                        changed();
                                    }));
        auto* heading =
            kit::plainLabel(QStringLiteral("প্রিসেট"), 12, 700, QColor(0x94, 0xA3, 0xB8), rows_);
        heading->setContentsMargins(0, 14, 0, 6);
        column->addWidget(heading);
        const auto& builtIn = builtInStylePresets();
        for (std::size_t i = 0; i < builtIn.size(); ++i) {
            // Copied because the tap callback keeps it by value and runs long after this loop has
            // ended.
            const StylePreset preset = builtIn[i];
            column->addWidget(new PresetRow(
                preset, stylePresetActive(preset, s),
                QStringLiteral("easy-colour-builtin-") + QString::number(i),
                [this, preset] {
                    applyStylePreset(model_, preset);
                    changed();
                },
                nullptr, rows_));
        }
        const auto& own = model_.project.userPresets;
        for (std::size_t i = 0; i < own.size(); ++i) {
            // The copy matters more here than for the built-in list: saving or deleting a preset
            // can move the elements of this vector, and a reference held by the callback would
            // then be invalid.
            const StylePreset preset = own[i];
            // The position among the user's presets alone, as deleteUserPreset expects. It holds
            // for the list as it is now; of three presets, removing number 1 turns number 2 into
            // number 1, and the rebuild after the deletion gives the rows their new indexes.
            const int index = static_cast<int>(i);
            column->addWidget(new PresetRow(
                preset, stylePresetActive(preset, s),
                QStringLiteral("easy-colour-user-") + QString::number(i),
                [this, preset] {
                    applyStylePreset(model_, preset);
                    changed();
                },
                [this, index] {
                    deleteUserPreset(model_, index);
                    changed();
                },
                rows_));
        }
    }

    // Not owned, and used by callbacks for as long as the dialog is open.
    EasyWorkspaceModel& model_;
    std::function<void()> onChange_;
    QWidget* rows_ = nullptr;
    CompactTextField* field_ = nullptr;
};

}  // namespace

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid. The order here is the order of the cards and decides the indexes in their keys. A row
// with std::nullopt as its lead is shown without a bold beginning.
const std::vector<HelpSection>& drawingHelpSections() {
    static const std::vector<HelpSection> kSections{
        {QStringLiteral("edit"),
         QStringLiteral("ড্রয়িং টুলস"),
         {{QStringLiteral("আঁকুন:"), QStringLiteral("ক্যানভাসে টাচ করে বা ড্র্যাগ করে পয়েন্ট বসান।")},
          {QStringLiteral("পয়েন্ট মোড (এডিট):"),
           quoted("পয়েন্ট") + QStringLiteral(" বাটনে ক্লিক করে যেকোনো পয়েন্ট ধরে সরাতে পারবেন। "
                                            "সিলেক্ট করা পয়েন্টটি সবুজ রঙের হবে।")},
          {QStringLiteral("নতুন পয়েন্ট/বাঁকা লাইন:"),
           quoted("পয়েন্ট") + QStringLiteral(" মোডে থাকা অবস্থায় লাইনের উপর টাচ করলে নতুন পয়েন্ট তৈরি "
                                            "হবে। এটি টেনে বাঁকা লাইন বানাতে পারবেন।")},
          {QStringLiteral("টেক্সট এডজাস্টমেন্ট:"),
           quoted("পয়েন্ট") + QStringLiteral(" বা ") + quoted("প্যান") +
               QStringLiteral(" মোডে গিয়ে জমির পরিমাণ বা নামের ওপর টাচ করলে সেটি সরানো, ঘোরানো বা "
                              "বড়-ছোট করার মেনু আসবে।")},
          {QStringLiteral("ম্যাগনিফায়ার:"),
           QStringLiteral("ক্যানভাসে টাচ করে ধরে রাখলে আঙুলের উপরে ২x জুম বক্স আসবে, যা সূক্ষ্ম মাপে "
                          "সাহায্য করবে। জুম বক্সে শুধু লাল প্লাস দেখা যাবে, আঙুল তুললে নীল পয়েন্ট "
                          "বসবে।")}}},
        {QStringLiteral("pie_chart"),
         QStringLiteral("ভাগ বন্টন"),
         {{std::nullopt, QStringLiteral("মেনু থেকে ") + quoted("ভাগ বন্টন") +
                             QStringLiteral(" নির্বাচন করে যেকোনো প্লটে টাচ করুন।")},
          {std::nullopt,
           QStringLiteral("শরিকদের নাম ও পরিমাণ দিয়ে ") + quoted("ভাগ করুন") +
               QStringLiteral(" চাপলেই অটোমেটিক সাবপ্লট ও A4 রিপোর্ট তৈরি হয়ে যাবে।")}}},
    };
    return kSections;
}

// The widget is made inside the builder passed to the opener, and the result of the dialog is
// dropped, so the future only tells that it has ended.
framework::Future<void> openDrawingHelp(QWidget* context) {
    return showCompactDialog(context,
                             [](QWidget*) -> QWidget* {
                                 // The button needs the holder to close it, but the holder is
                                 // created last, from options that already contain the button. The
                                 // shared slot solves this: the callback captures the slot while
                                 // it is still null, and it is filled before the builder returns.
                                 // Capturing the bare pointer by value would keep the null.
                                 auto holder = std::make_shared<QWidget*>(nullptr);
                                 CompactDialogOptions o;
                                 o.icon = namedFontIcon("info", kLightBlue, 18);
                                 o.accent = kLightBlue;
                                 o.title = QStringLiteral("ব্যবহারবিধি ও শর্টকাট");
                                 int index = 0;
                                 for (const HelpSection& section : drawingHelpSections()) {
                                     o.content.push_back(new HelpSectionCard(section, index++));
                                 }
                                 CompactDialogButtonOptions ok;
                                 ok.label = QStringLiteral("বুঝতে পেরেছি");
                                 ok.key = QStringLiteral("easy-help-ok");
                                 ok.variant = CompactButtonVariant::primary;
                                 ok.onTap = [holder] { framework::closeModal(*holder); };
                                 o.actions = {new CompactDialogButton(std::move(ok))};
                                 *holder = dialogHolder(std::move(o), QStringLiteral("easy-help"));
                                 return *holder;
                             })
        .then([](const std::any&) {});
}

// ---- colours ----

const std::vector<StylePreset>& builtInStylePresets() {
    // Both presets use one colour for strokes and labels alike, so applying the first sets line
    // and label colour to "#dc2626".
    static const std::vector<StylePreset> kPresets{
        {"হাল কালার প্রিসেট", "#dc2626", "#dc2626", true},
        {"সাবেক প্রিসেট", "#3b82f6", "#3b82f6", true},
    };
    return kPresets;
}

// Built-in presets come first, so positions here differ from those in the project's list: with two
// built-in presets, the user's first one is at 2 here but is number 0 for deleteUserPreset.
std::vector<StylePreset> listedStylePresets(const EasyWorkspaceModel& model) {
    std::vector<StylePreset> out = builtInStylePresets();
    out.insert(out.end(), model.project.userPresets.begin(), model.project.userPresets.end());
    return out;
}

// Compares the colours as text, so letter case counts, and the name plays no part. Two presets
// with the same pair of colours are therefore active together, and none is active once a colour
// matching no preset is picked.
bool stylePresetActive(const StylePreset& preset, const MeasureViewSettings& settings) {
    return preset.strokeColor == settings.lineColor && preset.labelColor == settings.textColor;
}

// The colour is stored before the listeners are told, so that they read the new value when they
// respond.
void setLineColour(EasyWorkspaceModel& model, const std::string& colour) {
    model.settings().lineColor = colour;
    model.notifyListeners();
}

void setLabelColour(EasyWorkspaceModel& model, const std::string& colour) {
    model.settings().textColor = colour;
    model.notifyListeners();
}

// Writes both colours before a single notification. Calling the two setters above instead would
// notify twice, the first time with the new line colour next to the old label colour.
void applyStylePreset(EasyWorkspaceModel& model, const StylePreset& preset) {
    model.settings().lineColor = preset.strokeColor;
    model.settings().textColor = preset.labelColor;
    model.notifyListeners();
}

// The index counts the user's presets only, so a built-in one cannot be removed this way. An index
// outside the list returns early without notifying anyone.
void deleteUserPreset(EasyWorkspaceModel& model, int index) {
    auto& presets = model.project.userPresets;
    if (index < 0 || index >= static_cast<int>(presets.size())) return;
    presets.erase(presets.begin() + index);
    model.notifyListeners();
}

// Stores the current line and label colours under the trimmed name: "  abc " is saved as "abc",
// while a name of blanks alone gives a hint and false, leaving the list unchanged. Names are not
// compared with existing ones, so saving the same name twice adds two entries. The new preset
// matches the current settings and so shows as active at once.
bool saveStylePreset(EasyWorkspaceModel& model, const QString& typedName) {
    const QString name = typedName.trimmed();
    if (name.isEmpty()) {
        model.showHint(QStringLiteral("প্রিসেটের নাম দিন!"));
        return false;
    }
    StylePreset preset;
    preset.name = name.toStdString();
    preset.strokeColor = model.settings().lineColor;
    preset.labelColor = model.settings().textColor;
    model.project.userPresets.push_back(std::move(preset));
    model.notifyListeners();
    // Uses the local name because the preset has already been moved into the list.
    model.showHint(QStringLiteral("✓ প্রিসেট \"") + name + QStringLiteral("\" সেভ হয়েছে!"));
    return true;
}

// The callback is handed on to the panel and runs after every change made in the dialog, not once
// when it closes. There is nothing to cancel: the changes are in the model as soon as they are
// made.
framework::Future<void> openColourPrefs(QWidget* context, EasyWorkspaceModel& model,
                                        std::function<void()> onChange) {
    // The builder captures this pointer, so the panel works on the caller's own model and not on a
    // copy.
    EasyWorkspaceModel* m = &model;
    return showCompactDialog(context,
                             [m, onChange](QWidget*) -> QWidget* {
                                 // Filled after the close button has been made, as in the help
                                 // dialog.
                                 auto holder = std::make_shared<QWidget*>(nullptr);
                                 CompactDialogOptions o;
                                 o.icon = namedFontIcon("palette", kPink, 24);
                                 o.accent = kPink;
                                 o.title = QStringLiteral("রং পছন্দ");
                                 o.content = {new ColourPrefsPanel(*m, onChange)};
                                 CompactDialogButtonOptions close;
                                 close.label = QStringLiteral("বন্ধ করুন");
                                 close.key = QStringLiteral("easy-colour-prefs-close");
                                 close.onTap = [holder] { framework::closeModal(*holder); };
                                 o.actions = {new CompactDialogButton(std::move(close))};
                                 *holder = dialogHolder(std::move(o),
                                                        QStringLiteral("easy-colour-prefs"));
                                 return *holder;
                             })
        .then([](const std::any&) {});
}

}  // namespace quillmark::easy
