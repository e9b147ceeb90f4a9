#include "freeform/dialogs/workspace_dialogs.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "framework/curves.h"
#include "framework/dialogs.h"
#include "framework/navigator.h"
#include "framework/page_transition.h"
#include "framework/scope.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

namespace {

const QColor kBarrier = [] {
    QColor colour(0x0F, 0x17, 0x2A);
    colour.setAlphaF(0.54);
    return colour;
}();

// What assistive tools announce for the barrier: tapping it closes the dialog.
const QString kBarrierLabel = QStringLiteral("বন্ধ করুন");

// The white card both dialogs hold their content in: the compact dialog's with every corner
// rounded (20), the workspace sheet's with its top corners rounded (22) over the bottom of the
// window and a small grab handle above its content.
class WorkspaceCard : public QWidget {
  public:
    enum class Shape { compact, sheet };
    WorkspaceCard(QWidget* content, int horizontalPadding, Shape shape, QWidget* parent)
        : QWidget(parent), shape_(shape) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(horizontalPadding, shape == Shape::sheet ? kHandleRoom : 0,
                                   horizontalPadding, 0);
        layout->addWidget(content);
        setAttribute(Qt::WA_StyledBackground, false);
        if (shape == Shape::sheet) {
            auto* handle = new QWidget(this);
            handle->setObjectName(QStringLiteral("workspace-sheet-handle"));
            handle->setAttribute(Qt::WA_TransparentForMouseEvents);
            handle->setFixedSize(34, 4);
            handle_ = handle;
        }
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (handle_) handle_->move((width() - handle_->width()) / 2, 7);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        if (shape_ == Shape::compact) {
            painter.drawRoundedRect(QRectF(rect()), 20, 20);
            return;
        }
        // Top corners rounded; the bottom stands square on the window's edge.
        const QRectF box(rect());
        QPainterPath path;
        path.addRoundedRect(box, 22, 22);
        path.addRect(QRectF(box.left(), box.center().y(), box.width(), box.height() / 2));
        path.setFillRule(Qt::WindingFill);
        painter.drawPath(path.simplified());
        if (handle_) {
            painter.setBrush(QColor(0xCB, 0xD5, 0xE1));
            painter.drawRoundedRect(QRectF(handle_->geometry()), 3, 3);
        }
    }

  private:
    static constexpr int kHandleRoom = 16;  // the handle and the space under it
    Shape shape_;
    QWidget* handle_ = nullptr;
};

// Keeps a layer over the whole of its parent.
class FollowParent : public QObject {
  public:
    explicit FollowParent(QWidget* layer) : QObject(layer), layer_(layer) {
        if (QWidget* parent = layer->parentWidget()) {
            parent->installEventFilter(this);
            layer->setGeometry(parent->rect());
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == layer_->parentWidget()) {
            layer_->setGeometry(layer_->parentWidget()->rect());
        }
        return false;
    }

  private:
    QWidget* layer_;
};

QRect centred(const QRect& area, int width, int height) {
    return QRect(area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2,
                 width, height);
}

class StandardWorkspaceDialog : public framework::ModalRoute {
  public:
    StandardWorkspaceDialog(framework::ContentBuilder builder, FreeformWorkspace& workspace,
                            double heightFactor, int maxWidth)
        : ModalRoute(framework::RouteSettings{QStringLiteral("workspace-dialog"), {}}, kBarrier,
                     true, std::chrono::milliseconds(300), framework::Curves::easeOutCubic),
          builder_(std::move(builder)),
          workspace_(workspace),
          heightFactor_(heightFactor),
          maxWidth_(maxWidth) {}

    int contentCornerRadius() const override { return 22; }
    // A soft shadow about the sheet, seen above it.
    int contentElevation() const override { return 6; }

