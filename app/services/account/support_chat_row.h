#pragma once
// The support line under the account cards: "সমস্যা হলে WhatsApp: " and the number, one button.

#include <QAbstractButton>
#include <QString>
#include <functional>

class QLabel;

namespace quillmark {

class AccountIcon;

class SupportChatRow : public QAbstractButton {
    Q_OBJECT
  public:
    SupportChatRow(const QString& number, std::function<void()> onTap, QWidget* parent = nullptr);
    QString number() const { return number_; }
    // The shown line without its formatting.
    QString plainText() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // A theme change while the page is open recolours the icon and the line.
    void changeEvent(QEvent* event) override;

  private:
    void applyLook();
    QString number_;
    std::function<void()> onTap_;
    QLabel* text_ = nullptr;
    AccountIcon* icon_ = nullptr;
};

}  // namespace quillmark
