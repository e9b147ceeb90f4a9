/*
 * Builds the page on which a proposed plot is checked and corrected before it is accepted, and the
 * helper that pushes it as a route. The state that counts is an ordered list of indices into the
 * points, read as a closed polygon. Chips replace that list, taps on the drawing add or remove one
 * point, and both then refresh the widgets from it through rebuild(). The page answers through its
 * close callback: nothing for going back, an empty list for drawing by hand, and the index list
 * for an accepted plot.
 */
#include "survey_points/auto_plot_preview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <memory>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/kit_style.h"
#include "survey_points/survey_point_drawing.h"

namespace quillmark::survey {
namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

// A candidate chip: rounded, white with a hairline while not chosen, tinted in the accent with
// an accent outline and text while chosen.
QString chipStyle() {
    // The fourth colour fills both %4 places, so outline and text of a chosen chip stay the same.
    return QStringLiteral(
               "QPushButton{background:white;border:1px solid %1;border-radius:16px;"
               "padding:6px 14px;color:%2;font-size:13px;font-weight:600;}"
               "QPushButton:checked{background:%3;border:1.5px solid %4;color:%4;}")
        .arg(kit::kHairline.name(), kit::kInk.name(), kit::kIndigoWash.name(), kit::kIndigo.name());
}

// The page's two answers in the dialogs' button look: outlined, or filled in the accent.
QString answerStyle(bool filled) {
    // Only the filled look has a disabled state, because the accept button is the one that
    // rebuild() switches off.
    if (filled) {
        return QStringLiteral(
                   "QPushButton{background:%1;color:white;border:none;border-radius:12px;"
                   "padding:0 16px;}"
                   "QPushButton:pressed{background:#3730A3;}"
                   "QPushButton:disabled{background:rgba(15,27,45,31);"
                   "color:rgba(15,27,45,97);}")
            .arg(kit::kIndigo.name());
    }
    return QStringLiteral(
               "QPushButton{background:white;color:%1;border:1px solid %2;border-radius:12px;"
               "padding:0 16px;}"
               "QPushButton:pressed{background:rgba(79,70,229,31);}")
        .arg(kit::kIndigo.name(), kit::kHairline.name());
}

QString bn(std::size_t value) {
    return QString::fromStdString(formatBengaliDigits(static_cast<long long>(value)));
}

}  // namespace

AutoPlotPreview::AutoPlotPreview(PointList points, std::vector<std::string> names,
                                 std::vector<AutoPlotCandidate> candidates, Close close,
                                 QWidget* parent)
    : QWidget(parent),
      points_(std::move(points)),
      names_(std::move(names)),
      candidates_(std::move(candidates)),
      close_(std::move(close)) {
    framework::setKey(this, QStringLiteral("autoplot-preview"));
    setAutoFillBackground(true);
    // The first candidate is the starting proposal. Candidate indices must be valid for points_,
    // since toggle() looks points up by them without a range check.
    if (!candidates_.empty()) selection_ = candidates_.front().indices;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(8);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 8, 16, 0);
    auto* back = new QToolButton(this);
    back->setIcon(namedFontIcon("arrow_back", kit::kInk, 22));
    back->setIconSize(QSize(22, 22));
    back->setAutoRaise(true);
    back->setFixedSize(40, 40);
    back->setToolTip(u("ফিরে যান"));
    back->setAccessibleName(u("ফিরে যান"));
    framework::setKey(back, QStringLiteral("autoplot-back"));
    connect(back, &QToolButton::clicked, this, [this] {
        // An empty optional means that no decision was made, which the caller can tell apart from
        // the empty list of the reject button.
        if (close_) close_(std::nullopt);
    });
    bar->addWidget(back);
    auto* title = new QLabel(u("অটো প্লট · প্রিভিউ"), this);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: #0F1B2D;"));
    bar->addWidget(title, 1);
    column->addLayout(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setFixedHeight(52);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget(scroll);
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(12, 6, 12, 6);
    // Chips are added in candidate order, so a chip's position in chips_ is also its candidate's
    // index; selectCandidate() and rebuild() both rely on this.
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const AutoPlotCandidate& c = candidates_[i];
        auto* chip = new QPushButton(
            QString::fromStdString(c.label) + u(" · ") + bn(c.indices.size()) + u("টি"), strip);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(chipStyle());
        framework::setKey(chip, QStringLiteral("autoplot-candidate-%1").arg(i));
        const int index = static_cast<int>(i);
        connect(chip, &QPushButton::clicked, this, [this, index] { selectCandidate(index); });
        chips->addWidget(chip);
        chips_.push_back(chip);
    }
    // The stretch takes the spare width, so a few chips stay packed at the start of the strip
    // instead of spreading out.
    chips->addStretch(1);
    scroll->setWidget(strip);
    column->addWidget(scroll);

    drawing_ = new SurveyPointDrawing(28, this);
    framework::setKey(drawing_, QStringLiteral("autoplot-canvas"));
    drawing_->setPoints(points_, names_);
    drawing_->setOnTap([this](int index) { toggle(index); });
    column->addWidget(drawing_, 1);

    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    framework::setKey(summary_, QStringLiteral("autoplot-summary"));
    auto* summaryRow = new QHBoxLayout();
    summaryRow->setContentsMargins(16, 0, 16, 0);
    summaryRow->addWidget(summary_);
    column->addLayout(summaryRow);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(16, 0, 16, 0);
    QPushButton* reject = dialogButton(u("ঠিক নাই · নিজে আঁকব"), DialogButtonKind::outlined);
    framework::setKey(reject, QStringLiteral("autoplot-reject"));
    connect(reject, &QPushButton::clicked, this, [this] {
        // An empty list is an answer of its own: the proposal is refused and the user will draw
        // the plot.
        if (close_) close_(IndexList{});
    });
    accept_ = dialogButton(u("ঠিক আছে"), DialogButtonKind::filled);
    framework::setKey(accept_, QStringLiteral("autoplot-accept"));
    // The page is no dialog: the two answers carry their dialog looks themselves.
    reject->setStyleSheet(answerStyle(false));
    accept_->setStyleSheet(answerStyle(true));
    connect(accept_, &QPushButton::clicked, this, [this] {
        // The polygon is checked again at the click, so an invalid selection is not handed out
        // even if the button's enabled state were out of step.
        if (valid() && close_) close_(selection_);
    });
    buttons->addWidget(reject, 1);
    buttons->addWidget(accept_, 1);
    column->addLayout(buttons);
    // This must stay last: rebuild() uses the chips, the drawing, the summary label and the accept
    // button, which all have to exist by then.
    rebuild();
}

