#pragma once
// The page of a tool opened as a page route ("/tool/<slug>"). It follows the tool's server status:
// when a change finds the tool no longer available, it takes its own route off the navigator
// after the current frame, if the tool is then still off and its route still active (whatever
// lies above it), so nobody keeps working in a switched-off tool.

#include <QPointer>
#include <QWidget>
#include <string>

#include "framework/subscription.h"
#include "shell/launcher/screen_builder.h"

namespace quillmark {

class ToolRoutePage : public QWidget {
  public:
    // Builds the tool's screen with `screen` inside the page.
    ToolRoutePage(std::string slug, const ScreenBuilder& screen, QWidget* parent = nullptr);
    ~ToolRoutePage() override;

    const std::string& slug() const { return slug_; }
    QWidget* screen() const { return screen_; }

  private:
    void statusChanged();
    void leaveIfStillOff();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::string slug_;
    QPointer<QWidget> screen_;
    // The modal dialog whose closing is awaited before the page leaves.
    QPointer<QWidget> waitingOn_;
    framework::Subscription statusListener_;
};

}  // namespace quillmark