  protected:
    QWidget* buildContent(QWidget* parent) override {
        // `parent` is the barrier page under the card.
        parent->setAccessibleName(kBarrierLabel);
        auto* frame = new QWidget(parent);
        frame->setObjectName(QStringLiteral("workspace-dialog"));
        provideWorkspace(frame, &workspace_);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new WorkspaceCard(builder_(frame), 0, WorkspaceCard::Shape::sheet, frame));
        // The workspace's toasts stay in sight over the sheet itself, 8 below its top, where the
        // user is looking: the barrier dims the canvas's own. They move with the sheet as it
        // rises.
        auto* toasts = new WorkspaceToastLayer(workspace_, 8, frame);
        toasts->setObjectName(QStringLiteral("workspace-dialog-toasts"));
        new FollowParent(toasts);
        toasts->raise();
        return frame;
    }
    // Anchored at the bottom centre of the area.
    QRect contentGeometry(const QRect& area, QWidget* content) const override {
        // At most the width limit wide and the height share high, as tall as its content.
        const int width = std::min(maxWidth_, std::max(0, area.width()));
        const int limit = static_cast<int>(std::floor(area.height() * heightFactor_));
        const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                        : content->sizeHint().height();
        const int height = std::clamp(wanted, 0, std::max(0, limit));
        return QRect(area.x() + (area.width() - width) / 2, area.y() + area.height() - height,
                     width, height);
    }
    // Rises from one dialog height below its place; the pointer follows the moving card.
    void applyContentTransition(QWidget* content, const QRect& settled, double progress) override {
        content->setGeometry(settled.translated(
            0, static_cast<int>(std::lround((1.0 - progress) * settled.height()))));
    }

  private:
    framework::ContentBuilder builder_;
    FreeformWorkspace& workspace_;
    double heightFactor_;
    int maxWidth_;
};

// The shadow of a box: `shape` moved by `offset`, filled with `colour` at `opacity` and blurred
// with the usual blur-radius-to-deviation rule. A blurred rectangle is the product of two
// one-dimensional blurred edges, so the shadow is computed exactly, without a blur pass; the
// card's rounded corners lie well inside the blur and do not change it visibly.
void paintBlurredShadow(QPainter& painter, const QRectF& shape, const QColor& colour,
                        double opacity, double blur, QPointF offset) {
    if (opacity <= 0 || shape.isEmpty()) return;
    const double sigma = blur * 0.57735 + 0.5;
    const int reach = static_cast<int>(std::ceil(3 * sigma));
    const QRectF base = shape.translated(offset);
    const QRect area = base.toAlignedRect().adjusted(-reach, -reach, reach, reach);
    const double scale = 1.0 / (sigma * std::sqrt(2.0));
    const auto profile = [scale](int start, int count, double low, double high) {
        std::vector<double> values(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const double centre = start + i + 0.5;
            values[static_cast<std::size_t>(i)] =
                0.5 * (std::erf((centre - low) * scale) - std::erf((centre - high) * scale));
        }
        return values;
    };
    const std::vector<double> columns =
        profile(area.left(), area.width(), base.left(), base.right());
    const std::vector<double> rows = profile(area.top(), area.height(), base.top(), base.bottom());
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < area.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            const double a =
                opacity * rows[static_cast<std::size_t>(y)] * columns[static_cast<std::size_t>(x)];
            line[x] = qRgba(static_cast<int>(std::lround(colour.red() * a)),
                            static_cast<int>(std::lround(colour.green() * a)),
                            static_cast<int>(std::lround(colour.blue() * a)),
                            static_cast<int>(std::lround(255 * a)));
        }
    }
    painter.drawImage(area.topLeft(), image);
}

class CompactWorkspaceDialog : public framework::ModalRoute {
  public:
    CompactWorkspaceDialog(framework::ContentBuilder builder, FreeformWorkspace& workspace,
                           int maxWidth)
        : ModalRoute(framework::RouteSettings{QStringLiteral("compact-workspace-dialog"), {}},
                     kBarrier, true, std::chrono::milliseconds(200),
                     framework::Curves::easeOutCubic),
          builder_(std::move(builder)),
          workspace_(workspace),
          maxWidth_(maxWidth) {}

