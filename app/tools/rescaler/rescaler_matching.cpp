// The Rescaler's point matching: its start, the points taken on the base and then the overlay
// map, the step change and the fit with its result loop, the point undo, redo and reset, the
// markers and the matching panel; and the canvas taps and drags that feed it.
#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/kit_style.h"
#include "tools/rescaler/rescaler_screen.h"
#include "tools/sheet_common/fit_result_dialog.h"
#include "tools/sheet_common/rescaler_project_ops.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

namespace {

// Turns a count or a one-based position into Bengali digits for markers and counters, so 12 reads
// "১২".
QString bn(std::size_t n) {
    return formatBengaliDigits(QString::number(n));
}

// Gives null both for an empty id and for one that is not in the project, so callers need a single
// test. The pointer leads into `project` and should not be kept across a change of its maps.
const SheetLayer* mapById(const SheetProject& project, std::optional<std::int64_t> id) {
    return id ? project.findSheet(*id) : nullptr;
}

}  // namespace

// The map whose points are being taken: the base in step 1, the overlay in any other step. Null
// when that map is not chosen or no longer exists.
const SheetLayer* RescalerState::currentMatchMap() const {
    return mapById(project_,
                   matchStep_ == 1 ? project_.matching.baseId : project_.matching.overlayId);
}

// Starts on the first base and the first overlay that have an image; the panel's pickers can
// change either later. Nothing in the project is touched until the question about the point count
// is answered.
framework::Future<void> RescalerState::startMatching() {
    const auto bases = mapsWithImage(project_, RescGroup::base);
    const auto overlays = mapsWithImage(project_, RescGroup::overlay);
    if (bases.empty() || overlays.empty()) {
        return showMessage("দয়া করে অন্তত একটি সাবেক ও একটি হাল ম্যাপ আপলোড করুন।");
    }
    // Ids are carried into the continuation rather than the layer pointers, which may not outlive
    // a change of the maps while the dialog is open.
    const std::int64_t baseId = bases.front()->id;
    const std::int64_t overlayId = overlays.front()->id;
    return choosePointCount(screen()).then(
        guarded([this, baseId, overlayId](const std::optional<bool>& twoPoints) {
            if (!twoPoints) return;
            // Taken before the old points are cleared, so that undo can bring back the earlier
            // matching.
            pushUndo();
            setState([&] {
                // Runs first, so that the mode and tool set after it are the ones that remain.
                resetTools();
                twoPointMode_ = *twoPoints;
                tool_ = RescTool::wizard;
                project_.matching.baseId = baseId;
                project_.matching.overlayId = overlayId;
                // Follows the setting of the two ids and relies on clear() leaving them in place,
                // because currentMatchMap reads them from here on.
                project_.matching.clear();
                matchStep_ = 1;
                pointRedo_.clear();
            });
            fitView(std::vector<std::int64_t>{baseId});
        }));
}

// Turns a tap into a point of the current step. Taps outside the map are ignored without a
// message.
void RescalerState::addMatchPoint(SheetPoint world) {
    const SheetLayer* map = currentMatchMap();
    if (!map || !sheetContainsPoint(*map, world)) return;
    SheetMatching& m = project_.matching;
    // The cap applies to step 1 of the two-point mode only; the other mode takes any number. In
    // step 2 the limit is the number of base points.
    if (matchStep_ == 1 && twoPointMode_ && m.basePoints.size() >= 2) {
        showSheetToolToast(screen(),
                           QString::fromUtf8("২টি পয়েন্ট দেওয়া হয়েছে — এবার পরের ধাপে যান"));
        return;
    }
    // Points are stored in the map's own image coordinates, so they stay on the same spot of the
    // image when the map is moved or refitted. With a placement that doubles and then shifts by
    // (100, 0), a tap at world (140, 60) is stored as (20, 30). A placement that cannot be
    // inverted takes no points.
    const std::optional<RescAffine> inverse = map->placement().inverse();
    if (!inverse) return;
    const SheetPoint image = inverse->apply(world);
    // Any tap on the map drops the points taken back, also one beyond the base points' count
    // in step 2, which itself adds nothing.
    setState([&] {
        pointRedo_.clear();
        if (matchStep_ == 1) {
            m.basePoints.push_back(image);
        } else if (m.overlayPoints.size() < m.basePoints.size()) {
            m.overlayPoints.push_back(image);
        }
    });
}

