#include "calculators/converter/converter_settings_sheet.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "calculators/converter/converter_icons.h"
#include "calculators/converter/land_unit_converter_screen.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_text.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/number_inputs.h"
#include "shell/panels/result_displays.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"

namespace quillmark {

namespace {

const QColor kAccent(0xFF4F46E5);
const QColor kAccentTitle(0xFF3730A3);

QString settingsText(const std::string& text) {
    return QString::fromStdString(text);
}

KitText* sheetText(const QString& text, double size, int weight, const QColor& colour,
                   QWidget* parent) {
    auto* label = new KitText(text, parent);
    label->setTextFont(kitFont(parent, size, weight));
    label->setColour(colour);
    return label;
}

// A preset tile: a radio mark, the title and an optional second line.
class PresetTile : public TapArea {
  public:
    PresetTile(const QString& title, const QString& line, bool selected, Callback onTap,
               QWidget* parent)
        : TapArea(nullptr, std::move(onTap), parent), selected_(selected) {
        auto* content = new QWidget(this);
        auto* layout = new QHBoxLayout(content);
        layout->setContentsMargins(12, 10, 12, 10);
        layout->setSpacing(10);
        auto* mark = new QLabel(content);
        mark->setFixedSize(20, 20);
        mark->setPixmap(radioMark(selected));
        layout->addWidget(mark, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        KitText* titleText = sheetText(title, 14, kitweight::semibold,
                                       selected ? kAccentTitle : kitColor(kitcolor::ink), content);
        framework::setKey(titleText, QStringLiteral("preset-tile-title"));
        texts->addWidget(titleText);
        if (!line.isEmpty())
            texts->addWidget(
                sheetText(line, 12, kitweight::regular, kitColor(kitcolor::grey), content));
        layout->addLayout(texts, 1);
        setChild(content);
    }
    bool isSelected() const { return selected_; }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        pressTransform(painter);
        QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(selected_ ? QColor(0xFFEEF0FF) : kitColor(kitcolor::field));
        painter.setPen(selected_ ? QPen(withOpacity(kAccent, 0.4), 1) : Qt::NoPen);
        painter.drawRoundedRect(box, 12, 12);
        TapArea::paintEvent(event);
    }

  private:
    static QPixmap radioMark(bool selected) {
        QPixmap pixmap(40, 40);
        pixmap.setDevicePixelRatio(2);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        QColor colour = selected ? kAccent : kitColor(kitcolor::grey);
        p.setPen(QPen(colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10, 10), 8, 8);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPointF(10, 10), 4.5, 4.5);
        }
        return pixmap;
    }
    bool selected_;
};

}  // namespace

