/*
 * Gives a segment of the drawing a typed length and shows the panel that asks for it.
 * openLengthPanel measures the segment once and pushes a route whose content is the panel; the
 * panel keeps the unit and the typed texts and turns them into feet when the user chooses an end.
 * apply then checks the input and passes it to applySegmentLength, which works in map pixels,
 * moves the chosen end and commits. The card is discarded and built anew on a unit change, while
 * the two handles live as long as the panel. placeContent positions both by hand, so it has to run
 * after a rebuild, a resize and a show.
 */
#include "easy_measure/tools/easy_length_panel.h"

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "easy_measure/canvas/easy_canvas_view.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "easy_measure/tools/easy_reshape.h"
#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/compact_dialog.h"
#include "shell/kits/compact_dialog_button.h"
#include "shell/kits/compact_text_field.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

// The result points into the static table of lengthInputUnits, so it stays valid after the call.
// It is null for an unknown key: the conversions then use a factor of 1 and setUnit does nothing.
const LengthUnit* unitOf(const std::string& key) {
    for (const auto& unit : lengthInputUnits()) {
        if (key == unit.key) return &unit;
    }
    return nullptr;
}

// Zero stands both for a typed 0 and for a text that cannot be read, and callers cannot tell the
// two apart. Feet "5" beside unreadable inches therefore gives 5 feet, while a total of 0 is
// refused by apply.
double fieldNumber(const QString& text) {
    const auto parsed = parseBengaliDecimal(text.toStdString());
    return parsed && std::isfinite(*parsed) ? *parsed : 0.0;
}

// In map pixels, not feet; a caller that wants feet multiplies by the drawing's feetPerPixel.
double distance(EasyPoint a, EasyPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

constexpr int kHandleSize = 46;
constexpr int kArrowSize = 26;
// Measured to the centre of a handle, not to its rim: a handle is 46 across, so at the limit it
// reaches 13 pixels past the panel's edge.
constexpr int kHandleInset = 10;
constexpr int kCardBottom = 10;
constexpr int kCardMaxWidth = 360;
const QColor kHandleBlue(0x25, 0x63, 0xEB);
// The workspace panels' buttons: 14 text, at least 44 square, 16 beside the content.
constexpr double kPanelButtonText = 14;
constexpr QSize kPanelButtonMinimum(44, 44);
constexpr QMargins kPanelButtonPadding(16, 0, 16, 0);

// A blue round handle on one end of the segment with a white arrow pointing outward along it.
class LengthEndHandle : public QAbstractButton {
  public:
    explicit LengthEndHandle(QWidget* parent) : QAbstractButton(parent) {
        setFixedSize(kHandleSize, kHandleSize);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("এই প্রান্ত সরান"));
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(10);
        shadow->setOffset(0, 3);
        shadow->setColor(QColor(0, 0, 0, 90));
        setGraphicsEffect(shadow);
    }
    // The angle is in screen coordinates, where y grows downward: 0 points right and π/2 points
    // down, the same sense in which QPainter::rotate turns.
    void setAngle(double radians) {
        angle_ = radians;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 2-wide pen is centred on the outline and reaches 1 pixel beyond it, so without this
        // inset the white ring would be cut off at the widget's edge.
        const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(kHandleBlue);
        p.drawEllipse(disc);
        // The right-pointing arrow icon, 26 pixels, turned about the centre.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The painter turns about its origin, so the origin moves to the centre before the
        // rotation; the arrow is then drawn around (0, 0).
        p.translate(QRectF(rect()).center());
        p.rotate(angle_ * 180.0 / M_PI);
        const QPixmap arrow = namedFontIcon("arrow_forward", Qt::white, kArrowSize)
                                  .pixmap(QSize(kArrowSize, kArrowSize), devicePixelRatioF());
        // The source rectangle counts the pixmap's own pixels and the target logical ones: at a
        // device pixel ratio of 2, a 52 by 52 pixmap fills the 26 by 26 square and stays sharp.
        p.drawPixmap(QRectF(-kArrowSize / 2.0, -kArrowSize / 2.0, kArrowSize, kArrowSize), arrow,
                     QRectF(arrow.rect()));
    }

  private:
    double angle_ = 0;
};