// Changes one or both of the maps being matched; an empty argument keeps the current choice. Both
// point lists go, even if only one map changed, because point i of the base is paired with point i
// of the overlay, and the matching returns to step 1.
void RescalerState::selectMatchMap(std::optional<std::int64_t> baseId,
                                   std::optional<std::int64_t> overlayId) {
    setState([&] {
        if (baseId) project_.matching.baseId = baseId;
        if (overlayId) project_.matching.overlayId = overlayId;
        project_.matching.clear();
        matchStep_ = 1;
        pointRedo_.clear();
    });
    // Read after setState, so this is the base map, whichever of the two was changed.
    if (const SheetLayer* map = currentMatchMap()) fitView(std::vector<std::int64_t>{map->id});
}

// Moves from the base points to the overlay points, and from there to the fit. Each step first
// checks its point count and answers with a message, changing nothing, if it falls short.
framework::Future<void> RescalerState::matchNext() {
    SheetMatching& m = project_.matching;
    if (matchStep_ == 1) {
        // Two points settle the shift, rotation and scale of a similarity fit exactly; the other
        // mode wants at least three.
        const std::size_t minimum = twoPointMode_ ? 2 : 3;
        if (m.basePoints.size() < minimum) {
            return showMessage(twoPointMode_ ? "দুটি পয়েন্ট বাছাই করুন।"
                                             : "এই পদ্ধতিতে কমপক্ষে ৩টি পয়েন্ট বাছাই করুন।");
        }
        setState([&] { matchStep_ = 2; });
        if (m.overlayId) fitView(std::vector<std::int64_t>{*m.overlayId});
        return framework::readyFuture();
    }
    // The counts have to be equal because the points are paired by index: with four base points,
    // the overlay needs its four in the same order.
    if (m.overlayPoints.size() != m.basePoints.size()) {
        return showMessage(
            "সাবেক ম্যাপের সমান সংখ্যক (" +
            formatBengaliDigits(std::string_view(std::to_string(m.basePoints.size()))) +
            "টি) পয়েন্ট হাল ম্যাপেও দিন।");
    }
    // The fit runs on a copy, so a FitError leaves the project and the wizard as they were and the
    // user can correct the points.
    SheetProject fitted = project_;
    try {
        // The first fit is always a similarity; another mode can be chosen from the result dialog
        // in reviewFit.
        fitMatching(fitted, RescAlignMode::similarity);
    } catch (const FitError& error) {
        return showMessage(rescalerFitErrorMessage(error.kind()));
    }
    setState([&] {
        // `m` stays valid across this move, as it refers to the matching member of project_
        // itself. The ids read below are thus those of the fitted project.
        project_ = std::move(fitted);
        project_.bound = true;
        // Leaving the wizard tool also ends its markers and its panel, since matchMarkers and
        // buildMatchPanel both go by tool_.
        tool_ = RescTool::move;
    });
    std::vector<std::int64_t> both;
    if (m.baseId) both.push_back(*m.baseId);
    if (m.overlayId) both.push_back(*m.overlayId);
    fitView(both);
    return reviewFit();
}

// Only the tool changes. The points taken so far stay in the project, though startMatching clears
// them when it is run again.
void RescalerState::stopMatching() {
    setState([&] { tool_ = RescTool::move; });
}

void RescalerState::toggleMatchPanel() {
    setState([&] { matchPanelCollapsed_ = !matchPanelCollapsed_; });
}

// The stored points of the map under refinement, placed in world coordinates for drawing and for
// hit tests. The order is kept, so an index into the result is also the index of the matching
// point and of its offset. Empty if the map is not found.
std::vector<SheetPoint> RescalerState::refinePoints() const {
    std::vector<SheetPoint> points;
    const SheetLayer* map = mapById(project_, refineMapId_);
    if (!map) return points;
    const bool base = refineMapId_ == project_.matching.baseId;
    const RescAffine placement = map->placement();
    for (const SheetPoint& p :
         base ? project_.matching.basePoints : project_.matching.overlayPoints) {
        points.push_back(placement.apply(p));
    }
    return points;
}

