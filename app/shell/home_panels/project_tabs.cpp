/*
 * Shows the open sessions of one tool as a strip of tabs and offers a header action that opens
 * another. Both widgets find their hosting session through their parents, listen to the session
 * manager and rebuild on its changes, so they hold no session list of their own. Clicks go the
 * other way, through the operations in force to the manager, whose notification then leads back to
 * a rebuild. Because a rebuild replaces the tabs, the look each place had is handed to its new
 * tab, which lets colours glide across the replacement.
 */
#include "shell/home_panels/project_tabs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "framework/keys.h"
#include "framework/motion.h"
#include "framework/theme.h"
#include "framework/tween.h"
#include "shell/home_panels/hero_controls.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/ink_overlay.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/panels/tool_buttons.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tab_commands.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

const QColor kGreen(0x10, 0x3D, 0x32);

// Holds the operations exactly as installed, so members may be empty; code that calls them goes
// through projectTabOperations, which fills the gaps.
ProjectTabOperations& installedOperations() {
    static ProjectTabOperations operations;
    return operations;
}

QColor lineColour(bool dark) {
    return dark ? QColor(255, 255, 255, 36) : QColor(0xE0, 0xE3, 0xDE);
}

// The strip's new-tab button: the plus on a box with 9-pixel corners outlined in the bar's line.
class NewTabButton : public HeroIconButton {
  public:
    NewTabButton(bool dark, QWidget* parent)
        : HeroIconButton(HeroGlyph::plus, QStringLiteral("নতুন প্রজেক্ট ট্যাব"), parent), dark_(dark) {
        setAccessibleName(QStringLiteral("নতুন প্রজেক্ট ট্যাব"));
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        {
            // This painter lives in its own block so that it has ended before the base class opens
            // another on the same widget; Qt allows one active painter per paint device.
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(lineColour(dark_), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        }
        HeroIconButton::paintEvent(event);
    }

  private:
    bool dark_;
};

// Listens to the manager for as long as the widget lives.
framework::ListenerHandle followSessions(ToolSessionManager& manager, QWidget* widget,
                                         std::function<void()> rebuild) {
    // The callback usually captures the widget's raw pointer. The guard turns null when the widget
    // is destroyed, so a notification arriving after that does nothing. Listening lasts as long as
    // the caller keeps the returned handle.
    QPointer<QWidget> guard(widget);
    return manager.listen([guard, rebuild] {
        if (guard) rebuild();
    });
}

}  // namespace

ProjectTabOperations projectTabOperations() {
    // Works on a copy: the defaults never enter the installed set, and a later installation is
    // picked up by the next call. The tabs therefore ask for the operations at each click and do
    // not store them.
    ProjectTabOperations operations = installedOperations();
    if (!operations.activate) {
        operations.activate = [](const std::shared_ptr<ToolSession>& session,
                                 ToolSessionManager& manager) { manager.activate(session); };
    }
    if (!operations.closeTab) {
        // The same close as the desktop tab's: the session comes to front, and after the frame an
        // inner page closes first, its pop guards told that the tool is closing, not stepping back.
        operations.closeTab = [](const std::shared_ptr<ToolSession>& session,
                                 ToolSessionManager& manager) { closeSessionTab(manager, session); };
    }
    if (!operations.openSession) operations.openSession = openSession;
    return operations;
}

void installProjectTabOperations(ProjectTabOperations operations) {
    installedOperations() = std::move(operations);
}

// An empty title counts as no title. The position starts at 0, so position 1 with the label "Plan"
// gives "Plan 2".
QString projectTabText(const ToolSession& session, int position, const QString& label) {
    if (const auto& title = session.title.value(); title && !title->isEmpty()) return *title;
    return label + QStringLiteral(" ") + QString::number(position + 1);
}

