/*
 * Builds the two messaging pages: an inbox of threads and one conversation with its composer. The
 * first show of a page starts its load; a chosen row pushes the conversation, and coming back from
 * it reloads the inbox. Both pages throw their body away and build it again from the current state
 * instead of updating widgets in place. The conversation leaves its messages to a
 * MessageThreadController, listens to it before starting it, and hands it typed text, picked files
 * and resends. Late answers test a weak pointer to alive_ before touching a page.
 */
#include "community/messages/messages_screens.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <functional>

#include "community/messages/message_bubble.h"
#include "community/messages/message_labels.h"
#include "framework/app_lifecycle.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "framework/theme.h"
#include "services/client/community_rest_client.h"
#include "services/notices/notice_page_frame.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/community_cards.h"
#include "shell/community_kit/community_icons.h"
#include "shell/community_kit/community_pill.h"
#include "shell/community_kit/unread_badge.h"
#include "shell/frame/motion_level.h"
#include "shell/panels/progress_ring.h"
#include "shell/settings/context_messages.h"
#include "shell/settings/service_links.h"

namespace quillmark::community {

namespace {

// The composer's field, which asks to be fitted again once its font is settled (the style is
// applied when it is first shown).
class ComposerField : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;
    // Empty until the conversation page sets it, and events can arrive before that, so both
    // handlers test it first.
    std::function<void()> refit;

  protected:
    void changeEvent(QEvent* event) override {
        // The base class goes first so that the field has taken up the new font before its line
        // height is measured.
        QPlainTextEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange && refit) refit();
    }
    void showEvent(QShowEvent* event) override {
        QPlainTextEdit::showEvent(event);
        if (refit) refit();
    }
};

CommunityRestClient& linkedClient() {
    // Looked up at each call, so a client set in the links later is used from the next load on.
    CommunityRestClient* client = messagesScreenLinks().client;
    return client ? *client : serviceRestClientOf();
}

std::optional<CommunityRestError> restErrorOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CommunityRestError& rest) {
        return rest;
    } catch (...) {
        return std::nullopt;
    }
}

// A page bar with a back arrow and a title.
QWidget* pageBar(QWidget* owner, QWidget* titleContent) {
    const framework::AppPalette& palette = framework::themeOf(owner).palette;
    auto* bar = new QWidget(owner);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 12, 6);
    row->setSpacing(8);
    auto* back = new QToolButton(bar);
    setGlyphIcon(back, CommunityGlyph::arrowBack, palette.ink, 22);
    back->setToolTip(QStringLiteral("ফিরে যান"));
    back->setAutoRaise(true);
    back->setMinimumSize(40, 40);
    framework::setKey(back, QStringLiteral("messages-back"));
    // The owner is the connection's context, so the connection ends with the page. Outside a
    // navigator the arrow does nothing.
    QObject::connect(back, &QToolButton::clicked, owner, [owner] {
        if (auto* navigator = framework::Navigator::maybeOf(owner)) navigator->maybePop();
    });
    row->addWidget(back);
    row->addWidget(titleContent, 1);
    return bar;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

MessagesScreenLinks& messagesScreenLinks() {
    // One instance is shared by both pages, and callers may change it through the reference. An
    // open conversation keeps the client and timers it was created with, while the support number,
    // file picker and directory link are read when needed.
    static MessagesScreenLinks links;
    return links;
}

std::string makerSupportPhone() {
    const std::string& phone = messagesScreenLinks().supportPhone;
    return phone.empty() ? serviceLinks().supportNumber : phone;
}

framework::Future<std::any> openMessageThreads(QWidget* context) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    // Without a navigator the caller gets a finished future with an empty value and no page opens.
    if (!navigator) return framework::readyFuture(std::any());
    return navigator->push(std::make_shared<framework::PageRoute>(
        [](QWidget* parent) { return new MessageThreadsScreen(parent); }));
}

// ---- MessageThreadsScreen ----

MessageThreadsScreen::MessageThreadsScreen(QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("messages-inbox"));
    // Key presses go to the widget with focus, so the page must accept focus for F5 to reach it.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, framework::themeOf(this).palette.pageBackground);
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* title = communityLabel(QStringLiteral("বার্তা"), 20, 800,
                                   framework::themeOf(this).palette.ink, this);
    framework::setKey(title, QStringLiteral("messages-title"));
    column->addWidget(pageBar(this, title));
    // Pulled down at its top (the wheel turned further up, or F5) the list loads again quietly,
    // whatever it shows.
    std::weak_ptr<bool> alive = alive_;
    // The scroll area has to exist before rebuild, which swaps the body inside it.
    scroll_ = new PullRefreshScroll(
        [this, alive] {
            if (!alive.expired()) load(true);
        },
        this);
    column->addWidget(scroll_, 1);
    rebuild();
}

