/*
 * Hosts the editor's tool sheets and dialogs, and works out map scales and document areas from the
 * editor state. A tool sheet is a fixed header over a scrolling column filled by the caller's
 * builder; the redraw function given to that builder empties the column and runs it again, so
 * choices must live outside the widgets. Scale figures go from a layer's dpi and source width to
 * inches per mile and on to the ratio text. A scale or area that can't be worked out comes back as
 * an empty optional.
 */
#include "primer_measure/partition/editor_sheets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "framework/dialogs.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "primer_measure/document/measure_item_queries.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::primer {
namespace {

// The sheet's scrolling column, rebuilt by the sheet's redraw.
class ToolSheetContent : public QWidget {
  public:
    ToolSheetContent(ToolSheetBuilder builder, QWidget* parent)
        : QWidget(parent), builder_(std::move(builder)) {
        setObjectName(QStringLiteral("measure-tool-sheet-content"));
        layout_ = new QVBoxLayout(this);
        layout_->setContentsMargins(16, 8, 16, 20);
        layout_->setSpacing(8);
        rebuild();
    }

    // Replaces the whole column instead of updating it. Old elements are hidden at once, so they
    // don't show beside the new ones until they are deleted.
    void rebuild() {
        while (QLayoutItem* item = layout_->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // The element may be the sender of the redraw: it goes once the event is done.
                w->hide();
                w->deleteLater();
            }
            // takeAt() hands over the item, and deleting it doesn't delete its widget, which is
            // why that was dealt with first. The stretch at the end has no widget and goes here
            // alone.
            delete item;
        }
        if (!builder_) return;
        // Builders store redraw in their signal handlers and may call it late. The guarded pointer
        // turns a call after the sheet is gone into nothing.
        QPointer<ToolSheetContent> self(this);
        const auto redraw = [self] {
            if (self) self->rebuild();
        };
        for (QWidget* element : builder_(this, redraw)) {
            // A builder may return null for an element it leaves out. The layout makes the others
            // children of this widget.
            if (element) layout_->addWidget(element);
        }
        // Takes up the spare height, so that a short column stays at the top of the scroll area.
        layout_->addStretch(1);
    }

  private:
    ToolSheetBuilder builder_;
    QVBoxLayout* layout_ = nullptr;
};

}  // namespace

framework::Future<std::any> showToolSheet(MeasureEditorState& state, const QString& title,
                                          ToolSheetBuilder builder) {
    QWidget* host = state.editor().view();
    // Without a view there is nothing to show the sheet on; the caller gets a finished future with
    // an empty answer, so its continuation still runs.
    if (!host) return framework::readyFuture(std::any());
    framework::BottomSheetOptions options;
    options.showDragHandle = true;
    options.fullHeight = true;
    options.key = QStringLiteral("measure-tool-sheet");
    auto build = [title, builder = std::move(builder), host](QWidget* parent) -> QWidget* {
        auto* sheet = new QWidget(parent);
        sheet->setObjectName(QStringLiteral("measure-tool-sheet-body"));
        if (QWidget* window = host->window()) {
            // Leaves part of the window visible above the sheet: a window 1000 high allows 880.
            sheet->setMaximumHeight(static_cast<int>(window->height() * 0.88));
        }
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto* header = new QWidget(sheet);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(16, 4, 8, 4);
        auto* accent = new QFrame(header);
        accent->setFixedSize(4, 18);
        accent->setStyleSheet(QStringLiteral("background:#4F46E5;border-radius:2px;"));
        auto* titleLabel = new QLabel(title, header);
        titleLabel->setObjectName(QStringLiteral("measure-tool-sheet-title"));
        QFont font = titleLabel->font();
        font.setWeight(QFont::DemiBold);
        titleLabel->setFont(font);
        auto* close = new QToolButton(header);
        close->setObjectName(QStringLiteral("measure-tool-sheet-close"));
        close->setIcon(namedFontIcon("close", QColor(0x47, 0x55, 0x69), 20));
        close->setIconSize(QSize(20, 20));
        close->setAutoRaise(true);
        close->setAccessibleName(QString::fromUtf8(kToolSheetCloseTip));
        close->setToolTip(QString::fromUtf8(kToolSheetCloseTip));
        QObject::connect(close, &QToolButton::clicked, close,
                         [close] { framework::closeModal(close); });
        row->addWidget(accent);
        row->addWidget(titleLabel, 1);
        row->addWidget(close);
        column->addWidget(header);

        auto* divider = new QFrame(sheet);
        divider->setObjectName(QStringLiteral("measure-tool-sheet-divider"));
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background:#E2E8F0;border:none;"));
        column->addWidget(divider);

        auto* scroll = new QScrollArea(sheet);
        // Lets the column follow the width of the sheet; only its height scrolls when the elements
        // need more room.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // The builder is copied, so the column has its own and can call it for as long as the
        // sheet is open.
        scroll->setWidget(new ToolSheetContent(builder, scroll));
        column->addWidget(scroll, 1);
        applyLightDialogTheme(sheet, host);
        return sheet;
    };
    return framework::showAppBottomSheet(host, std::move(build), options);
}