    int contentCornerRadius() const override { return 20; }
    // A deep-navy shadow, 0.2 strong, 8 below the card and blurred over 28.
    void paintContentShadow(QPainter& painter, const QRect& content,
                            double progress) const override {
        paintBlurredShadow(painter, QRectF(content), QColor(0x0F, 0x1B, 0x2D),
                           0.2 * std::clamp(progress, 0.0, 1.0), 28, QPointF(0, 8));
    }

  protected:
    QWidget* buildContent(QWidget* parent) override {
        // `parent` is the barrier page under the card.
        parent->setAccessibleName(kBarrierLabel);
        auto* frame = new QWidget(parent);
        frame->setObjectName(QStringLiteral("compact-workspace-dialog"));
        provideWorkspace(frame, &workspace_);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(
            new WorkspaceCard(builder_(frame), 16, WorkspaceCard::Shape::compact, frame));
        // Toasts stay visible over the dialog: from the top of the dialog's area, above the
        // barrier, where they leave the card and its field free.
        auto* toasts = new WorkspaceToastLayer(workspace_, 8, parent);
        toasts->setObjectName(QStringLiteral("compact-dialog-toasts"));
        new FollowParent(toasts);
        toasts->raise();
        return frame;
    }
    QRect contentGeometry(const QRect& area, QWidget* content) const override {
        const int width = std::min(maxWidth_, std::max(0, area.width() - 32));
        const int limit = std::max(0, area.height() - 24);
        const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                        : content->sizeHint().height();
        return centred(area, width, std::min(wanted, limit));
    }
    // Fades in while growing from 0.94 about its centre.
    void applyContentTransition(QWidget* content, const QRect& settled, double progress) override {
        const double scale = 0.94 + 0.06 * std::clamp(progress, 0.0, 1.0);
        const int width = static_cast<int>(std::lround(settled.width() * scale));
        const int height = static_cast<int>(std::lround(settled.height() * scale));
        content->setGeometry(centred(settled, width, height));
        framework::setPageOpacity(content, progress);
        if (QWidget* page = content->parentWidget()) {
            if (auto* toasts = page->findChild<WorkspaceToastLayer*>(
                    QStringLiteral("compact-dialog-toasts"), Qt::FindDirectChildrenOnly)) {
                toasts->raise();
            }
        }
    }

  private:
    framework::ContentBuilder builder_;
    FreeformWorkspace& workspace_;
    int maxWidth_;
};

framework::Future<std::any> pushDialog(QWidget* context, FreeformWorkspace& workspace,
                                       std::shared_ptr<framework::ModalRoute> route) {
    framework::Navigator* navigator = workspaceNavigatorFor(context, workspace);
    if (!navigator) throw std::logic_error("a workspace dialog needs a navigator above it");
    return navigator->push(std::move(route));
}

inline constexpr const char* kDialogHostAttachment = "freeform-dialog-host";

struct DialogHost {
    QPointer<QWidget> widget;
};

}  // namespace

void setWorkspaceDialogHost(FreeformWorkspace& workspace, QWidget* host) {
    workspace.attachment<DialogHost>(kDialogHostAttachment).widget = host;
}

QWidget* workspaceDialogHost(FreeformWorkspace& workspace) {
    return workspace.attachment<DialogHost>(kDialogHostAttachment).widget.data();
}

framework::Navigator* workspaceNavigatorFor(QWidget* context, FreeformWorkspace& workspace) {
    if (context) {
        if (framework::Navigator* navigator = framework::modalNavigatorFor(context, false))
            return navigator;
    }
    QWidget* host = workspaceDialogHost(workspace);
    return host ? framework::modalNavigatorFor(host, false) : nullptr;
}

QWidget* workspaceDialogContext(QWidget* context, FreeformWorkspace& workspace) {
    if (context && framework::modalNavigatorFor(context, false)) return context;
    QWidget* host = workspaceDialogHost(workspace);
    if (host && framework::modalNavigatorFor(host, false)) return host;
    return context;
}

void provideWorkspace(QWidget* holder, FreeformWorkspace* workspace) {
    framework::provide<FreeformWorkspace>(holder, workspace);
}

