#include "memo/memo_preview.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "framework/keys.h"
#include "memo/memo_editor_logic.h"
#include "memo/memo_output.h"
#include "memo/memo_page.h"
#include "memo/memo_qt_text.h"
#include "memo/memo_sheets.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/pressable_card.h"
#include "shell/panels/tool_buttons.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

namespace {

constexpr int kShadowBlur = 40;
constexpr int kShadowDrop = 14;

// The grey ground the page lies on, with the page's soft shadow: #0F172A at 18 %, dropped
// 14 px and blurred over 40 px. The page view cannot draw it, since it paints only within the
// page; the ground paints it around wherever the view stands.
class PreviewGround : public QWidget {
  public:
    explicit PreviewGround(QWidget* parent = nullptr) : QWidget(parent) {}
    void setPage(QWidget* page) { page_ = page; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xDF, 0xE5, 0xEC));
        if (!page_ || !page_->isVisible()) return;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Layers from half the blur inside the dropped page to the full blur outside it, each
        // adding an equal share of the shadow's 18 %: a ramp that stands in for the blur.
        constexpr int kLayers = 23;
        const QRectF dropped = QRectF(page_->geometry()).translated(0, kShadowDrop);
        for (int k = 0; k < kLayers; ++k) {
            const double spread =
                -kShadowBlur / 2.0 + 1.5 * kShadowBlur * (k + 0.5) / kLayers;
            const QRectF layer = dropped.adjusted(-spread, -spread, spread, spread);
            if (layer.isEmpty()) continue;
            const double radius = std::max(0.0, spread);
            painter.setBrush(QColor(0x0F, 0x17, 0x2A, 2));
            painter.drawRoundedRect(layer, radius, radius);
        }
    }

  private:
    QPointer<QWidget> page_;
};

}  // namespace

// ---- page view ----

