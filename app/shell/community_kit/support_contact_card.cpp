/*
 * Builds the support card, which offers the contact's number, a chat button and, where the contact
 * has them, email and copy buttons, and keeps it current inside a frame. The contact comes from
 * one shared record that starts out from the service links and the environment. The frame makes a
 * new card when that record changes or when it is shown in another brightness, and it holds the
 * user and version itself so each new card receives them. The links and the message are put
 * together at the click, from what the card knows by then.
 */
#include "shell/community_kit/support_contact_card.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/common/bengali_text.h"
#include "shell/home/elided_text.h"
#include "shell/home/support_badges.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_style.h"
#include "shell/settings_page/start_steps.h"
#include "shell/settings/context_messages.h"
#include "shell/settings/release_control_restore.h"
#include "shell/settings/service_links.h"
#include "shell/settings/support_contact.h"

namespace quillmark {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// An unset variable and an empty one both give an empty string, because getenv's null must not
// reach the std::string constructor.
std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Going through QString trims Unicode white space too, not just the ASCII kind.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

// Keeps ASCII digits only, so "+880 17-00" becomes "8801700". Bengali digits are several bytes
// each in UTF-8, none of them in this range, and are dropped.
std::string onlyDigits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return digits;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    // compare() stops at the end of a shorter text, so a text shorter than the prefix gives false
    // without reading past it.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The messaging button's face: the service's glyph and the label in its own dark ink on the
// service's green.
class MessagingButton : public QPushButton {
  public:
    // The button has no text of its own; a glyph and a label lie on it in a row, centred by a
    // stretch on either side. Both let the mouse through, otherwise a click on them would not
    // reach the button.
    explicit MessagingButton(QWidget* parent) : QPushButton(parent) {
        setMinimumHeight(50);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral(
            "QPushButton{background:#25D366;color:#0B141A;border:none;border-radius:14px;"
            "font-family:'SolaimanLipi';font-size:15px;font-weight:800;padding:0 12px;}"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(8);
        row->addStretch(1);
        auto* glyph = new MessagingGlyph(this);
        glyph->setFixedSize(20, 20);
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(glyph);
        auto* label = new QLabel(QStringLiteral("WhatsApp-এ সমস্যা জানান"), this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A narrow sheet gets the label on two lines rather than cut at the button's edge.
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral(
            "color:#0B141A;font-family:'SolaimanLipi';font-size:15px;font-weight:800;"));
        framework::setKey(label, QStringLiteral("support-whatsapp-label"));
        row->addWidget(label);
        row->addStretch(1);
    }
};

// `glyph` names a mark of the icon font, which every platform draws alike.
QPushButton* outlinedButton(const QString& key, const QString& label, const char* glyph,
                            QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    framework::setKey(button, key);
    // The ink is read from the palette once, so the icon doesn't follow a later change of colours;
    // a rebuilt card makes a new one.
    button->setIcon(namedFontIcon(glyph, button->palette().color(QPalette::ButtonText), 18));
    button->setProperty("glyph", QString::fromLatin1(glyph));
    button->setIconSize(QSize(18, 18));
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton{background:transparent;border:1px solid palette(mid);border-radius:12px;"
        "font-weight:600;padding:0 10px;}"));
    return button;
}

// True only if the clipboard really holds the text afterwards, so a caller can announce the copy
// on the strength of it. Empty text is refused and leaves the clipboard as it was.
bool copyToClipboard(const std::string& text) {
    // The clipboard belongs to QGuiApplication; a process with no application object, or only a
    // QCoreApplication, gets false.
    if (text.empty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(qs(text));
    return clipboard->text() == qs(text);
}

}  // namespace

std::string SupportContact::displayNumber() const {
    // The alternate number is the one shown when there is one. The chat link goes by the main
    // number regardless.
    return alternateNumber.empty() ? number : alternateNumber;
}

// Gives the digits for a chat link, with the country code 880 where the number's form shows it is
// Bangladeshi. "+880 1700" becomes "8801700", "01700" gets "88" in front and becomes "8801700" as
// well, and "1700" stays as it is. A number without digits falls back to the helpline's, which is
// returned untouched.
std::string SupportContact::chatNumber(const std::string& helplineChatNumber) const {
    const std::string digits = onlyDigits(number);
    if (digits.empty()) return helplineChatNumber;
    if (startsWith(digits, "880")) return digits;
    if (startsWith(digits, "0")) return "88" + digits;
    return digits;
}

framework::ValueNotifier<SupportContact>& supportContactRecord() {
    // Made on the first call and never deleted, so the reference stays good even while static
    // objects are destroyed at exit. The environment is read that one time; later changes come
    // through the notifier.
    static auto* record = [] {
        SupportContact contact;
        contact.number = serviceLinks().supportNumber;
        contact.email = environmentText("QUILLMARK_SUPPORT_EMAIL");
        return new framework::ValueNotifier<SupportContact>(std::move(contact));
    }();
    return *record;
}

SupportChatSettings& supportChatSettings() {
    // Read from the environment once, then kept for the whole run. The reference is writable and
    // chatLink() reads it afresh, so a change applies to the next link.
    static auto* settings =
        new SupportChatSettings{environmentText("QUILLMARK_CHAT_LINK_ADDRESS"),
                                environmentText("QUILLMARK_HELPLINE_CHAT_NUMBER")};
    return *settings;
}

// Drops all trailing slashes before adding its own, so "base//" and "base" both give "base/880"
// for the number 880.
std::string supportChatLink(const std::string& address, const std::string& internationalNumber) {
    std::string link = address;
    while (!link.empty() && link.back() == '/') link.pop_back();
    return link + "/" + internationalNumber;
}

// Builds the message line by line, leaving out what is unknown. The fixed first line is always
// there and emailLink() uses it as the subject, so it has to stay first and on one line.
std::string supportMessageBody(const std::string& contextLabel,
                               const std::optional<std::string>& userName,
                               std::optional<std::int64_t> userId, const std::string& versionText) {
    std::string body = "Quillmark — সাহায্য দরকার";
    const auto line = [&body](const std::string& text) { body += "\n" + text; };
    const std::string label = trimmed(contextLabel);
    if (!label.empty()) line("টুল/পাতা: " + label);
    if (userName) {
        // A name of nothing but spaces counts as no name.
        const std::string name = trimmed(*userName);
        if (!name.empty()) line("নাম: " + name);
    }
    // Zero and negative ids are left out just like a missing one.
    if (userId && *userId > 0) line("ইউজার আইডি: " + std::to_string(*userId));
    if (!versionText.empty()) line("অ্যাপ ভার্শন: " + versionText);
    // Ends with an open prompt, so the user can type the problem right after it.
    line("সমস্যা: ");
    return body;
}

std::string encodeUriComponent(const std::string& text) {
    // Encodes the UTF-8 bytes, including the characters that would split a query: a space becomes
    // %20, a line break %0A and "&" %26.
    return QUrl::toPercentEncoding(qs(text)).toStdString();
}

// The card keeps its own copy of the contact and lays itself out once, here. A changed contact
// therefore needs a new card, which SupportContactFrame::rebuild() makes.
SupportContactCard::SupportContactCard(QString contextLabel, SupportContact contact,
                                       QWidget* parent)
    : QWidget(parent), contextLabel_(std::move(contextLabel)), contact_(std::move(contact)) {
    framework::setKey(this, QStringLiteral("support-card"));
    // A plain QWidget subclass doesn't paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    // The style sheet selects by this name, so the outline and surface apply to the card and not
    // to its children.
    setObjectName(QStringLiteral("support-card"));
    // The surface and the outline of the colours the card is built in (its frame's).
    const QPalette colours = parent ? parent->palette() : palette();
    // The colours are written into the sheet as fixed values, which is why another brightness
    // calls for a new card.
    setStyleSheet(QStringLiteral("#support-card{background:%1;border:1px solid %2;"
                                 "border-radius:18px;}")
                      .arg(colours.color(QPalette::AlternateBase).name(),
                           colours.color(QPalette::Midlight).name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(0);

    auto* title = new QLabel(QStringLiteral("সাহায্যের জন্য যোগাযোগ করুন"), this);
    framework::setKey(title, QStringLiteral("support-title"));
    title->setStyleSheet(QStringLiteral("font-size:15px;font-weight:800;"));
    column->addWidget(title);

    if (!contact_.note.empty()) {
        column->addSpacing(6);
        // Wrapped, in lines 1.45 times as tall as its 12.5 px type (the font itself is set in
        // whole pixels).
        const QFont font = kit::kitFont(12.5, 400);
        auto* note = new ElidedText(qs(contact_.note), font, palette().color(QPalette::WindowText),
                                    std::numeric_limits<int>::max(), Qt::AlignLeft, this);
        // The line height is a factor of the font's whole pixel size, so the wanted 12.5 * 1.45 =
        // 18.125 pixels are divided by it: a 13 pixel font gets about 1.394.
        note->setLineHeight(12.5 * 1.45 / font.pixelSize());
        framework::setKey(note, QStringLiteral("support-note"));
        column->addWidget(note);
    }

    column->addSpacing(6);
    const std::string shown = contact_.displayNumber();
    auto* number =
        new QPushButton(QStringLiteral("মোবাইল: ") + qs(formatBengaliDigits(shown)), this);
    framework::setKey(number, QStringLiteral("support-number"));
    number->setFlat(true);
    number->setCursor(Qt::PointingHandCursor);
    number->setStyleSheet(
        QStringLiteral("QPushButton{text-align:left;font-size:13px;font-weight:600;padding:4px 0;"
                       "border:none;border-radius:8px;}"));
    // The frame may replace this card while something started by a click is still under way. The
    // guarded pointer turns null when the card is deleted, where a bare one would dangle.
    QPointer<SupportContactCard> guard(this);
    // The number is captured as text, so what is copied is what the button shows, apart from the
    // Bengali digits.
    connect(number, &QPushButton::clicked, this, [guard, shown] {
        if (!guard) return;
        // The number goes to the clipboard as stored; the message names it in Bengali digits.
        if (copyToClipboard(shown))
            showContextSnackBar(QPointer<QWidget>(guard.data()),
                                qs(formatBengaliDigits(shown) + " কপি হয়েছে"));
    });
    column->addWidget(number);

    column->addSpacing(10);
    auto* chat = new MessagingButton(this);
    framework::setKey(chat, QStringLiteral("support-whatsapp"));
    connect(chat, &QPushButton::clicked, this, [guard] {
        if (!guard) return;
        // The link is made at the click, not when the card is built, so a user or version set in
        // between is part of the message.
        openLinkOrExplain(guard, guard->chatLink(),
                          "WhatsApp খোলা যায়নি। " + formatBengaliDigits(guard->contact_.number) +
                              " নম্বরে মেসেজ করুন।");
    });
    column->addWidget(chat);

    // The row and the space above it exist only if at least one of its buttons does.
    if (!contact_.email.empty() || contact_.call) {
        column->addSpacing(10);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        if (!contact_.email.empty()) {
            auto* email = outlinedButton(QStringLiteral("support-email"), QStringLiteral("ইমেইল"),
                                         "mail_outline", this);
            connect(email, &QPushButton::clicked, this, [guard] {
                if (!guard) return;
                openLinkOrExplain(guard, guard->emailLink(),
                                  "ইমেইল খোলা যায়নি: " + guard->contact_.email);
            });
            // Equal stretch gives two buttons the same share of the row, and lets a single one
            // fill it.
            row->addWidget(email, 1);
        }
        if (contact_.call) {
            auto* copy =
                outlinedButton(QStringLiteral("support-call"), QStringLiteral("নম্বর কপি করুন"),
                               "content_copy", this);
            connect(copy, &QPushButton::clicked, this, [guard] {
                if (!guard) return;
                // Passes both the main number and the shown one; they are the same when no
                // alternate number is set.
                copyContactNumber(guard, {guard->contact_.number, guard->contact_.displayNumber()});
            });
            row->addWidget(copy, 1);
        }
        column->addLayout(row);
    }
}

// Nothing on the card shows the user, so no repaint is needed; the values go into the next message
// body.
void SupportContactCard::setUser(std::optional<std::string> name, std::optional<std::int64_t> id) {
    userName_ = std::move(name);
    userId_ = id;
}

std::string SupportContactCard::body() const {
    return supportMessageBody(contextLabel_.toStdString(), userName_, userId_, versionText_);
}

// The result has the form address/digits?text=message. Only the message is encoded here, as the
// number is put in as chatNumber() gives it.
std::string SupportContactCard::chatLink() const {
    const SupportChatSettings& settings = supportChatSettings();
    return supportChatLink(settings.chatLinkAddress,
                           contact_.chatNumber(settings.helplineChatNumber)) +
           "?text=" + encodeUriComponent(body());
}

std::string SupportContactCard::emailLink() const {
    const std::string text = body();
    // The body always contains a line break, since the closing prompt is added after one, so this
    // takes exactly the fixed first line. It stays in the body as well as being the subject.
    const std::string firstLine = text.substr(0, text.find('\n'));
    return "mailto:" + contact_.email + "?subject=" + encodeUriComponent(firstLine) +
           "&body=" + encodeUriComponent(text);
}

SupportContactFrame::SupportContactFrame(QString contextLabel, QWidget* parent)
    : QWidget(parent), contextLabel_(std::move(contextLabel)) {
    framework::setKey(this, QStringLiteral("support-panel"));
    // The layout has to be in place before rebuild(), which reaches it through layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // Each change of the shared record replaces the card, so an open frame shows the new contact
    // without being reopened.
    listener_ = supportContactRecord().listen([this] { rebuild(); });
    // The report names the version, the build and the platform ("3.2.0 (57) Windows").
    startSupportVersion(
        this,
        [] {
            return installedPackageInfo().then(
                [](const std::optional<InstalledPackage>& package) -> PackageVersion {
                    if (!package || package->version.empty()) {
                        // A missing package or an empty version becomes an exception, so no blank
                        // version is passed on as if it were a real one.
                        throw std::runtime_error("no package information");
                    }
                    return {QString::fromStdString(package->version),
                            QString::fromStdString(package->buildNumber)};
                });
        },
        [this](const QString& text) {
            // Kept in the frame as well as given to the card, because a card built later takes it
            // from here.
            versionText_ = text.toStdString();
            if (card_) card_->setVersionText(versionText_);
        });
}

SupportContactFrame::~SupportContactFrame() = default;

// Stored first, so the user also reaches the cards that rebuild() makes later.
void SupportContactFrame::setUser(std::optional<std::string> name, std::optional<std::int64_t> id) {
    userName_ = std::move(name);
    userId_ = id;
    if (card_) card_->setUser(userName_, userId_);
}

void SupportContactFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The frame is built before its sheet stands over the window; once it does, the card is
    // built again in the colours the sheet carries, light or dark.
    const framework::Brightness brightness =
        palette().color(QPalette::Window).lightness() < 128 ? framework::Brightness::dark
                                                            : framework::Brightness::light;
    // Showing the frame again in the same brightness keeps the card it has.
    if (builtIn_ == brightness) return;
    builtIn_ = brightness;
    rebuild();
}

// The new card gets the version and the user before it takes the old one's place, so a click on it
// finds the full message.
void SupportContactFrame::rebuild() {
    auto* fresh = new SupportContactCard(contextLabel_, supportContactRecord().value(), this);
    fresh->setVersionText(versionText_);
    fresh->setUser(userName_, userId_);
    if (card_) {
        layout()->replaceWidget(card_, fresh);
        // Deletion waits for the event loop, because a rebuild may be running inside a call that
        // began in the old card, where deleting it at once would pull it from under its own
        // handler.
        card_->deleteLater();
    } else {
        layout()->addWidget(fresh);
    }
    card_ = fresh;
}

}  // namespace quillmark
