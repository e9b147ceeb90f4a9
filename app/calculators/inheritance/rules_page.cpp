#include "calculators/inheritance/rules_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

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
    for (const RulesTopic& topic : rulesTopicsOf(law_)) titles.append(q(topic.title));
    tabs_ = new SegmentedChoice(titles, 0, [this](int index) { selectTab(index); });
    framework::setKey(tabs_, QStringLiteral("rules-tabs"));
    auto* strip = new QWidget();
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(14, 6, 14, 6);
    stripLayout->addWidget(tabs_);

    auto* content = new QWidget();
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
    fill();
}

int RulesPage::selectedTab() const {
    const int last = static_cast<int>(rulesTopicsOf(law_).size()) - 1;
    return std::clamp(tab_, 0, std::max(last, 0));
}

void RulesPage::selectTab(int index) {
    tab_ = index;
    opened_.clear();
    tabs_->setSelected(selectedTab());
    fill();
}

void RulesPage::toggleQuestion(std::size_t blockIndex) {
    if (!opened_.erase(blockIndex)) opened_.insert(blockIndex);
    fill();
}

void RulesPage::fill() {
    while (QLayoutItem* item = body_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const std::vector<RulesTopic>& topics = rulesTopicsOf(law_);
    if (topics.empty()) return;
    const RulesTopic& topic = topics[static_cast<std::size_t>(selectedTab())];
    auto* heading = makeText(q(topic.heading), 20, kitweight::extraBold, kitColor(kitcolor::ink));
    framework::setKey(heading, QStringLiteral("rules-heading"));
    body_->addWidget(heading);

    for (std::size_t i = 0; i < topic.blocks.size(); ++i) {
        const RulesBlock& block = topic.blocks[i];
        const QString key = QStringLiteral("rules-block-") + QString::number(i);
        QWidget* shown = nullptr;
        switch (block.kind) {
            case RulesBlock::Kind::paragraph:
                shown = makeText(q(block.text), 14, kitweight::regular, kitColor(kitcolor::slate));
                break;
            case RulesBlock::Kind::subheading: {
                auto* text = makeText(q(block.text), 16, kitweight::bold, kitColor(kitcolor::ink));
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
                auto* grid = new QWidget();
                auto* cells = new QGridLayout(grid);
                cells->setContentsMargins(10, 8, 10, 8);
                cells->setHorizontalSpacing(10);
                cells->setVerticalSpacing(6);
                const std::vector<int> stretches = rulesTableStretches(block.header.size());
                for (std::size_t c = 0; c < block.header.size(); ++c) {
                    cells->setColumnStretch(static_cast<int>(c), stretches[c]);
                    auto* title = makeText(q(block.header[c]), 13, kitweight::bold,
                                           kitColor(kitcolor::deepIndigo));
                    title->setAutoFillBackground(true);
                    QPalette band = title->palette();
                    band.setColor(QPalette::Window, QColor(0xEE, 0xF2, 0xFF));
                    title->setPalette(band);
                    cells->addWidget(title, 0, static_cast<int>(c));
                }
                for (std::size_t r = 0; r < block.rows.size(); ++r) {
                    for (std::size_t c = 0; c < block.rows[r].size(); ++c) {
                        const bool first = c == 0;
                        const bool accent = c == 1 && block.header.size() == 3;
                        auto* cell =
                            makeText(q(block.rows[r][c]), 13,
                                     first || accent ? kitweight::bold : kitweight::regular,
                                     accent ? kitColor(kitcolor::accent) : kitColor(kitcolor::ink));
                        cells->addWidget(cell, static_cast<int>(r + 1), static_cast<int>(c));
                    }
                }
                shown = new ToolCard(grid, QMargins(0, 0, 0, 0));
                break;
            }
            case RulesBlock::Kind::infoBox:
                shown = new NoticeBox(q(block.text), glyphIcon(KitGlyph::info),
                                      kitColor(kitcolor::accent), QColor(0xEE, 0xF2, 0xFF));
                break;
            case RulesBlock::Kind::faqItem: {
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
                    if (block.answer) {
                        auto* answer = makeText(QStringLiteral("সমাধান: ") + q(*block.answer), 13.5,
                                                kitweight::semibold, kitColor(kitcolor::ink));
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
