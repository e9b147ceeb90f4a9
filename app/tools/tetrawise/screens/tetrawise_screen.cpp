/*
 * Draws a Qt page that measures and divides a four-sided plot around one solver object that holds
 * the work. Edits pass through applyTwEdit, which compares the work as text before and after,
 * records undo history, schedules an autosave, syncs the input fields and asks for a rebuild. A
 * build creates the page widgets once, replaces the step's content when its structure key changes
 * and runs the stored refreshers. The canvas hands back the label boxes and part outlines it
 * painted, and later taps are tested against them. Dialogs keep shared state and commit through an
 * edit or a result.
 */
#include "tools/tetrawise/screens/tetrawise_screen.h"

#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "framework/app_lifecycle.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "shell/common/number_text.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/how_to_sheet.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"
#include "shell/registry/tool_catalog.h"
#include "shell/registry/tool_registry.h"
#include "storage/files/file_picking.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_folders.h"
#include "tools/tetrawise/screens/tw_division_screen.h"
#include "tools/tetrawise/screens/tw_measurement_edit.h"
#include "tools/tetrawise/screens/tw_number_field.h"
#include "tools/tetrawise/screens/tw_part_editor.h"
#include "tools/tetrawise/screens/tw_report_data.h"
#include "tools/tetrawise/screens/tw_report_outputs.h"  // reports
#include "tools/tetrawise/screens/tw_reports.h"         // reports
#include "tools/tetrawise/screens/tw_saved_calcs.h"
#include "tools/tetrawise/screens/tw_settings_backup.h"
#include "tools/tetrawise/screens/tw_step_card.h"
#include "tools/tetrawise/solver/tw_division_step.h"
#include "tools/tetrawise/solver/tw_measure.h"
#include "tools/tetrawise/solver/tw_method_diagrams.h"
#include "tools/tetrawise/solver/tw_number_text.h"
#include "tools/tetrawise/solver/tw_work_files.h"

namespace quillmark::tetrawise {

using std::chrono::milliseconds;

namespace {

const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kIndigo(0x4F, 0x46, 0xE5);
const QColor kGreen(0x04, 0x78, 0x57);
const QColor kAmber(0xB4, 0x53, 0x09);
const QColor kSlate(0x4A, 0x5A, 0x70);
const QColor kGrey(0x8B, 0x98, 0xAC);
const QColor kInk(0x0F, 0x1B, 0x2D);
const QColor kRed(0xDC, 0x26, 0x26);

// The tool's own dialog frame (the measurement edit, the settings, the saved calculations):
// corners of 18, 14 points kept free to the window edges, opening in 100 ms.
LightDialogFrame twDialogFrame() {
    return {18, QMargins(14, 14, 14, 14), milliseconds(100)};
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}
QString q(const char* text) {
    return QString::fromUtf8(text);
}

// A text button of the method step: its label centred, 13-point semibold blue, no frame.
QPushButton* methodTextButton(const QString& text, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #2563EB; font-size: 13px; font-weight: 600; border: none; }"));
    return button;
}

// The size is in pixels and the weight is a QFont weight number such as 400 or 700. The colour
// goes into the palette, not a style sheet, so callers may still add a sheet of their own.
// Wrapping is on by default, and callers that need one line turn it off. The label has no parent
// until a layout takes it.
QLabel* label(const QString& text, int size, int weight, const QColor& colour,
              const QString& key = {}) {
    auto* l = new QLabel(text);
    QFont font = l->font();
    font.setPixelSize(size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setWordWrap(true);
    if (!key.isEmpty()) l->setObjectName(key);
    return l;
}

// The page menu's icons at 19 px, where the style would give the small icon size.
class TwMenuIconStyle : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // QMenu measures its icon column by this metric, so the 19-pixel icons would be shrunk to
        // the usual small size without it. All other metrics pass on to the underlying style.
        if (metric == PM_SmallIconSize) return 19;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Stacks the children and hands them to the holder, which owns them from then on through its
// layout. A null child is skipped, so callers may leave a place empty. The holder itself has no
// parent until it is placed.
QWidget* columnOf(std::vector<QWidget*> children, int spacing) {
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        if (child) layout->addWidget(child);
    }
    return holder;
}

// Gives each child the same stretch, so the children share the width evenly as far as their
// minimum sizes allow. Null children are skipped as in columnOf and leave no gap.
QWidget* rowOf(std::vector<QWidget*> children, int spacing) {
    auto* holder = new QWidget();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        if (child) layout->addWidget(child, 1);
    }
    return holder;
}

// The style rule names the frame by its object name. A bare QFrame rule would also reach the
// labels inside, since QLabel is a QFrame, and draw a border round each of them. A box without a
// key takes the name "tw-box" for the same reason, and the rule text and the name have to agree.
QWidget* boxed(QWidget* child, const QColor& fill, const QColor& border, int radius = 11,
               const QString& key = {}) {
    auto* box = new QFrame();
    if (!key.isEmpty()) box->setObjectName(key);
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
            .arg(key.isEmpty() ? QStringLiteral("tw-box") : key, fill.name(), border.name())
            .arg(radius));
    if (key.isEmpty()) box->setObjectName(QStringLiteral("tw-box"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(child);
    return box;
}

// A value on one line in the label's font, scaled down where it would not fit the width: an
// area of crores of square feet stays whole in a narrow tile. The size it was drawn at is kept
// as the "fittedPixelSize" property.
class TwFittedValue : public QLabel {
  public:
    using QLabel::QLabel;

    // Reports no width of its own, in both hints. With the text's real width here the layout would
    // keep the tile that wide and the shrinking in paintEvent would have nothing to do.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont fitted = font();
        const int advance = fontMetrics().horizontalAdvance(text());
        const int room = contentsRect().width();
        // Shrinks in proportion to the missing room: a 19-pixel font whose text is 200 wide in a
        // room of 100 is drawn at 19 * 100 / 200 = 9. The integer division rounds down, towards
        // fitting, and the floor of 1 keeps the size valid. The font has to be set in pixels,
        // since pixelSize() is -1 for one set in points.
        if (advance > room && advance > 0 && room > 0)
            fitted.setPixelSize(std::max(1, font().pixelSize() * room / advance));
        setProperty("fittedPixelSize", fitted.pixelSize());
        painter.setFont(fitted);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         text());
    }
};

// A strip that scrolls sideways without a bar of its own, so that no bar covers what it holds:
// the wheel moves it.
class TwSidewaysScroll : public QScrollArea {
  public:
    // Hiding the bars leaves them working: the horizontal bar still holds the offset and its
    // range, and the wheel handler moves the strip through it.
    TwSidewaysScroll() {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

  protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        // A sideways wheel or touchpad wins over the vertical one. Half of the angle is used as
        // pixels, so one usual notch of 120 moves the strip by 60, and the bar clamps the value at
        // both ends.
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step / 2);
        event->accept();
    }
};

// The small line symbols of the method step: a ruler, a triangle, an empty circle, a balance and
// a building, drawn in a 24-unit square.
enum class TwSymbol { ruler, triangle, circle, balance, building };

// Maps the 24-unit drawing onto the box: the smaller side sets the scale and the drawing is
// centred in the rest. A box of 48 gives a scale of 2 and a pen of 3.6; in tiny boxes the pen
// stops at 1 so that the lines do not fade. Pen, brush and hints are put back at the end, so
// callers need not save them.
void paintTwSymbol(QPainter& painter, TwSymbol symbol, const QRectF& box, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height()) / 24;
    const QPointF origin = box.center() - QPointF(12 * s, 12 * s);
    const auto p = [&](double x, double y) { return origin + QPointF(x * s, y * s); };
    QPen pen(colour, std::max(1.0, 1.8 * s));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (symbol) {
        case TwSymbol::ruler:
            painter.drawPolygon(QPolygonF({p(3, 15), p(15, 3), p(21, 9), p(9, 21)}));
            // The ticks start on the ruler's upper left edge, which runs from (3, 15) to (15, 3):
            // at 0.25 the start is (6, 12), and each tick goes 2.6 units inwards, down to the
            // right.
            for (const double t : {0.25, 0.45, 0.65}) {
                const QPointF a = p(3 + 12 * t, 15 - 12 * t);
                painter.drawLine(a, a + QPointF(2.6 * s, 2.6 * s));
            }
            break;
        case TwSymbol::triangle:
            painter.drawPolygon(QPolygonF({p(4, 20), p(20, 20), p(9, 5)}));
            break;
        case TwSymbol::circle:
            painter.drawEllipse(QRectF(p(4, 4), p(20, 20)));
            break;
        case TwSymbol::balance:
            painter.drawLine(p(12, 4), p(12, 20));
            painter.drawLine(p(8, 20), p(16, 20));
            painter.drawLine(p(4, 7), p(20, 7));
            painter.drawPolyline(QPolygonF({p(2, 14), p(5, 8), p(8, 14)}));
            painter.drawPolyline(QPolygonF({p(16, 14), p(19, 8), p(22, 14)}));
            painter.drawLine(p(2, 14), p(8, 14));
            painter.drawLine(p(16, 14), p(22, 14));
            break;
        case TwSymbol::building:
            painter.drawRect(QRectF(p(5, 4), p(19, 21)));
            for (const double y : {8.0, 12.0}) {
                painter.drawLine(p(8.5, y), p(10.5, y));
                painter.drawLine(p(13.5, y), p(15.5, y));
            }
            painter.drawRect(QRectF(p(10, 16), p(14, 21)));
            break;
    }
    painter.restore();
}

QIcon twSymbolIcon(TwSymbol symbol, const QColor& colour) {
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintTwSymbol(painter, symbol, QRectF(0, 0, 48, 48), colour);
    painter.end();
    return QIcon(pixmap);
}

// A symbol of a fixed size, in the colour given.
class TwSymbolMark : public QWidget {
  public:
    TwSymbolMark(TwSymbol symbol, const QColor& colour, int size)
        : symbol_(symbol), colour_(colour) {
        setFixedSize(size, size);
        setProperty("colour", colour.name());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintTwSymbol(painter, symbol_, QRectF(rect()), colour_);
    }

  private:
    TwSymbol symbol_;
    QColor colour_;
};

// A method card: 13-point corners; the chosen one light blue with a 1.6-point light blue
// border, the others white with a hairline border.
class TwMethodCard : public PressableCard {
  public:
    // The chosen state is fixed when the card is made. A change of method alters the structure
    // key, so the whole step is built again with new cards instead of updating these.
    TwMethodCard(QWidget* child, bool chosen, Callback onTap)
        : PressableCard(child, std::move(onTap), 13), chosen_(chosen) {
        setChildMargins(QMargins(10, 10, 10, 10));
        setProperty("selected", chosen);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        pressTransform(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        const double width = chosen_ ? 1.6 : 1.0;
        painter.setPen(QPen(chosen_ ? QColor(0x93, 0xC5, 0xFD) : QColor(0xE2, 0xE8, 0xF0), width));
        painter.setBrush(chosen_ ? QColor(0xEF, 0xF6, 0xFF) : QColor(Qt::white));
        // A pen is centred on its path, so half its width is kept free at each side; otherwise the
        // edge of the widget would cut the border. For the chosen card that is 0.8.
        const double inset = width / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 13, 13);
    }

  private:
    bool chosen_;
};

// A chip: blue (or the given colour) with white text when marked, light grey otherwise.
class TwChip : public QPushButton {
  public:
    // The callback may be null: the lock chips of the measurement dialog pass none and connect
    // their own handlers, as they need the other chips for that. The closing setMarked(false)
    // gives the chip its first style sheet, so a new chip shows as off until a caller marks it.
    TwChip(const QString& text, const QString& key, std::function<void()> onTap,
           const QColor& markedColour = kBlue, int minHeight = 44)
        : QPushButton(text), marked_(markedColour) {
        setObjectName(key);
        setMinimumHeight(minHeight);
        setCursor(Qt::PointingHandCursor);
        QObject::connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
            if (onTap) onTap();
        });
        setMarked(false);
    }
    // A chip with a small icon before its label that stands white with a hairline border while
    // off (the lock chips), instead of the light grey fill of the choice chips.
    void setOutlinedIcon(const char* icon, int size) {
        // Keeps the pointer, not a copy, so the icon name has to be a literal or otherwise outlive
        // the chip. From here on setMarked takes the outlined branch, and calling it again with
        // the present state swaps the filled look for the outlined one.
        icon_ = icon;
        iconSize_ = size;
        setIconSize(QSize(size, size));
        setProperty("iconName", QString::fromLatin1(icon));
        setMarked(marked());
    }
    // The state lives in the dynamic property "marked", which marked() reads back, so there is no
    // second flag to keep in step. Each call sets the whole sheet again; with an icon, the icon is
    // redrawn too, since its ink turns white on the filled chip.
    void setMarked(bool marked) {
        setProperty("marked", marked);
        if (icon_) {
            const QColor ink = marked ? QColor(Qt::white) : QColor(0x4A, 0x5A, 0x70);
            setIcon(namedFontIcon(icon_, ink, iconSize_));
            setStyleSheet(
                marked ? QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                        "border-radius: 11px; padding: 0 8px; font-size: 12px; "
                                        "font-weight: 600; }")
                             .arg(marked_.name())
                       : QStringLiteral("QPushButton { background: white; color: #4A5A70; border: "
                                        "1px solid #E0E3DE; border-radius: 11px; padding: 0 8px; "
                                        "font-size: 12px; font-weight: 600; }"));
            return;
        }
        setStyleSheet(
            marked
                ? QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                 "border-radius: 11px; padding: 0 12px; font-weight: 600; }")
                      .arg(marked_.name())
                : QStringLiteral("QPushButton { background: #EEF0F3; color: #334155; border: none; "
                                 "border-radius: 11px; padding: 0 12px; font-weight: 600; }"));
    }
    bool marked() const { return property("marked").toBool(); }

  private:
    QColor marked_;
    const char* icon_ = nullptr;
    int iconSize_ = 13;
};

// Changes the look alone: a dimmed widget stays enabled and still gets its taps, so what a tap
// does then is up to its handler. The first call makes the opacity effect, which the widget owns,
// and later calls reuse it. The "dimmed" property records the state beside the effect.
void setDimmed(QWidget* widget, bool dimmed, double opacity) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(dimmed ? opacity : 1.0);
    widget->setProperty("dimmed", dimmed);
}

// The head of the tool's dialogs: the dialog's icon and title in the accent colour, a close
// button ("বন্ধ করুন") that closes the dialog holding `body`, and a divider.
void addTwDialogHeader(QVBoxLayout* column, QWidget* body, const char* icon, const QString& title,
                       const QColor& accent, const QString& titleKey, const QString& closeKey) {
    // The close button calls closeModal without a value, so whoever awaits the dialog can tell it
    // from a confirmed one. The captured body is the dialog itself and holds the button, so it is
    // alive whenever the button is tapped.
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(twIconLabel(icon, accent, 20, titleKey + QStringLiteral("-icon")));
    header->addWidget(label(title, 17, 600, accent, titleKey), 1);
    auto* close = new ToolIconButton(
        glyphIcon(KitGlyph::close, kGrey), [body] { framework::closeModal(body); }, q("বন্ধ করুন"),
        kGrey);
    close->setObjectName(closeKey);
    header->addWidget(close);
    column->addLayout(header);
    auto* divider = new QFrame();
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E3DE;"));
    divider->setFixedHeight(16);
    column->addWidget(divider);
}

