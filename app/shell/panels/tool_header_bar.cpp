#include "shell/panels/tool_header_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/navigator.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark {

ToolHeaderBar::ToolHeaderBar(ToolHeaderBarConfig config, QWidget* parent)
    : KitWidget(parent), config_(std::move(config)) {
    if (config_.height) setFixedHeight(*config_.height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);

    back_ = new ToolIconButton(
        glyphIcon(KitGlyph::back), [this] { goBack(); }, config_.backTooltip, config_.style.ink,
        this);
    back_->setObjectName(QStringLiteral("tool-header-back"));
    row->addWidget(back_, 0, Qt::AlignVCenter);
    if (config_.leading) row->addWidget(config_.leading, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(1);
    title_ = new KitText(config_.title, this);
    title_->setObjectName(QStringLiteral("tool-header-title"));
    title_->setMaxLines(std::max(1, config_.titleMaxLines));
    texts->addWidget(title_);
    subtitle_ = new KitText(config_.subtitle, this);
    subtitle_->setObjectName(QStringLiteral("tool-header-subtitle"));
    subtitle_->setMaxLines(1);
    subtitle_->setVisible(!config_.subtitle.isEmpty());
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);

    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("tool-header-actions"));
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    for (QWidget* action : config_.trailing) {
        if (action) actionRow->addWidget(action, 0, Qt::AlignVCenter);
    }
    row->addWidget(actions_, 0, Qt::AlignVCenter);

    if (!config_.menuEntries.empty() || config_.menuAction) {
        more_ = new ToolIconButton(glyphIcon(KitGlyph::more), nullptr, config_.menuTooltip,
                                   config_.style.ink, this);
        more_->setObjectName(QStringLiteral("tool-header-more"));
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

void ToolHeaderBar::goBack() {
    if (config_.backAction) {
        config_.backAction();
        return;
    }
    if (framework::Navigator* navigator = framework::Navigator::maybeOf(this)) {
        if (navigator->canPop()) navigator->maybePop();
    }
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
    actions_->setMaximumWidth(std::max(0, static_cast<int>(width() * 0.56)));
    KitWidget::resizeEvent(event);
}

}  // namespace quillmark
