/*
 * Builds the panel in which the user chooses whether a curved side is reckoned as a parabola or as
 * a circular arc, and the two-line chip button used for that choice. The panel reads the document
 * once, while it is built: the side's kind and whether its help is open decide the colours, the
 * text and the chevron. Clicks go back through the state, the kind as an edit and the help as a
 * plain toggle, and leave the widgets as they are, so a change shows only in a newly built panel.
 * The click handlers hold the state by reference, so it must outlive the panel.
 */
#include "tools/land_measurement/lm_curve_input.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTransform>
#include <QVBoxLayout>

#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "tools/land_measurement/lm_qt_text.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

// Gives the style sheet form with the alpha fixed to two decimals: the blue below at 0.25 becomes
// "rgba(37, 99, 235, 0.25)".
QString rgba(const QColor& colour, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(alpha, 0, 'f', 2);
}

const QColor kBlue(0x25, 0x63, 0xEB);

}  // namespace

std::string curveHelpText(bool isArc) {
    // In both formulas c is the chord and h the height of the bulge. For c = 8 and h = 2 the arc
    // has R = 64 / 16 + 1 = 5 and an area of about 11.18, while the parabola gives about 10.67.
    const std::string formula =
        isArc ? "বৃত্তাংশ: R=c²/(8h)+h/2; A=½R²(θ−sinθ)।" : "পরাবৃত্ত: A=⅔×c×h।";
    return formula + "\n" + kCurveHelpRule;
}

// The colour is the chip's accent: it fills a selected chip under white text, and otherwise
// colours the text on a pale tint. Without a glyph or a second line, those labels are not created.
LandOptionChip::LandOptionChip(const QString& label, const QString& secondLine,
                               const QColor& colour, bool selected, std::function<void()> onTap,
                               QWidget* parent, const char* glyph)
    : QPushButton(parent), selected_(selected) {
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
    setCheckable(false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(1);
    const QString text = selected ? QStringLiteral("white") : colour.name();
    label_ = new QLabel(label);
    label_->setAlignment(Qt::AlignCenter);
    // Mouse events pass through the label to the button beneath, so a tap on the text is a tap on
    // the chip.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; font-size: 14px; background: transparent;")
            .arg(text));
    if (glyph) {
        // The icon before the label, both centred as one line.
        icon_ = new QLabel();
        icon_->setPixmap(
            namedFontIcon(glyph, selected ? QColor(Qt::white) : colour, 18).pixmap(18, 18));
        icon_->setFixedSize(18, 18);
        icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon_->setStyleSheet(QStringLiteral("background: transparent;"));
        // The equal stretches at both ends keep icon and label together in the middle, however
        // wide the chip becomes.
        auto* line = new QHBoxLayout();
        line->setSpacing(6);
        line->addStretch(1);
        line->addWidget(icon_, 0, Qt::AlignVCenter);
        line->addWidget(label_, 0, Qt::AlignVCenter);
        line->addStretch(1);
        column->addLayout(line);
    } else {
        column->addWidget(label_);
    }
    if (!secondLine.isEmpty()) {
        second_ = new QLabel(secondLine);
        second_->setAlignment(Qt::AlignCenter);
        second_->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString secondColour = selected ? rgba(Qt::white, 0.7) : rgba(colour, 0.8);
        second_->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px; background: transparent;")
                .arg(secondColour));
        column->addWidget(second_);
    }
    // Selected, the border has the same colour as the fill, so the chip keeps its size in both
    // states; otherwise the accent is used at 7 percent for the fill and 25 percent for the
    // border.
    setStyleSheet(selected ? QStringLiteral("QPushButton { background: %1; border: 1px solid %1; "
                                            "border-radius: 12px; }")
                                 .arg(colour.name())
                           : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; "
                                            "border-radius: 12px; }")
                                 .arg(rgba(colour, 0.07), rgba(colour, 0.25)));
    // An empty std::function would throw when called, so a chip without a handler is simply not
    // connected.
    if (onTap) QObject::connect(this, &QPushButton::clicked, this, [onTap] { onTap(); });
    // The texts are the chip's own labels, not the button's: the button is named by them and is
    // as wide as they need, so no line is cut.
    setAccessibleName(secondLine.isEmpty() ? label : label + QStringLiteral(" · ") + secondLine);
    // Taken after all labels are in the layout, since the hint covers only what has been added by
    // then.
    setMinimumWidth(column->sizeHint().width());
}

QString LandOptionChip::label() const {
    return label_->text();
}

// A chip built without a second line has no such label and answers with an empty string.
QString LandOptionChip::secondLine() const {
    return second_ ? second_->text() : QString();
}