// The tool's dialog frame: at most 420 wide on white with corners of 18, scrolling in a short
// window, inner margins of 18 (14 at the top), the header row and its divider; the dialog's own
// controls go into `column` below them. Opened with twDialogFrame().
struct TwDialogFrame {
    // The dialog belongs to the context it is built on, while the column belongs to the scrolled
    // widget inside it. Builders return the dialog as the modal's body and add their controls to
    // the column.
    QWidget* dialog = nullptr;
    QVBoxLayout* column = nullptr;
};

TwDialogFrame buildTwDialogFrame(QWidget* context, const QString& key, const QColor& accent,
                                 const char* icon, const QString& title, const QString& titleKey,
                                 const QString& closeKey) {
    TwDialogFrame frame;
    frame.dialog = new QWidget(context);
    frame.dialog->setObjectName(key);
    frame.dialog->setMaximumWidth(420);
    frame.dialog->setStyleSheet(
        QStringLiteral("QWidget#%1 { background: white; border-radius: 18px; }").arg(key));
    auto* outer = new QVBoxLayout(frame.dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    // In a short window the dialog scrolls instead of running past its edge.
    auto* inner = new QWidget();
    frame.column = new QVBoxLayout(inner);
    frame.column->setContentsMargins(18, 14, 18, 18);
    frame.column->setSpacing(0);
    outer->addWidget(new TwDialogScroll(inner));
    addTwDialogHeader(frame.column, frame.dialog, icon, title, accent, titleKey, closeKey);
    return frame;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Canvas

class TwCanvasPainter : public QWidget {
  public:
    // Holds no work of its own beyond the running gesture. It paints from the page state and
    // forwards presses, drags, taps and the wheel to it, so the state has to outlive the widget.
    // Equal minimum and maximum heights fix it at 320, and with mouse tracking off moves arrive
    // only while a button is held.
    explicit TwCanvasPainter(TwPageState& state) : state_(state) {
        setObjectName(QStringLiteral("tw-canvas"));
        setMinimumHeight(320);
        setMaximumHeight(320);
        setMouseTracking(false);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The figure is clipped to the rounded card shape, since a panned or zoomed drawing would
        // otherwise run over the corners. The half-pixel inset puts a one-pixel border line on
        // whole pixels.
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.setClipPath(clip);
        // The outlines arrive through the callback during the painting and the label boxes as its
        // return value. Both describe this very picture, with its zoom and pan.
        TwPartOutlines outlines;
        auto boxes =
            paintQuadFigure(painter, QSizeF(size()), state_.solver(),
                            [&outlines](TwPartOutlines paths) { outlines = std::move(paths); });
        // Clipping ends before the border is drawn, because the clip runs along the border's
        // middle and would cut away its outer half.
        painter.setClipping(false);
        painter.setPen(QPen(QColor(0xE0, 0xE3, 0xDE), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        // Hands the hit areas over after each paint, so a tap is tested against what the user
        // sees. The receiver may just store them: asking for a rebuild from here would update the
        // canvas and paint again without end.
        state_.canvasPainted(std::move(boxes), std::move(outlines));
    }
    void resizeEvent(QResizeEvent*) override { state_.canvasResized(QSizeF(size())); }
    void mousePressEvent(QMouseEvent* event) override {
        pressAt_ = event->position();
        lastAt_ = pressAt_;
        moved_ = false;
        state_.scaleStart();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return;
        const QPointF delta = event->position() - lastAt_;
        lastAt_ = event->position();
        // A press counts as a tap until it strays more than 4 pixels, summed over both axes, which
        // forgives a shaky finger. Once set, the flag holds until the next press, so a drag that
        // comes back to its start does not open an editor. Panning uses the step since the last
        // move: after moves of 3 and 3 pixels to the right, the second passes the limit and pans
        // by 3.
        if ((event->position() - pressAt_).manhattanLength() > 4) moved_ = true;
        if (moved_) state_.scaleUpdate(1, delta, 1.0);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!moved_) state_.tapCanvas(event->position());
    }
    // The wheel stands in for the pinch of a touch screen: each notch is one short gesture.
    void wheelEvent(QWheelEvent* event) override {
        // One usual notch has an angle of 120 and zooms by 1.15; two notches in one event give
        // 1.15 squared, about 1.32, and a notch back divides by 1.15. A purely sideways wheel has
        // no vertical angle and changes nothing.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps == 0) return;
        // Starting a gesture for each event makes the factor apply to the present zoom; the
        // pointer count of 2 selects the zoom branch of scaleUpdate.
        state_.scaleStart();
        state_.scaleUpdate(2, QPointF(), std::pow(1.15, steps));
        event->accept();
    }

  private:
    TwPageState& state_;
    QPointF pressAt_;
    QPointF lastAt_;
    bool moved_ = false;
};

// ---------------------------------------------------------------------------------------------
// State

TwPageState::TwPageState() {
    // One controller for each input, made before any step is built. The steps' widgets come and go
    // while these keep the texts, so a field built again shows what was typed before.
    for (const std::string& key : inputKeys()) {
        inputFields_.emplace(key, std::make_unique<TextController>(QString()));
    }
    // reports: the division panel's output buttons
    divisionOutput_ = [this](const std::string& kind) {
        (void)reportOutputs().runTwDivisionOutput(kind);
    };
}

TwPageState::~TwPageState() = default;

// The same keys name the controllers, the entries of the solver's inputs and, behind "in-", the
// merge keys of the edits. A field missing from this list would get no controller and would not
// follow an undo.
const std::vector<std::string>& TwPageState::inputKeys() {
    static const std::vector<std::string> keys = {"N",     "S",   "E",   "W",  "diag",
                                                  "angle", "tlA", "tlB", "tlC"};
    return keys;
}

TextController* TwPageState::inputField(const std::string& key) const {
    const auto found = inputFields_.find(key);
    return found != inputFields_.end() ? found->second.get() : nullptr;
}

bool TwPageState::autosavePending() const {
    return autosaveTimer_ != 0 && isTimerActive(autosaveTimer_);
}

void TwPageState::initState() {
    // Leaving the foreground writes at once instead of waiting for the timer, since the system may
    // end the app while it is in the background. The observation is held in lifecycle_ and ends
    // when that is reset.
    lifecycle_ = framework::AppLifecycle::instance().observe(
        guarded([this](framework::AppLifecycleState lifecycle) {
            if (lifecycle != framework::AppLifecycleState::resumed) writeTwAutosave();
        }));
    startReads();
}

void TwPageState::startReads() {
    storage::appDataFolder()
        .then(guarded([this](const std::string& appData) {
            // Both folder members are set before the restore. They switch the saving on:
            // scheduleTwAutosave returns until workFolder_ is there, and writing needs twFolder_.
            const std::string folder = twWorkFolder(appData);
            workFolder_ = folder;
            twFolder_.emplace(folder);
            restoreRead(readTwSettings(folder), readTwAutosave(folder));
        }))
        .catchError([](std::exception_ptr) {
            // No app data folder: the page works on without autosave and restore.
        });
}

// The settings are taken in either case, the work only when there is some and the user has not
// edited yet. The folder is found asynchronously, so an edit may come first; the undo stack is
// then no longer empty and the user's new work stays.
void TwPageState::restoreRead(const TwDisplaySettings& settings,
                                 const std::optional<TwWorkState>& read) {
    if (!mounted()) return;
    solver_.settings = settings;
    if (read && twHasWork(*read) && history_.undoStack().empty()) {
        solver_.state = read->copy();
        // The saved state is solved again before it is shown: corners first, then the locks.
        // Messages that this raises are dropped, as the user has just opened the page and changed
        // nothing, and the view is reset after the solving.
        solver_.solveQuadCorners();
        solver_.applyLocks();
        solver_.messages.clear();
        solver_.resetView();
        syncTwInputFields();
        afterThisFrame([this] { showTwPageToast(q(kTwRestoredToast)); });
    }
    rebuild();
}

// The observer goes first so that no lifecycle call arrives while the page is closing. Then the
// work is written, which also stops a pending timer, and the controllers are released last.
void TwPageState::dispose() {
    lifecycle_.reset();
    writeTwAutosave();
    inputFields_.clear();
}

void TwPageState::showTwPageToast(const QString& text) {
    if (toastSink_) {
        toastSink_(text);
        return;
    }
    if (screen()) showToast(screen(), text);
}

// ---- edits ----

void TwPageState::applyTwEdit(const Edit& edit, const std::optional<std::string>& mergeKey) {
    // The state's text is the measure of change: an edit that leaves it equal records no undo step
    // and schedules no autosave. Messages are cleared first so that what is shown at the end
    // belongs to this edit. The edit runs before this method returns, which lets callers capture
    // locals by reference.
    const std::string before = twWorkStateText(solver_.state);
    solver_.messages.clear();
    edit(solver_);
    const std::string after = twWorkStateText(solver_.state);
    if (after != before) {
        // The history gets the state as it was before the edit, the one an undo has to bring back.
        // The merge key and the time go with it, so that a run of edits in one field can be told
        // from separate ones.
        history_.record(before, mergeKey, TwEditHistory::Clock::now());
        scheduleTwAutosave();
    }
    // The field being typed in is the one the merge key names; it keeps the user's own text.
    syncTwInputFields(mergeKey);
    // Runs for an unchanged state as well, so that the widgets show what the solver holds; a
    // message left by a refused edit is shown after it.
    rebuild();
    showTwSolverMessages();
}

// Passes the present state along with the request, so that the history can offer it for a redo,
// and does nothing when there is no step to go back to. A text that cannot be read back leaves the
// present state in place.
void TwPageState::undoTwEdit() {
    const auto restored = history_.undo(twWorkStateText(solver_.state));
    if (!restored) return;
    if (auto state = twWorkStateFromText(*restored)) solver_.state = std::move(*state);
    // The division is computed again from the restored state, and all fields are synced, the
    // focused one included: after an undo the old text is what the user asked for.
    recomputeTwDivision(solver_);
    syncTwInputFields();
    scheduleTwAutosave();
    rebuild();
}

void TwPageState::redoTwEdit() {
    const auto restored = history_.redo(twWorkStateText(solver_.state));
    if (!restored) return;
    if (auto state = twWorkStateFromText(*restored)) solver_.state = std::move(*state);
    recomputeTwDivision(solver_);
    syncTwInputFields();
    scheduleTwAutosave();
    rebuild();
}

void TwPageState::scheduleTwAutosave() {
    if (!workFolder_) return;
    // Each edit pushes the write back by another 700 ms, so a run of typing ends in one write:
    // edits at 0, 300 and 600 ms are saved once, at 1300 ms.
    cancelTimer(autosaveTimer_);
    autosaveTimer_ = startTimer(milliseconds(700), [this] { writeTwAutosave(); });
}

void TwPageState::writeTwAutosave() {
    // Also called directly, on leaving the foreground and on closing, so a timer still running is
    // cancelled to avoid a second write of the same state.
    cancelTimer(autosaveTimer_);
    autosaveTimer_ = 0;
    if (!twFolder_) return;
    // The namespace is spelled out because the method hides the free function of the same name.
    // The writer gets a copy of the state, so edits made while it works do not mix into the file.
    tetrawise::writeTwAutosave(*twFolder_, solver_.state.copy())
        .catchError([](std::exception_ptr) {
            // A failed autosave is silent; the next edit schedules another.
        });
}

// Brings the fields in line with the solver's inputs; an input without an entry empties its field.
// The skipped field is the one being typed in: for the merge key "in-N" the field "N" keeps the
// user's raw text.
void TwPageState::syncTwInputFields(const std::optional<std::string>& skipKey) {
    for (const std::string& key : inputKeys()) {
        // Fields are named by their edits' merge keys: "in-" and the field's key.
        if (skipKey && *skipKey == "in-" + key) continue;
        const auto found = solver_.state.inputs.find(key);
        const QString text = found != solver_.state.inputs.end() ? q(found->second) : QString();
        TextController* field = inputField(key);
        if (field && field->value() != text) field->setValue(text);
    }
}

void TwPageState::showTwSolverMessages() {
    if (solver_.messages.empty() || !mounted()) return;
    // The text is copied before the list is cleared, as back() refers into it. Only the last
    // message is shown; while the page is not mounted the list is left as it is.
    const std::string last = solver_.messages.back();
    solver_.messages.clear();
    showTwPageToast(q(last));
}

// ---- canvas ----

void TwPageState::canvasPainted(std::vector<TwLabelBox> boxes, TwPartOutlines outlines) {
    // Stores and nothing more, since it is called from within a paint. tapCanvas reads both lists,
    // so they belong to the picture painted last.
    labelBoxes_ = std::move(boxes);
    partOutlines_ = std::move(outlines);
}

void TwPageState::canvasResized(const QSizeF& size) {
    canvasSize_ = size;
}

void TwPageState::scaleStart() {
    zoomAtGestureStart_ = solver_.zoom;
}

// One pointer pans by the step since the last event, two or more zoom. The scale is the total
// since the gesture began, so it multiplies the zoom kept by scaleStart: from a zoom of 2, reports
// of 1.5 and then 1.6 give 3 and 3.2, not 4.8. The zoom stays between 0.3 and 20. Pan and zoom lie
// outside the edit path, so they leave no undo step.
void TwPageState::scaleUpdate(int pointers, const QPointF& focalDelta, double scale) {
    if (pointers < 2) {
        solver_.panX += focalDelta.x();
        solver_.panY += focalDelta.y();
    } else {
        solver_.zoom = std::clamp(zoomAtGestureStart_ * scale, 0.3, 20.0);
    }
    rebuild();
}

void TwPageState::fitView() {
    solver_.resetView();
    rebuild();
}

// Captions are tried before the part outlines, because they lie over the parts and would otherwise
// be out of reach.
void TwPageState::tapCanvas(const QPointF& point) {
    if (const TwLabelBox* box = twLabelBoxAt(labelBoxes_, point)) {
        // A part's caption edits the part once the work is divided, else its measured area.
        const bool partCaption = box->target.kind == "area" || box->target.kind == "subDiag";
        // Without a division there are no owners to edit, so the same caption opens the
        // measurement instead. Captions of other kinds open the measurement in both cases.
        if (partCaption && solver_.state.division) {
            openTwPartEditor(box->target.index);
        } else {
            openTwMeasurementEditor(box->target);
        }
        return;
    }
    // The place in the list is the part's index. Empty outlines are passed over, and where
    // outlines touch or overlap the first one that holds the point wins. A tap outside all of them
    // does nothing.
    for (std::size_t i = 0; i < partOutlines_.size(); ++i) {
        if (!partOutlines_[i].isEmpty() && partOutlines_[i].contains(point)) {
            openTwPartEditor(static_cast<int>(i));
            return;
        }
    }
}

// Asks the solver side for what the label allows before anything opens: no description means no
// dialog, and a reason left in the messages is shown as a toast.
void TwPageState::openTwMeasurementEditor(const TwLabelTarget& target) {
    solver_.messages.clear();
    const auto edit = buildTwMeasurementEdit(solver_, target);
    showTwSolverMessages();
    if (!edit || !screen()) return;

    // Shared between the builder, the field and the buttons, which run long after this method has
    // returned. The solver is not touched until the user applies, so closing the dialog drops the
    // values.
    struct DialogState {
        bool area = false;
        bool first = false;
        bool opposite = false;
        TextController text;
    };
    auto dialog = std::make_shared<DialogState>();
    dialog->area = edit->areaLocked;
    dialog->first = edit->firstSideLocked;
    dialog->opposite = edit->oppositeSideLocked;
    dialog->text.setValue(q(edit->initialText));

    // The builder holds its own copies of the description and the target. The target comes in as a
    // reference into the label boxes, and those are replaced by the next paint.
    auto builder = [this, edit = *edit, target, dialog](QWidget* parent) -> QWidget* {
        const TwDialogFrame frame = buildTwDialogFrame(
            parent, QStringLiteral("tw-measure-dialog"), kBlue, "edit", q(edit.title),
            QStringLiteral("tw-measure-title"), QStringLiteral("tw-measure-close"));
        QWidget* body = frame.dialog;
        QVBoxLayout* column = frame.column;
        column->addWidget(label(q(edit.hint), 13, 400, kSlate, QStringLiteral("tw-measure-hint")));
        column->addSpacing(10);
        TwNumberFieldOptions options;
        options.text = dialog->text.value();
        options.suffix = q(edit.unit);
        options.accent = kBlue;
        options.large = true;
        options.autofocus = true;
        options.key = QStringLiteral("tw-measure-field");
        // Each keystroke is copied into the shared state, so the apply button reads the text there
        // and need not know the field.
        options.onChanged = [dialog](const QString& text) { dialog->text.setValue(text); };
        auto* field = new TwNumberField(std::move(options));
        column->addWidget(field);
        field->setFocus();
        if (edit.showLocks) {
            column->addSpacing(12);
            column->addWidget(label(q("লক অপশন"), 12, 700, kGrey));
            column->addSpacing(6);
            auto* chips = new QHBoxLayout();
            chips->setSpacing(6);
            auto* areaChip =
                new TwChip(q("ক্ষেত্রফল"), QStringLiteral("tw-lock-area"), nullptr, kBlue, 46);
            auto* firstChip =
                new TwChip(q("প্রথম বাহু"), QStringLiteral("tw-lock-first"), nullptr, kBlue, 46);
            auto* oppositeChip =
                new TwChip(q("বিপরীত বাহু"), QStringLiteral("tw-lock-opposite"), nullptr, kBlue, 46);
            for (TwChip* chip : {areaChip, firstChip, oppositeChip})
                chip->setOutlinedIcon("lock", 13);
            // One function paints all three chips from the shared state, so a tap that also turns
            // off another chip shows on both. The raw pointers hold as long as the chips do, and
            // the connections below are bound to the chips and end with them.
            auto refresh = [dialog, areaChip, firstChip, oppositeChip] {
                areaChip->setMarked(dialog->area);
                firstChip->setMarked(dialog->first);
                oppositeChip->setMarked(dialog->opposite);
            };
            QObject::connect(areaChip, &QPushButton::clicked, areaChip, [dialog, refresh] {
                dialog->area = !dialog->area;
                refresh();
            });
            // The first and the opposite side exclude each other: turning one on turns the other
            // off, and both may be off. The area lock is independent of them.
            QObject::connect(firstChip, &QPushButton::clicked, firstChip, [dialog, refresh] {
                dialog->first = !dialog->first;
                if (dialog->first) dialog->opposite = false;
                refresh();
            });
            QObject::connect(oppositeChip, &QPushButton::clicked, oppositeChip, [dialog, refresh] {
                dialog->opposite = !dialog->opposite;
                if (dialog->opposite) dialog->first = false;
                refresh();
            });
            refresh();
            chips->addWidget(areaChip, 1);
            chips->addWidget(firstChip, 1);
            chips->addWidget(oppositeChip, 1);
            column->addLayout(chips);
        }
        column->addSpacing(16);
        auto* buttons = new QHBoxLayout();
        buttons->setSpacing(10);
        auto* cancel = new ToolSecondaryButton(
            q("বাতিল"), QIcon(), [body] { framework::closeModal(body); }, kIndigo);
        cancel->setObjectName(QStringLiteral("tw-measure-cancel"));
        auto* apply = new ToolPrimaryButton(
            q("প্রয়োগ করুন"), QIcon(),
            [this, body, target, dialog] {
                // applyTwEdit runs the edit before it returns, so the result can come back through
                // a local. A refused value leaves the dialog open with the text still in it, and
                // any message of the solver appears as a toast, so the user can correct it.
                bool applied = false;
                const std::string text = dialog->text.value().toStdString();
                const bool area = dialog->area;
                const bool first = dialog->first;
                const bool opposite = dialog->opposite;
                applyTwEdit([&](TwSolver& solver) {
                    applied = applyTwMeasurementEdit(solver, target, text, area, first, opposite);
                });
                if (applied) framework::closeModal(body, true);
            },
            kBlue);
        apply->setObjectName(QStringLiteral("tw-measure-apply"));
        // Both buttons take half of the row, whatever their labels ask for.
        for (QWidget* half : {static_cast<QWidget*>(cancel), static_cast<QWidget*>(apply)})
            half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(cancel, 1);
        buttons->addWidget(apply, 1);
        column->addLayout(buttons);
        return body;
    };
    showLightThemedDialog(screen(), builder, twDialogFrame());
}

// ---- page switches and menu ----

void TwPageState::toggleCoordinates() {
    showCoordinates_ = !showCoordinates_;
    rebuild();
}

// Takes effect through the structure key, which holds this flag in step 2, so the step is built
// again with or without the formula box.
void TwPageState::toggleFormulaHelp() {
    showFormulaHelp_ = !showFormulaHelp_;
    rebuild();
}

QStringList TwPageState::howToLines() {
    return {
        q("ব্যবহারের নিয়ম: বাহু → কর্ণ → ক্ষেত্রফল → বণ্টন → রিপোর্ট"),
        q("ধাপ ১: উত্তর, দক্ষিণ, পূর্ব ও পশ্চিম বাহুর মাপ দিন। ১২০.১১ মানে ১২০ ফুট ১১ ইঞ্চি।"),
        q("ধাপ ২: একটি কর্ণ (সবচেয়ে নির্ভুল), একটি কোণ, টাই-লাইন অথবা ব্রহ্মগুপ্ত/গড় সূত্র বাছুন।"),
        q("ধাপ ৩: শতক, একর ও বর্গফুটে ক্ষেত্রফল দেখুন।"),
        q("ধাপ ৪: কতজন, প্রত্যেকের নাম ও অংশ (সমান / অংশ / শতাংশ / ক্ষেত্রফল), কাটার পদ্ধতি (ছবি দেখে "
          "বাছুন) ও রাস্তা দিন — ভাগ সঙ্গে সঙ্গে চিত্রে রঙে দেখা যাবে। চিত্রে কোনো ভাগে চাপ দিলে নাম, রং "
          "ও মাপ "
          "বদলানো যায়।"),
        q("বাহুর মাপ ঠিক রেখে: প্রত্যেকের এক পাশের মাপ (যেমন পশ্চিম বাহু বরাবর ২০ ফুট) দিন; ক্ষেত্রফল ঠিক "
          "রেখে উল্টো পাশটি সরে যাবে।"),
        q("গড় পদ্ধতির ক্ষেত্রফল আনুমানিক, তাই ভাগ করতে কর্ণ, কোণ বা টাই-লাইন দিন।"),
        q("ধাপ ৫: রিপোর্ট প্রিন্ট করুন, PDF/PNG/DXF সংরক্ষণ করুন।"),
        q("কাজ নিজে থেকেই সংরক্ষিত থাকে; উপরের ফেরত/পুনরায় বোতামে আগের অবস্থায় যান।")};
}

void TwPageState::showTwHowTo() {
    if (screen()) showHowToSheet(screen(), howToLines(), q("ব্যবহারের নিয়ম"));
}

void TwPageState::runTwMenuAction(const std::string& value) {
    if (value == "coords") {
        toggleCoordinates();
    } else if (value == "help") {
        showTwHowTo();
    } else if (value == "reset") {
        resetTwWork();
    } else if (value == "saves") {
        openTwSavedCalcs();
    } else if (value == "png") {  // reports: the drawings, the instant report, the hand-off
        (void)reportOutputs().exportTwPng();
    } else if (value == "dxf") {
        (void)reportOutputs().exportTwDxf();
    } else if (value == "pdf") {
        showTwReportSheet(true);
    } else if (value == "freeform") {
        (void)reportOutputs().sendTwToFreeform();
    }
}

// Asks first, then clears the work through applyTwEdit, so the reset is one more step that undo
// can take back.
void TwPageState::resetTwWork() {
    if (!screen()) return;
    auto builder = [](QWidget* parent) -> QWidget* {
        auto* body = new QWidget(parent);
        body->setObjectName(QStringLiteral("tw-reset-dialog"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(20, 18, 20, 12);
        column->addWidget(
            label(q("আপনি কি নিশ্চিত যে সমস্ত পরিমাপ এবং বন্টন ডেটা সম্পূর্ণরূপে মুছে ফেলতে চান?"), 15, 400,
                  kInk));
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        auto* no = new QPushButton(q("বাতিল"));
        no->setObjectName(QStringLiteral("tw-reset-cancel"));
        no->setFlat(true);
        no->setStyleSheet(QStringLiteral("color: #8B98AC; font-weight: 600;"));
        QObject::connect(no, &QPushButton::clicked, body,
                         [body] { framework::closeModal(body, false); });
        auto* yes = new QPushButton(q("হ্যাঁ, মুছুন"));
        yes->setObjectName(QStringLiteral("tw-reset-confirm"));
        yes->setFlat(true);
        yes->setStyleSheet(QStringLiteral("color: #DC2626; font-weight: 600;"));
        QObject::connect(yes, &QPushButton::clicked, body,
                         [body] { framework::closeModal(body, true); });
        buttons->addWidget(no);
        buttons->addWidget(yes);
        column->addLayout(buttons);
        return body;
    };
    showLightThemedDialogFor<bool>(screen(), builder)
        .then(guarded([this](const std::optional<bool>& answer) {
            // A dialog closed without an answer gives an empty result, which counts as no.
            if (answer.value_or(false))
                applyTwEdit([](TwSolver& solver) { resetTwWorkState(solver); });
        }));
}

// ---- step bar and page menu ----

TwPageMenu::TwPageMenu(std::function<void(const std::string& value)> onChoose, QWidget* parent)
    : ToolIconButton(glyphIcon(KitGlyph::more, kInk), nullptr, q("আরও"), std::nullopt, parent) {
    setObjectName(QStringLiteral("tw-menu"));
    // The handler is set here and not passed to the base, because it opens the menu relative to
    // this button. The menu is built anew at each tap, and exec waits until an entry is chosen or
    // the menu is closed.
    setOnTap([this, onChoose = std::move(onChoose)] {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("tw-page-menu"));
        // reports: the picture, DXF, instant report and Freeform entries.
        const std::pair<const char*, const char*> entries[] = {{"saves", "হিসাব সংরক্ষণ/লোড"},
                                                               {"png", "নকশা ডাউনলোড (PNG)"},
                                                               {"dxf", "CAD DXF"},
                                                               {"pdf", "ইনস্ট্যান্ট রিপোর্ট (PDF)"},
                                                               {"coords", "কো-অর্ডিনেট (X,Y)"},
                                                               {"freeform", "Freeform-এ ভাগবণ্টন"},
                                                               {"help", "ব্যবহারের নিয়ম"},
                                                               {"reset", "সব মুছে নতুন শুরু"}};
        // Each entry: a 19 px icon, then its label in 14 px semibold, 48 px high; the reset's
        // icon is red.
        const char* icons[] = {"folder",      "image",      "architecture", "picture_as_pdf",
                               "location_on", "call_split", "help",         "restart_alt"};
        TwMenuIconStyle menuStyle;
        menu.setStyle(&menuStyle);
        // The font is set on the menu itself, so that the menu's width is measured with it.
        QFont menuFont = menu.font();
        menuFont.setPixelSize(14);
        menuFont.setWeight(QFont::DemiBold);
        menu.setFont(menuFont);
        menu.setStyleSheet(QStringLiteral(
            "QMenu { background: white; border: 1px solid #E0E3DE; border-radius: 12px; "
            "padding: 6px 0; } QMenu::item { min-height: 48px; padding: 0 18px 0 10px; "
            "color: #0F1B2D; } QMenu::item:selected { "
            "background: #F1F5F9; } QMenu::icon { padding-left: 12px; }"));
        // Walks icons and entries side by side, so the two arrays must keep the same length and
        // order: a new entry needs its icon at the same place.
        int index = 0;
        for (const auto& [value, text] : entries) {
            const bool reset = std::string_view(value) == "reset";
            QAction* action =
                menu.addAction(namedFontIcon(icons[index++], reset ? kRed : kSlate, 19), q(text));
            action->setData(QString::fromLatin1(value));
        }
        // Opens with its corner at the button's lower left. A null action means that the menu was
        // closed without a choice; otherwise the entry's data, and not its visible label, names
        // the action.
        if (QAction* chosen = menu.exec(mapToGlobal(QPoint(0, height())))) {
            if (onChoose) onChoose(chosen->data().toString().toStdString());
        }
    });
}

// Builds the five chips and the status line once; what they show comes from refresh, which finds
// the badge and label of a chip by their object names. Changing a name here therefore means
// changing it there as well.
TwStepBar::TwStepBar(std::function<void(int step)> onStep, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tw-step-bar"));
    auto* barColumn = new QVBoxLayout(this);
    barColumn->setContentsMargins(14, 6, 14, 6);
    barColumn->setSpacing(6);
    // Where the five chips are wider than the bar, they scroll sideways under the wheel; a bar of
    // the strip's own would stand over their lower edge.
    auto* chipStrip = new TwSidewaysScroll();
    chipStrip->setObjectName(QStringLiteral("tw-step-strip"));
    chipStrip->setFrameShape(QFrame::NoFrame);
    chipStrip->setWidgetResizable(true);
    chipStrip->setFixedHeight(50);
    auto* chipHolder = new QWidget();
    auto* chipLayout = new QHBoxLayout(chipHolder);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(6);
    for (int step = 1; step <= 5; ++step) {
        auto* chip = new QPushButton();
        chip->setObjectName(QStringLiteral("tw-step-chip-%1").arg(step));
        chip->setMinimumHeight(42);
        // A round badge with the number (or the check mark of a done step), then the label.
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 10, 12, 10);
        // The button has no text, so its own size hint knows nothing of the badge and label
        // inside. This constraint makes the inner row's minimum size that of the chip, which keeps
        // long labels whole.
        chipRow->setSizeConstraint(QLayout::SetMinimumSize);
        chipRow->setSpacing(6);
        auto* badge = new QLabel();
        badge->setObjectName(QStringLiteral("tw-step-chip-%1-badge").arg(step));
        badge->setFixedSize(22, 22);
        badge->setAlignment(Qt::AlignCenter);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* name = label(q(twStepLabels()[static_cast<std::size_t>(step - 1)]), 13, 600, kSlate,
                           QStringLiteral("tw-step-chip-%1-label").arg(step));
        name->setWordWrap(false);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        chipRow->addWidget(badge);
        chipRow->addWidget(name);
        // The badge and the label are pictures and texts of their own: the chip is named for
        // readers of the screen.
        chip->setAccessibleName(q(formatBengaliNumber(step)) + QStringLiteral(" ") + name->text());
        QObject::connect(chip, &QPushButton::clicked, chip, [onStep, step] {
            if (onStep) onStep(step);
        });
        chipLayout->addWidget(chip);
        // Stored in step order: refresh takes the chip of a step at index step - 1.
        chips_.push_back(chip);
    }
    chipLayout->addStretch(1);
    chipStrip->setWidget(chipHolder);
    barColumn->addWidget(chipStrip);
    auto* statusBox = new QFrame();
    statusBox->setObjectName(QStringLiteral("tw-flow-status-box"));
    statusBox->setStyleSheet(
        QStringLiteral("QFrame#tw-flow-status-box { background: #EFF6FF; border: 1px solid "
                       "#93C5FD; border-radius: 10px; }"));
    auto* statusRow = new QHBoxLayout(statusBox);
    statusRow->setContentsMargins(10, 6, 10, 6);
    statusRow->setSpacing(7);
    statusIcon_ = twIconLabel("straighten", kBlue, 15, QStringLiteral("tw-flow-status-icon"));
    statusRow->addWidget(statusIcon_, 0, Qt::AlignVCenter);
    status_ = new TwElidedLabel(2);
    status_->setObjectName(QStringLiteral("tw-flow-status"));
    {
        QFont font = status_->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        status_->setFont(font);
        QPalette palette = status_->palette();
        palette.setColor(QPalette::WindowText, QColor(0x07, 0x59, 0x85));
        status_->setPalette(palette);
    }
    statusRow->addWidget(status_, 1);
    barColumn->addWidget(statusBox);
}

// Restyles the existing chips in place, so the bar can be refreshed at each build. The current
// look wins over the done one: a finished step that is open shows blue, not green.
void TwStepBar::refresh(const TwSolver& solver) {
    const int current = solver.state.currentStep;
    for (int step = 1; step <= 5; ++step) {
        auto* chip = static_cast<QPushButton*>(chips_[static_cast<std::size_t>(step - 1)]);
        const bool isCurrent = step == current;
        const bool done = !isCurrent && isTwStepDone(solver, step);
        const QString look = isCurrent ? QStringLiteral("current")
                             : done    ? QStringLiteral("done")
                                       : QStringLiteral("open");
        chip->setProperty("look", look);
        auto* badge = chip->findChild<QLabel*>(QStringLiteral("tw-step-chip-%1-badge").arg(step));
        auto* name = chip->findChild<QLabel*>(QStringLiteral("tw-step-chip-%1-label").arg(step));
        // The chip's fill, its text and the badge's own fill and text, by the step's look.
        const char* chipStyle = isCurrent ? "QPushButton { background: #2563EB; border: none; "
                                            "border-radius: 12px; }"
                                : done    ? "QPushButton { background: #ECFDF5; border: 1px solid "
                                            "#A7F3D0; border-radius: 12px; }"
                                          : "QPushButton { background: white; border: 1px solid "
                                            "#E0E3DE; border-radius: 12px; }";
        const QColor ink = isCurrent ? QColor(Qt::white)
                           : done    ? QColor(0x04, 0x78, 0x57)
                                     : QColor(0x4A, 0x5A, 0x70);
        const char* badgeFill = isCurrent ? "rgba(255,255,255,56)" : done ? "#D1FAE5" : "#F1F5F9";
        chip->setStyleSheet(QString::fromLatin1(chipStyle));
        if (badge) {
            // A label holds either a picture or a text: each setter clears the other.
            if (done) {
                badge->setPixmap(namedFontIcon("check", ink, 16).pixmap(16, 16));
            } else {
                badge->setText(q(formatBengaliNumber(step)));
            }
            badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; "
                                                "border-radius: 11px; font-size: 12px; "
                                                "font-weight: 700; }")
                                     .arg(QString::fromLatin1(badgeFill), ink.name()));
        }
        if (name) {
            name->setStyleSheet(
                QStringLiteral("QLabel { color: %1; background: transparent; }").arg(ink.name()));
        }
        // Steps out of reach are faded but still tappable; the tap still ends in the page's
        // goToTwStep edit.
        setDimmed(chip, !isTwStepReachable(solver, step), 0.5);
    }
    status_->setFullText(q(twFlowStatusText(solver)));
    // The status icon follows the step: a ruler for the sides, a check (ready) or a compass for
    // the method, an area chart, scissors for the division and a document for the report.
    const bool methodReady = checkTwMethodReadiness(solver).ok;
    const char* statusIcon = current == 1   ? "straighten"
                             : current == 2 ? (methodReady ? "check_circle" : "explore")
                             : current == 3 ? "area_chart"
                             : current == 4 ? "content_cut"
                                            : "description";
    if (statusIcon_->property("iconName").toString() != QLatin1String(statusIcon)) {
        statusIcon_->setPixmap(namedFontIcon(statusIcon, kBlue, 15).pixmap(15, 15));
        statusIcon_->setProperty("iconName", QString::fromLatin1(statusIcon));
    }
}

// ---- building ----

TwPage::TwPage(QWidget* parent)
    : framework::Screen(std::make_unique<TwPageState>(), parent) {
    setObjectName(QString::fromUtf8(kTetrawiseSlug));
}

// The counter marks a new state for the parts that compare it: the report step has it in its
// structure key and the division view gets it with each refresh. The widgets themselves are
// brought up to date in build.
void TwPageState::rebuild() {
    ++revision_;
    markNeedsRebuild();
}

// Brings the page in line with the solver. The widgets outside the steps are refreshed in place;
// the step's content is replaced only when its structure key differs from the one shown, which
// lets a field keep its focus and cursor while the user types in it.
void TwPageState::build() {
    if (!page_) createPage();
    refreshHeader();
    refreshStepBar();
    for (const auto& refresh : canvasRefreshers_) refresh();
    refreshCoordinates();
    // Must come before the step refreshers run: replacing the content clears the old refreshers,
    // which point at widgets about to be deleted, and registers new ones that fill the new labels
    // for the first time.
    if (structureKey() != shownStructure_) rebuildStepContent();
    for (const auto& refresh : stepRefreshers_) refresh();
    if (busyBanner_) {
        busyBanner_->setVisible(busyLabel_.has_value());
        busyText_->setVisible(busyLabel_.has_value());
        busyText_->setText(busyLabel_.value_or(QString()));
    }
    // The canvas keeps no copy of the figure, so it is asked to paint again at each build.
    if (canvas_) canvas_->update();
}

// Runs once, as build checks page_. The widgets that later change are kept in members; each holder
// stays in its place while its content is swapped.
void TwPageState::createPage() {
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header's action list is fixed when the page is made, so undo and redo get holders there,
    // and refreshHeader puts a new button inside when the state changes.
    undoHolder_ = new QWidget();
    new QHBoxLayout(undoHolder_);
    undoHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    redoHolder_ = new QWidget();
    new QHBoxLayout(redoHolder_);
    redoHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    auto* menuButton = new TwPageMenu([this](const std::string& value) { runTwMenuAction(value); });

    stepBar_ = new TwStepBar(
        [this](int step) { applyTwEdit([step](TwSolver& solver) { goToTwStep(solver, step); }); });

    list_ = new ToolPageList({}, false);
    list_->setObjectName(QStringLiteral("tw-body"));
    list_->addChild(buildCanvasCard());
    coordsCard_ = nullptr;
    {
        coordsText_ = label(QString(), 13, 400, kInk, QStringLiteral("tw-coords-text"));
        QFont mono(QStringLiteral("monospace"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(13);
        coordsText_->setFont(mono);
        auto* partsHolder = new QWidget();
        coordsParts_ = new QVBoxLayout(partsHolder);
        coordsParts_->setContentsMargins(0, 0, 0, 0);
        coordsParts_->setSpacing(0);
        // The card's own spacing is not added between the corners and the first part's gap.
        auto* list = columnOf({coordsText_, partsHolder}, 0);
        coordsCard_ = twStepCard({list}, "location_on", q("কো-অর্ডিনেট তালিকা"), QString(),
                                 QStringLiteral("tw-coords-card"), QColor(0xD9, 0x77, 0x06));
        list_->addChild(coordsCard_);
    }
    auto* stepHolder = new QWidget();
    stepHolder_ = new QVBoxLayout(stepHolder);
    stepHolder_->setContentsMargins(0, 0, 0, 0);
    list_->addChild(stepHolder);
    list_->addChild(buildInheritanceCard());

    // A grid is used because two widgets can share one of its cells, which a box layout does not
    // allow.
    auto* body = new QWidget();
    auto* bodyLayout = new QGridLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    bodyLayout->addWidget(list_, 0, 0);
    // The busy banner lies over the top of the list, which stays where it is; taps go through it.
    auto* banner = new QWidget();
    banner->setObjectName(QStringLiteral("tw-busy-banner"));
    banner->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* bannerLayout = new QVBoxLayout(banner);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerLayout->setSpacing(6);
    busyBanner_ = new QProgressBar();
    busyBanner_->setObjectName(QStringLiteral("tw-busy"));
    // A range of 0 to 0 makes the bar run without an end, as the length of the work is not known.
    static_cast<QProgressBar*>(busyBanner_)->setRange(0, 0);
    busyBanner_->setFixedHeight(3);
    busyBanner_->setAttribute(Qt::WA_TransparentForMouseEvents);
    busyBanner_->setVisible(false);
    bannerLayout->addWidget(busyBanner_);
    busyText_ = label(QString(), 12, 600, Qt::white, QStringLiteral("tw-busy-label"));
    busyText_->setWordWrap(false);
    busyText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    busyText_->setStyleSheet(
        QStringLiteral("background: #0F1B2D; border-radius: 12px; padding: 4px 12px;"));
    busyText_->setVisible(false);
    bannerLayout->addWidget(busyText_, 0, Qt::AlignHCenter);
    bodyLayout->addWidget(banner, 0, 0, Qt::AlignTop);
    // Both widgets lie in one cell, so the stacking order decides which is seen; the banner has to
    // be on top.
    banner->raise();

    ToolPageConfig config;
    config.title = q("চতুর্ভুজ পরিমাপ ও বণ্টন");
    config.subtitle = QStringLiteral("Tetrawise");
    config.body = body;
    config.belowHeader = stepBar_;
    config.actions = {undoHolder_, redoHolder_, menuButton};
    page_ = new ToolPage(std::move(config));
    page_->setObjectName(QStringLiteral("tw-page"));
    layout->addWidget(page_);
}

void TwPageState::refreshHeader() {
    const bool canUndo = !history_.undoStack().empty();
    const bool canRedo = !history_.redoStack().empty();
    auto place = [](QWidget* holder, std::optional<bool>& shown, bool enabled, KitGlyph glyph,
                    const char* tip, const char* key, std::function<void()> onTap) {
        // An empty optional means that no button has been placed yet, so the first call builds
        // both. After that a button is replaced only when its enabled state turns, and the one
        // under the user's finger otherwise stays the same.
        if (shown && *shown == enabled) return;
        shown = enabled;
        QLayout* layout = holder->layout();
        // takeAt hands the layout item over, so it is deleted here, while the button is deleted
        // later: the rebuild may have been started by a tap on this very button, whose handler is
        // still running.
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (item->widget()) item->widget()->deleteLater();
            delete item;
        }
        // A disabled look is all that changes. The grey button still has its handler, which finds
        // an empty history and returns.
        const QColor colour = enabled ? kInk : QColor(0xC0, 0xC7, 0xD2);
        auto* button =
            new ToolIconButton(glyphIcon(glyph, colour), std::move(onTap), q(tip), colour);
        button->setObjectName(QString::fromLatin1(key));
        button->setProperty("active", enabled);
        layout->addWidget(button);
    };
    place(undoHolder_, undoShownEnabled_, canUndo, KitGlyph::back, "ফেরত", "tw-undo",
          [this] { undoTwEdit(); });
    place(redoHolder_, redoShownEnabled_, canRedo, KitGlyph::forward, "পুনরায়", "tw-redo",
          [this] { redoTwEdit(); });
}

void TwPageState::refreshStepBar() {
    stepBar_->refresh(solver_);
}

// While the card is hidden nothing is computed. When it is shown, the corner text and all the part
// rows are made anew at each build, so the list follows the figure with no bookkeeping.
void TwPageState::refreshCoordinates() {
    coordsCard_->setVisible(showCoordinates_);
    if (!showCoordinates_) return;
    auto fixed2 = [](double value) { return QString::fromStdString(toStringAsFixed(value, 2)); };
    QStringList corners;
    for (const char* name : {"A", "B", "C", "D"}) {
        const TwPt& p = solver_.state.corner(name);
        corners << QStringLiteral("%1: (%2, %3)")
                       .arg(QString::fromLatin1(name), fixed2(p.x), fixed2(p.y));
    }
    coordsText_->setText(corners.join(QLatin1Char('\n')));
    // Each part: its name in 14-point semibold 6 points below what stands above, then its points.
    while (QLayoutItem* item = coordsParts_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const std::vector<TwPartSummary> parts = summarizeTwParts(solver_.state);
    for (std::size_t j = 0; j < parts.size(); ++j) {
        const TwPartSummary& part = parts[j];
        coordsParts_->addSpacing(6);
        coordsParts_->addWidget(
            label(q(part.name), 14, 600, kInk, QStringLiteral("tw-coords-part-%1").arg(j)));
        QStringList points;
        for (std::size_t i = 0; i < part.points.size(); ++i) {
            const TwPt& p = part.points[i];
            points << QStringLiteral("P%1: (%2, %3)")
                          .arg(q(formatBengaliNumber(static_cast<int>(i + 1))), fixed2(p.x),
                               fixed2(p.y));
        }
        QLabel* lines = label(points.join(QLatin1Char('\n')), 13, 400, kInk,
                              QStringLiteral("tw-coords-points-%1").arg(j));
        lines->setFont(coordsText_->font());
        coordsParts_->addWidget(lines);
    }
}

// Names all that decides which widgets a step consists of. While the text stays equal the widgets
// are kept and merely refreshed; typed measures are left out, as including them would rebuild the
// field at each keystroke and lose the cursor. Steps 1 and 3 have a fixed set of widgets, so their
// number is enough.
std::string TwPageState::structureKey() const {
    const TwWorkState& s = solver_.state;
    std::string key = std::to_string(s.currentStep);
    if (s.currentStep == 2) {
        // The choices that step 2 reads while it is built, the chips' marks among them. With the
        // diagonal method, choice X and both corners at A the key is "2|diag|X|A|A|-"; a switch to
        // Y changes it, so the chips are made again.
        key += "|" + s.diagMethod + "|" + s.diagChoice + "|" + s.angleCorner + "|" +
               s.tieLineCorner + "|" + (showFormulaHelp_ ? "f" : "-");
    }
    // The division step keeps its panel (and the field being typed in) across edits and
    // refreshes it; only the details switch rebuilds it.
    if (s.currentStep == 4) key += showDivisionDetails_ ? "|details" : "|plain";
    // With the revision in the key, the report step is built anew at each rebuild, so it needs no
    // refreshers for its figures.
    if (s.currentStep >= 5) key += "|" + std::to_string(revision_);
    return key;
}

void TwPageState::rebuildStepContent() {
    shownStructure_ = structureKey();
    // The refreshers hold raw pointers into the old content, so they go before it does.
    stepRefreshers_.clear();
    // Hidden at once and deleted later: the change often comes from a tap on a button inside this
    // content, and deleting it here would pull the button away under its own handler. Taking it
    // out of the layout makes room for the new content right away.
    if (stepContent_) {
        stepHolder_->removeWidget(stepContent_);
        stepContent_->hide();
        stepContent_->deleteLater();
    }
    switch (solver_.state.currentStep) {
        case 1:
            stepContent_ = buildSidesStep();
            break;
        case 2:
            stepContent_ = buildMethodStep();
            break;
        case 3:
            stepContent_ = buildAreaStep();
            break;
        case 4:
            stepContent_ = buildDivisionStep();
            break;
        default:
            stepContent_ = buildReportStep();
            break;
    }
    stepHolder_->addWidget(stepContent_);
}

// The field edits the page's controller for its key, so its text outlives the widget and undo can
// set it from outside. The callback gets the raw text as UTF-8; the callers pass it to an edit
// with the merge key "in-" and the same key.
QWidget* TwPageState::numberField(const std::string& key, const QString& hint,
                                     const QColor& accent,
                                     std::function<void(const std::string&)> onChanged) {
    TwNumberFieldOptions options;
    options.controller = inputField(key);
    options.hint = hint;
    options.accent = accent;
    options.key = QStringLiteral("tw-input-") + q(key);
    options.onChanged = [onChanged = std::move(onChanged)](const QString& text) {
        onChanged(text.toStdString());
    };
    return new TwNumberField(std::move(options));
}

// Built once for the life of the page. Its refreshers therefore go into canvasRefreshers_, which
// is not cleared when a step changes, unlike the step's own list.
QWidget* TwPageState::buildCanvasCard() {
    // The title at the start and the area badge at the end of one line; where the card is too
    // narrow for both, the badge moves to the next line.
    auto* header = new QWidget();
    auto* headerRow = new kit::WrapLayout(header, 8, 6, Qt::AlignJustify);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto* titleHolder = new QWidget();
    auto* titleRow = new QHBoxLayout(titleHolder);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(7);
    titleRow->addWidget(twIconLabel("map", kInk, 18, QStringLiteral("tw-canvas-title-icon")));
    QLabel* title =
        label(q("ইন্টারেক্টিভ ক্যানভাস"), 15, 600, kInk, QStringLiteral("tw-canvas-title"));
    title->setWordWrap(false);
    titleRow->addWidget(title);
    titleHolder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    headerRow->addWidget(titleHolder);
    areaBadge_ = label(QString(), 12, 600, kGreen, QStringLiteral("tw-area-badge"));
    areaBadge_->setWordWrap(false);
    areaBadge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    areaBadge_->setStyleSheet(
        QStringLiteral("background: #ECFDF5; border: 1px solid #A7F3D0; border-radius: 8px; "
                       "padding: 3px 8px;"));
    headerRow->addWidget(areaBadge_);
    canvasRefreshers_.push_back(
        [this] { areaBadge_->setText(q("মোট: ") + q(twAreaBadgeText(solver_))); });

    auto* strip = new QWidget();
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(6);
    // One row for each view chip: what a tap changes and how the chip reads its mark back from the
    // state. The mark is not set by the tap itself but by the refresher after the edit, so it also
    // follows undo and restored work.
    struct Switch {
        const char* key;
        const char* text;
        std::function<void(TwSolver&)> edit;
        std::function<bool(const TwWorkState&)> on;
    };
    // The two diagonals share one value, so turning X on turns Y off, and a tap on the chip that
    // is on sets "none". The angle and the labels are flags of their own.
    const std::vector<Switch> switches = {
        {"tw-view-X", "X-কর্ণ",
         [](TwSolver& s) { s.state.diagView = s.state.diagView == "X" ? "none" : "X"; },
         [](const TwWorkState& s) { return s.diagView == "X"; }},
        {"tw-view-Y", "Y-কর্ণ",
         [](TwSolver& s) { s.state.diagView = s.state.diagView == "Y" ? "none" : "Y"; },
         [](const TwWorkState& s) { return s.diagView == "Y"; }},
        {"tw-view-angle", "কোণ", [](TwSolver& s) { s.state.showAngle = !s.state.showAngle; },
         [](const TwWorkState& s) { return s.showAngle; }},
        {"tw-view-labels", "নাম/ক্ষেত্রফল",
         [](TwSolver& s) { s.state.showLabels = !s.state.showLabels; },
         [](const TwWorkState& s) { return s.showLabels; }},
    };
    for (const Switch& sw : switches) {
        auto edit = sw.edit;
        auto* chip = new TwChip(
            q(sw.text), q(sw.key), [this, edit] { applyTwEdit(edit); }, kIndigo, 40);
        stripRow->addWidget(chip);
        auto on = sw.on;
        canvasRefreshers_.push_back([this, chip, on] { chip->setMarked(on(solver_.state)); });
    }
    // The gear is the icon font's settings glyph before the text, in the chip's purple.
    auto* settingsChip = new QPushButton(q("সেটিংস"));
    settingsChip->setIcon(namedFontIcon("settings", QColor(0x7E, 0x22, 0xCE), 18));
    settingsChip->setIconSize(QSize(18, 18));
    settingsChip->setProperty("iconName", QStringLiteral("settings"));
    settingsChip->setObjectName(QStringLiteral("tw-view-settings"));
    settingsChip->setMinimumHeight(40);
    settingsChip->setStyleSheet(
        QStringLiteral("QPushButton { background: #F3E8FF; color: #7E22CE; border: none; "
                       "border-radius: 11px; padding: 0 12px; font-weight: 600; }"));
    QObject::connect(settingsChip, &QPushButton::clicked, settingsChip,
                     [this] { openTwSettings(); });
    stripRow->addWidget(settingsChip);
    stripRow->addStretch(1);
    // The chips keep their widths and scroll sideways where the card is narrower than they are.
    auto* stripScroll = new TwSidewaysScroll();
    stripScroll->setObjectName(QStringLiteral("tw-view-strip"));
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setWidgetResizable(true);
    stripScroll->setFixedHeight(44);
    stripScroll->setStyleSheet(
        QStringLiteral("QScrollArea#tw-view-strip, QScrollArea#tw-view-strip > QWidget > QWidget "
                       "{ background: transparent; }"));
    stripScroll->setWidget(strip);

    canvas_ = new TwCanvasPainter(*this);

    auto* hint = new QWidget();
    auto* hintRow = new QHBoxLayout(hint);
    hintRow->setContentsMargins(10, 4, 4, 4);
    hintRow->setSpacing(7);
    hintRow->addWidget(
        twIconLabel("edit", QColor(0x1E, 0x3A, 0x8A), 16, QStringLiteral("tw-hint-icon")));
    hintRow->addWidget(label(q("মাপে ক্লিক করে এডিট করুন"), 12, 600, QColor(0x1E, 0x3A, 0x8A)), 1);
    auto* fit = new QPushButton(q("ফিট"));
    fit->setObjectName(QStringLiteral("tw-fit"));
    fit->setMinimumSize(64, 40);
    fit->setIcon(namedFontIcon("fit_screen", Qt::white, 18));
    fit->setIconSize(QSize(18, 18));
    fit->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2563EB; color: white; border: none; border-radius: 10px; "
        "font-weight: 600; }"));
    QObject::connect(fit, &QPushButton::clicked, fit, [this] { fitView(); });
    hintRow->addWidget(fit);
    QWidget* hintBar = boxed(hint, QColor(0xEF, 0xF6, 0xFF), QColor(0xBF, 0xDB, 0xFE), 11,
                             QStringLiteral("tw-hint-bar"));

    auto* content = columnOf({header, stripScroll, canvas_, hintBar}, 8);
    auto* card = new ToolCard(content, QMargins(10, 10, 10, 10));
    card->setObjectName(QStringLiteral("tw-canvas-card"));
    return card;
}

QWidget* TwPageState::buildInheritanceCard() {
    auto tile = [this](const char* key, const char* text, const QColor& colour, const char* slug) {
        auto* button = new QPushButton(q(text));
        button->setObjectName(QString::fromLatin1(key));
        button->setMinimumHeight(48);
        QColor fill = colour;
        fill.setAlphaF(0.07f);
        // The calculator's own icon from the catalogue, in the tile's colour.
        if (const auto entry = findCatalogEntry(slug)) {
            // The pixmap is made in device pixels and told its ratio, so the painter still works
            // in 16 by 16 units: on a screen of ratio 2 it holds 32 by 32 pixels and stays sharp.
            // A slug without a catalogue entry leaves the tile without an icon.
            QPixmap pixmap(QSize(16, 16) * button->devicePixelRatioF());
            pixmap.setDevicePixelRatio(button->devicePixelRatioF());
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            paintFontIcon(painter, entry->icon, QRectF(0, 0, 16, 16), colour);
            painter.end();
            button->setIcon(QIcon(pixmap));
            button->setIconSize(QSize(16, 16));
        }
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: rgba(%1,%2,%3,18); color: %4; border: 1px "
                           "solid rgba(%1,%2,%3,64); border-radius: 12px; font-size: 13px; "
                           "font-weight: 600; }")
                .arg(colour.red())
                .arg(colour.green())
                .arg(colour.blue())
                .arg(colour.name()));
        const std::string target = slug;
        // The calculator opens as the tool it is, built by its own registration; without one the
        // launcher refuses it with the unavailable-tool dialog.
        QObject::connect(button, &QPushButton::clicked, button, [this, target] {
            if (!screen()) return;
            openToolWithPayload(screen(), target, toolRegistry().builderFor(target));
        });
        return button;
    };
    auto* tiles = rowOf({tile("tw-inheritance-muslim", "মুসলিম ফারায়েজ", QColor(0x05, 0x96, 0x69),
                              "inheritance-muslim"),
                         tile("tw-inheritance-hindu", "হিন্দু আইন বন্টন", QColor(0xEA, 0x58, 0x0C),
                              "inheritance-hindu")},
                        10);
    auto* content = columnOf({label(q("উত্তরাধিকার বন্টন ক্যালকুলেটর"), 15, 600, kInk), tiles}, 10);
    auto* card = new ToolCard(content, QMargins(14, 14, 14, 14));
    card->setObjectName(QStringLiteral("tw-inheritance-card"));
    return card;
}