FreeformWorkspace* workspaceOf(const QWidget* widget) {
    return framework::Scope<FreeformWorkspace>::maybeOf(widget);
}

framework::Future<std::any> showWorkspaceDialog(QWidget* context, framework::ContentBuilder builder,
                                                FreeformWorkspace& workspace, double heightFactor,
                                                int maxWidth) {
    return pushDialog(context, workspace,
                      std::make_shared<StandardWorkspaceDialog>(std::move(builder), workspace,
                                                                heightFactor, maxWidth));
}

framework::Future<std::any> showCompactWorkspaceDialog(QWidget* context,
                                                       framework::ContentBuilder builder,
                                                       FreeformWorkspace& workspace, int maxWidth) {
    return pushDialog(
        context, workspace,
        std::make_shared<CompactWorkspaceDialog>(std::move(builder), workspace, maxWidth));
}

// ---- toast layer --------------------------------------------------------------------------

namespace {

// Every toast layer, oldest first. A workspace's toasts are drawn by the newest of its layers
// that shows (the one over an open dialog), once: the layers under it would show the same toast
// a second time through the dialog's barrier.
std::vector<WorkspaceToastLayer*>& toastLayers() {
    static std::vector<WorkspaceToastLayer*> layers;
    return layers;
}

void repaintToastLayers() {
    for (WorkspaceToastLayer* layer : toastLayers()) layer->update();
}

}  // namespace

struct WorkspaceToastLayer::Impl {
    Impl(FreeformWorkspace& w, int offset) : workspace(w), topOffset(offset) {}
    FreeformWorkspace& workspace;
    int topOffset;
    framework::ListenerHandle listener;
    // When each dismissed toast began to fade, for its opacity.
    std::map<int, QElapsedTimer> fadingSince;
    QTimer frames;
};

WorkspaceToastLayer::WorkspaceToastLayer(FreeformWorkspace& workspace, int topOffset,
                                         QWidget* parent)
    : QWidget(parent), d_(std::make_unique<Impl>(workspace, topOffset)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    d_->frames.setInterval(16);
    connect(&d_->frames, &QTimer::timeout, this, [this] {
        if (d_->fadingSince.empty()) d_->frames.stop();
        update();
    });
    d_->listener = workspace.listen([this] {
        std::map<int, QElapsedTimer> still;
        if (!d_->workspace.isDisposed()) {
            for (const freeform::WorkspaceToast& toast : d_->workspace.toasts()) {
                if (!toast.dismissed) continue;
                const auto known = d_->fadingSince.find(toast.id);
                if (known != d_->fadingSince.end()) {
                    still.emplace(toast.id, known->second);
                } else {
                    QElapsedTimer since;
                    since.start();
                    still.emplace(toast.id, since);
                }
            }
        }
        d_->fadingSince = std::move(still);
        if (!d_->fadingSince.empty()) d_->frames.start();
        update();
    });
    if (parent) setGeometry(parent->rect());
    toastLayers().push_back(this);
}

WorkspaceToastLayer::~WorkspaceToastLayer() {
    auto& layers = toastLayers();
    layers.erase(std::remove(layers.begin(), layers.end(), this), layers.end());
    repaintToastLayers();
}

bool WorkspaceToastLayer::drawsToasts() const {
    if (d_->workspace.isDisposed() || !isVisible()) return false;
    // Only the uppermost route shows toasts: under another route's barrier they would be seen
    // dimmed, behind what the user is looking at.
    if (const framework::Route* route = framework::Route::of(this); route && !route->isCurrent())
        return false;
    const auto& layers = toastLayers();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        WorkspaceToastLayer* layer = *it;
        if (&layer->d_->workspace == &d_->workspace && layer->isVisible()) return layer == this;
    }
    return false;
}

void WorkspaceToastLayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    repaintToastLayers();
}

void WorkspaceToastLayer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    repaintToastLayers();
}

