/*
 * Builds the dialogs for survey points (a tool sheet, an information sheet for one point, a form
 * for typing a point and two label switches) and runs the chosen actions. surveyPointsMenu opens
 * the tool sheet, a tapped tile closes it with a string key, and runSurveyAction turns that key
 * into a dialog, a tool mode or a change of the drawing. Results travel through the modal as
 * std::any, so the type given to closeModal must be exactly the one the next then handler casts
 * to. Steps that use the workspace after a dialog first ask a mounted probe.
 */
#include "easy_measure/tools/easy_survey_sheet.h"

#include <QColor>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "easy_measure/tools/easy_view_settings_panel.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_map_manager.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_dialog_opener.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

const QColor kGreen{0x34, 0xD3, 0x99};
const QColor kRed{0xF8, 0x71, 0x71};

// Keeps trailing zeros, so 12.5 with 3 decimals gives the Bengali digits of 12.500. Values in the
// same column therefore show the same precision.
QString fixedBn(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    // A tiny negative value can round to a text such as -0.000. Removing the minus, the zeros and
    // the point then leaves nothing, so the sign is dropped; for -0.050 a 5 remains and the sign
    // stays.
    if (text.startsWith(QLatin1Char('-')) &&
        QString(text).remove(0, 1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty()) {
        text.remove(0, 1);
    }
    return formatBengaliDigits(text);
}

// The icon font's glyph `name` as the dialogs' header icon.
QIcon signIcon(const char* name, const QColor& colour) {
    return namedFontIcon(name, colour, 48);
}

// The icon of each survey action's tile.
const char* surveyToolIcon(const std::string& key) {
    // The keys on the left are the ones surveyToolEntries hands out and runSurveyAction compares,
    // so a renamed action has to change in all three places.
    static const std::pair<const char*, const char*> icons[] = {
        {"import", "upload_file"},   {"view", "visibility"},     {"plot", "timeline"},
        {"add", "add_location"},     {"align", "open_with"},     {"labels", "label"},
        {"export", "file_download"}, {"clear", "delete_outline"}};
    for (const auto& [action, icon] : icons) {
        if (key == action) return icon;
    }
    // An action without an entry in the table gets the glyph that also heads the tool sheet, so a
    // new action still shows an icon.
    return "scatter_plot";
}

// Wraps the dialog in a margin-free widget that carries the key. Callers store this outer widget
// in their holder and pass it to closeModal from the buttons. It is created without a parent,
// since it is returned from a dialog builder.
QWidget* dialogHolder(CompactDialogOptions options, const QString& key) {
    auto* body = new QWidget();
    framework::setKey(body, key);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new CompactDialog(std::move(options), body));
    return body;
}

// Collects the options shared by the dialogs' action buttons. A null icon leaves a button with
// only its label.
CompactDialogButton* surveyButton(const QString& label, const QString& key,
                                  std::function<void()> tap,
                                  CompactButtonVariant variant = CompactButtonVariant::secondary,
                                  const char* icon = nullptr) {
    CompactDialogButtonOptions b;
    b.label = label;
    b.key = key;
    b.variant = variant;
    // The glyph takes the colour of the button's label.
    if (icon) b.icon = namedFontIcon(icon, compactButtonLook(variant).text, 18);
    b.onTap = std::move(tap);
    return new CompactDialogButton(std::move(b));
}

// One action tile of the survey sheet.
class SurveyToolTile : public QWidget {
  public:
    // The tile copies the key and the enabled flag from the entry, so it does not depend on the
    // entry list after construction.
    SurveyToolTile(const SurveyToolEntry& entry, QWidget* parent = nullptr)
        : QWidget(parent), key_(entry.key), enabled_(entry.enabled) {
        framework::setKey(this, QStringLiteral("easy-survey-tool-") + QString::fromStdString(key_));
        if (enabled_) setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(14);
        auto* icon = new QLabel(this);
        framework::setKey(icon,
                          QStringLiteral("easy-survey-tool-icon-") + QString::fromStdString(key_));
        // The clear action is the only one drawn in red, because it removes all points at once.
        icon->setPixmap(namedFontIcon(surveyToolIcon(key_), key_ == "clear" ? kRed : kGreen, 22)
                            .pixmap(22, 22));
        icon->setFixedWidth(28);
        row->addWidget(icon);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(kit::plainLabel(entry.title, 13, 700, Qt::white, this));
        texts->addWidget(kit::plainLabel(entry.subtitle, 10, 400, QColor(0x94, 0xA3, 0xB8), this));
        row->addLayout(texts, 1);
        // A disabled action stays in the sheet at 40 percent opacity, so the list keeps the same
        // rows whatever the drawing holds.
        if (!enabled_) {
            auto* fade = new QGraphicsOpacityEffect(this);
            fade->setOpacity(0.4);
            setGraphicsEffect(fade);
        }
    }
    bool isActionEnabled() const { return enabled_; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A tap counts on release and only while the pointer is still inside the tile, so sliding
        // off cancels it. A disabled tile does nothing and the sheet stays open.
        if (enabled_ && rect().contains(event->position().toPoint())) {
            // The key is passed as std::string because showEasySurveyToolSheet casts to exactly
            // that type; a QString or a character pointer would be read there as no choice.
            framework::closeModal(this, key_);
        }
    }