QWidget* TwPageState::buildSidesStep() {
    auto* notice =
        new NoticeBox(q("ফুট ও ইঞ্চিতে দশমিক ফরম্যাটে মান দিন। যেমন: ১২০.১১ মানে ১২০ ফুট ১১ ইঞ্চি।"),
                      namedFontIcon("lightbulb", kBlue, 24), kBlue, QColor(0xEF, 0xF6, 0xFF));
    notice->setObjectName(QStringLiteral("tw-sides-notice"));

    auto* progressText =
        label(QString(), 13, 600, QColor(0x1E, 0x3A, 0x8A), QStringLiteral("tw-sides-progress"));
    auto* percentText = label(QString(), 13, 700, kBlue, QStringLiteral("tw-sides-percent"));
    percentText->setWordWrap(false);
    auto* bar = new QProgressBar();
    bar->setObjectName(QStringLiteral("tw-sides-bar"));
    // One unit for each side, so three filled sides show the bar at 3 of 4 and the text at 25 * 3
    // = 75 percent.
    bar->setRange(0, 4);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    auto* progressRow = new QWidget();
    auto* progressLayout = new QHBoxLayout(progressRow);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addWidget(progressText, 1);
    progressLayout->addWidget(percentText);
    QWidget* progressBox =
        boxed(columnOf({progressRow, bar}, 6), QColor(0xEF, 0xF6, 0xFF), QColor(0xDB, 0xEA, 0xFE),
              11, QStringLiteral("tw-sides-progress-box"));
    addRefresher([this, progressText, percentText, bar] {
        const int n = twFilledSideCount(solver_);
        progressText->setText(q("বাহু সম্পন্ন ") + q(formatBengaliNumber(n)) + q("/৪"));
        percentText->setText(q(formatBengaliNumber(25 * n)) + QStringLiteral("%"));
        bar->setValue(n);
    });

    // One cell of the grid: the caption, the field and below it the length as the solver
    // understood it. The lower line shows the user that 120.11 was read as 120 feet 11 inches and
    // not as a decimal fraction.
    auto sideInput = [this](const char* key, const char* caption) {
        const std::string side = key;
        // The merge key is built from the same key as the field, which is what makes
        // syncTwInputFields skip it while the user types.
        QWidget* field =
            numberField(side, q("০.০"), kIndigo, [this, side](const std::string& text) {
                applyTwEdit([side, text](TwSolver& solver) { setTwSideInput(solver, side, text); },
                            "in-" + side);
            });
        auto* length =
            label(QString(), 12, 600, kBlue, QStringLiteral("tw-side-length-") + q(side));
        length->setAlignment(Qt::AlignHCenter);
        addRefresher([this, length, side] {
            length->setText(q(twFormatFeetInches(solver_.state.side(side))));
        });
        return columnOf({label(q(caption), 13, 700, kInk), field, length}, 4);
    };
    auto* grid = new QWidget();
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setHorizontalSpacing(12);
    gridLayout->setVerticalSpacing(8);
    gridLayout->addWidget(sideInput("N", "উত্তর বাহু (N)"), 0, 0);
    gridLayout->addWidget(sideInput("S", "দক্ষিণ বাহু (S)"), 0, 1);
    gridLayout->addWidget(sideInput("E", "পূর্ব বাহু (E)"), 1, 0);
    gridLayout->addWidget(sideInput("W", "পশ্চিম বাহু (W)"), 1, 1);

    auto* next = new ToolPrimaryButton(
        q("হিসাব পদ্ধতি বাছুন"), glyphIcon(KitGlyph::forward, Qt::white),
        [this] { applyTwEdit([](TwSolver& solver) { proceedToTwMethod(solver); }); }, kBlue);
    next->setObjectName(QStringLiteral("tw-next-method"));
    // The button is faded until all four sides are filled. It stays tappable, so proceedToTwMethod
    // also has to cope with missing sides.
    addRefresher([this, next] { setDimmed(next, twFilledSideCount(solver_) < 4, 0.6); });

    return twStepCard({notice, progressBox, grid, next}, "edit", q("চার বাহুর পরিমাপ"), q("ধাপ ১"),
                      QStringLiteral("tw-sides-card"));
}

