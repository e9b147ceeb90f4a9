#include "calculators/shares/explanation_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/tween.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/prefs/app_measure_preferences.h"

namespace quillmark::calc {

using std::chrono::milliseconds;

namespace {

// The step's number from 1 in bold accent digits on a 23 × 23 badge with 7-pixel corners.
class StepNumberBadge : public QWidget {
  public:
    StepNumberBadge(int number, QWidget* parent) : QWidget(parent), number_(number) {
        setObjectName(QStringLiteral("explanation-badge"));
        setFixedSize(23, 23);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xEE, 0xF0, 0xFF));
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
        painter.setPen(kitColor(kitcolor::accent));
        painter.setFont(kitFont(this, 11, kitweight::bold));
        painter.drawText(rect(), Qt::AlignCenter, kitNumberText(number_));
    }

  private:
    int number_;
};

}  // namespace

ExplanationCard::ExplanationCard(const QString& title, QStringList steps, const QString& note,
                                 QWidget* parent)
    : ToolCard(nullptr, QMargins(), std::nullopt, nullptr, parent),
      steps_(std::move(steps)),
      note_(note) {
    setObjectName(QStringLiteral("explanation-card"));
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerContent = new QWidget();
    auto* headerRow = new QHBoxLayout(headerContent);
    headerRow->setContentsMargins(16, 14, 16, 14);
    title_ = new KitText(title, headerContent);
    title_->setObjectName(QStringLiteral("explanation-title"));
    headerRow->addWidget(title_, 1, Qt::AlignVCenter);
    chevron_ = new QLabel(headerContent);
    chevron_->setFixedSize(22, 22);
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerRow->addWidget(chevron_, 0, Qt::AlignVCenter);
    header_ = new TapArea(
        headerContent, [this] { toggle(); }, content);
    header_->setObjectName(QStringLiteral("explanation-header"));
    column->addWidget(header_);

    body_ = new QWidget(content);
    body_->setObjectName(QStringLiteral("explanation-body"));
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(16, 0, 16, 14);
    bodyColumn_->setSpacing(10);
    column->addWidget(body_);
    setChild(content);
    fillBody();

    const double shown = isOpen() ? 1.0 : 0.0;
    progress_ = std::make_unique<framework::ImplicitValue<double>>(
        shown, milliseconds(320), framework::Curves::easeOutCubic, this);
    turn_ = std::make_unique<framework::ImplicitValue<double>>(
        shown * 0.5, milliseconds(180), framework::Curves::easeOutCubic, this);
    progressTick_ = progress_->listen([this] { applyProgress(); });
    turnTick_ = turn_->listen([this] { refreshLook(); });
    prefsListener_ = appMeasurePreferences().addListener([this] {
        if (!open_) retarget();
    });
    applyProgress();
    refreshLook();
}

ExplanationCard::~ExplanationCard() {
    appMeasurePreferences().removeListener(prefsListener_);
    progressTick_.reset();
    turnTick_.reset();
    progress_->dispose();
    turn_->dispose();
}

void ExplanationCard::fillBody() {
    clearLayout(bodyColumn_);
    stepTexts_.clear();
    for (int i = 0; i < steps_.size(); ++i) {
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        row->addWidget(new StepNumberBadge(i + 1, body_), 0, Qt::AlignTop);
        auto* text = new KitText(steps_.at(i), body_);
        text->setObjectName(QStringLiteral("explanation-step"));
        text->setLineHeight(1.6);
        row->addWidget(text, 1);
        bodyColumn_->addLayout(row);
        stepTexts_.push_back(text);
    }
    noteText_ = new KitText(note_, body_);
    noteText_->setObjectName(QStringLiteral("explanation-note"));
    noteText_->setVisible(!note_.isEmpty());
    bodyColumn_->addWidget(noteText_);
}

void ExplanationCard::setSteps(QStringList steps, const QString& note) {
    if (steps == steps_ && note == note_) return;
    steps_ = std::move(steps);
    note_ = note;
    fillBody();
    refreshLook();
    if (progress_) applyProgress();
}

bool ExplanationCard::isOpen() const {
    return open_.value_or(appMeasurePreferences().value().showSteps);
}

void ExplanationCard::toggle() {
    open_ = !isOpen();
    retarget();
}

double ExplanationCard::bodyProgress() const {
    return progress_->value();
}

double ExplanationCard::chevronTurn() const {
    return turn_->value();
}

void ExplanationCard::retarget() {
    const bool open = isOpen();
    progress_->setDuration(kitDuration(this, milliseconds(320)));
    turn_->setDuration(kitDuration(this, milliseconds(180)));
    progress_->setTarget(open ? 1.0 : 0.0);
    turn_->setTarget(open ? 0.5 : 0.0);
}

void ExplanationCard::applyProgress() {
    // The body is revealed by height; the page may already fade its content and Qt widgets
    // cannot nest graphics effects.
    const double p = progress_->value();
    if (p <= 0.0) {
        body_->setVisible(false);
    } else {
        body_->setVisible(true);
        const int full = body_->layout()->totalHeightForWidth(std::max(1, body_->width()));
        body_->setMaximumHeight(p >= 1.0 ? QWIDGETSIZE_MAX
                                         : static_cast<int>(std::ceil(p * std::max(full, 0))));
    }
    updateGeometry();
}

void ExplanationCard::refreshLook() {
    if (!title_) return;
    title_->setTextFont(kitFont(this, 15, kitweight::semibold));
    title_->setColour(kitColor(kitcolor::ink));
    for (KitText* text : stepTexts_) {
        text->setTextFont(kitFont(this, 13));
        text->setColour(kitColor(kitcolor::ink));
    }
    noteText_->setTextFont(kitFont(this, 12));
    noteText_->setColour(kitColor(kitcolor::grey));
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(static_cast<int>(22 * ratio), static_cast<int>(22 * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(11, 11);
    painter.rotate(turn_ ? turn_->value() * 360.0 : 0.0);
    painter.translate(-11, -11);
    paintGlyph(painter, KitGlyph::expandMore, QRectF(0, 0, 22, 22), kitColor(kitcolor::slate));
    painter.end();
    chevron_->setPixmap(pixmap);
}

}  // namespace quillmark::calc