// Builds the numbered markers for the canvas. The wizard shows the points of the current step
// only; the refine tool shows those of the map being refined. Numbers start at 1, so point 0 is
// drawn as "১", and base and overlay keep the same two colours in both tools.
std::vector<NumberedMarker> RescalerState::matchMarkers() const {
    std::vector<NumberedMarker> markers;
    if (tool_ == RescTool::wizard) {
        const SheetLayer* map = currentMatchMap();
        if (!map) return markers;
        const RescAffine placement = map->placement();
        const auto& points =
            matchStep_ == 1 ? project_.matching.basePoints : project_.matching.overlayPoints;
        for (std::size_t i = 0; i < points.size(); ++i) {
            markers.push_back({placement.apply(points[i]), bn(i + 1),
                               matchStep_ == 1 ? 0xFFDC2626u : 0xFF2563EBu, false});
        }
    } else if (tool_ == RescTool::refine) {
        // These already have the placement applied and must not be put through it again.
        const std::vector<SheetPoint> points = refinePoints();
        const bool base = refineMapId_ == project_.matching.baseId;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The last field marks the one point selected for refinement; the wizard passes false,
            // having no selected point.
            markers.push_back({points[i], bn(i + 1), base ? 0xFFDC2626u : 0xFF2563EBu,
                               refinePointIndex_ == static_cast<int>(i)});
        }
    }
    return markers;
}

// Takes back the last point of the current step. This history is separate from the project's undo
// steps: it goes to pointRedo_ and calls no pushUndo.
void RescalerState::undoMatchPoint() {
    auto& points = matchStep_ == 1 ? project_.matching.basePoints : project_.matching.overlayPoints;
    if (points.empty()) return;
    setState([&] {
        // The step is kept with the point, so that redo knows which list it came from. The point
        // is copied before pop_back removes it.
        pointRedo_.push_back({matchStep_, points.back()});
        points.pop_back();
    });
    showSheetToolToast(screen(),
                       QString::fromUtf8("শেষ পয়েন্টটি Undo হয়েছে · Redo দিয়ে ফেরাতে পারবেন"));
}

void RescalerState::redoMatchPoint() {
    // Only the newest entry is considered, and only if it belongs to the current step. A base
    // point undone in step 1 is therefore not put back into the overlay's list after moving on to
    // step 2.
    if (pointRedo_.empty() || pointRedo_.back().first != matchStep_) return;
    SheetMatching& m = project_.matching;
    // The same limits as in addMatchPoint, so that redo cannot give the overlay more points than
    // the base, or the two-point mode a third one.
    if (matchStep_ == 2 && m.overlayPoints.size() >= m.basePoints.size()) return;
    if (matchStep_ == 1 && twoPointMode_ && m.basePoints.size() >= 2) return;
    setState([&] {
        (matchStep_ == 1 ? m.basePoints : m.overlayPoints).push_back(pointRedo_.back().second);
        pointRedo_.pop_back();
    });
    showSheetToolToast(screen(), QString::fromUtf8("পয়েন্টটি Redo হয়েছে"));
}

// Clears the current step's points and keeps the other list and the step itself. The target
// offsets go too, as they are indexed by point and would refer to points that no longer exist. The
// redo entries are dropped, so a reset cannot be taken back with Redo.
void RescalerState::resetMatchStep() {
    setState([&] {
        (matchStep_ == 1 ? project_.matching.basePoints : project_.matching.overlayPoints).clear();
        project_.matching.targetOffsets.clear();
        pointRedo_.clear();
    });
}

// Needs a fit to be present, because the optional is dereferenced without a test; reviewFit checks
// it before calling.
framework::Future<std::optional<RescAlignMode>> RescalerState::showFitResult() {
    FitResultDialogInput input;
    input.report = *project_.matching.fit;
    input.pixelScale = matchingBasePixelScale(project_);
    input.feetPerUnit = project_.feetPerUnit();
    return showFitResultDialog(screen(), input);
}

// Shows the result of the fit and, for each mode picked there, fits again and shows the new
// result. The loop ends when the dialog closes without a mode or when a fit fails.
framework::Future<void> RescalerState::reviewFit() {
    if (!mounted() || !project_.matching.fit) return framework::readyFuture();
    return showFitResult().then(guarded([this](const std::optional<RescAlignMode>& mode) {
        if (!mode) return;
        // Each refit gets its own undo step, so the modes tried can be stepped back through one by
        // one.
        pushUndo();
        // Fitted on a copy for the same reason as in matchNext: if the fit throws, the placement
        // on screen stays as it is.
        SheetProject refitted = project_;
        try {
            fitMatching(refitted, *mode);
        } catch (const FitError& error) {
            showMessage(rescalerFitErrorMessage(error.kind()));
            return;
        }
        setState([&] { project_ = std::move(refitted); });
        // The next round is started but not waited for, so the future returned by the first call
        // does not cover it.
        reviewFit();
    }));
}