QWidget* buildCurvedSidePanel(LandMeasureState& state, int side) {
    const LandMeasureDocument& d = state.document();
    const auto curve = d.curves.find(side);
    // A side without a curve entry is shown as parabolic.
    const bool isArc = curve != d.curves.end() && curve->second.isArc;
    const bool open = d.curveHelpSides.contains(side);

    // The panel is created without a parent, so the caller has to place it in a layout or
    // otherwise own it. The widgets added to its layouts become its children and go with it.
    auto* panel = new QWidget();
    panel->setObjectName(QStringLiteral("lm-curve-panel-%1").arg(side));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 0, 0, 0);
    column->setSpacing(6);

    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    // Makes the click handler for one kind. Side and kind are copied into it, because the handler
    // runs long after this function has returned. The edit goes through applyEdit and returns no
    // message.
    const auto chooser = [&state, side](bool arc) {
        return [&state, side, arc] {
            state.applyEdit([side, arc](LandMeasureDocument& document) {
                document.setCurveKind(side, arc);
                return std::optional<std::string>();
            });
        };
    };
    // The two chips get opposite selected flags, so exactly one is filled.
    auto* parabolic = new LandOptionChip(QStringLiteral("পরাবৃত্ত"), QStringLiteral("হালকা বাঁক"),
                                         kBlue, !isArc, chooser(false));
    parabolic->setObjectName(QStringLiteral("lm-curve-parabolic-%1").arg(side));
    auto* arc = new LandOptionChip(QStringLiteral("বৃত্তাংশ"), QStringLiteral("গোল/গভীর বাঁক"), kBlue,
                                   isArc, chooser(true));
    arc->setObjectName(QStringLiteral("lm-curve-arc-%1").arg(side));
    chips->addWidget(parabolic, 1);
    chips->addWidget(arc, 1);
    column->addLayout(chips);

    // The help tile opens and closes the box without an undo step: it is view state only. A
    // formula icon leads its text; the chevron at its end points up while the box is open.
    const QColor helpInk(0x1E, 0x3A, 0x8A);
    // There is only a downward glyph; the open state turns its pixmap by half a circle.
    QPixmap chevron = glyphIcon(KitGlyph::expandMore, helpInk, 18).pixmap(18, 18);
    if (open) chevron = chevron.transformed(QTransform().rotate(180));
    auto* help = new QPushButton();
    help->setObjectName(QStringLiteral("lm-curve-help-%1").arg(side));
    help->setAccessibleName(QStringLiteral("সূত্র ও মাপ নেওয়ার নিয়ম"));
    help->setStyleSheet(QStringLiteral(
        "QPushButton { background: #EFF6FF; border: 1px solid #BFDBFE; border-radius: 10px; }"));
    help->setMinimumHeight(38);
    auto* helpRow = new QHBoxLayout(help);
    helpRow->setContentsMargins(10, 8, 10, 8);
    helpRow->setSpacing(8);
    // Icon and chevron are labels of fixed size that let the mouse through, so a click on either
    // still reaches the help button.
    const auto picture = [](const QPixmap& pixmap, const QString& key) {
        auto* label = new QLabel();
        label->setObjectName(key);
        label->setPixmap(pixmap);
        label->setFixedSize(18, 18);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
        return label;
    };
    helpRow->addWidget(picture(namedFontIcon("functions", helpInk, 18).pixmap(18, 18),
                               QStringLiteral("lm-curve-help-icon-%1").arg(side)));
    auto* helpText = new QLabel(QStringLiteral("সূত্র ও মাপ নেওয়ার নিয়ম"));
    helpText->setObjectName(QStringLiteral("lm-curve-help-label-%1").arg(side));
    helpText->setAttribute(Qt::WA_TransparentForMouseEvents);
    helpText->setStyleSheet(
        QStringLiteral("color: #1E3A8A; background: transparent; border: none;"));
    helpRow->addWidget(helpText, 1);
    auto* chevronLabel = picture(chevron, QStringLiteral("lm-curve-help-chevron-%1").arg(side));
    // Records the direction as a property, since it cannot be read from the pixmap.
    chevronLabel->setProperty("pointsUp", open);
    helpRow->addWidget(chevronLabel);
    // The toggle comes before markChanged, so whatever reacts to the change already finds the new
    // state.
    QObject::connect(help, &QPushButton::clicked, help, [&state, side] {
        state.document().toggleCurveHelp(side);
        state.markChanged();
    });
    column->addWidget(help);

    if (open) {
        // The formula shown is that of the kind read above, so it agrees with the selected chip.
        auto* box = new QLabel(q(curveHelpText(isArc)));
        box->setObjectName(QStringLiteral("lm-curve-help-text-%1").arg(side));
        box->setWordWrap(true);
        box->setStyleSheet(
            QStringLiteral("QLabel { background: #FFFBEB; color: #78350F; "
                           "border: 1px solid #FDE68A; border-radius: 10px; "
                           "padding: 8px; font-size: 12px; }"));
        column->addWidget(box);
    }
    return panel;
}

}  // namespace quillmark::landmeasure