// The panel's route: the panel fills the page over a dark barrier at 22 %, tap-dismissible.
class LengthPanelRoute : public framework::ModalRoute {
  public:
    explicit LengthPanelRoute(framework::ContentBuilder body)
        : framework::ModalRoute(framework::RouteSettings{}, QColor(0, 0, 0, 56), true,
                                std::chrono::milliseconds(150), framework::Curves::easeOut),
          body_(std::move(body)) {}

  protected:
    QWidget* buildContent(QWidget* parent) override {
        // Assistive technology names the barrier by what a tap on it does.
        if (parent) parent->setAccessibleName(QStringLiteral("বন্ধ করুন"));
        // With no builder, or one that returns null, the route still gets an empty widget as its
        // content.
        QWidget* content = body_ ? body_(parent) : nullptr;
        return content ? content : new QWidget(parent);
    }
    QRect contentGeometry(const QRect& area, QWidget*) const override { return area; }

  private:
    framework::ContentBuilder body_;
};

}  // namespace

// The table is built on the first call and not changed afterwards, which is what lets unitOf hand
// out pointers into it. The factors are feet per unit: a chain of 66 feet holds 100 links of 0.66.
const std::vector<LengthUnit>& lengthInputUnits() {
    static const std::vector<LengthUnit> units{
        {"feet-inch", "ফিট–ইঞ্চি", 1.0}, {"feet", "দশমিক ফিট", 1.0}, {"meter", "মিটার", 3.280839895},
        {"yard", "গজ/ইয়ার্ড", 3.0},      {"chain", "চেইন", 66.0},    {"link", "লিংক", 0.66}};
    return units;
}

LengthFields fillLengthFields(const std::string& unit, double lengthFt) {
    // A negative length or one that is not finite becomes 0 here, which also keeps the conversion
    // to an integer below from receiving NaN or infinity.
    const double length = std::isfinite(lengthFt) ? std::max(0.0, lengthFt) : 0.0;
    LengthFields out;
    if (unit == "feet-inch") {
        // For 12.5 feet the whole part is 12 and the remaining 0.5 × 12 gives 6 inches.
        const double whole = std::floor(length);
        out.feet = QString::number(static_cast<long long>(whole));
        out.inches = QString::fromStdString(formatTrimmedNumber((length - whole) * 12.0, 2));
        return out;
    }
    const LengthUnit* u = unitOf(unit);
    // Dividing by feet per unit is the inverse of enteredLengthFeet: 100 feet in metres is 100 ÷
    // 3.280839895, which shows as 30.48.
    out.value = QString::fromStdString(formatTrimmedNumber(length / (u ? u->feet : 1.0), 4));
    return out;
}

// Each field is clamped by itself, so negative inches count as 0 and do not shorten the feet: 5
// and -6 give 5 feet. Inches of 12 or more are accepted as they are: 5 and 18 give 6.5 feet. For
// the other units the feet and inches texts are ignored.
double enteredLengthFeet(const std::string& unit, const LengthFields& fields) {
    if (unit == "feet-inch") {
        return std::max(0.0, fieldNumber(fields.feet)) +
               std::max(0.0, fieldNumber(fields.inches)) / 12.0;
    }
    const LengthUnit* u = unitOf(unit);
    return std::max(0.0, fieldNumber(fields.value)) * (u ? u->feet : 1.0);
}

// Plots store their own copies of a shared corner, so neighbours stay joined only if every copy
// moves. Both positions are passed by value, so overwriting a point in the lists cannot change
// what the remaining points are compared with. Lines are left alone, and the commit is up to the
// caller.
void moveCoincidentVertices(EasyWorkspaceModel& model, EasyPoint from, EasyPoint to) {
    constexpr double kSame = 0.01;
    for (auto& plot : model.drawing().plots) {
        for (auto& pt : plot.points) {
            if (distance(pt, from) <= kSame) pt = to;
        }
    }
    for (auto& dim : model.drawing().dimensions) {
        for (auto& pt : dim.points) {
            if (distance(pt, from) <= kSame) pt = to;
        }
    }
}

