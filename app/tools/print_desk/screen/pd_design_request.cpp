/*
 * Writes a template request from the page's data, packs it into a chat or SMS link and offers both
 * in a bottom sheet. The sheet takes its message, number and host when it is built, so later
 * changes to the page or the settings do not reach an open sheet. A button press runs through
 * sendDesignRequest to the link opener, whose answer may come later and ends in finishWith.
 * Success closes the sheet; failure copies the message and shows a note, and the sheet stays open
 * for another try.
 */
#include "tools/print_desk/screen/pd_design_request.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>

#include "export/print_page/model/pd_controller.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/text_forms.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/service_links.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_panel_controls.h"
#include "tools/print_desk/screen/pd_qt_text.h"

namespace quillmark::printdesk {

namespace {

// Only the digits of a number; a national number starting with 0 gets the country code.
std::string internationalDigits(const std::string& number) {
    // Bytes outside ASCII 0 to 9 are dropped, which includes Bengali digits, as their UTF-8 bytes
    // all lie above that range.
    std::string digits;
    for (const char ch : number) {
        if (ch >= '0' && ch <= '9') digits += ch;
    }
    // "01-23" is reduced to "0123" and becomes "880123"; "+88 0123" already gives "880123" and is
    // left alone. Input without digits stays empty, which the sheet takes as having no number.
    if (!digits.empty() && digits[0] == '0') digits = "88" + digits;
    return digits;
}

}  // namespace

PdDesignRequestSettings& pdDesignRequestSettings() {
    // The lambda runs once, on the first call. A later change of the environment variable has no
    // effect, while a write through the returned reference is seen by sheets built afterwards.
    static PdDesignRequestSettings settings = [] {
        PdDesignRequestSettings s;
        const char* fromEnv = std::getenv("QUILLMARK_DESIGN_REQUEST_NUMBER");
        // An unset and an empty variable both fall back to the support number. One that holds text
        // but no digits does not: it yields an empty number.
        s.serviceContactNumber = internationalDigits(
            fromEnv && *fromEnv ? std::string(fromEnv) : serviceLinks().supportNumber);
        return s;
    }();
    return settings;
}

std::string designRequestMessage(const PdDocument& page) {
    std::vector<std::string> lines{"আসসালামু আলাইকুম।",
                                   "আমি Quillmark প্রিন্ট ডেস্কের জন্য নতুন প্যাড টেমপ্লেট চাই।"};
    // A company that trims to nothing gives way to the profile name; when that is empty too, the
    // line is left out.
    std::string who = trimmedText(page.headerText("profileCompany"));
    if (who.empty()) who = trimmedText(page.headerText("profileName"));
    if (!who.empty()) lines.push_back("নাম/প্রতিষ্ঠান: " + who);
    lines.push_back("কাগজ: " + std::string(pdPaperPrintName(page.paper)) + " " +
                    (page.landscape ? "আড়াআড়ি" : "লম্বালম্বি"));
    lines.push_back("ধরন: ব্যক্তি সার্ভেয়ার / প্রতিষ্ঠান (যেটি প্রযোজ্য)");
    lines.push_back("আমার প্যাডের ছবি/PDF/ডিজাইন ফাইল এই মেসেজের সাথে পাঠাচ্ছি।");
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The line feed goes in front of each line but the first, so the message does not end with
        // one.
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

std::string encodeUriComponent(const std::string& text) {
    // The second argument names characters to leave as they are, which matches JavaScript's
    // encodeURIComponent. Characters with a meaning in a query are encoded, such as & to %26, so
    // the message cannot break out of its parameter.
    return QUrl::toPercentEncoding(q(text), QByteArrayLiteral("!'()*")).toStdString();
}

std::string designRequestChatLink(const std::string& number, const std::string& message,
                                  const std::string& chatHost) {
    // The number goes into the path unchanged, so it must already be bare digits in international
    // form.
    return "https://" + chatHost + "/" + number + "?text=" + encodeUriComponent(message);
}

std::string designRequestSmsLink(const std::string& number, const std::string& message) {
    // The plus is added here; a number that brought its own would end up with two.
    return "sms:+" + number + "?body=" + encodeUriComponent(message);
}

PdLinkOpener platformLinkOpener() {
    return [](const std::string& link, std::function<void(bool)> done) {
        // The error is tested before the value is read, so a failed launch is answered with false.
        launchLink(link).onComplete([done = std::move(done)](const framework::Future<bool>& f) {
            if (done) done(!f.hasError() && f.value());
        });
    };
}

PdDesignRequestSheet::PdDesignRequestSheet(const PdDocument& page, std::function<void()> close,
                                           PdLinkOpener openLink,
                                           std::function<void(const std::string&)> copy,
                                           QWidget* parent)
    : QWidget(parent),
      message_(designRequestMessage(page)),
      number_(pdDesignRequestSettings().serviceContactNumber),
      chatHost_(pdDesignRequestSettings().chatHost),
      close_(std::move(close)),
      openLink_(openLink ? std::move(openLink) : platformLinkOpener()),
      copy_(std::move(copy)) {
    // Without a caller's copy function the system clipboard is used. It needs a QGuiApplication,
    // so under a plain QCoreApplication or with no application object the copy quietly does
    // nothing.
    if (!copy_) {
        copy_ = [](const std::string& text) {
            if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
                if (QClipboard* clipboard = QGuiApplication::clipboard()) {
                    clipboard->setText(QString::fromStdString(text));
                }
            }
        };
    }
    framework::setKey(this, QStringLiteral("pd-design-request"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 12, 18, 18);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("ডিজাইন সাবমিট করুন"));
    title->setFont(printDeskFont(18, true));
    column->addWidget(title);
    column->addWidget(
        new PdNoteText(QStringLiteral("আপনার নিজের প্যাডের ডিজাইন টেমপ্লেট হিসেবে চাইলে:")));
    const QString steps[] = {
        QStringLiteral("নিচের \"WhatsApp-এ খুলুন\" বাটনে চাপ দিন — আগে থেকে লেখা মেসেজসহ চ্যাট খুলবে।"),
        QStringLiteral(
            "চ্যাটে আপনার প্যাডের ছবি, PDF বা ডিজাইন ফাইল যুক্ত করুন (সংযুক্তি চিহ্নে চাপ দিয়ে)।"),
        QStringLiteral("কোন কাগজ (A4 / Legal / A3) ও কী কী ঘর লাগবে লিখে দিন।"),
        QStringLiteral("WhatsApp-এ Send চাপুন — অ্যাপ নিজে কিছু পাঠায় না।"),
        QStringLiteral("ডিজাইনটি পরের অ্যাপ আপডেটে টেমপ্লেট তালিকায় যোগ হবে।"),
    };
    // One counter supplies both the number shown in Bengali digits and the widget keys,
    // pd-design-step-1 to pd-design-step-5.
    int n = 1;
    for (const QString& text : steps) {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        auto* number = new QLabel(formatBengaliDigits(QString::number(n)));
        number->setFixedSize(24, 24);
        number->setAlignment(Qt::AlignCenter);
        number->setFont(printDeskFont(12, true));
        number->setStyleSheet(
            QStringLiteral("background:#DCFCE7; color:#166534; border-radius:12px;"));
        row->addWidget(number, 0, Qt::AlignTop);
        auto* line = new QLabel(text);
        line->setWordWrap(true);
        line->setFont(printDeskFont(13));
        framework::setKey(line, QStringLiteral("pd-design-step-%1").arg(n));
        row->addWidget(line, 1);
        column->addLayout(row);
        ++n;
    }
    // This is the very string that goes into the links and onto the clipboard, so the user reads
    // what will be handed over.
    auto* box = new QLabel(q(message_));
    box->setWordWrap(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setFont(printDeskFont(13));
    box->setStyleSheet(
        QStringLiteral("background:#F8FAFC; border:1px solid #E2E8F0;"
                       " border-radius:10px; padding:10px;"));
    framework::setKey(box, QStringLiteral("pd-design-message"));
    column->addWidget(box);
    noteLabel_ = new PdNoteText(QString(), QColor(0xB4, 0x53, 0x09));
    framework::setKey(noteLabel_, QStringLiteral("pd-design-note"));
    // Stays hidden until failed() gives it a text.
    noteLabel_->hide();
    column->addWidget(noteLabel_);

    PdActionButtonSpec chat;
    chat.label = QStringLiteral("WhatsApp-এ খুলুন");
    chat.icon = QStringLiteral("chat");
    chat.primary = true;
    chat.key = QStringLiteral("pd-design-chat");
    // Capturing this is sound because the button sits in the sheet's own layout and is destroyed
    // along with it.
    chat.action = [this] { sendDesignRequest(true); };
    column->addWidget(new PdActionButton(std::move(chat)));
    PdActionButtonSpec sms;
    sms.label = QStringLiteral("SMS দিয়ে পাঠান");
    sms.icon = QStringLiteral("sms");
    sms.key = QStringLiteral("pd-design-sms");
    sms.action = [this] { sendDesignRequest(false); };
    column->addWidget(new PdActionButton(std::move(sms)));
}

void PdDesignRequestSheet::sendDesignRequest(bool byChat) {
    // Without a configured number there is nobody to open a chat or an SMS with.
    if (number_.empty()) {
        failed();
        return;
    }
    // Turns null when the sheet is destroyed, which each callback below checks before it touches a
    // member.
    QPointer<PdDesignRequestSheet> self(this);
    // Built up front because it serves as the first link for an SMS request and as the fallback
    // for a chat request.
    const std::string sms = designRequestSmsLink(number_, message_);
    const std::string first = byChat ? designRequestChatLink(number_, message_, chatHost_) : sms;
    const PdLinkOpener open = openLink_;
    // The opener is kept by value: the sheet may be gone when the answers arrive.
    open(first, [self, byChat, sms, open](bool opened) {
        if (!self) return;
        // The SMS attempt follows only a chat that did not open. Chat no, SMS yes ends in
        // finishWith(true) and closes the sheet; a failed SMS request has no second link to try
        // and goes straight to the note.
        if (opened || !byChat) {
            self->finishWith(opened);
            return;
        }
        open(sms, [self](bool smsOpened) {
            if (self) self->finishWith(smsOpened);
        });
    });
}

void PdDesignRequestSheet::finishWith(bool opened) {
    if (opened) {
        if (close_) close_();
        return;
    }
    failed();
}

void PdDesignRequestSheet::failed() {
    // The copy comes first because the note tells the user that the message has been copied.
    if (copy_) copy_(message_);
    note_ = "WhatsApp বা SMS খোলা যায়নি। মেসেজটি কপি হয়েছে — +" + number_ + " নম্বরে নিজে পাঠান।";
    // The note's amber colour marks it as a warning; its text is the message alone.
    noteLabel_->setText(q(note_));
    noteLabel_->show();
}

framework::Future<std::any> openDesignRequestSheet(QWidget* context,
                                                   const PdController& controller) {
    framework::BottomSheetOptions options;
    options.key = QStringLiteral("pd-design-request-sheet");
    options.background = QColor(Qt::white);
    options.topRadius = 22;
    // Captured by value, so the builder below depends neither on the controller's lifetime nor on
    // later edits of its page.
    const PdDocument page = controller.document;
    return framework::showAppBottomSheet(
        context,
        [page](QWidget* parent) -> QWidget* {
            auto* scroll = new QScrollArea(parent);
            scroll->setWidgetResizable(true);
            // With the content resized to the viewport and no sideways scrolling, long labels wrap
            // to the sheet's width.
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            QPointer<QScrollArea> guard(scroll);
            scroll->setWidget(new PdDesignRequestSheet(page, [guard] {
                // Closing waits for the next turn of the event loop, so the sheet is not torn down
                // while its own handler is still running. The guard covers a scroll area that has
                // gone in the meantime.
                QTimer::singleShot(0, [guard] {
                    if (guard) framework::closeModal(guard);
                });
            }));
            return scroll;
        },
        options);
}

}  // namespace quillmark::printdesk
