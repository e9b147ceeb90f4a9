/*
 * Puts a dimension line on the plot edges that are not hidden, through a sheet that previews
 * scope, side and distance, and runs a small sheet that picks the point mode. autoDimension()
 * keeps the present dims and an undo snapshot in a shared AutoDimensionState, then writes the
 * preview straight into the live document. The scope, distance and placement controls change that
 * state and call generateAutoDimensions(), which starts from the saved dims and not from the last
 * preview, so repeated runs do not pile up lines. Closing the sheet keeps the preview and pushes
 * the snapshot, or puts the saved dims back.
 */
#include "tools/hand_sketch/editor/sketch_auto_dimensions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "framework/motion.h"
#include "framework/tween.h"
#include "shell/icons/font_icon.h"
#include "tools/hand_sketch/editor/sketch_editor_sheets.h"
#include "tools/hand_sketch/editor/sketch_editor_state.h"
#include "tools/hand_sketch/editor/sketch_qt_text.h"

namespace quillmark::sketch {

namespace {

// Gives a dimension end both the corner's present coordinates and a reference to it by plot id and
// vertex id. Ids are used, not indexes, so the reference does not depend on the corner's place in
// the list.
SketchPoint anchoredCorner(const SketchPlot& plot, const SketchVertex& corner) {
    SketchPoint point;
    point.x = corner.x;
    point.y = corner.y;
    point.ref = SketchVertexRef{"plot", plot.id, corner.id};
    return point;
}

// The card of a placement: pale green with a dark green border and icon while it is the current
// placement, white with a light grey border otherwise; a change glides over 180 ms.
class PlacementCard : public QPushButton {
  public:
    static constexpr std::chrono::milliseconds kChange{180};

    // The animated values start at the look for `current`, so a card made by a sheet rebuild
    // appears settled and glides only on a later setCurrent(). `icon` is kept as a bare pointer
    // and read on every restyle, so it must outlive the card; the callers pass string literals.
    PlacementCard(const char* id, const char* icon, const char* title, const char* line,
                  bool current, QWidget* parent)
        : QPushButton(parent),
          icon_(icon),
          fill_(fillFor(current), kChange, framework::Curves::linear, this),
          border_(borderFor(current), kChange, framework::Curves::linear, this),
          ink_(inkFor(current), kChange, framework::Curves::linear, this),
          width_(widthFor(current), kChange, framework::Curves::linear, this) {
        setObjectName(QStringLiteral("hs-autodim-") + QString::fromLatin1(id));
        setCheckable(true);
        setChecked(current);
        // QPushButton takes its size hint from its own text, which is empty here, and not from the
        // layout inside it, so the height for the three labels has to be set by hand.
        setMinimumHeight(84);
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 8, 10, 8);
        glyph_ = new QLabel(this);
        glyph_->setObjectName(QStringLiteral("hs-autodim-icon"));
        glyph_->setStyleSheet(QStringLiteral("background:transparent;"));
        auto* head = new QLabel(QString::fromUtf8(title), this);
        head->setStyleSheet(QStringLiteral("font-weight:700;background:transparent;"));
        auto* sub = new QLabel(QString::fromUtf8(line), this);
        sub->setWordWrap(true);
        sub->setStyleSheet(QStringLiteral("font-size:12px;color:#4A5A70;background:transparent;"));
        for (QLabel* part : {glyph_, head, sub}) {
            // Presses over the labels go to the button beneath, so the whole card acts as one
            // click target.
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(part);
        }
        for (framework::ChangeNotifier* value :
             std::initializer_list<framework::ChangeNotifier*>{&fill_, &border_, &ink_, &width_}) {
            subscriptions_.push_back(value->listen([this] { restyle(); }));
        }
        // The first call sets the icon, as no value has changed yet. It needs glyph_, which is why
        // the label is created before the listeners are attached.
        restyle();
    }
    ~PlacementCard() override {
        // The listeners call restyle() on this card, so they are dropped before the values they
        // listen to are disposed.
        subscriptions_.clear();
        fill_.dispose();
        border_.dispose();
        ink_.dispose();
        width_.dispose();
    }

    // A click toggles a checkable button by itself, so clicking the current card would leave it
    // unchecked; setting the checked state here brings it back in line with the placement. The
    // durations are asked for on each change and set before the targets, so that the new glide
    // already runs with them.
    void setCurrent(bool current) {
        setChecked(current);
        const auto duration = framework::motionDurationOf(this, kChange);
        fill_.setDuration(duration);
        border_.setDuration(duration);
        ink_.setDuration(duration);
        width_.setDuration(duration);
        fill_.setTarget(fillFor(current));
        border_.setTarget(borderFor(current));
        ink_.setTarget(inkFor(current));
        width_.setTarget(widthFor(current));
    }
    QColor fill() const { return fill_.value(); }
    bool changing() const { return fill_.isAnimating(); }

    static QColor fillFor(bool current) {
        return current ? QColor(0xE7, 0xF2, 0xEE) : QColor(Qt::white);
    }
    static QColor borderFor(bool current) {
        return current ? QColor(0x10, 0x3D, 0x32) : QColor(0xD5, 0xDA, 0xD3);
    }
    static QColor inkFor(bool current) {
        return current ? QColor(0x10, 0x3D, 0x32) : QColor(0x4A, 0x5A, 0x70);
    }
    static double widthFor(bool current) { return current ? 1.6 : 1.0; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double width = width_.value();
        painter.setPen(QPen(border_.value(), width));
        painter.setBrush(fill_.value());
        // The pen is centred on the outline, so the rectangle is inset by half its width: 0.8 px
        // on each side for the 1.6 px border. Without this the outer half would be clipped at the
        // widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2,
                                                        -width / 2),
                                14, 14);
    }

  private:
    // Runs on each step of any of the four values. The icon's colour is baked into its pixmap, so
    // it has to be rendered again; fill and border are only read at paint time and need just
    // update().
    void restyle() {
        glyph_->setPixmap(namedFontIcon(icon_, ink_.value(), 20).pixmap(20, 20));
        update();
    }

    const char* icon_;
    QLabel* glyph_ = nullptr;
    framework::ImplicitValue<QColor> fill_;
    framework::ImplicitValue<QColor> border_;
    framework::ImplicitValue<QColor> ink_;
    framework::ImplicitValue<double> width_;
    std::vector<framework::ListenerHandle> subscriptions_;
};

}  // namespace

// The shoelace sum, twice the signed area, gives the direction in which the corners run. For
// (0,0), (10,0), (10,10), (0,10) it is 200, so the result is 1; the reverse order gives -1. An
// empty or zero-area outline counts as 1, so callers get a usable sign in each case.
int polygonWinding(const std::vector<Vec2>& points) {
    double sum = 0;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum >= 0 ? 1 : -1;
}

// The key depends on direction: the edge from a to b and the one from b to a have different keys.
// A saved dimension is matched again only while its edge keeps the same plot id and the same start
// and end vertices.
std::string autoDimensionKey(const SketchEdgeRef& edge) {
    return edge.owner + ":" + edge.start + ":" + edge.end;
}