MessageThreadsScreen::~MessageThreadsScreen() {
    *alive_ = false;
}

std::string MessageThreadsScreen::role() const {
    // Until a list has arrived the viewer counts as a visitor. After a failed reload the old list
    // is still held, and the role with it.
    return list_ ? list_->role : "visitor";
}

void MessageThreadsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A page is shown again when it is uncovered; the flag keeps a second show from observing the
    // lifecycle twice and loading from scratch.
    if (started_) return;
    started_ = true;
    // The observer captures a bare this, so its handle is kept in a member of the page.
    lifecycle_ =
        framework::AppLifecycle::instance().observe([this](framework::AppLifecycleState state) {
            if (state == framework::AppLifecycleState::resumed) load(true);
        });
    load(false);
}

void MessageThreadsScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        // A silent load leaves the present content standing until the answer comes.
        load(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

framework::Future<void> MessageThreadsScreen::load(bool silent) {
    if (!silent) {
        // Skeleton cards appear when there is nothing to show yet; with a list in hand the old
        // rows stay visible during the load.
        loading_ = !list_.has_value();
        error_.reset();
        rebuild();
    }
    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> done;
    loadThreads(linkedClient())
        .onComplete([this, alive, done](const framework::Future<ThreadList>& f) {
            // The promise is completed on this path too, so whoever waits for the load is not left
            // hanging when the page has closed.
            if (alive.expired()) {
                done.complete();
                return;
            }
            loading_ = false;
            if (!f.hasError()) {
                list_ = f.value();
                notSignedIn_ = false;
                notAvailable_ = false;
                error_.reset();
            } else if (auto rest = restErrorOf(f.error())) {
                notSignedIn_ = isRestNotLoggedIn(*rest);
                notAvailable_ = isRestNoRoute(*rest);
                // Being signed out and a missing route have cards of their own. The error text is
                // kept for other service failures, which are shown with a retry.
                if (!notSignedIn_ && !notAvailable_) {
                    error_ = qs(rest->message);
                } else {
                    error_.reset();
                }
            } else {
                error_ = QString::fromUtf8(kMessagesLoadFailedText);
            }
            rebuild();
            done.complete();
        });
    return done.future();
}

framework::Future<std::any> MessageThreadsScreen::openThread(const MessageThread& thread) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(this);
    if (!navigator) return framework::readyFuture(std::any());
    // Role and thread are copied into the route, because a reload can replace list_ while the
    // conversation is open.
    const std::string viewerRole = role();
    std::weak_ptr<bool> alive = alive_;
    return navigator
        ->push(std::make_shared<framework::PageRoute>([thread, viewerRole](QWidget* parent) {
            return new ConversationScreen(thread, viewerRole, parent);
        }))
        .then([this, alive](const std::any& result) {
            // Reading a conversation changes what its row should show, such as the unread count,
            // so the inbox asks again on return, provided it is on screen.
            if (!alive.expired() && isVisible()) load(true);
            return result;
        });
}

void MessageThreadsScreen::rebuild() {
    // takeWidget hands the old body back to the caller, who must delete it. Deletion is deferred
    // because a rebuild can start from a click inside that body, such as the retry button, whose
    // handler is still running.
    QWidget* old = scroll_->takeWidget();
    if (old) old->deleteLater();
    scroll_->setWidget(buildBody());
}