ConverterSettingsSheet::ConverterSettingsSheet(framework::Screen* converter, QWidget* parent)
    : QWidget(parent), converter_(converter) {
    framework::setKey(this, QStringLiteral("converter-settings-sheet"));
    LandUnitConverterState* s = state();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QWidget(this);
    panel_ = panel;
    panel->setObjectName(QStringLiteral("converter-settings-panel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(
        QStringLiteral("#converter-settings-panel{background:white;border-top-left-radius:24px;"
                       "border-top-right-radius:24px;}"));
    outer->addWidget(panel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 10, 0, 0);
    auto* handle = new QWidget(panel);
    handle->setFixedSize(40, 5);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(QStringLiteral("background:#D5D9D3;border-radius:2px;"));
    panelLayout->addWidget(handle, 0, Qt::AlignHCenter);

    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelLayout->addWidget(scroll, 1);
    auto* body = new QWidget();
    body_ = body;
    body->setObjectName(QStringLiteral("converter-settings-body"));
    body->setStyleSheet(QStringLiteral("#converter-settings-body{background:white;}"));
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 10, 20, 24);
    layout->setSpacing(12);

    // Header.
    auto* header = new QHBoxLayout();
    auto* tune = new QLabel(body);
    tune->setPixmap(converterIcon(ConverterIcon::tune, kAccent, 24).pixmap(24, 24));
    header->addWidget(tune, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(sheetText(QStringLiteral("হিসাবের সেটিংস"), 20, kitweight::bold,
                                kitColor(kitcolor::ink), body));
    titles->addWidget(sheetText(QStringLiteral("নিজের এলাকার মাপ ব্যবহার করুন"), 12,
                                kitweight::regular, kitColor(kitcolor::grey), body));
    header->addLayout(titles, 1);
    auto* close = new ToolIconButton(
        glyphIcon(KitGlyph::close, kitColor(kitcolor::ink)),
        [this] { framework::closeModal(this); }, QStringLiteral("সেটিংস বন্ধ করুন"));
    framework::setKey(close, QStringLiteral("converter-settings-close"));
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    // Presets.
    layout->addWidget(new FieldLabelRow(QStringLiteral("মাপের প্রিসেট"), nullptr, body));
    tiles_ = new QVBoxLayout();
    tiles_->setSpacing(6);
    layout->addLayout(tiles_);

    // The preset in use.
    auto* currentContent = new QWidget();
    auto* currentRow = new QHBoxLayout(currentContent);
    currentRow->setContentsMargins(0, 0, 0, 0);
    auto* check = new QLabel(currentContent);
    check->setPixmap(glyphIcon(KitGlyph::check, QColor(0xFF10B981), 22).pixmap(22, 22));
    currentRow->addWidget(check, 0, Qt::AlignTop);
    auto* currentTexts = new QVBoxLayout();
    currentName_ =
        sheetText(QString(), 14, kitweight::bold, kitColor(kitcolor::ink), currentContent);
    framework::setKey(currentName_, QStringLiteral("converter-current-preset-name"));
    currentLine_ =
        sheetText(QString(), 12, kitweight::regular, kitColor(kitcolor::slate), currentContent);
    framework::setKey(currentLine_, QStringLiteral("converter-current-preset-line"));
    currentTexts->addWidget(currentName_);
    currentTexts->addWidget(currentLine_);
    currentRow->addLayout(currentTexts, 1);
    auto* currentCard = new ToolCard(currentContent, QMargins(14, 12, 14, 12));
    framework::setKey(currentCard, QStringLiteral("converter-current-preset"));
    layout->addWidget(currentCard);

    // The custom size editor.
    customEditor_ = new QWidget(body);
    framework::setKey(customEditor_, QStringLiteral("converter-custom-editor"));
    auto* editor = new QVBoxLayout(customEditor_);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(8);
    editor->addWidget(new FieldLabelRow(QStringLiteral("প্রিসেটের নাম"), nullptr, customEditor_));
    auto edited = [this](const QString&) {
        if (LandUnitConverterState* st = state()) st->customFieldEdited();
    };
    auto* name = new TextAreaField(s ? &s->customName() : nullptr,
                                   QStringLiteral("যেমন: স্থানীয় মাপ"), edited, customEditor_);
    framework::setKey(name, QStringLiteral("converter-custom-name"));
    editor->addWidget(name);
    auto* sizes = new QHBoxLayout();
    sizes->setSpacing(10);
    auto sizeField = [&](const QString& caption, TextController* controller, const QString& key) {
        auto* column = new QVBoxLayout();
        column->setSpacing(4);
        column->addWidget(new FieldLabelRow(caption, nullptr, customEditor_));
        NumberInputField::Options options;
        options.alignment = Qt::AlignLeft;
        options.onChange = edited;
        auto* field = new NumberInputField(controller, options, customEditor_);
        field->setMinimumWidth(0);
        field->setMaximumWidth(QWIDGETSIZE_MAX);
        field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        framework::setKey(field, key);
        column->addWidget(field);
        sizes->addLayout(column, 1);
    };
    sizeField(QStringLiteral("১ কাঠা = বর্গফুট"), s ? &s->customKathaSqft() : nullptr,
              QStringLiteral("converter-custom-katha-sqft"));
    sizeField(QStringLiteral("১ বিঘা = কাঠা"), s ? &s->customKathaPerBigha() : nullptr,
              QStringLiteral("converter-custom-katha-per-bigha"));
    editor->addLayout(sizes);
    auto* save = new ToolSecondaryButton(QStringLiteral("প্রিসেট সংরক্ষণ"),
                                         converterIcon(ConverterIcon::save, kAccent), [this] {
                                             if (LandUnitConverterState* st = state())
                                                 st->saveCustomPreset();
                                         });
    framework::setKey(save, QStringLiteral("converter-custom-save"));
    editor->addWidget(save);
    layout->addWidget(customEditor_);

    // Decimal places.
    auto* precisionRow = new QHBoxLayout();
    precisionRow->addWidget(sheetText(QStringLiteral("দশমিকের ঘর"), 15, kitweight::semibold,
                                      kitColor(kitcolor::ink), body),
                            1);
    precisionValue_ = sheetText(QString(), 19, kitweight::bold, kAccent, body);
    framework::setKey(precisionValue_, QStringLiteral("converter-precision-value"));
    precisionRow->addWidget(precisionValue_);
    layout->addLayout(precisionRow);
    slider_ = new QSlider(Qt::Horizontal, body);
    framework::setKey(slider_, QStringLiteral("converter-precision-slider"));
    slider_->setRange(0, 6);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        if (LandUnitConverterState* st = state())
            if (st->settings().precision != value) st->setPrecision(value);
    });
    layout->addWidget(slider_);
    layout->addWidget(sheetText(QStringLiteral("অপ্রয়োজনীয় শূন্য নিজে থেকেই বাদ যাবে।"), 12,
                                kitweight::regular, kitColor(kitcolor::grey), body));

    // Bengali digits.
    auto* digitsRow = new QHBoxLayout();
    auto* digitsTexts = new QVBoxLayout();
    digitsTexts->addWidget(sheetText(QStringLiteral("বাংলা সংখ্যা"), 15, kitweight::semibold,
                                     kitColor(kitcolor::ink), body));
    digitsTexts->addWidget(sheetText(QStringLiteral("ফলাফল বাংলা অঙ্কে দেখাবে"), 12,
                                     kitweight::regular, kitColor(kitcolor::grey), body));
    digitsRow->addLayout(digitsTexts, 1);
    bengali_ = new KitSwitch(s ? s->settings().bengali : true, [this](bool on) {
        if (LandUnitConverterState* st = state()) st->setBengali(on);
    });
    framework::setKey(bengali_, QStringLiteral("converter-bengali-switch"));
    digitsRow->addWidget(bengali_, 0, Qt::AlignVCenter);
    layout->addLayout(digitsRow);

    auto* steps = new CalculationStepsCard(
        {QStringLiteral("স্থির ভিত্তি: ১ শতক/ডেসিমেল = ৪৩৫.৬ বর্গফুট এবং ১ একর = ৪৩,৫৬০ বর্গফুট। কাঠা ও "
                        "বিঘা এলাকার প্রচলন অনুযায়ী বদলানো যায়।"),
         QStringLiteral("সব ইনপুট আগে বর্গফুটে রূপান্তর হয়, তারপর নির্বাচিত এককে হিসাব করা হয়—তাই মাঝপথে "
                        "গোল করার ভুল হয় না।")},
        QStringLiteral("ব্যবহৃত সূত্র ও নির্ভুলতা"),
        settingsText("ভূমি মন্ত্রণালয়ের একক-তথ্য: " + landMinistryWebAddress()), body);
    framework::setKey(steps, QStringLiteral("converter-settings-steps"));
    layout->addWidget(steps);
    layout->addStretch(1);

    refresh();
}