  private:
    std::string key_;
    bool enabled_;
};

// The two switches of the labels dialog, built again after every change so that each row
// shows the value it reports from.
class SurveyLabelSwitches : public QWidget {
  public:
    // Holds a reference to the model and writes to it directly, so the model has to outlive this
    // widget. The layout must exist before rebuild runs, which works through layout().
    explicit SurveyLabelSwitches(EasyWorkspaceModel& model) : model_(model) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        rebuild();
    }

  private:
    void rebuild() {
        // takeAt gives the layout item to the caller, so it is deleted here. The row widget is a
        // separate object and is only scheduled for deletion, to be destroyed once control is back
        // in the event loop.
        while (QLayoutItem* item = layout()->takeAt(0)) {
            if (QWidget* w = item->widget()) w->deleteLater();
            delete item;
        }
        // Both rows differ only in the settings flag they show, so the flag is passed as a pointer
        // to member and serves for reading the value as well as for writing it.
        auto add = [this](const QString& label, const char* key, bool MeasureViewSettings::*field) {
            PanelCheckRowOptions o;
            o.label = label;
            o.value = model_.settings().*field;
            o.key = QString::fromUtf8(key);
            // The new value is stored before the listeners are told, so they already read the
            // changed setting. The rebuild is queued with this widget as context, which drops the
            // call if the widget is destroyed first.
            o.onChange = [this, field](bool value) {
                model_.settings().*field = value;
                model_.notifyListeners();
                // After this row's own event has ended.
                QMetaObject::invokeMethod(
                    this, [this] { rebuild(); }, Qt::QueuedConnection);
            };
            layout()->addWidget(new PanelCheckRow(std::move(o), this));
        };
        add(QStringLiteral("পয়েন্ট নং (ID) দেখান"), "easy-survey-labels-ids",
            &MeasureViewSettings::showSurveyIds);
        add(QStringLiteral("কোড দেখান"), "easy-survey-labels-codes",
            &MeasureViewSettings::showSurveyCodes);
    }

    EasyWorkspaceModel& model_;
};

// The manual point entry: the mode chips, five fields and the error line.
class ManualPointPanel : public QWidget {
  public:
    // Copies the drawing's survey frame at construction. With a frame the form starts in survey
    // mode and offers both modes; without one only feet can be typed.
    explicit ManualPointPanel(EasyWorkspaceModel& model)
        : model_(model), frame_(model.drawing().surveyFrame), surveyMode_(frame_.has_value()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        // Without a frame there is nothing to convert survey coordinates with, so the mode chips
        // are left out and modes_ stays null.
        if (frame_) {
            modes_ = new QWidget(this);
            auto* row = new QHBoxLayout(modes_);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            const QString surveyTitle = frame_->layout == "latLon"
                                            ? QStringLiteral("অক্ষাংশ / দ্রাঘিমাংশ")
                                            : QStringLiteral("মূল N / E");
            for (const auto& [survey, title, key] :
                 {std::tuple{true, surveyTitle, QStringLiteral("easy-survey-add-mode-survey")},
                  std::tuple{false, QStringLiteral("ফুটে (প্রথম পয়েন্ট থেকে)"),
                             QStringLiteral("easy-survey-add-mode-feet")}}) {
                CompactDialogButtonOptions chip;
                chip.label = title;
                chip.key = key;
                chip.expand = true;
                // Takes a plain copy of the flag for the tap callback, since lambdas may capture
                // structured bindings only from C++20 on.
                const bool mode = survey;
                chip.onTap = [this, mode] { setMode(mode); };
                auto* button = new CompactDialogButton(std::move(chip), modes_);
                row->addWidget(button, 1);
                chips_.push_back({mode, button});
            }
            column->addWidget(modes_);
        }
        // Builds one captioned input and returns its box for the layout together with the input
        // itself. captionOut, when not null, receives the caption label; the two coordinate fields
        // need it because refill changes their captions with the mode.
        auto field = [this](const QString& caption, const QString& key, const QString& hint,
                            bool numeric, QLabel** captionOut) {
            auto* box = new QWidget(this);
            auto* col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(4);
            auto* label = kit::plainLabel(caption, 12, 600, QColor(0x94, 0xA3, 0xB8), box);
            col->addWidget(label);
            if (captionOut) *captionOut = label;
            CompactTextFieldOptions o;
            o.key = key;
            o.hint = hint;
            o.numeric = numeric;
            o.fontSize = 16;
            auto* input = new CompactTextField(std::move(o), box);
            col->addWidget(input);
            return std::pair{box, input};
        };
        auto [nameBox, name] =
            field(QStringLiteral("পয়েন্ট নং / নাম"), QStringLiteral("easy-survey-add-name"),
                  QString(), false, nullptr);
        name_ = name;
        // Proposes a number derived from the points already in the drawing. The user may overwrite
        // it, which is why submit still checks for duplicates.
        name_->setText(
            QString::fromStdString(nextSurveyPointNumber(model_.drawing().surveyPoints)));
        column->addWidget(nameBox);
        auto* coords = new QHBoxLayout();
        coords->setSpacing(8);
        auto [firstBox, first] = field(QString(), QStringLiteral("easy-survey-add-first"),
                                       QString(), true, &firstCaption_);
        auto [secondBox, second] = field(QString(), QStringLiteral("easy-survey-add-second"),
                                         QString(), true, &secondCaption_);
        first_ = first;
        second_ = second;
        coords->addWidget(firstBox, 1);
        coords->addWidget(secondBox, 1);
        column->addLayout(coords);
        auto* extra = new QHBoxLayout();
        extra->setSpacing(8);
        auto [zBox, z] =
            field(QStringLiteral("উচ্চতা Z (ঐচ্ছিক)"), QStringLiteral("easy-survey-add-z"),
                  QStringLiteral("—"), true, nullptr);
        auto [codeBox, code] =
            field(QStringLiteral("কোড (ঐচ্ছিক)"), QStringLiteral("easy-survey-add-code"),
                  QStringLiteral("যেমন: খুঁটি"), false, nullptr);
        z_ = z;
        code_ = code;
        extra->addWidget(zBox, 1);
        extra->addWidget(codeBox, 1);
        column->addLayout(extra);
        error_ = kit::plainLabel(QString(), 12, 600, kRed, this);
        error_->setWordWrap(true);
        framework::setKey(error_, QStringLiteral("easy-survey-add-error"));
        error_->hide();
        column->addWidget(error_);
        // Has to come last: refill writes to the chips, both coordinate captions and both
        // coordinate inputs, and these pointers are null until the code above has run.
        refill();
    }