QWidget* TwPageState::buildMethodStep() {
    // The choices are read while the step is built, so each value used this way has to be part of
    // structureKey; without it a tap would change the work and leave the old chips on the page.
    // Lengths and readiness, which change with typing, are written by refreshers instead.
    const TwWorkState& s = solver_.state;
    std::vector<QWidget*> children;

    struct MethodCard {
        const char* method;
        const char* title;
        const char* subtitle;
        TwSymbol symbol;
    };
    // The tie-line method has no card here. It is reached by a button under the diagonal method,
    // and while it is in use none of the four cards is marked.
    const MethodCard cards[] = {{"diag", "কর্ণ দিয়ে নির্ভুল", "একটি কর্ণের মাপ", TwSymbol::ruler},
                                {"angle", "কোণ দিয়ে", "একটি ভেতরের কোণ", TwSymbol::triangle},
                                {"brahmagupta", "ব্রহ্মগুপ্ত", "বৃত্তীয় চতুর্ভুজ", TwSymbol::circle},
                                {"average", "গড়", "দ্রুত আনুমানিক", TwSymbol::balance}};
    auto* grid = new QWidget();
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(7);
    int position = 0;
    for (const MethodCard& card : cards) {
        const std::string method = card.method;
        const bool selected = s.diagMethod == method;
        std::vector<QWidget*> lines;
        if (method == "diag") {
            QLabel* badge =
                label(q("সুপারিশকৃত"), 11, 700, Qt::white, QStringLiteral("tw-method-recommended"));
            badge->setWordWrap(false);
            badge->setStyleSheet(
                QStringLiteral("background: #059669; border-radius: 6px; padding: 1px 6px;"));
            lines.push_back(badge);
        }
        auto* symbol = new TwSymbolMark(card.symbol, selected ? kBlue : kGrey, 22);
        symbol->setObjectName(QStringLiteral("tw-method-icon-") + q(method));
        lines.push_back(symbol);
        lines.push_back(
            label(q(card.title), 14, 700, selected ? QColor(0x1E, 0x3A, 0x8A) : kSlate));
        lines.push_back(label(q(card.subtitle), 12, 400, kGrey));
        QWidget* column = columnOf(lines, 3);
        // The badge and the symbol keep their own width at the card's start.
        for (QWidget* line : lines) {
            // The last two lines are the title and the subtitle, which keep the full width so that
            // they can wrap. What stands before them, the symbol and for the diagonal method also
            // the badge, is set to the left.
            if (line != lines.back() && line != lines[lines.size() - 2])
                column->layout()->setAlignment(line, Qt::AlignLeft);
        }
        auto* tile = new TwMethodCard(column, selected, [this, method] {
            applyTwEdit([method](TwSolver& solver) { setTwDiagMethod(solver, method); });
        });
        tile->setObjectName(QStringLiteral("tw-method-") + q(method));
        tile->setMinimumHeight(76);
        // Counts row by row over two columns: positions 0 and 1 fill the first row, 2 and 3 the
        // second.
        gridLayout->addWidget(tile, position / 2, position % 2);
        ++position;
    }
    children.push_back(grid);

    // These two methods work from the four sides alone, so the step offers an explanation where
    // the others have an input.
    if (s.diagMethod == "brahmagupta" || s.diagMethod == "average") {
        const bool brahma = s.diagMethod == "brahmagupta";
        std::vector<QWidget*> lines;
        lines.push_back(
            label(q(brahma ? "ব্রহ্মগুপ্ত পদ্ধতি নির্বাচন করেছেন" : "গড় পদ্ধতি নির্বাচন করেছেন"), 14, 600,
                  QColor(0x78, 0x35, 0x0F)));
        lines.push_back(
            label(q(brahma ? "কর্ণ বা কোণ লাগবে না। কেবল বৃত্তীয় চতুর্ভুজে ফল নির্ভুল; অন্য আকৃতিতে ফল "
                             "অনুমানভিত্তিক হতে পারে।"
                           : "কর্ণ বা কোণ লাগবে না। এটি আনুমানিক জরিপ পদ্ধতি; অনিয়মিত চতুর্ভুজে ত্রুটি "
                             "বেশি হতে পারে।"),
                  13, 400, QColor(0x78, 0x35, 0x0F)));
        auto* link = new QPushButton(q("সূত্র ও ব্যবহারবিধি দেখুন"));
        link->setObjectName(QStringLiteral("tw-formula-link"));
        link->setFlat(true);
        link->setStyleSheet(QStringLiteral(
            "QPushButton { color: #2563EB; text-decoration: underline; border: none; "
            "text-align: left; }"));
        QObject::connect(link, &QPushButton::clicked, link, [this] { toggleFormulaHelp(); });
        lines.push_back(link);
        if (showFormulaHelp_) {
            lines.push_back(boxed(
                label(q(brahma ? "সূত্র: √[(s−a)(s−b)(s−c)(s−d)], যেখানে s=(a+b+c+d)/2। বিপরীত দুই "
                                 "কোণের যোগ ১৮০° "
                                 "হলে (cyclic quadrilateral) এই সূত্র নির্ভুল।"
                               : "সূত্র: [(উত্তর+দক্ষিণ)/2] × [(পূর্ব+পশ্চিম)/2]। প্রায় আয়তাকার/সুষম জমিতে "
                                 "ব্যবহারযোগ্য; বাঁকা বা অত্যন্ত অনিয়মিত চতুর্ভুজে ব্যবহার করবেন না।"),
                      13, 400, kInk, QStringLiteral("tw-formula-text")),
                Qt::white, QColor(0xFD, 0xE6, 0x8A), 11));
        }
        children.push_back(boxed(columnOf(lines, 6), QColor(0xFF, 0xFB, 0xEB),
                                 QColor(0xFD, 0xE6, 0x8A), 11, QStringLiteral("tw-formula-box")));
    } else if (s.diagMethod == "diag") {
        std::vector<QWidget*> chips;
        for (const char* choice : {"X", "Y"}) {
            const std::string c = choice;
            auto* chip = new TwChip(
                q(c == "X" ? "X কর্ণ (AC)" : "Y কর্ণ (BD)"), QStringLiteral("tw-diag-choice-") + q(c),
                [this, c] { applyTwEdit([c](TwSolver& solver) { setTwDiagChoice(solver, c); }); });
            chip->setMarked(s.diagChoice == c);
            chips.push_back(chip);
        }
        children.push_back(rowOf(chips, 8));
        children.push_back(
            numberField("diag", q("কর্ণের মাপ দিন"), kIndigo, [this](const std::string& text) {
                applyTwEdit([text](TwSolver& solver) { setTwDiagonalInput(solver, text); },
                            "in-diag");
            }));
        auto* length = label(QString(), 12, 600, kBlue, QStringLiteral("tw-diag-length"));
        length->setAlignment(Qt::AlignHCenter);
        addRefresher(
            [this, length] { length->setText(q(twFormatFeetInches(solver_.diagonalLength()))); });
        children.push_back(length);
        auto* tie = new ToolSecondaryButton(
            q("কর্ণ মাপা সম্ভব নয়? (টাই-লাইন)"),
            twSymbolIcon(TwSymbol::building, QColor(0xD9, 0x77, 0x06)),
            [this] { applyTwEdit([](TwSolver& solver) { setTwDiagMethod(solver, "tieLine"); }); },
            QColor(0xD9, 0x77, 0x06));
        tie->setObjectName(QStringLiteral("tw-to-tieline"));
        children.push_back(tie);
    } else if (s.diagMethod == "angle") {
        std::vector<QWidget*> chips;
        for (const char* corner : {"A", "B", "C", "D"}) {
            const std::string c = corner;
            auto* chip = new TwChip(q(c), QStringLiteral("tw-angle-corner-") + q(c), [this, c] {
                applyTwEdit([c](TwSolver& solver) { setTwAngleCorner(solver, c); });
            });
            chip->setMarked(s.angleCorner == c);
            chips.push_back(chip);
        }
        children.push_back(rowOf(chips, 6));
        children.push_back(
            numberField("angle", q("ডিগ্রি (যেমন: ৯০.০)"), kIndigo, [this](const std::string& text) {
                applyTwEdit([text](TwSolver& solver) { setTwAngleInput(solver, text); },
                            "in-angle");
            }));
        auto* back = methodTextButton(q("← কর্ণ পদ্ধতিতে ফিরে যান"),
                                      QStringLiteral("tw-back-to-diag"));
        QObject::connect(back, &QPushButton::clicked, back, [this] {
            applyTwEdit([](TwSolver& solver) { setTwDiagMethod(solver, "diag"); });
        });
        children.push_back(back);
    } else if (s.diagMethod == "tieLine") {
        children.push_back(
            boxed(columnOf({label(q("টাই-লাইন পদ্ধতি"), 14, 600, QColor(0x78, 0x35, 0x0F)),
                            label(q("যেকোনো একটি কোণা থেকে দুই পাশের বাহু বরাবর যতটুকু পরিমাপ করা যায় "
                                    "(a ও b) সেই দুই বিন্দুর "
                                    "মধ্যে একটি তৃতীয় পরিমাপ (c = টাই-লাইন) নিন।"),
                                  13, 400, QColor(0x78, 0x35, 0x0F))},
                           4),
                  QColor(0xFF, 0xFB, 0xEB), QColor(0xFD, 0xE6, 0x8A), 11));
        children.push_back(label(q("কোণা নির্বাচন করুন:"), 13, 700, kInk));
        std::vector<QWidget*> chips;
        for (const char* corner : {"A", "B", "C", "D"}) {
            const std::string c = corner;
            auto* chip = new TwChip(q(c), QStringLiteral("tw-tie-corner-") + q(c), [this, c] {
                applyTwEdit([c](TwSolver& solver) { setTwTieLineCorner(solver, c); });
            });
            chip->setMarked(s.tieLineCorner == c);
            chips.push_back(chip);
        }
        children.push_back(rowOf(chips, 6));
        // The corner's two sides and the tie-line between their ends, drawn 24 : 11 over the
        // caption that names them.
        auto* diagram = new TwTieLineCornerDiagram(s.tieLineCorner);
        diagram->setObjectName(QStringLiteral("tw-tie-diagram"));
        // Layouts ask a widget for a height that suits its width only when its policy says so;
        // without the flag the diagram would not keep its proportions as the page changes width.
        QSizePolicy diagramPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        diagramPolicy.setHeightForWidth(true);
        diagram->setSizePolicy(diagramPolicy);
        QLabel* caption = label(q(twTieLineCaption(s.tieLineCorner)), 12, 600, kSlate,
                                QStringLiteral("tw-tie-caption"));
        children.push_back(boxed(columnOf({diagram, caption}, 6), QColor(0xF1, 0xF5, 0xF9),
                                 QColor(0xE2, 0xE8, 0xF0), 11,
                                 QStringLiteral("tw-tie-diagram-box")));
        const TwTieLineCornerInfo info = twTieLineCornerInfo(s.tieLineCorner);
        struct TieInput {
            const char* key;
            std::string caption;
            QColor colour;
        };
        // The captions of a and b name the sides that meet at the chosen corner, so they change
        // with it; the third is the tie-line itself. Each colour runs through caption, field and
        // length, which lets the user follow one measure.
        const TieInput inputs[] = {{"tlA", "a — " + info.sideA, kBlue},
                                   {"tlB", "b — " + info.sideB, QColor(0x05, 0x96, 0x69)},
                                   {"tlC", "c (টাই-লাইন)", QColor(0xD9, 0x77, 0x06)}};
        std::vector<QWidget*> columns;
        for (const TieInput& input : inputs) {
            const std::string key = input.key;
            auto* caption = label(q(input.caption), 12, 600, input.colour,
                                  QStringLiteral("tw-tie-label-") + q(key));
            caption->setAlignment(Qt::AlignHCenter);
            QWidget* field =
                numberField(key, q("০.০"), input.colour, [this, key](const std::string&) {
                    // All three measures go to the solver together, whichever field changed, so
                    // the callback's own text is not used and the three controllers are read
                    // instead. The controller must already hold the new text when onChanged is
                    // called. The merge key still names the edited field, so the other two are
                    // synced and this one is left alone.
                    const std::string a = inputField("tlA")->value().toStdString();
                    const std::string b = inputField("tlB")->value().toStdString();
                    const std::string c = inputField("tlC")->value().toStdString();
                    applyTwEdit(
                        [a, b, c](TwSolver& solver) { setTwTieLineInputs(solver, a, b, c); },
                        "in-" + key);
                });
            auto* length =
                label(QString(), 12, 600, input.colour, QStringLiteral("tw-tie-length-") + q(key));
            length->setAlignment(Qt::AlignHCenter);
            addRefresher([this, length, key] {
                const TwTieLine& t = solver_.state.tieLine;
                const double value = key == "tlA" ? t.a : key == "tlB" ? t.b : t.c;
                length->setText(q(twFormatFeetInches(value)));
            });
            columns.push_back(columnOf({caption, field, length}, 4));
        }
        children.push_back(rowOf(columns, 8));
        auto* back = methodTextButton(q("← সরাসরি কর্ণ পদ্ধতিতে ফিরে যান"),
                                      QStringLiteral("tw-back-to-diag"));
        QObject::connect(back, &QPushButton::clicked, back, [this] {
            applyTwEdit([](TwSolver& solver) { setTwDiagMethod(solver, "diag"); });
        });
        children.push_back(back);
    }

    auto* readinessTitle = label(QString(), 14, 700, kGreen, QStringLiteral("tw-readiness-title"));
    auto* readinessDetail = label(QString(), 12, 400, kGrey, QStringLiteral("tw-readiness-detail"));
    auto* readinessBox = new QFrame();
    readinessBox->setObjectName(QStringLiteral("tw-readiness"));
    auto* readinessLayout = new QVBoxLayout(readinessBox);
    readinessLayout->setContentsMargins(12, 10, 12, 10);
    auto* readinessIcon = new QLabel();
    readinessIcon->setObjectName(QStringLiteral("tw-readiness-icon"));
    readinessIcon->setFixedSize(18, 18);
    auto* readinessHead = new QHBoxLayout();
    readinessHead->setContentsMargins(0, 0, 0, 0);
    readinessHead->setSpacing(6);
    readinessHead->addWidget(readinessIcon, 0, Qt::AlignVCenter);
    readinessHead->addWidget(readinessTitle, 1);
    readinessLayout->addLayout(readinessHead);
    readinessLayout->addWidget(readinessDetail);
    children.push_back(readinessBox);
    auto* next = new ToolPrimaryButton(
        q("ক্ষেত্রফল দেখুন"), glyphIcon(KitGlyph::forward, Qt::white),
        [this] { applyTwEdit([](TwSolver& solver) { proceedToTwArea(solver); }); }, kBlue);
    next->setObjectName(QStringLiteral("tw-next-area"));
    children.push_back(next);
    // Asks for the readiness once and lets it drive all of the box: icon, texts, colours and the
    // fading of the next button. The faded button can still be tapped, which leads to
    // proceedToTwArea.
    addRefresher([this, readinessIcon, readinessTitle, readinessDetail, readinessBox, next] {
        const TwReadiness r = checkTwMethodReadiness(solver_);
        const QColor tone = r.ok ? kGreen : QColor(0x9A, 0x34, 0x12);
        const char* glyph = r.ok ? "check_circle" : "info";
        showSign(readinessIcon, QString::fromLatin1(glyph), 18, tone);
        readinessIcon->setProperty("iconName", QString::fromLatin1(glyph));
        readinessTitle->setText(q(r.title));
        readinessDetail->setText(q(r.detail));
        readinessBox->setProperty("ok", r.ok);
        // The title's colour is set by a style sheet of its own: a palette set on the title would
        // be put back, when the box's sheet restyles it, to the one of its first state.
        readinessTitle->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name()));
        readinessBox->setStyleSheet(
            r.ok ? QStringLiteral("QFrame#tw-readiness { background: #ECFDF5; border: 1px solid "
                                  "#A7F3D0; border-radius: 11px; }")
                 : QStringLiteral("QFrame#tw-readiness { background: #FFF7ED; border: 1px solid "
                                  "#FED7AA; border-radius: 11px; }"));
        setDimmed(next, !r.ok, 0.6);
    });

    return twStepCard(children, "explore", q("হিসাব পদ্ধতি নির্ধারণ"), q("ধাপ ২"),
                      QStringLiteral("tw-method-card"));
}

