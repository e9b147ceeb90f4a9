/*
 * Guides the user through setting a map's scale from two points and then checking it with a second
 * distance. The card shows the current calibration run, held by the map underlay state, and its
 * buttons call the calibration flow functions instead of changing that run themselves. Listeners
 * on the underlay and the workspace bring changes back to the card, which updates its texts and
 * rebuilds its controls when the step changes. A host widget listens to the same sources, creates
 * and removes the card, and keeps it at the bottom of its parent.
 */
#include "freeform/maps/calibration_card.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "framework/keys.h"
#include "freeform/document/project_document.h"
#include "freeform/maps/calibration_flow.h"
#include "freeform/maps/two_point_calibration.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/overlay_region.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

const QColor kTeal(0x0F, 0x76, 0x6E);
const QColor kPurple(0x7C, 0x3A, 0xED);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kAmber(0xB4, 0x53, 0x09);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kTrack(0xE2, 0xE8, 0xF0);

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The length rounded to whole inches (halves up) as feet, "'-", inches and the inch sign, in
// Bengali digits; a length that is not a number or negative reads 0.
QString feetInchesText(double feet) {
    const double value = std::isnan(feet) ? 0 : feet;
    // Rounding to inches before splitting avoids results such as 5'-12": 5.99 feet is 71.88
    // inches, rounds to 72 and reads 6'-0". The upper bound keeps even an infinite length within
    // what the integer conversion can hold.
    const double inches = std::clamp(std::floor(value * 12 + 0.5), 0.0, 4503599627370496.0);
    const auto n = static_cast<std::int64_t>(inches);
    return QString::fromStdString(formatBengaliDigits(n / 12) + "'-" + formatBengaliDigits(n % 12) +
                                  "\"");
}

// A valid fill gives a solid button with white text; the default, an invalid colour, gives the
// white outlined style used for secondary actions.
QPushButton* cardButton(const QString& label, const char* key, QWidget* parent,
                        const QColor& fill = QColor()) {
    auto* button = new QPushButton(label, parent);
    framework::setKey(button, QString::fromLatin1(key));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(34);
    button->setStyleSheet(
        fill.isValid()
            ? QStringLiteral("QPushButton{background:%1;color:white;border:none;"
                             "border-radius:10px;padding:6px 12px;font-weight:600;}")
                  .arg(fill.name())
            : QStringLiteral("QPushButton{background:white;color:#0F172A;border:1px solid "
                             "#CBD5E1;border-radius:10px;padding:6px 12px;font-weight:600;}"));
    return button;
}

QLabel* wrappedLabel(const QString& content, const char* key, QWidget* parent,
                     const QString& style = QString()) {
    auto* label = new QLabel(content, parent);
    // The key is optional: a null pointer leaves the label without one, and it must not reach the
    // string conversion.
    if (key) framework::setKey(label, QString::fromLatin1(key));
    label->setWordWrap(true);
    if (!style.isEmpty()) label->setStyleSheet(style);
    return label;
}

// A numeric field with its unit written beside it.
QLineEdit* unitField(const char* key, const QString& unit, const QString& start, QHBoxLayout* row,
                     QWidget* parent) {
    auto* field = new QLineEdit(start, parent);
    framework::setKey(field, QString::fromLatin1(key));
    field->setMinimumHeight(34);
    // This is a hint to input methods and does not stop other characters from being typed or
    // pasted, so the text still has to be parsed with failure in mind.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    row->addWidget(field, 1);
    auto* mark = new QLabel(unit, parent);
    mark->setStyleSheet(QStringLiteral("color:#475569;font-weight:600;"));
    row->addWidget(mark);
    return field;
}

// Text that cannot be parsed becomes NaN and not 0, so that the receiver can tell a bad entry from
// a typed zero.
double typedNumber(const QLineEdit* field) {
    return parseBengaliDecimal(field->text().toStdString())
        .value_or(std::numeric_limits<double>::quiet_NaN());
}