    // The typed point, added to the drawing; none (with the error shown) when the texts do not
    // read.
    std::optional<EasySurveyPoint> submit() {
        // Reads the texts with the Bengali number parser, because refill fills the fields with
        // Bengali digits. An unreadable text gives an empty optional.
        auto read = [](const QString& text) { return parseBengaliDecimal(text.toStdString()); };
        const auto first = read(first_->text());
        const auto second = read(second_->text());
        std::optional<double> elevation;
        bool elevationBad = false;
        // A blank elevation means that none was measured and stays empty instead of becoming 0.
        // Any other text must read as a finite number, or the whole entry is refused.
        if (!z_->text().trimmed().isEmpty()) {
            elevation = read(z_->text());
            elevationBad = !elevation || !std::isfinite(*elevation);
        }
        // All numbers are checked before anything is added, so a refused entry leaves the drawing
        // as it was and the typed texts in place.
        if (!first || !second || !std::isfinite(*first) || !std::isfinite(*second) ||
            elevationBad) {
            showError(QStringLiteral("সঠিক সংখ্যা লিখুন (যেমন ২৫৩৪১২০.২৫)"));
            return std::nullopt;
        }
        const QString id = name_->text().trimmed();
        // Names are compared exactly after trimming the typed one, so " 12 " clashes with an
        // existing 12. An empty name skips the check and is passed on empty.
        if (!id.isEmpty()) {
            for (const EasySurveyPoint& p : model_.drawing().surveyPoints) {
                if (QString::fromStdString(p.id) == id) {
                    showError(QStringLiteral("“") + id +
                              QStringLiteral("” নামে পয়েন্ট আগেই আছে — অন্য নম্বর দিন"));
                    return std::nullopt;
                }
            }
        }
        // The first field is always north and the second east, while points store east as x and
        // north as y. In feet mode the typed 30 and 40 therefore become x 40 and y 30 without any
        // conversion.
        double east = *second;
        double north = *first;
        // In survey mode the typed pair is turned into an offset in feet through the frame, so
        // both modes end with the same kind of values.
        if (surveyMode_ && frame_) {
            const EasyPoint offset = surveyOffsetFeet(*frame_, *first, *second);
            east = offset.x;
            north = offset.y;
            // The elevation is scaled along with the position. In a latLon frame a typed 10
            // becomes 32.80839895; other layouts use the factor of the frame's unit. In feet mode
            // the elevation is kept as typed.
            if (elevation) {
                *elevation *=
                    frame_->layout == "latLon" ? 3.280839895 : surveyUnitFeet(frame_->unit);
            }
        }
        // This call already adds the point to the drawing. The returned copy only reports what was
        // placed and must not be added a second time.
        return addSurveyPoint(model_, id.toStdString(), code_->text().toStdString(), elevation,
                              east, north);
    }

  private:
    void showError(const QString& text) {
        error_->setText(text);
        error_->show();
    }

    void setMode(bool survey) {
        // Tapping the chip of the current mode must do nothing, because refill would overwrite
        // coordinates the user has already typed.
        if (survey == surveyMode_) return;
        surveyMode_ = survey;
        // The message belongs to numbers that refill is about to replace. The name, the elevation
        // and the code are kept across a change of mode.
        error_->clear();
        error_->hide();
        refill();
    }

