#pragma once
// The pieces of a conversation: the day divider, the message bubble with its attachment, and the
// card shown while the service offers no messaging yet.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "community/messages/message_record_names.h"

class QLabel;

namespace quillmark::community {

// A centred pill with the label; an empty label is only a small gap.
class DayDivider : public QWidget {
    Q_OBJECT
  public:
    explicit DayDivider(const QString& label, QWidget* parent = nullptr);
    QString label() const { return label_; }

  private:
    QString label_;
};

// The attachment of a message: a picture preview for images (the file tile when it cannot be
// loaded), else a file tile; a tap opens the address outside the program.
class AttachmentView : public QWidget {
    Q_OBJECT
  public:
    AttachmentView(const CommunityMessage& message, const QColor& contentColour,
                   QWidget* parent = nullptr);
    QString shownName() const { return name_; }
    bool showsPicture() const { return picture_ != nullptr; }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void showFileTile();

    QString name_;
    QString address_;
    QColor colour_;
    QWidget* picture_ = nullptr;
    QWidget* tile_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  public:
    ~AttachmentView() override;
};

// One message: mine on the right in dark green, others' on the left on the card surface; the
// footer has the time and, for mine, a tick ("tick-pending", "tick-sent", "tick-read") or, when
// sending failed, "আবার পাঠান" that runs onResend.
class MessageBubble : public QWidget {
    Q_OBJECT
  public:
    MessageBubble(const CommunityMessage& message, std::function<void()> onResend,
                  QWidget* parent = nullptr);
    const CommunityMessage& message() const { return message_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    CommunityMessage message_;
    QWidget* bubble_ = nullptr;
};

// "বার্তা শীঘ্রই চালু হচ্ছে" with a WhatsApp button ("coming-soon-whatsapp") when the support
// number reads as a Bangladesh mobile number.
class MessagesComingSoonCard : public QWidget {
    Q_OBJECT
  public:
    explicit MessagesComingSoonCard(const std::string& supportPhone, QWidget* parent = nullptr);
};

// The international 13 digits of a Bangladesh mobile number, or empty.
std::string toInternationalBdMobile(const std::string& text);
// The messaging service's chat link of an international number, with an optional prefilled
// message.
std::string whatsAppChatLink(const std::string& internationalNumber, const std::string& text = {});
// Opens a link outside the program; "লিংক খোলা যায়নি" for 4 s when it cannot.
void openExternalLink(QWidget* context, const std::string& link);

}  // namespace quillmark::community
