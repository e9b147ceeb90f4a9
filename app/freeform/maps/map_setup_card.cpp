/*
 * Shows the floating card that takes the user from loading a map through confirming it to setting
 * its scale, and registers it with the "maps" command group. The panel's host follows the
 * underlay, creating the card when it should be visible and dropping it when not. The card listens
 * to the underlay and the workspace; on a change it rewrites its header and replaces its body if
 * the body's signature differs. Buttons act on the workspace, and the changes announced there come
 * back through the listeners. Host, card and body hold the workspace by reference, so it must
 * outlive them.
 */
#include "freeform/maps/map_setup_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/keys.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/maps/map_source_reopen.h"
#include "freeform/maps/map_tools_panel.h"
#include "freeform/maps/map_upload.h"
#include "freeform/maps/printed_scale.h"
#include "freeform/maps/scale_panel.h"
#include "freeform/wizard/map_underlay_state.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/overlay_region.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/progress_ring.h"

namespace quillmark::freeform {

namespace {

const QColor kAmber(0xD9, 0x77, 0x06);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kRed(0xDC, 0x26, 0x26);

const char* const kRetryHint =
    "কম্পিউটার ধীর হলে বা ম্যাপ না খুললে দ্বিতীয় বাটন চাপুন—ছোট preview তৈরি হবে, মূল ফাইল "
    "অপরিবর্তিত থাকবে।";

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A folded map in a tinted square.
class MapSymbol : public QWidget {
  public:
    // The fixed 36 x 36 size is what the hard-coded coordinates of the drawing below rely on.
    explicit MapSymbol(QWidget* parent) : QWidget(parent) { setFixedSize(36, 36); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0xF2, 0xFE));
        p.drawRoundedRect(rect(), 10, 10);
        QPainterPath fold;
        fold.moveTo(9, 12);
        fold.lineTo(15, 9);
        fold.lineTo(21, 12);
        fold.lineTo(27, 9);
        fold.lineTo(27, 24);
        fold.lineTo(21, 27);
        fold.lineTo(15, 24);
        fold.lineTo(9, 27);
        fold.closeSubpath();
        QPen pen(QColor(0x02, 0x84, 0xC7), 1.6);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(fold);
        p.drawLine(QPointF(15, 9), QPointF(15, 24));
        p.drawLine(QPointF(21, 12), QPointF(21, 27));
    }
};

QPushButton* actionButton(const QString& label, const char* key, bool primary, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    framework::setKey(button, QString::fromLatin1(key));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(36);
    button->setStyleSheet(
        primary ? QStringLiteral("QPushButton{background:#0F766E;color:white;border:none;"
                                 "border-radius:10px;padding:6px 14px;font-weight:600;}"
                                 "QPushButton:disabled{background:#94A3B8;}")
                : QStringLiteral("QPushButton{background:white;color:#0F172A;border:1px solid "
                                 "#CBD5E1;border-radius:10px;padding:6px 14px;font-weight:600;}"
                                 "QPushButton:disabled{color:#94A3B8;}"));
    return button;
}

QLabel* hintLabel(QWidget* parent) {
    auto* hint = new QLabel(text(kRetryHint), parent);
    framework::setKey(hint, QStringLiteral("map-setup-hint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;"));
    return hint;
}

// What decides the body: a new body is built only when this changes, so that the scale panel's
// fields keep their text while the user types.
QString bodySignature(const MapUnderlayState& underlay, const ProjectDocument& document) {
    const MapLayer* layer = setupMapLayer(underlay, document);
    return QStringLiteral("%1|%2|%3")
        .arg(static_cast<int>(underlay.stage))
        .arg(layer ? QString::fromStdString(layer->id) : QString())
        .arg(QString::fromStdString(underlay.progressText.value_or("")));
}

// An installed action wins over the registered command; with neither, the click does nothing.
void runOrCommand(const std::function<void(QWidget*, FreeformWorkspace&)>& action,
                  const char* command, QWidget* context, FreeformWorkspace& workspace) {
    if (action) {
        action(context, workspace);
    } else if (workspace.hasCommand(command)) {
        workspace.runCommand(command, context);
    }
}

}  // namespace