QWidget* MessageThreadsScreen::buildBody() {
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(10);
    const bool expert = role() == "expert";
    const bool hasThreads = list_ && !list_->threads.empty();

    // The order of these tests is the order of precedence: loading hides everything else, then a
    // missing route, then being signed out, then an error, and after those the threads. An error
    // therefore covers a list that is still held.
    if (loading_) {
        for (int i = 0; i < 4; ++i) column->addWidget(makeSkeletonCard(1, body));
    } else if (notAvailable_) {
        column->addSpacing(40);
        column->addWidget(new MessagesComingSoonCard(makerSupportPhone(), body));
    } else if (notSignedIn_) {
        column->addSpacing(40);
        auto* state = new EmptyState(
            CommunityGlyph::lock, QStringLiteral("বার্তা দেখতে লগইন করুন"),
            QStringLiteral("প্রোফাইল ট্যাব থেকে লগইন করলে আপনার সব কথোপকথন এখানে দেখা যাবে।"),
            nullptr, body);
        framework::setKey(state, QStringLiteral("inbox-sign-in"));
        column->addWidget(state);
    } else if (error_) {
        column->addSpacing(40);
        std::weak_ptr<bool> alive = alive_;
        auto* failed = new LoadFailedCard(
            *error_,
            [this, alive] {
                // The retry is a shown load, so it clears the error and rebuilds the body before
                // the request is answered.
                if (!alive.expired()) load(false);
            },
            false, body);
        framework::setKey(failed, QStringLiteral("inbox-load-failed"));
        column->addWidget(failed);
    } else if (hasThreads) {
        auto* listBox = new QWidget(body);
        framework::setKey(listBox, QStringLiteral("inbox-list"));
        auto* rows = new QVBoxLayout(listBox);
        rows->setContentsMargins(0, 0, 0, 80);
        rows->setSpacing(10);
        QLabel* header =
            communityLabel(expert ? QStringLiteral("আপনার কাছে আসা বার্তা")
                                  : QStringLiteral("বিশেষজ্ঞদের সাথে আপনার কথোপকথন"),
                           13, 700, framework::themeOf(this).palette.mutedText, listBox);
        framework::setKey(header, QStringLiteral("inbox-header"));
        // The header takes entrance position 0, so the rows below start counting at 1.
        rows->addWidget(new StaggeredEntrance(header, 0, 4, listBox));
        int position = 1;
        for (const auto& thread : list_->threads) {
            rows->addWidget(
                new StaggeredEntrance(buildThreadRow(thread, position), position, 4, listBox));
            ++position;
        }
        column->addWidget(listBox);
    } else {
        column->addSpacing(40);
        QPushButton* find = nullptr;
        // The button is for visitors, since experts are the ones being written to, and it appears
        // when a directory has been linked.
        if (!expert && messagesScreenLinks().openExpertDirectory) {
            find = new QPushButton(QStringLiteral("বিশেষজ্ঞ খুঁজুন"));
            find->setCursor(Qt::PointingHandCursor);
            setGlyphIcon(find, CommunityGlyph::personSearch,
                         framework::themeOf(this).palette.accentGreen, 18);
            framework::setKey(find, QStringLiteral("inbox-find-expert"));
            connect(find, &QPushButton::clicked, this, [this] {
                // The link is read again at the click and copied, so clearing it after the button
                // was built makes the click do nothing.
                if (auto open = messagesScreenLinks().openExpertDirectory) open(this);
            });
        }
        auto* state = new EmptyState(
            CommunityGlyph::forum, QStringLiteral("এখনও কোনো বার্তা নেই"),
            expert ? QStringLiteral("কেউ বার্তা পাঠালে এখানে দেখা যাবে।")
                   : QStringLiteral("একজন বিশেষজ্ঞের প্রোফাইল থেকে \"বার্তা পাঠান\" চাপুন।"),
            find, body);
        framework::setKey(state, QStringLiteral("inbox-empty"));
        column->addWidget(state);
    }
    // The stretch takes up the spare height and keeps short content at the top.
    column->addStretch(1);
    return body;
}

