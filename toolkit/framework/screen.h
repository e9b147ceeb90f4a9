#pragma once
// Screens: a widget (the screen) with a separate state object that lives from mount to dispose.
//
// Lifecycle of a state: initState → didChangeDependencies → build, then any number of
// (didUpdateScreen | didChangeDependencies) → build, and finally dispose, exactly once. A screen
// mounts when first shown (or when its owner calls mount()); it is disposed when destroyed or
// unmounted, after every screen below it.

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/listenable.h"
#include "framework/scope.h"
#include "framework/timer.h"

namespace quillmark::framework {

class Screen;

class ScreenState {
  public:
    ScreenState();
    virtual ~ScreenState();
    ScreenState(const ScreenState&) = delete;
    ScreenState& operator=(const ScreenState&) = delete;

    // The widget of this state; valid from mount until the state is destroyed.
    Screen* screen() const { return screen_; }
    // True between initState and the end of dispose. Asynchronous steps check it before touching
    // the screen.
    bool mounted() const { return phase_ == Phase::mounted || phase_ == Phase::disposing; }

    // Asks for one rebuild on a later turn; several calls in one turn give one rebuild.
    void markNeedsRebuild();
    // Runs `change` and then asks for a rebuild. Ignored once the state is no longer mounted.
    void setState(const std::function<void()>& change = {});
    // Runs `callback` after the current frame, only while still mounted.
    void afterThisFrame(std::function<void()> callback);

    // Wraps a callback so that it runs only while this state is mounted (safe after the state is
    // destroyed): continuations of futures and replies use it.
    template <class F>
    auto guarded(F callback) {
        std::weak_ptr<bool> alive = alive_;
        return [alive, callback = std::move(callback)](auto&&... args) mutable {
            auto flag = alive.lock();
            if (!flag || !*flag) return;
            callback(std::forward<decltype(args)>(args)...);
        };
    }

    // Timers owned by the state, named by id (0: none started): cancelled at dispose at the
    // latest, and their callbacks never run once the state is no longer mounted.
    using TimerId = std::uint64_t;
    TimerId startTimer(std::chrono::milliseconds delay, std::function<void()> callback);
    TimerId startPeriodicTimer(std::chrono::milliseconds period, std::function<void()> callback);
    void cancelTimer(TimerId id);
    bool isTimerActive(TimerId id) const;

    // Keeps a listener registration until dispose.
    void keep(ListenerHandle handle);

    // The nearest T provided above the screen. When T is a change notifier the state depends on
    // it: each notification calls didChangeDependencies and rebuilds.
    template <class T>
    T* dependOn() {
        T* found = Scope<T>::maybeOf(screenObject());
        if constexpr (std::is_base_of_v<ChangeNotifier, T>) {
            if (found) addDependency(static_cast<ChangeNotifier*>(found));
        }
        return found;
    }

  protected:
    virtual void initState() {}
    virtual void didChangeDependencies() {}
    // The owner changed the screen's inputs.
    virtual void didUpdateScreen() {}
    // (Re)builds or refreshes the screen's content. Runs in a build phase.
    virtual void build() {}
    // Releases what the state created. Timers and kept listeners are released right after.
    virtual void dispose() {}

  private:
    friend class Screen;
    enum class Phase { created, mounted, disposing, disposed };

    void mountTo(Screen* screen);
    void performRebuild();
    void unmount();
    void addDependency(ChangeNotifier* notifier);
    const QObject* screenObject() const;
    TimerId addTimer(std::unique_ptr<Timer> timer);

    Screen* screen_ = nullptr;
    Phase phase_ = Phase::created;
    bool rebuildScheduled_ = false;
    bool dependenciesChanged_ = false;
    std::shared_ptr<bool> alive_;
    std::vector<std::pair<TimerId, std::unique_ptr<Timer>>> timers_;
    TimerId nextTimerId_ = 1;
    std::vector<ListenerHandle> kept_;
    std::vector<std::pair<const ChangeNotifier*, ListenerHandle>> dependencies_;
};

class Screen : public QWidget {
    Q_OBJECT
  public:
    explicit Screen(std::unique_ptr<ScreenState> state, QWidget* parent = nullptr);
    ~Screen() override;

    ScreenState* state() const { return state_.get(); }
    template <class S>
    S* stateAs() const {
        return dynamic_cast<S*>(state_.get());
    }

    // Runs initState, didChangeDependencies and the first build (once).
    void mount();
    bool isMounted() const { return state_ && state_->mounted(); }
    // Disposes the screens below this one, deepest first, and then this one (once).
    void unmount();
    // The owner changed the screen's inputs: didUpdateScreen, then a rebuild.
    void configurationChanged();

    // Disposes every mounted screen at or below `root`, deepest first.
    static void disposeTree(QWidget* root);

  protected:
    bool event(QEvent* event) override;

  private:
    std::unique_ptr<ScreenState> state_;
};

}  // namespace quillmark::framework