bool applySegmentLength(EasyWorkspaceModel& model, const DragTarget& start, const DragTarget& end,
                        bool moveEnd, double lengthFt) {
    // Every check comes before the first change, so a false result leaves the drawing and its
    // history as they were.
    const auto a = model.resolvePoint(start);
    const auto b = model.resolvePoint(end);
    if (!a || !b || !std::isfinite(lengthFt) || lengthFt <= 0) return false;
    const double d = distance(*a, *b);
    const double fpp = model.drawing().feetPerPixel;
    // Both values are divisors below: ends that nearly coincide give no direction, and without a
    // usable scale feet cannot be turned into pixels.
    if (d < 0.001 || !std::isfinite(fpp) || fpp <= 0) return false;
    const EasyPoint u{(b->x - a->x) / d, (b->y - a->y) / d};
    // Worked through: from a (0, 0) to b (30, 40) the distance is 50 and the direction (0.6, 0.8).
    // At 0.5 feet per pixel a length of 50 feet is 100 pixels, so moving the end puts it at (60,
    // 80), and moving the start puts that at (-30, -40). The fixed end is the base in either case,
    // which keeps the segment's direction.
    const double n = lengthFt / fpp;
    const EasyPoint moved = moveEnd ? EasyPoint{a->x + u.x * n, a->y + u.y * n}
                                    : EasyPoint{b->x - u.x * n, b->y - u.y * n};
    const DragTarget& ref = moveEnd ? end : start;
    // A plot corner is found by its old position and takes whatever lies on it along; for the
    // other kinds just the one referenced point is set, even where another object touches it.
    if (ref.kind == "plot") {
        moveCoincidentVertices(model, moveEnd ? *b : *a, moved);
    } else {
        model.setPointOf(ref, moved);
    }
    // Comes after the move, so that the history entry holds the new shape.
    model.commit(ref.kind == "line" ? "লাইনের মাপ পরিবর্তন" : "বাহুর মাপ পরিবর্তন");
    return true;
}

