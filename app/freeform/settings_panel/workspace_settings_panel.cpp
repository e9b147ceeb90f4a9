/*
 * Builds the settings panel as a column of section cards and keeps its controls in step with the
 * workspace. While a section is built, the controls that show a setting push a refresher, which
 * copies the current value from the workspace into the widget. User input goes the other way: a
 * handler changes the workspace, directly or through a helper function, and the refreshers then
 * run again. The workspace holds the real state and the widgets only show a copy of it. build has
 * to come before the first refresh, because the refreshers do not exist until then.
 */
#include "freeform/settings_panel/workspace_settings_panel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/keys.h"
#include "framework/listenable.h"
#include "freeform/dialogs/section_card.h"
#include "freeform/panel/panel_icons.h"
#include "freeform/settings_panel/settings_actions.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::freeform {

namespace {

const QColor kAccent(0x10, 0x3D, 0x32);
const QColor kMuted(0x64, 0x74, 0x8B);
const QColor kRing(0x4F, 0x46, 0xE5);
const QColor kTrack(0xEF, 0xF1, 0xED);

// fromStdString reads the bytes as UTF-8, so Bengali text held in a std::string arrives intact.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// One choice of a chip group: value is what the settings store and what the widget key ends in,
// label is the caption. Both are bare pointers, so they must point at text that outlives the
// build, as string literals do. The value has to be plain ASCII because the key is made with
// QLatin1String, while the label is read as UTF-8.
struct Option {
    const char* value;
    const char* label;
};

QString percentText(long percent) {
    return q(bengaliIntegerText(percent)) + QStringLiteral("%");
}

// A choice chip: checked while its value is the current one.
class SettingChip : public QPushButton {
  public:
    SettingChip(const QString& key, const QString& label, QWidget* parent)
        : QPushButton(label, parent) {
        framework::setKey(this, key);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // The border radius of 17 in the style below is half of this height, which gives the chip
        // fully round ends. Change the two together.
        setMinimumHeight(34);
        setStyleSheet(QStringLiteral(
            "QPushButton { background: white; color: #334155; border: 1px solid #E0E3DE;"
            " border-radius: 17px; padding: 6px 14px; font-weight: 500; }"
            "QPushButton:checked { color: #103D32; border: 2px solid #103D32;"
            " background: #F1F6F3; font-weight: 700; }"));
    }
    // Wide enough for the bold caption of the selected state, so selecting never clips it.
    QSize sizeHint() const override {
        QFont bold = font();
        bold.setBold(true);
        // Twice 14 is the horizontal padding and twice 2 the border of the checked state, both
        // taken from the style sheet above, and 4 is spare. A bold caption 60 pixels wide asks for
        // 60 + 28 + 4 + 4 = 96. A change to the padding or the checked border has to be repeated
        // here.
        const int width = QFontMetrics(bold).horizontalAdvance(text()) + 2 * 14 + 2 * 2 + 4;
        return {std::max(width, QPushButton::sizeHint().width()),
                std::max(34, QPushButton::sizeHint().height())};
    }
};

// A 28-px colour circle; checked while its colour is the current one, then ringed.
class ColorSwatch : public QPushButton {
  public:
    ColorSwatch(const QString& key, const QColor& color, QWidget* parent)
        : QPushButton(parent), color_(color) {
        framework::setKey(this, key);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(34, 34);
        setToolTip(color.name());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An inset of 3 on each side of the fixed 34-pixel widget leaves the 28-pixel circle and a
        // free margin for the ring.
        const QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3);
        if (isChecked()) {
            p.setPen(QPen(kRing, 3));
            p.setBrush(Qt::NoBrush);
            // A stroke is centred on its path, so a 3-pixel pen at an inset of 1.5 covers the band
            // from 0 to 3. The ring therefore ends just where the circle begins and is not cut off
            // at the widget's edge.
            p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        p.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1));
        p.setBrush(color_);
        p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }

  private:
    QColor color_;
};

