#include "shell/kits/compact_dialog_opener.h"

#include <QWidget>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/curves.h"
#include "framework/page_transition.h"

namespace quillmark {

namespace {

// The body keeps clear of the window's edges: 10 at the sides, 12 above and below.
constexpr int kSideInset = 10;
constexpr int kEndInset = 12;

}  // namespace

CompactDialogRoute::CompactDialogRoute(framework::ContentBuilder body, int maxWidth)
    : framework::ModalRoute(framework::RouteSettings{}, barrier(), true,
                            std::chrono::milliseconds(150), framework::Curves::easeOut),
      body_(std::move(body)),
      maxWidth_(maxWidth) {}

QWidget* CompactDialogRoute::buildContent(QWidget* parent) {
    // Assistive technology names the barrier by what a tap on it does.
    if (parent) parent->setAccessibleName(QStringLiteral("বন্ধ করুন"));
    QWidget* content = body_ ? body_(parent) : nullptr;
    if (!content) content = new QWidget(parent);
    content->setAttribute(Qt::WA_TranslucentBackground);
    return content;
}

QRect CompactDialogRoute::contentGeometry(const QRect& area, QWidget* content) const {
    const QRect available = area.adjusted(kSideInset, kEndInset, -kSideInset, -kEndInset);
    const int width = std::max(0, std::min(maxWidth_, available.width()));
    int height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                              : content->sizeHint().height();
    height = std::clamp(height, 0, std::max(0, available.height()));
    return QRect(available.x() + (available.width() - width) / 2,
                 available.y() + (available.height() - height) / 2, width, height);
}

QRect CompactDialogRoute::grownRect(const QRect& settled, double progress) {
    const double scale = kCompactDialogStartScale +
                         (1.0 - kCompactDialogStartScale) * std::clamp(progress, 0.0, 1.0);
    const double w = settled.width() * scale;
    const double h = settled.height() * scale;
    const QPointF centre = QRectF(settled).center();
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h).toAlignedRect();
}

void CompactDialogRoute::applyContentTransition(QWidget* content, const QRect& settled,
                                                double progress) {
    content->setGeometry(progress >= 1.0 ? settled : grownRect(settled, progress));
    framework::setPageOpacity(content, progress);
}

framework::Future<std::any> showCompactDialog(QWidget* context, framework::ContentBuilder body,
                                              std::optional<int> maxWidth) {
    framework::Navigator* navigator = framework::modalNavigatorFor(context, false);
    if (!navigator) {
        return framework::Future<std::any>::failed(std::make_exception_ptr(
            std::logic_error("no navigator above the compact dialog's context")));
    }
    return navigator->push(std::make_shared<CompactDialogRoute>(
        std::move(body), maxWidth.value_or(kCompactDialogMaxWidth)));
}

}  // namespace quillmark