QWidget* MessageThreadsScreen::buildThreadRow(const MessageThread& thread, int position) {
    (void)position;
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    // A reference into the thread, valid while this row is being built; the card's callback takes
    // its own copy of the thread instead.
    const CommunityUser& other = counterpartOf(thread, role());
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    CommunityAvatar::Options avatar;
    avatar.name = qs(other.name);
    avatar.photoUrl = qs(other.photoUrl);
    avatar.radius = 24;
    row->addWidget(new CommunityAvatar(avatar, content), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    // Name, designation and last message each keep to one line, cut with an ellipsis.
    QLabel* name = communityLinesLabel(shownNameOf(other), 1, 14.5, 700, palette.ink, content);
    // Names are typed by people. As plain text, a name such as <b>A</b> shows its characters and
    // is not rendered as markup.
    name->setTextFormat(Qt::PlainText);
    framework::setKey(name, QStringLiteral("thread-name"));
    nameLine->addWidget(name);
    // An administrator's badge follows the name; the day stands at the line's end.
    if (other.isAdmin) nameLine->addWidget(new AdminBadge(content));
    nameLine->addStretch(1);
    QLabel* day =
        communityLabel(relativeDayLabel(thread.lastAt), 11.5, 400, palette.mutedText, content);
    framework::setKey(day, QStringLiteral("thread-day"));
    nameLine->addWidget(day);
    texts->addLayout(nameLine);
    // An empty designation adds no label, so the row does not keep a blank line for it.
    if (!other.designation.empty()) {
        QLabel* designation =
            communityLinesLabel(qs(other.designation), 1, 12, 400, palette.mutedText, content);
        designation->setTextFormat(Qt::PlainText);
        framework::setKey(designation, QStringLiteral("thread-designation"));
        texts->addWidget(designation);
    }
    auto* lastLine = new QHBoxLayout;
    lastLine->setSpacing(8);
    // With 3 unread the last message is set in weight 700 and ink with a gold pill showing ৩; with
    // 0 it is weight 400, muted, and has no pill.
    const bool unread = thread.unread > 0;
    QLabel* last = communityLinesLabel(
        thread.lastMessage.empty() ? QStringLiteral("নতুন কথোপকথন") : qs(thread.lastMessage), 1,
        13, unread ? 700 : 400, unread ? palette.ink : palette.mutedText, content);
    last->setTextFormat(Qt::PlainText);
    framework::setKey(last, QStringLiteral("thread-last"));
    lastLine->addWidget(last, 1);
    if (unread) {
        auto* pill = new CommunityPill(palette.gold, Qt::transparent, 7, 1, content);
        QLabel* count = communityLabel(qs(bengaliDigitsOf(static_cast<long long>(thread.unread))),
                                       11, 800, Qt::white, pill);
        pill->row()->addWidget(count);
        framework::setKey(pill, QStringLiteral("unread-") + QString::number(thread.id));
        lastLine->addWidget(pill);
    }
    texts->addLayout(lastLine);
    row->addLayout(texts, 1);

    std::weak_ptr<bool> alive = alive_;
    // The thread is captured by value because the card can outlive the list entry it was built
    // from: a reload replaces list_ first and deletes the old rows later.
    auto* card = new CommunityCard(content, 14, [this, alive, thread] {
        if (!alive.expired()) openThread(thread);
    });
    framework::setKey(card, QStringLiteral("thread-") + QString::number(thread.id));
    return card;
}

// ---- ConversationScreen ----

ConversationScreen::ConversationScreen(MessageThread thread, std::string role, QWidget* parent)
    : QWidget(parent), openedWith_(std::move(thread)), role_(std::move(role)) {
    framework::setKey(this, QStringLiteral("conversation"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    const framework::AppPalette& colours = framework::themeOf(this).palette;
    pal.setColor(QPalette::Window, colours.pageBackground);
    setPalette(pal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    title_ = new QWidget(this);
    // The layout installs itself on title_. rebuildTitle casts it back to QHBoxLayout without a
    // check, so its type must stay the same.
    new QHBoxLayout(title_);
    title_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pageBar(this, title_));
    bodyHolder_ = new QVBoxLayout;
    bodyHolder_->setContentsMargins(0, 0, 0, 0);
    // The body lives in a layout of its own so that a rebuild can swap it while the bar above and
    // the composer below stay, together with the text being typed.
    column->addLayout(bodyHolder_, 1);

    composer_ = new QWidget(this);
    composer_->setAutoFillBackground(true);
    QPalette composerPalette = composer_->palette();
    composerPalette.setColor(QPalette::Window, colours.cardSurface);
    composer_->setPalette(composerPalette);
    // The selector matches the bar by object name, so the top border does not spread to the
    // widgets inside it.
    composer_->setStyleSheet(QStringLiteral("QWidget#chat-composer { border-top: 1px solid %1; }")
                                 .arg(colours.border.name()));
    framework::setKey(composer_, QStringLiteral("chat-composer"));
    auto* row = new QHBoxLayout(composer_);
    row->setContentsMargins(8, 8, 8, 12);
    row->setSpacing(6);
    auto* attach = new QToolButton(composer_);
    attach->setToolTip(QStringLiteral("ছবি বা PDF যুক্ত করুন"));
    // The paper clip of the icon font, in the secondary text colour.
    setGlyphIcon(attach, CommunityGlyph::attach, colours.mutedText, 24);
    attach->setAutoRaise(true);
    attach->setMinimumSize(48, 48);
    framework::setKey(attach, QStringLiteral("chat-attach"));
    connect(attach, &QToolButton::clicked, this, [this] { attachFile(); });
    attach_ = attach;
    row->addWidget(attach, 0, Qt::AlignBottom);
    auto* field = new ComposerField(composer_);
    input_ = field;
    input_->setPlaceholderText(QStringLiteral("বার্তা লিখুন…"));
    // Tab moves on to the next control instead of putting a tab character into the message.
    input_->setTabChangesFocus(true);
    framework::setKey(input_, QStringLiteral("chat-input"));
    // A filled field: the raised surface, no outline.
    input_->setFrameShape(QFrame::NoFrame);
    input_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; "
                       "border-radius: 14px; padding: 4px 8px; }")
            .arg(colours.raisedSurface.name(), colours.ink.name()));
    // One line when empty, growing with the text up to five, then scrolling.
    input_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto fitInput = [this] {
        const int line = input_->fontMetrics().lineSpacing();
        // The layout of a plain text edit reports its height in lines, not pixels, wrapped lines
        // included. That is why the value can be clamped to 1 to 5 and multiplied by the line
        // spacing below.
        const double shown = input_->document()->documentLayout()->documentSize().height();
        const int lines = std::clamp(static_cast<int>(std::ceil(shown)), 1, 5);
        // The document's own margins and the style's padding above and below the text.
        const int chrome =
            2 * static_cast<int>(std::ceil(input_->document()->documentMargin())) + 8 + 2;
        // Only a text of more than five lines scrolls.
        input_->setVerticalScrollBarPolicy(shown > 5 ? Qt::ScrollBarAsNeeded
                                                     : Qt::ScrollBarAlwaysOff);
        // With a spacing of 20 and a document margin of 4, chrome is 8 + 8 + 2 = 18, so one line
        // gives 38 pixels and five or more give 118.
        input_->setFixedHeight(lines * line + chrome);
    };
    // This signal also covers lines that wrap because the field became narrower, which a signal
    // about changed text would miss.
    connect(input_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
            input_, fitInput);
    field->refit = fitInput;
    // The first fit gives the field a height before it is shown; the refit calls correct it once
    // the style has set the font.
    fitInput();
    connect(input_, &QPlainTextEdit::textChanged, this, [this] {
        // At most 4,000 characters.
        const QString text = input_->toPlainText();
        // The size counts UTF-16 units, so one visible Bengali cluster can use up several of the
        // 4,000.
        if (text.size() > 4000) {
            QTextCursor cursor = input_->textCursor();
            input_->setPlainText(text.left(4000));
            cursor.movePosition(QTextCursor::End);
            input_->setTextCursor(cursor);
            // setPlainText has already emitted textChanged again with the shortened text, and that
            // inner call has updated hasText_, so nothing is left to do here.
            return;
        }
        const bool now = !text.trimmed().isEmpty();
        // The buttons are refreshed when the text turns from blank to not blank or back, not at
        // each keystroke.
        if (now != hasText_) {
            hasText_ = now;
            updateComposer();
        }
    });
    row->addWidget(input_, 1);
    auto* send = new QPushButton(composer_);
    send->setFixedSize(48, 48);
    setGlyphIcon(send, CommunityGlyph::send, Qt::white, 22);
    {
        // While a message is on its way a small white ring turns where the send icon stood.
        auto* centre = new QHBoxLayout(send);
        centre->setContentsMargins(0, 0, 0, 0);
        sendRing_ = new ProgressRing(send, 20, Qt::white, 2);
        framework::setKey(sendRing_, QStringLiteral("chat-send-busy"));
        // Hidden until updateComposer finds a send under way.
        sendRing_->setVisible(false);
        centre->addWidget(sendRing_, 0, Qt::AlignCenter);
    }
    send->setCursor(Qt::PointingHandCursor);
    // HexArgb is needed for the disabled colour because the plain name of a colour leaves its
    // alpha out, and the button would not look faded.
    send->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 14px; }"
                       "QPushButton:disabled { background: %2; }")
            .arg(framework::themeOf(this).primary.name(),
                 communityAlpha(framework::themeOf(this).primary, 0.4).name(QColor::HexArgb)));
    framework::setKey(send, QStringLiteral("chat-send"));
    connect(send, &QPushButton::clicked, this, [this] { sendTyped(); });
    send_ = send;
    row->addWidget(send, 0, Qt::AlignBottom);
    column->addWidget(composer_);

    // The title is built first, while there is no controller yet, and so comes from the thread the
    // page was opened with. rebuild then creates the controller and needs the body layout and the
    // composer's buttons, which is why it comes last.
    rebuildTitle();
    rebuild();
}