// A ruler in a tinted square.
class RulerSymbol : public QWidget {
  public:
    RulerSymbol(const QColor& accent, QWidget* parent) : QWidget(parent), accent_(accent) {
        framework::setKey(this, QStringLiteral("map-calibration-ruler"));
        setFixedSize(32, 32);
    }
    // The card stays while a calibration turns into its check: the ruler takes the new colour.
    void setAccent(const QColor& accent) {
        // Refreshes come with every notification, so an unchanged colour returns early and causes
        // no repaint.
        if (accent == accent_) return;
        accent_ = accent;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(accent_.red(), accent_.green(), accent_.blue(), 30));
        p.drawRoundedRect(rect(), 9, 9);
        p.setPen(QPen(accent_, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(6, 12, 20, 8));
        // Four tick marks at x = 10, 14, 18 and 22, hanging 3 pixels down from the top edge of the
        // ruler.
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(10 + 4 * i, 12), QPointF(10 + 4 * i, 15));
    }

  private:
    QColor accent_;
};

// Decides the controls: new ones are built only when this changes, so that the distance
// fields keep what the user typed while the card is told of other changes.
QString controlsSignature(const MapCalibrationRun& run) {
    // Phase number 1 on layer "m7" while verifying gives "1|1|m7". The picked points are left out
    // on purpose of this key: moving one alters the progress bars but not which controls are
    // needed.
    return QStringLiteral("%1|%2|%3")
        .arg(static_cast<int>(run.phase))
        .arg(run.verifying ? 1 : 0)
        .arg(QString::fromStdString(run.layerId));
}

}  // namespace

// The disposed test comes first, so the layer is not looked up in a workspace that is already
// closed.
bool calibrationCardVisible(FreeformWorkspace& workspace) {
    return !workspace.isDisposed() && calibrationLayer(workspace) != nullptr;
}

// Verifying changes the wording of the first and the last step; the steps between read the same in
// both passes.
QString calibrationStepText(CalPhase phase, bool verifying) {
    switch (phase) {
        case CalPhase::pickFirst:
            return verifying ? text("অন্য একটি পরিচিত দূরত্বের প্রথম point-এ tap করুন")
                             : text("ম্যাপের একটি পরিচিত বাহুর প্রথম point-এ tap করুন");
        case CalPhase::pickSecond:
            return text("এখন পরিচিত দূরত্বটির অপর প্রান্তে tap করুন");
        case CalPhase::readyDistance:
            return text("দুই point বসেছে—এখন বাস্তব দূরত্ব দিন");
        case CalPhase::enterDistance:
            return text("চিহ্নিত দুই point-এর প্রকৃত দূরত্ব লিখুন");
        case CalPhase::result:
            return verifying ? text("Verification ফলাফল প্রস্তুত")
                             : text("Scale প্রয়োগ হয়েছে—নির্ভুলতা যাচাই করুন");
    }
    // Reached only by a value outside the listed phases, for which the step line is empty.
    return {};
}

// Three decimals are kept, so 1.23456 reads as 1.235 in Bengali digits.
QString calibrationErrorText(double errorPercent) {
    return QString::fromStdString(
               formatBengaliDigits(QString::number(errorPercent, 'f', 3).toStdString())) +
           QStringLiteral("%");
}