QWidget* TwPageState::buildAreaStep() {
    // Nothing is typed in this step. The tiles, the note and the buttons are built once and the
    // refreshers write the results, so an undo shows up here without new widgets.
    struct Tile {
        const char* key;
        const char* unit;
        QColor colour;
    };
    const Tile tiles[] = {{"shatak", "শতক", kBlue},
                          {"acre", "একর", QColor(0x05, 0x96, 0x69)},
                          {"sqft", "বর্গফুট", QColor(0xD9, 0x77, 0x06)}};
    std::vector<QWidget*> tileWidgets;
    for (const Tile& tile : tiles) {
        auto* value = new TwFittedValue();
        value->setObjectName(QStringLiteral("tw-tile-") + q(tile.key));
        QFont valueFont = value->font();
        // The size in pixels is what TwFittedValue scales down from, so it must not be set in
        // points.
        valueFont.setPixelSize(19);
        valueFont.setWeight(QFont::Bold);
        value->setFont(valueFont);
        QPalette valuePalette = value->palette();
        valuePalette.setColor(QPalette::WindowText, tile.colour);
        value->setPalette(valuePalette);
        const std::string key = tile.key;
        addRefresher([this, value, key] {
            // A shatak is 435.6 square feet and an acre 43,560, so 8712 square feet read as 20
            // shatak or 0.2 acre. The acre is shown with four decimals, the others with three.
            const double area = solver_.state.areaSqft;
            const std::string text = key == "shatak" ? formatBengaliFixed(3, area / 435.6)
                                     : key == "acre" ? formatBengaliFixed(4, area / 43560.0)
                                                     : formatBengaliFixed(3, area);
            value->setText(q(text));
        });
        // A vertical tint of the tile's colour, 8 % at the top to 3 % at the bottom, over white.
        auto* box = new QFrame();
        const QString boxKey = QStringLiteral("tw-tile-box-") + q(tile.key);
        box->setObjectName(boxKey);
        // Mixes the colour with white by hand: a red of 37 at a share of 0.08 becomes 255 + (37 -
        // 255) * 0.08, rounded to 238. The result is an opaque colour, so nothing under the tile
        // shows through.
        const auto tint = [&tile](double share) {
            const auto mix = [share](int c) { return int(std::lround(255 + (c - 255) * share)); };
            return QColor(mix(tile.colour.red()), mix(tile.colour.green()), mix(tile.colour.blue()))
                .name();
        };
        box->setStyleSheet(
            QStringLiteral("QFrame#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                           "stop:0 %2, stop:1 %3); border: 1px solid #E0E3DE; "
                           "border-radius: 13px; }")
                .arg(boxKey, tint(0.08), tint(0.03)));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 10, 12, 10);
        boxLayout->addWidget(columnOf({label(q(tile.unit), 12, 600, kGrey), value}, 4));
        tileWidgets.push_back(box);
    }
    auto* tileRow = rowOf(tileWidgets, 7);

    auto* note = label(QString(), 13, 400, kGreen, QStringLiteral("tw-area-note"));
    // The label reads HTML because its first words are bold, so both texts are escaped before they
    // are put in; a "<" in them would otherwise be taken as a tag. The unescaped wording is kept
    // in the "plain" property.
    note->setTextFormat(Qt::RichText);
    auto* noteBox = new QFrame();
    noteBox->setObjectName(QStringLiteral("tw-area-note-box"));
    auto* noteLayout = new QHBoxLayout(noteBox);
    noteLayout->setContentsMargins(12, 10, 12, 10);
    noteLayout->setSpacing(8);
    QLabel* noteIcon = twIconLabel("check_circle", kGreen, 18, QStringLiteral("tw-area-note-icon"));
    noteLayout->addWidget(noteIcon, 0, Qt::AlignTop);
    noteLayout->addWidget(note, 1);
    addRefresher([this, note, noteBox, noteIcon] {
        const auto [lead, text] = twAreaMethodNote(solver_);
        note->setText(
            QStringLiteral("<b>%1</b>%2").arg(q(lead).toHtmlEscaped(), q(text).toHtmlEscaped()));
        note->setProperty("plain", q(lead) + q(text));
        // The average method gives an estimate, so its note turns amber; the other methods keep
        // the green.
        const bool average = solver_.state.diagMethod == "average";
        noteBox->setProperty("tone", average ? QStringLiteral("amber") : QStringLiteral("green"));
        noteIcon->setPixmap(
            namedFontIcon("check_circle", average ? kAmber : kGreen, 18).pixmap(18, 18));
        QPalette palette = note->palette();
        palette.setColor(QPalette::WindowText, average ? QColor(0x78, 0x35, 0x0F) : kGreen);
        note->setPalette(palette);
        noteBox->setStyleSheet(
            average
                ? QStringLiteral("QFrame#tw-area-note-box { background: #FFFBEB; border: 1px solid "
                                 "#FDE68A; border-radius: 11px; }")
                : QStringLiteral("QFrame#tw-area-note-box { background: #ECFDF5; border: 1px solid "
                                 "#A7F3D0; border-radius: 11px; }"));
    });

    // Makes the handler for a button that leads to another step. It returns a closure that owns
    // its target, so the three buttons share one way of moving: through an edit, like the chips of
    // the step bar.
    auto step = [this](int target) {
        return [this, target] { applyTwEdit([target](TwSolver& s) { goToTwStep(s, target); }); };
    };
    auto* fix =
        new ToolSecondaryButton(q("সংশোধন"), namedFontIcon("edit", kIndigo, 24), step(2), kIndigo);
    fix->setObjectName(QStringLiteral("tw-area-fix"));
    auto* report = new ToolSecondaryButton(q("রিপোর্ট"), glyphIcon(KitGlyph::document, kIndigo),
                                           step(5), kIndigo);
    report->setObjectName(QStringLiteral("tw-area-report"));
    auto* divide = new ToolPrimaryButton(q("বন্টন করুন"), namedFontIcon("content_cut", Qt::white, 24),
                                         step(4), kBlue);
    divide->setObjectName(QStringLiteral("tw-area-divide"));

    return twStepCard({tileRow, noteBox, rowOf({fix, report}, 10), divide}, "check_circle",
                      q("ক্ষেত্রফল ও ফলাফল"), q("ধাপ ৩"), QStringLiteral("tw-area-card"));
}