bool AutoPlotPreview::valid() const {
    // The size test comes first, so the polygon test sees at least three corners. Selection order
    // matters: the same four points can form a simple outline in one order and a crossing one in
    // another.
    return selection_.size() >= 3 && isSimplePolygon(pointsAt(points_, selection_));
}

double AutoPlotPreview::area() const {
    // Crossing sides are not ruled out here; summaryText() asks for the area only after valid()
    // has passed.
    return selection_.size() >= 3 ? polygonArea(pointsAt(points_, selection_)) : 0;
}

QString AutoPlotPreview::summaryText() const {
    if (valid()) {
        // The min keeps the unsigned subtraction from wrapping if the selection were longer than
        // the point list. With 10 points and 4 selected, 6 are reported as left out.
        const std::size_t excluded = points_.size() - std::min(points_.size(), selection_.size());
        return u("প্লটে ") + bn(selection_.size()) + u("টি পয়েন্ট · ক্ষেত্রফল ") +
               QString::fromStdString(formatGroupedBengali(3, area() / 435.6)) + u(" শতক · বাদ ") +
               bn(excluded) + u("টি · পয়েন্টে ট্যাপ করে যোগ / বাদ দিন");
    }
    // Three or more points that are still not valid can only mean crossing sides, so the advice
    // differs from the one for too few points.
    if (selection_.size() >= 3) return u("বাহু একে অপরকে কাটছে — পয়েন্ট যোগ / বাদ দিয়ে ঠিক করুন");
    return u("অন্তত ৩টি পয়েন্ট লাগবে");
}

void AutoPlotPreview::toggle(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= points_.size()) return;
    // A hand-edited selection belongs to no candidate, and -1 matches no chip, so rebuild()
    // unchecks them all.
    selected_ = -1;
    const auto it = std::find(selection_.begin(), selection_.end(), index);
    if (it != selection_.end()) {
        selection_.erase(it);
    } else if (selection_.size() <= 1) {
        selection_.push_back(index);
    } else {
        // The new point goes into the side whose detour through it adds the least length, which
        // leaves the order of the other corners untouched. The selection has at least two entries
        // here.
        const PlanePoint p = points_[static_cast<std::size_t>(index)];
        std::size_t bestEdge = 0;
        double bestCost = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < selection_.size(); ++j) {
            const PlanePoint a = points_[static_cast<std::size_t>(selection_[j])];
            const PlanePoint b =
                points_[static_cast<std::size_t>(selection_[(j + 1) % selection_.size()])];
            // Extra length of going a, p, b instead of straight from a to b. The strict comparison
            // below keeps the earlier side on a tie.
            const double cost =
                boundaryDistance(a, p) + boundaryDistance(p, b) - boundaryDistance(a, b);
            if (cost < bestCost) {
                bestCost = cost;
                bestEdge = j;
            }
        }
        // Side j runs from entry j to the next one, so the point goes in at j + 1. With four
        // entries, side 3 closes the polygon from the last entry to the first, and inserting at 4
        // appends.
        selection_.insert(selection_.begin() + static_cast<std::ptrdiff_t>(bestEdge + 1), index);
    }
    rebuild();
}

