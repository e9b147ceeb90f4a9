/*
 * Mounts the app frame and ties the app-wide services to the life of the root screen. When the
 * state starts, it attaches motion, starts release polling and loads the appearance; the first
 * build then creates the frame from those services. Later builds, which a change of appearance
 * asks for, pass only the theme mode on. Disposal detaches motion and stops polling. Each service
 * pointer is tested before use, so the screen also mounts with some of them absent.
 */
#include "program/root_app.h"

#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/scope.h"
#include "program/app_frame.h"
#include "program/program_name_page.h"
#include "shell/app_keys.h"
#include "shell/app_route_observer.h"
#include "shell/bengali_backspace_action.h"
#include "shell/root_app_services.h"

namespace quillmark {

namespace {

class RootAppState : public framework::ScreenState {
  public:
    AppFrame* frame() const { return frame_; }

  protected:
    void initState() override {
        RootAppServices& services = rootAppServices();
        if (services.motion) {
            services.motion->attach();
            // Every element that asks for the motion level finds these settings above it.
            framework::provide<framework::MotionSource>(screen(), services.motion);
        }
        if (services.releasePolling) services.releasePolling->start();
        if (services.appearance) {
            // Listening starts before the load, so a change announced while the stored appearance
            // is loading still leads to a rebuild.
            keep(services.appearance->listen([this] { markNeedsRebuild(); }));
            services.appearance->load();
        }
        if (services.pushRegistration) services.pushRegistration->ready();
    }

    void build() override {
        RootAppServices& services = rootAppServices();
        const framework::ThemeMode mode =
            services.appearance ? services.appearance->mode() : framework::ThemeMode::system;
        // The frame is created once, and the other settings are read only here. Services such as
        // the home builder, the layers and the themes must be filled in before the first build to
        // take effect.
        if (!frame_) {
            frame_ = new AppFrame(frameSettings(services, mode), screen());
            auto* layout = new QVBoxLayout(screen());
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            layout->addWidget(frame_);
            return;
        }
        frame_->setThemeMode(mode);
    }

    void dispose() override {
        RootAppServices& services = rootAppServices();
        if (services.motion) {
            services.motion->detach();
            // The motion source is withdrawn only if it is still the one found from this screen; a
            // different one found there is left in place.
            if (framework::Scope<framework::MotionSource>::maybeOf(screen()) == services.motion) {
                framework::provide<framework::MotionSource>(
                    screen(), static_cast<framework::MotionSource*>(nullptr));
            }
        }
        if (services.releasePolling) services.releasePolling->stop();
    }

  private:
    static AppFrameSettings frameSettings(const RootAppServices& services,
                                          framework::ThemeMode mode) {
        AppFrameSettings s;
        s.title = QStringLiteral("Quillmark");
        // Both themes are built up front, so a later switch of mode needs no new settings. Without
        // a builder the frame settings keep their own default themes.
        if (services.buildTheme) {
            s.theme = services.buildTheme(framework::Brightness::light);
            s.darkTheme = services.buildTheme(framework::Brightness::dark);
        }
        s.styleSheet = services.buildStyleSheet;
        s.toolTipDelayMs = services.toolTipDelayMs;
        s.themeMode = mode;
        s.navigatorKey = &rootNavigatorKey();
        s.messageHostKey = &appMessengerKey();
        // The program-name page stands in when no home is set, so the frame is always given a
        // builder for its first page.
        s.home = services.home ? services.home
                               : [](QWidget* parent) { return new ProgramNamePage(parent); };
        s.observers = {&appRouteObserver()};
        s.deleteCharacterAction = std::make_shared<BengaliBackspaceAction>();
        s.layers = services.layers;
        return s;
    }

    AppFrame* frame_ = nullptr;
};

}  // namespace

RootApp::RootApp(QWidget* parent) : framework::Screen(std::make_unique<RootAppState>(), parent) {
    framework::setKey(this, QStringLiteral("root-app"));
}

AppFrame* RootApp::frame() const {
    // Gives null when the state is not available, and also before the first build, since the frame
    // is created there; callers must check.
    auto* s = stateAs<RootAppState>();
    return s ? s->frame() : nullptr;
}

}  // namespace quillmark