// The magnet sensitivity bar, filled to the level's share of ten.
class LevelBar : public QWidget {
  public:
    explicit LevelBar(QWidget* parent) : QWidget(parent) {
        framework::setKey(this, QStringLiteral("magnet-bar"));
        setFixedHeight(10);
        setMinimumWidth(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setFraction(double fraction) {
        fraction = std::clamp(fraction, 0.0, 1.0);
        // Also kept as a dynamic property, which lets code outside this anonymous namespace read
        // the fill by name. It is set after the clamp, so the property and the painted share
        // agree.
        setProperty("fraction", fraction);
        fraction_ = fraction;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF track(rect());
        const double radius = track.height() / 2;
        p.setBrush(kTrack);
        p.drawRoundedRect(track, radius, radius);
        if (fraction_ > 0) {
            p.setBrush(kAccent);
            // The fill starts at the track's left edge and uses the same radius, so both have
            // matching ends. At a fraction of 0.6 a track 200 pixels wide is filled for 120. At 0
            // the fill is skipped and just the track shows.
            p.drawRoundedRect(
                QRectF(track.x(), track.y(), track.width() * fraction_, track.height()), radius,
                radius);
        }
    }

  private:
    double fraction_ = 0;
};

// Makes a wrapping label in one of two looks: bold text keeps the default colour, normal text gets
// the muted one. The muted colour is the same value as kMuted, written out again because a style
// sheet takes text.
QLabel* captionLabel(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    if (!bold) label->setStyleSheet(QStringLiteral("color: #64748B;"));
    return label;
}

}  // namespace

// Holds everything the panel needs beyond being a widget, and the helpers that make its controls.
// Each control helper creates the widget, wires its input and registers its refresher in one
// place, so a new setting that uses them needs only a getter and a change function.
struct WorkspaceSettingsPanel::Impl {
    Impl(FreeformWorkspace& w, WorkspaceSettingsPanel* p) : workspace(w), panel(p) {}

    FreeformWorkspace& workspace;
    WorkspaceSettingsPanel* panel;
    // Run in the order the controls were built. They hold bare pointers to the controls, so a
    // control must not be deleted on its own while the panel lives; its refresher would still
    // write to it.
    std::vector<std::function<void()>> refreshers;
    // Declared last, so it is destroyed first, while the refreshers that a notification would run
    // still exist.
    framework::ListenerHandle listener;

    // Read afresh on each call, not cached, so getters and refreshers see the latest values. The
    // const result means that a getter cannot change a setting by accident.
    const WorkspaceSettings& settings() const { return workspace.settings(); }

    // Runs a control's change, then shows the settings again: a refused change leaves the
    // workspace silent, and the tapped control must not keep a state the settings do not have.
    std::function<void()> act(std::function<void()> change) {
        // The refresh is also needed when the change is accepted but alters nothing. Tapping the
        // chip that is already current makes Qt uncheck it, and the refresh checks it again. The
        // pointer is guarded because the change runs first and the panel may be gone by the time
        // it returns. If the workspace has notified the panel as well, the refreshers run twice,
        // with the same result.
        QPointer<WorkspaceSettingsPanel> self(panel);
        return [self, change = std::move(change)] {
            change();
            if (self) self->refresh();
        };
    }

    QWidget* chips(QWidget* parent, const QString& prefix, const std::vector<Option>& options,
                   std::function<std::string()> current,
                   std::function<void(const std::string&)> change) {
        // The usual single-choice group: a chip is checked when its value equals the current one
        // exactly, with upper and lower case kept apart. A stored value that matches no option
        // leaves the whole group unchecked.
        return chipSet(
            parent, prefix, options,
            [current = std::move(current)](const std::string& value) { return value == current(); },
            std::move(change));
    }

    // The general form, which asks selected about each value separately. This allows several
    // checked chips at once, or one that stays checked. The chips are not in an exclusive button
    // group, so it is the refresh after a tap that unchecks the others.
    QWidget* chipSet(QWidget* parent, const QString& prefix, const std::vector<Option>& options,
                     std::function<bool(const std::string&)> selected,
                     std::function<void(const std::string&)> change) {
        auto* row = new QWidget(parent);
        auto* flow = new kit::WrapLayout(row, 8, 8, Qt::AlignLeft);
        for (const Option& option : options) {
            // Copied into a string that the closures own, since the options vector may be a
            // temporary that is gone once the group is built.
            const std::string value = option.value;
            auto* chip = new SettingChip(prefix + QStringLiteral("-") + QLatin1String(option.value),
                                         QString::fromUtf8(option.label), row);
            flow->addWidget(chip);
            QObject::connect(chip, &QPushButton::clicked, chip,
                             act([change, value] { change(value); }));
            // Registered for later and not run here, so a new chip stays unchecked until the first
            // refresh. setChecked does not emit clicked, so a refresh cannot start a change; the
            // blocker keeps toggled silent as well.
            refreshers.push_back([chip, selected, value] {
                const QSignalBlocker block(chip);
                chip->setChecked(selected(value));
            });
        }
        return row;
    }

    QWidget* swatches(QWidget* parent, const QString& prefix, std::function<std::string()> current,
                      std::function<void(const std::string&)> change) {
        auto* row = new QWidget(parent);
        auto* flow = new kit::WrapLayout(row, 6, 6, Qt::AlignLeft);
        // The colour text serves as the stored value, as the end of the key and as the paint
        // colour, so an entry of kSwatchColors has to be a form that QColor can parse.
        for (const char* colour : kSwatchColors) {
            const std::string value = colour;
            auto* swatch = new ColorSwatch(prefix + QStringLiteral("-") + QLatin1String(colour),
                                           QColor(QLatin1String(colour)), row);
            flow->addWidget(swatch);
            QObject::connect(swatch, &QPushButton::clicked, swatch,
                             act([change, value] { change(value); }));
            refreshers.push_back([swatch, current, value] {
                const QSignalBlocker block(swatch);
                // Only the stored colour is lowered, so the entries of kSwatchColors must be in
                // lower case to match. A stored "#EF4444" then matches an entry "#ef4444". A
                // colour outside the list leaves all swatches without a ring.
                swatch->setChecked(q(current()).toLower() == q(value));
            });
        }
        return row;
    }

