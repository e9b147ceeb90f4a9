/*
 * Builds the page that shows a solved plot and carries out the state's moves around it:
 * calculating, returning to the inputs and opening one part in detail. LandResultPage listens to
 * the state and rebuilds its whole content when a signature of revision and view flags differs, so
 * the cards are plain snapshots and hold no live data. Their buttons call back into
 * LandMeasureState or the result actions. A tap on a part card passes the step's kind text and
 * index to openPartDetail, which looks the step up again in the document. Page and callbacks keep
 * references to the state, so it has to outlive them.
 */
#include "tools/land_measurement/lm_result_step.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/dialogs.h"
#include "framework/media_settings.h"
#include "framework/navigator.h"
#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_glyphs.h"
#include "tools/land_measurement/lm_figure.h"
#include "tools/land_measurement/lm_figure_painter.h"
#include "tools/land_measurement/lm_qt_text.h"
#include "tools/land_measurement/lm_result_actions.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

// The style has to end with a semicolon, because another declaration is appended to it. The label
// has no parent yet; the layout it is added to gives it one.
QLabel* resultText(const QString& content, const QString& style) {
    auto* label = new QLabel(content);
    label->setWordWrap(true);
    label->setStyleSheet(style + QStringLiteral(" background: transparent;"));
    return label;
}

// A card that runs its callback on a click anywhere inside it.
class TappableCard : public QFrame {
  public:
    explicit TappableCard(std::function<void()> onTap) : onTap_(std::move(onTap)) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // Fires on release, and only when the pointer is still inside the card, so pressing and then
    // dragging off cancels the tap. Other buttons fall through to QFrame.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onTap_) {
            // The callback can change the state and make the page replace this card. Running a
            // local copy keeps the callable and its captures alive until it returns, and no member
            // is touched after it.
            const auto onTap = onTap_;
            onTap();
            return;
        }
        QFrame::mouseReleaseEvent(event);
    }
    // QWidget ignores a press by default and passes it on to the parent. Accepting it here makes
    // the card the handler of the click.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

  private:
    std::function<void()> onTap_;
};

// A unit card whose height follows its width at the grid's ratio.
class RatioCard : public QFrame {
  public:
    explicit RatioCard(double ratio) : ratio_(ratio) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // At a ratio of 2.1 a card 210 wide asks for a height of 100. When the layout's contents
        // need more than that, their minimum height wins, so large text makes the card taller than
        // the ratio instead of being cut.
        const int byRatio = static_cast<int>(std::lround(width / ratio_));
        return std::max(byRatio, layout() ? layout()->minimumSize().height() : 0);
    }

  protected:
    // The scrolling page does not ask its content for heights by width: the card holds its own
    // height to the ratio whenever the grid gives it a new width (the width does not depend on
    // the height, so this settles at once).
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        const int wanted = heightForWidth(width());
        // Setting the minimum height triggers another layout pass. The comparison stops the chain
        // once the height is right.
        if (minimumHeight() != wanted) setMinimumHeight(wanted);
    }

  private:
    double ratio_;
};

// A one-line label whose type shrinks from its full size until the text fits its width.
class FitLabel : public QLabel {
  public:
    FitLabel(const QString& text, int fullPixelSize) : QLabel(text), fullPixelSize_(fullPixelSize) {
        setAlignment(Qt::AlignCenter);
        // A QLabel without word wrap normally asks for at least the width of its text. That would
        // keep the layout from making it narrower, and the shrinking in fit() would have nothing
        // to react to.
        setMinimumWidth(1);
        QFont bold = font();
        bold.setWeight(QFont::ExtraBold);
        setFont(bold);
        // The width is still provisional here; resizeEvent repeats the fit once the layout has set
        // the real one.
        fit();
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        fit();
    }

