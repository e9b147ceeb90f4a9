/*
 * Shows the rules of one law as a page with a tab for each topic, and draws the chosen topic block
 * by block. What is visible follows from three things: the law's fixed content, the chosen tab and
 * the set of opened questions. Choosing a tab or pressing a question changes that state and then
 * calls fill, which throws away the whole body and builds it again, so no widget has to be updated
 * in place. Blocks are known by their position in the topic, both in the widget keys and in the
 * set of opened questions.
 */
#include "calculators/inheritance/rules_page.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "calculators/inheritance/inheritance_widgets.h"
#include "calculators/shares/calculator_page_frame.h"
#include "framework/keys.h"
#include "shell/panels/choices.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/pressable_card.h"
#include "shell/panels/tool_cards.h"
#include "shell/panels/tool_page.h"

namespace quillmark {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

KitText* makeText(const QString& text, double size, int weight, const QColor& colour) {
    auto* label = new KitText(text);
    label->setTextFont(kitFont(nullptr, size, weight));
    label->setColour(colour);
    return label;
}

// The thin line under each row of a table.
const QColor kRowLine(0xE5, 0xE7, 0xEB);

// The dot is aligned to the top so that it stays beside the first line when the text wraps, and
// the stretch of 1 gives the text all the remaining width.
QWidget* bulletLine(const QString& text) {
    auto* line = new QWidget();
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* dot = makeText(QStringLiteral("•"), 14, kitweight::bold, kitColor(kitcolor::accent));
    layout->addWidget(dot, 0, Qt::AlignTop);
    layout->addWidget(makeText(text, 13.5, kitweight::regular, kitColor(kitcolor::ink)), 1);
    return line;
}

}  // namespace

