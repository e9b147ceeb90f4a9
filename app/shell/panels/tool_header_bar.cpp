#include "shell/panels/tool_header_bar.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "framework/navigator.h"
#include "shell/app_services.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_buttons.h"
#include "shell/registry/tool_scope.h"
#include "shell/tabs/tab_commands.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {


// The trailing actions in one row: as wide as they are up to the bar's share and clipped to that
// box; when they do not fit, a sideways-scrolling strip (the wheel scrolls it too) that fades out
// over its outer 12 % at each side beyond which more actions lie.
class ToolHeaderActionsRow : public QScrollArea {
  public:
    explicit ToolHeaderActionsRow(QWidget* row, QWidget* parent) : QScrollArea(parent) {
        setObjectName(QStringLiteral("tool-header-actions"));
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        setWidget(row);
        row->setAutoFillBackground(false);
        fade_ = new EdgeFade(this);
        row->setGraphicsEffect(fade_);
        // The fade state follows every scroll and every new layout of the row.
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { refade(); });
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { refade(); });
    }
    QSize sizeHint() const override {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return {std::min(content.width(), maximumWidth()), content.height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Scrolling only when the row is wider than its box by more than half a pixel.
    bool scrolls() const { return horizontalScrollBar()->maximum() > 0; }
    bool fadesAtStart() const { return scrolls() && horizontalScrollBar()->value() > 1; }
    bool fadesAtEnd() const {
        return scrolls() && horizontalScrollBar()->value() < horizontalScrollBar()->maximum() - 1;
    }
    // The row asks for another size when actions come or go (the guide button, late).
    void follow() {
        if (QWidget* row = widget()) row->resize(row->sizeHint());
        updateGeometry();
        refade();
    }

  protected:
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        const int step = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        QScrollBar* bar = horizontalScrollBar();
        if (step == 0 || bar->maximum() == 0) {
            event->ignore();
            return;
        }
        bar->setValue(bar->value() - step / 2);
        event->accept();
    }
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        if (QWidget* row = widget()) row->resize(row->sizeHint().width(), viewport()->height());
        refade();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) follow();
        return QScrollArea::eventFilter(watched, event);
    }

  private:
    // Masks the row's drawing with a linear ramp across the box (stops 0, 0.12, 0.88 and 1): an
    // end is clear only while more actions lie beyond it.
    class EdgeFade : public QGraphicsEffect {
      public:
        explicit EdgeFade(ToolHeaderActionsRow* view) : QGraphicsEffect(view), view_(view) {}

      protected:
        void draw(QPainter* painter) override {
            QPoint offset;
            QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
            const bool start = view_->fadesAtStart();
            const bool end = view_->fadesAtEnd();
            if (pixmap.isNull() || (!start && !end)) {
                drawSource(painter);
                return;
            }
            // The box's edges in the row's coordinates.
            const double ratio = pixmap.devicePixelRatio();
            const double box = view_->viewport()->width();
            const double left = -view_->widget()->x() - offset.x();
            const double right = left + box;
            const double fade = 0.12 * box;
            QPainter mask(&pixmap);
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            const double width = pixmap.width() / ratio;
            QLinearGradient gradient(QPointF(0, 0), QPointF(width, 0));
            auto at = [width](double x) { return std::clamp(x / std::max(1.0, width), 0.0, 1.0); };
            const QColor clear(0, 0, 0, 0);
            const QColor solid(0, 0, 0, 255);
            gradient.setColorAt(0, start ? clear : solid);
            gradient.setColorAt(at(left), start ? clear : solid);
            gradient.setColorAt(at(left + fade), solid);
            gradient.setColorAt(at(right - fade), solid);
            gradient.setColorAt(at(right), end ? clear : solid);
            gradient.setColorAt(1, end ? clear : solid);
            mask.fillRect(QRectF(0, 0, width, pixmap.height() / ratio), gradient);
            mask.end();
            painter->drawPixmap(offset, pixmap);
        }

      private:
        ToolHeaderActionsRow* view_;
    };

    void refade() {
        if (fade_) fade_->update();
    }
    EdgeFade* fade_ = nullptr;
};

ToolHeaderGuideBuilder& toolHeaderGuideBuilder() {
    static auto* builder = new ToolHeaderGuideBuilder();
    return *builder;
}