// One set of actions shared by every card in the process. The card reads it at the moment of the
// click, so an action set after the card was built still takes effect.
MapSetupActions& mapSetupActions() {
    static MapSetupActions actions;
    return actions;
}

// Without an edited layer the key is just "map-setup-", as during a first load that has no layer
// yet.
QString mapSetupCardKey(const MapUnderlayState& underlay) {
    return QStringLiteral("map-setup-") +
           QString::fromStdString(underlay.editedLayerId.value_or(""));
}

// The second case covers an upload still running before there is a layer to edit. Busy alone is
// not enough: other work on the underlay in another stage does not bring the card up.
bool mapSetupCardVisible(const MapUnderlayState& underlay) {
    return underlay.editedLayerId.has_value() ||
           (underlay.busy && underlay.stage == SetupStage::loading);
}

MapSetupHeader mapSetupHeader(const MapUnderlayState& underlay, const ProjectDocument& document) {
    const bool low = isLowQuality(underlay, document);
    MapSetupHeader header;
    // The badge starts from the quality of the map; the failed stage below replaces both its text
    // and its colour.
    header.badge = low ? QStringLiteral("LOW") : QStringLiteral("HIGH");
    header.badgeColour = low ? kAmber : kGreen;
    switch (underlay.stage) {
        case SetupStage::loading:
            header.title =
                low ? text("Low-quality preview তৈরি হচ্ছে…") : text("High-quality map load হচ্ছে…");
            header.subtitle = text("ফাইলের আকার অনুযায়ী কিছু সময় লাগতে পারে");
            break;
        // Both stages share one header, so going on to the scale changes the body alone.
        case SetupStage::ready:
        case SetupStage::scale:
            header.title = low ? text("Low-quality map প্রস্তুত") : text("High-quality map প্রস্তুত");
            header.subtitle = text("Map পরিষ্কারভাবে দেখা যাচ্ছে কি না নিশ্চিত করুন");
            break;
        case SetupStage::failed:
            header.title = text("High-quality map load হয়নি");
            header.subtitle = text("Low-quality conversion দিয়ে আবার চেষ্টা করুন");
            header.badge = QStringLiteral("FAILED");
            header.badgeColour = kRed;
            break;
    }
    return header;
}

// Picks the body by stage: the scale panel, a progress row, or the confirmation buttons. The
// caller owns the result through `parent`. The body does not update itself; the card builds
// another when the signature changes.
QWidget* mapSetupBody(FreeformWorkspace& workspace, QWidget* parent) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    const MapLayer* layer = setupMapLayer(underlay, workspace.document());
    // The scale panel needs a layer to work on; without one this stage falls through to the
    // progress row.
    if (underlay.stage == SetupStage::scale && layer) return new ScalePanel(workspace, parent);

    auto* body = new QWidget(parent);
    framework::setKey(body, QStringLiteral("map-setup-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    if (underlay.stage == SetupStage::loading || !layer) {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        // A small ring that turns without a known end.
        auto* spinner = new ProgressRing(body, 20, QColor(0x0F, 0x76, 0x6E));
        framework::setKey(spinner, QStringLiteral("map-setup-spinner"));
        auto* progress = new QLabel(
            QString::fromStdString(underlay.progressText.value_or("ম্যাপ প্রস্তুত হচ্ছে…")), body);
        framework::setKey(progress, QStringLiteral("map-setup-progress"));
        progress->setWordWrap(true);
        row->addWidget(spinner, 0, Qt::AlignVCenter);
        row->addWidget(progress, 1);
        column->addLayout(row);
        return body;
    }

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    // The confirming button is offered in the ready stage only. After a failure the user gets just
    // the other button and the hint about a smaller preview.
    if (underlay.stage == SetupStage::ready) {
        QPushButton* yes = actionButton(text("ম্যাপ লোড হয়েছে"), "map-loaded-yes", true, body);
        // With the body as context object the connection ends when the body is destroyed. The
        // click may replace this very body, which is why the card deletes the old one later.
        QObject::connect(yes, &QPushButton::clicked, body,
                         [&workspace] { confirmMapLoaded(workspace, true); });
        buttons->addWidget(yes, 1);
    }
    QPushButton* no = actionButton(text("ম্যাপ লোড হয়নি"), "map-loaded-no", false, body);
    QObject::connect(no, &QPushButton::clicked, body,
                     [&workspace] { confirmMapLoaded(workspace, false); });
    buttons->addWidget(no, 1);
    column->addLayout(buttons);
    column->addWidget(hintLabel(body));
    return body;
}

