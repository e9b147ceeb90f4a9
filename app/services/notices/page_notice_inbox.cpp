/*
 * Builds a page whose upper rows are made once and whose lower rows are thrown away and made again
 * on each service notification. Taps flow one way: a row or the switch calls the service, the
 * service notifies, and rebuild() reads the new state back into the widgets. The page keeps no
 * copy of notices, errors or the permission between rebuilds. The constructor has to create the
 * scroll list, the switch and the dynamic layout before it subscribes, because rebuild() uses the
 * three without null checks.
 */
#include "services/notices/page_notice_inbox.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/notices/notice_detail_dialog.h"
#include "services/notices/notice_icons.h"
#include "services/notices/notice_page_frame.h"
#include "services/notices/page_notice_service.h"
#include "shell/home/elided_text.h"
#include "shell/home/notices_entry.h"
#include "shell/kits/kit_controls.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

namespace {

// A tappable list row: leading icon, title, subtitle, chevron.
class NoticeRow : public QWidget {
  public:
    // Colours come from the parent's theme and are fixed at construction. A row has no way to
    // change its icon or text later, so a changed notice is shown by building a new row.
    NoticeRow(NoticeIcon icon, const QString& title, const QString& subtitle,
              std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        const framework::AppPalette& palette = framework::themeOf(parent).palette;
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(16);
        row->addWidget(new NoticeIconView(icon, 24, palette.ink, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(noticeTextLabel(title, 15, 700, palette.ink, this));
        // An empty body adds no second label, so the row shrinks to its title instead of keeping a
        // blank line.
        if (!subtitle.isEmpty()) {
            // At most two lines at the row's own width, its own line breaks kept; the rest is
            // cut with an ellipsis.
            QFont font = this->font();
            font.setPixelSize(13);
            font.setWeight(QFont::Normal);
            auto* sub = new ElidedText(subtitle, font, palette.mutedText, 2, Qt::AlignLeft, this);
            sub->setObjectName(QStringLiteral("notice-row-subtitle"));
            texts->addWidget(sub);
        }
        // The stretch of 1 gives the texts the width left over by the two icons, which keeps the
        // chevron at the right edge however short the title is.
        row->addLayout(texts, 1);
        row->addWidget(new NoticeIconView(NoticeIcon::chevronRight, 24, palette.mutedText, this));
    }
    void activate() {
        if (onTap_) onTap_();
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QWidget::mouseReleaseEvent(event);
        // Qt sends the release to the widget that took the press, even when the pointer has left
        // it. The rect test therefore lets a user cancel by dragging off: on a row 400 wide, a
        // release at x = 410 does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            activate();
        }
    }

  private:
    std::function<void()> onTap_;
};

// A row that answers a tap anywhere on it, as its switch does.
class TapRow : public QWidget {
  public:
    TapRow(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QWidget::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap_) {
            onTap_();
        }
    }

  private:
    std::function<void()> onTap_;
};

}  // namespace

