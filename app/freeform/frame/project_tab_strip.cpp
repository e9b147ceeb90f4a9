/*
 * Shows the open projects as a row of tabs and moves the workspace from one to another. The strip
 * reads the tab list once, in its constructor, and makes one chip per tab, so a later change shows
 * only in a newly built strip. A chip's callbacks lead to switchProjectTab or closeProjectTab,
 * which change the tab list first and then decode the kept project and load it. The previously
 * active id, handed in from outside, is what lets a new chip start from its old look.
 */
#include "freeform/frame/project_tab_strip.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVariantAnimation>
#include <cmath>

#include "framework/keys.h"
#include "freeform/document/project_decoding.h"
#include "freeform/project/project_actions.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/icons/font_icon.h"

namespace quillmark::freeform {

namespace {

const QColor kStrip(0xEE, 0xF1, 0xEC);
const QColor kTabStripHairline(0xE0, 0xE3, 0xDE);
const QColor kTabStripNavy(0x0F, 0x1B, 0x2D);
const QColor kGrey(0x6B, 0x77, 0x8A);
constexpr int kTabChangeMs = 200;

// Blends each channel, alpha included, in a straight line: t = 0 gives from, t = 1 gives to. Grey
// to navy at 0.5 takes red from 107 to 61. Nothing is clamped, so t has to stay within 0..1.
QColor mixed(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t,
                            from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

// Decodes a kept project; none (with the reader's message shown) when it cannot be read.
std::optional<ProjectDocument> decodeStash(FreeformWorkspace& workspace, const Json& stash,
                                           bool report) {
    DecodeResult decoded = decodeProjectDocument(stash, workspace.ids());
    if (decoded.document) return std::move(decoded.document);
    // With report false the caller has to tell the user itself, as closeProjectTab does.
    if (report) workspace.showError(decoded.error.value_or(kInvalidProjectDataMessage));
    return std::nullopt;
}

// One tab: the title (cut with an ellipsis beyond 110 px) and a close icon. The active tab lies
// raised on white; a tab that just became active or just stopped being so glides between the two
// looks over 200 ms (`wasActive` is how it looked in the strip before).
class ProjectTabChip : public QWidget {
  public:
    ProjectTabChip(const ProjectTab& tab, bool active, bool wasActive, std::function<void()> onTap,
                   std::function<void()> onClose, QWidget* parent)
        : QWidget(parent),
          active_(active),
          raised_(wasActive ? 1.0 : 0.0),
          onTap_(std::move(onTap)) {
        framework::setKey(this, QStringLiteral("tab-") + QString::fromStdString(tab.id));
        // titleFont reads active_ and titleWidth reads title_, so both have to be set before the
        // row's margins are worked out below.
        setProperty("active", active_);
        title_ = QString::fromStdString(tab.title);
        setAccessibleName(title_);
        setToolTip(title_);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        // The title is painted, not a child widget, so the left margin keeps its room free: 12
        // before the text and 6 after it. A title 60.2 wide gives 61 + 18 = 79, where the close
        // button starts.
        row->setContentsMargins(static_cast<int>(std::ceil(titleWidth())) + 18, 0, 6, 0);
        auto* close = new QToolButton(this);
        framework::setKey(close, QStringLiteral("tab-close-") + QString::fromStdString(tab.id));
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setToolTip(QStringLiteral("বন্ধ করুন"));
        close->setAccessibleName(QStringLiteral("বন্ধ করুন"));
        close->setIcon(namedFontIcon("close", kGrey, 16));
        close->setIconSize(QSize(16, 16));
        close->setToolButtonStyle(Qt::ToolButtonIconOnly);
        close->setFixedSize(20, 20);
        connect(close, &QToolButton::clicked, this, [onClose = std::move(onClose)] {
            // The local copy outlives this lambda, should the handler delete the chip while it
            // runs. Unlike the tap handler it is not tested first, so onClose must not be empty.
            const std::function<void()> run = onClose;
            run();
        });
        row->addWidget(close);
        setFixedHeight(28);
        const double target = active_ ? 1.0 : 0.0;
        // The exact comparison works because both values are precisely 0.0 or 1.0 here. A tab
        // whose look stays the same gets no animation at all.
        if (raised_ != target) {
            auto* glide = new QVariantAnimation(this);
            glide->setObjectName(QStringLiteral("tab-glide"));
            glide->setStartValue(raised_);
            glide->setEndValue(target);
            glide->setDuration(kTabChangeMs);
            glide->setEasingCurve(QEasingCurve::OutCubic);
            // The glide is a child of the chip, so it ends with the chip and cannot write to
            // raised_ afterwards.
            connect(glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
                raised_ = value.toDouble();
                update();
            });
            glide->start();
        }
    }

    QString shownTitle() const {
        return QFontMetricsF(titleFont()).elidedText(title_, Qt::ElideRight, kProjectTabTitleWidth);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        // Copied for the same reason as the close handler: the chip, and onTap_ with it, may go
        // while the tap runs.
        const std::function<void()> tap = onTap_;
        if (tap) tap();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (raised_ > 0) {
            // The half-pixel inset puts the 1 px outline on whole pixels. The bottom gives up one
            // more for the shadow: in a chip 28 high the card ends at 26.5 and the shadow, moved
            // down by 1.5, at 28.
            const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1.5);
            // A soft shadow just under the card lifts it off the strip (only where the card
            // does not cover it, so that the card's face fades from the strip to white).
            QPainterPath face;
            face.addRoundedRect(card, 10, 10);
            QPainterPath below;
            below.addRoundedRect(card.translated(0, 1.5), 10, 10);
            QColor shade = kTabStripNavy;
            shade.setAlphaF(0.10 * raised_);
            painter.fillPath(below.subtracted(face), shade);
            QColor edge = kTabStripHairline;
            edge.setAlphaF(raised_);
            QColor fill = Qt::white;
            fill.setAlphaF(raised_);
            painter.setPen(QPen(edge, 1));
            painter.setBrush(fill);
            painter.drawRoundedRect(card, 10, 10);
        }
        painter.setFont(titleFont());
        painter.setPen(mixed(kGrey, kTabStripNavy, raised_));
        // Starts at the 12 px counted in the row's left margin; the spare pixel keeps rounding
        // from clipping the last letter.
        painter.drawText(QRectF(12, 0, titleWidth() + 1, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    }

  private:
    QFont titleFont() const {
        QFont font = this->font();
        font.setPointSizeF(12.5 * 0.75);
        // The weight follows active_, not raised_, so it changes at once and the title keeps one
        // width throughout the glide.
        font.setWeight(active_ ? QFont::Bold : QFont::Medium);
        return font;
    }
    double titleWidth() const {
        return std::min<double>(kProjectTabTitleWidth,
                                QFontMetricsF(titleFont()).horizontalAdvance(shownTitle()));
    }

    bool active_;
    double raised_;
    QString title_;
    std::function<void()> onTap_;
};

}  // namespace

void switchProjectTab(FreeformWorkspace& workspace, const std::string& id) {
    const auto& active = workspace.tabs().activeId();
    if (active && *active == id) return;
    // Captured before anything changes: activate keeps this copy for the tab being left, and
    // loadDocument below replaces the open project.
    Json current = projectDocumentToJson(workspace.captureDocument());
    std::optional<Json> stash = workspace.tabs().activate(id, std::move(current));
    // Nothing is kept to load for this id, so the open project stays and only the listeners are
    // told.
    if (!stash) {
        workspace.notifyListeners();
        return;
    }
    std::optional<ProjectDocument> document = decodeStash(workspace, *stash, true);
    if (!document) {
        // The tapped tab is active now while the open project stays on screen.
        workspace.notifyListeners();
        return;
    }
    workspace.loadDocument(std::move(*document));
}

void closeProjectTab(FreeformWorkspace& workspace, const std::string& id) {
    const auto& active = workspace.tabs().activeId();
    // Worked out before remove, which can make a neighbour the active tab.
    const bool wasActive = active && *active == id;
    TabRemoval removal = workspace.tabs().remove(id);
    // Closing a tab in the background leaves the open project as it is; only the strip has to
    // follow.
    if (!wasActive) {
        workspace.notifyListeners();
        return;
    }
    if (removal.snapshot) {
        // Decoded without a report, since the failure path below shows its own message and the
        // user would otherwise see two.
        if (std::optional<ProjectDocument> document =
                decodeStash(workspace, *removal.snapshot, false)) {
            workspace.loadDocument(std::move(*document));
            return;
        }
        // The neighbour is active but its kept project cannot be read: say so and show a blank
        // project rather than the closed one under the neighbour's title. The autosave entry is
        // kept: nothing the user chose to close is lost by a broken tab.
        workspace.showError(kInvalidProjectDataMessage);
        startBlank(workspace);
        return;
    }
    // No snapshot means there is no neighbour to enter. This is the only path that drops the
    // autosave entry.
    startBlank(workspace);
    workspace.store().clearAutosave();
}

ProjectTabStrip::ProjectTabStrip(FreeformWorkspace& workspace,
                                 const std::optional<std::string>& previousActive, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, QStringLiteral("freeform-project-tabs"));
    setFixedHeight(kProjectTabStripHeight);
    auto* outer = new QHBoxLayout(this);
    // The free pixel at the bottom keeps the scroll area off the hairline drawn by paintEvent.
    outer->setContentsMargins(0, 0, 0, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* row = new QWidget(scroll);
    row->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    // The chips' callbacks hold this reference instead of the workspace itself and do nothing once
    // it yields null.
    const WorkspaceRef ref(workspace);
    const auto& activeId = workspace.tabs().activeId();
    for (const ProjectTab& tab : workspace.tabs().tabs()) {
        // A copy for the lambdas, which run long after this loop, when the tab list may have
        // changed.
        const std::string id = tab.id;
        // With no active tab every chip is flat. When previousActive names another tab, that one
        // glides down while the active one glides up.
        const bool active = activeId && *activeId == tab.id;
        // A strip built for the first time shows the tabs as they are, without a glide.
        const bool wasActive = previousActive ? *previousActive == tab.id : active;
        auto* chip = new ProjectTabChip(
            tab, active, wasActive,
            [ref, id] {
                if (FreeformWorkspace* ws = ref.get()) switchProjectTab(*ws, id);
            },
            [ref, id] {
                if (FreeformWorkspace* ws = ref.get()) closeProjectTab(*ws, id);
            },
            row);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    scroll->setWidget(row);
    outer->addWidget(scroll);
}

void ProjectTabStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kStrip);
    painter.fillRect(QRect(0, height() - 1, width(), 1), kTabStripHairline);
}

}  // namespace quillmark::freeform
