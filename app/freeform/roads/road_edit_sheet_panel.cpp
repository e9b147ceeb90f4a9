/*
 * Shows a workspace menu as a modal panel, either beside an anchor point or docked at the bottom
 * of the screen. Showing it pushes a route that builds a white card around a scrolling column of
 * rows, and a pure placement function gives the panel its rectangle. A click goes from the row to
 * the menu view, which either closes the panel and then runs the action, or runs it and rebuilds
 * the rows in place. Glyphs come from the icon font where it has a name for them and are otherwise
 * drawn with strokes inside a box.
 */
#include "freeform/roads/road_edit_sheet_panel.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/curves.h"
#include "framework/modal_route.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/partition/panel_kit_names.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

// The row metrics are used by both the size hint and the painting of MenuRow, so a change here
// moves the two together.
constexpr int kRowHeight = 40;
constexpr int kGlyphSize = 17;
constexpr int kLabelPixelSize = 13;

const QString kBarrierLabel = QStringLiteral("বন্ধ করুন");

// Dims the page behind a docked panel; an anchored panel gets a transparent barrier instead.
QColor dockedBarrier() {
    QColor colour(15, 23, 42);
    colour.setAlphaF(0.4);
    return colour;
}

// One row of the menu: glyph and label, painted so the look does not depend on the style.
class MenuRow : public QPushButton {
  public:
    // An action without an icon gets the chevron. That glyph has no icon font name, so such a row
    // carries no `iconName` property.
    MenuRow(const WorkspaceMenuAction& action, QWidget* parent)
        : QPushButton(QString::fromStdString(action.label), parent),
          glyph_(action.icon.value_or(MenuGlyph::chevron)),
          destructive_(action.destructive) {
        setObjectName(QString::fromStdString(action.key));
        // The icon font's glyph the row paints, for those who read the row without its pixels.
        if (const char* name = menuGlyphFontName(glyph_))
            setProperty("iconName", QString::fromLatin1(name));
        // An empty action function is what disables a row, for example when the dialog command
        // behind it is not registered.
        setEnabled(static_cast<bool>(action.action));
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(kRowHeight);
        setFlat(true);
        QFont font = this->font();
        font.setPixelSize(kLabelPixelSize);
        font.setWeight(QFont::Medium);
        setFont(font);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // Left margin, glyph, gap, text and right margin: a label 100 px wide asks for 16 + 17 +
        // 12 + 100 + 16 = 161. The text rectangle in paintEvent starts at the same 45 px but ends
        // 12 px from the edge, which leaves the label 4 px of slack.
        return {16 + kGlyphSize + 12 + metrics.horizontalAdvance(text()) + 16, kRowHeight};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (underMouse() && isEnabled()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xF1, 0xF5, 0xF9));
            painter.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 10, 10);
        }
        QColor colour = destructive_ ? panel_colors::kDanger : panel_colors::kInk;
        // Checked after the danger colour, so a disabled destructive row looks disabled rather
        // than red.
        if (!isEnabled()) colour = panel_colors::kDisabledText;
        const double top = (height() - kGlyphSize) / 2.0;
        paintMenuGlyph(painter, glyph_, QRectF(16, top, kGlyphSize, kGlyphSize), colour);
        painter.setPen(colour);
        painter.setFont(font());
        painter.drawText(
            QRect(16 + kGlyphSize + 12, 0, width() - 16 - kGlyphSize - 12 - 12, height()),
            Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }

  private:
    MenuGlyph glyph_;
    bool destructive_;
};