    // Brings the chips, the captions and the two coordinate inputs in line with surveyMode_. It
    // replaces any typed coordinates, so it runs only at construction and on a real change of
    // mode.
    void refill() {
        for (const auto& [mode, chip] : chips_) {
            chip->setProperty("selected", mode == surveyMode_);
            // Setting a null effect makes Qt delete the previous one, so the chosen chip returns
            // to full opacity and only the other one is faded again.
            chip->setGraphicsEffect(nullptr);
            if (mode != surveyMode_) {
                auto* fade = new QGraphicsOpacityEffect(chip);
                fade->setOpacity(0.55);
                chip->setGraphicsEffect(fade);
            }
        }
        const auto& points = model_.drawing().surveyPoints;
        // The last point serves as the starting value, since a new point often differs from it in
        // a few digits only. The pointer refers into the drawing's list and is used only within
        // this call.
        const EasySurveyPoint* last = points.empty() ? nullptr : &points.back();
        QString first;
        QString second;
        // Feet mode shows the stored offsets directly, y as north and x as east. An empty list
        // starts at 0 for both.
        if (!surveyMode_ || !frame_) {
            firstCaption_->setText(QStringLiteral("উত্তরে (ফুট)"));
            secondCaption_->setText(QStringLiteral("পূর্বে (ফুট)"));
            first = QString::fromStdString(trimNumberText(last ? last->y : 0.0, 2));
            second = QString::fromStdString(trimNumberText(last ? last->x : 0.0, 2));
        } else {
            const bool latLon = frame_->layout == "latLon";
            firstCaption_->setText(latLon ? QStringLiteral("অক্ষাংশ") : QStringLiteral("N (নর্দিং)"));
            secondCaption_->setText(latLon ? QStringLiteral("দ্রাঘিমাংশ")
                                           : QStringLiteral("E (ইস্টিং)"));
            // Degrees need many more decimals than lengths: the eighth decimal of a degree of
            // latitude is about a millimetre, which matches three decimals of a metre.
            const int decimals = latLon ? 8 : 3;
            double north = 0;
            double east = 0;
            if (last) {
                // Converts the stored offset back to the coordinates of the survey, the opposite
                // direction of the conversion in submit.
                const SurveyFileCoordinates c =
                    surveyFileCoordinates(*frame_, last->z, last->x, last->y);
                north = c.north;
                east = c.east;
            } else {
                // With no points yet, the frame's own origin is proposed. a0 and b0 follow the
                // column order of the layout: for penzd with a0 500000 and b0 2500000, north
                // becomes 2500000 and east 500000.
                const bool northFirst =
                    latLon || frame_->layout == "pnezd" || frame_->layout == "nez";
                north = northFirst ? frame_->a0 : frame_->b0;
                east = northFirst ? frame_->b0 : frame_->a0;
            }
            first = QString::fromStdString(trimNumberText(north, decimals));
            second = QString::fromStdString(trimNumberText(east, decimals));
        }
        first_->setText(formatBengaliDigits(first));
        second_->setText(formatBengaliDigits(second));
    }

    EasyWorkspaceModel& model_;
    // Must be declared before surveyMode_, because members are initialised in declaration order
    // and surveyMode_ is derived from this copy.
    std::optional<EasySurveyFrame> frame_;
    bool surveyMode_;
    QWidget* modes_ = nullptr;
    // Pairs each chip with the mode it selects, true for survey coordinates and false for feet.
    // Stays empty when the drawing has no frame, so the loop in refill then does nothing.
    std::vector<std::pair<bool, CompactDialogButton*>> chips_;
    CompactTextField* name_ = nullptr;
    CompactTextField* first_ = nullptr;
    CompactTextField* second_ = nullptr;
    CompactTextField* z_ = nullptr;
    CompactTextField* code_ = nullptr;
    QLabel* firstCaption_ = nullptr;
    QLabel* secondCaption_ = nullptr;
    QLabel* error_ = nullptr;
};

}  // namespace

// ---- information sheet ----

std::optional<SurveyPointSheetInput> surveyPointSheetInput(const EasyWorkspaceModel& model,
                                                           int index) {
    const auto& points = model.drawing().surveyPoints;
    // An index outside the list, including the -1 that stands for no active point, gives no input,
    // and the caller then opens no sheet.
    if (index < 0 || index >= static_cast<int>(points.size())) return std::nullopt;
    SurveyPointSheetInput input;
    // The point, the frame and later the settings are copied, so an open sheet keeps showing
    // consistent values even if the drawing changes behind it.
    input.point = points[static_cast<std::size_t>(index)];
    input.frame = model.drawing().surveyFrame;
    // Without a frame the layout is taken as pnezd, which selects the northing first captions. No
    // file coordinates are filled in that case, so surveyPointSheetRows leaves those two rows out.
    const std::string layout = input.frame ? input.frame->layout : std::string("pnezd");
    if (layout == "latLon") {
        input.firstLabel = QStringLiteral("অক্ষাংশ");
        input.secondLabel = QStringLiteral("দ্রাঘিমাংশ");
    } else if (layout == "penzd" || layout == "enz") {
        input.firstLabel = QStringLiteral("E (ইস্টিং)");
        input.secondLabel = QStringLiteral("N (নর্দিং)");
    } else {
        input.firstLabel = QStringLiteral("N (নর্দিং)");
        input.secondLabel = QStringLiteral("E (ইস্টিং)");
    }
    if (input.frame) {
        input.fileCoordinates =
            surveyFileCoordinates(*input.frame, input.point.z, input.point.x, input.point.y);
    }
    input.latLon = layout == "latLon";
    input.northFirst = !input.frame || layout == "latLon" || layout == "pnezd" || layout == "nez";
    // The formatter captures its own copy of the settings, so it can be called after the model has
    // changed and uses the units valid when the sheet was opened.
    MeasureViewSettings settings = model.settings();
    input.formatLength = [settings](double feet) {
        return QString::fromStdString(easycanvas::formatLengthLabel(settings, feet));
    };
    return input;
}