void generateAutoDimensions(SketchDocument& document, AutoDimensionState& state) {
    std::vector<int> targets;
    // A "selected" scope whose plot index is out of range falls through to all plots.
    if (state.scope == "selected" && state.plot >= 0 &&
        state.plot < static_cast<int>(document.plots.size())) {
        targets.push_back(state.plot);
    } else {
        for (int i = 0; i < static_cast<int>(document.plots.size()); ++i) targets.push_back(i);
    }
    std::set<std::string> owners;
    for (int i : targets) owners.insert(document.plots[i].id);
    // Saved dimensions of the target plots, by edge, so that their text, id, name and style can be
    // carried over. The pointers lead into state.savedDims, which must not change during the run.
    // When two share an edge, emplace keeps the first.
    std::map<std::string, const SketchDimension*> previous;
    for (const auto& dim : state.savedDims)
        if (dim.sourceEdge && owners.count(dim.sourceEdge->owner))
            previous.emplace(autoDimensionKey(*dim.sourceEdge), &dim);
    // Dimensions without a source edge, or belonging to plots outside the scope, are copied back
    // untouched. Those of the target plots come back only if the loop below makes them again, so
    // one whose edge is now hidden or gone disappears.
    document.dims.clear();
    for (const auto& dim : state.savedDims)
        if (!(dim.sourceEdge && owners.count(dim.sourceEdge->owner)))
            document.dims.push_back(dim.copy());
    state.count = 0;
    const double side = state.placement == "inside" ? -1 : 1;
    for (int i : targets) {
        const SketchPlot& plot = document.plots[i];
        const int n = static_cast<int>(plot.points.size());
        // One point has no edge. Two points pass and give two edges, there and back, each with its
        // own key.
        if (n < 2) continue;
        const int w = polygonWinding(plot.corners());
        for (int m = 0; m < n; ++m) {
            // Edge m runs from point m to the next one, the last wrapping round to point 0, and
            // hiddenEdges holds these same indexes.
            if (plot.hiddenEdges.count(m)) continue;
            const SketchVertex& start = plot.points[m];
            const SketchVertex& end = plot.points[(m + 1) % n];
            const SketchEdgeRef edge{plot.id, start.id, end.id};
            const auto found = previous.find(autoDimensionKey(edge));
            const SketchDimension* p = found == previous.end() ? nullptr : found->second;
            // The style comes from the edge's earlier dimension, else from the default style if
            // one is set; otherwise it stays empty when passed to make().
            std::optional<SketchDimensionStyle> style;
            if (p)
                style = SketchDimensionStyle::of(*p);
            else if (defaultDimensionStyle())
                style = *defaultDimensionStyle();
            SketchDimension dim = SketchDimension::make(
                "dimension", {anchoredCorner(plot, start), anchoredCorner(plot, end)},
                p ? p->text : std::string(), style);
            if (p) dim.id = p->id;
            dim.sourceEdge = edge;
            dim.scaleWithZoom = true;
            // A new name is numbered by its place in the whole list, kept dimensions included:
            // with 3 already there, the first new one is number 4.
            dim.name =
                p ? p->name
                  : "Dimension " + sketchBengaliDigits(std::to_string(document.dims.size() + 1));
            // The winding sign makes a side mean the same whichever way the outline was drawn.
            // With distance 40 and winding 1, "outside" gives -40 and "inside" 40; with winding -1
            // the two signs swap.
            dim.offset = -w * side * state.distance;
            dim.normalize();
            document.dims.push_back(std::move(dim));
            ++state.count;
        }
    }
}

