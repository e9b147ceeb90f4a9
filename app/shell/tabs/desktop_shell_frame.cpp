#include "shell/tabs/desktop_shell_frame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShortcut>

#include "framework/keys.h"
#include "framework/shortcuts.h"
#include "shell/app_services.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/tabs/desktop_tab_strip.h"
#include "shell/tabs/tab_commands.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {
// Compact windows (narrower than this) never show the strip.
constexpr int kCompactBelow = 600;
}  // namespace

DesktopShellFrame::DesktopShellFrame(QWidget* content, QWidget* parent, ToolSessionManager* manager)
    : QWidget(parent), manager_(manager ? *manager : toolSessionManager()), content_(content) {
    framework::setKey(this, QStringLiteral("desktop-shell-frame"));
    if (!content_) content_ = new QWidget();
    content_->setParent(this);
    strip_ = new DesktopTabStrip(manager_, this);
    managerListener_ = manager_.listen([this] { relayout(); });
    bindShortcuts();
    // The mouse's back button anywhere in the window; the press still reaches the content.
    qApp->installEventFilter(this);
    relayout();
}

DesktopShellFrame::~DesktopShellFrame() {
    qApp->removeEventFilter(this);
}

void DesktopShellFrame::bindShortcuts() {
    ToolSessionManager* m = &manager_;
    const auto bind = [this](const QKeySequence& keys, std::function<void()> action) {
        QShortcut* shortcut =
            framework::addShortcut(this, keys, std::move(action), Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
    };
    // Escape is no shortcut: the control or tool that has the focus takes it first (a canvas
    // drops its selection, an editor cancels its command), and only an Escape nobody took goes
    // back (keyPressEvent, eventFilter).
    bind(QKeySequence(Qt::ALT | Qt::Key_Left), [] { popRootRoute(); });
    bind(QKeySequence(Qt::Key_Back), [] { popRootRoute(); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_Tab), [m] { cycleTabs(*m, true); });
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), [m] { cycleTabs(*m, false); });
    // Shift+Tab arrives as Backtab on most keyboards.
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), [m] { cycleTabs(*m, false); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_W), [m] { closeActiveTab(*m); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_F), [m] { openShortcutPage(*m, ShortcutPage::search); });
    bind(QKeySequence(Qt::Key_F1), [m] { openShortcutPage(*m, ShortcutPage::gettingStarted); });
    bind(QKeySequence(Qt::CTRL | Qt::Key_Comma),
         [m] { openShortcutPage(*m, ShortcutPage::settings); });
}

bool DesktopShellFrame::isBackKey(const QKeyEvent* key) {
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return key->key() == Qt::Key_Escape && modifiers == Qt::NoModifier;
}

void DesktopShellFrame::keyPressEvent(QKeyEvent* event) {
    if (isBackKey(event)) {
        event->accept();
        popRootRoute();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DesktopShellFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window()) {
        // An Escape that reached the window itself: no control took it (or none has the focus).
        if (event->type() == QEvent::KeyPress && isBackKey(static_cast<QKeyEvent*>(event))) {
            event->accept();
            popRootRoute();
            return true;
        }
        // Closing the program waits while a tool cannot write its work.
        if (event->type() == QEvent::Close &&
            holdWindowCloseForUnsavedWork(window(), frontSessionPage(manager_))) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Any press of the mouse while its back button is down goes back, also when another
        // button goes down while back is held.
        if ((press->buttons() & Qt::BackButton) &&
            press->device()->type() == QInputDevice::DeviceType::Mouse && widget &&
            widget->window() == window()) {
            // A press travels up the parents as copies with one time stamp: act on it once.
            if (press->timestamp() != lastBackPress_) {
                lastBackPress_ = press->timestamp();
                popRootRoute();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopShellFrame::relayout() {
    stripVisible_ = width() >= kCompactBelow && !manager_.sessions().empty();
    const int band = stripVisible_ ? DesktopTabStrip::kBandHeight : 0;
    if (content_) content_->setGeometry(0, band, width(), std::max(0, height() - band));
    strip_->setGeometry(0, 0, width(), DesktopTabStrip::kBandHeight);
    strip_->setVisible(stripVisible_);
    strip_->raise();
}

void DesktopShellFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

QWidget* wrapInDesktopShellFrame(QWidget* content, QWidget* parent) {
    return new DesktopShellFrame(content, parent);
}

}  // namespace quillmark