RulesPage::RulesPage(InheritanceLaw law, QWidget* parent) : QWidget(parent), law_(law) {
    framework::setKey(this, QStringLiteral("inheritance-rules-page"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QStringList titles;
    // The titles are added in topic order, so the index a tab reports is also the index of its
    // topic.
    for (const RulesTopic& topic : rulesTopicsOf(law_)) titles.append(q(topic.title));
    tabs_ = new SegmentedChoice(titles, 0, [this](int index) { selectTab(index); });
    framework::setKey(tabs_, QStringLiteral("rules-tabs"));
    auto* strip = new QWidget();
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(14, 6, 14, 6);
    stripLayout->addWidget(tabs_);

    auto* content = new QWidget();
    // Kept as a member because fill empties and refills this layout alone; the frame, the tabs and
    // the list around it stay for the life of the page.
    body_ = new QVBoxLayout(content);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(10);
    auto* list = new ToolPageList({content}, false);

    calc::CalculatorPageConfig config;
    config.title = QStringLiteral("নিয়ম ও ব্যাখ্যা");
    config.subtitle = law_ == InheritanceLaw::hindu ? QStringLiteral("উত্তরাধিকার (হিন্দু)")
                                                    : QStringLiteral("উত্তরাধিকার (মুসলিম)");
    config.body = list;
    config.topStrip = strip;
    page_ = new calc::CalculatorPage(std::move(config), this);
    layout->addWidget(page_);
    // Must come after the tabs and the body layout are made, since fill adds to body_ without
    // testing it.
    fill();
}

// selectTab stores its index unchecked, so the limits are applied here: with three topics, 7 gives
// 2 and -1 gives 0. With no topics last is -1, and the inner max keeps the upper bound from
// falling below the lower one, which std::clamp does not allow.
int RulesPage::selectedTab() const {
    const int last = static_cast<int>(rulesTopicsOf(law_).size()) - 1;
    return std::clamp(tab_, 0, std::max(last, 0));
}

void RulesPage::selectTab(int index) {
    tab_ = index;
    // The set holds block positions of the topic being left. If it were kept, an open question at
    // position 4 would open whatever question stands at position 4 of the next topic. Choosing the
    // current tab again closes its questions too.
    opened_.clear();
    tabs_->setSelected(selectedTab());
    fill();
}

void RulesPage::toggleQuestion(std::size_t blockIndex) {
    // erase returns how many entries it removed: 1 means that the question was open and is now
    // closed, 0 that it was closed and has to be added.
    if (!opened_.erase(blockIndex)) opened_.insert(blockIndex);
    fill();
}

void RulesPage::fill() {
    // takeAt hands over the layout item but not its widget, so each is disposed of separately. The
    // loop ends when the layout is empty and takeAt returns null.
    while (QLayoutItem* item = body_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            // fill can be running inside the press of a question card that is itself being
            // removed, so the widget must not be deleted on the spot. It is hidden and detached at
            // once, to be gone from the page, and destroyed when control returns to the event
            // loop.
            w->deleteLater();
        }
        delete item;
    }
    const std::vector<RulesTopic>& topics = rulesTopicsOf(law_);
    // Has to come before the topic is picked, because selectedTab returns 0 even when there are no
    // topics.
    if (topics.empty()) return;
    const RulesTopic& topic = topics[static_cast<std::size_t>(selectedTab())];
    auto* heading = makeText(q(topic.heading), 20, kitweight::extraBold, kitColor(kitcolor::ink));
    framework::setKey(heading, QStringLiteral("rules-heading"));
    body_->addWidget(heading);

    for (std::size_t i = 0; i < topic.blocks.size(); ++i) {
        const RulesBlock& block = topic.blocks[i];
        const QString key = QStringLiteral("rules-block-") + QString::number(i);
        // Every case has to set this: the code after the switch gives it a key and adds it to the
        // body without a test, so a new kind of block needs a case of its own.
        QWidget* shown = nullptr;
        switch (block.kind) {
            case RulesBlock::Kind::paragraph:
                shown = makeText(q(block.text), 14, kitweight::regular, kitColor(kitcolor::slate));
                break;
            case RulesBlock::Kind::subheading: {
                auto* text = makeText(q(block.text), 16, kitweight::bold, kitColor(kitcolor::ink));
                // The 8 pixels come on top of the layout's spacing of 10, so a subheading stands
                // nearer to the text it introduces than to the block above.
                text->setContentsMargins(0, 8, 0, 0);
                shown = text;
                break;
            }
            case RulesBlock::Kind::bulletList: {
                shown = new QWidget();
                auto* lines = new QVBoxLayout(shown);
                lines->setContentsMargins(0, 0, 0, 0);
                for (const std::string& line : block.lines) lines->addWidget(bulletLine(q(line)));
                break;
            }
            case RulesBlock::Kind::cardList: {
                shown = new QWidget();
                auto* list = new QVBoxLayout(shown);
                list->setContentsMargins(0, 0, 0, 0);
                list->setSpacing(8);
                for (const RulesCard& card : block.cards) {
                    auto* inner = new QWidget();
                    auto* column = new QVBoxLayout(inner);
                    column->setContentsMargins(0, 0, 0, 0);
                    column->setSpacing(4);
                    column->addWidget(
                        makeText(q(card.title), 14.5, kitweight::bold, kitColor(kitcolor::ink)));
                    column->addWidget(makeText(q(card.text), 13.5, kitweight::regular,
                                               kitColor(kitcolor::slate)));
                    list->addWidget(new ToolCard(inner, QMargins(14, 12, 14, 12)));
                }
                break;
            }
            case RulesBlock::Kind::table: {
                // Row r of the block stands on grid row 2r + 1, the thin line under it on
                // 2r + 2; the header's tint lies under its titles across the whole row.
                auto* grid = new QWidget();
                auto* cells = new QGridLayout(grid);
                cells->setContentsMargins(0, 0, 0, 0);
                // With no gaps between cells, the header's tint and the thin lines run unbroken
                // from edge to edge.
                cells->setHorizontalSpacing(0);
                cells->setVerticalSpacing(0);
                const int columns = static_cast<int>(block.header.size());
                // Must give a number for each header column, as it is indexed by column below.
                // With three columns the ratio is 3 : 3 : 5, so a table 330 wide is split into
                // about 90, 90 and 150 if the cells' minimum widths allow.
                const std::vector<int> stretches = rulesTableStretches(block.header.size());
                // Its top corners follow the card's.
                cells->addWidget(inheritance_ui::tableTitleBand(key), 0, 0, 1, columns);
                const auto cell = [](KitText* text) {
                    return inheritance_ui::weightedTableCell(text);
                };
                for (int c = 0; c < columns; ++c) {
                    cells->setColumnStretch(c, stretches[static_cast<std::size_t>(c)]);
                    QWidget* title =
                        cell(makeText(q(block.header[static_cast<std::size_t>(c)]), 13,
                                      kitweight::bold, kitColor(kitcolor::deepIndigo)));
                    framework::setKey(title, key + QStringLiteral("-head-") + QString::number(c));
                    cells->addWidget(title, 0, c);
                }
                for (std::size_t r = 0; r < block.rows.size(); ++r) {
                    // Grid row 0 belongs to the header. Block row 0 takes grid row 1 with its line
                    // on 2, and block row 2 takes grid row 5 with its line on 6.
                    const int at = static_cast<int>(2 * r + 1);
                    for (std::size_t c = 0; c < block.rows[r].size(); ++c) {
                        const bool first = c == 0;
                        // Only the middle column of a three-column table is picked out in bold
                        // accent colour; in a two-column table the second column is running text
                        // and stays plain.
                        const bool accent = c == 1 && block.header.size() == 3;
                        QWidget* text = cell(makeText(
                            q(block.rows[r][c]), 13,
                            first || accent ? kitweight::bold : kitweight::regular,
                            accent ? kitColor(kitcolor::accent) : kitColor(kitcolor::ink)));
                        cells->addWidget(text, at, static_cast<int>(c));
                    }
                    auto* line = new QWidget();
                    line->setFixedHeight(1);
                    // A plain QWidget does not paint its palette's background by itself, so
                    // without this the line would be invisible.
                    line->setAutoFillBackground(true);
                    QPalette ink = line->palette();
                    ink.setColor(QPalette::Window, kRowLine);
                    line->setPalette(ink);
                    framework::setKey(line, key + QStringLiteral("-line-") + QString::number(r));
                    cells->addWidget(line, at + 1, 0, 1, columns);
                }
                // No margins, so that the tinted band and the lines reach the edges of the card.
                shown = new ToolCard(grid, QMargins(0, 0, 0, 0));
                break;
            }
            case RulesBlock::Kind::infoBox:
                shown = new NoticeBox(q(block.text), glyphIcon(KitGlyph::info),
                                      kitColor(kitcolor::accent), QColor(0xEE, 0xF2, 0xFF));
                break;
            case RulesBlock::Kind::faqItem: {
                // The open state is looked up anew on each rebuild, since the card itself does not
                // remember it.
                const bool open = opened_.count(i) > 0;
                auto* inner = new QWidget();
                auto* column = new QVBoxLayout(inner);
                column->setContentsMargins(0, 0, 0, 0);
                column->setSpacing(6);
                auto* questionLine = new QWidget();
                auto* questionLayout = new QHBoxLayout(questionLine);
                questionLayout->setContentsMargins(0, 0, 0, 0);
                questionLayout->addWidget(
                    makeText(q(block.text), 14, kitweight::bold, kitColor(kitcolor::ink)), 1);
                auto* sign = new QLabel();
                sign->setPixmap(
                    glyphIcon(open ? KitGlyph::minus : KitGlyph::plus, kitColor(kitcolor::accent))
                        .pixmap(18, 18));
                questionLayout->addWidget(sign, 0, Qt::AlignTop);
                column->addWidget(questionLine);
                if (open) {
                    // The same lines play two parts. Under an answer they are supporting bullets;
                    // without one they are the body of the reply and are set as plain paragraphs.
                    if (block.answer) {
                        // Only the lead word is bold; the answer runs on after it.
                        auto* answer = new QLabel(QStringLiteral("<b>সমাধান: </b>") +
                                                  q(*block.answer).toHtmlEscaped());
                        answer->setTextFormat(Qt::RichText);
                        answer->setWordWrap(true);
                        answer->setFont(kitFont(nullptr, 13.5, kitweight::regular));
                        QPalette ink = answer->palette();
                        ink.setColor(QPalette::WindowText, kitColor(kitcolor::ink));
                        answer->setPalette(ink);
                        framework::setKey(answer, key + QStringLiteral("-answer"));
                        column->addWidget(answer);
                        for (const std::string& line : block.lines)
                            column->addWidget(bulletLine(q(line)));
                    } else {
                        for (const std::string& line : block.lines) {
                            column->addWidget(makeText(q(line), 13.5, kitweight::regular,
                                                       kitColor(kitcolor::slate)));
                        }
                    }
                }
                // The index is captured by value, because the loop variable is long gone when the
                // card is pressed. The press ends in a rebuild that replaces this very card.
                shown = new ToolCard(inner, QMargins(14, 12, 14, 12), std::nullopt,
                                     [this, i] { toggleQuestion(i); });
                break;
            }
        }
        framework::setKey(shown, key);
        body_->addWidget(shown);
    }
}

}  // namespace quillmark
