#pragma once
// The message host: floating messages (snack bars and one-line toasts) over the content it holds.
// One snack bar shows at a time; the others wait in order.

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "framework/future.h"
#include "framework/global_key.h"

namespace quillmark::framework {

class AnimationController;
class Timer;

enum class SnackBarClosedReason { action, dismiss, hide, remove, timeout };

struct SnackBar {
    QString message;
    std::chrono::milliseconds duration{4000};
    QString actionLabel;
    std::function<void()> onAction;
    QString key;                       // key of the bar
    std::optional<QColor> background;  // the theme's snack bar colour when not set
    std::optional<QColor> textColor;   // the theme's snack bar text colour when not set
    QString fontFamily;                // the theme's font when empty
    int fontPixelSize = 14;
    int fontWeight = 600;
    double lineHeight = 1.5;
    std::optional<int> cornerRadius;  // the theme's snack bar radius when not set
    // Distance from the host's left, right and bottom edges (floating).
    QMargins margins{16, 0, 16, 20};
};

class MessageHost;
using MessageHostKey = GlobalKey<MessageHost>;

class MessageHost : public QWidget {
    Q_OBJECT
  public:
    explicit MessageHost(QWidget* parent = nullptr, MessageHostKey* key = nullptr);
    ~MessageHost() override;

    // The nearest message host at or above `widget`, or null.
    static MessageHost* maybeOf(const QWidget* widget);

    // The content below the messages (fills the host); the host takes it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // Queues a snack bar; the future tells why it closed.
    Future<SnackBarClosedReason> showSnackBar(SnackBar bar);
    // Closes the bar that is showing (it fades out); the next queued one follows.
    void hideCurrentSnackBar(SnackBarClosedReason reason = SnackBarClosedReason::hide);
    // Takes the showing bar away at once.
    void removeCurrentSnackBar(SnackBarClosedReason reason = SnackBarClosedReason::remove);
    // Takes every bar away, the queued ones too.
    void clearSnackBars();

    // A one-line floating toast shown for 1.9 s (red for errors). It replaces a toast or bar
    // that is showing.
    void showToast(const QString& message, bool error = false);

    // The bar widget that is showing (or fading out), or null.
    QWidget* currentBar() const;
    // Places the showing bar again, clear of what asks to be kept clear as it now stands.
    void placeCurrentBar() { placeBar(); }
    int queuedCount() const { return static_cast<int>(queue_.size()); }

    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Pending;
    void showNext();
    void closeCurrent(SnackBarClosedReason reason, bool animate);
    void placeBar();

    MessageHostKey* key_;
    QPointer<QWidget> content_;
    std::deque<std::shared_ptr<Pending>> queue_;
    std::shared_ptr<Pending> current_;
    QPointer<QWidget> bar_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<AnimationController> fade_;
    bool closing_ = false;
};

// Shows a toast through the message host above `context`; does nothing when there is none.
void showToast(QWidget* context, const QString& message, bool error = false);

// Marks `floating`, a widget the host holds over its content beside its own bars (a notice with
// buttons of its own) or a bar of actions at the foot of a page in its content, as one the bars
// keep clear of: a toast or bar shown while it is there rises above it instead of covering it.
void keepMessagesClearOf(QWidget* floating);

}  // namespace quillmark::framework