// Turns the input into caption and value pairs without touching any widget. Section 0 holds the
// point's own data and section 1 its offset from the first point. There are seven rows with file
// coordinates and five without.
std::vector<SurveyPointSheetRow> surveyPointSheetRows(const SurveyPointSheetInput& input) {
    std::vector<SurveyPointSheetRow> rows;
    const EasySurveyPoint& p = input.point;
    if (input.frame && input.fileCoordinates) {
        const int decimals = input.latLon ? 8 : 3;
        const SurveyFileCoordinates& c = *input.fileCoordinates;
        // Each caption shows the value of its own axis: a layout this program does not know
        // is captioned northing first, whatever order its file coordinates were worked out in.
        const bool eastFirst = !input.latLon && input.firstLabel == QStringLiteral("E (ইস্টিং)");
        const double first = eastFirst ? c.east : c.north;
        const double second = eastFirst ? c.north : c.east;
        rows.push_back({0, input.firstLabel, fixedBn(first, decimals)});
        rows.push_back({0, input.secondLabel, fixedBn(second, decimals)});
    }
    QString height = QStringLiteral("—");
    // A missing elevation keeps the dash. With a frame the elevation of the file coordinates is
    // preferred over the stored one; without a frame the stored value is shown and labelled as
    // feet.
    if (p.z) {
        const double z =
            input.fileCoordinates && input.fileCoordinates->z ? *input.fileCoordinates->z : *p.z;
        // Feet applies when there is no frame or when a non-latLon frame has the unit foot. Every
        // other case is labelled in metres.
        const bool feet =
            !input.frame || (input.frame->layout != "latLon" && input.frame->unit == "foot");
        height = fixedBn(input.frame ? z : *p.z, 3) + QStringLiteral(" ") +
                 (feet ? QStringLiteral("ফুট") : QStringLiteral("মি."));
    }
    rows.push_back({0, QStringLiteral("উচ্চতা (Z)"), height});
    rows.push_back({0, QStringLiteral("কোড"),
                    p.code.empty() ? QStringLiteral("—") : QString::fromStdString(p.code)});
    auto length = [&input](double feet) {
        // A zero offset is written as 0, never as a negative zero.
        const double value = feet == 0 ? 0.0 : feet;
        return input.formatLength ? input.formatLength(value) : fixedBn(value, 3);
    };
    // The sign is expressed by the direction word and the length is shown without it: x = -12.5
    // reads as west 12.5. Zero counts as east here and as north in the next row.
    rows.push_back({1, QStringLiteral("পূর্ব-পশ্চিম"),
                    (p.x >= 0 ? QStringLiteral("পূর্বে") : QStringLiteral("পশ্চিমে")) +
                        QStringLiteral(" ") + length(std::abs(p.x))});
    rows.push_back({1, QStringLiteral("উত্তর-দক্ষিণ"),
                    (p.y >= 0 ? QStringLiteral("উত্তরে") : QStringLiteral("দক্ষিণে")) +
                        QStringLiteral(" ") + length(std::abs(p.y))});
    // The straight distance ignores the elevation: offsets of 30 and 40 feet give 50, whatever the
    // heights are.
    rows.push_back({1, QStringLiteral("সোজা দূরত্ব"), length(std::hypot(p.x, p.y))});
    return rows;
}