void openProjectTab(QWidget* context, ScreenBuilder newProjectBuilder,
                    ToolSessionManager& manager) {
    const std::shared_ptr<ToolSession> session = hostingToolSession(context);
    if (!session) return;
    std::string scopeSlug = toolSlugOf(context);
    if (scopeSlug.empty()) scopeSlug = session->slug;
    // Theme and slug are read now and captured by value, because the builder is handed on and must
    // not depend on the context widget still being there when it runs.
    const framework::ThemeData theme = framework::themeOf(context);
    ScreenBuilder builder = [theme, scopeSlug, newProjectBuilder](QWidget* parent) -> QWidget* {
        auto* holder = new QWidget(parent);
        // Theme and slug are put on the holder before the screen is built, so that a screen
        // looking them up through its parents already finds them in its constructor.
        framework::overrideTheme(holder, theme);
        provideToolSlug(holder, scopeSlug);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        if (newProjectBuilder) {
            // A builder that gives null leaves an empty holder, so the session still gets a
            // widget.
            if (QWidget* screen = newProjectBuilder(holder)) column->addWidget(screen);
        }
        return holder;
    };
    const ProjectTabOperations operations = projectTabOperations();
    if (!operations.openSession) return;
    // Not awaited: the new session comes to front by itself.
    operations.openSession(session, std::move(builder), session->slug, manager);
}

// ---- ToolProjectTab ----

namespace {

ProjectTabLook mixLook(const ProjectTabLook& from, const ProjectTabLook& to, double t) {
    return {framework::lerp(from.fill, to.fill, t), framework::lerp(from.outline, to.outline, t),
            framework::lerp(from.ink, to.ink, t)};
}

}  // namespace

ProjectTabLook projectTabLook(bool selected, bool dark) {
    const QColor fill = dark ? QColor(0x1E, 0x29, 0x3B) : QColor(Qt::white);
    const QColor outline = dark ? QColor(0x3B, 0x82, 0xF6) : kGreen;
    if (selected) return {fill, outline, dark ? QColor(Qt::white) : kGreen};
    // No fill and no outline: the selected colours made clear, so that a change fades them.
    QColor clearFill = fill;
    clearFill.setAlpha(0);
    QColor clearOutline = outline;
    clearOutline.setAlpha(0);
    return {clearFill, clearOutline, dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x4A, 0x5A, 0x70)};
}

ToolProjectTab::ToolProjectTab(std::shared_ptr<ToolSession> session, int position, bool selected,
                               bool dark, QString label, ToolSessionManager& manager,
                               QWidget* parent, std::optional<ProjectTabLook> shownBefore)
    : QWidget(parent),
      session_(std::move(session)),
      position_(position),
      selected_(selected),
      dark_(dark),
      label_(std::move(label)),
      manager_(manager) {
    // The position in this key is what the strip's tabs() searches by, so the numbers must run
    // from 0 without gaps.
    framework::setKey(this, QStringLiteral("tool-project-tab-%1").arg(position));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);
    text_ = new QLabel(this);
    framework::setKey(text_, QStringLiteral("tool-project-tab-label-%1").arg(position));
    text_->setMaximumWidth(130);
    QFont font = text_->font();
    font.setPixelSize(12);
    // The font must be final before refreshText() runs below, since the text is shortened by this
    // font's measurements and the bolder weight is wider.
    font.setWeight(selected_ ? QFont::ExtraBold : QFont::DemiBold);
    text_->setFont(font);
    row->addWidget(text_);
    close_ = new HeroIconButton(HeroGlyph::close, QStringLiteral("বন্ধ করুন"), this);
    framework::setKey(close_, QStringLiteral("tool-project-tab-close-%1").arg(position));
    // The close mark speaks for itself on screen: no hover text, only a name for assistive
    // technology.
    close_->setToolTip(QString());
    close_->setGlyphSize(14);
    close_->setFixedSize(26, 26);
    QObject::connect(close_, &QAbstractButton::clicked, this, [this] {
        const auto operations = projectTabOperations();
        operations.closeTab(session_, manager_);
    });
    row->addWidget(close_);
    // A title change only renews this tab's text; the strip is not rebuilt for it. The handle is a
    // member, so the listening belongs to this tab.
    titleListener_ = session_->title.listen([this] { refreshText(); });
    refreshText();
    // A press ripples over the tabs that react (the selected one does not).
    if (!selected_) ink_ = new kit::InkOverlay(this, QColor(), 9);

    // Changes of the look (selected or not, light or dark) glide over 200 ms.
    const ProjectTabLook target = projectTabLook(selected_, dark_);
    const auto glide = framework::motionDurationOf(this, std::chrono::milliseconds(200));
    // Without a former look, with the same look, or with a motion duration of zero there is
    // nothing to glide, and the final colours are set at once.
    if (!shownBefore || *shownBefore == target || glide.count() <= 0) {
        showLook(target);
        return;
    }
    const ProjectTabLook from = *shownBefore;
    // The old look is set before the animation starts, so the first paint of the new tab matches
    // the tab it replaces and no flash of the target colours shows.
    showLook(from);
    auto* animation = new QVariantAnimation(this);
    animation->setObjectName(QStringLiteral("tool-project-tab-glide"));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(static_cast<int>(glide.count()));
    QObject::connect(animation, &QVariantAnimation::valueChanged, this,
                     [this, from, target](const QVariant& value) {
                         showLook(mixLook(from, target, value.toDouble()));
                     });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToolProjectTab::showLook(const ProjectTabLook& look) {
    // Kept for two readers: paintEvent draws from it, and the strip reads it on a rebuild. A tab
    // replaced in mid-glide thus passes on its in-between colours, and the next glide goes on from
    // there.
    shown_ = look;
    QPalette palette = text_->palette();
    palette.setColor(QPalette::WindowText, look.ink);
    text_->setPalette(palette);
    close_->setColours(look.ink, Qt::transparent);
    update();
}