// unit_ is declared before fields_ in the class and has its default by the time fields_ is filled,
// so the panel opens in feet and inches. Reversing the two declarations would read unit_ before it
// exists.
EasyLengthPanel::EasyLengthPanel(std::shared_ptr<EasyWorkspaceModel> model, DragTarget start,
                                 DragTarget end, QString title, double currentLengthFt,
                                 EasyCanvasWidget* canvas, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      start_(std::move(start)),
      end_(std::move(end)),
      title_(std::move(title)),
      currentLengthFt_(currentLengthFt),
      fields_(fillLengthFields(unit_, currentLengthFt)),
      canvas_(canvas) {
    framework::setKey(this, QStringLiteral("easy-length-panel"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The handles must exist before rebuild is called at the end, because that runs placeContent,
    // which uses them without a null check.
    auto* startHandle = new LengthEndHandle(this);
    auto* endHandle = new LengthEndHandle(this);
    startHandle_ = startHandle;
    endHandle_ = endHandle;
    framework::setKey(startHandle_, QStringLiteral("easy-length-handle-start"));
    framework::setKey(endHandle_, QStringLiteral("easy-length-handle-end"));
    // Here and on the card's end buttons, false moves the start and true moves the end.
    connect(startHandle_, &QAbstractButton::clicked, this, [this] { apply(false); });
    connect(endHandle_, &QAbstractButton::clicked, this, [this] { apply(true); });
    startHandle_->hide();
    endHandle_->hide();
    rebuild();
}

void EasyLengthPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

// openLengthPanel creates the panel without a parent, so the placement done in the constructor
// finds it outside the canvas's window and cannot show the handles. This one runs when the panel
// is in its window.
void EasyLengthPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeContent();
}

void EasyLengthPanel::mousePressEvent(QMouseEvent* event) {
    // A press the card's text passed up stays with the card; one beside the card and the
    // handles dismisses the panel, as a tap on the barrier would.
    event->accept();
    if (childAt(event->position().toPoint())) return;
    framework::closeModal(this);
}

// Handles and end buttons are alternatives: whichever way the test below goes, one of the two
// pairs is there to apply the length.
void EasyLengthPanel::placeContent() {
    // The handles: both ends on screen, at least 10 pixels inside the panel on every side.
    std::optional<QPointF> startAt;
    std::optional<QPointF> endAt;
    // Only once the panel is over the canvas's window can canvas positions be turned into its own.
    if (canvas_ && canvas_->window() == window() && window() != this) {
        // The ends are resolved anew at each placement; if one no longer resolves, the handles
        // give way to the end buttons.
        const auto a = model_->resolvePoint(start_);
        const auto b = model_->resolvePoint(end_);
        if (a && b) {
            // The position goes from the model to the canvas, from there to the window and then to
            // the panel. The window is the step between because neither widget need contain the
            // other.
            startAt = mapFrom(
                window(), canvas_->mapTo(window(), easycanvas::CanvasView::toScreen(*model_, *a)));
            endAt = mapFrom(
                window(), canvas_->mapTo(window(), easycanvas::CanvasView::toScreen(*model_, *b)));
        }
    }
    const QRectF inside =
        QRectF(rect()).adjusted(kHandleInset, kHandleInset, -kHandleInset, -kHandleInset);
    // One end outside is enough to hide both handles, so a single arrow is not left to suggest
    // that just that end can move.
    const bool shown = startAt && endAt && inside.contains(*startAt) && inside.contains(*endAt);
    handlesShown_ = shown;
    if (shown) {
        const QPointF delta = *endAt - *startAt;
        // With the end straight to the right of the start the angle is 0: the end's arrow points
        // right, and the start's, half a turn on, points left. Each arrow thus shows the direction
        // in which its end moves when the segment grows.
        const double along = std::atan2(delta.y(), delta.x());
        static_cast<LengthEndHandle*>(endHandle_)->setAngle(along);
        static_cast<LengthEndHandle*>(startHandle_)->setAngle(M_PI + along);
        const QPointF half(kHandleSize / 2.0, kHandleSize / 2.0);
        startHandle_->move((*startAt - half).toPoint());
        endHandle_->move((*endAt - half).toPoint());
    }
    startHandle_->setVisible(shown);
    endHandle_->setVisible(shown);
    if (endButtons_) endButtons_->setVisible(!shown);

    // The card at the bottom centre, at most 360 wide (94 % of a narrow window).
    if (!card_) return;
    // A 300 wide panel gives a card of 282; from about 383 upward the limit of 360 holds.
    const int cardWidth = std::min(static_cast<int>(std::floor(width() * 0.94)), kCardMaxWidth);
    int cardHeight =
        card_->hasHeightForWidth() ? card_->heightForWidth(cardWidth) : card_->sizeHint().height();
    // The inner maximum keeps the upper bound from falling below 0 in a panel lower than the
    // bottom margin; std::clamp must not be given bounds in the wrong order.
    cardHeight = std::clamp(cardHeight, 0, std::max(0, height() - kCardBottom));
    card_->setGeometry((width() - cardWidth) / 2, height() - kCardBottom - cardHeight, cardWidth,
                       cardHeight);
    // A card made by rebuild starts above the older handles, so the handles are raised after it
    // and stay on top where they overlap.
    card_->raise();
    startHandle_->raise();
    endHandle_->raise();
}

// Typed text is not converted but replaced: with a current length of 25 feet, a typed 10 is
// dropped and the change to yards shows 8.3333.
void EasyLengthPanel::setUnit(const std::string& unit) {
    if (!unitOf(unit)) return;
    unit_ = unit;
    fields_ = fillLengthFields(unit_, currentLengthFt_);
    rebuild();
}

// These checks partly repeat those of applySegmentLength, which answers with a bare false; made
// here, they let the user see whether the number or the segment is the problem.
bool EasyLengthPanel::apply(bool moveEnd) {
    const double length = enteredLengthFeet(unit_, fields_);
    if (!std::isfinite(length) || length <= 0) {
        model_->showHint(QStringLiteral("সঠিক দৈর্ঘ্য লিখুন"));
        return false;
    }
    const auto a = model_->resolvePoint(start_);
    const auto b = model_->resolvePoint(end_);
    if (!a || !b) return false;
    if (distance(*a, *b) < 0.001) {
        model_->showHint(QStringLiteral("বর্তমান রেখাটি খুব ছোট"));
        return false;
    }
    // What is left to be refused at this point is a scale that is not a finite number above 0; the
    // panel then stays open.
    if (!applySegmentLength(*model_, start_, end_, moveEnd, length)) return false;
    framework::closeModal(this);
    model_->showHint(QStringLiteral("✓ দৈর্ঘ্য আপডেট হয়েছে"));
    return true;
}

// The card is built from scratch because the set of fields depends on the unit; their texts
// survive in fields_, from which the new inputs are filled.
void EasyLengthPanel::rebuild() {
    if (card_) {
        // Deletion is deferred because a unit change arrives from the drop-down inside this very
        // card, whose callback is still running. Until the event loop deletes the card, hiding
        // keeps it off the screen.
        card_->hide();
        card_->deleteLater();
        card_ = nullptr;
        // The end buttons belong to the old card and go with it; a pointer left here would be used
        // by placeContent.
        endButtons_ = nullptr;
    }
    auto text = [](const QString& t, double size, int weight, QColor colour) -> QWidget* {
        return kit::plainLabel(t, size, weight, colour);
    };
    // The length in the workspace's own length units, as its labels write it.
    const QString current = QString::fromStdString(
        easycanvas::formatLengthLabel(model_->settings(), std::max(0.0, currentLengthFt_)));
    auto* currentLine =
        text(QStringLiteral("বর্তমান মাপ: ") + current, 13, 700, QColor(0xF1, 0xF5, 0xF9));
    framework::setKey(currentLine, QStringLiteral("easy-length-current"));

    std::vector<std::pair<QString, QString>> units;
    for (const auto& u : lengthInputUnits()) {
        units.push_back({QString::fromUtf8(u.key), QString::fromUtf8(u.label)});
    }
    PanelDropdownOptions dropdown;
    dropdown.current = QString::fromStdString(unit_);
    dropdown.entries = units;
    dropdown.onChange = [this](const QString& key) { setUnit(key.toStdString()); };
    dropdown.key = QStringLiteral("easy-length-unit");
    std::vector<QWidget*> body{new PanelDropdown(std::move(dropdown))};
    // Each input reports its text through its callback into fields_, so apply reads that alone and
    // needs no pointer to the inputs.
    auto field = [](const QString& initial, const QString& key,
                    std::function<void(const QString&)> change) {
        CompactTextFieldOptions o;
        o.initialText = initial;
        o.numeric = true;
        o.onChange = std::move(change);
        o.key = key;
        return new CompactTextField(std::move(o));
    };
    if (unit_ == "feet-inch") {
        auto* pair = new QWidget();
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 6, 0, 0);
        auto labelled = [&](const QString& caption, QWidget* input) {
            auto* box = new QWidget();
            auto* col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            col->addWidget(new CompactFieldCaption(caption));
            col->addWidget(input);
            return box;
        };
        row->addWidget(
            labelled(QStringLiteral("ফিট"), field(fields_.feet, QStringLiteral("easy-length-feet"),
                                                  [this](const QString& t) { fields_.feet = t; })),
            1);
        row->addWidget(labelled(QStringLiteral("ইঞ্চি"),
                                field(fields_.inches, QStringLiteral("easy-length-inches"),
                                      [this](const QString& t) { fields_.inches = t; })),
                       1);
        body.push_back(pair);
    } else {
        const LengthUnit* u = unitOf(unit_);
        body.push_back(new CompactFieldCaption(QString::fromUtf8(u ? u->label : "")));
        body.push_back(field(fields_.value, QStringLiteral("easy-length-value"),
                             [this](const QString& t) { fields_.value = t; }));
    }
    body.push_back(text(QStringLiteral("মান লিখে যে দিকের arrow চাপবেন, শুধু সেই দিকটি সরে নতুন দৈর্ঘ্য "
                                       "হবে। বিপরীত প্রান্ত স্থির থাকবে।"),
                        11, 400, QColor(0x94, 0xA3, 0xB8)));

    CompactDialogOptions o;
    o.icon = namedFontIcon("straighten", QColor(0x60, 0xA5, 0xFA), 18);
    o.accent = QColor(0x60, 0xA5, 0xFA);
    o.title = title_;
    o.maxHeightFraction = 0.62;
    o.content = {currentLine, new PanelSection(QStringLiteral("একক"), body)};
    // Shown only while the arrow handles are not: an end out of view still gets its button.
    auto endButton = [](const QString& label, const char* glyph, const QString& key,
                        std::function<void()> tap) {
        CompactDialogButtonOptions b;
        b.label = label;
        b.icon = namedFontIcon(glyph, Qt::white, 15);
        b.onTap = std::move(tap);
        b.variant = CompactButtonVariant::primary;
        b.expand = true;
        b.key = key;
        b.fontSize = kPanelButtonText;
        b.minimumSize = kPanelButtonMinimum;
        b.padding = kPanelButtonPadding;
        return new CompactDialogButton(std::move(b));
    };
    auto* footer = new QWidget();
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 8, 0, 0);
    // The two buttons have a box of their own so that placeContent can hide them while the note
    // and the cancel button stay.
    auto* ends = new QWidget();
    auto* endsRow = new QHBoxLayout(ends);
    endsRow->setContentsMargins(0, 0, 0, 0);
    endsRow->addWidget(endButton(QStringLiteral("শুরুর প্রান্ত"), "arrow_back",
                                 QStringLiteral("easy-length-start"), [this] { apply(false); }));
    endsRow->addWidget(endButton(QStringLiteral("শেষ প্রান্ত"), "arrow_forward",
                                 QStringLiteral("easy-length-end"), [this] { apply(true); }));
    footerColumn->addWidget(ends);
    endButtons_ = ends;
    auto* noteRow = new QWidget();
    auto* note = new QHBoxLayout(noteRow);
    note->setContentsMargins(0, 6, 0, 0);
    note->setSpacing(6);
    auto* touch = new QLabel();
    touch->setPixmap(namedFontIcon("touch_app", QColor(0x94, 0xA3, 0xB8), 16).pixmap(16, 16));
    touch->setFixedSize(16, 16);
    framework::setKey(touch, QStringLiteral("easy-length-touch-icon"));
    note->addWidget(touch);
    note->addWidget(text(QStringLiteral("চিত্রের যে প্রান্ত সরাবেন, সেই নীল তীর চাপুন"), 11, 400,
                         QColor(0x94, 0xA3, 0xB8)),
                    1);
    CompactDialogButtonOptions cancel;
    cancel.label = QStringLiteral("বাতিল");
    cancel.onTap = [this] { framework::closeModal(this); };
    cancel.key = QStringLiteral("easy-length-cancel");
    cancel.fontSize = kPanelButtonText;
    cancel.minimumSize = kPanelButtonMinimum;
    cancel.padding = kPanelButtonPadding;
    note->addWidget(new CompactDialogButton(std::move(cancel)));
    footerColumn->addWidget(noteRow);
    o.footer = footer;
    card_ = new CompactDialog(std::move(o), this);
    // A child added to a parent that is already visible stays hidden until shown, which is the
    // case after a unit change. No layout holds the card, so placeContent then gives it its
    // geometry.
    card_->show();
    placeContent();
}