QWidget* buildSurveyPointSheet(const SurveyPointSheetInput& input) {
    // The buttons are created before the dialog that contains them, so their callbacks share this
    // slot and read it only when tapped. It is filled at the end of the function, before the user
    // can reach a button.
    auto holder = std::make_shared<QWidget*>(nullptr);
    CompactDialogOptions o;
    o.icon = signIcon("place", QColor(0x60, 0xA5, 0xFA));
    o.title = QStringLiteral("পয়েন্ট ") + QString::fromStdString(input.point.id);
    const auto rows = surveyPointSheetRows(input);
    int section = 0;
    int position = 0;
    for (const SurveyPointSheetRow& r : rows) {
        // The section starts at 0, so the first rows get no heading. The heading is inserted once,
        // when the rows change from section 0 to 1.
        if (r.section != section) {
            section = r.section;
            auto* heading = kit::plainLabel(QStringLiteral("প্রথম পয়েন্ট থেকে"), 12, 700,
                                            QColor(0x93, 0xC5, 0xFD));
            heading->setContentsMargins(0, 8, 0, 2);
            o.content.push_back(heading);
        }
        auto* line = new QWidget();
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 2, 0, 2);
        row->setSpacing(8);
        auto* caption = kit::plainLabel(r.label, 12, 500, QColor(0x94, 0xA3, 0xB8), line);
        caption->setFixedWidth(118);
        row->addWidget(caption);
        auto* value = kit::plainLabel(r.value, 13, 700, QColor(0xF1, 0xF5, 0xF9), line);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        // The running number goes on across both sections and skips the heading, so a value's key
        // depends on its position in the row list. Adding a row in the middle shifts the later
        // keys.
        framework::setKey(value,
                          QStringLiteral("easy-survey-info-value-") + QString::number(position++));
        row->addWidget(value, 1);
        o.content.push_back(line);
    }
    // The sheet deletes nothing itself. It closes with true for delete and false for close, and
    // showSurveyPointInfo acts on that answer.
    o.actions = {surveyButton(
                     QStringLiteral("মুছুন"), QStringLiteral("easy-survey-info-delete"),
                     [holder] { framework::closeModal(*holder, true); },
                     CompactButtonVariant::danger, "delete"),
                 surveyButton(QStringLiteral("বন্ধ"), QStringLiteral("easy-survey-info-close"),
                              [holder] { framework::closeModal(*holder, false); })};
    *holder = dialogHolder(std::move(o), QStringLiteral("easy-survey-info"));
    return *holder;
}

// Shows one point and, if asked to, deletes it after a confirmation. The returned future completes
// only when the confirmation has been answered too, because the inner future is handed back to the
// chain.
framework::Future<void> showSurveyPointInfo(EasyWorkspace& workspace, int index) {
    auto input = surveyPointSheetInput(workspace.model(), index);
    if (!input) return framework::readyFuture();
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    // Keeps the point as it was shown; after the dialogs it identifies the entry to delete, as the
    // index may then point to another one.
    const EasySurveyPoint shown = input->point;
    // Clears the marked point and repaints through the listeners. It checks the probe itself, so
    // it can be called from any branch, also after the screen is gone.
    auto deselect = [ws, alive] {
        if (!alive()) return;
        ws->model().activeSurveyPoint = -1;
        ws->model().notifyListeners();
    };
    return showCompactDialog(
               workspace.screen(),
               [input = *input](QWidget*) -> QWidget* { return buildSurveyPointSheet(input); })
        .then([ws, alive, shown, deselect](const std::any& value) -> framework::Future<void> {
            // A sheet dismissed without a button carries no bool, so the cast gives null and this
            // counts as close.
            const bool* remove = std::any_cast<bool>(&value);
            if (!remove || !*remove || !alive()) {
                deselect();
                return framework::readyFuture();
            }
            const QString id = QString::fromStdString(shown.id);
            return confirmYesNo(ws->screen(),
                                QStringLiteral("পয়েন্ট ") + id + QStringLiteral(" মুছে ফেলবেন?"))
                .then([ws, alive, shown, id, deselect](bool yes) {
                    if (!alive()) return;
                    if (!yes) {
                        deselect();
                        return;
                    }
                    // The list may have changed while the dialogs were open: the point is found
                    // again by what it is, not by where it stood.
                    const auto& points = ws->model().drawing().surveyPoints;
                    // The comparison of the doubles is exact, which works because shown is an
                    // unchanged copy. Elevation and code are not compared. If the point was moved
                    // meanwhile, nothing matches and nothing is deleted.
                    int at = -1;
                    for (std::size_t i = 0; i < points.size(); ++i) {
                        const EasySurveyPoint& p = points[i];
                        if (p.id == shown.id && p.px == shown.px && p.py == shown.py &&
                            p.x == shown.x && p.y == shown.y) {
                            at = static_cast<int>(i);
                            break;
                        }
                    }
                    if (at < 0) {
                        deselect();
                        return;
                    }
                    deleteSurveyPoint(ws->model(), at);
                    ws->showHint(QStringLiteral("✓ পয়েন্ট ") + id +
                                 QStringLiteral(" মুছে ফেলা হয়েছে"));
                });
        });
}

// ---- a point typed by hand ----

