#pragma once
// The support contact card of the account hub's help sheet ("সাহায্যের জন্য যোগাযোগ করুন"): the
// support number to copy, a button that opens the messaging service's chat with a prefilled
// report, and e-mail and copy buttons when the contact offers them. `SupportContactFrame` keeps
// the card in step with the app's current support contact.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "framework/listenable.h"
#include "framework/theme.h"

namespace quillmark {

struct SupportContact {
    std::string number;           // the main support number
    std::string alternateNumber;  // shown and copied in place of `number` when not empty
    std::string email;
    std::string note;
    bool call = true;  // offer the copy-number button

    // `alternateNumber` when it is not empty, else `number`.
    std::string displayNumber() const;
    // The number in international digits for chat links: digits only; "880…" as it is, a
    // leading "0" gets "88" before it; with no digit at all, `helplineChatNumber`.
    std::string chatNumber(const std::string& helplineChatNumber) const;

    bool operator==(const SupportContact&) const = default;
};

// The app's current support contact; the card follows it. Starts from the support settings
// (number, e-mail).
framework::ValueNotifier<SupportContact>& supportContactRecord();

// Settings of the chat links: the messaging service's click-to-chat address (the international
// number is appended as the last path segment) and the helpline's number in international form.
struct SupportChatSettings {
    std::string chatLinkAddress;
    std::string helplineChatNumber;
};
SupportChatSettings& supportChatSettings();

// The chat link of an international number: the chat-link address, "/" and the number.
std::string supportChatLink(const std::string& address, const std::string& internationalNumber);

// The prefilled report: a title line, the page, the user's name and id, the app version (each
// only when known), and the problem line the user completes.
std::string supportMessageBody(const std::string& contextLabel,
                               const std::optional<std::string>& userName,
                               std::optional<std::int64_t> userId, const std::string& versionText);

// Percent-encoding of a URI component: UTF-8, unreserved characters kept.
std::string encodeUriComponent(const std::string& text);

class SupportContactCard : public QWidget {
  public:
    SupportContactCard(QString contextLabel, SupportContact contact, QWidget* parent = nullptr);

    const SupportContact& contact() const { return contact_; }
    // Set once the installed version is known; it goes into the prefilled report.
    void setVersionText(const std::string& text) { versionText_ = text; }
    const std::string& versionText() const { return versionText_; }
    // The signed-in user, when the app knows them.
    void setUser(std::optional<std::string> name, std::optional<std::int64_t> id);

    // The links the buttons open (exposed for the help sheet and for checks).
    std::string chatLink() const;
    std::string emailLink() const;

  private:
    std::string body() const;

    QString contextLabel_;
    SupportContact contact_;
    std::string versionText_;
    std::optional<std::string> userName_;
    std::optional<std::int64_t> userId_;
};

// Rebuilds the card whenever the support contact changes, and reads the installed version once
// for the report.
class SupportContactFrame : public QWidget {
  public:
    explicit SupportContactFrame(QString contextLabel, QWidget* parent = nullptr);
    ~SupportContactFrame() override;

    SupportContactCard* card() const { return card_; }
    // The signed-in user named in the report (kept across rebuilds).
    void setUser(std::optional<std::string> name, std::optional<std::int64_t> id);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();

    QString contextLabel_;
    SupportContactCard* card_ = nullptr;
    // The brightness the card was last built in, once the frame has stood in its sheet.
    std::optional<framework::Brightness> builtIn_;
    std::string versionText_;
    std::optional<std::string> userName_;
    std::optional<std::int64_t> userId_;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark
