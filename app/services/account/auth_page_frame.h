#pragma once
// The frame of the sign-in and verification pages: a dark-green band behind the top of the page,
// one scrolling column (key "auth-shell-list", at most 640 wide) with the header, the card that
// holds the body and the footer; and the header itself (back button, brand lockup, title and
// subtitle), and the "or with e-mail" divider of the card.

#include <QString>
#include <QWidget>
#include <vector>

#include "services/account/rounded_surface.h"

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

namespace quillmark {

class BrandLockup;

class AuthHeader : public QWidget {
    Q_OBJECT
  public:
    AuthHeader(bool showBack, const QString& title, const QString& subtitle,
               QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    QString subtitle() const;
    // The back button (key "auth-back", tooltip "ফিরে যান"), or null.
    QToolButton* backButton() const { return back_; }
    BrandLockup* lockup() const { return lockup_; }

  private:
    QToolButton* back_ = nullptr;
    BrandLockup* lockup_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
};

class AuthPageFrame : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kBandHeight = 320;
    static constexpr int kMaxContentWidth = 640;

    // The frame takes the header, the body (placed in the card) and the footer elements.
    AuthPageFrame(AuthHeader* header, QWidget* body, const std::vector<QWidget*>& footer,
                  QWidget* parent = nullptr);

    AuthHeader* header() const { return header_; }
    RoundedSurface* card() const { return card_; }
    QScrollArea* list() const { return list_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applyLook();

    AuthHeader* header_;
    RoundedSurface* card_ = nullptr;
    QScrollArea* list_ = nullptr;
};

class OrEmailDivider : public QWidget {
    Q_OBJECT
  public:
    explicit OrEmailDivider(QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // The lines and the words take the colours of the theme in force, also after a change.
    void applyLook();

    QFrame* lines_[2] = {nullptr, nullptr};
    QLabel* text_ = nullptr;
};

}  // namespace quillmark