ConversationScreen::~ConversationScreen() {
    *alive_ = false;
    // The listener and the lifecycle observer capture a bare this, so both are let go before the
    // controller is disposed and before the members are destroyed.
    controllerListener_ = {};
    lifecycle_ = {};
    if (controller_) controller_->dispose();
}

MessageThreadController& ConversationScreen::controller() {
    // Created at first use, which is already during construction; loading waits for the first
    // show. Null links are passed on as they are, and the controller then falls back to the shared
    // client and timers.
    if (!controller_) {
        MessageThreadController::Options options;
        options.client = messagesScreenLinks().client;
        options.timers = messagesScreenLinks().timers;
        controller_ = std::make_unique<MessageThreadController>(openedWith_, options);
    }
    return *controller_;
}

void ConversationScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (started_) return;
    started_ = true;
    MessageThreadController& c = controller();
    lifecycle_ =
        framework::AppLifecycle::instance().observe([this](framework::AppLifecycleState state) {
            // Any state other than resumed counts as background and stops the polling. Repeated
            // reports of the same kind are ignored by the controller.
            controller().setForeground(state == framework::AppLifecycleState::resumed);
        });
    // Listening begins before start, because start tells its listeners about the loading state
    // before the answer arrives.
    controllerListener_ = c.listen([this] {
        rebuildTitle();
        rebuild();
        const std::size_t count = controller().messages().size();
        // The count stays the same when a pending message becomes confirmed or failed, so the view
        // does not move then. When it changes, the scroll is queued after the position restore
        // that rebuild has queued, and so has the last word.
        if (count != seenCount_) {
            seenCount_ = count;
            scrollToNewest();
        }
    });
    c.start();
}