// ---- division step ----

QWidget* TwPageState::buildDivisionStep() {
    TwDivisionStepActions actions;
    actions.panel.applyEdit = [this](const std::function<void(TwSolver&)>& edit,
                                     const std::optional<std::string>& mergeKey) {
        applyTwEdit(edit, mergeKey);
    };
    actions.panel.openPartEditor = [this](int index) { openTwPartEditor(index); };
    actions.panel.output = [this](const std::string& kind) { runTwDivisionOutput(kind); };
    actions.panel.next = [this] { applyTwEdit([](TwSolver& solver) { goToTwStep(solver, 5); }); };
    actions.toggleDetails = [this] { toggleDivisionDetails(); };
    auto* view = new TwDivisionStepView(solver_, std::move(actions));
    addRefresher([this, view] { view->refresh(revision_, showDivisionDetails_); });
    return view;
}

void TwPageState::toggleDivisionDetails() {
    showDivisionDetails_ = !showDivisionDetails_;
    rebuild();
}

// Old messages are cleared first, so a toast shown here gives the reason of this check. The caller
// gets the answer after the user has been told.
bool TwPageState::checkTwOutputReady() {
    solver_.messages.clear();
    const bool ready = validateTwOutput(solver_);
    showTwSolverMessages();
    return ready;
}

