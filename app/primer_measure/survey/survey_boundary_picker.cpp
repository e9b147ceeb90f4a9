/*
 * Lets the user pick survey points in order and turns the chain into a plot. The picker, its
 * preview and the code that opens the dialog share one SurveyBoundaryPick, whose order list holds
 * indexes into the positions and names. Taps, chips, the switch and the two buttons change that
 * pick and then call refresh, which derives the measures, chip labels and button states from it.
 * When the dialog is confirmed, the same pick and the point list it was built from go to
 * createSurveyPlot.
 */
#include "primer_measure/survey/survey_boundary_picker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "measuring/preview_painters.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/maps/measure_survey_editing.h"
#include "primer_measure/partition/editor_sheets.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_controls.h"
#include "shell/panels/kit_style.h"
#include "storage/primer_store/survey_boundary.h"

namespace quillmark::primer {
namespace {

using measuring::PreviewFit;

QLabel* textLine(const QString& text, double size, int weight, const QString& colour,
                 const char* key = nullptr) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    QFont font = kitFont(nullptr, size, weight);
    // The extra families serve as fallbacks for characters the first family does not have.
    font.setFamilies({font.family(), QStringLiteral("QuillmarkSymbols"), QStringLiteral("Roboto")});
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    if (key) framework::setKey(label, QString::fromUtf8(key));
    return label;
}

// The preview of the pick; a tap toggles the point under it.
class BoundaryPreview : public QWidget {
  public:
    BoundaryPreview(std::shared_ptr<SurveyBoundaryPick> pick, SurveyBoundaryPicker* owner,
                    double width)
        : pick_(std::move(pick)), owner_(owner) {
        setFixedSize(static_cast<int>(width), static_cast<int>(kPreviewHeight));
        framework::setKey(this, QStringLiteral("survey-boundary-preview"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The callbacks below capture this shared pointer by value, so they keep the pick alive by
        // themselves and do not depend on the widget.
        std::shared_ptr<SurveyBoundaryPick> pick = pick_;
        measuring::SurveyBoundaryPreviewPainter::Input input;
        input.points = pick->positions;
        input.names = pick->names;
        input.order = pick->order;
        input.closed = pick->closed;
        input.lengthText = [pick](double length) {
            return formatSideLengthLabel(pick->settings, length);
        };
        // The size the painter reports is kept, so that tapPreview can repeat the same fit when it
        // maps a tap to a point.
        input.onSize = [pick](QSizeF size) { pick->paintedSize = size; };
        measuring::SurveyBoundaryPreviewPainter(std::move(input)).paint(painter, QSizeF(size()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        owner_->tapPreview(event->position());
        event->accept();
    }

  private:
    std::shared_ptr<SurveyBoundaryPick> pick_;
    SurveyBoundaryPicker* owner_;
};

}  // namespace

// For (0,0), (3,0), (3,4) an open chain gives sides 3 and 4 and a total of 7, without an area.
// Closed, it gains the side 5, the total becomes 12 and the area is 12 ÷ 2 = 6.
BoundaryChainMeasures measureBoundaryChain(const std::vector<QPointF>& picked, bool closed) {
    BoundaryChainMeasures m;
    const std::size_t n = picked.size();
    const auto length = [](QPointF a, QPointF b) {
        return std::hypot(b.x() - a.x(), b.y() - a.y());
    };
    // Comparing i + 1 with n avoids n − 1, which would wrap round to a huge number for an empty
    // pick.
    for (std::size_t i = 0; i + 1 < n; ++i)
        m.sideLengths.push_back(length(picked[i], picked[i + 1]));
    // With two points the closing side would merely repeat the first one backwards, so closing
    // takes effect from three points on.
    if (closed && n > 2) {
        m.sideLengths.push_back(length(picked[n - 1], picked[0]));
        double sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const QPointF& p = picked[i];
            const QPointF& q = picked[(i + 1) % n];
            sum += p.x() * q.y() - q.x() * p.y();
        }
        // The sum is negative for one direction of travel, so the absolute value makes the area
        // independent of the order round the boundary.
        m.area = std::abs(sum / 2);
    }
    for (double side : m.sideLengths) m.totalLength += side;
    return m;
}

std::optional<int> nearestPreviewPoint(const std::vector<QPointF>& positions, QSizeF painted,
                                       QPointF tap) {
    // The fit has to use the positions and size of the last painting; with others, the mapped
    // points would lie away from the drawn ones.
    const PreviewFit fit = PreviewFit::of(positions, painted);
    std::optional<int> best;
    // Starting at the pick radius makes it the limit: a point farther from the tap than this is
    // never chosen, and a tap on empty ground gives none.
    double bestDistance = kPreviewPickRadius;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const QPointF d = fit.map(positions[i]) - tap;
        const double distance = std::hypot(d.x(), d.y());
        // Equal distance: the later point wins.
        if (distance <= bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

double boundaryDialogWidth(double windowWidth) {
    // A window 1200 wide gives 1064, cut to 392; one of 400 gives 264; one of 300 gives 164,
    // raised to 200.
    return std::clamp(windowWidth - 136, 200.0, 392.0);
}

void SurveyBoundaryPick::toggle(int index) {
    // An index outside the list is ignored, which keeps the order list usable as indexes without
    // further checks.
    if (index < 0 || index >= static_cast<int>(positions.size())) return;
    auto it = std::find(order.begin(), order.end(), index);
    if (it != order.end()) {
        // Later points move up one place: dropping 1 from 4, 1, 7 leaves 4, 7. Picking 1 again
        // puts it at the end, not in its old place.
        order.erase(it);
    } else {
        order.push_back(index);
    }
}

std::vector<QPointF> SurveyBoundaryPick::pickedPositions() const {
    std::vector<QPointF> out;
    for (int index : order) out.push_back(positions[static_cast<std::size_t>(index)]);
    return out;
}

// Builds one name per side by the same rules as measureBoundaryChain, closing side included,
// because refresh pairs the two lists by index. Picking A, B, C gives A-B and B-C, and C-A as well
// when closed.
std::vector<std::string> SurveyBoundaryPick::sideNames() const {
    std::vector<std::string> out;
    const std::size_t n = order.size();
    const auto name = [this](int index) { return names[static_cast<std::size_t>(index)]; };
    for (std::size_t i = 0; i + 1 < n; ++i)
        out.push_back(name(order[i]) + "-" + name(order[i + 1]));
    if (closed && n > 2) out.push_back(name(order[n - 1]) + "-" + name(order[0]));
    return out;
}

bool SurveyBoundaryPick::canConfirm() const {
    // Three points are the fewest that enclose an area, and two the fewest that make a line.
    return order.size() >= (closed ? 3u : 2u);
}

// Fills positions and names in the order of the given points, so an index in the pick is also an
// index into that point list.
SurveyBoundaryPick surveyBoundaryPick(const MeasureEditorState& state,
                                      const std::vector<SurveyPoint>& points) {
    SurveyBoundaryPick pick;
    const double f = state.editor().document.feetPerPixel;
    // A scale that is zero, negative or not a number falls back to 1, which leaves the coordinates
    // as they are. At 0.5 an easting of 200 becomes 100.
    const double s = f > 0 ? f : 1;
    for (const SurveyPoint& point : points) {
        pick.positions.emplace_back(point.easting * s, point.northing * s);
        pick.names.push_back(point.id);
    }
    // Label units that are missing or unreadable fall back to the drawing's defaults.
    const nlohmann::ordered_json& style = state.editor().document.drawingStyle;
    pick.settings = normalizeDrawingSettings(
        style.is_object() ? std::optional<nlohmann::ordered_json>(style) : std::nullopt);
    return pick;
}

// Builds the controls from top to bottom. The handlers change the shared pick and leave the
// display to refresh, so no control has to know about the others.
SurveyBoundaryPicker::SurveyBoundaryPicker(std::shared_ptr<SurveyBoundaryPick> pick, double width,
                                           QWidget* parent)
    : QWidget(parent), pick_(std::move(pick)), width_(width) {
    framework::setKey(this, QStringLiteral("survey-boundary-dialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(textLine(QString::fromUtf8("ছবিতে বা নিচের তালিকায় সীমানা ধরে একটির পর একটি "
                                                 "পয়েন্ট চাপুন। আবার চাপলে বাদ যাবে।"),
                               13, kitweight::regular, QStringLiteral("#0F1B2D")));
    preview_ = new BoundaryPreview(pick_, this, width_);
    column->addWidget(preview_);

    auto* stats = new QFrame();
    framework::setKey(stats, QStringLiteral("survey-boundary-stats"));
    stats->setObjectName(QStringLiteral("survey-boundary-stats"));
    // The rule names the frame's object name because QLabel is itself a QFrame; a plain QFrame
    // rule would put a border round the text lines too.
    stats->setStyleSheet(QStringLiteral(
        "QFrame#survey-boundary-stats { background: #F6F7F2; border: 1px solid #E0E3DE;"
        " border-radius: 12px; }"));
    statsLines_ = new QVBoxLayout(stats);
    statsLines_->setContentsMargins(12, 10, 12, 10);
    statsLines_->setSpacing(4);
    column->addWidget(stats);

    auto* chips = new QWidget();
    chips->setObjectName(QStringLiteral("survey-boundary-chips"));
    // Chips: an outline while free, the accent's wash and outline while picked.
    chips->setStyleSheet(QStringLiteral(
        "QPushButton { background: #FFFFFF; color: #334155; border: 1px solid #CBD5E1;"
        " border-radius: 8px; padding: 4px 10px; min-height: 22px; font-weight: 500; }"
        "QPushButton:checked { background: #E0E7FF; color: #3730A3; border: 1px solid #4F46E5; }"));
    auto* wrap = new kit::WrapLayout(chips, 6, 6, Qt::AlignLeft);
    for (std::size_t i = 0; i < pick_->positions.size(); ++i) {
        auto* chip = new QPushButton();
        chip->setCheckable(true);
        framework::setKey(chip, QStringLiteral("survey-boundary-chip-%1").arg(i));
        const int index = static_cast<int>(i);
        // The index is captured by value, as the loop variable is gone by the time of a click. The
        // click also flips the chip's checked state by itself, and refresh then sets it again from
        // the pick.
        QObject::connect(chip, &QPushButton::clicked, this, [this, index] {
            pick_->toggle(index);
            refresh();
        });
        wrap->addWidget(chip);
        chips_.push_back(chip);
    }
    column->addWidget(chips);

    auto* closedRow = new QWidget();
    auto* closedLine = new QHBoxLayout(closedRow);
    closedLine->setContentsMargins(0, 2, 0, 2);
    closedLine->addWidget(new QLabel(QString::fromUtf8("প্লট বন্ধ করুন"), closedRow), 1);
    closed_ = new kit::ToggleSwitch(pick_->closed, QColor(0x4F, 0x46, 0xE5), closedRow);
    closed_->setAccessibleName(QString::fromUtf8("প্লট বন্ধ করুন"));
    framework::setKey(closed_, QStringLiteral("survey-boundary-closed"));
    closed_->setOnToggle([this](bool on) {
        pick_->closed = on;
        refresh();
    });
    closedLine->addWidget(closed_, 0, Qt::AlignVCenter);
    column->addWidget(closedRow);

    pickActions_ = new QWidget();
    auto* actions = new QHBoxLayout(pickActions_);
    actions->setContentsMargins(0, 0, 0, 0);
    auto* dropLast = dialogButton(QString::fromUtf8("শেষটি বাদ"), DialogButtonKind::text, [this] {
        // Taking the last element from an empty vector is undefined behaviour, hence the test.
        if (!pick_->order.empty()) pick_->order.pop_back();
        refresh();
    });
    framework::setKey(dropLast, QStringLiteral("survey-boundary-drop-last"));
    dropLast->setIcon(namedFontIcon("undo", QColor(0x4F, 0x46, 0xE5), 18));
    dropLast->setIconSize(QSize(18, 18));
    auto* clear = dialogButton(QString::fromUtf8("সব মুছুন"), DialogButtonKind::text, [this] {
        pick_->order.clear();
        refresh();
    });
    framework::setKey(clear, QStringLiteral("survey-boundary-clear"));
    clear->setIcon(namedFontIcon("clear_all", QColor(0x4F, 0x46, 0xE5), 18));
    clear->setIconSize(QSize(18, 18));
    actions->addWidget(dropLast);
    actions->addWidget(clear);
    actions->addStretch(1);
    column->addWidget(pickActions_);

    // The dialog places the buttons in its own row, under the content that scrolls.
    cancel_ = dialogAnswerButton(QString::fromUtf8("বাতিল"), false);
    // The picker owns the hidden button until the dialog frame takes it over, so it is still
    // deleted if that never happens.
    cancel_->setParent(this);
    cancel_->hide();
    framework::setKey(cancel_, QStringLiteral("survey-boundary-cancel"));
    create_ = dialogAnswerButton(QString::fromUtf8("তৈরি করুন"), true, DialogButtonKind::filled);
    create_->setParent(this);
    create_->hide();
    framework::setKey(create_, QStringLiteral("survey-boundary-create"));
    // This has to be the last step, since refresh uses the chips, the switch, the action row, the
    // create button and the preview.
    refresh();
}

// Brings the controls in line with the pick. The statistics lines are rebuilt from nothing, as
// their number changes with the picked points; the chips stay and get a new text and state.
void SurveyBoundaryPicker::refresh() {
    const SurveyBoundaryPick& pick = *pick_;
    // takeAt hands over the layout item but leaves its widget alive, so both are deleted here.
    while (QLayoutItem* item = statsLines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const BoundaryChainMeasures m = measureBoundaryChain(pick.pickedPositions(), pick.closed);
    if (!m.sideLengths.empty()) {
        const std::vector<std::string> names = pick.sideNames();
        for (std::size_t i = 0; i < m.sideLengths.size(); ++i) {
            const std::string line = "বাহু " + formatBengaliDigits(static_cast<int>(i + 1)) + " · " +
                                     names[i] + " = " +
                                     formatSideLengthLabel(pick.settings, m.sideLengths[i]);
            // Keys count from 1 like the numbers shown, while the vectors count from 0.
            const std::string key = "survey-boundary-side-" + std::to_string(i + 1);
            statsLines_->addWidget(textLine(QString::fromStdString(line), 13, kitweight::regular,
                                            QStringLiteral("#0F1B2D"), key.c_str()));
        }
        statsLines_->addWidget(
            textLine(QString::fromStdString("মোট দৈর্ঘ্য: " +
                                            formatSideLengthLabel(pick.settings, m.totalLength)),
                     13, kitweight::bold, QStringLiteral("#0F1B2D"), "survey-boundary-total"));
    } else {
        statsLines_->addWidget(textLine(QString::fromUtf8("দুটি পয়েন্ট বাছলে বাহুর মাপ দেখা যাবে"), 12,
                                        kitweight::regular, QStringLiteral("#6B7280"),
                                        "survey-boundary-total"));
    }
    std::string area;
    // An area exists from three points of a closed chain on. Otherwise the text depends on the
    // switch: a closed chain asks for more points and an open one says that it has no area.
    if (m.area) {
        area = "ক্ষেত্রফল: " + formatAreaLabel(pick.settings, *m.area);
    } else {
        area = pick.closed ? "ক্ষেত্রফলের জন্য অন্তত ৩টি পয়েন্ট বাছুন" : "খোলা লাইন · ক্ষেত্রফল নেই";
    }
    statsLines_->addWidget(textLine(QString::fromStdString(area), 15, kitweight::semibold,
                                    QStringLiteral("#15803D"), "survey-boundary-area"));

    for (std::size_t i = 0; i < chips_.size(); ++i) {
        const auto it = std::find(pick.order.begin(), pick.order.end(), static_cast<int>(i));
        std::string label = pick.names[i];
        if (it != pick.order.end()) {
            // The place in the order is shown counting from one: with 4, 7, 1 picked, the chip of
            // point 7 carries a 2.
            label += " · " + formatBengaliDigits(static_cast<int>(it - pick.order.begin()) + 1);
        }
        chips_[i]->setText(QString::fromStdString(label));
        chips_[i]->setChecked(it != pick.order.end());
    }
    closed_->setOn(pick.closed);
    pickActions_->setVisible(!pick.order.empty());
    // The switch affects this too: two picked points are enough for an open line, but closing it
    // disables the button until a third is added.
    create_->setEnabled(pick.canConfirm());
    preview_->update();
}

void SurveyBoundaryPicker::tapPreview(QPointF position) {
    // Until the first painting has reported a size, the preview's nominal size stands in for it.
    const QSizeF size =
        pick_->paintedSize.isEmpty() ? QSizeF(width_, kPreviewHeight) : pick_->paintedSize;
    if (const std::optional<int> index = nearestPreviewPoint(pick_->positions, size, position)) {
        pick_->toggle(*index);
        refresh();
    }
}

// Completes with false when there is nothing to pick from, when the dialog is dismissed or when
// the editor has gone; otherwise the result is that of creating the plot.
framework::Future<bool> pickSurveyBoundary(MeasureEditorState& state) {
    const std::vector<SurveyPoint> points = surveyPoints(state.editor());
    if (!state.editor().cadDrawing || points.empty()) {
        state.toast(QString::fromUtf8(kImportSurveyFirst), false);
        return framework::readyFuture(false);
    }
    auto pick = std::make_shared<SurveyBoundaryPick>(surveyBoundaryPick(state, points));
    QWidget* view = state.editor().view();
    // Without a view or a window a width of 1200 is assumed, which leads to the widest picker.
    const double windowWidth = view && view->window() ? view->window()->width() : 1200;
    const double width = boundaryDialogWidth(windowWidth);
    framework::ContentBuilder builder = [pick, width](QWidget*) -> QWidget* {
        // The picker scrolls inside the frame when the window is too low for all of it; the
        // title and the buttons stay in view. The frame leaves room beside the picker for the
        // scroll bar.
        constexpr int kScrollBarRoom = 16;
        auto* picker = new SurveyBoundaryPicker(pick, width);
        std::vector<QWidget*> actions = picker->actions();
        // The picker hid its buttons when it was built, so they must be shown again before the
        // frame places them in its row.
        for (QWidget* button : actions) button->show();
        // The frame is 32 wider than the picker, plus the scroll bar's room: a picker of 392 gives
        // 440.
        auto* frame = new DialogFrame({QString::fromUtf8("সীমানা · পয়েন্ট ক্রমে"),
                                       QString(),
                                       QIcon(),
                                       {picker},
                                       std::move(actions),
                                       static_cast<int>(width) + 32 + kScrollBarRoom});
        framework::setKey(frame, QStringLiteral("survey-boundary-frame"));
        return frame;
    };
    MeasureEditorState* s = &state;
    std::weak_ptr<MeasureEditor> editor = state.editorPtr();
    return showEditorDialog(state, builder).then([s, editor, pick, points](std::any answer) {
        auto e = editor.lock();
        // The type is tested before the cast because any_cast by value throws on another type. A
        // dismissed dialog therefore counts as not confirmed.
        const bool confirmed =
            answer.has_value() && answer.type() == typeid(bool) && std::any_cast<bool>(answer);
        // The pick is tested again here, so a positive answer that reaches this point by any route
        // still needs enough points.
        if (!confirmed || !e || !e->mounted() || s->disposed() || !pick->canConfirm()) {
            return framework::readyFuture(false);
        }
        // The point list was captured by value when the dialog opened, so the indexes in the order
        // still refer to the points the user saw, even if the survey has changed since.
        return createSurveyPlot(*s, pick->order, points, pick->closed);
    });
}

}  // namespace quillmark::primer
