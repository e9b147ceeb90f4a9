/*
 * Builds the pad from a config that the caller replaces as a whole: the constructor and setConfig
 * store it, and rebuild turns it into one content widget holding the toggle row and, in fine work,
 * the step row. Presses flow the other way, through the config's callbacks, and the pad changes
 * neither the mode nor the offset itself. What it shows therefore moves on only when the caller
 * passes a new config. A config that differs only in offset or callbacks reuses the existing
 * widgets; a change of mode, scale state or theme replaces them.
 */
#include "maps/georef/map_nudge_pad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "framework/tween.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/tool_buttons.h"

namespace quillmark::georef {

namespace {

// The amber pair marks fine work as on and is the same in the dark and the light theme.
const QColor kAmber(0xFFF8C83D);
const QColor kOnAmber(0xFF1B1E24);

// Text is for main labels and key faces, muted for secondary words and for the title while the
// scale is unknown; fill and border serve the toggle row when it is off and the step keys.
struct PadColours {
    QColor text, muted, fill, border;
};

PadColours coloursOf(bool dark) {
    if (dark)
        return {QColor(0xFFF1F5F9), QColor(0xFF94A3B8), QColor(0xFF1E293B), QColor(0xFF334155)};
    return {QColor(0xFF0F172A), QColor(0xFF64748B), QColor(0xFFF1F5F9), QColor(0xFFCBD5E1)};
}

QString digits(int value) {
    return QString::fromStdString(formatBengaliDigits(static_cast<long long>(value)));
}

// These are the double prime and prime characters, not quotation marks.
const QString kInch = QStringLiteral("″");
const QString kFoot = QStringLiteral("′");

}  // namespace

// Splits the magnitude into feet and inches and puts the sign in front once. For -27 the magnitude
// is 27, f is 2 and i is 3, which gives "−২′ ৩″". A part that is zero is left out.
QString formatInchOffset(int inches) {
    if (inches == 0) return digits(0) + kInch;
    // Widened so that the smallest int keeps its magnitude.
    const long long a = std::llabs(static_cast<long long>(inches));
    const long long f = a / 12;
    const long long i = a % 12;
    QString text = inches < 0 ? QStringLiteral("−") : QStringLiteral("+");
    const auto bn = [](long long v) { return QString::fromStdString(formatBengaliDigits(v)); };
    if (f != 0 && i != 0) return text + bn(f) + kFoot + QStringLiteral(" ") + bn(i) + kInch;
    if (f != 0) return text + bn(f) + kFoot;
    // Only magnitudes from 1 to 11 get here, so the inches are never zero.
    return text + bn(i) + kInch;
}

// --- MapNudgePad ----------------------------------------------------------------------------

MapNudgePad::MapNudgePad(MapNudgePadConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
    setObjectName(QStringLiteral("cut-fine-pad"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// The callbacks are replaced on both paths. Widgets that are kept still call the new ones, because
// their lambdas read config_ at the moment of the press instead of holding a copy.
void MapNudgePad::setConfig(MapNudgePadConfig config) {
    // Must be compared before the move below overwrites the old config. Any new field that changes
    // what rebuild draws, other than the offset, has to join this test, or the pad would go on
    // showing its old state.
    const bool sameShape = config.fineMode == config_.fineMode &&
                           config.scaleKnown == config_.scaleKnown && config.dark == config_.dark;
    config_ = std::move(config);
    // A step rebuilds the pad under a held finger: keep the buttons (and their repetition) and
    // change only the offset.
    if (sameShape && content_) {
        // The label exists only in fine work; in coarse work the lookup gives null and there is
        // nothing to refresh.
        if (auto* value = content_->findChild<QLabel*>(QStringLiteral("cut-fine-offset-value")))
            value->setText(formatInchOffset(config_.offset));
        return;
    }
    rebuild();
}

// Replaces the whole content widget; the pad's own outer layout stays and holds one content widget
// at a time. On the first call, from the constructor, there is nothing to take out.
void MapNudgePad::rebuild() {
    if (content_) {
        // Taken out at once (lookups see only the new rows) and deleted later, since the old
        // rows may be the sender of the tap that led here.
        content_->hide();
        layout()->removeWidget(content_);
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    const PadColours c = coloursOf(config_.dark);
    const bool fine = config_.fineMode;
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* toggle = new QPushButton(content_);
    toggle->setObjectName(QStringLiteral("cut-fine-toggle"));
    toggle->setMinimumHeight(48);
    toggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const QColor rowFill = fine ? kAmber : c.fill;
    const QColor rowBorder = fine ? kAmber : c.border;
    // Fine work decides first; the muted title appears only when fine work is off and the scale is
    // unknown.
    const QColor main = fine ? kOnAmber : (config_.scaleKnown ? c.text : c.muted);
    const QColor sub = fine ? kOnAmber : c.muted;
    toggle->setStyleSheet(QStringLiteral("QPushButton{background:%1;border:1px solid %2;"
                                         "border-radius:12px;text-align:left;}")
                              .arg(rowFill.name(), rowBorder.name()));
    auto* row = new QHBoxLayout(toggle);
    row->setContentsMargins(12, 6, 12, 6);
    auto* icon = new QLabel(toggle);
    icon->setObjectName(QStringLiteral("cut-fine-switch"));
    icon->setProperty("on", fine);
    const QString switchGlyph = fine ? QStringLiteral("toggle_on") : QStringLiteral("toggle_off");
    showSign(icon, switchGlyph, 28, main);
    icon->setProperty("iconName", switchGlyph);
    icon->setFixedSize(28, 28);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("সূক্ষ্ম নিয়ন্ত্রণ"), toggle);
    title->setObjectName(QStringLiteral("cut-fine-title"));
    title->setStyleSheet(
        QStringLiteral("color:%1;font-weight:bold;font-family:SolaimanLipi;").arg(main.name()));
    auto* subtitle = new QLabel(config_.scaleKnown ? QStringLiteral("প্রতি ধাপে ১ ইঞ্চি সরে")
                                                   : QStringLiteral("আগে ম্যাপের স্কেল দিন"),
                                toggle);
    subtitle->setObjectName(QStringLiteral("cut-fine-subtitle"));
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color:%1;font-family:SolaimanLipi;").arg(sub.name()));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // The labels cover the button, so they let the mouse through for a press on them to reach it.
    // The loop has to come after the last label is created.
    for (QLabel* l : toggle->findChildren<QLabel*>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without a known scale an inch means nothing, so the row does nothing.
    QObject::connect(toggle, &QPushButton::clicked, content_, [this] {
        if (config_.scaleKnown && config_.toggle) config_.toggle();
    });
    // A button sizes itself by its own text and icon, not by the layout it carries: without
    // this the row, with fine work off and no step row beside it to widen the pad, shrinks to a
    // sliver that shows neither the switch nor the title.
    toggle->setMinimumWidth(row->sizeHint().width());
    column->addWidget(toggle);

    if (fine) {
        auto* steps = new QHBoxLayout;
        steps->setSpacing(8);
        // The outer lambda borrows locals by reference because it is used only within this call.
        // The inner one outlives the call, so it copies the direction and reaches the config
        // through the pad.
        auto stepButton = [&](const QString& sign, int direction, const QString& key) {
            return new RepeatKey(
                sign + digits(1) + kInch,
                [this, direction] {
                    if (config_.step) config_.step(direction);
                },
                c.text, c.fill, c.border, content_, key);
        };
        // Both keys have the same stretch and the middle has none, so they share the spare width
        // equally, while the middle's minimum width steadies the row as the offset text changes
        // length.
        steps->addWidget(stepButton(QStringLiteral("−"), -1, QStringLiteral("cut-fine-minus")), 1);
        auto* middle = new QWidget(content_);
        middle->setObjectName(QStringLiteral("cut-fine-offset"));
        middle->setMinimumWidth(84);
        auto* mid = new QVBoxLayout(middle);
        mid->setContentsMargins(0, 0, 0, 0);
        auto* word = new QLabel(QStringLiteral("সরেছে"), middle);
        word->setAlignment(Qt::AlignCenter);
        word->setStyleSheet(
            QStringLiteral("color:%1;font-family:SolaimanLipi;").arg(c.muted.name()));
        auto* value = new QLabel(formatInchOffset(config_.offset), middle);
        // setConfig finds the label by this name; change both together, or the offset stops
        // updating between rebuilds.
        value->setObjectName(QStringLiteral("cut-fine-offset-value"));
        value->setAlignment(Qt::AlignCenter);
        QFont font;
        font.setFamilies({QStringLiteral("QuillmarkSymbols"), QStringLiteral("Roboto")});
        font.setPixelSize(18);
        font.setWeight(QFont::ExtraBold);
        value->setFont(font);
        value->setStyleSheet(QStringLiteral("color:%1;").arg(c.text.name()));
        mid->addWidget(word);
        mid->addWidget(value);
        steps->addWidget(middle);
        steps->addWidget(stepButton(QStringLiteral("+"), +1, QStringLiteral("cut-fine-plus")), 1);
        column->addLayout(steps);
    }
}

}  // namespace quillmark::georef