// The panel's white card around the scrolling menu.
class MenuCard : public QWidget {
  public:
    // Takes over `menu`: the scroll area becomes its owner, so the stored pointer is valid for as
    // long as the card's children are.
    MenuCard(QWidget* menu, QWidget* parent) : QWidget(parent), menu_(menu) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 8, 0, 8);
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the menu fill the viewport's width. With the horizontal bar switched off, content
        // wider than the panel is cut rather than scrolled.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(menu);
        // The viewport and the scroll area stay unfilled so that the rounded white card painted
        // below shows through, corners included.
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        layout->addWidget(scroll);
    }
    QSize sizeHint() const override {
        // Asks the menu itself, because a scroll area's own hint is capped and would make a long
        // menu look shorter than it is. The 16 added is the layout's 8 px margin above and below.
        const QSize inner = menu_->sizeHint();
        return {inner.width(), inner.height() + 16};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(panel_colors::kLine, 1.0));
        painter.setBrush(Qt::white);
        // The half-pixel inset centres the 1 px outline on whole pixels and keeps it inside the
        // widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }

  private:
    QWidget* menu_;
};

// The route keeps its own copy of the menu after handing one to the view, because contentGeometry
// still needs the number of actions and information lines. The workspace is held by plain
// reference and must outlive the route, while the context is a guarded pointer that turns null
// when its widget dies.
class AnchoredMenuRoute : public framework::ModalRoute {
  public:
    AnchoredMenuRoute(WorkspaceMenu menu, QWidget* context, FreeformWorkspace& workspace,
                      std::optional<QPoint> anchor, bool touchInput)
        : ModalRoute(
              framework::RouteSettings{QStringLiteral("workspace-menu-panel"), {}},
              wouldAnchor(context, touchInput, anchor) ? QColor(Qt::transparent) : dockedBarrier(),
              true, std::chrono::milliseconds(180), framework::Curves::easeOutCubic),
          menu_(std::move(menu)),
          context_(context),
          workspace_(workspace),
          anchor_(anchor),
          touchInput_(touchInput) {}

    int contentElevation() const override { return 8; }
    // Matches the radius with which MenuCard paints its corners.
    int contentCornerRadius() const override { return 18; }

    // Static because the constructor calls it for the base class's barrier colour, before this
    // class's members exist. Its conditions repeat those of anchoredPanelPlacement and must change
    // with them, or a docked panel could get the transparent barrier. Without a context the width
    // counts as 0, which means docked.
    static bool wouldAnchor(QWidget* context, bool touchInput, std::optional<QPoint> anchor) {
        const QWidget* window = context ? context->window() : nullptr;
        const int width = window ? window->width() : 0;
        return !touchInput && width >= 640 && anchor.has_value();
    }

  protected:
    QWidget* buildContent(QWidget* parent) override {
        // `parent` is the barrier page under the panel.
        parent->setAccessibleName(kBarrierLabel);
        auto* frame = new QWidget(parent);
        frame->setObjectName(QStringLiteral("workspace-menu-panel"));
        provideWorkspace(frame, &workspace_);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        // The close callback holds a guarded pointer, so a call that comes after the frame has
        // been destroyed does nothing.
        QPointer<QWidget> holder(frame);
        auto* view = new WorkspaceMenuView(menu_, context_, [holder] {
            if (holder) framework::closeModal(holder);
        });
        layout->addWidget(new MenuCard(view, frame));
        // The messages of the panel's actions stay visible above it.
        toasts_ = new WorkspaceToastLayer(workspace_, 8, parent);
        toasts_->setObjectName(QStringLiteral("workspace-menu-toasts"));
        return frame;
    }
    QRect contentGeometry(const QRect& area, QWidget* content) const override {
        const QSize hint = content->sizeHint();
        const AnchoredPanelPlacement placement = anchoredPanelPlacement(
            area.size(), 0, touchInput_, anchor_, static_cast<int>(menu_.actions.size()),
            static_cast<int>(menu_.infoLines.size()), hint.width(), hint.height());
        // The placement is computed for an area starting at 0,0, so it is shifted to where the
        // area really begins.
        return placement.geometry.translated(area.topLeft());
    }
    // Each transition step also stretches the toast layer over the barrier page and raises it,
    // which keeps messages above the panel as it moves.
    void applyContentTransition(QWidget* content, const QRect& settled, double progress) override {
        ModalRoute::applyContentTransition(content, settled, progress);
        if (toasts_ && content->parentWidget()) {
            toasts_->setGeometry(content->parentWidget()->rect());
            toasts_->raise();
        }
    }