framework::Future<std::optional<EasySurveyPoint>> showManualSurveyPointDialog(
    QWidget* context, EasyWorkspaceModel& model) {
    // The builder and the panel work on the caller's model through this pointer, so the model has
    // to stay alive as long as the dialog is open.
    EasyWorkspaceModel* m = &model;
    return showCompactDialog(
               context,
               [m](QWidget*) -> QWidget* {
                   auto holder = std::make_shared<QWidget*>(nullptr);
                   auto* panel = new ManualPointPanel(*m);
                   CompactDialogOptions o;
                   o.icon = signIcon("add_location", kGreen);
                   o.accent = kGreen;
                   o.title = QStringLiteral("পয়েন্ট যোগ করুন");
                   o.content = {panel};
                   o.actions = {
                       surveyButton(QStringLiteral("বাতিল"),
                                    QStringLiteral("easy-survey-add-cancel"),
                                    [holder] { framework::closeModal(*holder); }),
                       surveyButton(
                           QStringLiteral("পয়েন্ট বসান"), QStringLiteral("easy-survey-add-place"),
                           [holder, panel] {
                               // The dialog closes only when submit succeeds. On a refused entry
                               // it stays open with the error line visible, and the user can
                               // correct the texts.
                               if (auto point = panel->submit()) {
                                   framework::closeModal(*holder, *point);
                               }
                           },
                           CompactButtonVariant::primary, "check")};
                   *holder = dialogHolder(std::move(o), QStringLiteral("easy-survey-add"));
                   return *holder;
               },
               420)
        .then([](const std::any& value) -> std::optional<EasySurveyPoint> {
            if (const auto* point = std::any_cast<EasySurveyPoint>(&value)) return *point;
            // Cancelling closes the modal without a value, so the cast fails and the caller
            // receives no point.
            return std::nullopt;
        });
}

// ---- actions ----

std::vector<SurveyToolEntry> surveyToolEntries(const EasyWorkspaceModel& model) {
    // The count decides which actions are usable. With 2 points view, align, labels, export and
    // clear are enabled but plot is not, as an area needs at least three corners. Import is always
    // possible, and adding by hand depends on the base instead of the count.
    const std::size_t n = model.drawing().surveyPoints.size();
    return {
        {"import", QStringLiteral("টোটাল স্টেশন / RTK ফাইল"),
         QStringLiteral("CSV · TXT · PTS ফাইল থেকে পয়েন্ট আনুন"), true},
        {"view", QStringLiteral("পয়েন্ট দেখুন"),
         QStringLiteral("পয়েন্টে ট্যাপ করে বিস্তারিত দেখুন বা মুছুন"), n >= 1},
        {"plot", QStringLiteral("পয়েন্ট দিয়ে প্লট"),
         QStringLiteral("পরপর পয়েন্টে ট্যাপ করুন — বাহু ও জমি সাথে সাথে"), n >= 3},
        {"add", QStringLiteral("পয়েন্ট যোগ"), QStringLiteral("কো-অর্ডিনেট লিখে নতুন পয়েন্ট বসান"),
         model.hasBase()},
        {"align", QStringLiteral("পয়েন্ট সরান / মিলান"),
         QStringLiteral("সব পয়েন্ট একসাথে টেনে ম্যাপে মেলান"), n >= 1},
        {"labels", QStringLiteral("লেবেল: পয়েন্ট নং / কোড"),
         QStringLiteral("কোন লেখা দেখাবে তা বেছে নিন"), n >= 1},
        {"export", QStringLiteral("পয়েন্ট CSV এক্সপোর্ট"), QStringLiteral("PNEZD — মূল কো-অর্ডিনেটে"),
         n >= 1},
        {"clear", QStringLiteral("সব পয়েন্ট মুছুন"),
         bengaliNumber(static_cast<long long>(n)) + QStringLiteral("টি সার্ভে পয়েন্ট"), n >= 1},
    };
}

framework::Future<std::optional<std::string>> showEasySurveyToolSheet(
    QWidget* context, const EasyWorkspaceModel& model) {
    // Entries and count are worked out before the sheet opens and captured by value, so the sheet
    // shows the state at that moment and needs no access to the model.
    const auto entries = surveyToolEntries(model);
    const std::size_t n = model.drawing().surveyPoints.size();
    framework::BottomSheetOptions sheet;
    sheet.background = QColor(0x0F, 0x17, 0x2A);
    sheet.topRadius = 14;
    sheet.key = QStringLiteral("easy-survey-tools");
    return framework::showAppBottomSheet(
               context,
               [entries, n](QWidget*) -> QWidget* {
                   auto* body = new QWidget();
                   auto* column = new QVBoxLayout(body);
                   column->setContentsMargins(0, 8, 0, 12);
                   column->setSpacing(0);
                   auto* header = new QWidget(body);
                   auto* headerRow = new QHBoxLayout(header);
                   headerRow->setContentsMargins(16, 4, 16, 8);
                   headerRow->setSpacing(10);
                   {
                       auto* badge = new QLabel(header);
                       framework::setKey(badge, QStringLiteral("easy-survey-tools-icon"));
                       badge->setPixmap(namedFontIcon("scatter_plot", kGreen, 22).pixmap(22, 22));
                       headerRow->addWidget(badge);
                   }
                   headerRow->addWidget(
                       kit::plainLabel(QStringLiteral("সার্ভে পয়েন্ট"), 15, 800, Qt::white, header),
                       1);
                   // The count is left out for an empty drawing instead of showing a zero.
                   if (n > 0) {
                       auto* count = kit::plainLabel(
                           bengaliNumber(static_cast<long long>(n)) + QStringLiteral("টি পয়েন্ট"),
                           12, 700, QColor(0x94, 0xA3, 0xB8), header);
                       framework::setKey(count, QStringLiteral("easy-survey-tools-count"));
                       headerRow->addWidget(count);
                   }
                   column->addWidget(header);
                   for (const auto& entry : entries)
                       column->addWidget(new SurveyToolTile(entry, body));
                   return body;
               },
               sheet)
        .then([](const std::any& value) -> std::optional<std::string> {
            // Closing the sheet without choosing a tile gives no string, which is reported as no
            // choice.
            if (const auto* key = std::any_cast<std::string>(&value)) return *key;
            return std::nullopt;
        });
}