void TwPageState::runTwDivisionOutput(const std::string& kind) {
    if (divisionOutput_) divisionOutput_(kind);
}

void TwPageState::openTwPartEditor(int index) {
    if (!screen()) return;
    // An index outside the owners opens nothing.
    if (index < 0 || index >= solver_.ensureTwDivisionSpec().count) return;
    auto builder = [this, index](QWidget* parent) -> QWidget* {
        // The callbacks need the dialog before it exists, so they share a pointer that is filled
        // once the editor is built. It is a QPointer: when the dialog has been deleted meanwhile
        // it reads as null and nothing is closed.
        auto holder = std::make_shared<QPointer<QWidget>>();
        QWidget* body = buildTwPartEditor(
            solver_, index,
            [this, index, holder](const TwPartEditorValues& values) {
                applyTwEdit([index, values](TwSolver& solver) {
                    applyTwPartEditor(solver, index, values);
                });
                if (*holder) framework::closeModal(*holder);
            },
            [holder] {
                if (*holder) framework::closeModal(*holder);
            },
            parent);
        *holder = body;
        return body;
    };
    showLightThemedDialogFor<bool>(screen(), builder);
}

// ---- reports ----

QWidget* TwPageState::buildReportStep() {
    // The flag handed to showTwReportSheet tells the instant report from the other one; the page
    // menu opens the instant one with true.
    QWidget* body = twReportStepBody(solver_, [this](bool instant) { showTwReportSheet(instant); });
    return twStepCard({body}, "description", q("রিপোর্ট"), q("ধাপ ৫"),
                      QStringLiteral("tw-report-card"));
}

// ---- end of reports ----

// ---- settings ----

void TwPageState::openTwSettings() {
    if (!screen()) return;
    // A working copy for the dialog. Controls write into it and the solver keeps its settings
    // until the dialog returns a result, so closing without saving changes nothing on the page.
    // Sizes stay as typed text here, since a half-typed number is not yet a usable value.
    struct Working {
        TwDisplaySettings settings;
        std::array<std::string, 5> sizes;
    };
    auto working = std::make_shared<Working>();
    working->settings = solver_.settings.copy();
    // The texts follow the order of kTwSizeKeys, as do the labels and fields below;
    // readTwSizeFields gets them by position. The array holds five, so the key list may not grow
    // past it.
    for (std::size_t i = 0; i < kTwSizeKeys.size(); ++i) {
        working->sizes[i] = formatBengaliNumber(twSizeField(working->settings, kTwSizeKeys[i].key));
    }
    auto builder = [this, working](QWidget* parent) -> QWidget* {
        const TwDialogFrame frame = buildTwDialogFrame(
            parent, QStringLiteral("tw-settings-dialog"), kBlue, "settings", q("সেটিংস"),
            QStringLiteral("tw-settings-title"), QStringLiteral("tw-settings-close"));
        QWidget* body = frame.dialog;
        QVBoxLayout* column = frame.column;
        column->setSpacing(8);

        auto readSizes = [working] {
            working->settings = readTwSizeFields(working->settings, working->sizes);
        };

        column->addWidget(label(q("ক্ষেত্রফলের একক প্রদর্শন"), 14, 700, kInk));
        // Builds a unit box for one field of the settings, named by a member pointer, so both
        // units share the code. Only the second unit may be "none"; the first has no such entry.
        auto unitBox = [working](const char* key, bool withNone,
                                 std::string TwDisplaySettings::*field) {
            auto* box = new QComboBox();
            box->setObjectName(QString::fromLatin1(key));
            if (withNone) box->addItem(q("প্রয়োজন নেই"), QStringLiteral("none"));
            box->addItem(q("শতক"), QStringLiteral("shatak"));
            box->addItem(q("একর"), QStringLiteral("acre"));
            box->addItem(q("বর্গফুট"), QStringLiteral("sqft"));
            // The stored unit is selected before the signal is connected, so filling the box does
            // not write to the working copy. A unit that the box does not offer leaves its first
            // entry shown.
            const int index = box->findData(q(working->settings.*field));
            if (index >= 0) box->setCurrentIndex(index);
            QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, working, field](int) {
                working->settings.*field = box->currentData().toString().toStdString();
            });
            return box;
        };
        column->addWidget(label(q("প্রথম একক"), 12, 600, kSlate));
        column->addWidget(unitBox("tw-settings-unit1", false, &TwDisplaySettings::areaUnit1));
        column->addWidget(label(q("দ্বিতীয় একক"), 12, 600, kSlate));
        column->addWidget(unitBox("tw-settings-unit2", true, &TwDisplaySettings::areaUnit2));

        column->addWidget(label(q("ফন্ট ও সাইজ কন্ট্রোল"), 14, 700, kInk));
        const char* sizeLabels[] = {"বাহুর সাইজ", "কর্ণের সাইজ", "নাম/ক্ষেত্রফল সাইজ", "কোণার সাইজ",
                                    "চাঁদার সাইজ (Arc)"};
        for (std::size_t i = 0; i < kTwSizeKeys.size(); ++i) {
            auto* row = new QHBoxLayout();
            row->addWidget(label(q(sizeLabels[i]), 13, 600, kSlate), 1);
            TwNumberFieldOptions options;
            options.text = q(working->sizes[i]);
            options.key =
                QStringLiteral("tw-settings-size-") + QString::fromLatin1(kTwSizeKeys[i].key);
            options.onChanged = [working, i](const QString& text) {
                working->sizes[i] = text.toStdString();
            };
            auto* field = new TwNumberField(std::move(options));
            field->setFixedWidth(110);
            row->addWidget(field);
            column->addLayout(row);
        }

        column->addWidget(label(q("কালার কন্ট্রোল"), 14, 700, kInk));
        struct ColourRow {
            const char* key;
            const char* text;
            std::string TwDisplaySettings::*field;
        };
        const ColourRow rows[] = {{"lineCol", "লাইন কালার", &TwDisplaySettings::lineCol},
                                  {"diagCol", "কর্ণ কালার", &TwDisplaySettings::diagCol},
                                  {"arcLineCol", "চাঁদার কালার", &TwDisplaySettings::arcLineCol},
                                  {"arcBgCol", "চাঁদার ব্যাকগ্রাউন্ড", &TwDisplaySettings::arcBgCol}};
        for (const ColourRow& row : rows) {
            column->addWidget(label(q(row.text), 12, 600, kSlate));
            auto* swatches = new QWidget();
            // As many swatches on a line as the dialog's width holds, the rest on the next.
            auto* grid = new kit::WrapLayout(swatches, 6, 6, Qt::AlignLeft);
            grid->setContentsMargins(0, 0, 0, 0);
            // Shared and empty at first: refresh is made before the buttons are, and sees them
            // through the shared list once the loop below has added them.
            auto buttons = std::make_shared<std::vector<QPushButton*>>();
            auto field = row.field;
            auto refresh = [working, buttons, field] {
                // The stored colour is put into lower case before the comparison, so the swatch
                // list has to be written in lower case too. A colour that is not among the
                // swatches leaves the row without a mark.
                const QString current = q(working->settings.*field).toLower();
                for (std::size_t k = 0; k < buttons->size(); ++k) {
                    const bool marked = current == QString::fromLatin1(twSwatchColours[k]);
                    QPushButton* b = (*buttons)[k];
                    b->setProperty("marked", marked);
                    // The circle is 30 across whatever its ring: the sheet's sizes count
                    // inside the border.
                    const int ring = marked ? 3 : 1;
                    // Ring and inner size add up to 30: a marked swatch has 3 + 24 + 3, the others
                    // 1 + 28 + 1.
                    b->setStyleSheet(
                        QStringLiteral("QPushButton { background: %1; border: %2px solid %3; "
                                       "border-radius: 15px; min-width: %4px; max-width: %4px; "
                                       "min-height: %4px; max-height: %4px; padding: 0; }")
                            .arg(twColourFromHex(twSwatchColours[k]).name())
                            .arg(ring)
                            .arg(marked ? QStringLiteral("#4F46E5") : QStringLiteral("#CBD5E1"))
                            .arg(30 - 2 * ring));
                }
            };
            for (std::size_t k = 0; k < twSwatchColours.size(); ++k) {
                auto* b = new QPushButton();
                b->setObjectName(
                    QStringLiteral("tw-swatch-%1-%2").arg(QString::fromLatin1(row.key)).arg(k));
                b->setFixedSize(30, 30);
                const std::string colour = twSwatchColours[k];
                QObject::connect(b, &QPushButton::clicked, b, [working, field, colour, refresh] {
                    working->settings.*field = colour;
                    refresh();
                });
                buttons->push_back(b);
                grid->addWidget(b);
            }
            refresh();
            column->addWidget(swatches);
        }

        auto* save = new ToolPrimaryButton(
            q("সেভ করুন"), namedFontIcon("save", Qt::white, 24),
            [body, working, readSizes] {
                // The typed sizes are read first, because closing hands the working settings over
                // as the result and they would otherwise miss the last changes.
                readSizes();
                framework::closeModal(body, working->settings);
            },
            kBlue);
        save->setObjectName(QStringLiteral("tw-settings-save"));
        column->addWidget(save);
        auto* exportButton = new ToolSecondaryButton(
            q("এক্সপোর্ট"), namedFontIcon("download", kIndigo, 24),
            [this, working, readSizes] {
                readSizes();
                exportTwSettings(working->settings);
            },
            kIndigo);
        exportButton->setObjectName(QStringLiteral("tw-settings-export"));
        // Picking a file may take as long as the user likes, and the dialog can be closed
        // meanwhile. The guarded pointer then reads as null and the answer is dropped.
        QPointer<QWidget> alive(body);
        auto* reload = new ToolSecondaryButton(
            q("রিলোড"), namedFontIcon("upload", kIndigo, 24),
            [this, alive] {
                restoreTwSettings().then([alive](const std::optional<TwDisplaySettings>& restored) {
                    // The restored settings are returned as the dialog's result, so they are
                    // applied and stored in the same way as saved ones.
                    if (restored && alive) framework::closeModal(alive, *restored);
                });
            },
            kIndigo);
        reload->setObjectName(QStringLiteral("tw-settings-reload"));
        // The two backup buttons share the row under the save button in equal halves.
        for (QWidget* half : {static_cast<QWidget*>(exportButton), static_cast<QWidget*>(reload)})
            half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        column->addWidget(rowOf({exportButton, reload}, 10));
        return body;
    };
    showLightThemedDialogFor<TwDisplaySettings>(screen(), builder, twDialogFrame())
        .then(guarded([this](const std::optional<TwDisplaySettings>& result) {
            if (result) applyTwSettings(*result);
        }));
}