framework::Future<std::any> showEditorDialog(MeasureEditorState& state,
                                             framework::ContentBuilder builder) {
    QWidget* host = state.editor().view();
    if (!host) return framework::readyFuture(std::any());
    // The answer is handed on only after the frame that removes the dialog, so that callers
    // may release the dialog's fields at once.
    return showLightThemedDialog(host, std::move(builder), host)
        .then([](const std::any& answer) -> framework::Future<std::any> {
            // The returned future takes the place of the dialog's own, so the caller's
            // continuation waits for it; the answer itself is passed on unchanged.
            framework::Promise<std::any> removed;
            framework::afterThisFrame([removed, answer] { removed.complete(answer); });
            return removed.future();
        });
}

// The row is made without a parent; whoever adds it to a layout or gives it a parent takes over
// its ownership.
QWidget* editorSwitchRow(const QString& title, const QString& key, bool on,
                         std::function<void(bool)> changed) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto* label = new QLabel(title, row);
    label->setWordWrap(true);
    line->addWidget(label, 1);
    auto* toggle = new kit::ToggleSwitch(on, QColor(0x4F, 0x46, 0xE5), row);
    toggle->setAccessibleName(title);
    framework::setKey(toggle, key);
    QPointer<kit::ToggleSwitch> guard(toggle);
    toggle->setOnToggle([guard, changed = std::move(changed)](bool value) {
        // The switch is set before the caller is told, because the callback may rebuild the sheet
        // and drop this row.
        if (guard) guard->setOn(value);
        if (changed) changed(value);
    });
    line->addWidget(toggle, 0, Qt::AlignVCenter);
    return row;
}

std::optional<double> ratioFromInchesPerMile(double x) {
    // Written as !(x > 0) so that zero, negative values and NaN are all refused. With 63360 inches
    // in a mile, 16 inches per mile gives 3960, that is 1 : 3960.
    if (!std::isfinite(x) || !(x > 0)) return std::nullopt;
    return kInchesPerMile / x;
}

namespace {

std::optional<MeasureEditorState::MapLayerSource> openSourceOf(const MeasureEditorState& state,
                                                               const MeasureMapLayer& layer) {
    // The source hook is optional; without it a layer is described by its own fields alone.
    return state.mapLayerSource ? state.mapLayerSource(layer) : std::nullopt;
}

// The first match wins: a PDF has the fixed page dpi, then comes the number stored with the layer,
// then the source's own dpi if it is finite and positive, and last the editor's general value. The
// stored number isn't checked for its range here; mapLayerInchesPerMile refuses a dpi that isn't
// positive.
double scanDpiWith(const MeasureEditorState& state, const MeasureMapLayer& layer,
                   const std::optional<MeasureEditorState::MapLayerSource>& source) {
    if ((layer.source && layer.source->isPdf) || (source && source->pdf)) return kPdfPageDpi;
    const auto stored = layer.extra.find("nativeScaleDpi");
    if (stored != layer.extra.end() && stored->is_number()) return stored->get<double>();
    if (source && source->dpi && std::isfinite(*source->dpi) && *source->dpi > 0) {
        return *source->dpi;
    }
    return state.sourceDpi;
}

}  // namespace

double mapLayerScanDpi(const MeasureEditorState& state, const MeasureMapLayer& layer) {
    return scanDpiWith(state, layer, openSourceOf(state, layer));
}

