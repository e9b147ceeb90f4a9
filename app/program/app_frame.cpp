#include "program/app_frame.h"

#include <QLocale>
#include <QPointer>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/scope.h"
#include "framework/system_appearance.h"
#include "shell/common/store_file.h"

namespace quillmark {

AppFrame::AppFrame(AppFrameSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), mode_(settings_.themeMode) {
    framework::setKey(this, QStringLiteral("app-frame"));
    setWindowTitle(settings_.title);
    // The program's own texts are Bengali literals; the toolkit's texts use this locale.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setAutoFillBackground(true);

    themeHost_ = std::make_unique<framework::ThemeHost>(this);
    applyTheme();
    platformListener_ = framework::SystemAppearance::instance().listen([this] {
        if (mode_ == framework::ThemeMode::system) applyTheme();
    });

    actions_.setDeleteCharacterAction(settings_.deleteCharacterAction);
    framework::provide<framework::ActionMap>(this, &actions_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    messageHost_ = new framework::MessageHost(this, settings_.messageHostKey);
    framework::setKey(messageHost_, QStringLiteral("app-message-host"));
    layout->addWidget(messageHost_);
    // A store file found damaged (moved aside, or left alone and not written over) is said in a
    // bar that stays long enough to be read; the bars queue, so none is lost behind another.
    QPointer<framework::MessageHost> host = messageHost_;
    setStoreNoticeListener(messageHost_, [host](const QString& message) {
        if (!host) return;
        framework::SnackBar bar;
        bar.message = message;
        bar.duration = std::chrono::milliseconds(12000);
        bar.key = QStringLiteral("damaged-store-notice");
        host->showSnackBar(std::move(bar));
    });

    navigator_ = new framework::Navigator(nullptr, settings_.navigatorKey);
    framework::setKey(navigator_, QStringLiteral("root-navigator"));
    layers_ = buildAppLayers(messageHost_, navigator_, settings_.layers);
    messageHost_->setContent(layers_);

    for (framework::NavigatorObserver* observer : settings_.observers) {
        navigator_->addObserver(observer);
    }
    // Named routes: none; the home is the first route, every other screen is pushed as a page.
    navigator_->push(std::make_shared<framework::PageRoute>(
        settings_.home, framework::RouteSettings{QStringLiteral("/"), {}}));
}

AppFrame::~AppFrame() {
    for (framework::NavigatorObserver* observer : settings_.observers) {
        if (navigator_) navigator_->removeObserver(observer);
    }
    if (framework::Scope<framework::ActionMap>::maybeOf(this) == &actions_) {
        framework::provide<framework::ActionMap>(this, static_cast<framework::ActionMap*>(nullptr));
    }
}

void AppFrame::setThemeMode(framework::ThemeMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    applyTheme();
}

void AppFrame::setThemes(framework::ThemeData light, framework::ThemeData dark) {
    settings_.theme = std::move(light);
    settings_.darkTheme = std::move(dark);
    applyTheme();
}

const framework::ThemeData& AppFrame::currentTheme() const {
    return themeHost_->data();
}

void AppFrame::applyTheme() {
    const framework::Brightness brightness =
        framework::resolveBrightness(mode_, framework::SystemAppearance::instance().brightness());
    themeHost_->setData(brightness == framework::Brightness::dark ? settings_.darkTheme
                                                                  : settings_.theme);
}

}  // namespace quillmark