QString ToolProjectTab::text() const {
    return projectTabText(*session_, position_, label_);
}

void ToolProjectTab::refreshText() {
    const QString full = projectTabText(*session_, position_, label_);
    text_->setToolTip(full);
    // Shortened to the same 130 pixels as the label's maximum width, so a long title ends in an
    // ellipsis and is not cut off; the tooltip keeps the full text.
    text_->setText(text_->fontMetrics().elidedText(full, Qt::ElideRight, 130));
}

void ToolProjectTab::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !ink_) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    QColor ink = shown_.ink;
    // The ripple takes the ink drawn at this moment at 12 percent opacity, so it also fits a tab
    // pressed while its colours still glide.
    ink.setAlphaF(0.12f);
    ink_->setColor(ink);
    ink_->press(event->position());
}

void ToolProjectTab::mouseReleaseEvent(QMouseEvent* event) {
    if (ink_ && event->button() == Qt::LeftButton) ink_->release();
    QWidget::mouseReleaseEvent(event);
    // A release outside the tab cancels the click, as with an ordinary button. The ripple has been
    // let go above in either case, so it does not stay pressed.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The selected tab does not react.
    if (selected_) return;
    // Comes last on purpose: activating notifies the manager's listeners, which can rebuild the
    // strip and put this tab up for deletion.
    projectTabOperations().activate(session_, manager_);
}

void ToolProjectTab::paintEvent(QPaintEvent*) {
    // An unselected tab at rest is fully clear. While it glides, at least one alpha can still be
    // above 0, and the box is drawn until it has faded.
    if (shown_.fill.alpha() == 0 && shown_.outline.alpha() == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(shown_.outline, 1));
    p.setBrush(shown_.fill);
    p.drawRoundedRect(box, 9, 9);
}

// ---- ToolProjectTabStrip ----

ToolProjectTabStrip::ToolProjectTabStrip(ScreenBuilder newProjectBuilder, bool dark, QString label,
                                         ToolSessionManager& manager, QWidget* parent)
    : QWidget(parent),
      builder_(std::move(newProjectBuilder)),
      dark_(dark),
      label_(std::move(label)),
      manager_(manager) {
    managerListener_ = followSessions(manager_, this, [this] { rebuild(); });
    // Built once by hand, as the listener only covers later notifications. If the strip has no
    // hosting session yet, this gives an empty strip, and the parent change in event() builds it
    // again.
    rebuild();
}

std::vector<ToolProjectTab*> ToolProjectTabStrip::tabs() const {
    std::vector<ToolProjectTab*> found;
    if (!bar_) return found;
    // Walks the keys 0, 1, 2 and so on up to the first one not found, which gives the tabs in
    // their order on screen.
    for (int i = 0;; ++i) {
        auto* tab = framework::findByKey<ToolProjectTab>(
            bar_, QStringLiteral("tool-project-tab-%1").arg(i));
        if (!tab) break;
        found.push_back(tab);
    }
    return found;
}

void ToolProjectTabStrip::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    rebuild();
    update();
}