MemoPageView::MemoPageView(DrawingRecording page, QWidget* parent)
    : QWidget(parent), page_(std::move(page)) {
    framework::setKey(this, QStringLiteral("memo-page-view"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MemoPageView::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 1.0, 4.0);
    updateGeometry();
    update();
}

int MemoPageView::unzoomedWidth() const {
    const QWidget* holder = parentWidget();
    const QAbstractScrollArea* area = nullptr;
    for (const QWidget* up = holder; up && !area; up = up->parentWidget())
        area = qobject_cast<const QAbstractScrollArea*>(up);
    if (!area) return 0;
    const QMargins margins =
        holder && holder->layout() ? holder->layout()->contentsMargins() : QMargins();
    return std::max(0, area->viewport()->width() - margins.left() - margins.right());
}

int MemoPageView::heightForWidth(int width) const {
    if (page_.width() <= 0) return 0;
    return static_cast<int>(width * page_.height() / page_.width());
}

QSize MemoPageView::sizeHint() const {
    const int width = std::max(400, minimumSizeHint().width());
    return QSize(width, heightForWidth(width));
}

QSize MemoPageView::minimumSizeHint() const {
    if (zoom_ <= 1) return QSize(0, 0);
    return QSize(static_cast<int>(std::lround(unzoomedWidth() * zoom_)), 0);
}

bool MemoPageView::eventFilter(QObject* watched, QEvent* event) {
    // The scrolled area's view changed its size: the zoomed width follows it.
    if (event->type() == QEvent::Resize && zoom_ > 1) updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void MemoPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = std::max(1.0, static_cast<double>(this->width()));
    const double height = page_.width() > 0 ? width * page_.height() / page_.width() : 0;
    // The shadow lies on the ground around the view (PreviewGround).
    painter.fillRect(QRectF(0, 0, width, height), Qt::white);
    paintDrawingRecording(painter, page_, width);
}

void MemoPageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        setZoom(zoom_ * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

// ---- preview ----

MemoPreviewState::MemoPreviewState(SurveyorMemo memo, std::function<void()> onSave,
                                   MemoStore* store)
    : memo_(std::move(memo)), onSave_(std::move(onSave)) {
    MemoStore& source = store ? *store : memoStore();
    profile_ = memo_.profile ? *memo_.profile : source.currentHeaderProfile();
}

void MemoPreviewState::save() {
    if (onSave_) onSave_();
}

void MemoPreviewState::print() {
    if (screen()) chooseMemoOutput(screen(), memo_, profile_);
}

void MemoPreviewState::initState() {
    auto* saveButton = new ToolIconButton(
        namedFontIcon("save", QColor(0x4F46E5), 24), [this] { save(); },
        QStringLiteral("সেভ মেমো"));
    framework::setKey(saveButton, QStringLiteral("memo-preview-save"));
    auto* printButton = new ToolPrimaryButton(
        QStringLiteral("প্রিন্ট / PDF"), namedFontIcon("print", Qt::white, 24), [this] { print(); });
    framework::setKey(printButton, QStringLiteral("memo-preview-print"));

    std::vector<DrawingRecording> pages = buildMemoPages(memo_, profile_, MemoPrintMode::single);
    auto* scroll = new QScrollArea();
    framework::setKey(scroll, QStringLiteral("memo-preview-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:#DFE5EC;}"));
    auto* holder = new PreviewGround();
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(12, 12, 12, 130);
    if (!pages.empty()) {
        view_ = new MemoPageView(std::move(pages.front()), holder);
        column->addWidget(view_);
        holder->setPage(view_);
    }
    column->addStretch(1);
    scroll->setWidget(holder);
    if (view_) scroll->viewport()->installEventFilter(view_);

    ToolPageConfig config;
    config.title = QStringLiteral("মেমো প্রিভিউ");
    config.subtitle = QStringLiteral("প্রিন্টে শুধু A4 পেজটি থাকবে");
    config.body = scroll;
    config.bottomBar = printButton;
    config.actions = {saveButton};
    page_ = new ToolPage(std::move(config), screen());
    framework::setKey(page_, QStringLiteral("memo-preview-page"));
    auto* layout = new QVBoxLayout(screen());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page_);
}

void MemoPreviewState::dispose() {
    delete page_;
    page_ = nullptr;
    view_ = nullptr;
}

MemoPreviewPage::MemoPreviewPage(SurveyorMemo memo, std::function<void()> onSave, MemoStore* store,
                                 QWidget* parent)
    : framework::Screen(
          std::make_unique<MemoPreviewState>(std::move(memo), std::move(onSave), store), parent) {
    framework::setKey(this, QStringLiteral("memo-preview"));
}

// ---- work-preset chooser ----

QWidget* buildWorkPresetChooser(const std::vector<MemoFeePreset>& presets, QWidget* parent) {
    auto* content = new QWidget(parent);
    framework::setKey(content, QStringLiteral("memo-preset-chooser"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("কাজের preset"), content);
    title->setStyleSheet(QStringLiteral("font-size:20px;font-weight:700;color:#0F1B2D;"));
    column->addWidget(title);
    auto* note = new QLabel(QStringLiteral("একটি বেছে নিলে নতুন আইটেম হিসেবে যোগ হবে।"), content);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("font-size:13px;color:#8B98AC;"));
    column->addWidget(note);
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const MemoFeePreset preset = presets[i];
        auto* inner = new QWidget();
        auto* v = new QVBoxLayout(inner);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* name = new QLabel(q(preset.name), inner);
        name->setWordWrap(true);
        name->setStyleSheet(QStringLiteral("font-size:15px;font-weight:600;color:#0F1B2D;"));
        v->addWidget(name);
        if (preset.fee > 0) {
            auto* fee = new QLabel(q(formatTaka(preset.fee)), inner);
            framework::setKey(fee, QStringLiteral("memo-preset-fee-%1").arg(i));
            fee->setStyleSheet(QStringLiteral("font-size:13px;font-weight:600;color:#4F46E5;"));
            v->addWidget(fee);
        }
        ToolCard* card = nullptr;
        card = new ToolCard(inner, QMargins(14, 12, 14, 12), std::nullopt,
                            [content, preset] { closeMemoSheet(content, std::any(preset)); });
        framework::setKey(card, QStringLiteral("memo-preset-%1").arg(i));
        column->addWidget(card);
    }
    auto* manage = new ToolSecondaryButton(
        QStringLiteral("Preset পরিচালনা"), namedFontIcon("tune", QColor(0x4F46E5), 24),
        [content] { closeMemoSheet(content, std::any(WorkPresetChooserManage{})); });
    framework::setKey(manage, QStringLiteral("memo-preset-manage"));
    column->addWidget(manage);
    // A sheet taller than the rows leaves its spare height under them, not between the texts.
    column->addStretch(1);
    return content;
}

}  // namespace quillmark
