/*
 * Passes its arguments on to the steps card it derives from, and lets one setSteps() call replace
 * the steps and the footnote together.
 */
#include "calculators/shares/explanation_card.h"

namespace quillmark::calc {

ExplanationCard::ExplanationCard(const QString& title, QStringList steps, const QString& note,
                                 QWidget* parent)
    : CalculationStepsCard(std::move(steps), title, note, parent) {
    setObjectName(QStringLiteral("explanation-card"));
}

void ExplanationCard::setSteps(const QStringList& steps, const QString& note) {
    CalculationStepsCard::setSteps(steps);
    setFootnote(note);
}

}  // namespace quillmark::calc
