#pragma once
// The constant content of the land formula reference — its topics with their formula rows, the
// links to the program's calculators and the units of the quick converter — and the pure rules
// the page applies to it: the quick conversion, the search and which tool links are shown.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillmark {

struct FormulaEntry {
    QString label;
    QString formula;
    std::optional<QString> note;
    // A figure id of the formula figures, or none.
    std::optional<QString> figure;
};

struct FormulaTopic {
    QString id;
    QString title;
    std::optional<QString> description;
    std::vector<FormulaEntry> rows;
    QString keywords;
    bool warning = false;
};

struct SmartToolLink {
    QString title;
    QString description;
    // The tool's slug, or none for a tool the program does not have.
    std::optional<std::string> slug;
};

struct QuickAreaUnit {
    QString name;
    double squareFeetPerUnit;
    int decimals;
};

// The eight topics in page order.
const std::vector<FormulaTopic>& formulaTopics();
// The thirteen tool links in their numbered order.
const std::vector<SmartToolLink>& smartToolLinks();
// The six units of the quick converter; the first is selected at start.
const std::vector<QuickAreaUnit>& quickAreaUnits();

// The id of the tools section, next to the topic ids.
inline const QString kToolsSectionId = QStringLiteral("tools");
// The page's own slug; its tile scrolls to the top instead of opening a tool.
inline constexpr const char* kLandFormulaSlug = "land-formula";

// The quick converter's cards: for every unit but the selected one, in unit order, its name and
// the amount (0 when the text is empty or unreadable) in that unit, grouped, with the unit's
// decimals, in Bengali digits.
struct QuickConversion {
    QString unit;
    QString value;
};
std::vector<QuickConversion> quickConversions(const QString& amountText, int selectedUnit);

// Whether a topic is shown for the search text (trimmed inside): every topic for an empty text;
// otherwise the lower-cased text must occur in the lower-cased title, keywords or description or
// in the lower-cased label, formula or note of one of its rows.
bool topicMatchesSearch(const FormulaTopic& topic, const QString& search);
// Whether the tools section is shown for the search text.
bool toolsSectionMatchesSearch(const QString& search);

// The links that have a slug for which `available` answers yes, in order.
std::vector<SmartToolLink> availableToolLinks(
    const std::function<bool(const std::string&)>& available);

}  // namespace quillmark
