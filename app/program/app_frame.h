#pragma once
// The app frame: title, light and dark themes with the chosen theme mode, the root navigator and
// the app-wide message host under their keys, the one route observer, the app-wide actions (the
// Bengali-aware backspace) and the layers around every route.

#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "framework/intents.h"
#include "framework/listenable.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "shell/app_layers.h"

namespace quillmark {

struct AppFrameSettings {
    QString title = QStringLiteral("Quillmark");
    framework::ThemeData theme = framework::ThemeData::fromPalette(framework::Brightness::light);
    framework::ThemeData darkTheme = framework::ThemeData::fromPalette(framework::Brightness::dark);
    framework::ThemeMode themeMode = framework::ThemeMode::system;
    framework::NavigatorKey* navigatorKey = nullptr;
    framework::MessageHostKey* messageHostKey = nullptr;
    // The home route's page.
    framework::PageRoute::Builder home;
    std::vector<framework::NavigatorObserver*> observers;
    // The app-wide override of the delete-character intent.
    std::shared_ptr<framework::DeleteCharacterAction> deleteCharacterAction;
    AppLayerSlots layers;
    // The style sheet of the frame's scroll bars and of tooltips, by brightness; none when empty.
    // It is given to those widgets alone: a sheet over the whole subtree would stop the theme's
    // palette from reaching the widgets below it.
    std::function<QString(framework::Brightness)> styleSheet;
    // How long the pointer rests before a tooltip shows, for every widget that does not carry a
    // wait of its own (framework::setToolTipDelay); the platform style's wait when 0.
    int toolTipDelayMs = 0;
};

class AppFrame : public QWidget {
    Q_OBJECT
  public:
    explicit AppFrame(AppFrameSettings settings, QWidget* parent = nullptr);
    ~AppFrame() override;

    // Applies at once: the next paint uses the new colours, without a cross-fade.
    void setThemeMode(framework::ThemeMode mode);
    framework::ThemeMode themeMode() const { return mode_; }
    void setThemes(framework::ThemeData light, framework::ThemeData dark);
    // The theme in force (the theme mode resolved with the platform's brightness).
    const framework::ThemeData& currentTheme() const;

    framework::Navigator* navigator() const { return navigator_; }
    framework::MessageHost* messageHost() const { return messageHost_; }
    AppLayers* appLayers() const { return layers_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyTheme();
    // Gives `widget` the frame's style sheet when it is a scroll bar of the frame or a tooltip,
    // and it has no sheet of its own.
    void styleWidget(QWidget* widget);

    AppFrameSettings settings_;
    framework::ThemeMode mode_;
    std::unique_ptr<framework::ThemeHost> themeHost_;
    framework::ActionMap actions_;
    framework::ListenerHandle platformListener_;
    framework::MessageHost* messageHost_ = nullptr;
    framework::Navigator* navigator_ = nullptr;
    AppLayers* layers_ = nullptr;
    QString sheet_;
    // The application's style while this frame's tooltip wait is in force, or null.
    QPointer<QStyle> style_;
};

}  // namespace quillmark
