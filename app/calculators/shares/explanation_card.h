#pragma once
// The collapsible card under a calculator result that explains how the result was reached: the
// kit's steps card under the names the share calculators use. Its steps and note follow the
// inputs while it is shown, and the card keeps whether the user opened or closed it.

#include <QStringList>
#include <optional>

#include "shell/panels/result_displays.h"

namespace quillmark::calc {

class ExplanationCard : public CalculationStepsCard {
    Q_OBJECT
  public:
    ExplanationCard(const QString& title, QStringList steps, const QString& note = QString(),
                    QWidget* parent = nullptr);

    using CalculationStepsCard::setSteps;
    // Replaces the steps and the note (empty: none); the open state stays.
    void setSteps(const QStringList& steps, const QString& note);
    QString note() const { return footnote(); }

    bool isOpen() const { return isExpanded(); }
    // The user's own choice, unset until the first tap.
    std::optional<bool> openChoice() const { return expandedChoice(); }
    double chevronTurn() const { return arrowTurn(); }
};

}  // namespace quillmark::calc
