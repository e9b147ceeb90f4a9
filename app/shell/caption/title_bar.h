#pragma once
// The app's own title bar, 40 pixels high over every screen: the logo, the program's name and
// the page of the tool in front, and the minimize, maximize (or restore) and close buttons. After
// each layout it tells the runner where the buttons are and sets the window title, at most once
// per frame and only when either changed.

#include <QWidget>
#include <memory>
#include <optional>

#include "framework/listenable.h"
#include "framework/media_settings.h"
#include "shell/caption/title_bar_texts.h"
#include "shell/settings/title_bar.h"

class QVariantAnimation;

namespace quillmark {

class CaptionButton;
struct ToolSession;
class ToolSessionManager;

inline constexpr int kTitleBarPixelHeight = 40;

class TitleBar : public QWidget {
  public:
    // Shows the sessions of `manager`; `toolTitle` names a session's tool (the catalogue's title
    // when not given).
    explicit TitleBar(ToolSessionManager& manager, ToolTitleLookup toolTitle = {},
                      QWidget* parent = nullptr);
    ~TitleBar() override;

    std::optional<QString> pageText() const { return pageText_; }
    QString desiredWindowTitle() const { return windowTitleFor(pageText_); }
    std::optional<QString> lastTitleSent() const { return lastTitleSent_; }
    TitleBarColours colours() const { return colours_; }
    double activeOpacity() const;
    CaptionButton* button(TitleBarButton kind) const;
    // The pixel size the title is drawn at now (follows the text scale above the bar).
    int titlePixelSize() const;

    // Runs the after-frame synchronisation now (also what the scheduled one runs).
    void syncWindowChrome();
    bool syncScheduled() const { return syncScheduled_; }

    QSize sizeHint() const override { return {640, kTitleBarPixelHeight}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void rebuild();
    void scheduleSync();
    void followActiveSession();
    void layoutButtons();
    void fadeTo(const TitleBarColours& target, bool animate);

    ToolSessionManager& manager_;
    ToolTitleLookup toolTitle_;
    std::optional<QString> pageText_;
    std::optional<QString> lastTitleSent_;
    TitleBarColours colours_;
    // The background and bottom line as drawn while they fade to the colours above.
    QColor shownBackground_;
    QColor shownLine_;
    QVariantAnimation* fade_ = nullptr;
    TitleBarLayoutReporter reporter_;
    bool syncScheduled_ = false;
    CaptionButton* buttons_[3] = {nullptr, nullptr, nullptr};
    std::shared_ptr<ToolSession> followed_;
    framework::ListenerHandle stateListener_;
    framework::ListenerHandle readyListener_;
    framework::ListenerHandle managerListener_;
    framework::ListenerHandle sessionTitleListener_;
    // Redraws the title when the text scale above changes.
    framework::MediaSettingsListener media_{this, [this] { update(); }};
};

}  // namespace quillmark