  private:
    // Starts from the full size each time, so the text grows back when the label widens. It steps
    // down one pixel at a time until the text fits with 4 pixels to spare, or stops at 10, below
    // which it does not go even if the text is still too wide.
    void fit() {
        QFont shown = font();
        int size = fullPixelSize_;
        shown.setPixelSize(size);
        while (size > 10 && QFontMetrics(shown).horizontalAdvance(text()) > width() - 4) {
            shown.setPixelSize(--size);
        }
        // Setting a font asks for a new layout, so an unchanged one is left alone.
        if (shown != font()) setFont(shown);
    }

    int fullPixelSize_;
};

QString buttonStyle(const QString& background, const QString& colour, const QString& border) {
    return QStringLiteral(
               "QPushButton { background: %1; color: %2; border: 1px solid %3; "
               "border-radius: 10px; padding: 8px 12px; font-weight: 700; }")
        .arg(background, colour, border);
}

QPushButton* actionButton(const QString& label, const QString& key, std::function<void()> onTap,
                          const QString& style) {
    auto* button = new QPushButton(label);
    button->setObjectName(key);
    button->setStyleSheet(style);
    // The button is also the context object, so the connection and its copy of the callback end
    // with the button. Rebuilding the page leaves no old handlers behind.
    QObject::connect(button, &QPushButton::clicked, button, [onTap] { onTap(); });
    return button;
}

QFrame* card(const QString& key = QStringLiteral("lm-card")) {
    auto* frame = new QFrame();
    frame->setObjectName(key);
    // The selector names the frame's own object name, so the border and background stay off the
    // child labels. Giving the frame another object name later would detach it from this rule.
    frame->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #E2E8F0; "
                                        "border-radius: 18px; }")
                             .arg(key));
    return frame;
}

// Tells the page whether its content is out of date. The flags stand beside the revision so that a
// flipped view flag alone gives a new string: revision 12 with exact view, colours and a result
// reads "12ecr". Anything else the cards come to depend on must show up in the revision or be
// added here.
std::string resultCardSignature(const LandMeasureState& state) {
    const LandMeasureDocument& d = state.document();
    return std::to_string(state.revision()) + (d.exactView ? "e" : "") + (d.showColors ? "c" : "") +
           (d.fromFreeform ? "f" : "") + (d.result ? "r" : "");
}

