#pragma once
// The frame of every screen: the app's title bar on top, then (when given and shown) the desktop
// tab strip, then the screen. The screen gets the window's height less the bar (never below 0).

#include <QPointer>
#include <QWidget>

#include "shell/caption/title_bar_texts.h"

namespace quillmark {

class TitleBar;
class ToolSessionManager;

class WindowFrame : public QWidget {
  public:
    WindowFrame(QWidget* content, ToolSessionManager& manager, ToolTitleLookup toolTitle = {},
                QWidget* parent = nullptr);

    // Puts the tab strip between the bar and the content; it takes room only while visible.
    void setTabStrip(QWidget* strip);
    QWidget* tabStrip() const { return strip_; }
    TitleBar* titleBar() const { return bar_; }
    QWidget* content() const { return content_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void layoutChildren();

    TitleBar* bar_;
    QPointer<QWidget> content_;
    QPointer<QWidget> strip_;
};

// Wraps `content` in a WindowFrame over the app's tool sessions.
WindowFrame* wrapInWindowFrame(QWidget* content, QWidget* tabStrip = nullptr);

}  // namespace quillmark