framework::Future<std::any> openLengthPanel(QWidget* context,
                                            std::shared_ptr<EasyWorkspaceModel> model,
                                            DragTarget start, DragTarget end, QString title) {
    const auto a = model ? model->resolvePoint(start) : std::nullopt;
    const auto b = model ? model->resolvePoint(end) : std::nullopt;
    // Pixels times feet per pixel: 200 pixels at 0.25 are 50 feet. The panel keeps this number for
    // its whole life, both for the line with the current length and to refill the fields.
    const double length = a && b ? distance(*a, *b) * model->drawing().feetPerPixel : 0.0;
    framework::Navigator* navigator = framework::modalNavigatorFor(context, false);
    if (!navigator) {
        return framework::Future<std::any>::failed(std::make_exception_ptr(
            std::logic_error("no navigator above the length panel's context")));
    }
    // The builder holds a guarded pointer: if the canvas is destroyed before the panel is built,
    // it reads null and the panel falls back to the end buttons.
    QPointer<EasyCanvasWidget> canvas = context ? context->findChild<EasyCanvasWidget*>() : nullptr;
    return navigator->push(std::make_shared<LengthPanelRoute>([=](QWidget*) -> QWidget* {
        return new EasyLengthPanel(model, start, end, title, length, canvas.data());
    }));
}

}  // namespace quillmark::easy