  private:
    WorkspaceMenu menu_;
    QPointer<QWidget> context_;
    FreeformWorkspace& workspace_;
    std::optional<QPoint> anchor_;
    bool touchInput_;
    QPointer<QWidget> toasts_;
};

// Maps fractions of the box to painter coordinates, with y growing downwards. In a 20 by 20 box at
// (100, 50), the fractions 0.5 and 0.2 give (110, 54).
QPointF at(const QRectF& box, double x, double y) {
    return {box.left() + x * box.width(), box.top() + y * box.height()};
}

}  // namespace

WorkspaceMenuView::WorkspaceMenuView(WorkspaceMenu menu, QWidget* context,
                                     std::function<void()> close, QWidget* parent)
    : QWidget(parent), menu_(std::move(menu)), context_(context), close_(std::move(close)) {
    setObjectName(QStringLiteral("workspace-menu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuildRows();
}

// Used for the first build as well as after an action that keeps the panel open. It empties the
// layout completely, including the stretch at its end, and fills it again from `menu_`.
void WorkspaceMenuView::rebuildRows() {
    QLayout* layout = this->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // The row whose click led here may be among the old ones and still be emitting its signal,
        // so the widgets are deleted later from the event loop. The layout items can go at once.
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    // The title and the information lines stand in a light header box above the rows.
    if (menu_.title || !menu_.infoLines.empty()) {
        auto* header = new QFrame(this);
        header->setObjectName(QStringLiteral("workspace-menu-header"));
        header->setStyleSheet(
            QStringLiteral("QFrame#workspace-menu-header{background:#F4F6F2;border-radius:12px;}"));
        auto* lines = new QVBoxLayout(header);
        lines->setContentsMargins(12, 8, 12, 8);
        lines->setSpacing(2);
        if (menu_.title) {
            auto* title = new QLabel(QString::fromStdString(*menu_.title), header);
            title->setObjectName(QStringLiteral("workspace-menu-title"));
            QFont font = title->font();
            font.setPixelSize(14);
            font.setBold(true);
            title->setFont(font);
            lines->addWidget(title);
        }
        for (const std::string& line : menu_.infoLines) {
            auto* info = new QLabel(QString::fromStdString(line), header);
            info->setWordWrap(true);
            QFont font = info->font();
            font.setPixelSize(12);
            info->setFont(font);
            info->setStyleSheet(QStringLiteral("color: #4a5a70;"));
            lines->addWidget(info);
        }
        // The extra widget insets the header by 8 px at the sides and 6 px below, while the rows
        // under it keep the full width.
        auto* holder = new QWidget(this);
        auto* inset = new QVBoxLayout(holder);
        inset->setContentsMargins(8, 0, 8, 6);
        inset->addWidget(header);
        layout->addWidget(holder);
    }
    for (std::size_t i = 0; i < menu_.actions.size(); ++i) {
        auto* row = new MenuRow(menu_.actions[i], this);
        // The index is captured, not the action, so the click reads whatever `menu_` holds at that
        // moment.
        connect(row, &QPushButton::clicked, this, [this, i] { runAction(i); });
        layout->addWidget(row);
    }
    // Height the panel gives beyond the rows stays below them.
    if (auto* column = qobject_cast<QVBoxLayout*>(layout)) column->addStretch(1);
    // Tells the surrounding layouts that the size hint may have changed with the new rows.
    updateGeometry();
}

// Runs the action at `index` in one of two orders. A normal action closes the panel first; a
// `keepOpen` action runs with the panel still up, after which the menu is refreshed. An index past
// the end or an empty action does nothing.
void WorkspaceMenuView::runAction(std::size_t index) {
    if (index >= menu_.actions.size()) return;
    // A copy, because closing can destroy this view together with `menu_` while the action still
    // has to run.
    const WorkspaceMenuAction action = menu_.actions[index];
    if (!action.action) return;
    if (!action.keepOpen) {
        // The panel goes first; the action may open a dialog of its own.
        QPointer<QWidget> context = context_;
        if (close_) close_();
        // Nothing of this object is touched from here on. The context was copied to a local for
        // that reason, and it arrives as null if its widget went away during the close.
        action.action(context.data());
        return;
    }
    action.action(context_);
    // A menu without `rebuild` keeps its actions and only has its rows made anew. When `rebuild`
    // returns nothing, there is no menu left to show and the panel closes.
    if (menu_.rebuild) {
        std::optional<WorkspaceMenu> next = menu_.rebuild();
        if (!next) {
            if (close_) close_();
            return;
        }
        menu_ = std::move(*next);
    }
    rebuildRows();
}

// Works from numbers alone, without widgets. An anchored panel needs an anchor, a press that was
// not touch and a screen at least 640 wide; otherwise the panel is docked.
AnchoredPanelPlacement anchoredPanelPlacement(QSize screen, int bottomInset, bool touchInput,
                                              std::optional<QPoint> anchor, int actionCount,
                                              int infoLineCount, int contentWidth,
                                              int contentHeight) {
    AnchoredPanelPlacement placement;
    const int width = screen.width();
    const int height = screen.height();
    placement.anchored = !touchInput && width >= 640 && anchor.has_value();
    if (!placement.anchored) {
        // A docked panel is as tall as its content, up to 72% of the screen or 560, whichever is
        // less. On a 400 by 800 screen without inset, content 500 high stays under the limit of
        // 560; the bottom is at 790, the top at 290 and the width is 384.
        const int limit = static_cast<int>(std::min(0.72 * height, 560.0));
        const int panelHeight = std::max(0, std::min(contentHeight, limit));
        const int bottom = height - bottomInset - 10;
        placement.geometry = QRect(8, bottom - panelHeight, std::max(0, width - 16), panelHeight);
        return placement;
    }
    const int panelWidth = std::clamp(contentWidth, 172, 220);
    // The anchored height is estimated from the counts and does not use `contentHeight`. Twelve
    // actions without information lines give 46 * 12 + 56 = 608, which fits a screen 700 high,
    // where the cap is 684.
    const int panelHeight = std::min(height - 16, 46 * actionCount + 56 + 18 * infoLineCount);
    // 228 is the greatest panel width, 220, plus a margin of 8. On a screen 1000 wide, an anchor
    // at x = 900 is pulled back to 772, so even the widest panel ends at 992.
    const int left = std::clamp(anchor->x(), 8, std::max(8, width - 228));
    // With a height of 608 on a 700 high screen, the top can be at most 84, so an anchor at y =
    // 300 moves the panel up to 84. As the height is capped at the screen less 16, this limit does
    // not fall below 8.
    const int top = std::clamp(anchor->y(), 8, std::max(8, height - panelHeight - 8));
    placement.geometry = QRect(left, top, panelWidth, std::max(0, panelHeight));
    return placement;
}

// Throws std::logic_error when no navigator is found for the context, so callers need a widget
// placed under one. How the last press was made is read now and stays fixed for the life of the
// panel.
framework::Future<std::any> showAnchoredPanel(QWidget* context, FreeformWorkspace& workspace,
                                              WorkspaceMenu menu, std::optional<QPoint> anchor) {
    context = workspaceDialogContext(context, workspace);
    framework::Navigator* navigator = workspaceNavigatorFor(context, workspace);
    if (!navigator) throw std::logic_error("a workspace menu needs a navigator above it");
    return navigator->push(std::make_shared<AnchoredMenuRoute>(
        std::move(menu), context, workspace, anchor, workspace.lastPressWasTouch()));
}

// Null means that the icon font is not used and paintMenuGlyph draws the shape itself. A new glyph
// needs an entry here or a case there, otherwise its place stays blank.
const char* menuGlyphFontName(MenuGlyph glyph) {
    switch (glyph) {
        case MenuGlyph::palette:
            return "palette";
        case MenuGlyph::texture:
            return "texture";
        case MenuGlyph::squareFoot:
            return "square_foot";
        case MenuGlyph::lock:
            return "lock";
        case MenuGlyph::lockOpen:
            return "lock_open";
        case MenuGlyph::rotateRight:
            return "rotate_right";
        case MenuGlyph::centerFocus:
            return "center_focus_strong";
        case MenuGlyph::bin:
            return "delete";
        case MenuGlyph::textDecrease:
            return "text_decrease";
        case MenuGlyph::textIncrease:
            return "text_increase";
        case MenuGlyph::fontSize:
            return "format_size";
        case MenuGlyph::restart:
            return "restart_alt";
        case MenuGlyph::add:
            return "add";
        case MenuGlyph::straighten:
            return "straighten";
        case MenuGlyph::addLocation:
            return "add_location";
        case MenuGlyph::labelOutline:
            return "label_outline";
        case MenuGlyph::gesture:
            return "gesture";
        case MenuGlyph::architecture:
            return "architecture";
        case MenuGlyph::swap:
            return "swap_horiz";
        case MenuGlyph::horizontalRule:
            return "horizontal_rule";
        case MenuGlyph::move:
            return "open_with";
        case MenuGlyph::textColour:
            return "format_color_text";
        case MenuGlyph::copy:
            return "content_copy";
        case MenuGlyph::selectAll:
            return "select_all";
        case MenuGlyph::doubleCheck:
            return "done_all";
        case MenuGlyph::keyboard:
            return "keyboard";
        // Shares its font glyph with `swap`, so the two look the same.
        case MenuGlyph::swapHorizontal:
            return "swap_horiz";
        case MenuGlyph::swapVertical:
            return "swap_vert";
        case MenuGlyph::sliders:
            return "tune";
        case MenuGlyph::circularArrows:
            return "autorenew";
        case MenuGlyph::check:
            return "check";
        case MenuGlyph::nearMe:
            return "near_me";
        case MenuGlyph::visibilityOff:
            return "visibility_off";
        case MenuGlyph::layersClear:
            return "layers_clear";
        default:
            return nullptr;
    }
}

void paintMenuGlyph(QPainter& painter, MenuGlyph glyph, const QRectF& box, const QColor& colour) {
    // The font name is tried first, so a stroke case below is reached only by glyphs that have
    // none. This path returns before the painter's state is saved and needs no restore.
    if (const char* name = menuGlyphFontName(glyph)) {
        // The icon is square, sized by the shorter side of the box, and at least 1 px even for a
        // tiny box.
        const int side =
            std::max(1, static_cast<int>(std::lround(std::min(box.width(), box.height()))));
        namedFontIcon(name, colour, side).paint(&painter, box.toAlignedRect());
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Strokes grow with the box but do not get thinner than 1.4: a 17 px box gives 1.7, a 10 px
    // box gives 1.4.
    const double stroke = std::max(1.4, box.width() / 10.0);
    QPen pen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
        case MenuGlyph::chevron:
            painter.drawPolyline(
                QPolygonF({at(box, 0.38, 0.22), at(box, 0.66, 0.5), at(box, 0.38, 0.78)}));
            break;
        case MenuGlyph::edit:
            painter.drawPolygon(
                QPolygonF({at(box, 0.2, 0.8), at(box, 0.22, 0.62), at(box, 0.68, 0.16),
                           at(box, 0.84, 0.32), at(box, 0.38, 0.78)}));
            break;
        // Some glyphs reuse the tool palette's icons, so the menu and the palette show the same
        // drawing.
        case MenuGlyph::addRoad:
            paintPaletteIcon(painter, PaletteIcon::addRoad, box, colour);
            break;
        case MenuGlyph::hub: {
            const QPointF centre = at(box, 0.5, 0.5);
            // The brush is off, so the circles are outlines and the spokes stay visible inside
            // them.
            for (const QPointF& end :
                 {at(box, 0.15, 0.2), at(box, 0.85, 0.2), at(box, 0.5, 0.88)}) {
                painter.drawLine(centre, end);
                painter.drawEllipse(end, box.width() * 0.08, box.width() * 0.08);
            }
            painter.drawEllipse(centre, box.width() * 0.14, box.width() * 0.14);
            break;
        }
        case MenuGlyph::road:
            painter.drawLine(at(box, 0.3, 0.1), at(box, 0.18, 0.9));
            painter.drawLine(at(box, 0.7, 0.1), at(box, 0.82, 0.9));
            painter.drawLine(at(box, 0.5, 0.18), at(box, 0.5, 0.36));
            painter.drawLine(at(box, 0.5, 0.6), at(box, 0.5, 0.8));
            break;
        case MenuGlyph::ruler:
            paintPaletteIcon(painter, PaletteIcon::ruler, box, colour);
            break;
        case MenuGlyph::minus:
            painter.drawLine(at(box, 0.2, 0.5), at(box, 0.8, 0.5));
            break;
        case MenuGlyph::plus:
            painter.drawLine(at(box, 0.2, 0.5), at(box, 0.8, 0.5));
            painter.drawLine(at(box, 0.5, 0.2), at(box, 0.5, 0.8));
            break;
        case MenuGlyph::reset:
            // QPainter takes angles in sixteenths of a degree: the arc starts at 60 degrees and
            // sweeps 280 anticlockwise, leaving a gap near the arrow head drawn next.
            painter.drawArc(QRectF(at(box, 0.18, 0.18), at(box, 0.82, 0.82)), 60 * 16, 280 * 16);
            painter.drawPolyline(
                QPolygonF({at(box, 0.56, 0.12), at(box, 0.7, 0.22), at(box, 0.58, 0.34)}));
            break;
        case MenuGlyph::hidden:
            // Two half arcs over the same rectangle close into a full ellipse, which the diagonal
            // line then strikes through.
            painter.drawArc(QRectF(at(box, 0.1, 0.28), at(box, 0.9, 0.72)), 0, 180 * 16);
            painter.drawArc(QRectF(at(box, 0.1, 0.28), at(box, 0.9, 0.72)), 180 * 16, 180 * 16);
            painter.drawLine(at(box, 0.15, 0.85), at(box, 0.85, 0.15));
            break;
        case MenuGlyph::route:
            paintPaletteIcon(painter, PaletteIcon::alternateRoute, box, colour);
            break;
        case MenuGlyph::width:
            painter.drawLine(at(box, 0.12, 0.5), at(box, 0.88, 0.5));
            painter.drawPolyline(
                QPolygonF({at(box, 0.28, 0.34), at(box, 0.12, 0.5), at(box, 0.28, 0.66)}));
            painter.drawPolyline(
                QPolygonF({at(box, 0.72, 0.34), at(box, 0.88, 0.5), at(box, 0.72, 0.66)}));
            break;
        case MenuGlyph::scissors:
            paintPaletteIcon(painter, PaletteIcon::scissors, box, colour);
            break;
        case MenuGlyph::remove:
            painter.drawLine(at(box, 0.16, 0.26), at(box, 0.84, 0.26));
            painter.drawPolygon(QPolygonF({at(box, 0.26, 0.26), at(box, 0.32, 0.88),
                                           at(box, 0.68, 0.88), at(box, 0.74, 0.26)}));
            painter.drawLine(at(box, 0.4, 0.12), at(box, 0.6, 0.12));
            break;
        default:
            break;
    }
    painter.restore();
}

QIcon menuGlyphIcon(MenuGlyph glyph, const QColor& colour, int size) {
    // Drawn at twice the size for sharp edges on dense screens. For size 16 the pixmap is 32 px
    // wide and the glyph fills 28 px of it, with a margin of 2 px all round.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is changed and copied into the icon.
        QPainter painter(&pixmap);
        paintMenuGlyph(painter, glyph, QRectF(2, 2, size * 2 - 4, size * 2 - 4), colour);
    }
    // Set after the painting, so the coordinates above are plain pixels. From here on the pixmap
    // counts as `size` wide again.
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

}  // namespace quillmark::freeform
