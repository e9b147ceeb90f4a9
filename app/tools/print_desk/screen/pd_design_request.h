#pragma once
// The request for a design template of one's own pad: a message made from the page (name or
// company, paper and orientation) opened in the messaging service's chat with the service's
// number, or in an SMS to the same number. Nothing is sent by the program itself; when neither
// can be opened the message goes to the clipboard and the user is told where to send it.

#include <QWidget>
#include <functional>
#include <string>

#include "export/print_page/model/pd_document.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QLabel;

namespace quillmark::printdesk {

struct PdDesignRequestSettings {
    // The service's number in international form, digits only, no plus sign.
    std::string serviceContactNumber;
    // The host of the messaging service's click-to-chat address.
    std::string chatHost = "wa.me";
};
// The process-wide settings (UI thread): the number from QUILLMARK_DESIGN_REQUEST_NUMBER when
// set, else the support number in international form; start-up code or tests may replace them.
// With no number at all a send only copies the message.
PdDesignRequestSettings& pdDesignRequestSettings();

// The six (five without a name) lines of the request, joined by line feeds.
std::string designRequestMessage(const PdDocument& page);
// The text as a URI component: UTF-8 bytes percent-encoded (a space as %20, a line feed as %0A).
std::string encodeUriComponent(const std::string& text);
std::string designRequestChatLink(const std::string& number, const std::string& message,
                                  const std::string& chatHost = "wa.me");
std::string designRequestSmsLink(const std::string& number, const std::string& message);

// Asks the platform to open a link in an external application; `done` gets yes or no (no also
// when the launcher fails with an error).
using PdLinkOpener = std::function<void(const std::string& link, std::function<void(bool)> done)>;
PdLinkOpener platformLinkOpener();

class PdDesignRequestSheet : public QWidget {
  public:
    // `close` closes the sheet; `openLink` and `copy` default to the platform's.
    PdDesignRequestSheet(const PdDocument& page, std::function<void()> close,
                         PdLinkOpener openLink = {},
                         std::function<void(const std::string&)> copy = {},
                         QWidget* parent = nullptr);
    const std::string& message() const { return message_; }
    const std::string& note() const { return note_; }
    // By chat (falling back to SMS) or by SMS only.
    void sendDesignRequest(bool byChat);

  private:
    void finishWith(bool opened);
    void failed();

    std::string message_;
    std::string number_;
    std::string chatHost_;
    std::string note_;
    std::function<void()> close_;
    PdLinkOpener openLink_;
    std::function<void(const std::string&)> copy_;
    QLabel* noteLabel_ = nullptr;
};

// Opens the sheet over `context` (the design template gallery).
framework::Future<std::any> openDesignRequestSheet(QWidget* context,
                                                   const PdController& controller);

}  // namespace quillmark::printdesk
