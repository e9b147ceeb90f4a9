/*
 * Carries out the support actions and tells the user about the result in a snack bar. The link
 * actions end in launchOrTell(), which speaks only on failure; the copy actions end in
 * copyAndTell(), which reports either result. Opening a link finishes later, so the calling widget
 * is held in a QPointer, which turns null once the widget is destroyed.
 */
#include "shell/settings/support_contact.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include "shell/common/bengali_text.h"
#include "shell/settings/context_messages.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/safe_links.h"
#include "shell/settings/service_links.h"

namespace quillmark {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Puts the text on the clipboard and reads it back: a clipboard that refused it counts as failed.
bool copyToClipboard(const std::string& text) {
    // The clipboard belongs to the GUI application; with a bare QCoreApplication, or none, the
    // copy counts as failed.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(qs(text));
    return clipboard->text() == qs(text);
}

// An empty number leaves the clipboard untouched and is reported as a failed copy.
void copyAndTell(QWidget* context, const std::string& number) {
    QPointer<QWidget> guard(context);
    const std::string shown = formatBengaliDigits(number);
    // The clipboard gets ASCII digits whatever digits the number is written with: forms and
    // phone diallers take those.
    const bool copied = !number.empty() && copyToClipboard(bengaliToAsciiDigits(number));
    showContextSnackBar(guard, qs(copied ? PlatformWording::numberCopiedMessage(shown)
                                         : PlatformWording::numberCopyFailedMessage(shown)));
}

// Opens the link and shows `failure` when it does not open.
framework::Future<void> launchOrTell(QWidget* context, const std::string& link,
                                     const std::string& failure) {
    QPointer<QWidget> guard(context);
    // Guard and text are captured by value, since the callback may run after this call and its
    // caller's strings are gone.
    return launchLink(link).then([guard, failure](bool opened) {
        if (!opened) showContextSnackBar(guard, qs(failure));
    });
}

}  // namespace

framework::Future<void> openSupportChat(QWidget* context) {
    QPointer<QWidget> guard(context);
    const std::string link = serviceLinks().supportChatLink;
    const std::string failure = "হোয়াটসঅ্যাপ খোলা যায়নি";
    return canLaunchLink(link).then([guard, link, failure](bool can) {
        if (!can) {
            showContextSnackBar(guard, qs(failure));
            return framework::readyFuture();
        }
        // A link reported as launchable can still fail to open, so the launch carries the same
        // failure text. If the widget has gone meanwhile, guard.data() is null and the link is
        // launched all the same.
        return launchOrTell(guard.data(), link, failure);
    });
}

framework::Future<void> openSafeLink(QWidget* context, const std::string& link) {
    if (!isSafeHttpsLink(link)) return framework::readyFuture();
    return launchOrTell(context, link, "লিংকটি খোলা যায়নি।");
}

framework::Future<void> callSupportNumber(QWidget* helplineCard, const std::string& telephoneLink) {
    // The number in the message comes from the settings, not from telephoneLink; the two agree
    // only when the caller built the link from the same setting.
    return launchOrTell(helplineCard, telephoneLink,
                        "খোলা যায়নি। নম্বর: " + formatBengaliDigits(serviceLinks().supportNumber));
}

framework::Future<void> copySupportNumber(QWidget* helplineCard) {
    copyAndTell(helplineCard, serviceLinks().supportNumber);
    return framework::readyFuture();
}

framework::Future<void> copyContactNumber(QWidget* supportDialog,
                                          const SupportContactNumber& contact) {
    // Prefers the displayed form, whereas callContactNumber() dials from `number` first.
    copyAndTell(supportDialog,
                contact.displayNumber.empty() ? contact.number : contact.displayNumber);
    return framework::readyFuture();
}

// Inserts the number as given, while the WhatsApp text converts its digits; a caller that wants
// Bengali digits here passes them.
std::string supportCallFailedMessage(const std::string& number) {
    return "কল করা যায়নি। " + number + " নম্বরে কল করুন।";
}

std::string supportEmailFailedMessage(const std::string& address) {
    return "ইমেইল খোলা যায়নি: " + address;
}

std::string supportWhatsAppFailedMessage(const std::string& number) {
    return "WhatsApp খোলা যায়নি। " + formatBengaliDigits(number) + " নম্বরে মেসেজ করুন।";
}

framework::Future<void> callContactNumber(QWidget* supportDialog,
                                          const SupportContactNumber& contact) {
    // Each form stands in for the other when it is empty: the message prefers displayNumber, the
    // dialled text prefers number.
    const std::string shown =
        contact.displayNumber.empty() ? contact.number : contact.displayNumber;
    std::string dial;
    // Keeps ASCII digits, and a '+' only while nothing has been kept yet: "+880 12-34" becomes
    // "+8801234", and "12+3" becomes "123".
    for (char c : contact.number.empty() ? shown : contact.number) {
        if ((c >= '0' && c <= '9') || (c == '+' && dial.empty())) dial += c;
    }
    return launchOrTell(supportDialog, "tel:" + dial, supportCallFailedMessage(shown));
}

framework::Future<void> openLinkOrExplain(QWidget* supportDialog, const std::string& link,
                                          const std::string& message) {
    return launchOrTell(supportDialog, link, message);
}

}  // namespace quillmark