    QWidget* switchRow(QWidget* parent, const QString& name, const QString& title,
                       const QString& description, std::function<bool()> current,
                       std::function<void(bool)> change) {
        auto* row = new QWidget(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* titleLabel = captionLabel(title, row, true);
        framework::setKey(titleLabel, QStringLiteral("switch-") + name + QStringLiteral("-title"));
        texts->addWidget(titleLabel);
        // An empty description adds no label at all, so the key ending in "-description" exists
        // only for switches that have one.
        if (!description.isEmpty()) {
            auto* descriptionLabel = captionLabel(description, row);
            framework::setKey(descriptionLabel,
                              QStringLiteral("switch-") + name + QStringLiteral("-description"));
            texts->addWidget(descriptionLabel);
        }
        layout->addLayout(texts, 1);
        // The getter is already called here for the starting state, so the workspace must have
        // readable settings while the panel is being built.
        auto* box = new ::quillmark::kit::ToggleSwitch(current(), kAccent, row);
        framework::setKey(box, QStringLiteral("switch-") + name);
        box->setAccessibleName(title);
        layout->addWidget(box, 0, Qt::AlignVCenter);
        // The new state is known only when the switch is toggled, so the action is put together at
        // that moment and run at once. It still ends in a refresh, which moves the switch back if
        // the setting did not follow.
        box->setOnToggle([this, change](bool on) { act([change, on] { change(on); })(); });
        refreshers.push_back([box, current] { box->setOn(current()); });
        return row;
    }

    // A checkable button for a lock. The toggle is given no state from the button: it acts on the
    // workspace, and the refresh then shows what the settings say. Text, check mark and padlock
    // therefore cannot drift apart after a toggle that had no effect.
    QWidget* lockChip(QWidget* parent, const QString& key, const QString& label,
                      std::function<bool()> locked, std::function<void()> toggle) {
        auto* chip = new QPushButton(label, parent);
        framework::setKey(chip, key);
        chip->setCheckable(true);
        chip->setFixedHeight(42);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(QStringLiteral(
            "QPushButton { background: white; color: #334155; border: 1px solid #E0E3DE;"
            " border-radius: 12px; padding: 0 12px; font-weight: 600; }"
            "QPushButton:checked { background: #FEF3C7; color: #92400E;"
            " border: 1.5px solid #F59E0B; }"));
        QObject::connect(chip, &QPushButton::clicked, chip, act(std::move(toggle)));
        refreshers.push_back([chip, locked] {
            const QSignalBlocker block(chip);
            // Read once, so the check mark and the icon come from the same answer. The icon is set
            // only here, which means the chip has none before the first refresh.
            const bool on = locked();
            chip->setChecked(on);
            chip->setIcon(panelIcon(on ? PanelIcon::lockClosed : PanelIcon::lockOpen,
                                    on ? QColor(0xB4, 0x53, 0x09) : kMuted));
        });
        return chip;
    }

    // The text may be empty when a refresher fills it in later, as the hint under the area modes
    // does. The key is needed only for a hint that has to be found again.
    QLabel* hint(QWidget* parent, const QString& text, const QString& key = {}) {
        auto* label = captionLabel(text, parent);
        if (!key.isEmpty()) framework::setKey(label, key);
        return label;
    }

    QLabel* subheading(QWidget* parent, const QString& text) {
        auto* label = captionLabel(text, parent, true);
        label->setStyleSheet(QStringLiteral("color: #334155;"));
        return label;
    }

    // A section card keyed "settings-section-" + name; the body gets the section's controls.
    QVBoxLayout* section(QVBoxLayout* into, const QString& name, const QString& title,
                         const QString& subtitle) {
        // Made without a parent because it is handed to the card below. The layout is installed on
        // this widget, so callers can get the body back with parentWidget() on the returned layout
        // and use it as the parent of their controls.
        auto* body = new QWidget();
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        auto* card = new SectionCard(title, subtitle, {}, body, nullptr, QMargins(14, 12, 14, 14),
                                     QStringLiteral("settings-section-") + name);
        // A group inside the settings sheet: the sheet closes and scrolls, not each group.
        card->setClosable(false);
        card->setScrolling(false);
        into->addWidget(card);
        return layout;
    }

    // The way in for handlers that write setting fields directly. They capture the new value by
    // copy, because the tap's own arguments may be gone when the edit runs, and they put fields
    // that belong together into one edit.
    void update(std::function<void(WorkspaceSettings&)> change) {
        workspace.updateSettings(change);
    }

    void build(QVBoxLayout* column);
    void buildAreaSections(QVBoxLayout* column);
    void buildLabelSection(QVBoxLayout* column);
    void buildLineAndRoadSections(QVBoxLayout* column);
    void buildDisplaySections(QVBoxLayout* column);
    void buildCanvasSections(QVBoxLayout* column);
};

void WorkspaceSettingsPanel::Impl::buildAreaSections(QVBoxLayout* column) {
    const std::vector<Option> units = {{"decimal", "শতক"},
                                       {"sqft", "বর্গফুট"},
                                       {"katha", "কাঠা"},
                                       {"bigha", "বিঘা"},
                                       {"acre", "একর"}};

    QVBoxLayout* area =
        section(column, QStringLiteral("main-area"), QStringLiteral("মূল জমির ক্ষেত্রফল"),
                QStringLiteral("ফলাফল ও মূল চিত্রে কোন একক দেখাবে"));
    // The section's body widget, used as the parent of the controls that follow.
    QWidget* box = area->parentWidget();
    area->addWidget(chips(
        box, QStringLiteral("area-mode"), {{"single", "সিঙ্গল"}, {"multiple", "মাল্টিপল"}},
        [this] { return settings().mainAreaMode; },
        [this](const std::string& mode) {
            update([mode](WorkspaceSettings& s) { s.mainAreaMode = mode; });
        }));
    // Membership in a list decides the check marks here, not equality. With "decimal" and "katha"
    // in mainAreaUnits, those two chips are checked and the other three are not. The handler
    // passes on just the tapped unit and leaves the new list to toggleMainAreaUnit.
    area->addWidget(chipSet(
        box, QStringLiteral("main-unit"), units,
        [this](const std::string& unit) {
            const auto& list = settings().mainAreaUnits;
            return std::find(list.begin(), list.end(), unit) != list.end();
        },
        [this](const std::string& unit) { toggleMainAreaUnit(workspace, unit); }));
    QLabel* modeHint = hint(box, {}, QStringLiteral("area-mode-hint"));
    area->addWidget(modeHint);
    // The hint follows the stored mode, so it also changes when the mode is altered outside this
    // panel. Any value other than "multiple" gets the text for single mode.
    refreshers.push_back([this, modeHint] {
        modeHint->setText(settings().mainAreaMode == "multiple"
                              ? QStringLiteral("মাল্টিপল মোডে এক বা একাধিক একক টিক দিন।")
                              : QStringLiteral("সিঙ্গল মোডে একটি একক নির্বাচন করুন।"));
    });

    QVBoxLayout* sub = section(column, QStringLiteral("sub-unit"), QStringLiteral("সাব-প্লটের একক"),
                               QStringLiteral("জায়গা বাঁচাতে শুধু একটি দেখাবে"));
    sub->addWidget(chips(
        sub->parentWidget(), QStringLiteral("sub-unit"), units,
        [this] { return settings().subPlotAreaUnit; },
        [this](const std::string& unit) {
            update([unit](WorkspaceSettings& s) { s.subPlotAreaUnit = unit; });
        }));

    QVBoxLayout* length =
        section(column, QStringLiteral("length-unit"), QStringLiteral("চিত্রে দৈর্ঘ্যের ফরম্যাট"),
                QStringLiteral("বাহু, কর্ণ, রাস্তা ও dimension label"));
    length->addWidget(chips(
        length->parentWidget(), QStringLiteral("length-unit"),
        {{"ftin", "ফুট–ইঞ্চি"}, {"ft", "দশমিক ফুট"}, {"link", "লিংক"}},
        [this] { return settings().displayLengthUnit; },
        [this](const std::string& unit) {
            update([unit](WorkspaceSettings& s) { s.displayLengthUnit = unit; });
        }));
}

void WorkspaceSettingsPanel::Impl::buildLabelSection(QVBoxLayout* column) {
    QVBoxLayout* label =
        section(column, QStringLiteral("label-style"), QStringLiteral("Canvas label style"),
                QStringLiteral("বাহুর মাপ, dimension ও ক্ষেত্রফলের global size ও color"));
    QWidget* box = label->parentWidget();
    label->addWidget(chips(
        box, QStringLiteral("scale-mode"),
        {{"fixed", "জুমেও একই সাইজ"}, {"world", "জুমের সাথে বড়/ছোট"}},
        [this] { return settings().annotationScaleMode; },
        [this](const std::string& mode) {
            update([mode](WorkspaceSettings& s) {
                s.annotationScaleMode = mode;
                // Set in the same edit as the mode, so the settings never hold a mode picked here
                // without this mark. Tapping the mode that is already current sets it too.
                s.annotationScaleModeChosen = true;
            });
            workspace.showToast(mode == "fixed" ? "জুম করলেও লেখার screen size একই থাকবে।"
                                                : "লেখা এখন চিত্রের সাথে বড়/ছোট হবে।");
        }));

    auto* scaleRow = new QWidget(box);
    auto* scaleLayout = new QHBoxLayout(scaleRow);
    scaleLayout->setContentsMargins(0, 0, 0, 0);
    auto* minus = new QPushButton(QStringLiteral("−"), scaleRow);
    framework::setKey(minus, QStringLiteral("label-scale-minus"));
    minus->setFixedSize(36, 36);
    // The step starts from the stored scale and not from the slider, which is rounded to whole
    // percents and limited to its range. A scale of 1.0 becomes 0.9 and is shown as 90 percent.
    QObject::connect(minus, &QPushButton::clicked, minus, act([this] {
                         setLabelScale(workspace, settings().annotationGlobalScale - 0.1);
                     }));
    auto* slider = new QSlider(Qt::Horizontal, scaleRow);
    framework::setKey(slider, QStringLiteral("label-scale-slider"));
    // The slider counts in hundredths: 1 is a scale of 0.01, 100 is 1.0 and 1000 is 10.0. Setting
    // the range moves a new slider from 0 to 1 and emits valueChanged, so it must stay ahead of
    // the connect below. Otherwise, opening the panel would write a scale of 0.01.
    slider->setRange(1, 1000);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    // Runs on each value the slider passes through, and unlike the buttons it does not go through
    // act, so the controls follow by way of the workspace's own notification.
    QObject::connect(slider, &QSlider::valueChanged, slider,
                     [this](int value) { setLabelScale(workspace, value / 100.0); });
    auto* plus = new QPushButton(QStringLiteral("+"), scaleRow);
    framework::setKey(plus, QStringLiteral("label-scale-plus"));
    plus->setFixedSize(36, 36);
    QObject::connect(plus, &QPushButton::clicked, plus, act([this] {
                         setLabelScale(workspace, settings().annotationGlobalScale + 0.1);
                     }));
    auto* readout = new QLabel(scaleRow);
    framework::setKey(readout, QStringLiteral("label-scale-readout"));
    readout->setFixedWidth(52);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = readout->font();
    bold.setBold(true);
    readout->setFont(bold);
    scaleLayout->addWidget(minus);
    scaleLayout->addWidget(slider, 1);
    scaleLayout->addWidget(plus);
    scaleLayout->addWidget(readout);
    label->addWidget(scaleRow);
    refreshers.push_back([this, slider, readout] {
        const double scale = settings().annotationGlobalScale;
        {
            // Without the blocker, showing the scale would write it back in a coarser form. A
            // stored 1.234 is shown as 123 and would return as 1.23, and a stored 12 is held at
            // 1000 and would return as 10.
            const QSignalBlocker block(slider);
            // A scale that is infinite or not a number is shown as 100, because clamping and
            // rounding give no usable position for it.
            const double shown =
                std::isfinite(scale) ? std::clamp(scale * 100.0, 1.0, 1000.0) : 100.0;
            slider->setValue(static_cast<int>(std::lround(shown)));
        }
        // The readout is not held to the slider's range: a scale of 12 reads 1200 percent while
        // the handle stands at its end.
        readout->setText(percentText(std::isfinite(scale) ? std::lround(scale * 100.0) : 100));
    });

    label->addWidget(subheading(box, QStringLiteral("প্লটের ভিতরের বাংলা ফন্ট")));
    // There is a single font to choose, so the getter always says yes. A tap unchecks the chip for
    // a moment, writes the family again, and the refresh checks it once more.
    label->addWidget(chipSet(
        box, QStringLiteral("plot-font"), {{"SolaimanLipi", "SolaimanLipi — ডিফল্ট"}},
        [](const std::string&) { return true; },
        [this](const std::string&) {
            update([](WorkspaceSettings& s) { s.plotInteriorFontFamily = "SolaimanLipi"; });
            workspace.showToast("প্লটের ভিতরের font: SolaimanLipi");
        }));

    label->addWidget(subheading(box, QStringLiteral("Global font color")));
    label->addWidget(swatches(
        box, QStringLiteral("label-color"), [this] { return settings().annotationGlobalColor; },
        [this](const std::string& colour) {
            update([colour](WorkspaceSettings& s) { s.annotationGlobalColor = colour; });
        }));

    auto* reset =
        new QPushButton(panelIcon(PanelIcon::restart, kAccent), QStringLiteral("Reset"), box);
    framework::setKey(reset, QStringLiteral("label-style-reset"));
    reset->setCursor(Qt::PointingHandCursor);
    QObject::connect(reset, &QPushButton::clicked, reset, act([this] {
                         // One edit for all three fields, so listeners do not see a half-reset
                         // style. The scale mode and its chosen mark are left as they are, since
                         // this resets the look of the labels and not how they follow the zoom.
                         update([](WorkspaceSettings& s) {
                             s.annotationGlobalScale = 1.0;
                             s.annotationGlobalColor = kDefaultLabelColor;
                             s.plotInteriorFontFamily = "SolaimanLipi";
                         });
                         workspace.showToast("Global label style reset হয়েছে।");
                     }));
    label->addWidget(reset, 0, Qt::AlignLeft);
    label->addWidget(
        hint(box, QStringLiteral("কোনো plot label ট্যাপ করে তার নিজস্ব size/color বদলানো যাবে। "
                                 "Global পরিবর্তনে সেই local অনুপাত অক্ষুণ্ণ থাকবে।")));
}

void WorkspaceSettingsPanel::Impl::buildLineAndRoadSections(QVBoxLayout* column) {
    QVBoxLayout* lines = section(
        column, QStringLiteral("boundary-line"), QStringLiteral("Plot boundary line"),
        QStringLiteral("ভিতরের fill color/opacity অপরিবর্তিত রেখে শুধু boundary line-এর রঙ বদলাবে"));
    QWidget* box = lines->parentWidget();
    lines->addWidget(subheading(box, QStringLiteral("মূল প্লট")));
    lines->addWidget(swatches(
        box, QStringLiteral("main-line"), [this] { return settings().mainLineColor; },
        [this](const std::string& colour) {
            update([colour](WorkspaceSettings& s) { s.mainLineColor = colour; });
        }));
    lines->addWidget(subheading(box, QStringLiteral("সব সাব-প্লট")));
    lines->addWidget(swatches(
        box, QStringLiteral("sub-line"), [this] { return settings().subPlotLineColor; },
        [this](const std::string& colour) {
            update([colour](WorkspaceSettings& s) { s.subPlotLineColor = colour; });
        }));
    auto* reset = new QPushButton(panelIcon(PanelIcon::restart, kAccent),
                                  QStringLiteral("Line color reset"), box);
    framework::setKey(reset, QStringLiteral("line-color-reset"));
    reset->setCursor(Qt::PointingHandCursor);
    QObject::connect(reset, &QPushButton::clicked, reset, act([this] {
                         // Both colours go back in a single edit. The toast below spells the
                         // colour out in words, so a new kDefaultLineColor needs a new text there.
                         update([](WorkspaceSettings& s) {
                             s.mainLineColor = kDefaultLineColor;
                             s.subPlotLineColor = kDefaultLineColor;
                         });
                         workspace.showToast("মূল ও সাব-প্লটের line color লাল করা হয়েছে।");
                     }));
    lines->addWidget(reset, 0, Qt::AlignLeft);

    QVBoxLayout* road =
        section(column, QStringLiteral("road-display"), QStringLiteral("Road display / Hide"),
                QStringLiteral("Guided view-এ solid road hide থাকবে; original red boundary ও ছোট "
                               "cutting guide দেখা যাবে"));
    // Moves on to the body of the new section; without this the controls below would be created as
    // children of the previous card.
    box = road->parentWidget();
    road->addWidget(subheading(box, QStringLiteral("বর্তমান View")));
    // The view in use now is read and set through workspace helpers, while the group below writes
    // the defaultRoadDisplayMode field. Picking a default therefore does not itself switch the
    // current view. The default also has no "hidden" choice.
    road->addWidget(chips(
        box, QStringLiteral("road-view"),
        {{"road", "Road View"},
         {"guided", "Guided View — Road Hide + মাপ"},
         {"hidden", "সম্পূর্ণ Hide — শুধু red boundary"}},
        [this] { return shownRoadView(workspace); },
        [this](const std::string& view) { setCurrentRoadView(workspace, view); }));
    road->addWidget(subheading(box, QStringLiteral("প্রতিবার খোলার Default")));
    road->addWidget(chips(
        box, QStringLiteral("road-default"),
        {{"road", "Road View"}, {"guided", "Guided Road View"}},
        [this] { return settings().defaultRoadDisplayMode; },
        [this](const std::string& mode) {
            update([mode](WorkspaceSettings& s) { s.defaultRoadDisplayMode = mode; });
            // The std::string around the conditional is needed: both of its results are character
            // pointers, and two of those cannot be joined with +.
            workspace.showToast(std::string(mode == "guided" ? "Guided Road View" : "Road View") +
                                " default হিসেবে সংরক্ষিত হয়েছে।");
        }));
}

void WorkspaceSettingsPanel::Impl::buildDisplaySections(QVBoxLayout* column) {
    // Shared by the two groups below. Their prefixes keep the keys apart, as in "main-edge-hidden"
    // and "sub-edge-hidden".
    const std::vector<Option> edgeModes = {
        {"label", "বাহুর Label"}, {"dimension", "Aligned Dimension"}, {"hidden", "মাপ Hide"}};
    QVBoxLayout* edges =
        section(column, QStringLiteral("edge-measurement"), QStringLiteral("বাহুর মাপ প্রদর্শন"),
                QStringLiteral("Label অথবা CAD aligned dimension—একটি দেখাবে"));
    QWidget* box = edges->parentWidget();
    edges->addWidget(subheading(box, QStringLiteral("মূল প্লট")));
    edges->addWidget(chips(
        box, QStringLiteral("main-edge"), edgeModes,
        [this] { return settings().mainEdgeMeasurementMode; },
        [this](const std::string& mode) {
            update([mode](WorkspaceSettings& s) { s.mainEdgeMeasurementMode = mode; });
        }));
    edges->addWidget(subheading(box, QStringLiteral("সাব-প্লট")));
    edges->addWidget(chips(
        box, QStringLiteral("sub-edge"), edgeModes,
        [this] { return settings().subPlotEdgeMeasurementMode; },
        [this](const std::string& mode) {
            update([mode](WorkspaceSettings& s) { s.subPlotEdgeMeasurementMode = mode; });
        }));
    // Goes through setDimensionOnlyView instead of writing the field here. The refresh afterwards
    // covers the whole panel, so other settings changed along with it show up too.
    edges->addWidget(switchRow(
        box, QStringLiteral("dimension-only"), QStringLiteral("Dimension-only clean view"),
        QStringLiteral("Plot name ও ক্ষেত্রফল লুকিয়ে শুধু drawing/dimension রাখে"),
        [this] { return settings().dimensionOnlyView; },
        [this](bool on) { setDimensionOnlyView(workspace, on); }));

    QVBoxLayout* details =
        section(column, QStringLiteral("details"), QStringLiteral("BO / বিস্তারিত"), {});
    box = details->parentWidget();
    details->addWidget(switchRow(
        box, QStringLiteral("auto-boundary-dimension"), QStringLiteral("BO-এর সঙ্গে Auto Dimension"),
        QStringLiteral("Boundary Finish করলে সব বাহুতে aligned dimension বসবে এবং পুরোনো side "
                       "label hide হবে"),
        [this] { return settings().autoDimensionOnBoundary; },
        [this](bool on) {
            update([on](WorkspaceSettings& s) { s.autoDimensionOnBoundary = on; });
            workspace.showToast(on ? "BO Auto Dimension চালু হয়েছে।"
                                   : "BO Auto Dimension বন্ধ হয়েছে।");
        }));
    details->addWidget(switchRow(
        box, QStringLiteral("detailed-area"), QStringLiteral("বিস্তারিত Triangle/Arc Area"),
        QStringLiteral("ডিফল্টভাবে বন্ধ—চালু করলে canvas ও report-এ আলাদা triangle/arc "
                       "ক্ষেত্রফল দেখাবে"),
        [this] { return settings().showDetailedAreaBreakdown; },
        [this](bool on) {
            update([on](WorkspaceSettings& s) { s.showDetailedAreaBreakdown = on; });
        }));

    QVBoxLayout* points =
        section(column, QStringLiteral("point-view"), QStringLiteral("Point View"),
                QStringLiteral("মূল plot, sub-plot ও রাস্তার corner point দেখাবে"));
    box = points->parentWidget();
    points->addWidget(chips(
        box, QStringLiteral("point-view"),
        {{"all", "সব Point — ডিফল্ট"}, {"selected", "শুধু Selected plot"}, {"hidden", "Point লুকান"}},
        [this] { return settings().pointViewMode; },
        [this](const std::string& mode) {
            update([mode](WorkspaceSettings& s) { s.pointViewMode = mode; });
            // The last text serves for "hidden" and for whatever else is neither "all" nor
            // "selected", so a fourth option needs its own branch here.
            workspace.showToast(mode == "all" ? "Point View: সব point দেখা যাবে।"
                                : mode == "selected"
                                    ? "Point View: শুধু selected plot-এর point দেখা যাবে।"
                                    : "Point View বন্ধ করা হয়েছে।");
        }));
    points->addWidget(switchRow(
        box, QStringLiteral("point-names"), QStringLiteral("Point নাম (a, b, c…)"),
        QStringLiteral("ডিফল্ট বন্ধ; চালু করলে compact আকারে দেখাবে"),
        [this] { return settings().showPointNames; },
        [this](bool on) {
            update([on](WorkspaceSettings& s) { s.showPointNames = on; });
            workspace.showToast(on ? "Point-এর ছোট নাম দেখানো হবে।" : "Point-এর নাম লুকানো হয়েছে।");
        }));
    points->addWidget(hint(
        box, QStringLiteral(
                 "সব Point মোডে ছোট marker দেখে shared corner ও সূক্ষ্ম gap সহজে যাচাই করা যাবে।")));
    // The two lock chips get a row of their own to stand side by side; added straight to the
    // section's layout, they would be stacked.
    auto* locks = new QWidget(box);
    auto* lockLayout = new QHBoxLayout(locks);
    lockLayout->setContentsMargins(0, 0, 0, 0);
    lockLayout->addWidget(lockChip(
        locks, QStringLiteral("settings-point-lock"), QStringLiteral("Point Lock"),
        [this] { return settings().pointsLocked; }, [this] { togglePointLock(workspace); }));
    lockLayout->addWidget(lockChip(
        locks, QStringLiteral("settings-text-lock"), QStringLiteral("Text Lock"),
        [this] { return settings().textsLocked; }, [this] { toggleTextLock(workspace); }));
    points->addWidget(locks);
}

void WorkspaceSettingsPanel::Impl::buildCanvasSections(QVBoxLayout* column) {
    QVBoxLayout* canvas = section(column, QStringLiteral("canvas"), QStringLiteral("ক্যানভাস"), {});
    QWidget* box = canvas->parentWidget();
    canvas->addWidget(switchRow(
        box, QStringLiteral("grid"), QStringLiteral("গ্রাফ ব্যাকগ্রাউন্ড"), {},
        [this] { return settings().showGridBg; },
        [this](bool on) { update([on](WorkspaceSettings& s) { s.showGridBg = on; }); }));
    canvas->addWidget(switchRow(
        box, QStringLiteral("ruler"), QStringLiteral("স্ক্রিন রুলার"), {},
        [this] { return settings().showRuler; },
        [this](bool on) { update([on](WorkspaceSettings& s) { s.showRuler = on; }); }));

    QVBoxLayout* magnet =
        section(column, QStringLiteral("magnet"), QStringLiteral("ম্যাগনেট সেন্সিটিভিটি"), {});
    box = magnet->parentWidget();
    auto* row = new QWidget(box);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* minus = new QPushButton(QStringLiteral("−"), row);
    framework::setKey(minus, QStringLiteral("magnet-minus"));
    minus->setFixedSize(36, 36);
    // The buttons pass only a direction, -1 or 1, and leave the new level to stepMagnetLevel. The
    // bar and the readout then take it from the settings.
    QObject::connect(minus, &QPushButton::clicked, minus,
                     act([this] { stepMagnetLevel(workspace, -1); }));
    auto* bar = new LevelBar(row);
    auto* plus = new QPushButton(QStringLiteral("+"), row);
    framework::setKey(plus, QStringLiteral("magnet-plus"));
    plus->setFixedSize(36, 36);
    QObject::connect(plus, &QPushButton::clicked, plus,
                     act([this] { stepMagnetLevel(workspace, 1); }));
    auto* readout = new QLabel(row);
    framework::setKey(readout, QStringLiteral("magnet-level"));
    readout->setMinimumWidth(44);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = readout->font();
    bold.setBold(true);
    readout->setFont(bold);
    layout->addWidget(minus);
    layout->addWidget(bar, 1);
    layout->addWidget(plus);
    layout->addWidget(readout);
    magnet->addWidget(row);
    // The level is on a scale of ten: 6 fills 0.6 of the bar, and a level above 10 fills it fully
    // because setFraction clamps. The readout gets its number from magnetPercent, so a new scale
    // has to be changed in both places.
    refreshers.push_back([this, bar, readout] {
        const double level = settings().magnetLevel;
        bar->setFraction(level / 10.0);
        readout->setText(percentText(magnetPercent(level)));
    });
    magnet->addWidget(hint(box, QStringLiteral("লেভেল যত বাড়াবেন, পয়েন্ট টানার সময় তত সহজে "
                                               "স্ন্যাপ হবে। পরিবর্তন সেভ থাকবে।")));
}

// The order of these calls is the order of the cards from top to bottom, and also the order in
// which the refreshers run.
void WorkspaceSettingsPanel::Impl::build(QVBoxLayout* column) {
    buildAreaSections(column);
    buildLabelSection(column);
    buildLineAndRoadSections(column);
    buildDisplaySections(column);
    buildCanvasSections(column);
}

// Sets the panel up in a fixed order: build creates the controls and their refreshers, refresh
// gives them their first values, and only then does the panel start to listen. Without that first
// refresh the chips would be unchecked and the readouts empty until the next change in the
// workspace.
WorkspaceSettingsPanel::WorkspaceSettingsPanel(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), d_(std::make_unique<Impl>(workspace, this)) {
    framework::setKey(this, QStringLiteral("workspace-settings-panel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    d_->build(column);
    // The stretch takes up spare height below the last card, so the cards stay together at the
    // top.
    column->addStretch(1);
    refresh();
    d_->listener = workspace.listen([this] { refresh(); });
}

// Defined here because deleting Impl needs its full type. Impl goes before QWidget deletes the
// child controls, so nothing that runs while those children are destroyed may call back into it.
WorkspaceSettingsPanel::~WorkspaceSettingsPanel() = default;

void WorkspaceSettingsPanel::refresh() {
    // A disposed workspace is not read any more; the controls keep what they last showed. The
    // reference itself must still be valid for this test, so the workspace object has to outlive
    // the panel's last refresh.
    if (d_->workspace.isDisposed()) return;
    for (const auto& refresher : d_->refreshers) refresher();
}

}  // namespace quillmark::freeform
