#pragma once
// The controls the account hub and the app settings page are built from: the profile photo
// avatar, the grid of quick actions with unread badges, titled section cards, menu rows and the
// small social-link tiles. The pages that fill them with texts and actions are their own.

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "framework/listenable.h"

class QLabel;

namespace quillmark {

// A round profile picture of 58 logical pixels: the photo bytes, else (when the address is not
// empty) the picture at the photo address, else the initial of the display name or a person
// icon. A busy avatar shows a veil with a progress ring and ignores taps; with an on-tap action a
// camera badge sits at its bottom right.
class ProfileAvatar : public QWidget {
    Q_OBJECT
  public:
    struct Config {
        std::optional<QByteArray> photoBytes;
        QString photoAddress;
        QString displayName;
        bool busy = false;
        std::function<void()> onTap;
    };

    explicit ProfileAvatar(Config config, QWidget* parent = nullptr);

    // The first code point of the trimmed name; empty when the person icon shows.
    QString initial() const;
    bool showsPicture() const { return !picture_.isNull(); }
    bool hasCameraBadge() const { return static_cast<bool>(config_.onTap); }
    bool busy() const { return config_.busy; }
    void setBusy(bool busy);
    // Sets the picture that arrived for the photo address.
    void setAddressPicture(const QImage& picture);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

  private:
    Config config_;
    QImage picture_;
};

struct QuickAction {
    // Also the tile's control key.
    QString id;
    QIcon icon;
    QString label;
    std::function<void()> onTap;
    // The unread count shown in the tile's badge, or null.
    framework::ValueNotifier<int>* count = nullptr;
};

// The badge text of a count: none below 1, Bengali digits up to 99, "99+" from 100.
std::optional<QString> quickActionBadgeText(int count);

class QuickActionTile : public QWidget {
    Q_OBJECT
  public:
    explicit QuickActionTile(QuickAction action, QWidget* parent = nullptr);
    // The badge ("<id>-badge"), or null while the count shows none.
    QLabel* badge() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void resizeEvent(class QResizeEvent* event) override;

  private:
    void refreshBadge();

    QuickAction action_;
    QLabel* iconBox_ = nullptr;
    QLabel* badge_ = nullptr;
    framework::ListenerHandle countListener_;
};

// The tiles flow left to right in rows 8 pixels apart: three columns from a width of 330, else
// two; each tile (w − (c − 1) × 8) / c wide and s × 18 × 2 + 64 high for the text scale s.
class QuickActionsGrid : public QWidget {
    Q_OBJECT
  public:
    explicit QuickActionsGrid(std::vector<QuickAction> actions, QWidget* parent = nullptr);

    static int columnsFor(int width) { return width >= 330 ? 3 : 2; }
    static int tileHeightFor(double textScale);
    const std::vector<QuickActionTile*>& tiles() const { return tiles_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(class QResizeEvent* event) override;

  private:
    void place();
    std::vector<QuickActionTile*> tiles_;
};

// The title over a rounded card of rows, a thin divider between two rows; danger colours the
// title and the card's border with the theme's error colour.
class AccountSection : public QWidget {
    Q_OBJECT
  public:
    AccountSection(const QString& title, std::vector<QWidget*> rows, bool danger = false,
                   QWidget* parent = nullptr);
    int dividerCount() const { return dividers_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* card_ = nullptr;
    bool danger_;
    int dividers_ = 0;
};

// One row of a section, at least 52 high: the icon box, the title and (when not empty) the
// subtitle, the trailing element, and a chevron when it has an on-tap action and show-chevron.
class AccountMenuRow : public QWidget {
    Q_OBJECT
  public:
    struct Config {
        QString key;
        QIcon icon;
        QString title;
        QString subtitle;
        QWidget* trailing = nullptr;
        std::function<void()> onTap;
        bool danger = false;
        bool showChevron = true;
    };
    explicit AccountMenuRow(Config config, QWidget* parent = nullptr);
    bool hasChevron() const { return chevron_ != nullptr; }
    bool tappable() const { return static_cast<bool>(config_.onTap); }

  protected:
    void mouseReleaseEvent(class QMouseEvent* event) override;

  private:
    Config config_;
    QWidget* chevron_ = nullptr;
};

// A tile at least 48 high with the icon above the label (one line); a tap runs on-tap.
class SocialLinkTile : public QWidget {
    Q_OBJECT
  public:
    SocialLinkTile(const QString& key, const QIcon& icon, const QString& label,
                   std::function<void()> onTap, QWidget* parent = nullptr);

  protected:
    void mouseReleaseEvent(class QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<void()> onTap_;
};

}  // namespace quillmark
