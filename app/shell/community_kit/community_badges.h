#pragma once
// The small marks of the community screens: the avatar with photo or initials, the verified and
// administrator badges, the status and information chips, and the relative day label of dates.
// Each takes only its inputs and draws with the palette of the current theme.

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "framework/future.h"
#include "framework/listenable.h"

namespace quillmark {

namespace framework {
class AnimationController;
}

// "আজ" for today or a future day, "গতকাল", "<n> দিন আগে" up to 6 days, "<n÷7> সপ্তাহ আগে" up to
// 29 days, else the full Bengali date; the empty text for none. Days are local calendar days.
QString relativeDayLabel(const std::optional<QDateTime>& time);
QString relativeDayLabel(const std::optional<QDateTime>& time, const QDate& today);

// The avatar's gradient pair (0..3) for a name: 0 for a blank name, else the sum of the trimmed
// name's code points mod 4.
int avatarColourPair(const QString& name);
// The first user-perceived character of the trimmed name, upper-cased; "?" for a blank name.
QString avatarInitial(const QString& name);

// Where the avatars' photos come from: the program hands in the app's web pictures (kept in memory
// for the run, so a photo seen before shows at once). Until then an avatar shows its initial.
struct CommunityPictures {
    std::function<std::optional<QImage>(const QString& address)> cached;
    std::function<framework::Future<std::optional<QImage>>(const QString& address)> load;
};
CommunityPictures& communityPictures();

class CommunityAvatar : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        QString name;
        QString photoUrl;
        double radius = 20;
        bool squared = false;
        bool highlighted = false;
        // Sits over the bottom-right corner, 2 pixels outside it; the avatar takes ownership.
        QWidget* cornerBadge = nullptr;
    };
    explicit CommunityAvatar(Options options, QWidget* parent = nullptr);
    ~CommunityAvatar() override;

    const Options& options() const { return options_; }
    // Whether the photo is shown (fully or while it fades in).
    bool showsPhoto() const { return !photo_.isNull(); }
    double photoOpacity() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QRectF shapeRect() const;
    void placeBadge();

    Options options_;
    QImage photo_;
    std::unique_ptr<framework::AnimationController> fade_;
    framework::ListenerHandle fadeListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// With `onAvatar` a 22 × 22 green disc with a white tick (tooltip "যাচাইকৃত"), meant as an
// avatar's corner badge; otherwise a VerifiedChip.
QWidget* makeVerifiedBadge(bool compact, bool onAvatar, QWidget* parent = nullptr);

// A pale green pill with the verified mark and, unless compact, "যাচাইকৃত".
class VerifiedChip : public QWidget {
    Q_OBJECT
  public:
    explicit VerifiedChip(bool compact, QWidget* parent = nullptr);
};

// A gold pill "অ্যাডমিন" with a shield (key "admin-badge").
class AdminBadge : public QWidget {
    Q_OBJECT
  public:
    explicit AdminBadge(QWidget* parent = nullptr);
};

// A pill keyed "status-" + tone: "ok" green with a tick, "danger" red with a cross, any other
// tone the waiting look (amber, hourglass).
class StatusChip : public QWidget {
    Q_OBJECT
  public:
    StatusChip(const QString& label, const QString& tone, QWidget* parent = nullptr);
    // "ok", "danger" or "waiting".
    QString look() const { return look_; }
    QColor textColour() const { return text_; }

  private:
    QString look_;
    QColor text_;
};

// A pill on the raised surface: an optional small accent icon, then the label on one line.
class InfoChip : public QWidget {
    Q_OBJECT
  public:
    InfoChip(const QString& label, QWidget* icon = nullptr, QWidget* parent = nullptr);
};

}  // namespace quillmark
