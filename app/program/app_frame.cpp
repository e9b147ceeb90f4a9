#include "program/app_frame.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/scope.h"
#include "framework/system_appearance.h"
#include "framework/tool_tip_delay.h"
#include "shell/common/store_file.h"

namespace quillmark {

namespace {

// The platform's style with the program's own wait before a tooltip shows; every other answer
// is the platform style's.
class ToolTipWaitStyle : public QProxyStyle {
  public:
    ToolTipWaitStyle(QStyle* base, int waitMs) : QProxyStyle(base), waitMs_(waitMs) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return framework::toolTipDelayFor(widget, waitMs_);
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  private:
    int waitMs_;
};

// A fresh style of the kind `style` draws with (through a proxy, its base's): the application
// deletes the style it gives up, so the one wrapped or put back must be a new one.
QStyle* freshStyleLike(const QStyle* style) {
    QString name = style ? style->name() : QString();
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style); proxy && name.isEmpty()) {
        name = proxy->baseStyle()->name();
    }
    return name.isEmpty() ? nullptr : QStyleFactory::create(name);
}

}  // namespace

AppFrame::AppFrame(AppFrameSettings settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)), mode_(settings_.themeMode) {
    framework::setKey(this, QStringLiteral("app-frame"));
    setWindowTitle(settings_.title);
    // The program's own texts are Bengali literals; the toolkit's texts use this locale.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setAutoFillBackground(true);

    themeHost_ = std::make_unique<framework::ThemeHost>(this);
    if (settings_.toolTipDelayMs > 0) {
        // Tooltips wait the program's time (the platform's is longer); widgets may carry their
        // own. The application asks the style of the widget under the pointer, and widgets with
        // a style sheet pass the question on to the application's style.
        auto* style =
            new ToolTipWaitStyle(freshStyleLike(QApplication::style()), settings_.toolTipDelayMs);
        QApplication::setStyle(style);
        style_ = style;
    }
    // Scroll bars and tooltips take the frame's style sheet as they are first shown.
    if (settings_.styleSheet) qApp->installEventFilter(this);
    applyTheme();
    platformListener_ = framework::SystemAppearance::instance().listen([this] {
        if (mode_ == framework::ThemeMode::system) applyTheme();
    });

    actions_.setDeleteCharacterAction(settings_.deleteCharacterAction);
    framework::provide<framework::ActionMap>(this, &actions_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    messageHost_ = new framework::MessageHost(this, settings_.messageHostKey);
    framework::setKey(messageHost_, QStringLiteral("app-message-host"));
    layout->addWidget(messageHost_);
    // A store file found damaged (moved aside, or left alone and not written over) is said in a
    // bar that stays long enough to be read; the bars queue, so none is lost behind another.
    QPointer<framework::MessageHost> host = messageHost_;
    setStoreNoticeListener(messageHost_, [host](const QString& message) {
        if (!host) return;
        framework::SnackBar bar;
        bar.message = message;
        bar.duration = std::chrono::milliseconds(12000);
        bar.key = QStringLiteral("damaged-store-notice");
        host->showSnackBar(std::move(bar));
    });

    navigator_ = new framework::Navigator(nullptr, settings_.navigatorKey);
    framework::setKey(navigator_, QStringLiteral("root-navigator"));
    layers_ = buildAppLayers(messageHost_, navigator_, settings_.layers);
    messageHost_->setContent(layers_);

    for (framework::NavigatorObserver* observer : settings_.observers) {
        navigator_->addObserver(observer);
    }
    // Named routes: none; the home is the first route, every other screen is pushed as a page.
    navigator_->push(std::make_shared<framework::PageRoute>(
        settings_.home, framework::RouteSettings{QStringLiteral("/"), {}}));
}

AppFrame::~AppFrame() {
    if (settings_.styleSheet) qApp->removeEventFilter(this);
    // The platform's own style again, so that the application never keeps a style this frame's
    // library made once the frame is gone.
    if (style_ && QApplication::style() == style_ && !QCoreApplication::closingDown()) {
        if (QStyle* plain = freshStyleLike(style_)) QApplication::setStyle(plain);
    }
    for (framework::NavigatorObserver* observer : settings_.observers) {
        if (navigator_) navigator_->removeObserver(observer);
    }
    if (framework::Scope<framework::ActionMap>::maybeOf(this) == &actions_) {
        framework::provide<framework::ActionMap>(this, static_cast<framework::ActionMap*>(nullptr));
    }
}

void AppFrame::setThemeMode(framework::ThemeMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    applyTheme();
}

void AppFrame::setThemes(framework::ThemeData light, framework::ThemeData dark) {
    settings_.theme = std::move(light);
    settings_.darkTheme = std::move(dark);
    applyTheme();
}

const framework::ThemeData& AppFrame::currentTheme() const {
    return themeHost_->data();
}

void AppFrame::applyTheme() {
    const framework::Brightness brightness =
        framework::resolveBrightness(mode_, framework::SystemAppearance::instance().brightness());
    themeHost_->setData(brightness == framework::Brightness::dark ? settings_.darkTheme
                                                                  : settings_.theme);
    if (settings_.styleSheet) {
        const QString sheet = settings_.styleSheet(brightness);
        if (sheet != sheet_) {
            sheet_ = sheet;
            for (QScrollBar* bar : findChildren<QScrollBar*>()) styleWidget(bar);
        }
    }
}

namespace {
// Marks a sheet the frame gave, so that a later theme may replace it.
constexpr char kFrameSheet[] = "qmFrameSheet";
}  // namespace

void AppFrame::styleWidget(QWidget* widget) {
    if (sheet_.isEmpty() || !widget) return;
    const bool tooltip = widget->inherits("QTipLabel");
    if (!tooltip && !(qobject_cast<QScrollBar*>(widget) && isAncestorOf(widget))) return;
    const bool ours = widget->property(kFrameSheet).toBool();
    if (!ours && !widget->styleSheet().isEmpty()) return;  // the screen styled it itself
    if (widget->styleSheet() == sheet_) return;
    widget->setProperty(kFrameSheet, true);
    widget->setStyleSheet(sheet_);
}

bool AppFrame::eventFilter(QObject* watched, QEvent* event) {
    // A bar may be polished before its page is placed in the frame; it is shown only inside it.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) &&
        watched->isWidgetType()) {
        styleWidget(static_cast<QWidget*>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quillmark
