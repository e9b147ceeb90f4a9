#pragma once
// Two controls of the surveyor's setup wizard: the strip naming the current page with the progress
// through the four steps, and the large tappable choice card of the welcome page.

#include <QFrame>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;

namespace quillmark::printdesk {

// The five page titles of the wizard: the welcome page, then steps 1 to 4.
const QStringList& pdWizardStepTitles();
// "স্বাগতম" for the welcome page; "ধাপ n/৪ — title" for steps 1 to 4 (Bengali digits).
QString pdWizardStepHeading(int step);

class PdStepHeader : public QFrame {
  public:
    explicit PdStepHeader(int step, QWidget* parent = nullptr);
    // Whether progress segment 1..4 is filled (it is for every segment up to the step).
    bool segmentFilled(int segment) const { return segment >= 1 && segment <= step_; }
    int step() const { return step_; }
    // The line naming the page (a screen may give it its own key).
    QLabel* heading() const { return heading_; }

  private:
    int step_;
    QLabel* heading_ = nullptr;
};

struct PdChoiceCardSpec {
    QString icon;
    QString title;
    QString subtitle;
    std::function<void()> action;
    bool highlighted = false;
    QString key;
    // A glyph of the icon font by name, shown in place of `icon` (pictographs have no glyph in
    // the program's fonts).
    const char* glyph = nullptr;
};

// A rounded card across the width: icon, title over subtitle, chevron. A tap anywhere (or the
// keyboard, as on any button) runs its action; the highlight only changes the colours.
class PdChoiceCard : public QPushButton {
  public:
    explicit PdChoiceCard(PdChoiceCardSpec spec, QWidget* parent = nullptr);
    bool isHighlighted() const { return spec_.highlighted; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    PdChoiceCardSpec spec_;
};

}  // namespace quillmark::printdesk
