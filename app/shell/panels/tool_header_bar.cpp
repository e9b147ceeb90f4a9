#include "shell/panels/tool_header_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/navigator.h"
#include "shell/app_services.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

ToolHeaderGuideBuilder& toolHeaderGuideBuilder() {
    static auto* builder = new ToolHeaderGuideBuilder();
    return *builder;
}

std::function<void(QWidget* bar)>& toolHeaderMinimiseAction() {
    static auto* action = new std::function<void(QWidget*)>([](QWidget*) {
        ToolSessionManager& manager = toolSessionManager();
        const std::optional<int> active = manager.activeSessionId();
        if (!active) return;
        for (const auto& session : manager.sessions()) {
            if (session->id == *active) session->lastActiveAt = std::chrono::system_clock::now();
        }
        manager.setActiveSessionId(std::nullopt);
        manager.minimiseCount().setValue(manager.minimiseCount().value() + 1);
        manager.notifyListeners();
    });
    return *action;
}

QString toolHeaderMinimiseTooltip() {
    return QStringLiteral("মিনিমাইজ · কাজ চালু থাকবে, নিচের \"ট্যাব\" থেকে ফিরে আসুন");
}

ToolHeaderBarStyle ToolHeaderBarStyle::standard() {
    ToolHeaderBarStyle style;
    style.ink = QColor(0x0F, 0x1B, 0x2D);
    style.secondary = QColor(0x4A, 0x5A, 0x70);
    style.surface = Qt::white;
    style.border = QColor(0xE0, 0xE3, 0xDE);
    style.buttonSize = 40;
    style.cornerRadius = 12;
    style.iconSize = 20;
    return style;
}

ToolHeaderBarStyle ToolHeaderBarStyle::quiet() {
    ToolHeaderBarStyle style = standard();
    style.ink = QColor(0x4A, 0x5A, 0x70);
    style.secondary = QColor(0x8B, 0x98, 0xAC);
    return style;
}

ToolHeaderBarStyle ToolHeaderBarStyle::onDark() {
    ToolHeaderBarStyle style = standard();
    style.ink = Qt::white;
    style.secondary = QColor(255, 255, 255, 204);
    style.surface = QColor(255, 255, 255, 38);
    style.border = QColor(255, 255, 255, 64);
    return style;
}

ToolHeaderBarStyle ToolHeaderBarStyle::large() {
    ToolHeaderBarStyle style = standard();
    style.buttonSize = 42;
    style.cornerRadius = 13;
    style.iconSize = 19;
    return style;
}

int ToolHeaderBar::trailingLimitFor(int availableWidth) {
    // Inside a sideways-scrolling parent the width is unbounded: keep the row to 400.
    if (availableWidth <= 0 || availableWidth >= QWIDGETSIZE_MAX / 2) return 400;
    return static_cast<int>(availableWidth * 0.56);
}

ToolHeaderBar::ToolHeaderBar(ToolHeaderBarConfig config, QWidget* parent)
    : KitWidget(parent), config_(std::move(config)) {
    if (config_.height) setFixedHeight(*config_.height);
    auto* row = new QHBoxLayout(this);
    row_ = row;
    // A header held at a fixed height centres its row in that height: the 42-pixel buttons and the
    // title over its subtitle need all of it, and the padding above and below would cut them.
    int vertical = config_.height ? 0 : 10;
    if (!config_.height && config_.minimumHeight) {
        setMinimumHeight(*config_.minimumHeight);
        vertical = std::max(0, (*config_.minimumHeight - config_.style.buttonSize) / 2);
    }
    row->setContentsMargins(14, vertical, 14, vertical);
    // The gaps are the row's own: 10 after the back group, 8 after a leading element, 8 before
    // the actions (inside their row, so that no gap is left without them), 6 before the menu.
    row->setSpacing(0);

    // The back group: the back button, and inside a tool session the minimise button 6 later.
    backGroup_ = new QWidget(this);
    backGroup_->setObjectName(QStringLiteral("tool-header-back-group"));
    auto* backRow = new QHBoxLayout(backGroup_);
    backRow->setContentsMargins(0, 0, 0, 0);
    backRow->setSpacing(6);
    back_ = new ToolIconButton(
        glyphIcon(KitGlyph::back), [this] { goBack(); }, config_.backTooltip, config_.style.ink,
        this);
    back_->setObjectName(QStringLiteral("tool-header-back"));
    dressButton(back_);
    backRow->addWidget(back_, 0, Qt::AlignVCenter);
    row->addWidget(backGroup_, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    if (config_.leading) {
        row->addWidget(config_.leading, 0, Qt::AlignVCenter);
        row->addSpacing(8);
    }

    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    title_ = new KitText(config_.title, this);
    title_->setObjectName(QStringLiteral("tool-header-title"));
    title_->setMaxLines(std::max(1, config_.titleMaxLines));
    texts->addWidget(title_);
    subtitle_ = new KitText(config_.subtitle, this);
    subtitle_->setObjectName(QStringLiteral("tool-header-subtitle"));
    subtitle_->setMaxLines(std::max(1, config_.subtitleMaxLines));
    subtitle_->setVisible(!config_.subtitle.isEmpty());
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);

    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("tool-header-actions"));
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow_ = actionRow;
    actionRow->setContentsMargins(8, 0, 0, 0);
    actionRow->setSpacing(6);
    for (QWidget* action : config_.trailing) {
        if (!action) continue;
        // The tools' icon actions take the bar's look (size, corners, icon size).
        if (auto* button = qobject_cast<ToolIconButton*>(action)) dressButton(button);
        actionRow->addWidget(action, 0, Qt::AlignVCenter);
    }
    row->addWidget(actions_, 0, Qt::AlignVCenter);
    actions_->setVisible(!config_.trailing.empty());

    if (!config_.menuEntries.empty() || config_.menuAction) {
        const QString tooltip = config_.menuAction && !config_.menuTooltip.isEmpty()
                                    ? config_.menuTooltip
                                    : QStringLiteral("মেনু");
        more_ = new ToolIconButton(glyphIcon(KitGlyph::more), nullptr, tooltip, config_.style.ink,
                                   this);
        more_->setObjectName(QStringLiteral("tool-header-more"));
        dressButton(more_);
        if (config_.menuAction) {
            more_->setOnTap(config_.menuAction);
        } else {
            more_->setOnTap([this] {
                QPointer<ToolHeaderBar> alive(this);
                framework::showAnchoredMenu(more_, config_.menuEntries)
                    .then([alive](const std::optional<QString>& chosen) {
                        if (alive && chosen && alive->config_.onMenuChosen) {
                            alive->config_.onMenuChosen(*chosen);
                        }
                    });
            });
        }
        row->addSpacing(6);
        row->addWidget(more_, 0, Qt::AlignVCenter);
    }
    refreshLook();
}

