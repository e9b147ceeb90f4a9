#pragma once
// The page of a tool opened as a page route ("/tool/<slug>"). It follows the tool's server status:
// when a change finds the tool no longer available, it takes its own route off the navigator
// after the current frame, if the tool is then still off and its page is the topmost one, so
// nobody keeps working in a switched-off tool.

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

    const std::string& slug() const { return slug_; }
    QWidget* screen() const { return screen_; }

  private:
    void statusChanged();

    std::string slug_;
    QPointer<QWidget> screen_;
    framework::Subscription statusListener_;
};

}  // namespace quillmark