QSize ConverterSettingsSheet::sizeHint() const {
    // The panel's handle row above the scrolling body.
    int height = (body_ ? body_->sizeHint().height() : 0) + 20;
    if (heightLimit_ > 0) height = std::min(height, heightLimit_);
    return QSize(QWidget::sizeHint().width(), height);
}

void ConverterSettingsSheet::setHeightLimit(int height) {
    heightLimit_ = height;
    setMaximumHeight(height > 0 ? height : QWIDGETSIZE_MAX);
    updateGeometry();
}

void ConverterSettingsSheet::release() {
    converter_ = nullptr;
    delete panel_;
    panel_ = nullptr;
    body_ = nullptr;
    framework::closeModal(this);
}

LandUnitConverterState* ConverterSettingsSheet::state() const {
    if (!converter_) return nullptr;
    auto* s = converter_->stateAs<LandUnitConverterState>();
    return s && s->mounted() ? s : nullptr;
}

void ConverterSettingsSheet::rebuildTiles() {
    clearLayout(tiles_);
    LandUnitConverterState* s = state();
    if (!s) return;
    const std::string& selected = s->settings().presetId;
    QWidget* holder = tiles_->parentWidget();
    auto add = [&](PresetTile* tile, const QString& key) {
        framework::setKey(tile, key);
        tiles_->addWidget(tile);
    };
    add(new PresetTile(
            QString::fromUtf8(kStandardPresetName), QString(), selected == kStandardPresetId,
            [this] {
                if (auto* st = state()) st->choosePreset(kStandardPresetId);
            },
            holder),
        QStringLiteral("converter-preset-standard"));
    const auto& presets = s->presets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        std::string id = presets[i].id;
        add(new PresetTile(
                settingsText(presets[i].name), settingsText(presetSizeLine(presets[i], true)),
                selected == id,
                [this, id] {
                    if (auto* st = state()) st->choosePreset(id);
                },
                holder),
            QStringLiteral("converter-preset-%1").arg(i));
    }
    add(new PresetTile(
            QStringLiteral("+ নতুন নিজস্ব মাপ"), QString(), selected == kCustomPresetId,
            [this] {
                if (auto* st = state()) st->startCustomPreset();
            },
            holder),
        QStringLiteral("converter-preset-custom"));
}

