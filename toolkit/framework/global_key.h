#pragma once
// A process-wide handle to one widget that may come and go (unmounted: null).

#include <QObject>
#include <QPointer>

namespace quillmark::framework {

template <class W>
class GlobalKey {
  public:
    GlobalKey() = default;
    GlobalKey(const GlobalKey&) = delete;
    GlobalKey& operator=(const GlobalKey&) = delete;

    // The widget the key is attached to, or null when none is mounted.
    W* currentWidget() const { return static_cast<W*>(target_.data()); }
    bool isMounted() const { return !target_.isNull(); }

    // Attaches the key to `widget` (the widget's owner calls this). A key names one widget at a
    // time: attaching moves it.
    void attach(W* widget) { target_ = widget; }
    // Detaches the key when it still names `widget`.
    void detach(const W* widget) {
        if (target_.data() == widget) target_.clear();
    }

  private:
    QPointer<QObject> target_;
};

}  // namespace quillmark::framework
