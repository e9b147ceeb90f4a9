#pragma once
// The small controls around the Print Desk page: toolbar buttons and their boxed groups, the zoom
// percentage button, the bottom settings bar, the four guided-step chips and the status pill; and
// the page edits they start: adding a body text and switching the edit mode.

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "framework/listenable.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// What a body text of a kind starts with.
struct PdBodyTextKind {
    const char* text;
    double fontSize;
    bool bold;
    const char* align;
    double w;
    double h;
};
// "title", "note", "label"; any other kind or none gives the plain text.
const PdBodyTextKind& pdBodyTextKind(const std::optional<std::string>& kind);

// Adds a body text of the kind, near the top middle of the body where it covers the least, selects
// it, makes one undo step and reports. Answers the new element's id.
std::string addBodyText(PdController& controller,
                        const std::optional<std::string>& kind = std::nullopt);

// Switches the edit mode; switching it off drops the selection and the released plot numbers.
// No undo step and no autosave.
void setPrintDeskEditMode(PdController& controller, bool on);

// The label of a guided step chip (1 to 4).
QString pdStepLabel(int step);
// round(zoom × 100) in Bengali digits followed by "%".
QString pdZoomPercentText(double zoom);

struct PdToolbarButtonSpec {
    QString icon;  // the name of an icon-font glyph ("undo"), or a short text
    QString tooltip;
    std::function<void()> action;  // none: greyed, does nothing
    bool active = false;
    QString key;
    QString label;
};

// The icon at 19 and the label beside it; greyed without an action, filled teal while active,
// else dark on a clear ground. The toolbar is built anew after every change: a button whose key
// had another look the last time it was built fades from that look to its own over 200 ms.
class PdToolbarButton : public QPushButton {
  public:
    // The three looks, in the order the button computes them.
    enum class Look { greyed, active, plain };
    explicit PdToolbarButton(PdToolbarButtonSpec spec, QWidget* parent = nullptr);
    bool isActiveLook() const { return spec_.active; }
    bool hasAction() const { return static_cast<bool>(spec_.action); }
    Look look() const { return look_; }
    // The fill and the colour of icon and label a look has.
    static QColor fillOf(Look look);
    static QColor foregroundOf(Look look);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void paintLook(const QColor& fill, const QColor& foreground);
    PdToolbarButtonSpec spec_;
    Look look_ = Look::plain;
    std::optional<Look> from_;
    QVariantAnimation* change_ = nullptr;
};

// Buttons in a white, bordered, rounded box with a thin rule between neighbours.
class PdToolbarGroup : public QFrame {
  public:
    explicit PdToolbarGroup(const std::vector<QWidget*>& buttons, QWidget* parent = nullptr);
};

// The zoom in percent; follows the controller's zoom. A tap runs `onTap`.
class PdZoomPercentControl : public QPushButton {
  public:
    PdZoomPercentControl(PdController& controller, std::function<void()> onTap,
                         QWidget* parent = nullptr);

  private:
    framework::ListenerHandle listener_;
};

// The bottom bar: the settings button and, when given, the page setup button.
class PdSettingsBar : public QFrame {
  public:
    PdSettingsBar(std::function<void()> toggleSettings, std::function<void()> openPageSetup,
                  QWidget* parent = nullptr);
};

// Four chips of equal width; the current step's chip is filled. A tap sets that step.
class PdStepChips : public QWidget {
  public:
    explicit PdStepChips(PdController& controller, QWidget* parent = nullptr);
};

// The controller's status text in a dark pill; nothing without one. The pill fades in and out
// and takes no pointer input.
class PdStatusToast : public QLabel {
  public:
    explicit PdStatusToast(PdController& controller, QWidget* parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void follow();
    void fadeTo(double opacity);
    void roundEnds();
    int radius_ = -1;
    PdController& controller_;
    framework::ListenerHandle listener_;
    QGraphicsOpacityEffect* effect_ = nullptr;
    QPropertyAnimation* fade_ = nullptr;
};

}  // namespace quillmark::printdesk