std::optional<double> mapLayerInchesPerMile(const MeasureEditorState& state,
                                            const MeasureMapLayer& layer) {
    const double feetPerPixel = state.editor().document.feetPerPixel;
    if (!(feetPerPixel > 0)) return std::nullopt;
    // Asked for once and used for both the dpi and the width, so the two figures describe the same
    // source.
    const auto source = openSourceOf(state, layer);
    const double dpi = scanDpiWith(state, layer, source);
    // The source's own pixel size: the decoded image is only a preview of a large scan.
    const double sourceWidth = source ? source->width : layer.image.width();
    if (!(sourceWidth > 0) || !(dpi > 0)) return std::nullopt;
    // Converts source pixels to document pixels and then to feet. A scan 4000 wide drawn 1000 wide
    // at 4.4 feet per pixel has 1000 / 4000 × 4.4 = 1.1 feet per source pixel; at 300 dpi an inch
    // covers 330 feet, and 5280 / 330 = 16 inches per mile.
    const double feetPerSourcePixel = layer.drawWidth / sourceWidth * feetPerPixel;
    const double inches = kFeetPerMile / (dpi * feetPerSourcePixel);
    // Also catches a layer drawn with zero width, where the division above gives infinity.
    if (!std::isfinite(inches) || !(inches > 0)) return std::nullopt;
    return inches;
}

std::string formatMapScaleText(double inchesPerMile) {
    const std::string inches = formatBengaliDigits(trimNumberText(inchesPerMile, 2));
    // A value that has no ratio shows 0 after the colon instead of failing.
    const std::string ratio =
        formatBengaliDigits(trimNumberText(ratioFromInchesPerMile(inchesPerMile).value_or(0), 2));
    return inches + " ইঞ্চি = ১ মাইল · ১ : " + ratio;
}

std::optional<double> mapScaleRounded(const MeasureEditorState& state) {
    const MeasureEditor& editor = state.editor();
    // The scale is that of the first map layer only, and a CAD drawing has none.
    if (editor.cadDrawing || editor.mapLayers.empty()) return std::nullopt;
    const auto inches = mapLayerInchesPerMile(state, editor.mapLayers.front());
    if (!inches) return std::nullopt;
    // Three decimals hide the noise of the divisions: 15.99964 becomes 16.
    return std::round(*inches * 1000) / 1000;
}

// Maps two opposite canvas corners back into the document. With zoom 2 and a shift of 100 to the
// right, a canvas of 800 × 600 shows x from -50 to 350 and y from 0 to 300.
std::optional<QRectF> visibleArea(const MeasureEditorState& state) {
    if (!state.canvasSize) return std::nullopt;
    const auto size = state.canvasSize();
    if (!size || size->isEmpty()) return std::nullopt;
    bool invertible = false;
    const QTransform inverse = state.viewTransform().inverted(&invertible);
    if (!invertible) return std::nullopt;
    const QPointF a = inverse.map(QPointF(0, 0));
    const QPointF b = inverse.map(QPointF(size->width(), size->height()));
    // Normalized because a mirroring view would swap the corners and give a negative width or
    // height.
    return QRectF(a, b).normalized();
}

std::optional<QRectF> itemBounds(const MeasureItem& item) {
    if (item.points.empty()) return std::nullopt;
    // A circle's box comes from its centre and radius: centre (50, 40) and radius 10 give (40, 30)
    // with sides of 20. If the centre is missing or not numeric, the box of the points is used
    // instead.
    if (item.kind == "circle") {
        const auto circle = item.data.find("circleData");
        if (circle != item.data.end() && circle->is_object()) {
            const auto cx = circle->find("cx");
            const auto cy = circle->find("cy");
            if (cx != circle->end() && cy != circle->end() && cx->is_number() && cy->is_number()) {
                const double r = circleRadiusPx(item);
                return QRectF(cx->get<double>() - r, cy->get<double>() - r, 2 * r, 2 * r);
            }
        }
    }
    double left = item.points.front().first, right = left;
    double top = item.points.front().second, bottom = top;
    for (const auto& [x, y] : item.points) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // A single point, or points in one straight row or column, gives a rectangle without width or
    // height. QRectF calls that empty, so isEmpty() doesn't tell whether the item has bounds; the
    // optional does.
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace quillmark::primer