void ConverterSettingsSheet::refresh() {
    LandUnitConverterState* s = state();
    if (!s) return;
    rebuildTiles();
    KathaPreset preset = s->currentKathaPreset();
    currentName_->setText(settingsText(preset.name));
    currentLine_->setText(settingsText(presetSizeLine(preset, s->settings().bengali)));
    const bool editing = s->settings().presetId == kCustomPresetId;
    if (customEditor_->isVisibleTo(this) != editing) {
        customEditor_->setVisible(editing);
        // The sheet grows or shrinks with the editor, up to its height limit.
        updateGeometry();
    }
    precisionValue_->setText(
        settingsText(formatBengaliDigits(std::to_string(s->settings().precision))));
    if (slider_->value() != s->settings().precision) {
        QSignalBlocker block(slider_);
        slider_->setValue(s->settings().precision);
    }
    bengali_->setOn(s->settings().bengali);
}

framework::Future<void> openConverterSettings(LandUnitConverterState* state, QWidget* context) {
    if (!state || !context) return framework::readyFuture();
    QPointer<framework::Screen> converter(state->screen());
    framework::BottomSheetOptions options;
    options.fullHeight = true;
    options.background = Qt::transparent;
    options.showDragHandle = false;
    options.key = QStringLiteral("converter-settings");
    framework::Future<std::any> shown;
    try {
        shown = framework::showAppBottomSheet(
            context,
            [converter, context](QWidget* parent) -> QWidget* {
                auto* sheet = new ConverterSettingsSheet(converter, parent);
                // The sheet takes at most 85 % of the window's height.
                int height = context && context->window() ? context->window()->height() : 0;
                if (height > 0) sheet->setHeightLimit(static_cast<int>(height * 0.85));
                if (converter)
                    if (auto* st = converter->stateAs<LandUnitConverterState>())
                        st->attachSettingsSheet(sheet);
                return sheet;
            },
            options);
    } catch (...) {
        return framework::readyFuture();
    }
    return shown.then([](const std::any&) {});
}

}  // namespace quillmark