void ConversationScreen::rebuildTitle() {
    auto* layout = static_cast<QHBoxLayout*>(title_->layout());
    // The widgets of the nested rows go too: they belong to the bar, not to their layouts.
    const std::function<void(QLayout*)> clear = [&clear](QLayout* from) {
        while (QLayoutItem* item = from->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // Deletion waits for the event loop, so the old widgets are hidden at once to keep
                // them from showing next to the new ones.
                w->hide();
                w->deleteLater();
            } else if (QLayout* inner = item->layout()) {
                clear(inner);
            }
            // takeAt gives up ownership of the item. For a nested row the item is the layout
            // itself, which has been emptied by now.
            delete item;
        }
    };
    clear(layout);
    const framework::AppPalette& palette = framework::themeOf(this).palette;
    // The controller's copy is preferred, since a load may have brought newer details about the
    // counterpart.
    const MessageThread& thread = controller_ ? controller_->thread() : openedWith_;
    const CommunityUser& other = counterpartOf(thread, role_);
    CommunityAvatar::Options avatar;
    avatar.name = qs(other.name);
    avatar.photoUrl = qs(other.photoUrl);
    avatar.radius = 18;
    layout->setSpacing(10);
    layout->addWidget(new CommunityAvatar(avatar, title_));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    // One line each, cut with an ellipsis.
    QLabel* name = communityLinesLabel(shownNameOf(other), 1, 15, 700, palette.ink, title_);
    name->setTextFormat(Qt::PlainText);
    framework::setKey(name, QStringLiteral("conversation-name"));
    nameLine->addWidget(name, 0);
    if (other.isAdmin) nameLine->addWidget(new AdminBadge(title_));
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    if (!other.designation.empty()) {
        QLabel* designation =
            communityLinesLabel(qs(other.designation), 1, 12, 400, palette.mutedText, title_);
        designation->setTextFormat(Qt::PlainText);
        framework::setKey(designation, QStringLiteral("conversation-designation"));
        texts->addWidget(designation);
    }
    layout->addLayout(texts, 1);
}

void ConversationScreen::rebuild() {
    // A rebuild (every poll) keeps the reader where they were, counted from the newest message.
    int fromBottom = 0;
    if (chatList_) {
        QScrollBar* bar = chatList_->verticalScrollBar();
        // With a maximum of 1000 and a value of 900 the distance is 100; if the new list reaches
        // 1060, the reader is put at 960.
        fromBottom = bar->maximum() - bar->value();
    }
    if (body_) {
        bodyHolder_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
        body_ = nullptr;
        // The list is a child of the body that is going away. buildBody sets the pointer again
        // when it has messages to show, and otherwise it must stay null.
        chatList_ = nullptr;
    }
    body_ = buildBody();
    bodyHolder_->addWidget(body_);
    updateComposer();
    if (chatList_) {
        std::weak_ptr<bool> alive = alive_;
        QPointer<QScrollArea> list = chatList_;
        // The new list has not been laid out yet and its scroll bar has no useful maximum, so the
        // position is restored from the event loop.
        QMetaObject::invokeMethod(
            this,
            [alive, list, fromBottom] {
                // The guarded pointer ties this call to the list it was queued for. After another
                // rebuild it finds the old list or null and leaves the new one alone.
                if (alive.expired() || !list) return;
                QScrollBar* bar = list->verticalScrollBar();
                bar->setValue(bar->maximum() - fromBottom);
            },
            Qt::QueuedConnection);
    }
}

