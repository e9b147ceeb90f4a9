#pragma once
// The notice inbox ("/page-notices-inbox", title "অ্যাপের নোটিশ"): the popup switch, the card
// about notices on the computer, the fetch state, and one row per active notice (read or not),
// each opening the notice dialog in inbox mode. Opening it fetches the notices afresh; a pull
// does the same. It redraws on every change of the service.
//
//   openPageNoticeInbox(context, service)   pushes it on the nearest navigator of the context

#include <QWidget>
#include <any>
#include <functional>

#include "framework/future.h"
#include "framework/listenable.h"

class QVBoxLayout;

namespace quillmark {

class PageNoticeService;
class PullRefreshScroll;
class TimerFactory;
namespace kit {
class ToggleSwitch;
}

class PageNoticeInbox : public QWidget {
    Q_OBJECT
  public:
    // `service`: the app-wide one when null. `openSettings` opens the system's notification
    // settings (nothing when empty).
    explicit PageNoticeInbox(PageNoticeService* service = nullptr,
                             std::function<void()> openSettings = {},
                             TimerFactory* dialogTimers = nullptr, QWidget* parent = nullptr);

    kit::ToggleSwitch* preferenceSwitch() const { return switch_; }
    PullRefreshScroll* list() const { return list_; }

  private:
    void rebuild();

    PageNoticeService* service_;
    std::function<void()> openSettings_;
    TimerFactory* dialogTimers_;
    kit::ToggleSwitch* switch_ = nullptr;
    PullRefreshScroll* list_ = nullptr;
    QVBoxLayout* dynamic_ = nullptr;
    framework::ListenerHandle sub_;
};

framework::Future<std::any> openPageNoticeInbox(QWidget* context,
                                                PageNoticeService* service = nullptr,
                                                std::function<void()> openSettings = {});

}  // namespace quillmark