QWidget* actionRow(LandMeasureState& state) {
    const LandMeasureDocument& d = state.document();
    auto* row = new QWidget();
    auto* wrap = new kit::WrapLayout(row, 8, 8, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    const QString orangeOutline = QStringLiteral("#FED7AA");
    // The fill shows where the plot came from: solid green when the tool was opened from the
    // divider, pale orange otherwise. The action is the same call in both cases.
    wrap->addWidget(actionButton(
        QStringLiteral("Freeform Divider (বণ্টন)"), QStringLiteral("lm-to-freeform"),
        [&state] { sendToFreeform(state); },
        d.fromFreeform
            ? buttonStyle(QStringLiteral("#059669"), QStringLiteral("white"), orangeOutline)
            : buttonStyle(QStringLiteral("#FFF7ED"), QStringLiteral("#C2410C"), orangeOutline)));
    const QString plain =
        buttonStyle(QStringLiteral("white"), QStringLiteral("#334155"), QStringLiteral("#CBD5E1"));
    wrap->addWidget(actionButton(
        QStringLiteral("আনুপাতিক বন্টন"), QStringLiteral("lm-proportional"),
        [&state] { openProportionalDivision(state); }, plain));
    wrap->addWidget(actionButton(
        d.exactView ? QStringLiteral("আনুমানিক চিত্র দেখুন") : QStringLiteral("বাস্তব চিত্র দেখুন"),
        QStringLiteral("lm-toggle-view"), [&state] { toggleExactView(state); }, plain));
    // The colour switch is offered in the exact view only. Toggling the view changes the
    // signature, so the rebuild adds or removes this button.
    if (d.exactView) {
        wrap->addWidget(actionButton(
            d.showColors ? QStringLiteral("কালার অফ করুন") : QStringLiteral("কালার অন করুন"),
            QStringLiteral("lm-toggle-color"), [&state] { toggleColours(state); }, plain));
    }
    wrap->addWidget(actionButton(
        QStringLiteral("ছবি সেভ করুন"), QStringLiteral("lm-save-image"),
        [&state] { saveLandFigurePicture(state); }, plain));
    return row;
}

// Needs a solved document: the result is read without a check, and rebuild() calls this only when
// there is one.
QWidget* resultCard(LandMeasureState& state, double textScale) {
    const double area = state.document().result->area;
    auto* frame = card(QStringLiteral("lm-results"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout();
    heading->addWidget(
        resultText(QStringLiteral("চূড়ান্ত ফলাফল"),
                   QStringLiteral("font-size: 17px; font-weight: 800; color: #0F172A;")),
        1);
    auto* back = new QPushButton(glyphIcon(KitGlyph::back, QColor(0x4F, 0x46, 0xE5), 18),
                                 QStringLiteral("পরিমাপ এডিট"));
    back->setObjectName(QStringLiteral("lm-back-inputs"));
    back->setFlat(true);
    QObject::connect(back, &QPushButton::clicked, back, [&state] { state.backToInputs(); });
    heading->addWidget(back);
    column->addLayout(heading);

    auto* total = new QFrame();
    total->setObjectName(QStringLiteral("lm-total-box"));
    total->setStyleSheet(
        QStringLiteral("#lm-total-box { background: #E7F7F0; border: 1px solid "
                       "#A7F3D0; border-radius: 16px; }"));
    auto* totalColumn = new QVBoxLayout(total);
    totalColumn->setContentsMargins(12, 12, 12, 12);
    const auto centred = [](QLabel* label) {
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    totalColumn->addWidget(centred(resultText(
        QStringLiteral("মোট জমির পরিমাণ"), QStringLiteral("color: #065F46; font-weight: 700;"))));
    // The full size is 30 pixels; a long total shrinks to stay on one line.
    auto* sqft = new FitLabel(q(landAreaText(area)), 30);
    // Holds no font property on purpose of the fit: a font size in the style sheet would take
    // precedence over the one FitLabel sets.
    sqft->setStyleSheet(QStringLiteral("color: #064E3B; background: transparent;"));
    sqft->setObjectName(QStringLiteral("lm-total-sqft"));
    totalColumn->addWidget(sqft);
    totalColumn->addWidget(
        centred(resultText(QStringLiteral("বর্গফুট"), QStringLiteral("color: #065F46;"))));
    column->addWidget(total);

    column->addWidget(
        resultText(QStringLiteral("অন্যান্য এককে:"),
                   QStringLiteral("color: #334155; font-weight: 700; border-left: 4px "
                                  "solid #4F46E5; padding-left: 8px;")));

    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    // Larger text gets taller cards. At text scale 1 the ratio is 2.1, at 1.5 it is 1.4, so a card
    // 210 wide grows from 100 to 150 high. Scales below 1 count as 1 and those above 3 as 3, which
    // keeps the ratio between 0.7 and 2.1.
    const double ratio = 2.1 / std::clamp(textScale, 1.0, 3.0);
    int position = 0;
    for (const LandAreaUnit& unit : kLandAreaUnits) {
        auto* unitCard = new RatioCard(ratio);
        unitCard->setObjectName(QStringLiteral("lm-unit-card"));
        unitCard->setStyleSheet(
            QStringLiteral("#lm-unit-card { background: #F8FAFC; border: 1px "
                           "solid #E2E8F0; border-radius: 12px; }"));
        auto* unitColumn = new QVBoxLayout(unitCard);
        unitColumn->setContentsMargins(10, 8, 10, 8);
        auto* label = resultText(QString::fromUtf8(unit.label), QStringLiteral("color: #475569;"));
        // Room for two lines of the unit's name and 2 pixels more, so a long name can't push the
        // value out of the card.
        label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
        unitColumn->addWidget(label);
        // The first unit of the table gets the accent colour by its position, so reordering
        // kLandAreaUnits moves the highlight too.
        const bool decimal = position == 0;
        auto* value = resultText(
            q(landAreaText(area / unit.squareFeet)),
            decimal ? QStringLiteral("color: #4F46E5; font-size: 18px; font-weight: 800;")
                    : QStringLiteral("color: #0F172A; font-size: 18px; font-weight: 800;"));
        value->setObjectName(QString::fromUtf8(unit.key));
        unitColumn->addWidget(value);
        // Two columns filled row by row: position 2 lands in row 1, column 0, and position 3
        // beside it.
        grid->addWidget(unitCard, position / 2, position % 2);
        ++position;
    }
    column->addLayout(grid);
    return frame;
}

// Takes the document alone, because the chips are for reading and have no actions. Their order and
// selection come from givenMeasurementChips.
QWidget* measurementsCard(const LandMeasureDocument& d) {
    auto* frame = card(QStringLiteral("lm-given"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 16);
    column->addWidget(
        resultText(QStringLiteral("আপনার প্রদত্ত পরিমাপসমূহ"),
                   QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;")));
    auto* chips = new QWidget();
    auto* wrap = new kit::WrapLayout(chips, 8, 8, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    int i = 0;
    for (const MeasurementChip& chip : givenMeasurementChips(d)) {
        auto* label = new QLabel(q(chip.text()));
        // Numbered by place in the list, so the names run on without gaps even where a side was
        // left out.
        label->setObjectName(QStringLiteral("lm-given-%1").arg(i++));
        switch (chip.style) {
            case MeasurementChipStyle::chord:
                label->setStyleSheet(
                    QStringLiteral("color: #3B82F6; background: white; border: "
                                   "1px solid #BFDBFE; border-radius: 10px; "
                                   "padding: 5px 9px;"));
                break;
            case MeasurementChipStyle::diagonal:
                label->setStyleSheet(
                    QStringLiteral("color: #1E1B4B; background: #EEF0FF; border: "
                                   "1px solid #C7D2FE; border-radius: 10px; "
                                   "padding: 5px 9px;"));
                break;
            case MeasurementChipStyle::side:
                label->setStyleSheet(
                    QStringLiteral("color: #4F46E5; background: white; border: "
                                   "1px solid #E2E8F0; border-radius: 10px; "
                                   "padding: 5px 9px;"));
                break;
        }
        wrap->addWidget(label);
    }
    column->addWidget(chips);
    return frame;
}

// Turns the result's steps into widgets in their stored order. Like resultCard it reads the result
// unchecked and relies on rebuild() for that.
QWidget* stepsCard(LandMeasureState& state) {
    const LandMeasureDocument& d = state.document();
    auto* frame = card(QStringLiteral("lm-steps-card"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 14, 16, 16);
    // The layout adds no spacing of its own; each kind of step adds the gap it needs after itself.
    column->setSpacing(0);
    auto* heading = new QHBoxLayout();
    heading->addWidget(
        resultText(QStringLiteral("ধাপে ধাপে হিসাবের বিবরণ"),
                   QStringLiteral("font-size: 15px; font-weight: 800; color: #0F172A;")),
        1);
    auto* print = new QPushButton(QStringLiteral("প্রিন্ট রিপোর্ট"));
    print->setObjectName(QStringLiteral("lm-print"));
    QObject::connect(print, &QPushButton::clicked, print, [&state] { showLandReportSheet(state); });
    heading->addWidget(print);
    column->addLayout(heading);
    column->addSpacing(8);
    column->addWidget(
        resultText(QStringLiteral("নিচের কার্ডে ক্লিক করলে বিস্তারিত দেখাবে।"),
                   QStringLiteral("color: #475569; background: #F1F5F9; border-radius: 8px; "
                                  "padding: 8px;")));
    column->addSpacing(10);

    for (const LandStep& step : d.result->steps) {
        switch (step.kind) {
            case LandStepKind::header:
                column->addSpacing(6);
                column->addWidget(resultText(q(step.title),
                                             QStringLiteral("font-size: 15px; font-weight: 800;")));
                column->addSpacing(8);
                break;
            case LandStepKind::text:
            {
                // A paragraph whose lines stand one and a half type sizes (15) apart.
                auto* paragraph = resultText(
                    QStringLiteral("<p style=\"line-height: 22.5px; margin: 0;\">%1</p>")
                        .arg(q(step.title).toHtmlEscaped()),
                    QStringLiteral("font-size: 15px;"));
                paragraph->setTextFormat(Qt::RichText);
                paragraph->setObjectName(QStringLiteral("lm-step-text"));
                column->addWidget(paragraph);
                column->addSpacing(10);
            }
                break;
            case LandStepKind::triangle:
            case LandStepKind::quad:
            case LandStepKind::curve: {
                const std::string kind = stepKindText(step.kind);
                // Kind and index identify the step for the later lookup. The callback keeps these
                // values and not a reference to the step, which a new calculation could replace.
                const int index = step.partIndex.value_or(0);
                QWidget* stepCard = buildStepCard(
                    step, [&state, kind, index] { state.openPartDetail(kind, index); });
                stepCard->setObjectName(q("lm-step-" + kind + "-" + std::to_string(index)));
                column->addWidget(stepCard);
                column->addSpacing(10);
                break;
            }
            case LandStepKind::total: {
                auto* total = new QFrame();
                total->setObjectName(QStringLiteral("lm-step-total"));
                total->setStyleSheet(
                    QStringLiteral("#lm-step-total { background: #ECFDF5; border: "
                                   "1px solid #A7F3D0; border-radius: 12px; }"));
                auto* row = new QHBoxLayout(total);
                row->setContentsMargins(12, 10, 12, 10);
                const QString style = QStringLiteral("color: #065F46; font-weight: 800;");
                row->addWidget(resultText(q(step.title), style), 1);
                auto* result = resultText(q(step.result), style);
                result->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                row->addWidget(result);
                column->addWidget(total);
                break;
            }
        }
    }
    return frame;
}

class LandResultPage : public QScrollArea {
  public:
    explicit LandResultPage(LandMeasureState& state) : state_(state) {
        setObjectName(QStringLiteral("lm-panel-result"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Builds the first content before listening, so signature_ is already set when the first
        // change arrives.
        rebuild();
        changes_ = state_.changes().listen([this] {
            // Changes arriving in another phase are ignored, so the page isn't rebuilt while the
            // document is back at the inputs. In the result phase an equal signature skips the
            // work, for example when only the selected part changed.
            if (state_.document().phase == LandPhase::result &&
                resultCardSignature(state_) != signature_)
                rebuild();
        });
    }

  private:
    void rebuild() {
        signature_ = resultCardSignature(state_);
        // Read before the old content is taken out and put back at the end, so toggling the view
        // or colours doesn't throw the reader back to the top.
        const int scroll = verticalScrollBar()->value();
        auto* content = new QWidget();
        content->setObjectName(QStringLiteral("lm-panel-result-content"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(14, 4, 14, 28);
        column->setSpacing(12);
        // The guard the result and steps cards depend on. Without a result the page holds just the
        // stretch.
        if (state_.document().result) {
            const double textScale = framework::mediaSettingsOf(this).textScale;
            column->addWidget(actionRow(state_));
            column->addWidget(resultCard(state_, textScale));
            column->addWidget(measurementsCard(state_.document()));
            column->addWidget(stepsCard(state_));
        }
        column->addStretch(1);
        // The rebuild is often started by a button inside the old content, whose click handler is
        // still running. Deleting it later, from the event loop, lets that handler return first.
        if (QWidget* old = takeWidget()) old->deleteLater();
        setWidget(content);
        verticalScrollBar()->setValue(scroll);
    }

    LandMeasureState& state_;
    std::string signature_;
    // The listener captures this, so its handle is kept with the page. As the last member it is
    // destroyed first, while signature_ and the rest still exist.
    framework::ListenerHandle changes_;
};

// The first part step of the result with the kind text and index.
const LandStep* findPartStep(const LandMeasureDocument& d, const std::string& kind, int index) {
    if (!d.result) return nullptr;
    // The counterpart of stepKindText for the three part kinds. Any other text counts as a curve.
    const LandStepKind wanted = kind == "triangle" ? LandStepKind::triangle
                                : kind == "quad"   ? LandStepKind::quad
                                                   : LandStepKind::curve;
    for (const LandStep& step : d.result->steps) {
        // partIndex is optional, and an empty one equals no number, so a step without an index is
        // not found.
        if (step.kind == wanted && step.partIndex == index) return &step;
    }
    return nullptr;
}

}  // namespace

// Rounds to three decimals before formatting: 1000 square feet at 435.6 per unit is 2.29568...,
// which is shown as 2.296 in Bengali digits.
std::string landAreaText(double value) {
    return groupedBengaliNumber(roundToDecimals(3, value));
}

std::string MeasurementChip::text() const {
    return label + "  " + bengaliTwoDecimals(length) + " ফুট";
}

// Lists the lengths the calculation used, sides in corner order and then diagonals. A length that
// is missing or zero gets no chip.
std::vector<MeasurementChip> givenMeasurementChips(const LandMeasureDocument& d) {
    std::vector<MeasurementChip> chips;
    const int n = d.cornerCount();
    for (int i = 0; i < n; ++i) {
        const auto used = d.usedSides.find(sideKey(i));
        if (used == d.usedSides.end() || used->second == 0) continue;
        const auto curve = d.curves.find(i);
        const double height = inputValue(d.inputs, curveKey(i));
        // A side counts as curved when the document holds a curve with a non-zero sagitta for it
        // and the height field holds a non-zero number. The NaN test is needed because NaN
        // compares unequal to zero and would otherwise pass as a height.
        const bool curved = curve != d.curves.end() && curve->second.sagitta != 0 &&
                            !std::isnan(height) && height != 0;
        if (curved) {
            // The modulo closes the figure: with four corners, side 3 runs from corner 3 to (3 +
            // 1) % 4 = 0. The length is that of the straight chord and not of the arc.
            chips.push_back({"সোজা জ্যা " + cornerLetter(i) + cornerLetter((i + 1) % n),
                             used->second, MeasurementChipStyle::chord});
        } else {
            chips.push_back({"বাহু " + cornerLetter(i), used->second, MeasurementChipStyle::side});
        }
    }
    for (const DiagonalInput& diagonal : d.diagonalsToMeasure()) {
        const auto used = d.usedDiagonals.find(diagonal.key);
        if (used == d.usedDiagonals.end() || used->second == 0) continue;
        chips.push_back({"কর্ণ (" + cornerLetter(diagonal.from) + cornerLetter(diagonal.to) + ")",
                         used->second, MeasurementChipStyle::diagonal});
    }
    return chips;
}

std::string stepKindText(LandStepKind kind) {
    switch (kind) {
        case LandStepKind::triangle:
            return "triangle";
        case LandStepKind::quad:
            return "quad";
        case LandStepKind::curve:
            return "curve";
        // Headers, texts and totals have no kind text, as they can't be opened in detail.
        default:
            return {};
    }
}

QWidget* buildStepCard(const LandStep& step, std::function<void()> onTap) {
    // An empty callback gives a plain frame without the hand cursor or click handling; the detail
    // sheet shows its card this way. The result has no parent, so the caller has to put it into a
    // layout.
    QFrame* frame = onTap ? new TappableCard(std::move(onTap)) : new QFrame();
    const bool curve = step.kind == LandStepKind::curve;
    frame->setObjectName(QStringLiteral("lm-step-card"));
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; "
                                        "border-radius: 14px; }")
                             .arg(frame->objectName(),
                                  curve ? QStringLiteral("#FEE2E2") : QStringLiteral("#E2E8F0")));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);

    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    if (step.color) {
        auto* dot = new QLabel();
        dot->setObjectName(QStringLiteral("lm-step-dot"));
        dot->setFixedSize(13, 13);
        // fromRgba keeps the alpha byte and HexArgb writes it first, the order Qt style sheets
        // read. A colour of 0xFF4F46E5 becomes "#ff4f46e5".
        dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                               .arg(QColor::fromRgba(*step.color).name(QColor::HexArgb)));
        head->addWidget(dot);
    }
    auto* title = resultText(q(step.title), QStringLiteral("font-weight: 800; color: #0F172A;"));
    title->setObjectName(QStringLiteral("lm-step-title"));
    head->addWidget(title, 1);
    column->addLayout(head);

    // The mark is part of the text in step.lines and is swapped for a drawn icon below. The prefix
    // is 4 bytes in UTF-8, three for the tick and one for the space, and size() counts these
    // bytes, so the cut falls on a character boundary.
    static const std::string kCheck = "✓ ";
    for (const std::string& line : step.lines) {
        if (line.starts_with(kCheck)) {
            auto* row = new QHBoxLayout();
            auto* tick = new QLabel();
            tick->setObjectName(QStringLiteral("lm-step-check"));
            tick->setPixmap(namedFontIcon("check", QColor(0x05, 0x96, 0x69), 16).pixmap(16, 16));
            tick->setFixedSize(16, 16);
            row->addWidget(tick, 0, Qt::AlignTop);
            auto* rest =
                resultText(q(line.substr(kCheck.size())), QStringLiteral("color: #334155;"));
            rest->setObjectName(QStringLiteral("lm-step-checked"));
            row->addWidget(rest, 1);
            column->addLayout(row);
        } else {
            auto* plain = resultText(q(line), QStringLiteral("color: #334155;"));
            plain->setObjectName(QStringLiteral("lm-step-line"));
            column->addWidget(plain);
        }
    }
    // A step may come without a result line, in which case the card ends after its formula lines.
    if (!step.result.empty()) {
        static const std::string kArrow = "▶ ";
        // Just the leading mark is exchanged: "▶ 120" is shown as "→ 120", and text without the
        // mark is left as it is.
        const std::string result = step.result.starts_with(kArrow)
                                       ? "→ " + step.result.substr(kArrow.size())
                                       : step.result;
        auto* label = resultText(
            q(result), QStringLiteral("font-weight: 800; color: %1;")
                           .arg(curve ? QStringLiteral("#DC2626") : QStringLiteral("#4F46E5")));
        label->setObjectName(QStringLiteral("lm-step-result"));
        column->addWidget(label);
    }
    return frame;
}

QWidget* buildLandResultStep(LandMeasureState& state) {
    return new LandResultPage(state);
}

// Runs the calculation in one go on the calling thread. The order matters: the undo copy has to be
// taken before document_.calculate() changes the document, and is dropped again if that fails.
void LandMeasureState::calculate() {
    // Takes the focus from a field that is still being edited, so its focus-out handling runs
    // before the inputs are read. Focus outside this screen is left alone.
    if (QWidget* focused = QApplication::focusWidget();
        focused && screen() && screen()->isAncestorOf(focused))
        focused->clearFocus();
    pushUndo();
    setCalculating(true);
    std::optional<LandCalculationIssue> issue = document_.calculate();
    setCalculating(false);
    // Noted before the issue is moved away. Passing it on in both cases also clears the message of
    // an earlier failure, since a success hands over an empty optional.
    const bool failed = issue.has_value();
    setIssue(std::move(issue));
    setSelectedPart(std::nullopt);
    if (!failed) {
        // A new result starts with the figure unzoomed and centred on its default place; after a
        // failure the user's view stays as it was.
        setZoom(1);
        setPan(QPointF(0, 0));
    } else if (!undoStack_.empty()) {
        // A failed calculation leaves no undo step.
        undoStack_.pop_back();
    }
    markChanged();
}

// Changes the phase and keeps the result in the document. The undo step is taken first, so undo
// leads back to the result page.
void LandMeasureState::backToInputs() {
    pushUndo();
    document_.phase = LandPhase::input;
    setSelectedPart(std::nullopt);
    markChanged();
}

framework::Future<void> LandMeasureState::openPartDetail(const std::string& kind, int index) {
    const LandStep* found = findPartStep(document_, kind, index);
    if (!found || !mounted() || !screen()) return framework::readyFuture();
    // A copy, because the sheet stays open after this function returns and the document's steps
    // may be replaced meanwhile.
    const LandStep step = *found;
    // The highlighted part belongs to the exact, coloured figure, so both flags are switched on.
    // This is a change of view and takes no undo step.
    document_.exactView = true;
    document_.showColors = true;
    // Follows the same rule as findPartStep, so the highlight names the kind of the step that was
    // found.
    const std::string selectedKind =
        kind == "triangle" || kind == "quad" ? kind : std::string("curve");
    setSelectedPart(LandSelectedPart{selectedKind, index});
    shown();

    framework::BottomSheetOptions options;
    options.key = QStringLiteral("lm-detail-sheet");
    options.fullHeight = true;
    const int windowHeight = screen()->window() ? screen()->window()->height() : screen()->height();
    // Copied after the view flags are set, so the diagram sees them. It keeps drawing this state
    // of the document however the live one changes.
    const LandMeasureDocument snapshot = document_;
    // Without a navigator above the screen no sheet can open: the highlight is taken back.
    framework::Future<std::any> closed;
    try {
        closed = framework::showAppBottomSheet(
            screen(),
            [step, snapshot, windowHeight](QWidget* parent) -> QWidget* {
                auto* sheet = new QScrollArea(parent);
                sheet->setObjectName(QStringLiteral("lm-detail"));
                sheet->setFrameShape(QFrame::NoFrame);
                sheet->setWidgetResizable(true);
                sheet->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                // At most eight tenths of the window: 640 of 800. The floor of 200 matters for
                // very low windows, where 240 would give 192.
                sheet->setMaximumHeight(std::max(200, windowHeight * 8 / 10));
                auto* content = new QWidget();
                auto* column = new QVBoxLayout(content);
                column->setContentsMargins(16, 8, 16, 16);
                column->setSpacing(10);
                auto* heading = new QHBoxLayout();
                heading->addWidget(resultText(QStringLiteral("খন্ড হিসাবের বিস্তারিত"),
                                              QStringLiteral("font-size: 16px; font-weight: 800;")),
                                   1);
                auto* close = new QPushButton(QStringLiteral("বন্ধ করুন"));
                close->setObjectName(QStringLiteral("lm-detail-close"));
                close->setFlat(true);
                close->setStyleSheet(QStringLiteral("color: #DC2626; font-weight: 700;"));
                QObject::connect(close, &QPushButton::clicked, close, [close] {
                    // Looked up at the click, from the button's own place in the widget tree. If
                    // there is no navigator the click does nothing.
                    if (framework::Navigator* navigator = framework::Navigator::maybeOf(close))
                        navigator->pop();
                });
                heading->addWidget(close);
                column->addLayout(heading);
                auto* diagram = new LandPartDiagram(snapshot, step);
                diagram->setObjectName(QStringLiteral("lm-detail-diagram"));
                diagram->setFixedHeight(220);
                column->addWidget(diagram);
                column->addWidget(buildStepCard(step));
                sheet->setWidget(content);
                // A short detail gets its full height plus 8 pixels and needs no scrolling; a long
                // one is held at the maximum set above and scrolls.
                sheet->setMinimumHeight(
                    std::min(content->sizeHint().height() + 8, sheet->maximumHeight()));
                return sheet;
            },
            options);
    } catch (const std::logic_error&) {
        setSelectedPart(std::nullopt);
        return framework::readyFuture();
    }
    // The highlight is cleared when the sheet's future completes, so this doesn't depend on the
    // close button being the way out.
    return closed.then(guarded([this](const std::any&) { setSelectedPart(std::nullopt); }));
}

}  // namespace quillmark::landmeasure