framework::Future<void> SketchEditor::autoDimension() {
    if (document.plots.empty()) {
        notify("Auto Dimension দেওয়ার জন্য আগে plot আঁকুন");
        return framework::readyFuture();
    }
    // Shared by the sheet's closures and the closing step, so the choices outlive each rebuild of
    // the sheet's body. The saved dims and the snapshot must both be taken before the first
    // generateAutoDimensions() call, which already alters the document.
    auto state = std::make_shared<AutoDimensionState>();
    if (selection && selection->kind == "plot" && selection->index >= 0 &&
        selection->index < static_cast<int>(document.plots.size()))
        state->plot = selection->index;
    state->savedDims = document.dims;
    state->snapshot = snapshot();
    state->scope = state->plot >= 0 ? "selected" : "all";
    generateAutoDimensions(document, *state);
    refresh();
    // Rebuilding comes after generating, because the new body reads the count from the state.
    auto regenerate = [this, state](std::function<void()> rebuild) {
        generateAutoDimensions(document, *state);
        refresh();
        if (rebuild) rebuild();
    };
    auto builder = [this, state, regenerate](QWidget* parent, std::function<void()> rebuild,
                                             std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        auto* intro = new QLabel(body);
        intro->setWordWrap(true);
        intro->setTextFormat(Qt::RichText);
        intro->setText(
            // The spacing belongs to the paragraph: rich text takes line heights from blocks only.
            QStringLiteral("<p style=\"color:#4A5A70;line-height:150%;margin:0;\">") +
            QStringLiteral("Dimension কোন পাশে থাকবে তা বেছে preview দেখুন। তৈরি হওয়ার পর প্রতিটি ") +
            QStringLiteral("<b style=\"color:#2563EB;\">Tap</b>") +
            QStringLiteral(" লেখায় চাপ দিয়ে মাপ লিখুন।</p>"));
        column->addWidget(intro);
        std::vector<std::pair<std::string, QString>> scopes;
        if (state->plot >= 0) scopes.emplace_back("selected", QStringLiteral("নির্বাচিত plot"));
        scopes.emplace_back("all", QStringLiteral("সব plot"));
        column->addWidget(makeSketchOptionChips(
            QStringLiteral("কোন plot"), scopes, state->scope,
            [state, regenerate, rebuild](const std::string& scope) {
                state->scope = scope;
                regenerate(rebuild);
            },
            body));
        auto* distance = makeSketchSliderRow(
            QStringLiteral("রেখার দূরত্ব"),
            q(sketchBengaliDigits(std::to_string(std::llround(state->distance))) + "px"),
            state->distance, 18, 90, 72,
            [state, this](double value) {
                // The preview follows the slider; the sheet is not rebuilt under the moving
                // slider, the distance text is brought up to date in place.
                state->distance = std::round(value);
                generateAutoDimensions(document, *state);
                refresh();
            },
            body);
        distance->setObjectName(QStringLiteral("hs-autodim-distance"));
        column->addWidget(distance);
        auto* summary = new QLabel(body);
        summary->setObjectName(QStringLiteral("hs-autodim-summary"));
        // Reads the shared state when called, so the same closure serves the first text and later
        // updates.
        auto summaryText = [state] {
            return q(sketchBengaliDigits(std::to_string(state->count)) + "টি Dimension line · " +
                     (state->placement == "inside" ? "ভিতরের পাশে" : "বাইরের পাশে"));
        };
        summary->setText(summaryText());
        auto* outside = new PlacementCard("outside", "open_in_full", "Plot-এর বাইরে",
                                          "Boundary-এর বাইরের পাশে", state->placement == "outside",
                                          body);
        auto* inside = new PlacementCard("inside", "close_fullscreen", "Plot-এর ভিতরে",
                                         "Boundary-এর ভিতরের পাশে", state->placement == "inside",
                                         body);
        // A placement is changed in place, so that the two cards glide to their new looks; the
        // preview and the count follow it.
        const auto place = [this, state, outside = QPointer<PlacementCard>(outside),
                            inside = QPointer<PlacementCard>(inside),
                            summary = QPointer<QLabel>(summary),
                            summaryText](const std::string& placement) {
            state->placement = placement;
            generateAutoDimensions(document, *state);
            refresh();
            if (outside) outside->setCurrent(placement == "outside");
            if (inside) inside->setCurrent(placement == "inside");
            if (summary) summary->setText(summaryText());
        };
        QObject::connect(outside, &QPushButton::clicked, outside, [place] { place("outside"); });
        QObject::connect(inside, &QPushButton::clicked, inside, [place] { place("inside"); });
        auto* cards = new QHBoxLayout();
        cards->addWidget(outside);
        cards->addWidget(inside);
        column->addLayout(cards);
        // The count on a grey box after an eye icon.
        auto* box = new QWidget(body);
        box->setObjectName(QStringLiteral("hs-autodim-summary-box"));
        box->setAttribute(Qt::WA_StyledBackground, true);
        box->setStyleSheet(
            QStringLiteral("#hs-autodim-summary-box{background:#F4F6F3;"
                           "border:1px solid #E0E3DE;border-radius:12px;}"));
        auto* boxRow = new QHBoxLayout(box);
        boxRow->setContentsMargins(10, 8, 10, 8);
        boxRow->setSpacing(6);
        auto* eye = new QLabel(box);
        eye->setObjectName(QStringLiteral("hs-autodim-summary-icon"));
        eye->setPixmap(namedFontIcon("visibility", QColor(0x4A, 0x5A, 0x70), 18).pixmap(18, 18));
        summary->setParent(box);
        boxRow->addWidget(eye);
        boxRow->addWidget(summary, 1);
        column->addWidget(box);
        if (auto* slider = distance->findChild<QSlider*>()) {
            const auto labels = distance->findChildren<QLabel*>();
            // The row's second label is taken as its value text; with fewer labels only the
            // summary is updated. Both texts are read from state->distance and not from the
            // signal's integer, so they rely on the row's callback having stored the new value
            // first.
            QLabel* shown = labels.size() >= 2 ? labels[1] : nullptr;
            QObject::connect(
                slider, &QSlider::valueChanged, summary, [state, shown, summary, summaryText](int) {
                    if (shown)
                        shown->setText(
                            q(sketchBengaliDigits(std::to_string(std::llround(state->distance))) +
                              "px"));
                    summary->setText(summaryText());
                });
        }
        auto* buttons = new QHBoxLayout();
        buttons->addWidget(makeSheetButton(
                               QStringLiteral("বাতিল"), [close] { close(false); },
                               QStringLiteral("hs-autodim-cancel"), body),
                           1);
        // With no line made, for instance when every edge in scope is hidden, the sheet stays open
        // and a notice is shown, so no empty step reaches the undo history.
        buttons->addWidget(makeSheetPrimaryButton(
                               QStringLiteral("Dimension তৈরি করুন"),
                               [this, state, close] {
                                   if (state->count > 0)
                                       close(true);
                                   else
                                       notify("Dimension তৈরি করা যায়নি");
                               },
                               QStringLiteral("hs-autodim-ok"), false, body),
                           2);
        column->addLayout(buttons);
        column->addStretch(1);
        return body;
    };
    return showSheet("Auto Dimension", builder)
        .then(whileAlive([this, state](const std::any& result) {
            // Only a bool holding true keeps the preview; any other result, including an empty
            // one, counts as cancel.
            const auto* yes = std::any_cast<bool>(&result);
            const bool keep = yes && *yes;
            const int count = state->count;
            if (!keep) document.dims = state->savedDims;
            // The plot chosen at the start is selected again if its index still fits. Otherwise
            // the selection is cleared, on cancel too.
            if (state->plot >= 0 && state->plot < static_cast<int>(document.plots.size()))
                selection = EditorSelection{"plot", state->plot, -1};
            else
                selection.reset();
            if (keep) {
                // The snapshot predates the first preview, so one undo takes back the whole sheet,
                // however many settings were tried.
                pushUndo(state->snapshot);
                scheduleAutosave();
            }
            refresh();
            if (keep)
                notify(sketchBengaliDigits(std::to_string(count)) + "টি Auto Dimension তৈরি হয়েছে");
        }));
}