QWidget* ConversationScreen::buildBody() {
    MessageThreadController& c = controller();
    // A copy, so the list stays the same while the body is built from it.
    const std::vector<CommunityMessage> messages = c.messages();
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    // The states are tested in order: missing route, first load, failure with nothing to show,
    // messages, and last the greeting. A failure while messages are held leaves them on screen.
    if (c.notAvailable()) {
        column->addSpacing(40);
        column->addWidget(new MessagesComingSoonCard(makerSupportPhone(), body));
        column->addStretch(1);
        return body;
    }
    if (c.initialLoading()) {
        auto* placeholders = new QWidget(body);
        framework::setKey(placeholders, QStringLiteral("chat-loading"));
        auto* list = new QVBoxLayout(placeholders);
        list->setSpacing(10);
        list->addWidget(new SkeletonBlock(220, 44, 16, placeholders), 0, Qt::AlignLeft);
        list->addWidget(new SkeletonBlock(180, 44, 16, placeholders), 0, Qt::AlignRight);
        list->addWidget(new SkeletonBlock(240, 60, 16, placeholders), 0, Qt::AlignLeft);
        column->addWidget(placeholders);
        column->addStretch(1);
        return body;
    }
    if (c.error() && messages.empty()) {
        column->addSpacing(40);
        std::weak_ptr<bool> alive = alive_;
        auto* failed = new LoadFailedCard(
            qs(*c.error()),
            [this, alive] {
                // The retry asks for the whole thread and shows the loading state again.
                if (!alive.expired()) controller().loadMessages(true, false);
            },
            false, body);
        framework::setKey(failed, QStringLiteral("chat-load-failed"));
        column->addWidget(failed);
        column->addStretch(1);
        return body;
    }
    if (!messages.empty()) {
        // The margins move from the body to the inner list, so the scroll bar sits at the page's
        // edge.
        column->setContentsMargins(0, 0, 0, 0);
        chatList_ = new QScrollArea(body);
        chatList_->setWidgetResizable(true);
        chatList_->setFrameShape(QFrame::NoFrame);
        framework::setKey(chatList_, QStringLiteral("chat-list"));
        // Built in the list, so that the bubbles take the screen's theme.
        auto* items = new QWidget(chatList_);
        auto* list = new QVBoxLayout(items);
        list->setContentsMargins(12, 12, 12, 12);
        list->setSpacing(6);
        // The stretch stands above the messages, so a short conversation rests at the bottom next
        // to the composer.
        list->addStretch(1);
        std::weak_ptr<bool> alive = alive_;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            const CommunityMessage& message = messages[i];
            // A divider comes before the first message and wherever the local day differs from
            // that of the message before it. Two neighbours without a time count as the same day
            // and get none between them.
            if (i == 0 || !isSameLocalDay(message.createdAt, messages[i - 1].createdAt)) {
                list->addWidget(new DayDivider(dayDividerLabel(message.createdAt), items));
            }
            // Left empty for a message that has not failed, so the bubble receives no resend
            // action.
            std::function<void()> onResend;
            if (message.failed) {
                // The message is captured by value. Resending removes it from the controller and
                // rebuilds this list while the click is still being handled.
                onResend = [this, alive, message] {
                    if (alive.expired()) return;
                    controller().resend(message).then([this, alive](bool sent) {
                        if (!alive.expired()) reportSendResult(sent);
                    });
                };
            }
            list->addWidget(new MessageBubble(message, onResend, items));
        }
        chatList_->setWidget(items);
        column->addWidget(chatList_);
        return body;
    }
    column->addSpacing(40);
    const MessageThread& thread = c.thread();
    auto* state = new EmptyState(
        CommunityGlyph::wavingHand, QStringLiteral("সালাম দিয়ে কথা শুরু করুন"),
        shownNameOf(counterpartOf(thread, role_)) +
            QStringLiteral(" আপনার বার্তা দেখলে উত্তর দেবেন। প্রয়োজনে ছবি বা PDF-ও পাঠাতে পারেন।"),
        nullptr, body);
    framework::setKey(state, QStringLiteral("chat-empty"));
    column->addWidget(state);
    column->addStretch(1);
    return body;
}

void ConversationScreen::updateComposer() {
    const bool available = !controller().notAvailable();
    // Without the service's route there is nothing to write to, so the whole composer goes, not
    // just its buttons.
    composer_->setVisible(available);
    const bool busy = controller().sending();
    attach_->setEnabled(!busy);
    // The field itself stays enabled during a send, so the next message can be typed while the
    // buttons wait.
    send_->setEnabled(hasText_ && !busy);
    if (busy) {
        // The icon has to go while the ring turns, because both stand in the middle of the button.
        send_->setIcon(QIcon());
        send_->setProperty("glyph", QVariant());
    } else {
        setGlyphIcon(send_, CommunityGlyph::send, Qt::white, 22);
    }
    if (sendRing_) sendRing_->setVisible(busy);
}