PageNoticeInbox::PageNoticeInbox(PageNoticeService* service, std::function<void()> openSettings,
                                 TimerFactory* dialogTimers, QWidget* parent)
    : QWidget(parent),
      service_(service ? service : &pageNoticeService()),
      openSettings_(std::move(openSettings)),
      dialogTimers_(dialogTimers) {
    framework::setKey(this, QStringLiteral("page-notices-inbox"));
    // The page itself stands in when there is no parent, so the theme lookup is always given a
    // widget.
    const framework::AppPalette& palette = framework::themeOf(parent ? parent : this).palette;
    setAutoFillBackground(true);
    QPalette pal = this->palette();
    pal.setColor(QPalette::Window, palette.pageBackground);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new NoticePageBar(QStringLiteral("অ্যাপের নোটিশ"), this));
    // A pull is forced, so it fetches even when the last fetch was seconds ago; if a fetch is
    // still running, the service hands back that one instead of starting a second.
    list_ = new PullRefreshScroll([this] { service_->refresh(true); }, this);
    column->addWidget(list_, 1);
    QVBoxLayout* rows = list_->column();

    // The popup switch, which a tap anywhere on its row turns too.
    auto* preference =
        new TapRow([this] { service_->setPopupPermission(!switch_->isOn()); }, list_->widget());
    framework::setKey(preference, QStringLiteral("page-notice-preference"));
    auto* prefRow = new QHBoxLayout(preference);
    prefRow->setContentsMargins(16, 8, 16, 8);
    auto* prefTexts = new QVBoxLayout;
    prefTexts->addWidget(
        noticeTextLabel(QStringLiteral("Popup নোটিশ দেখান"), 15, 700, palette.ink, preference));
    prefTexts->addWidget(noticeTextLabel(
        QStringLiteral(
            "এই popup অ্যাপের ভেতরে দেখায়। Windows-এর notification-এর সাথে এর সম্পর্ক নেই।"),
        13, 400, palette.mutedText, preference));
    prefRow->addLayout(prefTexts, 1);
    switch_ = new kit::ToggleSwitch(false, palette.accentGreen, preference);
    framework::setKey(switch_, QStringLiteral("page-notice-preference-switch"));
    switch_->setOnToggle([this](bool on) { service_->setPopupPermission(on); });
    prefRow->addWidget(switch_);
    rows->addWidget(preference);

    rows->addWidget(new DesktopNoticesSection(openSettings_, list_->widget()));

    // Holds just the rows that rebuild() replaces. The preference row and the desktop section sit
    // outside it, so switch_ stays valid across rebuilds.
    dynamic_ = new QVBoxLayout;
    dynamic_->setSpacing(4);
    rows->addLayout(dynamic_);
    rows->addStretch(1);

    // Subscribing comes before the refresh so that no notification from it is missed. The direct
    // rebuild() fills the page with what the service already holds, since listening alone draws
    // nothing until the next change.
    sub_ = service_->listen([this] { rebuild(); });
    rebuild();
    service_->refresh(true);
}

void PageNoticeInbox::rebuild() {
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    // The permission has three states, and both "no" and "not answered yet" show as off.
    switch_->setOn(service_->popupPermission() == std::optional<bool>(true));
    clearLayout(dynamic_);
    QWidget* host = list_->widget();
    if (service_->loading()) {
        auto* bar = new QProgressBar(host);
        framework::setKey(bar, QStringLiteral("page-notices-loading"));
        // An equal minimum and maximum of 0 is how QProgressBar is told to show a busy indicator
        // without a percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(3);
        dynamic_->addWidget(bar);
    }
    // Loading, error and the list are tested separately, so they can appear together: after a
    // failed fetch the error stands above the notices kept from before.
    if (const auto& error = service_->errorMessage()) {
        auto* label =
            noticeTextLabel(QString::fromStdString(*error), 14, 400, palette.mutedText, host);
        framework::setKey(label, QStringLiteral("page-notices-error"));
        dynamic_->addWidget(label);
    }
    const std::vector<PageNotice> active = service_->activeNotices();
    // While loading, an empty list says nothing yet about what is published, so the "none" text
    // waits until the fetch has ended.
    if (!service_->loading() && active.empty()) {
        auto* label = noticeTextLabel(QStringLiteral("এখন কোনো প্রকাশিত অ্যাপ নোটিশ নেই।"), 14, 400,
                                      palette.mutedText, host);
        framework::setKey(label, QStringLiteral("page-notices-none"));
        dynamic_->addWidget(label);
    }
    for (const PageNotice& notice : active) {
        PageNoticeService* service = service_;
        TimerFactory* timers = dialogTimers_;
        // The tap handler owns a copy of the notice, because the vector it comes from is gone once
        // rebuild() returns.
        auto* row = new NoticeRow(
            service_->isRead(notice) ? NoticeIcon::mailOpen : NoticeIcon::mailUnread,
            QString::fromStdString(notice.title), QString::fromStdString(notice.body),
            [this, notice, service, timers] {
                showNoticeDetail(this, notice, service, false, timers);
            },
            host);
        framework::setKey(row, QStringLiteral("app-notice-") + QString::fromStdString(notice.id));
        dynamic_->addWidget(row);
    }
}

framework::Future<std::any> openPageNoticeInbox(QWidget* context, PageNoticeService* service,
                                                std::function<void()> openSettings) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    // With no navigator above the context nothing is pushed, and the caller gets a completed
    // future holding an empty value, so waiting on it does not hang.
    if (!navigator) return framework::readyFuture(std::any());
    framework::RouteSettings settings;
    settings.name = QStringLiteral("/page-notices-inbox");
    auto route = std::make_shared<framework::PageRoute>(
        [service, openSettings](QWidget* parent) -> QWidget* {
            return new PageNoticeInbox(service, openSettings, nullptr, parent);
        },
        settings);
    return navigator->push(route);
}

}  // namespace quillmark
