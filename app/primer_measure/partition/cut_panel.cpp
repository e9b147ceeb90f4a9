/*
 * Builds the cut tool's panel once in the constructor and afterwards changes only its texts,
 * visibility and enabled flags in refresh(). The panel keeps no cut data: it holds the editor
 * state and the gesture by reference, and each refresh asks cutPreview and the other cut functions
 * again. Every button handler first changes the state through a cut function and then calls
 * refresh(), so the panel follows at once. The two text functions need only a state and a preview,
 * not a panel.
 */
#include "primer_measure/partition/cut_panel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "embedding/gcc_false_positive.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_controls.h"

namespace quillmark::primer {
namespace {

// The icon buttons of the action row and the check of the confirm button: glyphs of the icon
// font (the program's fonts carry no such signs as text).
constexpr int kCutIconSize = 20;
const QColor kCutIconColour(0x37, 0x41, 0x51);

// Sets the icon size along with the icon, so the glyph is shown at the size it was made for. The
// glyph's name is also kept as a property, since it can't be read back from the icon.
void showGlyph(QAbstractButton* button, const char* glyph, const QColor& colour) {
    button->setIcon(namedFontIcon(glyph, colour, kCutIconSize));
    button->setIconSize(QSize(kCutIconSize, kCutIconSize));
    button->setProperty("glyph", QString::fromLatin1(glyph));
}

// Settings that can't be normalized fall back to the defaults, so the area and length labels still
// get a text instead of an exception passing through refresh().
nlohmann::ordered_json settingsOf(const MeasureEditorState& state) {
    try {
        return normalizeDrawingSettings(state.editor().document.drawingStyle);
    } catch (const std::exception&) {
        return drawingSettingsDefaults();
    }
}

// Hands the two labels back through the reference parameters so that refresh() can fill them
// later; the card owns them. The key is both the object name and the style selector, so it has to
// be a plain identifier that is unique in the panel.
QWidget* partCard(QWidget* parent, const char* colour, const QString& key, QLabel*& title,
                  QLabel*& area) {
    auto* card = new QWidget(parent);
    card->setObjectName(key);
    card->setAttribute(Qt::WA_StyledBackground, true);
    const QColor c(QString::fromUtf8(colour));
    // Each arg() call replaces every occurrence of the lowest marker left, so one set of colour
    // values serves both the background and the border. The alphas are out of 255: 26 is about 10
    // %, 115 about 45 %. The selector keeps the border off the labels inside the card.
    card->setStyleSheet(QStringLiteral("#%1{background:rgba(%2,%3,%4,26);border:1px solid "
                                       "rgba(%2,%3,%4,115);border-radius:10px;}")
                            .arg(key)
                            .arg(c.red())
                            .arg(c.green())
                            .arg(c.blue()));
    auto* column = new QVBoxLayout(card);
    auto* row = new QHBoxLayout();
    auto* dot = new QLabel(card);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:5px;").arg(c.name()));
    title = new QLabel(card);
    title->setObjectName(key + QStringLiteral("-title"));
    row->addWidget(dot);
    row->addWidget(title, 1);
    column->addLayout(row);
    area = new QLabel(card);
    area->setObjectName(key + QStringLiteral("-area"));
    column->addWidget(area);
    return card;
}

// One cut line can leave a part in several pieces when the plot isn't convex. The count is shown
// only from two pieces on: 1 gives the bare name, 3 adds " · ৩ টুকরা".
QString partTitle(const char* name, std::size_t pieces) {
    std::string text = name;
    if (pieces > 1) text += " · " + formatBengaliDigits(pieces) + " টুকরা";
    return QString::fromStdString(text);
}

}  // namespace

std::string cutPartAreaText(const MeasureEditorState& state, const CutPreview& preview,
                            const std::vector<MeasurePolygon>& pieces) {
    // An invalid preview is tested before the scale, so a bad line shows the dash even when the
    // scale is missing as well.
    if (!preview.isValid()) return "—";
    if (!cutScaleValid(state)) return "স্কেল দিন";
    // The pieces of a part are added up in square feet first and formatted once, so the label is
    // rounded only at the end.
    double squareFeet = 0;
    for (const auto& piece : pieces) {
        squareFeet += polygonAreaScaled(piece, state.editor().document.feetPerPixel);
    }
    return formatAreaLabel(settingsOf(state), squareFeet);
}

std::string cutLengthLine(const MeasureEditorState& state, const CutPreview& preview) {
    // The empty text is a signal as well: refresh() hides the whole row when it gets one.
    if (!preview.isValid() || !cutScaleValid(state)) return {};
    // The preview measures in document pixels: a cut 120 long at 0.5 feet per pixel is 60 feet.
    const double feet = preview.cutLength() * state.editor().document.feetPerPixel;
    return "কাটা রেখা " + formatSideLengthLabel(settingsOf(state), feet) + " · " +
           formatBengaliDigits(preview.crossedSides.size()) + "টি বাহু ভাগ হচ্ছে";
}

// The state and the gesture are kept as references and used by every handler, so both must outlive
// the panel.
CutPanel::CutPanel(MeasureEditorState& state, CutGesture& gesture, QWidget* parent)
    : QWidget(parent), state_(state), gesture_(gesture) {
    setObjectName(QStringLiteral("measure-cut-bar"));
    // A subclass of QWidget doesn't paint a style sheet background by itself; without this
    // attribute the white bar would be missing.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#measure-cut-bar{background:white;border-radius:14px;}"));
    setMaximumWidth(kCutPanelMaxWidth);
    auto* column = new QVBoxLayout(this);

    auto* cards = new QHBoxLayout();
    cards->setSpacing(8);
    cards->addWidget(
        partCard(this, "#0F8A5F", QStringLiteral("measure-cut-part-1"), firstTitle_, firstArea_));
    cards->addWidget(
        partCard(this, "#B7791F", QStringLiteral("measure-cut-part-2"), secondTitle_, secondArea_));
    column->addLayout(cards);

    length_ = new QLabel(this);
    length_->setObjectName(QStringLiteral("measure-cut-length"));
    column->addWidget(length_);
    invalid_ = new QLabel(QStringLiteral("রেখাটি প্লটের ভিতর দিয়ে টানুন"), this);
    invalid_->setObjectName(QStringLiteral("measure-cut-invalid"));
    invalid_->setStyleSheet(QStringLiteral("color:#DC2626;"));
    column->addWidget(invalid_);

    // Fine control.
    auto* fineHead = new QHBoxLayout();
    auto* fineTexts = new QVBoxLayout();
    fineTexts->addWidget(new QLabel(QStringLiteral("সূক্ষ্ম নিয়ন্ত্রণ"), this));
    fineSubtitle_ = new QLabel(this);
    fineSubtitle_->setObjectName(QStringLiteral("cut-fine-subtitle"));
    fineTexts->addWidget(fineSubtitle_);
    fineHead->addLayout(fineTexts, 1);
    // An on/off switch that shows the state; a press asks for the change.
    fineToggle_ = new kit::ToggleSwitch(false, QColor(0x4f, 0x46, 0xe5), this);
    fineToggle_->setObjectName(QStringLiteral("cut-fine-toggle"));
    // The value passed in is ignored. The cut function changes the state, and refresh() then sets
    // the switch from cutFineOn, so the switch shows what really holds even if the request had no
    // effect.
    fineToggle_->setOnToggle([this](bool) {
        toggleCutFineControl(state_, gesture_);
        refresh();
    });
    fineHead->addWidget(fineToggle_);
    column->addLayout(fineHead);

    // The minus button, the offset and the plus button share one widget so that refresh() can show
    // or hide them together.
    fineRow_ = new QWidget(this);
    auto* fineRow = new QHBoxLayout(fineRow_);
    fineRow->setContentsMargins(0, 0, 0, 0);
    const QString inch = QString::fromStdString("−" + formatBengaliDigits(1) + "″");
    auto* minus = new QPushButton(inch, fineRow_);
    minus->setObjectName(QStringLiteral("cut-fine-minus"));
    // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
    QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
    auto* plusButton =
        new QPushButton(QString::fromStdString("+" + formatBengaliDigits(1) + "″"), fineRow_);
    QM_GCC_FALSE_POSITIVE_END
    plusButton->setObjectName(QStringLiteral("cut-fine-plus"));
    auto* offsetColumn = new QVBoxLayout();
    offsetColumn->addWidget(new QLabel(QStringLiteral("সরেছে"), fineRow_), 0, Qt::AlignHCenter);
    fineOffset_ = new QLabel(fineRow_);
    fineOffset_->setObjectName(QStringLiteral("cut-fine-offset"));
    offsetColumn->addWidget(fineOffset_, 0, Qt::AlignHCenter);
    // The two buttons differ only in the sign of the step. The offset shown between them isn't
    // counted here; refresh() reads it back from the state and the gesture.
    connect(minus, &QPushButton::clicked, this, [this] {
        nudgeCutLine(state_, -1);
        refresh();
    });
    connect(plusButton, &QPushButton::clicked, this, [this] {
        nudgeCutLine(state_, 1);
        refresh();
    });
    fineRow->addWidget(minus);
    fineRow->addLayout(offsetColumn, 1);
    fineRow->addWidget(plusButton);
    column->addWidget(fineRow_);

    // Actions.
    auto* actions = new QHBoxLayout();
    auto* rotate = new QToolButton(this);
    rotate->setObjectName(QStringLiteral("measure-cut-rotate"));
    showGlyph(rotate, "rotate_90_degrees_ccw", kCutIconColour);
    rotate->setToolTip(QStringLiteral("রেখা ৯০° ঘোরান"));
    connect(rotate, &QToolButton::clicked, this, [this] {
        rotateCutLine(state_, gesture_);
        refresh();
    });
    auto* recentre = new QToolButton(this);
    recentre->setObjectName(QStringLiteral("measure-cut-recentre"));
    showGlyph(recentre, "filter_center_focus", kCutIconColour);
    recentre->setToolTip(QStringLiteral("রেখা আবার মাঝে আনুন"));
    connect(recentre, &QToolButton::clicked, this, [this] {
        recentreCutLine(state_, gesture_);
        refresh();
    });
    auto* cancel = new QPushButton(QStringLiteral("বাতিল"), this);
    cancel->setObjectName(QStringLiteral("measure-cut-cancel"));
    cancel->setStyleSheet(QStringLiteral(
        "QPushButton{background:white;color:#4F46E5;border:1px solid #4F46E5;border-radius:8px;"
        "padding:8px 12px;font-weight:bold;}"));
    // The handler doesn't hide the panel itself: refresh() does so once there is no preview left.
    connect(cancel, &QPushButton::clicked, this, [this] {
        cancelCut(state_);
        refresh();
    });
    confirm_ = new QPushButton(QStringLiteral("কাটুন"), this);
    showGlyph(confirm_, "check", Qt::white);
    confirm_->setObjectName(QStringLiteral("measure-cut-confirm"));
    confirm_->setStyleSheet(QStringLiteral(
        "QPushButton{background:#4F46E5;color:white;border:none;border-radius:8px;"
        "padding:8px 12px;font-weight:bold;}QPushButton:disabled{background:#C7C9D9;}"));
    connect(confirm_, &QPushButton::clicked, this, [this] {
        applyCut(state_);
        refresh();
    });
    actions->addWidget(rotate);
    actions->addWidget(recentre);
    // Cancel and confirm share the width the icon buttons leave, with stretch factors of 1 to 2.
    actions->addWidget(cancel, 1);
    actions->addWidget(confirm_, 2);
    column->addLayout(actions);
    // Has to stay last: refresh() uses every label and button made above, and the pointers are
    // null until then.
    refresh();
}

void CutPanel::refresh() {
    const auto preview = cutPreview(state_);
    setVisible(preview.has_value());
    // Without a preview the panel is only hidden. Its labels keep their old texts, which are
    // written anew before they matter again.
    if (!preview) return;
    const bool valid = preview->isValid();
    firstTitle_->setText(partTitle("অংশ ১", preview->firstPieces.size()));
    secondTitle_->setText(partTitle("অংশ ২", preview->secondPieces.size()));
    firstArea_->setText(
        QString::fromStdString(cutPartAreaText(state_, *preview, preview->firstPieces)));
    secondArea_->setText(
        QString::fromStdString(cutPartAreaText(state_, *preview, preview->secondPieces)));
    const std::string line = cutLengthLine(state_, *preview);
    length_->setText(QString::fromStdString(line));
    // Hiding the empty label also removes its row from the layout, so no gap is left.
    length_->setVisible(!line.empty());
    invalid_->setVisible(!valid);

    // The fine control moves by inches, which mean nothing without a scale, so the switch is then
    // disabled and the subtitle asks for the scale.
    const bool scale = cutScaleValid(state_);
    const bool fine = cutFineOn(state_, gesture_);
    fineSubtitle_->setText(scale ? QStringLiteral("প্রতি ধাপে ১ ইঞ্চি সরে")
                                 : QStringLiteral("আগে ম্যাপের স্কেল দিন"));
    fineToggle_->setOn(fine);
    fineToggle_->setEnabled(scale);
    fineRow_->setVisible(fine);
    fineOffset_->setText(
        QString::fromStdString(cutFineOffsetText(cutFineOffsetInches(state_, gesture_))));
    // Depends on the line alone and not on the scale: a plot can be cut before the map has one,
    // and only the areas and the length are missing.
    confirm_->setEnabled(valid);
}

}  // namespace quillmark::primer
