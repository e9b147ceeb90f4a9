#pragma once
// The support line under the account cards: "সমস্যা হলে WhatsApp: " and the number, one button.

#include <QAbstractButton>
#include <QString>
#include <functional>

class QLabel;

namespace quillmark {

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

  private:
    QString number_;
    std::function<void()> onTap_;
    QLabel* text_ = nullptr;
};

}  // namespace quillmark