void ConversationScreen::scrollToNewest() {
    std::weak_ptr<bool> alive = alive_;
    // Queued so that the list built just before has been laid out; until then the maximum of its
    // scroll bar would be too small.
    QMetaObject::invokeMethod(
        this,
        [this, alive] {
            // The body may have changed to a state without a list by the time this runs.
            if (alive.expired() || !chatList_) return;
            QScrollBar* bar = chatList_->verticalScrollBar();
            const auto duration = motionDuration(this, std::chrono::milliseconds(200));
            // With motion turned down to nothing the list jumps to the end, and a glide still
            // running is stopped so that it cannot pull the position back.
            if (duration.count() <= 0) {
                if (toNewest_) toNewest_->stop();
                bar->setValue(bar->maximum());
                return;
            }
            // Made once and used again for later glides; as a child of the page it is deleted with
            // it.
            if (!toNewest_) {
                toNewest_ = new QVariantAnimation(this);
                toNewest_->setObjectName(QStringLiteral("chat-scroll-newest"));
                toNewest_->setStartValue(0.0);
                toNewest_->setEndValue(1.0);
                toNewest_->setEasingCurve(QEasingCurve::OutCubic);
                // Counted from the newest message: a poll that builds the list anew meanwhile
                // keeps the glide going on the new list.
                connect(toNewest_, &QVariantAnimation::valueChanged, this,
                        [this](const QVariant& value) {
                            if (!chatList_) return;
                            QScrollBar* list = chatList_->verticalScrollBar();
                            // The value is already eased. With a start 300 from the end, 0.5
                            // leaves 150 and 1.0 leaves 0, which is the newest message.
                            const double left = (1.0 - value.toDouble()) * toNewestFrom_;
                            list->setValue(list->maximum() - static_cast<int>(std::lround(left)));
                        });
            }
            // Stopping first lets a glide that was interrupted start again from where the list
            // stands now.
            toNewest_->stop();
            toNewestFrom_ = bar->maximum() - bar->value();
            toNewest_->setDuration(static_cast<int>(duration.count()));
            toNewest_->start();
        },
        Qt::QueuedConnection);
}

void ConversationScreen::reportSendResult(bool sent) {
    if (sent) return;
    MessageThreadController& c = controller();
    // A refusal without an error text has nothing to report, and a missing route is already shown
    // by the card in the body.
    if (!c.error() || c.notAvailable()) return;
    // The text is handed over before clearError, which resets the string it is read from and makes
    // the page rebuild.
    showContextSnackBar(QPointer<QWidget>(this), qs(*c.error()));
    c.clearError();
}

void ConversationScreen::sendTyped() {
    const QString text = input_->toPlainText();
    if (text.trimmed().isEmpty()) return;
    // The text has been copied, so the field can be emptied before the service answers. If the
    // send fails, the text is still there in the failed bubble, from which it can be sent again.
    input_->clear();
    std::weak_ptr<bool> alive = alive_;
    controller().sendText(text.toStdString()).then([this, alive](bool sent) {
        if (!alive.expired()) reportSendResult(sent);
    });
}

framework::Future<void> ConversationScreen::attachFile() {
    // A picker set in the links takes the place of the system one; both are given the same two
    // kinds of file.
    auto pick = messagesScreenLinks().pickFile;
    framework::Future<std::optional<storage::PickedFile>> picked =
        pick ? pick({"image/*", "application/pdf"})
             : storage::pickSingleFile({"image/*", "application/pdf"});
    std::weak_ptr<bool> alive = alive_;
    framework::Promise<void> done;
    picked.onComplete(
        [this, alive, done](const framework::Future<std::optional<storage::PickedFile>>& f) {
            // A picker closed without a choice and a picker that failed end quietly. hasError is
            // tested before value is read.
            if (alive.expired() || f.hasError() || !f.value()) {
                done.complete();
                return;
            }
            // Copied out, because the future is passed by reference.
            const storage::PickedFile file = *f.value();
            // The check comes before the field is touched, so after a refusal the typed caption is
            // still there for another file.
            if (auto refusal = attachmentRefusal(file)) {
                showContextSnackBar(QPointer<QWidget>(this), *refusal);
                done.complete();
                return;
            }
            // Whatever stands in the field goes along as the caption, and the field is emptied as
            // it is for a typed message.
            const QString caption = input_->toPlainText();
            input_->clear();
            controller()
                .sendAttachment(file, caption.toStdString())
                .then([this, alive, done](bool sent) {
                    if (!alive.expired()) reportSendResult(sent);
                    // The returned future ends when the send has been answered, not when the file
                    // has been picked, and it also ends if the page has closed meanwhile.
                    done.complete();
                });
        });
    return done.future();
}

}  // namespace quillmark::community