framework::Future<void> SketchEditor::openPointMenu() {
    auto builder = [](QWidget* parent, std::function<void()>,
                      std::function<void(std::any)> close) -> QWidget* {
        auto* body = new QWidget(parent);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        std::vector<SketchMenuEntry> tiles;
        const std::tuple<const char*, const char*, const char*> entries[] = {
            {"পয়েন্ট সরান", "move", "open_with"},
            {"পয়েন্ট যোগ করুন", "add", "add_circle_outline"},
            {"পয়েন্ট মুছুন", "delete", "remove_circle_outline"}};
        // The answer is turned into a std::string before it goes into the std::any; a const char*
        // would not match the any_cast below and the choice would be lost.
        for (const auto& [label, answer, icon] : entries)
            tiles.push_back({QString::fromUtf8(label),
                             [close, answer = std::string(answer)] { close(answer); }, icon});
        column->addWidget(makeSketchMenuSheet(tiles, body));
        auto* note = new QLabel(
            QStringLiteral("একাধিক প্লট থাকলে আগে সিলেক্ট টুল দিয়ে নির্দিষ্ট প্লট বেছে নিন।"), body);
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color:#6B7A90;font-size:12px;"));
        column->addWidget(note);
        column->addStretch(1);
        return body;
    };
    return showSheet("পয়েন্ট নিয়ন্ত্রণ", builder).then(whileAlive([this](const std::any& result) {
        const auto* answer = std::any_cast<std::string>(&result);
        // Without a string answer the point mode stays as it was.
        if (!answer) return;
        pointMode = *answer;
        refresh();
    }));
}

}  // namespace quillmark::sketch
