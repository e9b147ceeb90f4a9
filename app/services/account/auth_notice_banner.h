#pragma once
// The banner above the account forms: an error, information or success notice with a close
// button.

#include <QColor>
#include <QFrame>
#include <QString>
#include <functional>

#include "shell/enums/account_enums.h"

class QLabel;
class QToolButton;

namespace quillmark {

class AccountIcon;

class AuthNoticeBanner : public QFrame {
    Q_OBJECT
  public:
    AuthNoticeBanner(const QString& text, AuthNoticeKind kind, std::function<void()> onClose,
                     QWidget* parent = nullptr);

    QString text() const;
    AuthNoticeKind kind() const { return kind_; }
    void setNotice(const QString& text, AuthNoticeKind kind);
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    // The close button (tooltip "বন্ধ করুন"), which shows the close icon.
    QToolButton* closeButton() const { return close_; }
    AccountIcon* closeIcon() const { return closeIcon_; }

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void applyLook();

    AuthNoticeKind kind_;
    std::function<void()> onClose_;
    AccountIcon* icon_ = nullptr;
    QLabel* text_ = nullptr;
    QToolButton* close_ = nullptr;
    AccountIcon* closeIcon_ = nullptr;
    QColor tint_;
    QColor outline_;
};

}  // namespace quillmark
