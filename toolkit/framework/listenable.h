#pragma once
// Change notifiers and value notifiers: the observables screens listen to.
//
// A notification that arrives while a screen rebuild runs is deferred to after the frame, so no
// screen is asked to rebuild while it is being built. Listener handles remove their listener
// when destroyed, also after the notifier itself is gone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "framework/subscription.h"

namespace quillmark::framework {

using Listener = std::function<void()>;
using ListenerId = std::uint64_t;
using ListenerHandle = Subscription;

namespace detail {
struct ListenerList;

template <class T, class = void>
struct HasEquality : std::false_type {};
template <class T>
struct HasEquality<T, std::void_t<decltype(std::declval<const T&>() == std::declval<const T&>())>>
    : std::true_type {};
}  // namespace detail

class ChangeNotifier {
  public:
    ChangeNotifier();
    virtual ~ChangeNotifier();
    ChangeNotifier(const ChangeNotifier&) = delete;
    ChangeNotifier& operator=(const ChangeNotifier&) = delete;

    // Adds a listener and answers its id; ignored (id 0) once disposed.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    // Adds a listener that stays registered as long as the returned handle lives.
    [[nodiscard]] ListenerHandle listen(Listener listener);

    bool hasListeners() const;
    std::size_t listenerCount() const;

    // Calls every listener registered when the call starts, in the order they were added.
    // During a rebuild the call is deferred to after the frame (one pending call at most).
    void notifyListeners();

    // Empties the listener list; later notifications and additions are ignored.
    virtual void dispose();
    bool disposed() const;

  private:
    std::shared_ptr<detail::ListenerList> list_;
};

// A notifier that holds one value and notifies when it changes.
template <class T>
class ValueNotifier : public ChangeNotifier {
  public:
    explicit ValueNotifier(T initial = T()) : value_(std::move(initial)) {}

    const T& value() const { return value_; }
    // Stores the value; notifies only when it differs (values without == always notify).
    void setValue(T value) {
        if constexpr (detail::HasEquality<T>::value) {
            if (value == value_) return;
        }
        value_ = std::move(value);
        notifyListeners();
    }
    ValueNotifier& operator=(T value) {
        setValue(std::move(value));
        return *this;
    }

  private:
    T value_;
};

}  // namespace quillmark::framework