void ToolProjectTabStrip::rebuild() {
    // What each place showed, so that a tab built for a changed state glides from it. A strip
    // not on screen (a session in the background, a screen still being placed) showed nothing:
    // its tabs take their new look at once.
    std::vector<ProjectTabLook> shownBefore;
    if (isVisible()) {
        // Must be read before bar_ is cleared below, because tabs() searches inside it.
        for (ToolProjectTab* tab : tabs()) shownBefore.push_back(tab->shownLook());
    }
    if (bar_) {
        bar_->hide();
        // Deletion is put off because a rebuild can start inside a click on one of these tabs,
        // whose handler is still running. Hiding the bar first removes it from view at once, and
        // the cleared pointer keeps tabs() and paintEvent away from it.
        bar_->deleteLater();
        bar_ = nullptr;
    }
    if (!layout()) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }
    const std::shared_ptr<ToolSession> hosting = hostingToolSession(this);
    const auto sessions = hosting ? manager_.sessionsOfSlug(hosting->slug)
                                  : std::vector<std::shared_ptr<ToolSession>>{};
    // A single project needs no tabs, so the strip appears with the second session and folds away
    // again when only one is left. Without a hosting session the list is empty and ends here too.
    if (sessions.size() < 2) {
        // Takes no space.
        setFixedHeight(0);
        return;
    }
    setFixedHeight(40);
    bar_ = new QWidget(this);
    framework::setKey(bar_, QStringLiteral("tool-project-tabs"));
    auto* outer = new QHBoxLayout(bar_);
    outer->setContentsMargins(0, 0, 0, 1);
    auto* scroll = new QScrollArea(bar_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* content = new QWidget(scroll);
    row_ = new QHBoxLayout(content);
    row_->setContentsMargins(8, 5, 8, 5);
    row_->setSpacing(6);
    for (std::size_t j = 0; j < sessions.size(); ++j) {
        std::optional<ProjectTabLook> before;
        // Looks are matched by place, not by session. With two tabs and the selection moving from
        // place 0 to place 1, place 0 fades from filled to clear while place 1 does the reverse. A
        // third tab just added has no former look and shows its colours at once.
        if (j < shownBefore.size()) before = shownBefore[j];
        row_->addWidget(new ToolProjectTab(sessions[j], static_cast<int>(j),
                                           sessions[j]->id == hosting->id, dark_, label_, manager_,
                                           content, before));
    }
    auto* add = new NewTabButton(dark_, content);
    framework::setKey(add, QStringLiteral("tool-project-tab-new"));
    // As high as the row: the bar's 40 less its bottom line and 5 above and below.
    add->setFixedSize(34, 29);
    add->setGlyphSize(18);
    add->setColours(dark_ ? QColor(255, 255, 255, 179) : kGreen, Qt::transparent);
    QObject::connect(add, &QAbstractButton::clicked, this,
                     [this] { openProjectTab(this, builder_, manager_); });
    row_->addWidget(add);
    row_->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    layout()->addWidget(bar_);
    // A child added to a parent that is already on screen stays hidden until it is shown
    // explicitly.
    bar_->show();
}

bool ToolProjectTabStrip::event(QEvent* event) {
    // The hosting session is found through the parents: look again when they change.
    if (event->type() == QEvent::ParentChange) rebuild();
    return QWidget::event(event);
}

void ToolProjectTabStrip::paintEvent(QPaintEvent*) {
    if (!bar_) return;
    QPainter p(this);
    p.fillRect(rect(), dark_ ? QColor(0x0B, 0x12, 0x20) : QColor(0xF4, 0xF6, 0xF2));
    // The line fills the last pixel row, y = 39 at the height of 40. The bar's bottom margin of 1
    // leaves this row free, so the tabs do not cover it.
    p.fillRect(QRect(0, height() - 1, width(), 1), lineColour(dark_));
}

// ---- NewProjectTabAction ----

