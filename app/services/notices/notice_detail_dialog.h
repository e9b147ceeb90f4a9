#pragma once
// The dialog of one page notice ("app-page-notice"), both the automatic popup on a page and the
// reader of a notice chosen in the inbox. In popup mode it counts as a view (and marks the notice
// read) after its first frame and can be closed only after the notice's close delay, counted down
// on its close button; opened from the inbox it only marks the notice read and closes at once.
//
//   showNoticeDetail(context, notice, service, popup)   "/page-notice-detail" on the navigator
//                                                       of the context; completes when closed

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "framework/future.h"
#include "framework/subscription.h"
#include "services/notices/page_notice.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quillmark {

class PageNoticeService;
class ServiceTimer;
class TimerFactory;

// "বন্ধ করুন · <n> সেকেন্ড" while counting down, "বন্ধ করুন" at 0 and below.
QString noticeCloseLabel(int remaining);

class NoticeDetailDialog : public QWidget {
    Q_OBJECT
  public:
    // `timers`: the framework's timers when null.
    NoticeDetailDialog(PageNotice notice, PageNoticeService* service, bool popup,
                       TimerFactory* timers = nullptr, QWidget* parent = nullptr);
    ~NoticeDetailDialog() override;

    int remaining() const { return remaining_; }
    bool popup() const { return popup_; }
    QPushButton* closeButton() const { return close_; }
    // The image pages (none without images) and the hint under them (null without one).
    QStackedWidget* pager() const { return pager_; }
    QLabel* pagerHint() const { return hint_; }
    // The text each image page shows while it has no picture (the failure text once failed).
    QString imagePageText(int index) const;

    static constexpr int kContentWidth = 480;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void tick();
    void refreshClose();
    void attachGuard();

    PageNotice notice_;
    PageNoticeService* service_;
    bool popup_;
    int remaining_;
    bool marked_ = false;
    std::unique_ptr<ServiceTimer> timer_;
    QPushButton* close_ = nullptr;
    QStackedWidget* pager_ = nullptr;
    QLabel* hint_ = nullptr;
    std::vector<QLabel*> imagePages_;
    framework::Subscription guard_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

framework::Future<void> showNoticeDetail(QWidget* context, const PageNotice& notice,
                                         PageNoticeService* service, bool popup = false,
                                         TimerFactory* timers = nullptr);

}  // namespace quillmark