// Routes a tap by the active tool. The wizard and the pen work in world coordinates, while
// unlockPointAt is given the position on screen. The other tools ignore taps.
void RescalerState::onCanvasTap(QPointF screenPoint) {
    const SheetPoint world =
        screenToWorld({screenPoint.x(), screenPoint.y()}, project_.pan, project_.zoom);
    switch (tool_) {
        case RescTool::wizard:
            addMatchPoint(world);
            break;
        case RescTool::refine:
            unlockPointAt(screenPoint);
            break;
        case RescTool::pen:
            setState([&] { penPolygon_.push_back(world); });
            break;
        default:
            break;
    }
}

// Decides what the whole drag will do. It pans unless the refine tool is active, a point is
// selected and the press lands on that very point; a press on another point pans too.
void RescalerState::onCanvasDragStart(QPointF press) {
    dragKind_ = rescaler::Drag::pan;
    if (tool_ != RescTool::refine || !refinePointIndex_) return;
    if (nearestControlPoint(press, refinePoints()) != *refinePointIndex_) return;
    const int i = *refinePointIndex_;
    // Taken once at the start, so that a whole drag of a point is one undo step however many moves
    // follow.
    pushUndo();
    dragKind_ = rescaler::Drag::refine;
    dragPointIndex_ = i;
    const auto& offsets = project_.matching.targetOffsets;
    // A point that has not been shifted may have no entry yet: with two offsets stored and i at 3,
    // the drag starts from a zero offset.
    dragPointStart_ = i < static_cast<int>(offsets.size()) ? offsets[i] : SheetPoint{};
    // Kept in world coordinates, the same space onCanvasDrag passes on to dragRefinePoint.
    dragPressWorld_ = screenToWorld({press.x(), press.y()}, project_.pan, project_.zoom);
}

void RescalerState::onCanvasDrag(QPointF from, QPointF to) {
    if (dragKind_ == rescaler::Drag::refine) {
        // Only the current position is passed, not the distance since the last move; the press
        // position and the starting offset were stored in onCanvasDragStart.
        dragRefinePoint(screenToWorld({to.x(), to.y()}, project_.pan, project_.zoom));
        return;
    }
    setState([&] {
        // The pan is kept in screen units, so the movement is added without dividing by the zoom.
        // A move from (100, 80) to (130, 70) adds 30 to x and takes 10 from y.
        project_.pan.x += to.x() - from.x();
        project_.pan.y += to.y() - from.y();
    });
}

void RescalerState::onCanvasDragEnd() {
    dragKind_ = rescaler::Drag::none;
    dragPointIndex_ = -1;
}

