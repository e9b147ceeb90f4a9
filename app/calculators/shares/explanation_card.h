#pragma once
// The collapsible card under a calculator result that explains how the result was reached. Its
// steps and note can be replaced while it is shown (they follow the inputs), and the card keeps
// whether the user opened or closed it.
//
// Until its header is first tapped the card is open exactly when the measuring preferences ask
// to show steps (and follows them); a tap sets it to the opposite of what it shows and from then
// on it keeps its own state. The chevron turns half a turn over 180 ms and the body fades in and
// out over 320 ms, both at the app's motion level.

#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/listenable.h"
#include "shell/panels/tool_cards.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {
class KitText;
namespace framework {
template <class T>
class ImplicitValue;
}
}  // namespace quillmark

namespace quillmark::calc {

class ExplanationCard : public ToolCard {
    Q_OBJECT
  public:
    ExplanationCard(const QString& title, QStringList steps, const QString& note = QString(),
                    QWidget* parent = nullptr);
    ~ExplanationCard() override;

    // Replaces the steps and the note (empty: none); the open state stays.
    void setSteps(QStringList steps, const QString& note);
    void setSteps(QStringList steps) { setSteps(std::move(steps), note_); }
    QStringList steps() const { return steps_; }
    QString note() const { return note_; }

    bool isOpen() const;
    // The user's own choice, unset until the first tap.
    std::optional<bool> openChoice() const { return open_; }
    void toggle();

    PressableCard* header() const { return header_; }
    QWidget* body() const { return body_; }
    // The body's visibility drawn now (0 to 1) and the chevron's turn (0 to 0.5).
    double bodyProgress() const;
    double chevronTurn() const;

    void refreshLook() override;

  private:
    void fillBody();
    void retarget();
    void applyProgress();

    QStringList steps_;
    QString note_;
    std::optional<bool> open_;
    PressableCard* header_ = nullptr;
    KitText* title_ = nullptr;
    QLabel* chevron_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyColumn_ = nullptr;
    std::vector<KitText*> stepTexts_;
    KitText* noteText_ = nullptr;
    std::unique_ptr<framework::ImplicitValue<double>> progress_;
    std::unique_ptr<framework::ImplicitValue<double>> turn_;
    framework::ListenerHandle progressTick_, turnTick_;
    std::uint64_t prefsListener_ = 0;
};

}  // namespace quillmark::calc