std::function<void(QWidget* bar)>& toolHeaderMinimiseAction() {
    // The running tool goes on in the background with its tab, as the home tab's shortcut leaves
    // it.
    static auto* action = new std::function<void(QWidget*)>(
        [](QWidget*) { showHomeTab(toolSessionManager()); });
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
    if (config_.titleWidget) {
        // The tool's own title area takes the remaining width; the default texts stay unseen.
        title_->hide();
        subtitle_->hide();
        texts->addWidget(config_.titleWidget);
    }
    row->addLayout(texts, 1);

    // The trailing row keeps its 8-pixel gap outside the view, so that a scrolled row still
    // stands clear of the title.
    actions_ = new QWidget(this);
    actions_->setObjectName(QStringLiteral("tool-header-actions-content"));
    auto* actionRow = new QHBoxLayout(actions_);
    actionRow_ = actionRow;
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    actionRow->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* action : config_.trailing) {
        if (!action) continue;
        // The tools' icon actions take the bar's look (size, corners, icon size).
        if (auto* button = qobject_cast<ToolIconButton*>(action)) dressButton(button);
        actionRow->addWidget(action, 0, Qt::AlignVCenter);
    }
    actionsRow_ = new ToolHeaderActionsRow(actions_, this);
    actions_->installEventFilter(actionsRow_);
    row->addSpacing(0);
    actionsGap_ = row->count() - 1;
    row->addWidget(actionsRow_, 0, Qt::AlignVCenter);
    setActionsShown(!config_.trailing.empty());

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
    subtitle_->setVisible(!subtitle.isEmpty() && !config_.titleWidget);
}

void ToolHeaderBar::setStyle(const ToolHeaderBarStyle& style) {
    config_.style = style;
    for (ToolIconButton* own : {back_, minimise_, more_}) {
        if (!own) continue;
        own->setColour(style.ink);
        dressButton(own);
    }
    for (QWidget* action : config_.trailing) {
        if (auto* button = qobject_cast<ToolIconButton*>(action)) dressButton(button);
    }
    // The guide button takes its colours when it is built: a new one in the new look.
    if (guide_ && toolHeaderGuideBuilder()) {
        const std::string slug = toolSlugOf(this);
        if (QWidget* fresh = toolHeaderGuideBuilder()(actions_, slug, style)) {
            actionRow_->replaceWidget(guide_, fresh);
            guide_->deleteLater();
            guide_ = fresh;
            guide_->show();
            actionsRow_->follow();
        }
    }
    refreshLook();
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
    if (config_.style.surface != QColor(Qt::white) || button->surfaceColour() != Qt::white) {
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
            setActionsShown(true);
            actionsRow_->follow();
        }
    }
    attached_ = true;
}

void ToolHeaderBar::refreshLook() {
    if (!title_) return;
    title_->setTextFont(kitFont(this, config_.titleSize, config_.titleWeight));
    title_->setLineHeight(config_.titleLineHeight);
    title_->setColour(config_.style.ink);
    subtitle_->setTextFont(kitFont(this, config_.subtitleSize, config_.subtitleWeight));
    subtitle_->setColour(config_.style.secondary);
}

void ToolHeaderBar::resizeEvent(QResizeEvent* event) {
    // The trailing actions take at most 56 % of the bar.
    actionsRow_->setMaximumWidth(std::max(0, trailingLimitFor(width())));
    actionsRow_->follow();
    KitWidget::resizeEvent(event);
}

void ToolHeaderBar::setActionsShown(bool shown) {
    actions_->setVisible(shown);
    actionsRow_->setVisible(shown);
    if (auto* gap = row_->itemAt(actionsGap_)->spacerItem()) {
        gap->changeSize(shown ? 8 : 0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        row_->invalidate();
    }
}

QScrollArea* ToolHeaderBar::actionsRow() const {
    return actionsRow_;
}

bool ToolHeaderBar::actionsFadeAtStart() const {
    return actionsRow_->isVisibleTo(this) && actionsRow_->fadesAtStart();
}

bool ToolHeaderBar::actionsFadeAtEnd() const {
    return actionsRow_->isVisibleTo(this) && actionsRow_->fadesAtEnd();
}

}  // namespace quillmark