NewProjectTabAction::NewProjectTabAction(ScreenBuilder newProjectBuilder, bool dark,
                                         ToolSessionManager& manager, QWidget* parent)
    : QWidget(parent), builder_(std::move(newProjectBuilder)), dark_(dark), manager_(manager) {
    // A header action of the tool's header: the add-to-photos icon on a 40-pixel square with
    // 12-pixel corners, in the header's light or dark look.
    button_ = new ToolIconButton(
        namedFontIcon("add_to_photos", QColor(0x0F, 0x1B, 0x2D), 20),
        [this] { openProjectTab(this, builder_, manager_); },
        QStringLiteral("নতুন ট্যাবে আরেকটি প্রজেক্ট খুলুন"), std::nullopt, this);
    framework::setKey(button_, QStringLiteral("tool-header-new-tab"));
    button_->setAccessibleName(button_->toolTip());
    button_->setMetrics(40, 12, 20);
    // Needs button_ to exist, and replaces the light ink given to its constructor with the one
    // that fits dark_.
    dress();
    // 3 free above the button for the badge; beside it the action takes no more room than any
    // other header action, and the badge stands over the gap to its right.
    button_->move(0, 3);
    badge_ = new QLabel(this);
    framework::setKey(badge_, QStringLiteral("tool-header-new-tab-badge"));
    badge_->setStyleSheet(
        QStringLiteral("background: #E4CB94; color: #103D32; border-radius: 8px;"
                       " padding: 1px 5px; font-size: 10px; font-weight: 900;"));
    managerListener_ = followSessions(manager_, this, [this] { rebuild(); });
    rebuild();
}

void NewProjectTabAction::dress() {
    const QColor ink = dark_ ? QColor(Qt::white) : QColor(0x0F, 0x1B, 0x2D);
    button_->setIcon(namedFontIcon("add_to_photos", ink, 20));
    button_->setColour(ink);
    if (dark_) {
        button_->setSurface(QColor(255, 255, 255, 38), QColor(255, 255, 255, 64));
    } else {
        button_->setSurface(Qt::white, QColor(0xE0, 0xE3, 0xDE));
    }
}

void NewProjectTabAction::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    dress();
}

// The session is looked up again each time, since the action may have been moved to another
// parent. The order at the end matters: the text sets the badge's size, and placeBadge() needs the
// new width.
void NewProjectTabAction::rebuild() {
    const std::shared_ptr<ToolSession> hosting = hostingToolSession(this);
    count_ = hosting ? static_cast<int>(manager_.sessionsOfSlug(hosting->slug).size()) : 0;
    if (!hosting) {
        // Takes no space outside a tool session.
        button_->hide();
        badge_->hide();
        setFixedSize(0, 0);
        return;
    }
    // The height of 46 is 3 for the badge's overhang, 40 for the button and 3 below, which keeps
    // the button centred in the row.
    setFixedSize(40, 46);
    button_->show();
    badge_->setText(QString::number(count_));
    badge_->adjustSize();
    placeBadge();
}

void NewProjectTabAction::placeBadge() {
    // Move and show events can arrive before the badge is made, and the pointer also turns null
    // when the holder has deleted the badge as its child.
    if (!badge_) return;
    // The badge lives beside the action, in the row that holds it, so that it may reach 3
    // pixels past the button's right edge.
    QWidget* holder = parentWidget() ? parentWidget() : this;
    // Changing the parent hides a widget and resets its position, so the move and the visibility
    // must follow this line.
    if (badge_->parentWidget() != holder) badge_->setParent(holder);
    const QPoint corner = holder == this ? QPoint(0, 0) : pos();
    // Aligns the right edges with 3 pixels over: an action at x = 100 with a badge 18 wide puts it
    // at 100 + 40 + 3 - 18 = 125, so it ends at 143 while the button ends at 140.
    badge_->move(corner.x() + 40 + 3 - badge_->width(), corner.y());
    // As a sibling the badge does not follow the action's visibility by itself, so it is set here
    // and renewed on show and hide events. A count of 0 or 1 keeps it hidden.
    badge_->setVisible(count_ > 1 && isVisible());
    badge_->raise();
}

NewProjectTabAction::~NewProjectTabAction() {
    // A badge living in the holder would outlive the action, so it is deleted here. One still
    // parented to the action is left to QWidget's own cleanup, and one the holder has already
    // deleted reads as null.
    if (badge_ && badge_->parentWidget() != this) delete badge_.data();
}

bool NewProjectTabAction::event(QEvent* event) {
    // The base class handles the event first, so the badge is placed from the state after the
    // change.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            // A new parent can mean another hosting session and another holder, so both the count
            // and the badge's parent are worked out again.
            rebuild();
            break;
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            placeBadge();
            break;
        default:
            break;
    }
    return handled;
}

}  // namespace quillmark