QString ToolHeaderBar::title() const {
    return title_->text();
}

void ToolHeaderBar::setTitle(const QString& title) {
    title_->setText(title);
}

void ToolHeaderBar::setSubtitle(const QString& subtitle) {
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void ToolHeaderBar::dressButton(ToolIconButton* button) const {
    button->setMetrics(config_.style.buttonSize, config_.style.cornerRadius,
                       config_.style.iconSize);
    // An action without an on-tap does not react, and says so in the muted colour at 45 %.
    QColor disabled = config_.style.secondary;
    disabled.setAlphaF(disabled.alphaF() * 0.45f);
    button->setDisabledColour(disabled);
    // A bar on a dark or coloured band gives its buttons its own surface; a white square there
    // would hide the white icon.
    if (config_.style.surface != QColor(Qt::white)) {
        button->setSurface(config_.style.surface, config_.style.border);
    }
}

void ToolHeaderBar::goBack() {
    if (config_.backAction) {
        config_.backAction();
        return;
    }
    if (framework::Navigator* navigator = framework::Navigator::maybeOf(this)) {
        if (navigator->canPop()) navigator->maybePop();
    }
}

bool ToolHeaderBar::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show ||
        event->type() == QEvent::Polish) {
        attachToSurroundings();
    }
    return KitWidget::event(event);
}

void ToolHeaderBar::attachToSurroundings() {
    if (attached_ || !parentWidget()) return;
    const std::shared_ptr<ToolSession> session = hostingToolSession(this);
    const std::string slug = toolSlugOf(this);
    if (!session && slug.empty()) return;
    if (session && !minimise_) {
        minimise_ = new ToolIconButton(
            glyphIcon(KitGlyph::expandMore), [this] { toolHeaderMinimiseAction()(this); },
            toolHeaderMinimiseTooltip(), config_.style.ink, backGroup_);
        minimise_->setObjectName(QStringLiteral("tool-header-minimize"));
        dressButton(minimise_);
        minimise_->setAccessibleName(toolHeaderMinimiseTooltip());
        backGroup_->layout()->addWidget(minimise_);
    }
    if (!slug.empty() && !guide_ && toolHeaderGuideBuilder()) {
        guide_ = toolHeaderGuideBuilder()(actions_, slug, config_.style);
        if (guide_) {
            actionRow_->addWidget(guide_, 0, Qt::AlignVCenter);
            actions_->setVisible(true);
        }
    }
    attached_ = true;
}

void ToolHeaderBar::refreshLook() {
    if (!title_) return;
    title_->setTextFont(kitFont(this, config_.titleSize, config_.titleWeight));
    title_->setColour(config_.style.ink);
    subtitle_->setTextFont(kitFont(this, config_.subtitleSize));
    subtitle_->setColour(config_.style.secondary);
}

void ToolHeaderBar::resizeEvent(QResizeEvent* event) {
    // The trailing actions take at most 56 % of the bar.
    actions_->setMaximumWidth(std::max(0, trailingLimitFor(width())));
    KitWidget::resizeEvent(event);
}

}  // namespace quillmark
