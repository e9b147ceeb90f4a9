#include "framework/dialogs.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/theme.h"
#include "framework/theme_while_building.h"

namespace quillmark::framework {

namespace {

int contentHeight(QWidget* content, int width) {
    if (content->hasHeightForWidth()) return content->heightForWidth(width);
    return content->sizeHint().height();
}

// A sheet surface the user can drag down to close.
class SheetSurface : public ModalSurface {
  public:
    SheetSurface(BottomSheetRoute* route, QWidget* content, QColor background, int radius)
        : ModalSurface(content, background, radius, true, QMargins()), route_(route) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (!route_->draggable() || event->button() != Qt::LeftButton) return;
        dragging_ = true;
        startY_ = event->globalPosition().y();
        route_->beginDrag();
        clock_.start();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        if (!dragging_) return;
        route_->dragBy(event->globalPosition().y() - startY_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (!dragging_) return;
        dragging_ = false;
        const int offset = route_->dragOffset();
        const double seconds = std::max(0.001, static_cast<double>(clock_.elapsed()) / 1000.0);
        const double speed = offset / seconds;
        // Far enough or fast enough closes; otherwise the sheet settles back.
        if (offset > height() / 2 || (offset > 16 && speed > 700.0)) {
            route_->setDragOffset(0);
            if (route_->isCurrent()) {
                route_->navigator()->maybePop();
                return;
            }
        }
        route_->setDragOffset(0);
    }

  private:
    BottomSheetRoute* route_;
    bool dragging_ = false;
    double startY_ = 0;
    QElapsedTimer clock_;
};

// The builder run so that what it makes without a parent reads `theme`, the one in force where
// the dialog or sheet opens.
ContentBuilder madeInTheme(ContentBuilder builder, const ThemeData& theme) {
    if (!builder) return builder;
    return [builder = std::move(builder), theme](QWidget* parent) {
        const ThemeWhileBuilding building(theme);
        return builder(parent);
    };
}

}  // namespace

// --- dialog ------------------------------------------------------------------------------------

DialogRoute::DialogRoute(ContentBuilder builder, DialogOptions options, const ThemeData& theme)
    : ModalRoute(RouteSettings{options.routeName, {}}, options.barrierColor.value_or(theme.barrier),
                 options.barrierDismissible, options.transitionDuration, options.curve),
      builder_(std::move(builder)),
      options_(std::move(options)),
      background_(options_.background.value_or(theme.dialogBackground)),
      radius_(options_.cornerRadius.value_or(theme.dialogRadius)) {}

QWidget* DialogRoute::buildContent(QWidget* parent) {
    QWidget* inner = builder_ ? builder_(nullptr) : nullptr;
    auto* surface =
        new ModalSurface(inner, background_, radius_, false, options_.contentPadding, parent);
    surface->setClipToShape(options_.clipToShape);
    if (!options_.key.isEmpty()) setKey(surface, options_.key);
    return surface;
}

QRect DialogRoute::contentGeometry(const QRect& area, QWidget* content) const {
    const QRect available = area.marginsRemoved(options_.insetPadding);
    const int maxWidth = std::max(0, std::min(options_.maxWidth, available.width()));
    const int minWidth = std::min(options_.minWidth, maxWidth);
    const int width = std::clamp(content->sizeHint().width(), minWidth, maxWidth);
    const int height =
        std::clamp(contentHeight(content, width), 0, std::max(0, available.height()));
    return QRect(available.x() + (available.width() - width) / 2,
                 available.y() + (available.height() - height) / 2, width, height);
}

Future<std::any> showAppDialog(QWidget* context, ContentBuilder builder, DialogOptions options) {
    Navigator* nav = modalNavigatorFor(context, options.useRootNavigator);
    if (!nav) {
        return Future<std::any>::failed(
            std::make_exception_ptr(std::logic_error("no navigator above the dialog's context")));
    }
    const ThemeData& theme = themeOf(context);
    return nav->push(std::make_shared<DialogRoute>(madeInTheme(std::move(builder), theme),
                                                   std::move(options), theme));
}

// --- bottom sheet ------------------------------------------------------------------------------

BottomSheetRoute::BottomSheetRoute(ContentBuilder builder, BottomSheetOptions options,
                                   const ThemeData& theme)
    : ModalRoute(RouteSettings{options.routeName, {}}, options.barrierColor.value_or(theme.barrier),
                 options.dismissible, options.transitionDuration, Curves::easeOutCubic),
      builder_(std::move(builder)),
      options_(std::move(options)),
      background_(options_.background.value_or(theme.sheetBackground)),
      radius_(options_.topRadius.value_or(theme.sheetRadius)),
      handle_(options_.showDragHandle.value_or(theme.sheetDragHandle)) {
    if (options_.extent) {
        SheetExtent& extent = *options_.extent;
        extent.min = std::clamp(extent.min, 0.0, 1.0);
        extent.max = std::clamp(extent.max, extent.min, 1.0);
        extent.initial = std::clamp(extent.initial, extent.min, extent.max);
        fraction_ = extent.initial;
    }
}

QWidget* BottomSheetRoute::buildContent(QWidget* parent) {
    QWidget* inner = builder_ ? builder_(nullptr) : nullptr;
    auto* surface = new SheetSurface(this, inner, background_, radius_);
    surface->setParent(parent);
    surface->setDragHandle(handle_);
    if (!options_.key.isEmpty()) setKey(surface, options_.key);
    return surface;
}

QRect BottomSheetRoute::contentGeometry(const QRect& area, QWidget* content) const {
    const double share = std::clamp(options_.widthShare, 0.0, 1.0);
    const int width = std::min(
        {area.width(), static_cast<int>(std::lround(area.width() * share)), options_.maxWidth});
    areaHeight_ = area.height();
    if (options_.extent) {
        const int height = static_cast<int>(std::lround(fraction_ * area.height()));
        return QRect(area.x() + (area.width() - width) / 2, area.bottom() + 1 - height, width,
                     height);
    }
    const int maxHeight = options_.fullHeight ? area.height() : area.height() * 9 / 16;
    const int height = std::clamp(contentHeight(content, width), 0, maxHeight);
    const int x = area.x() + (area.width() - width) / 2;
    return QRect(x, area.bottom() + 1 - height, width, height);
}

void BottomSheetRoute::applyContentTransition(QWidget* content, const QRect& settled,
                                              double progress) {
    const int slide = static_cast<int>(std::lround((1.0 - progress) * settled.height()));
    content->setGeometry(settled.translated(0, slide + dragOffset_));
}

void BottomSheetRoute::setDragOffset(int offset) {
    if (offset == dragOffset_) return;
    dragOffset_ = offset;
    relayout();
}

void BottomSheetRoute::beginDrag() { dragStartFraction_ = fraction_; }

void BottomSheetRoute::dragBy(double dy) {
    if (!options_.extent || areaHeight_ <= 0) {
        setDragOffset(std::max(0, static_cast<int>(std::lround(dy))));
        return;
    }
    const SheetExtent& extent = *options_.extent;
    const double wanted = dragStartFraction_ - dy / areaHeight_;
    const double fraction = std::clamp(wanted, extent.min, extent.max);
    const int below =
        wanted < extent.min ? static_cast<int>(std::lround((extent.min - wanted) * areaHeight_)) : 0;
    if (fraction == fraction_ && below == dragOffset_) return;
    fraction_ = fraction;
    dragOffset_ = below;
    relayout();
}

Future<std::any> showAppBottomSheet(QWidget* context, ContentBuilder builder,
                                    BottomSheetOptions options) {
    Navigator* nav = modalNavigatorFor(context, options.useRootNavigator);
    if (!nav) {
        return Future<std::any>::failed(
            std::make_exception_ptr(std::logic_error("no navigator above the sheet's context")));
    }
    const ThemeData& theme = themeOf(context);
    return nav->push(std::make_shared<BottomSheetRoute>(madeInTheme(std::move(builder), theme),
                                                        std::move(options), theme));
}

// --- adaptive sheet ----------------------------------------------------------------------------

Future<std::any> showAdaptiveSheet(QWidget* context, ContentBuilder builder,
                                   AdaptiveSheetOptions options) {
    if (windowClassOf(context) == AppWindowClass::compact) {
        BottomSheetOptions sheet;
        sheet.dismissible = options.dismissible;
        sheet.draggable = options.draggable;
        sheet.showDragHandle = options.dragHandle;
        sheet.fullHeight = options.fullHeight;
        sheet.topRadius = options.sheetTopRadius;
        sheet.key = options.sheetKey;
        sheet.useRootNavigator = options.useRootNavigator;
        return showAppBottomSheet(context, std::move(builder), std::move(sheet));
    }
    DialogOptions dialog;
    dialog.barrierDismissible = options.dismissible;
    dialog.key =
        options.dialogKey.isEmpty() ? QStringLiteral("adaptive-sheet-dialog") : options.dialogKey;
    dialog.insetPadding = QMargins(32, 32, 32, 32);
    dialog.cornerRadius = 28;
    dialog.clipToShape = true;
    dialog.transitionDuration = std::chrono::milliseconds(100);
    dialog.curve = Curves::decelerate;
    dialog.contentPadding = QMargins(0, 16, 0, 4);
    dialog.maxWidth = options.maxWidth;
    dialog.useRootNavigator = options.useRootNavigator;
    return showAppDialog(context, std::move(builder), std::move(dialog));
}

}  // namespace quillmark::framework
