/*
 * Builds the parts the notice pages are put together from: a text label, a title bar and a
 * scrolling column that can ask for a refresh. The bar finds its navigator only when the back
 * button is pressed. The scroll area adds up upward wheel turns made at the top and, like F5, ends
 * in pullToRefresh(), which runs the callback given at construction.
 */
#include "services/notices/notice_page_frame.h"

#include <QBoxLayout>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/community_kit/community_icons.h"

namespace quillmark {

QLabel* noticeTextLabel(const QString& text, double pixelSize, int weight, const QColor& colour,
                        QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // Adding 0.5 before the cast rounds to the nearest whole pixel: 11.5 becomes 12, while 18
    // stays 18.
    font.setPixelSize(static_cast<int>(pixelSize + 0.5));
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setWordWrap(true);
    return label;
}

namespace {

// A wheel turned this far up while at the top counts as a pull.
constexpr int kPullDistance = 240;

}  // namespace

NoticePageBar::NoticePageBar(const QString& title, QWidget* parent) : QWidget(parent) {
    const framework::AppPalette& palette = framework::themeOf(parent ? parent : this).palette;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 16, 8);
    row->setSpacing(8);
    back_ = new QToolButton(this);
    framework::setKey(back_, QStringLiteral("page-back"));
    setGlyphIcon(back_, CommunityGlyph::arrowBack, palette.ink, 24);
    back_->setToolTip(QStringLiteral("ফিরে যান"));
    back_->setAutoRaise(true);
    back_->setMinimumSize(48, 48);
    connect(back_, &QToolButton::clicked, this, [this] {
        // The navigator is looked up at press time from where the bar then stands; with none above
        // it the press does nothing.
        if (framework::Navigator* navigator = framework::Navigator::maybeOf(this)) {
            navigator->maybePop();
        }
    });
    row->addWidget(back_);
    title_ = new QLabel(title, this);
    framework::setKey(title_, QStringLiteral("page-title"));
    QFont font = title_->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    title_->setFont(font);
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, palette.ink);
    title_->setPalette(pal);
    row->addWidget(title_, 1);
}

QString NoticePageBar::title() const {
    return title_->text();
}

PullRefreshScroll::PullRefreshScroll(std::function<void()> onRefresh, QWidget* parent)
    : QScrollArea(parent), onRefresh_(std::move(onRefresh)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(this);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 8, 16, 24);
    column_->setSpacing(10);
    setWidget(content);
    // This has to follow setWidget(), which turns the content's background fill on; set earlier,
    // it would be undone and the page colour hidden.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

void PullRefreshScroll::pullToRefresh() {
    if (onRefresh_) onRefresh_();
}

// Turns add up only while the bar stands at its minimum. With the usual 120 units a notch, the
// first notch gives 120 and the second 240, which refreshes and starts again from 0. Any other
// wheel event, a downward or purely sideways one included, drops the sum and scrolls normally.
void PullRefreshScroll::wheelEvent(QWheelEvent* event) {
    const int dy = event->angleDelta().y();
    if (dy > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
        overscroll_ += dy;
        if (overscroll_ >= kPullDistance) {
            overscroll_ = 0;
            pullToRefresh();
        }
        event->accept();
        return;
    }
    overscroll_ = 0;
    QScrollArea::wheelEvent(event);
}

void PullRefreshScroll::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        pullToRefresh();
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

}  // namespace quillmark
