#pragma once
// The helpline of the window's header: a small pill that, at full motion, alternates every 3.2 s
// between the label "হেল্প\nলাইন" and the helpline number, and opens the helpline sheet with
// three ways to get help (copy the number, chat, send a problem report with a prefilled
// greeting). At any lower motion level it keeps showing the label.

#include <QColor>
#include <QWidget>
#include <chrono>
#include <memory>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"

class QAbstractButton;
class QLabel;

namespace quillmark {

namespace framework {
class AnimationController;
}

class ServiceTimer;
class TimerFactory;

// The helpline number (national form, ASCII digits): the support number setting.
std::string helplineNumber();
// The chat link of the helpline's international number; with `withGreeting` the report's
// prefilled text follows as the "text" query parameter.
std::string helplineChatLink(bool withGreeting);

class HelplineButton : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        std::chrono::milliseconds period{3200};
        // The UI thread's timers when none.
        TimerFactory* timers = nullptr;
    };
    explicit HelplineButton(QWidget* parent = nullptr);
    HelplineButton(Options options, QWidget* parent = nullptr);
    ~HelplineButton() override;

    bool showNumber() const { return showNumber_; }
    bool timerRunning() const;
    QAbstractButton* tapArea() const { return tap_; }
    // Starts or stops the alternation for the current motion level.
    void syncTimer();
    // Whether the switch between the two texts is running.
    bool switching() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void flip();
    void applyText();
    void applySwitch(double progress);
    void placeTexts();
    // The texts' ink for the theme in force: its ink when dark, the dark green when light.
    void followTheme();

    Options options_;
    bool showNumber_ = false;
    bool started_ = false;
    QAbstractButton* tap_ = nullptr;
    QLabel* label_ = nullptr;
    QLabel* number_ = nullptr;
    QWidget* texts_ = nullptr;
    QColor ink_;
    std::unique_ptr<framework::AnimationController> switch_;
    framework::ListenerHandle switchListener_;
    std::unique_ptr<ServiceTimer> timer_;
    framework::ListenerHandle motionListener_;
    framework::ListenerHandle themeListener_;
};

// The helpline sheet: the header with the hours and number, and the three action rows
// ("helpline-call", "helpline-whatsapp", "helpline-report"). A row's tap closes the sheet first.
framework::Future<void> showHelplineSheet(QWidget* context);

}  // namespace quillmark