// Rebuilds the panel from the current state rather than updating it, so its labels, hint and
// enabled buttons follow matchStep_, the point lists and pointRedo_ as they are at the time of the
// call.
void RescalerState::buildMatchPanel() {
    if (matchPanel_) {
        // Deleted later and not at once, because a rebuild may be reached from a click on one of
        // the panel's own buttons, whose signal is then still being handled.
        matchPanel_->deleteLater();
        matchPanel_ = nullptr;
    }
    // Comes after the removal, so that leaving the wizard takes the old panel away and builds no
    // new one.
    if (tool_ != RescTool::wizard || !canvas_) return;
    const SheetMatching& m = project_.matching;
    matchPanel_ = new QWidget(canvas_);
    framework::setKey(matchPanel_, QStringLiteral("resc-match-panel"));
    matchPanel_->setAttribute(Qt::WA_StyledBackground);
    matchPanel_->setStyleSheet(QStringLiteral("background: white; border-radius: 12px;"));
    auto* column = new QVBoxLayout(matchPanel_);
    auto* header = new QHBoxLayout();
    auto* pill = new QLabel(bn(static_cast<std::size_t>(matchStep_)) + QString::fromUtf8("/২"));
    framework::setKey(pill, QStringLiteral("resc-match-step"));
    header->addWidget(pill);
    // The title keeps to one line, cut with an ellipsis where the panel is narrow.
    kit::TextLook titleLook;
    // QFontInfo gives the size in pixels even for a font that was set in points, where
    // QFont::pixelSize() would return -1.
    titleLook.size = QFontInfo(matchPanel_->font()).pixelSize();
    titleLook.color = kit::kInk;
    titleLook.maxLines = 1;
    auto* title =
        new kit::KitLabel(QString::fromUtf8(matchStep_ == 1 ? "সাবেক ম্যাপে পয়েন্ট বাছাই করুন"
                                                            : "হাল ম্যাপে একই ক্রমে পয়েন্ট দিন"),
                          titleLook);
    framework::setKey(title, QStringLiteral("resc-match-title"));
    // The stretch gives the title the spare width and keeps the counter and the two buttons at the
    // end of the row.
    header->addWidget(title, 1);
    QString counter;
    // In step 1 the two-point mode reads like "১/২" and the open one like "৪ পয়েন্ট", having no
    // upper limit. Step 2 counts against the base points, such as "২/৪".
    if (matchStep_ == 1) {
        counter = bn(m.basePoints.size()) + QString::fromUtf8(twoPointMode_ ? "/২" : " পয়েন্ট");
    } else {
        counter = bn(m.overlayPoints.size()) + QStringLiteral("/") + bn(m.basePoints.size());
    }
    auto* count = new QLabel(counter);
    framework::setKey(count, QStringLiteral("resc-match-counter"));
    header->addWidget(count);
    auto button = [this](const QString& text, const char* key, std::function<void()> action) {
        auto* b = new QPushButton(text);
        framework::setKey(b, QString::fromUtf8(key));
        // The button is its own connection context, so the handler goes with it when the panel is
        // deleted. The bool of clicked() is dropped.
        QObject::connect(b, &QPushButton::clicked, b, guarded([action](bool) { action(); }));
        return b;
    };
    // A button showing only a glyph of the icon font.
    auto glyphButton = [&button](const char* icon, const char* key, std::function<void()> action) {
        QPushButton* b = button(QString(), key, std::move(action));
        b->setIcon(namedFontIcon(icon, QColor(0x33, 0x41, 0x55), 18));
        b->setIconSize(QSize(18, 18));
        b->setProperty("iconName", QString::fromLatin1(icon));
        return b;
    };
    auto* fold = glyphButton(matchPanelCollapsed_ ? "expand_more" : "expand_less",
                             "resc-match-fold", [this] { toggleMatchPanel(); });
    fold->setToolTip(QString::fromUtf8(matchPanelCollapsed_ ? "কার্ড বড় করুন" : "কার্ড ছোট করুন"));
    header->addWidget(fold);
    auto* close = glyphButton("close", "resc-match-close", [this] { stopMatching(); });
    close->setToolTip(QString::fromUtf8("পয়েন্ট মেলানো বন্ধ করুন"));
    header->addWidget(close);
    column->addLayout(header);
    // Folded, the panel keeps only its header, so the wizard can still be unfolded or closed, and
    // taps on the map go on adding points.
    if (!matchPanelCollapsed_) {
        const char* hint = nullptr;
        if (matchStep_ == 1) {
            hint = twoPointMode_
                       ? "দুটি স্পষ্ট পয়েন্ট দিন — ওয়েবের মতো পয়েন্ট মেলাতে স্কেলও সমন্বয় হবে।"
                       : "৩ বা বেশি পয়েন্টের সবচেয়ে কাছাকাছি মিল হবে; প্রতিটি পয়েন্ট হুবহু নাও "
                         "মিলতে পারে।";
        } else if (m.overlayPoints.size() >= m.basePoints.size()) {
            hint = "প্রয়োজনীয় সব পয়েন্ট নেওয়া সম্পন্ন ✓";
        } else {
            hint = "সাবেক ম্যাপের মতো ঠিক একই ক্রমে পয়েন্ট দিন।";
        }
        auto* hintLabel = new QLabel(QString::fromUtf8(hint));
        hintLabel->setWordWrap(true);
        framework::setKey(hintLabel, QStringLiteral("resc-match-hint"));
        if (matchStep_ == 2 && m.overlayPoints.size() >= m.basePoints.size()) {
            // Every point is in: said in green.
            QPalette done = hintLabel->palette();
            done.setColor(QPalette::WindowText, QColor(0x05, 0x96, 0x69));
            hintLabel->setPalette(done);
        }
        column->addWidget(hintLabel);
        // Another base or comparable map can be chosen while a role offers more than one.
        const auto bases = mapsWithImage(project_, RescGroup::base);
        const auto overlays = mapsWithImage(project_, RescGroup::overlay);
        // Both pickers appear as soon as either side has a choice, so one of them may hold a
        // single entry.
        if (bases.size() >= 2 || overlays.size() >= 2) {
            auto* pickers = new QHBoxLayout();
            const auto picker = [this, pickers](const char* caption, const char* key,
                                                const std::vector<const SheetLayer*>& maps,
                                                std::optional<std::int64_t> chosen, bool base) {
                pickers->addWidget(new QLabel(QString::fromUtf8(caption)));
                auto* box = new QComboBox();
                framework::setKey(box, QString::fromUtf8(key));
                for (const SheetLayer* map : maps) {
                    box->addItem(QString::fromStdString(map->name),
                                 QVariant::fromValue<qlonglong>(map->id));
                    // An empty `chosen` equals no id, and the box then stays on its first entry.
                    if (chosen == map->id) box->setCurrentIndex(box->count() - 1);
                }
                // activated reports only choices made by the user, so filling the box does not
                // reach selectMatchMap. Picking the entry already shown also counts, and clears
                // the points like any other choice.
                QObject::connect(box, qOverload<int>(&QComboBox::activated), box,
                                 guarded([this, box, base](int index) {
                                     const std::int64_t id = box->itemData(index).toLongLong();
                                     if (base) {
                                         selectMatchMap(id, std::nullopt);
                                     } else {
                                         selectMatchMap(std::nullopt, id);
                                     }
                                 }));
                pickers->addWidget(box, 1);
            };
            picker("সাবেক ম্যাপ", "resc-match-base", bases, m.baseId, true);
            picker("হাল ম্যাপ", "resc-match-overlay", overlays, m.overlayId, false);
            column->addLayout(pickers);
        }
        auto* buttons = new QHBoxLayout();
        const auto& current = matchStep_ == 1 ? m.basePoints : m.overlayPoints;
        auto* undo =
            button(QStringLiteral("Undo"), "resc-match-undo", [this] { undoMatchPoint(); });
        undo->setEnabled(!current.empty());
        auto* redo =
            button(QStringLiteral("Redo"), "resc-match-redo", [this] { redoMatchPoint(); });
        // Enabled by any entry, also one from the other step, which redoMatchPoint then leaves
        // where it is.
        redo->setEnabled(!pointRedo_.empty());
        auto* reset =
            button(QString::fromUtf8("রিসেট"), "resc-match-reset", [this] { resetMatchStep(); });
        auto* next = button(QString::fromUtf8(matchStep_ == 1 ? "নেক্সট" : "ওভারলে"),
                            "resc-match-next", [this] { matchNext(); });
        // In step 1 two points are enough in either mode; where three are needed, the click at two
        // brings up matchNext's message. In step 2 the button waits for the last overlay point.
        next->setEnabled(matchStep_ == 1 ? m.basePoints.size() >= 2
                                         : m.overlayPoints.size() >= m.basePoints.size());
        const char* nextIcon = matchStep_ == 1 ? "arrow_forward" : "layers";
        next->setIcon(namedFontIcon(nextIcon, QColor(0x33, 0x41, 0x55), 18));
        next->setIconSize(QSize(18, 18));
        next->setProperty("iconName", QString::fromLatin1(nextIcon));
        for (QPushButton* b : {undo, redo, reset, next}) buttons->addWidget(b);
        column->addLayout(buttons);
    }
    // A child created after its parent is already visible stays hidden until it is shown
    // explicitly.
    matchPanel_->show();
}

// The first tap on a card selects it, and a tap on the selected card opens its menu. A card
// without an image asks for its file in both cases.
void RescalerState::mapCardTapped(std::int64_t mapId) {
    const SheetLayer* map = project_.findSheet(mapId);
    if (!map) return;
    if (project_.selectedId != mapId) {
        // Read before setState, so that `map` is not used after a state change that might
        // invalidate it.
        const bool empty = !map->source;
        setState([&] { project_.selectedId = mapId; });
        // A card that still says "আপলোড" has nothing to select it for: the tap that selects it
        // also asks for its file, so the first click is never one that seems to do nothing.
        if (empty) uploadInto(mapId);
        return;
    }
    if (!map->source) {
        uploadInto(mapId);
    } else {
        openMapMenu(mapId);
    }
}

}  // namespace quillmark::sheets