// The switches write to the model as soon as they are tapped, so this dialog has no cancel. onDone
// is called only by the confirming button, not when the dialog is closed in another way.
framework::Future<void> showSurveyPointLabelsDialog(QWidget* context, EasyWorkspaceModel& model,
                                                    std::function<void()> onDone) {
    EasyWorkspaceModel* m = &model;
    return showCompactDialog(
               context,
               [m, onDone](QWidget*) -> QWidget* {
                   auto holder = std::make_shared<QWidget*>(nullptr);
                   CompactDialogOptions o;
                   o.icon = signIcon("label", QColor(0x60, 0xA5, 0xFA));
                   o.title = QStringLiteral("পয়েন্টের লেবেল");
                   o.content = {new SurveyLabelSwitches(*m)};
                   o.actions = {surveyButton(
                       QStringLiteral("ঠিক আছে"), QStringLiteral("easy-survey-labels-ok"),
                       [holder, onDone] {
                           // An empty callback is allowed. It runs before the modal closes, so the
                           // future returned here completes after it was called.
                           if (onDone) onDone();
                           framework::closeModal(*holder);
                       },
                       CompactButtonVariant::primary)};
                   *holder = dialogHolder(std::move(o), QStringLiteral("easy-survey-labels"));
                   return *holder;
               })
        .then([](const std::any&) {});
}

// Maps an action key to its work. Actions that open a dialog or handle a file return their own
// future; those that only switch the tool fall through to the completed one at the end, and so
// does an unknown key.
framework::Future<void> runSurveyAction(EasyWorkspace& workspace, const std::string& key,
                                        ReportSaver saver) {
    EasyWorkspaceModel& model = workspace.model();
    if (key == "import") return importSurveyFile(workspace);
    if (key == "view") {
        workspace.selectTool(toolmode::kSurveyPoints);
    } else if (key == "plot") {
        startSurveyPlot(workspace);
    } else if (key == "add") {
        EasyWorkspace* ws = &workspace;
        // Asked again after the dialog, because showing the hint needs the workspace. The point
        // itself was already added by the form.
        auto alive = mountedProbe(workspace);
        return showManualSurveyPointDialog(workspace.screen(), model)
            .then([ws, alive](const std::optional<EasySurveyPoint>& point) {
                if (!point || !alive()) return;
                ws->showHint(QStringLiteral("✓ পয়েন্ট ") + QString::fromStdString(point->id) +
                             QStringLiteral(" বসানো হয়েছে"));
            });
    } else if (key == "align") {
        workspace.selectTool(toolmode::kSurveyAlign);
    } else if (key == "labels") {
        EasyWorkspaceModel* m = &model;
        return showSurveyPointLabelsDialog(workspace.screen(), model, [m] {
            // A failed save is swallowed on purpose here: the switches already work in the open
            // drawing, and the empty handler keeps the error from travelling further.
            saveEasyWorkspaceSettings(*m).catchError([](std::exception_ptr) {});
        });
    } else if (key == "export") {
        return exportSurveyPointsCsv(model, std::move(saver));
    } else if (key == "clear") {
        // The number in the question is the count when the dialog opens, while clearSurveyPoints
        // works on the list as it is when the answer arrives.
        const QString n =
            bengaliNumber(static_cast<long long>(model.drawing().surveyPoints.size()));
        // The callback owns a share of the model, so the model exists even when the answer comes
        // late. The probe still prevents clearing once the workspace is no longer mounted.
        auto shared = workspace.sharedModel();
        auto alive = mountedProbe(workspace);
        return confirmYesNo(workspace.screen(),
                            QStringLiteral("সব ") + n +
                                QStringLiteral("টি সার্ভে পয়েন্ট মুছে ফেলবেন? (আনডু করা যাবে)"))
            .then([shared, alive](bool yes) {
                if (yes && alive()) clearSurveyPoints(*shared);
            });
    }
    return framework::readyFuture();
}

// Returning the action's future from the handler chains it, so the menu's future completes when
// the chosen action has ended and not already when the sheet closes.
framework::Future<void> surveyPointsMenu(EasyWorkspace& workspace, ReportSaver saver) {
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    return showEasySurveyToolSheet(workspace.screen(), workspace.model())
        .then([ws, alive, saver](const std::optional<std::string>& key) {
            // The null test covers a dismissed sheet. The probe has to be asked before ws is
            // dereferenced, since the workspace may have been destroyed while the sheet was open.
            if (!key || !alive()) return framework::readyFuture();
            return runSurveyAction(*ws, *key, saver);
        });
}

}  // namespace quillmark::easy