CalibrationCard::CalibrationCard(FreeformWorkspace& workspace, QWidget* parent)
    : kit::PanelCard(QStringLiteral("map-calibration-bar"), nullptr, QMargins(14, 12, 14, 12),
                     parent),
      workspace_(workspace) {
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    const auto& run = mapUnderlayOf(workspace_).calibration;
    // The card can be constructed without a run; it then starts in the colours and title of a
    // first calibration.
    const bool verifying = run && run->verifying;
    const QColor accent = verifying ? kPurple : kTeal;

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    ruler_ = new RulerSymbol(accent, this);
    header->addWidget(ruler_);
    title_ = wrappedLabel(
        verifying ? text("দ্বিতীয় দূরত্ব দিয়ে যাচাই") : text("দুই-পয়েন্ট Scale Calibration"),
        "map-calibration-title", this,
        QStringLiteral("font-weight:800;font-size:15px;color:%1;").arg(accent.name()));
    header->addWidget(title_, 1);
    auto* close = new QToolButton(this);
    framework::setKey(close, QStringLiteral("map-calibration-close"));
    close->setToolTip(text("বন্ধ করুন"));
    close->setIcon(namedFontIcon("close", QColor(0x0F, 0x1B, 0x2D), 18));
    close->setIconSize(QSize(18, 18));
    close->setCursor(Qt::PointingHandCursor);
    close->setAutoRaise(true);
    // Ending the run can make the host remove this card while the click is still being handled,
    // which is why the host defers the deletion.
    connect(close, &QToolButton::clicked, this, [this] { endCalibration(workspace_); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    step_ = wrappedLabel(QString(), "map-calibration-step", this, QStringLiteral("color:#334155;"));
    column->addWidget(step_);

    auto* segments = new QHBoxLayout();
    segments->setSpacing(6);
    for (int i = 0; i < 2; ++i) {
        progress_[i] = new QFrame(this);
        framework::setKey(progress_[i], QStringLiteral("map-calibration-progress-%1").arg(i));
        progress_[i]->setFixedHeight(5);
        segments->addWidget(progress_[i], 1);
    }
    column->addLayout(segments);

    // An empty place in the column for the controls of the current step. Keeping it apart lets a
    // refresh swap them without touching the header, step line or progress bars.
    controlsSlot_ = new QVBoxLayout();
    controlsSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(controlsSlot_);
    setChild(body);

    // Listening starts after all the widgets exist, because a refresh writes to the ruler, title,
    // step line and progress bars without null tests. The call at the end fills in the first
    // state, as no notification is due for it.
    underlayListener_ = mapUnderlayOf(workspace_).listen([this] { refresh(); });
    workspaceListener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

CalibrationCard::~CalibrationCard() = default;

void CalibrationCard::refresh() {
    if (workspace_.isDisposed()) return;
    const auto& run = mapUnderlayOf(workspace_).calibration;
    // With no run there is nothing to show and the old content stays as it is; taking the card
    // away is the host's task.
    if (!run) return;
    const QColor accent = run->verifying ? kPurple : kTeal;
    // The cast holds because the constructor puts a RulerSymbol here and nothing in this code
    // replaces it.
    static_cast<RulerSymbol*>(ruler_)->setAccent(accent);
    title_->setText(run->verifying ? text("দ্বিতীয় দূরত্ব দিয়ে যাচাই")
                                   : text("দুই-পয়েন্ট Scale Calibration"));
    title_->setStyleSheet(
        QStringLiteral("font-weight:800;font-size:15px;color:%1;").arg(accent.name()));
    step_->setText(calibrationStepText(run->phase, run->verifying));
    // The second bar needs both points, so a second point without a first leaves both bars empty.
    const bool filled[2] = {run->first.has_value(), run->first && run->second};
    for (int i = 0; i < 2; ++i) {
        progress_[i]->setProperty("filled", filled[i]);
        progress_[i]->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;")
                                        .arg((filled[i] ? accent : kTrack).name()));
    }

    const QString signature = controlsSignature(*run);
    // Leaving here keeps the existing fields with their text and focus. Anything that must follow
    // a change within a step therefore has to be updated above this line.
    if (controls_ && signature == controlsSignature_) return;
    controlsSignature_ = signature;
    if (controls_) {
        // The old controls may hold the button whose click led here; they go once it returns.
        controls_->hide();
        controlsSlot_->removeWidget(controls_);
        controls_->deleteLater();
    }
    // The new controls are shown explicitly, since a child added to a parent that is already
    // visible does not appear at once by itself.
    controls_ = buildControls();
    controlsSlot_->addWidget(controls_);
    controls_->show();
}

// Builds the controls for the current phase under one box, so that they can be replaced together.
// A run must exist, as it is read without a test; refresh checks this before calling.
QWidget* CalibrationCard::buildControls() {
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(8);
    const MapCalibrationRun run = *mapUnderlayOf(workspace_).calibration;
    // The handlers capture this local reference, which binds them to the workspace itself and not
    // to a variable of this function, so it stays valid after the return. The box is the context
    // of the connections, so they end with it.
    FreeformWorkspace& workspace = workspace_;
    const QColor accent = run.verifying ? kPurple : kTeal;

    // This helper captures by reference and may be used only while this function runs; the
    // button's own handler captures just the workspace.
    const auto resetButton = [&] {
        auto* reset = cardButton(text("দুইটি point আবার নিন"), "map-calibration-reset", box);
        connect(reset, &QPushButton::clicked, box,
                [&workspace] { resetCalibrationPoints(workspace); });
        column->addWidget(reset);
    };

    switch (run.phase) {
        // No point has been taken yet, so there is nothing to reset and the box stays empty.
        case CalPhase::pickFirst:
            break;
        case CalPhase::pickSecond:
            resetButton();
            break;
        case CalPhase::readyDistance: {
            auto* open =
                cardButton(text("বাস্তব দূরত্ব দিন"), "map-calibration-distance-open", box, accent);
            connect(open, &QPushButton::clicked, box,
                    [&workspace] { enterCalibrationDistance(workspace); });
            column->addWidget(open);
            resetButton();
            break;
        }
        case CalPhase::enterDistance: {
            column->addWidget(wrappedLabel(text("চিহ্নিত দুই point-এর প্রকৃত দূরত্ব"), nullptr, box,
                                           QStringLiteral("font-weight:600;color:#0F172A;")));
            auto* fields = new QHBoxLayout();
            fields->setSpacing(8);
            // The feet field starts empty and its 0 is a placeholder, which is not part of the
            // field's text. Inches start with a real 0, so someone who types 12 feet need not fill
            // in the second field.
            QLineEdit* feet = unitField("map-calibration-feet", text("ফুট"), QString(), fields, box);
            feet->setPlaceholderText(QStringLiteral("0"));
            QLineEdit* inches =
                unitField("map-calibration-inches", text("ইঞ্চি"), QStringLiteral("0"), fields, box);
            column->addLayout(fields);
            auto* apply = cardButton(run.verifying ? text("যাচাই করুন") : text("Scale প্রয়োগ"),
                                     "map-calibration-apply", box, accent);
            // The handler holds plain pointers to the two fields. They are children of the box
            // that is also the context of the connection, so it cannot be called after they are
            // gone.
            connect(apply, &QPushButton::clicked, box, [&workspace, feet, inches] {
                // Focus is taken from the field before the texts are read, which ends the editing
                // first.
                if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
                applyKnownDistance(workspace, typedNumber(feet), typedNumber(inches));
            });
            column->addWidget(apply);
            resetButton();
            break;
        }
        case CalPhase::result: {
            const MapLayer* layer = calibrationLayer(workspace_);
            const std::string layerId = run.layerId;
            // Wraps a flow step as a click handler that finds the layer by its id at the time of
            // the click. A pointer taken now could be stale by then, as the list of maps may
            // change while the buttons are shown. If the layer is gone, the click does nothing.
            const auto onLayer = [&workspace,
                                  layerId](void (*step)(FreeformWorkspace&, const MapLayer&)) {
                return [&workspace, layerId, step] {
                    for (const MapLayer& candidate : workspace.document().mapDocuments) {
                        // Returning with the step's call also ends the loop, so it does not go on
                        // over a list the step may have changed.
                        if (candidate.id == layerId) return step(workspace, candidate);
                    }
                };
            };
            auto* buttons = new QHBoxLayout();
            buttons->setSpacing(8);
            if (!run.verifying) {
                column->addWidget(
                    wrappedLabel(text("প্রাথমিক scale সেট হয়েছে"), nullptr, box,
                                 QStringLiteral("font-weight:700;color:%1;").arg(kGreen.name())));
                column->addWidget(
                    wrappedLabel(text("একই map-এর অন্য পরিচিত বাহু দিয়ে অবশ্যই যাচাই করুন।"), nullptr,
                                 box, QStringLiteral("color:#475569;")));
                auto* now = cardButton(text("এখন যাচাই করুন"), "map-verify-now", box, kPurple);
                connect(now, &QPushButton::clicked, box, onLayer(verifyLayer));
                auto* later = cardButton(text("পরে করব"), "map-verify-later", box);
                connect(later, &QPushButton::clicked, box,
                        [&workspace] { finishCalibration(workspace); });
                buttons->addWidget(now, 1);
                buttons->addWidget(later, 1);
            } else {
                // The layer, its calibration and the verification may each be absent, and are
                // tested in that order; a default check then stands in so that the lines below
                // have values.
                const CalibrationCheck check =
                    layer && layer->calibration && layer->calibration->verification
                        ? *layer->calibration->verification
                        : CalibrationCheck{};
                const std::string grade = calibrationGrade(check.errorPercent);
                // A grade other than "high" or "review" falls through to red and to the wording
                // for a large error.
                const QColor colour = grade == "high" ? kGreen : grade == "review" ? kAmber : kRed;
                const QString gradeText = grade == "high" ? text("খুব ভালো মিল")
                                          : grade == "review"
                                              ? text("ব্যবহারযোগ্য—আরও point দিয়ে দেখুন")
                                              : text("ত্রুটি বেশি—পুনরায় calibration প্রয়োজন");
                QLabel* gradeLine =
                    wrappedLabel(gradeText, "map-verify-grade", box,
                                 QStringLiteral("font-weight:700;color:%1;").arg(colour.name()));
                gradeLine->setProperty("gradeColour", colour);
                column->addWidget(gradeLine);
                column->addWidget(wrappedLabel(calibrationErrorText(check.errorPercent),
                                               "map-verify-error", box,
                                               QStringLiteral("font-size:18px;font-weight:800;")));
                column->addWidget(
                    wrappedLabel(text("প্রত্যাশিত ") + feetInchesText(check.knownDistanceFeet),
                                 "map-verify-expected", box, QStringLiteral("color:#475569;")));
                column->addWidget(
                    wrappedLabel(text("Map-এ পাওয়া ") + feetInchesText(check.measuredDistanceFeet),
                                 "map-verify-measured", box, QStringLiteral("color:#475569;")));
                // A low grade turns recalibration into a solid red button, which makes it stand
                // out beside the button that accepts the result.
                const bool filled = grade == "low";
                auto* again = cardButton(text("পুনরায় Scale"), "map-recalibrate", box,
                                         filled ? kRed : QColor());
                again->setProperty("filled", filled);
                connect(again, &QPushButton::clicked, box, onLayer(calibrateLayer));
                auto* done = cardButton(text("সম্পন্ন"), "map-verify-done", box, accent);
                connect(done, &QPushButton::clicked, box,
                        [&workspace] { finishCalibration(workspace); });
                buttons->addWidget(again, 1);
                buttons->addWidget(done, 1);
            }
            column->addLayout(buttons);
            break;
        }
    }
    return box;
}

CalibrationCardHost::CalibrationCardHost(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("map-calibration-host"));
    setAttribute(Qt::WA_NoSystemBackground, true);
    // The host covers its parent without being in a layout, so it watches the parent's resize
    // events to follow its size.
    if (parent) parent->installEventFilter(this);
    underlayListener_ = mapUnderlayOf(workspace_).listen([this] { follow(); });
    workspaceListener_ = workspace_.listen([this] { follow(); });
    follow();
}

CalibrationCardHost::~CalibrationCardHost() = default;

void CalibrationCardHost::follow() {
    // Ending a run below can notify the listeners and lead straight back here. The inner call
    // returns at once and the outer one goes on to read the new state.
    if (following_) return;
    following_ = true;
    if (!workspace_.isDisposed()) {
        // A run whose layer was deleted has nothing left to pick on.
        MapUnderlayState& underlay = mapUnderlayOf(workspace_);
        if (underlay.calibration && !calibrationLayer(workspace_)) endCalibration(workspace_);
    }
    // Read after a run without a layer has been ended, so the same pass also removes its card.
    const bool shown = calibrationCardVisible(workspace_);
    if (shown && !card_) {
        scroll_ = new QScrollArea(this);
        framework::setKey(scroll_, QStringLiteral("map-calibration-scroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setWidgetResizable(true);
        scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        scroll_->viewport()->setAutoFillBackground(false);
        card_ = new CalibrationCard(workspace_);
        // The card is created without a parent; the scroll area takes ownership here and deletes
        // the card with itself.
        scroll_->setWidget(card_);
        // Rebuilt controls change the height the card needs. Its layout requests are watched so
        // that the host can place it again.
        card_->installEventFilter(this);
        scroll_->show();
    } else if (!shown && card_) {
        // The card may hold the button whose click led here; it goes once that returns.
        card_->removeEventFilter(this);
        scroll_->hide();
        scroll_->deleteLater();
        // Both pointers are cleared at once although the widgets live on until the event loop
        // deletes them. A later pass then sees no card and can build a fresh one.
        scroll_ = nullptr;
        card_ = nullptr;
    }
    following_ = false;
    // Runs on each notification, even when the card was neither made nor removed, because its
    // content may have changed in height.
    place();
}

bool CalibrationCardHost::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == card_ && event->type() == QEvent::LayoutRequest) ||
        (watched == parentWidget() && event->type() == QEvent::Resize)) {
        place();
    }
    // The event is passed on, so the card and the parent still handle it themselves.
    return QWidget::eventFilter(watched, event);
}

void CalibrationCardHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void CalibrationCardHost::place() {
    // Setting the geometry below triggers a resize event that calls this method again; the guard
    // stops that recursion.
    if (placing_) return;
    placing_ = true;
    QWidget* area = parentWidget();
    if (!card_) {
        clearMask();
        // Without a card the host shrinks to nothing at the parent's corner, so it does not cover
        // the canvas.
        setGeometry(QRect(area ? area->rect().topLeft() : QPoint(), QSize(0, 0)));
    } else {
        if (area) setGeometry(area->rect());
        const int width = std::min(kMaxWidth, std::max(0, this->width() - 2 * kMargin));
        // Brings the layout up to date first, as the size hints read below could still describe
        // the former controls.
        if (card_->layout()) card_->layout()->activate();
        // Room for a scroll bar is taken off before asking for the height. Wrapped texts get
        // taller as they get narrower, so the height measured here still suffices if the bar
        // appears.
        const int inner = std::max(0, width - scroll_->verticalScrollBar()->sizeHint().width());
        const int wanted = (card_->hasHeightForWidth() ? card_->heightForWidth(inner)
                                                       : card_->sizeHint().height()) +
                           4;
        // At most 68 % of the height, but no less than 160 as long as the margins leave that much:
        // a host 500 high allows 340, while one 200 high would allow 136 and is raised to 160.
        // Taller content scrolls.
        const int tallest = std::min(std::max(160, static_cast<int>(0.68 * this->height())),
                                     std::max(0, this->height() - 2 * kMargin));
        const int height = std::min(wanted, tallest);
        // Centred across the host and set at the bottom, so the card grows upwards as its content
        // gets longer.
        scroll_->setGeometry((this->width() - width) / 2, this->height() - kMargin - height, width,
                             height);
        // The host spans the whole parent, but the mask limits it to the card's area; mouse events
        // elsewhere reach the widgets beneath.
        setMask(QRegion(scroll_->geometry()));
    }
    placing_ = false;
    // Announced once the geometry and mask are final. Nested calls return before this point, so
    // one placement gives one announcement.
    announceOverlayRegion(this);
}

// Describes the host as an overlay panel. The builder returns the host even when no calibration is
// running; it then has no size and waits for its listeners to report a run.
WorkspacePanel calibrationCardPanel(double order) {
    WorkspacePanel panel;
    panel.slot = PanelSlot::overlay;
    panel.order = order;
    panel.composition = kMapsOverlayKey;
    // It holds typed fields, which a rebuild of the frame must not empty.
    panel.keepKey = "map-calibration-card";
    panel.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new CalibrationCardHost(workspace, parent);
    };
    return panel;
}

}  // namespace quillmark::freeform