void TwPageState::applyTwSettings(const TwDisplaySettings& settings) {
    // The settings are in use before the file is written, so a slow or failed write does not hold
    // up the page. They do not pass through applyTwEdit, and so undo leaves them alone.
    solver_.settings = settings;
    rebuild();
    if (twFolder_) {
        saveTwSettingsFile(*twFolder_, settings).catchError([](std::exception_ptr) {
            // The new settings stay in use until the page closes.
        });
    }
    showTwPageToast(q(kTwSettingsSavedMessage));
}

void TwPageState::exportTwSettings(const TwDisplaySettings& settings) {
    // The text is made at once and captured by value, since the saving runs later and the dialog's
    // working copy may change until then.
    const std::string text = twSettingsBackupText(settings);
    // Through the page's busy action, so a refused save reads as every other output's does.
    TwReportOutputs& outputs = reportOutputs();
    (void)outputs.runTwBusyAction(q("সেটিংস এক্সপোর্ট..."), [&outputs, text] {
        return outputs.services().saveBytes(std::vector<std::uint8_t>(text.begin(), text.end()),
                                            kTwSettingsBackupName, "text/plain");
    });
}

// Gives the settings of a picked backup without applying them; that is left to the caller. A
// cancelled picker, a closed page, an unreadable file and a failed pick all give an empty result,
// but only the unreadable file is told to the user.
framework::Future<std::optional<TwDisplaySettings>> TwPageState::restoreTwSettings() {
    // Tells the reply whether the page is still open (the check never touches a closed page).
    auto alive = guarded([](bool* open) { *open = true; });
    return storage::pickSingleFile({"text/plain"})
        .then([this, alive](const std::optional<storage::PickedFile>& file) mutable
              -> std::optional<TwDisplaySettings> {
            if (!file) return std::nullopt;
            // Stays false unless the guarded call still reaches the page. The check has to stand
            // before solver_ and the toast, as both belong to a page that may be gone.
            bool open = false;
            alive(&open);
            if (!open) return std::nullopt;
            auto restored = twSettingsFromBackup(file->bytes, solver_.settings);
            showTwPageToast(q(restored ? kTwSettingsRestoredMessage : kTwSettingsBadFileMessage));
            return restored;
        })
        .catchError(
            [](std::exception_ptr) -> std::optional<TwDisplaySettings> { return std::nullopt; });
}

// ---- saved calculations ----

framework::Future<void> TwPageState::saveCurrentTwCalc(const std::string& name) {
    // A blank name, or a page without its folder, ends in a finished future and no message, so
    // callers can chain on it in each case.
    const QString trimmed = q(name).trimmed();
    if (trimmed.isEmpty() || !workFolder_ || !twFolder_) return framework::readyFuture();
    // The file is read again right before it is written, so the new entry joins the list as it
    // stands on the disk. An unreadable file is not written over, since the old entries would be
    // lost with it.
    const TwSavesFile file = loadTwSavedCalcs(workFolder_);
    if (!file.readable) {
        if (!file.idNotANumber) showTwPageToast(q(kTwSavesUnreadableMessage));
        return framework::readyFuture();
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    TwSavedCalc entry;
    // The id is the present time in milliseconds since the epoch, by which deleteTwSavedCalc finds
    // the entry again.
    entry.id =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    entry.name = trimmed.toStdString();
    entry.date = formatTwSaveDate(local);
    entry.data = solver_.state.toJson();
    // The toast waits for the write to succeed and for the page to be open still; a failed write
    // ends silently.
    return writeTwSavedCalcs(*twFolder_, twSavesWithEntry(file, entry))
        .then(guarded([this] { showTwPageToast(q(kTwSavedMessage)); }))
        .catchError([](std::exception_ptr) {});
}

bool TwPageState::loadTwSavedCalc(const TwJson& data) {
    // Set inside the edit, which has run when applyTwEdit returns. Loading counts as an edit, so
    // undo brings the earlier work back.
    bool loaded = false;
    applyTwEdit([&](TwSolver& solver) { loaded = restoreTwSavedData(solver, data); });
    if (loaded) showTwPageToast(q(kTwLoadedMessage));
    return loaded;
}

framework::Future<void> TwPageState::deleteTwSavedCalc(std::int64_t id) {
    // Follows the rules of saving: no folder, or an unreadable file, means that nothing is
    // written. The returned future also completes after a failed write, so the list can be filled
    // again in both cases.
    if (!workFolder_ || !twFolder_) return framework::readyFuture();
    const TwSavesFile file = loadTwSavedCalcs(workFolder_);
    if (!file.readable) {
        if (!file.idNotANumber) showTwPageToast(q(kTwSavesUnreadableMessage));
        return framework::readyFuture();
    }
    return writeTwSavedCalcs(*twFolder_, twSavesWithout(file, id))
        .catchError([](std::exception_ptr) {});
}

void TwPageState::openTwSavedCalcs() {
    if (!screen()) return;
    auto builder = [this](QWidget* parent) -> QWidget* {
        // A long list scrolls inside the dialog instead of squeezing its rows out of sight.
        const TwDialogFrame frame = buildTwDialogFrame(
            parent, QStringLiteral("tw-saves-dialog"), kBlue, "folder", q("হিসাব সংরক্ষণ / লোড"),
            QStringLiteral("tw-saves-title"), QStringLiteral("tw-saves-close"));
        QWidget* body = frame.dialog;
        QVBoxLayout* column = frame.column;
        column->setSpacing(8);

        auto* listHolder = new QWidget();
        auto* list = new QVBoxLayout(listHolder);
        list->setContentsMargins(0, 0, 0, 0);
        QPointer<QWidget> alive(body);
        auto refill = std::make_shared<std::function<void()>>();
        // The function holds itself weakly. With a strong pointer inside its own closure it would
        // keep itself alive for ever; as it is, the save button's handler keeps it alive while the
        // dialog is open.
        std::weak_ptr<std::function<void()>> weakRefill = refill;
        *refill = [this, list, alive, weakRefill] {
            // Called after asynchronous saves and deletes, when the dialog may be gone, and the
            // list layout with it.
            if (!alive) return;
            while (QLayoutItem* item = list->takeAt(0)) {
                if (item->widget()) item->widget()->deleteLater();
                delete item;
            }
            // The list is read from the file at each filling and nothing is kept in memory, so the
            // rows show what has really been stored.
            const TwSavesFile file = loadTwSavedCalcs(workFolder_);
            if (file.entries.empty()) {
                QLabel* empty = label(q("কোনো হিসাব সংরক্ষিত নেই।"), 13, 400, kGrey,
                                      QStringLiteral("tw-saves-empty"));
                empty->setAlignment(Qt::AlignHCenter);
                list->addWidget(empty);
                return;
            }
            for (std::size_t i = 0; i < file.entries.size(); ++i) {
                const TwSavedCalc& entry = file.entries[i];
                if (i > 0) {
                    auto* line = new QFrame();
                    line->setObjectName(QStringLiteral("tw-saves-line"));
                    line->setFrameShape(QFrame::HLine);
                    line->setFixedHeight(1);
                    line->setStyleSheet(QStringLiteral("color: #E0E3DE; background: #E0E3DE;"));
                    list->addWidget(line);
                }
                auto* row = new QWidget();
                row->setObjectName(QStringLiteral("tw-saves-row-%1").arg(i));
                auto* rowLayout = new QHBoxLayout(row);
                rowLayout->setContentsMargins(0, 6, 0, 6);
                rowLayout->addWidget(
                    columnOf({label(q(entry.name), 15, 600, kInk, QStringLiteral("tw-saves-name")),
                              label(q(formatBengaliNumber(entry.date)), 12, 400, kGrey)},
                             2),
                    1);
                auto* load = new QPushButton(q("লোড"));
                load->setObjectName(QStringLiteral("tw-saves-load"));
                load->setFlat(true);
                // The row's data and id are copied, because the list they come from ends with this
                // call while the buttons live on.
                const TwJson data = entry.data;
                // Closes the dialog whether or not the data could be read, so any message of the
                // solver is seen on the page.
                QObject::connect(load, &QPushButton::clicked, load, [this, data, alive] {
                    loadTwSavedCalc(data);
                    if (alive) framework::closeModal(alive);
                });
                rowLayout->addWidget(load);
                const std::int64_t id = entry.id;
                auto* remove = new ToolIconButton(glyphIcon(KitGlyph::deleteBin, kRed), nullptr,
                                                  q("মুছুন"), kRed);
                remove->setObjectName(QStringLiteral("tw-saves-delete"));
                // The handler locks the weak pointer when the deletion has finished: if the dialog
                // was closed meanwhile there is no list to fill and nothing happens.
                remove->setOnTap([this, id, weakRefill] {
                    deleteTwSavedCalc(id).then([weakRefill] {
                        if (auto again = weakRefill.lock()) (*again)();
                    });
                });
                rowLayout->addWidget(remove);
                list->addWidget(row);
            }
        };

        auto* save = new ToolPrimaryButton(
            q("বর্তমান হিসাবটি সংরক্ষণ করুন"), namedFontIcon("save", Qt::white, 24),
            [this, body, refill] {
                auto nameBuilder = [](QWidget* parent) -> QWidget* {
                    auto* ask = new QWidget(parent);
                    ask->setObjectName(QStringLiteral("tw-saves-name-dialog"));
                    auto* askColumn = new QVBoxLayout(ask);
                    askColumn->setContentsMargins(20, 18, 20, 12);
                    askColumn->addWidget(label(
                        q("এই হিসাবটির একটি নাম দিন (যেমন: করিম সাহেবের জমি):"), 14, 400, kInk));
                    auto* field = new framework::TextField();
                    field->setObjectName(QStringLiteral("tw-saves-name-field"));
                    field->setPlaceholderText(q("নাম"));
                    askColumn->addWidget(field);
                    auto* buttons = new QHBoxLayout();
                    buttons->addStretch(1);
                    auto* cancel = new QPushButton(q("বাতিল"));
                    cancel->setObjectName(QStringLiteral("tw-saves-name-cancel"));
                    cancel->setFlat(true);
                    QObject::connect(cancel, &QPushButton::clicked, ask,
                                     [ask] { framework::closeModal(ask); });
                    auto* ok = new QPushButton(q("ঠিক আছে"));
                    ok->setObjectName(QStringLiteral("tw-saves-name-ok"));
                    ok->setFlat(true);
                    QObject::connect(ok, &QPushButton::clicked, ask, [ask, field] {
                        // An empty text is a valid answer here and differs from a cancel, which
                        // has no value; saveCurrentTwCalc then turns the blank name away.
                        framework::closeModal(ask, field->text().trimmed());
                    });
                    buttons->addWidget(cancel);
                    buttons->addWidget(ok);
                    askColumn->addLayout(buttons);
                    field->setFocus();
                    return ask;
                };
                showLightThemedDialogFor<QString>(body, nameBuilder)
                    .then(guarded([this, refill](const std::optional<QString>& name) {
                        if (!name) return;
                        // The list is filled again only after the save has completed, or it would
                        // be read before the new entry is in the file. The strong pointer keeps
                        // the function alive until then, and its own check covers a closed dialog.
                        saveCurrentTwCalc(name->toStdString()).then([refill] { (*refill)(); });
                    }));
            },
            kBlue);
        save->setObjectName(QStringLiteral("tw-saves-save"));
        column->addWidget(save);
        column->addWidget(label(q("সংরক্ষিত হিসাব তালিকা"), 14, 700, kInk));
        column->addWidget(listHolder);
        (*refill)();
        return body;
    };
    showLightThemedDialog(screen(), builder, twDialogFrame());
}

}  // namespace quillmark::tetrawise
