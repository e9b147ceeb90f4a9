#pragma once
// The rules and explanations of each law as the rules page shows them: three topics per law,
// each a heading and a list of blocks (paragraphs, subheadings, bullet lists, cards, tables,
// info boxes and questions).

#include <optional>
#include <string>
#include <vector>

#include "shell/enums/calculator_enums.h"

namespace quillmark {

struct RulesCard {
    std::string title;
    std::string text;
};

struct RulesBlock {
    enum class Kind { paragraph, subheading, bulletList, cardList, table, infoBox, faqItem };
    Kind kind = Kind::paragraph;
    std::string text;                            // paragraph, subheading, info box; the question
    std::vector<std::string> lines;              // bullet list; a question's lines
    std::vector<RulesCard> cards;                // card list
    std::vector<std::string> header;             // table: 2 or 3 column titles
    std::vector<std::vector<std::string>> rows;  // table rows, as many cells as the header
    std::optional<std::string> answer;           // a question's answer
};

struct RulesTopic {
    std::string title;  // the tab's text
    std::string heading;
    std::vector<RulesBlock> blocks;
};

// The three topics of the law: "বন্টন পদ্ধতি", "বিস্তারিত", "FAQ".
const std::vector<RulesTopic>& rulesTopicsOf(InheritanceLaw law);

// The relative column widths of a table: 3 : 3 : 5 with three columns, 2 : 5 with two.
std::vector<int> rulesTableStretches(std::size_t columns);

}  // namespace quillmark