MapSetupCard::MapSetupCard(FreeformWorkspace& workspace, QWidget* parent)
    : QFrame(parent), workspace_(workspace) {
    // Keyed by the layer it sets up (see refresh); the look goes by a property, not the key.
    setProperty("mapSetupCard", true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(
        QStringLiteral("QFrame[mapSetupCard=\"true\"]{background:white;border:1px solid "
                       "#E2E8F0;border-radius:16px;}"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    header->addWidget(new MapSymbol(this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new QLabel(this);
    framework::setKey(title_, QStringLiteral("map-setup-title"));
    title_->setWordWrap(true);
    title_->setStyleSheet(QStringLiteral("color:#1E293B;font-weight:700;font-size:15px;"));
    subtitle_ = new QLabel(this);
    framework::setKey(subtitle_, QStringLiteral("map-setup-subtitle"));
    subtitle_->setWordWrap(true);
    subtitle_->setStyleSheet(QStringLiteral("color:#64748B;font-size:12px;"));
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    header->addLayout(texts, 1);
    badge_ = new QLabel(this);
    framework::setKey(badge_, QStringLiteral("map-setup-badge"));
    badge_->setAlignment(Qt::AlignCenter);
    header->addWidget(badge_, 0, Qt::AlignTop);
    auto* dismiss = new QToolButton(this);
    framework::setKey(dismiss, QStringLiteral("map-setup-dismiss"));
    dismiss->setIcon(namedFontIcon("close", QColor(0x0F, 0x1B, 0x2D), 18));
    dismiss->setIconSize(QSize(18, 18));
    dismiss->setToolTip(text("বন্ধ করুন"));
    dismiss->setAutoRaise(true);
    dismiss->setCursor(Qt::PointingHandCursor);
    connect(dismiss, &QToolButton::clicked, this, [this] { closeSetup(workspace_); });
    header->addWidget(dismiss, 0, Qt::AlignTop);
    column->addLayout(header);

    // An empty slot between header and footer: refresh() swaps the body here without disturbing
    // the widgets around it.
    bodySlot_ = new QVBoxLayout();
    bodySlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(bodySlot_);

    auto* footer = new QHBoxLayout();
    footer->setSpacing(8);
    QPushButton* layers =
        actionButton(QStringLiteral("Map layers"), "map-setup-layers", false, this);
    connect(layers, &QPushButton::clicked, this, [this] {
        // The card itself is passed as the context widget.
        runOrCommand(mapSetupActions().openLayers, "maps.openLayers", this, workspace_);
    });
    QPushButton* close = actionButton(text("বন্ধ করুন"), "map-setup-close", false, this);
    connect(close, &QPushButton::clicked, this, [this] { closeSetup(workspace_); });
    footer->addWidget(layers);
    footer->addStretch(1);
    footer->addWidget(close);
    column->addLayout(footer);

    MapUnderlayState& underlay = mapUnderlayOf(workspace_);
    // Registered after the labels and the body slot exist, because refresh() uses them. The direct
    // call that follows fills the card the first time, without waiting for a change.
    underlayListener_ = underlay.listen([this] { refresh(); });
    workspaceListener_ = workspace_.listen([this] { refresh(); });
    refresh();
}

MapSetupCard::~MapSetupCard() = default;

// Runs on each notification from the underlay or the workspace. The key and header are cheap to
// rewrite and are brought up to date every time; the body is guarded by its signature.
void MapSetupCard::refresh() {
    const MapUnderlayState& underlay = mapUnderlayOf(workspace_);
    framework::setKey(this, mapSetupCardKey(underlay));
    const MapSetupHeader header = mapSetupHeader(underlay, workspace_.document());
    title_->setText(header.title);
    subtitle_->setText(header.subtitle);
    badge_->setText(header.badge);
    badge_->setProperty("badgeColour", header.badgeColour);
    // The background is the badge's own colour at alpha 36 of 255, so one colour drives both. It
    // is written as #AARRGGBB because the plain name() drops alpha: green #16a34a gives #2416a34a.
    badge_->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:8px;padding:2px 8px;"
                                         "font-weight:700;font-size:11px;")
                              .arg(header.badgeColour.name(),
                                   QColor(header.badgeColour.red(), header.badgeColour.green(),
                                          header.badgeColour.blue(), 36)
                                       .name(QColor::HexArgb)));

    const QString signature = bodySignature(underlay, workspace_.document());
    // The first call has no body yet and builds one whatever the signature says.
    if (body_ && signature == bodySignature_) return;
    bodySignature_ = signature;
    if (body_) {
        // The old body may be the sender of the click that led here; it goes once that returns.
        body_->hide();
        bodySlot_->removeWidget(body_);
        body_->deleteLater();
    }
    body_ = mapSetupBody(workspace_, this);
    bodySlot_->addWidget(body_);
    // A child created after its parent is already on screen stays hidden until it is shown.
    body_->show();
}

MapSetupCardHost::MapSetupCardHost(FreeformWorkspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    framework::setKey(this, QStringLiteral("map-setup-host"));
    setAttribute(Qt::WA_NoSystemBackground, true);
    // The host needs the underlay alone, as that decides whether there is a card; the card listens
    // for its own content.
    listener_ = mapUnderlayOf(workspace_).listen([this] { follow(); });
    follow();
}

MapSetupCardHost::~MapSetupCardHost() = default;

// Brings the card into line with the underlay. Calling it again without a change in visibility
// creates nothing and merely places the card anew.
void MapSetupCardHost::follow() {
    // The disposed check comes first, so the underlay of a disposed workspace is not asked for
    // here.
    const bool shown = !workspace_.isDisposed() && mapSetupCardVisible(mapUnderlayOf(workspace_));
    if (shown && !card_) {
        scroll_ = new QScrollArea(this);
        framework::setKey(scroll_, QStringLiteral("map-setup-scroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Makes the card take the width of the viewport. With the horizontal bar off, its texts
        // have to wrap to fit.
        scroll_->setWidgetResizable(true);
        scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        scroll_->viewport()->setAutoFillBackground(false);
        card_ = new MapSetupCard(workspace_);
        // The scroll area takes ownership of the card, so deleting the scroll area later deletes
        // the card too.
        scroll_->setWidget(card_);
        // Lets the host see the card's layout requests, which do not resize the host and so would
        // not reach resizeEvent.
        card_->installEventFilter(this);
        scroll_->show();
    } else if (!shown && card_) {
        // The card may be the sender of the click that led here; it goes once that returns.
        card_->removeEventFilter(this);
        scroll_->hide();
        scroll_->deleteLater();
        // Both pointers are cleared now although deletion is still pending: placeCard() then takes
        // the empty case, and a later call can build a fresh card.
        scroll_ = nullptr;
        card_ = nullptr;
    }
    placeCard();
}

bool MapSetupCardHost::eventFilter(QObject* watched, QEvent* event) {
    // A new body changes the card's height.
    if (watched == card_ && event->type() == QEvent::LayoutRequest) placeCard();
    // The event is observed, not consumed, so the card still lays itself out.
    return QWidget::eventFilter(watched, event);
}

// Without a card this also shrinks the host back to nothing when something outside has given it a
// size.
void MapSetupCardHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCard();
}

void MapSetupCardHost::placeCard() {
    // Setting the host's geometry below can call resizeEvent at once, which calls this method
    // again; the flag makes that nested call return.
    if (placing_) return;
    placing_ = true;
    QWidget* area = parentWidget();
    if (!card_) {
        // Nothing to show: no input of the canvas may land here.
        clearMask();
        setGeometry(QRect(area ? area->rect().topLeft() : QPoint(), QSize(0, 0)));
    } else {
        // The host must take the canvas size before anything is measured, since the width and
        // height used below are its own.
        if (area) setGeometry(area->rect());
        // Floating over the bottom of the canvas, centred, at most 360 wide and at most the
        // larger of 160 and 0.74 of the canvas height (and never beyond the canvas).
        constexpr int kMargin = 8;
        // A canvas of 1000 x 600 gives a width of 360; one 300 wide gives 300 - 16 = 284.
        const int width = std::min(360, std::max(0, this->width() - 2 * kMargin));
        // Applies pending layout changes first, so that the height asked for below is that of the
        // current body and not the previous one.
        if (card_->layout()) card_->layout()->activate();
        // Asked at the width left beside a scroll bar (and a few pixels more), so that a card
        // that fits never brings the scroll bar up.
        const int inner = std::max(0, width - scroll_->verticalScrollBar()->sizeHint().width());
        // Wrapped labels make the height depend on the width, so the size hint serves only a card
        // without that dependence.
        const int wanted = (card_->hasHeightForWidth() ? card_->heightForWidth(inner)
                                                       : card_->sizeHint().height()) +
                           4;
        // For a canvas height of 600 the limit is 444, from 0.74 x 600. At 150 the lower bound of
        // 160 applies first, and the canvas then cuts it to 150 - 16 = 134. A taller card scrolls.
        const int tallest = std::min(std::max(160, static_cast<int>(0.74 * this->height())),
                                     std::max(0, this->height() - 2 * kMargin));
        const int height = std::min(wanted, tallest);
        // On a 1000 x 600 canvas a card 300 high lands at x = (1000 - 360) / 2 = 320 and y = 600 -
        // 8 - 300 = 292.
        scroll_->setGeometry((this->width() - width) / 2, this->height() - kMargin - height, width,
                             height);
        // The host covers the whole canvas, so the mask cuts it down to the card and leaves the
        // rest of the canvas to receive its own input.
        setMask(QRegion(scroll_->geometry()));
    }
    placing_ = false;
    // Announced after the geometry and mask are final, and also when the card has gone, so the
    // former region does not linger.
    announceOverlayRegion(this);
}

WorkspacePanel mapSetupCardPanel(double order) {
    WorkspacePanel panel;
    panel.slot = PanelSlot::overlay;
    panel.order = order;
    panel.composition = kMapsOverlayKey;
    // It holds typed fields, which a rebuild of the frame must not empty.
    panel.keepKey = "map-setup-card";
    // The panel's widget is the host, not the card: it exists even while there is nothing to set
    // up, and waits for the underlay to change.
    panel.build = [](QWidget* parent, FreeformWorkspace& workspace) -> QWidget* {
        return new MapSetupCardHost(workspace, parent);
    };
    return panel;
}

void installMapSetup(const CommandGroupList& groups) {
    const std::shared_ptr<FeatureGroup> group = featureGroupNamed(groups, "maps");
    // Without a "maps" group nothing is installed, neither the card nor the tools and source
    // reopening below.
    if (!group) return;
    // The tools panel sits under the card and gives way to it.
    installMapTools(groups);
    // A document taken in whole brings its maps back from the files the upload stored.
    installMapSourceReopening(groups);
    group->addPanel(mapSetupCardPanel());
    group->addCommand("maps.import", [](QWidget*, FreeformWorkspace& workspace, const std::any&) {
        // The upload's bool result is dropped because a command returns a future without a value;
        // the command still ends when the upload does.
        return pickAndUploadMap(workspace).then([](bool) {});
    });
    group->addCommand("maps.openScale",
                      [](QWidget*, FreeformWorkspace& workspace, const std::any&) {
                          // Opening the scale setup finishes within the call, so a completed
                          // future is returned.
                          openScaleSetupForCurrent(workspace);
                          return framework::readyFuture();
                      });
}

}  // namespace quillmark::freeform
