/*
 * Builds the method block of the input step: a row of strategy chips, an explanation of the chosen
 * strategy and, for the formula and diagonal strategies, the controls for choosing diagonals. The
 * widgets take what they show from the document while they are being built and keep no copy to
 * update later. Clicks go back to the state, mostly as edits passed to applyEdit, while the help
 * toggle sets its flag and calls markChanged itself. The click handlers hold the state by
 * reference, so it must outlive the widgets.
 */
#include "tools/land_measurement/lm_method_step.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/frame/wrap_layout.h"
#include "shell/icons/font_icon.h"
#include "tools/land_measurement/lm_curve_input.h"
#include "tools/land_measurement/lm_qt_text.h"
#include "tools/land_measurement/lm_screen.h"

namespace quillmark::landmeasure {

namespace {

// The cast picks one overload; a std::size_t converts equally well to the integer and real ones,
// which would make the call ambiguous.
std::string bn(std::size_t value) {
    return toBengaliDigits(static_cast<std::int64_t>(value));
}

// The strong colours are accents for chips and card titles, the pale ones card backgrounds. On the
// manual diagonal cards green marks a ready arrangement, while amber or blue marks one that still
// needs diagonals.
const QColor kGreen(0x05, 0x96, 0x69);
const QColor kIndigo(0x4F, 0x46, 0xE5);
const QColor kPink(0xDB, 0x27, 0x77);
const QColor kAmber(0xB4, 0x53, 0x09);
const QColor kSlate(0x47, 0x55, 0x69);
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kPaleGreen(0xEC, 0xFD, 0xF5);
const QColor kPaleAmber(0xFF, 0xFB, 0xEB);
const QColor kPaleBlue(0xEF, 0xF6, 0xFF);
const QColor kPaleGrey(0xF8, 0xFA, 0xFC);

// These strategies share addFormulaItems, which tells them apart by its own brahmagupta flag. A
// further formula strategy would need its own texts there as well as an entry here.
bool isFormula(LandStrategy strategy) {
    return strategy == LandStrategy::brahmagupta || strategy == LandStrategy::average;
}

QString rgba(const QColor& colour, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(alpha, 0, 'f', 2);
}

// The label is created without a parent, so the caller has to put it into a layout that takes it
// over. An empty object name leaves the label unnamed.
QLabel* bodyText(const std::string& text, const QString& objectName = {}) {
    auto* label = new QLabel(q(text));
    label->setWordWrap(true);
    label->setStyleSheet(
        QStringLiteral("color: #334155; font-size: 12px; background: transparent;"));
    if (!objectName.isEmpty()) label->setObjectName(objectName);
    return label;
}

// Runs an edit through the screen's change protocol.
std::function<void()> edit(LandMeasureState& state, LandMeasureState::Edit change) {
    // The change is stored in the handler and can run on many clicks, so whatever it captures must
    // stay valid; the edits here capture their strategy or entry by value.
    return [&state, change = std::move(change)] { state.applyEdit(change); };
}

// The result for edits that have no text to hand back to applyEdit. Calling it gives such lambdas
// the same optional string type as the edits that do return one.
std::optional<std::string> none() {
    return std::nullopt;
}

// The undo and reset buttons placed at the right of the manual entry card, for both the formula
// and the diagonal strategies. The returned row has no parent until buildInfoCard adds it to the
// card's layout.
QWidget* manualDiagonalTools(LandMeasureState& state) {
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* undo = new QToolButton();
    undo->setObjectName(QStringLiteral("lm-manual-undo"));
    undo->setIcon(namedFontIcon("undo", QColor(0x33, 0x41, 0x55), 20));
    undo->setIconSize(QSize(20, 20));
    undo->setToolTip(QStringLiteral("Undo"));
    undo->setFixedSize(36, 36);
    // The undo edit passes on the text the document returns, whereas the reset below returns none.
    // The button is also the connection's context object, so the handler goes away with it.
    QObject::connect(undo, &QToolButton::clicked, undo,
                     edit(state, [](LandMeasureDocument& d) -> std::optional<std::string> {
                         return d.undoManualDiagonal();
                     }));
    auto* reset = new QPushButton(QStringLiteral("রিসেট"));
    reset->setObjectName(QStringLiteral("lm-manual-reset"));
    reset->setFlat(true);
    QObject::connect(reset, &QPushButton::clicked, reset, edit(state, [](LandMeasureDocument& d) {
                         d.resetManualDiagonals();
                         return none();
                     }));
    layout->addWidget(undo);
    layout->addWidget(reset);
    return row;
}

// The two entry chips; the hand-picked one shows its design icon where `manualIcon` is set.
QWidget* entryChips(LandMeasureState& state, const QString& patternLabel, bool manualIcon) {
    // Which chip is selected is decided here from the current entry. When the entry is neither
    // manual nor pattern, both chips are unselected and the callers show a card that asks for a
    // choice.
    const auto& d = state.document();
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Builds one click handler per entry; the result of setDiagonalEntry is handed through to
    // applyEdit rather than dropped.
    const auto chooser = [&state](LandDiagonalEntry entry) {
        return edit(state, [entry](LandMeasureDocument& document) {
            return document.setDiagonalEntry(entry);
        });
    };
    auto* manual = new LandOptionChip(
        QStringLiteral("নিজে কর্ণ দিন"), {}, kGreen, d.entry == LandDiagonalEntry::manual,
        chooser(LandDiagonalEntry::manual), nullptr, manualIcon ? "design_services" : nullptr);
    manual->setObjectName(QStringLiteral("lm-entry-manual"));
    auto* pattern =
        new LandOptionChip(patternLabel, {}, kIndigo, d.entry == LandDiagonalEntry::pattern,
                           chooser(LandDiagonalEntry::pattern), nullptr, "category");
    pattern->setObjectName(QStringLiteral("lm-entry-pattern"));
    layout->addWidget(manual, 1);
    layout->addWidget(pattern, 1);
    return row;
}

// The direction is known only when a button is pressed, so the edit is made inside the returned
// function instead of with edit(). Both pattern cyclers use it, and the document decides what
// stepping past either end does.
std::function<void(int)> triangulationStepper(LandMeasureState& state) {
    return [&state](int step) {
        state.applyEdit([step](LandMeasureDocument& d) {
            d.stepTriangulation(step);
            return none();
        });
    };
}

// One quadrilateral and two triangles read "১ চতুর্ভুজ + ২ ত্রিভুজ"; a count of zero is written
// out too.
std::string partCounts(const LandTriangulation& t) {
    return bn(t.quadrilaterals.size()) + " চতুর্ভুজ + " + bn(t.triangles.size()) + " ত্রিভুজ";
}

// The four-cornered methods: the formula card, the entry chips and the card of the entry.
void addFormulaItems(LandMeasureState& state, QVBoxLayout* column) {
    const auto& d = state.document();
    const bool brahmagupta = d.strategy == LandStrategy::brahmagupta;

    auto* help = new QToolButton();
    help->setObjectName(QStringLiteral("lm-quad-help"));
    help->setIcon(namedFontIcon("question_mark", QColor(0xB4, 0x53, 0x09), 20));
    help->setIconSize(QSize(20, 20));
    help->setToolTip(QStringLiteral("পদ্ধতির ব্যবহারবিধি"));
    help->setFixedSize(32, 32);
    // Opening the help is not an edit of the measurements' method, so it goes through
    // toggleMethodHelp instead of edit().
    QObject::connect(help, &QToolButton::clicked, help, [&state] { toggleMethodHelp(state); });
    std::vector<QWidget*> helpItems;
    // The help text exists only while the flag is set; with the flag clear the card gets an empty
    // list and shows just its title and the button.
    if (d.methodHelpOpen) {
        helpItems.push_back(
            bodyText(brahmagupta ? "ব্রহ্মগুপ্ত: চারটি শীর্ষ একই বৃত্তে থাকলে A = √((s−a)(s−b)(s−c)(s−d)) "
                                   "নির্ভুল। সাধারণ চতুর্ভুজে কর্ণ/কোণ পদ্ধতি বেশি নির্ভরযোগ্য।"
                                 : "গড়: A ≈ ((a+c)/2) × ((b+d)/2)। প্রায় আয়তাকার জমির দ্রুত আনুমানিক "
                                   "হিসাব; irregular বা skew shape-এ কর্ণ/কোণ ব্যবহার করুন।",
                     QStringLiteral("lm-quad-help-text")));
    }
    column->addWidget(buildInfoCard(brahmagupta ? QStringLiteral("শুধু বৃত্তীয় চতুর্ভুজে নির্ভুল।")
                                                : QStringLiteral("অনিয়মিত চতুর্ভুজে ত্রুটি হতে পারে।"),
                                    kAmber, kPaleAmber, help, helpItems));

    column->addWidget(entryChips(state, QStringLiteral("কর্ণ প্যাটার্ন"), true));

    if (d.entry == LandDiagonalEntry::manual) {
        // The triangulation may be absent, so it is tested before its complete flag is read.
        // Without one the card counts 0 open parts; with an incomplete one it shows the number of
        // parts that still need diagonals.
        const auto chosen = d.chosenDiagonalTriangulation();
        const bool ready = chosen && chosen->complete;
        const std::string title =
            ready ? partCounts(*chosen) + " প্রস্তুত"
                  : bn(chosen ? chosen->openParts.size() : 0) + "টি অংশে আরও কর্ণ দিন";
        const std::string body = std::string("৩ বাহু = হেরন · ৪ বাহু = ") +
                                 (brahmagupta ? "ব্রহ্মগুপ্ত" : "গড়") + "। কর্ণ মুছতে long press করুন।";
        column->addWidget(buildInfoCard(q(title), ready ? kGreen : kAmber,
                                        ready ? kPaleGreen : kPaleAmber, manualDiagonalTools(state),
                                        {bodyText(body)}));
    } else if (d.entry == LandDiagonalEntry::pattern) {
        // At least 1, so that an empty list reads "১/১" and not "১/০". Since the cycler is enabled
        // only above 1, it stays visible but disabled when there is nothing to switch to.
        const std::size_t count = std::max<std::size_t>(d.triangulations.size(), 1);
        // The stored index counts from 0 and the label from 1, so index 2 of 5 patterns shows as
        // "৩/৫".
        const std::string label = "অটো " + bn(static_cast<std::size_t>(d.triangulationIndex) + 1) +
                                  "/" + bn(count) + " · " + partCounts(d.currentTriangulation());
        column->addWidget(buildPatternCycler(QStringLiteral("lm-hybrid-cycle"), q(label), count > 1,
                                             triangulationStepper(state)));
    } else {
        column->addWidget(buildInfoCard(
            QStringLiteral("নিজে section বানান অথবা অটো কর্ণ প্যাটার্ন নিন।"), kSlate, kPaleGrey));
    }
}

// The diagonal method on four or more corners: entry chips and the card of the entry.
void addDiagonalItems(LandMeasureState& state, QVBoxLayout* column) {
    const auto& d = state.document();
    const int n = d.cornerCount();
    column->addWidget(entryChips(state, QStringLiteral("প্যাটার্ন সিলেক্ট করুন"), false));

    if (d.entry == LandDiagonalEntry::manual) {
        // Two separate questions: whether the manual diagonals are complete, and whether the
        // diagonals chosen so far already suit a quadrilateral formula. The second passes the
        // average strategy explicitly, because the document's own strategy is diagonal here, and
        // uses only the complete flag of the answer.
        const bool complete = d.manualDiagonalsComplete();
        const auto formula = d.chosenDiagonalTriangulation(LandStrategy::average);
        const bool ready = formula && formula->complete;
        // Splitting n corners into triangles takes n - 3 diagonals: with 6 corners and 1 chosen, 2
        // remain. The cast keeps the subtraction signed, so a surplus becomes a negative number
        // that is raised to 0 instead of wrapping round.
        const int left = std::max(0, n - 3 - static_cast<int>(d.manualIds.size()));
        // Completeness is tested first, so an arrangement that is both complete and ready for a
        // formula gets the title for a complete one.
        const QString title =
            complete ? QStringLiteral("কর্ণ ব্যবস্থা সম্পূর্ণ")
            : ready ? QStringLiteral("Formula section প্রস্তুত")
                    : q("Point-to-point / Point-to-Edge · বাকি " + toBengaliDigits(left) + "টি");
        std::vector<QWidget*> items;
        // The advice and the formula chips appear only while the arrangement is incomplete;
        // afterwards the card holds just its title and the undo and reset tools. Being ready for a
        // formula changes the wording of the advice, not whether the chips are there.
        if (!complete) {
            items.push_back(bodyText(
                ready ? "ক্ষেত্রফলের সূত্র নির্বাচন করুন। কর্ণ মুছতে long press করুন।"
                      : "বাহুতে point না থাকলে touch করুন। ভুল কর্ণ Undo বা long press করে মুছুন।"));
            auto* formulas = new QWidget();
            auto* row = new QHBoxLayout(formulas);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            // Unlike the strategy chips at the top, these call useQuadFormula and not
            // chooseStrategy, so the two paths can treat the diagonals already given differently.
            const auto use = [&state](LandStrategy strategy) {
                return edit(state, [strategy](LandMeasureDocument& document) {
                    document.useQuadFormula(strategy);
                    return none();
                });
            };
            // Both formula chips pass true where the other chips pass whether they are the current
            // choice, so neither stands out as selected.
            auto* brahmagupta = new LandOptionChip(QStringLiteral("ব্রহ্মগুপ্ত সূত্র"), {}, kGreen, true,
                                                   use(LandStrategy::brahmagupta));
            brahmagupta->setObjectName(QStringLiteral("lm-use-brahmagupta"));
            auto* average = new LandOptionChip(QStringLiteral("গড় সূত্র"), {}, kPink, true,
                                               use(LandStrategy::average));
            average->setObjectName(QStringLiteral("lm-use-average"));
            row->addWidget(brahmagupta, 1);
            row->addWidget(average, 1);
            items.push_back(formulas);
        }
        column->addWidget(buildInfoCard(title, complete || ready ? kGreen : kBlue,
                                        complete || ready ? kPaleGreen : kPaleBlue,
                                        manualDiagonalTools(state), items));
    } else if (d.entry == LandDiagonalEntry::pattern) {
        // With a single pattern or none nothing is added at all, unlike in addFormulaItems, where
        // the cycler remains as a disabled row that also reports the part counts.
        if (d.triangulations.size() > 1) {
            const std::string label = "কর্ণের প্যাটার্ন (" +
                                      bn(static_cast<std::size_t>(d.triangulationIndex) + 1) + "/" +
                                      bn(d.triangulations.size()) + ")";
            column->addWidget(buildPatternCycler(QStringLiteral("lm-pattern-cycle"), q(label), true,
                                                 triangulationStepper(state)));
        }
    } else {
        column->addWidget(
            buildInfoCard(QStringLiteral("কর্ণ দেওয়ার পদ্ধতি নির্বাচন করুন।"), kSlate, kPaleGrey));
    }
}

}  // namespace

// The corner count matters only for the two formula strategies: with exactly 4 corners the sides
// are enough, while any other count gets the text about splitting the outline with connecting
// diagonals.
std::string strategyExplanation(LandStrategy strategy, int cornerCount) {
    switch (strategy) {
        case LandStrategy::diagonal:
            return "প্রয়োজনীয় কর্ণ মেপে বাস্তব আকৃতি তৈরি হবে।";
        case LandStrategy::angle:
            return "সকল বাহু ও প্রস্তাবিত কোণগুলোর মান দিন।";
        case LandStrategy::unknown:
            return "কর্ণ মাপা না গেলে প্রস্তাবিত কোণাগুলোতে Tie-line-এর তিনটি মাপ দিন।";
        case LandStrategy::brahmagupta:
            return cornerCount == 4
                       ? "শুধু চার বাহুর মাপ দিন; কর্ণ বা কোণ লাগবে না।"
                       : "চতুর্ভুজ অংশে ব্রহ্মগুপ্ত ও অবশিষ্ট ত্রিভুজে হেরন; শুধু অংশ-সংযোগকারী কর্ণ দিন।";
        case LandStrategy::average:
            return cornerCount == 4
                       ? "শুধু চার বাহুর মাপ দিন; ফলটি আনুমানিক।"
                       : "চতুর্ভুজ অংশে গড় ও অবশিষ্ট ত্রিভুজে হেরন; শুধু অংশ-সংযোগকারী কর্ণ দিন।";
    }
    // Reached only by a value outside the listed strategies; the block then shows an empty
    // explanation.
    return {};
}

// Below four corners there is no quadrilateral for the formula strategies to work on, so they are
// left out. The order of the list is the order of the chips.
std::vector<LandStrategy> offeredStrategies(int cornerCount) {
    if (cornerCount < 4)
        return {LandStrategy::diagonal, LandStrategy::angle, LandStrategy::unknown};
    return {LandStrategy::diagonal, LandStrategy::angle, LandStrategy::unknown,
            LandStrategy::brahmagupta, LandStrategy::average};
}

// The first text is the chip's label and the second its smaller companion, which is empty except
// for the tie-line strategy.
std::pair<std::string, std::string> strategyChipTexts(LandStrategy strategy) {
    switch (strategy) {
        case LandStrategy::diagonal:
            return {"কর্ণ", ""};
        case LandStrategy::angle:
            return {"কোণ", ""};
        case LandStrategy::unknown:
            return {"জানা নেই", "Tie-line"};
        case LandStrategy::brahmagupta:
            return {"ব্রহ্মগুপ্ত", ""};
        case LandStrategy::average:
            return {"গড়", ""};
    }
    return {};
}

// Flips the flag directly and then reports the change; without markChanged whatever follows the
// state would not learn that the help was opened or closed.
void toggleMethodHelp(LandMeasureState& state) {
    state.document().methodHelpOpen = !state.document().methodHelpOpen;
    state.markChanged();
}

// Each button keeps its own copy of `step` and calls it with -1 for the previous pattern or 1 for
// the next. The cycler knows neither the index nor the count, so the label and `enabled` must come
// from the caller. The object names of the parts are built from `key`, as in
// "lm-pattern-cycle-prev".
QWidget* buildPatternCycler(const QString& key, const QString& label, bool enabled,
                            std::function<void(int)> step) {
    auto* row = new QWidget();
    row->setObjectName(key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const auto button = [&](const char* glyph, const QString& tooltip, const QString& suffix,
                            int direction) {
        auto* b = new QToolButton();
        b->setObjectName(key + suffix);
        // A disabled button shows its chevron faded.
        QIcon icon;
        icon.addPixmap(namedFontIcon(glyph, QColor(0x1E, 0x29, 0x3B), 22).pixmap(22, 22),
                       QIcon::Normal);
        icon.addPixmap(namedFontIcon(glyph, QColor(0xC0, 0xC7, 0xD2), 22).pixmap(22, 22),
                       QIcon::Disabled);
        b->setIcon(icon);
        b->setIconSize(QSize(22, 22));
        b->setToolTip(tooltip);
        b->setFixedSize(36, 36);
        b->setEnabled(enabled);
        QObject::connect(b, &QToolButton::clicked, b, [step, direction] {
            // An empty function is allowed; calling it unchecked would throw
            // std::bad_function_call.
            if (step) step(direction);
        });
        return b;
    };
    auto* text = new QLabel(label);
    text->setObjectName(key + QStringLiteral("-label"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-weight: 700; color: #1E293B;"));
    layout->addWidget(
        button("chevron_left", QStringLiteral("আগের প্যাটার্ন"), QStringLiteral("-prev"), -1));
    layout->addWidget(text, 1);
    layout->addWidget(
        button("chevron_right", QStringLiteral("প্যাটার্ন পাল্টান"), QStringLiteral("-next"), 1));
    return row;
}

// Takes over the trailing widget and the items by adding them to the card's layout, so callers
// pass fresh widgets and do not delete them. `trailing` may be null, but the items are added
// without a check. The result is a wrapper around the card, not the card itself.
QWidget* buildInfoCard(const QString& title, const QColor& accent, const QColor& background,
                       QWidget* trailing, const std::vector<QWidget*>& items) {
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("lm-info-card"));
    // The selector names the card, so the border and background do not spread to the labels and
    // buttons inside it.
    card->setStyleSheet(QStringLiteral("#lm-info-card { background: %1; border: 1px solid %2; "
                                       "border-radius: 12px; }")
                            .arg(background.name(), rgba(accent, 0.2)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto* head = new QHBoxLayout();
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("lm-info-title"));
    heading->setWordWrap(true);
    heading->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; background: transparent;").arg(accent.name()));
    head->addWidget(heading, 1);
    if (trailing) head->addWidget(trailing);
    column->addLayout(head);
    for (QWidget* item : items) column->addWidget(item);
    auto* outer = new QWidget();
    auto* outerLayout = new QVBoxLayout(outer);
    // Leaves 10 pixels below the card as part of the returned widget, which a margin on the card's
    // own layout would put inside the border.
    outerLayout->setContentsMargins(0, 0, 0, 10);
    outerLayout->addWidget(card);
    return outer;
}

// Everything is built from the document as it stands at the call, so a changed strategy, entry or
// pattern shows only in a newly built block. The caller receives a widget without a parent and has
// to place it.
QWidget* buildMethodBlock(LandMeasureState& state) {
    const LandMeasureDocument& d = state.document();
    const int n = d.cornerCount();
    auto* block = new QWidget();
    block->setObjectName(QStringLiteral("lm-method-block"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* chips = new QWidget();
    auto* wrap = new kit::WrapLayout(chips, 6, 6, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    for (const LandStrategy strategy : offeredStrategies(n)) {
        const auto [label, second] = strategyChipTexts(strategy);
        auto* chip = new LandOptionChip(q(label), q(second), kIndigo, d.strategy == strategy,
                                        edit(state, [strategy](LandMeasureDocument& document) {
                                            document.chooseStrategy(strategy);
                                            return none();
                                        }));
        // The key's length is passed along with its data, so the conversion does not depend on a
        // terminating zero.
        chip->setObjectName(QStringLiteral("lm-method-") +
                            QString::fromUtf8(dataOf(strategy).key.data(),
                                              static_cast<int>(dataOf(strategy).key.size())));
        // Raises narrow chips to 72 pixels and keeps a larger minimum that the chip has set for
        // itself.
        chip->setMinimumWidth(std::max(72, chip->minimumWidth()));
        wrap->addWidget(chip);
    }
    column->addWidget(chips);
    column->addWidget(
        bodyText(strategyExplanation(d.strategy, n), QStringLiteral("lm-method-explanation")));

    // The angle and tie-line strategies add nothing below the explanation, and neither does the
    // diagonal strategy on a triangle, which has no diagonals to choose.
    if (isFormula(d.strategy)) {
        addFormulaItems(state, column);
    } else if (d.strategy == LandStrategy::diagonal && n >= 4) {
        addDiagonalItems(state, column);
    }
    return block;
}

}  // namespace quillmark::landmeasure
