#pragma once
// Blocks the profile hub places: the profile header card (avatar, name, e-mail, trailing
// element), the appearance card (three theme chips) and the social links row (four buttons that
// hand their link to the hub's link opener).

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "framework/listenable.h"
#include "framework/theme.h"

namespace quillmark {

class AppearanceStore;
class SettingsGlyph;
namespace kit {
class KitLabel;
}

// A rounded card on the palette's surface with a thin border (and a soft shadow in the light
// theme only): the avatar, then the display name ("profile-name", two lines at most; an empty
// name shows "Quillmark ব্যবহারকারী"), the e-mail when there is one ("profile-email") and the
// trailing element. The card takes ownership of the avatar and the trailing element.
class ProfileHeaderCard : public QWidget {
    Q_OBJECT
  public:
    ProfileHeaderCard(QWidget* avatar, const QString& displayName, const QString& email,
                      QWidget* trailing, QWidget* parent = nullptr);
    kit::KitLabel* nameLabel() const { return name_; }
    kit::KitLabel* emailLabel() const { return email_; }
    // Whether the card paints its shadow in the theme in force.
    bool paintsShadow() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void followTheme();
    kit::KitLabel* name_ = nullptr;
    kit::KitLabel* email_ = nullptr;
};

// One chip of the appearance card: selected, its label takes the theme's selected colour.
class AppearanceChip : public QAbstractButton {
    Q_OBJECT
  public:
    AppearanceChip(const QString& text, QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QColor labelColour() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool selected_ = false;
};

// A brightness icon, the title "অ্যাপের রং" and the chips "appearance-system", "-light" and
// "-dark"; reads and sets the appearance store above it (or `store` when given).
class AppearanceCard : public QWidget {
    Q_OBJECT
  public:
    explicit AppearanceCard(QWidget* parent = nullptr, AppearanceStore* store = nullptr);
    ~AppearanceCard() override;
    AppearanceChip* chip(framework::ThemeMode mode) const;
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    AppearanceStore& store() const;
    void attach();

    AppearanceStore* given_;
    AppearanceStore* attached_ = nullptr;
    framework::ListenerHandle listener_;
    AppearanceChip* chips_[3] = {};
};

// The four addresses of the social links row. They are settings: read from the environment at
// first use (QUILLMARK_TUTORIAL_PAGE_LINK, QUILLMARK_SOCIAL_PAGE_LINK,
// QUILLMARK_MESSENGER_CHANNEL_LINK); the chat link is the support desk's chat link
// (ServiceLinks) unless one is set here. Empty means "not configured".
struct SocialLinks {
    std::string tutorialPage;
    std::string socialPage;
    std::string chatLink;
    std::string messengerChannel;
};
SocialLinks& socialLinks();

// Hands a link to the opener of the hub that placed the row.
using LinkOpener = std::function<void(const std::string& link)>;

// Opens the link in the external application; when it does not open (refused scheme, nothing
// configured, the desktop failed) shows "লিংকটি খোলা যায়নি". Never fails towards the caller.
void openLinkOrSayNot(QWidget* context, const std::string& link);

// Four equal buttons: "social-youtube" (tutorial page), "social-facebook" (social network page),
// "social-whatsapp" (chat link of the support number), "social-telegram" (messenger channel).
// The links are read when a button is pressed, so changed settings take effect at once.
class SocialLinksRow : public QWidget {
    Q_OBJECT
  public:
    explicit SocialLinksRow(LinkOpener opener = {}, QWidget* parent = nullptr);
    // The link a button opens now, by its key.
    static std::string linkFor(const QString& key);

  private:
    LinkOpener opener_;
};

}  // namespace quillmark