void AutoPlotPreview::selectCandidate(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= candidates_.size()) return;
    selected_ = index;
    // This replaces the whole list, so points added or removed by hand are dropped. Choosing the
    // same chip again restores the candidate as it was proposed.
    selection_ = candidates_[static_cast<std::size_t>(index)].indices;
    rebuild();
}

void AutoPlotPreview::rebuild() {
    // A checkable button flips itself when clicked, so a click on the chosen chip would uncheck
    // it; setting every chip from selected_ undoes that. setChecked() does not emit clicked, so
    // this does not call back into selectCandidate().
    for (std::size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setChecked(static_cast<int>(i) == selected_);
    const bool ok = valid();
    // Collects the points outside the selection for the drawing. With points 0 to 4 and the
    // selection 3, 0, 1 this gives 2 and 4.
    std::set<int> excluded;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (std::find(selection_.begin(), selection_.end(), static_cast<int>(i)) ==
            selection_.end())
            excluded.insert(static_cast<int>(i));
    }
    drawing_->setOrder(selection_, std::move(excluded), ok);
    summary_->setText(summaryText());
    summary_->setProperty("error", !ok);
    summary_->setStyleSheet(ok ? QStringLiteral("font-weight: 600; color: #0F1B2D;")
                               : QStringLiteral("font-weight: 600; color: #DC2626;"));
    accept_->setEnabled(ok);
}

framework::Future<std::optional<IndexList>> openAutoPlotPreview(
    QWidget* context, PointList points, std::vector<std::string> names,
    std::vector<AutoPlotCandidate> candidates) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    // Without a navigator the page is not opened, and the caller gets the same empty answer as
    // when the user goes back.
    if (navigator == nullptr) return framework::readyFuture<std::optional<IndexList>>(std::nullopt);
    auto route = std::make_shared<framework::PageRoute>(
        [points = std::move(points), names = std::move(names),
         candidates = std::move(candidates)](QWidget* parent) -> QWidget* {
            // The close callback is made before the page it belongs to, so it reaches the page
            // through this shared holder, filled right after construction. The QPointer turns null
            // when the page is destroyed, and a late call then does nothing.
            auto holder = std::make_shared<QPointer<QWidget>>();
            // Closing pops this page's own route with the answer.
            auto close = [holder](std::optional<IndexList> answer) {
                if (!*holder) return;
                framework::Route* own = framework::Route::of(*holder);
                framework::Navigator* nav = own != nullptr ? own->navigator() : nullptr;
                if (nav == nullptr) return;
                if (answer) {
                    // The list itself is passed, not the optional around it, because the reader of
                    // the answer looks for exactly an IndexList.
                    nav->pop(*answer);
                } else {
                    nav->pop();
                }
            };
            auto* page = new AutoPlotPreview(points, names, candidates, close, parent);
            *holder = page;
            return page;
        });
    return navigator->push(route).then([](const std::any& answer) -> std::optional<IndexList> {
        // The pointer form of any_cast gives null instead of throwing when the answer is empty or
        // of another type. An empty list still counts as an answer and is returned as such.
        if (const auto* list = std::any_cast<IndexList>(&answer)) return *list;
        return std::nullopt;
    });
}

QString autoPlotQuestionText(bool hasCandidates, int pointCount) {
    // The count is put in front of the sentence, so both variants must begin with the counting
    // suffix that attaches to the digits.
    const std::string count = formatBengaliDigits(pointCount);
    const char* rest =
        hasCandidates ? "টি পয়েন্ট পাওয়া গেছে। অ্যাপ পয়েন্টের ক্রম দেখে প্লট বানিয়ে দেখাতে পারে, "
                        "অথবা আপনি নিজে পয়েন্ট ধরে প্লট আঁকতে পারেন।"
                      : "টি পয়েন্ট পাওয়া গেছে। এগুলো দিয়ে নিজে থেকে প্লট মেলানো যায়নি — নিজে পয়েন্ট "
                        "ধরে প্লট আঁকুন।";
    return QString::fromStdString(count) + u(rest);
}

}  // namespace quillmark::survey
