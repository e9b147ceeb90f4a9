#pragma once
// The support actions of the helpline card, the support dialog, the announcement popup and the
// HTML renderer: open the support chat, open a link safely, call or copy the support number.
// None of them fails towards the caller; failures become 4-second snack bars, shown only while
// the calling screen is still shown.

#include <string>

#include "framework/future.h"

class QWidget;

namespace quillmark {

// Opens the support chat link (ServiceLinks) when the desktop can open it; otherwise
// "হোয়াটসঅ্যাপ খোলা যায়নি".
framework::Future<void> openSupportChat(QWidget* context);

// Opens the link only when isSafeHttpsLink accepts it ("লিংকটি খোলা যায়নি।" when it does not
// open); every other link is silently ignored.
framework::Future<void> openSafeLink(QWidget* context, const std::string& link);

// Opens the telephone link; when it does not open, "খোলা যায়নি। নম্বর: " and the support number
// in Bengali digits.
framework::Future<void> callSupportNumber(QWidget* helplineCard, const std::string& telephoneLink);

// Puts the support number (ASCII digits) on the clipboard and says so, or that it failed.
framework::Future<void> copySupportNumber(QWidget* helplineCard);

// A contact of the support dialog: its number and the form in which it is shown.
struct SupportContactNumber {
    std::string number;
    std::string displayNumber;
};

// As copySupportNumber for the contact's display number, or its number when that is empty.
framework::Future<void> copyContactNumber(QWidget* supportDialog,
                                          const SupportContactNumber& contact);

// The support dialog's failure texts: "কল করা যায়নি। " + number + " নম্বরে কল করুন।",
// "ইমেইল খোলা যায়নি: " + address, "WhatsApp খোলা যায়নি। " + number in Bengali digits +
// " নম্বরে মেসেজ করুন।".
std::string supportCallFailedMessage(const std::string& number);
std::string supportEmailFailedMessage(const std::string& address);
std::string supportWhatsAppFailedMessage(const std::string& number);

// Calls the contact's number (its telephone link); when the call cannot be placed, the call
// failure text of the number shown.
framework::Future<void> callContactNumber(QWidget* supportDialog,
                                          const SupportContactNumber& contact);

// Opens the link; when it does not open, shows `message`.
framework::Future<void> openLinkOrExplain(QWidget* supportDialog, const std::string& link,
                                          const std::string& message);

}  // namespace quillmark