namespace {

// The overlay shows at most four toasts at once.
constexpr std::size_t kToastsShown = 4;
// The space between two toasts of the column.
constexpr int kToastGap = 8;

// The toasts the column shows: the oldest four still in the list, the others waiting their turn.
std::vector<freeform::WorkspaceToast> visibleToasts(const FreeformWorkspace& workspace) {
    const auto& toasts = workspace.toasts();
    if (toasts.size() <= kToastsShown) return toasts;
    return {toasts.begin(), toasts.begin() + kToastsShown};
}

// The height of one toast row painted in `metrics`.
int toastRowHeight(const QFontMetrics& metrics) {
    return metrics.height() + 20;
}

// White bold text of 12.5 logical pixels.
QFont toastFont(const QWidget* at) {
    return kitFont(at, 12.5, kitweight::bold);
}

}  // namespace

std::vector<WorkspaceToastLayer::Shown> WorkspaceToastLayer::shown() const {
    std::vector<Shown> result;
    if (d_->workspace.isDisposed()) return result;
    for (const freeform::WorkspaceToast& toast : visibleToasts(d_->workspace)) {
        result.push_back({QString::fromStdString(toast.text), toast.dismissed});
    }
    return result;
}

void WorkspaceToastLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont bold = toastFont(this);
    painter.setFont(bold);
    const QFontMetrics metrics(bold);
    // Each pill: 12 of padding, the kind's 15-pixel icon, 8, the text, 12; a pill is at most
    // the layer's width less 28.
    constexpr int kIcon = 15;
    constexpr int kChrome = 12 + kIcon + 8 + 12;
    constexpr double kPillRadius = 18;
    int y = d_->topOffset;
    if (!drawsToasts()) return;
    for (const freeform::WorkspaceToast& toast : visibleToasts(d_->workspace)) {
        const QString text = QString::fromStdString(toast.text);
        const int advance = metrics.horizontalAdvance(text);
        const int width = std::min(this->width() - 28, advance + kChrome);
        const QRect box((this->width() - width) / 2, y, width, toastRowHeight(metrics));
        const QColor fill = toast.kind == ToastKind::error     ? QColor(0xEF, 0x44, 0x44)
                            : toast.kind == ToastKind::success ? QColor(0x05, 0x96, 0x69)
                                                               : QColor(0x1E, 0x29, 0x3B);
        const KitGlyph icon = toast.kind == ToastKind::error ? KitGlyph::warning : KitGlyph::info;
        double opacity = 1.0;
        if (toast.dismissed) {
            const auto since = d_->fadingSince.find(toast.id);
            const double elapsed = since == d_->fadingSince.end() ? 300.0 : since->second.elapsed();
            opacity = std::max(0.0, 1.0 - elapsed / 300.0);
        }
        painter.setOpacity(opacity);
        // A small shadow under the pill.
        QPainterPath pill;
        pill.addRoundedRect(QRectF(box), kPillRadius, kPillRadius);
        painter.save();
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        painter.setClipPath(outside.subtracted(pill));
        paintBlurredShadow(painter, QRectF(box), QColor(0x0F, 0x17, 0x2A), 0.22, 6,
                           QPointF(0, 2));
        painter.restore();
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawPath(pill);
        const QRectF iconBox(box.left() + 12, box.center().y() - kIcon / 2.0 + 0.5, kIcon, kIcon);
        // A success leads with the check in a filled circle of the icon font.
        if (toast.kind == ToastKind::success) {
            paintSign(painter, QStringLiteral("check_circle"), iconBox, Qt::white);
        } else {
            paintGlyph(painter, icon, iconBox, Qt::white);
        }
        painter.setPen(Qt::white);
        // Cut only a text wider than the window allows: a text that fits is shown whole.
        const QString line = advance + kChrome <= width
                                 ? text
                                 : metrics.elidedText(text, Qt::ElideRight, box.width() - kChrome);
        painter.drawText(box.adjusted(12 + kIcon + 8, 0, -12, 0), Qt::AlignCenter, line);
        y += box.height() + kToastGap;
    }
}

}  // namespace quillmark
