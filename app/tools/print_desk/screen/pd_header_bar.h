#pragma once
// The bar across the top of Print Desk (the tool's name, the pad that is open and three page-wide
// actions: blank pad, new pad, body reset) and the blank pad dialog behind its first action.

#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_blank_pad.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {
class ToolHeaderBar;
}

namespace quillmark::printdesk {

inline constexpr int kPdHeaderWideFrom = 768;

// "পুরো প্যাড", with " • " and the pad title when the page has one.
QString pdHeaderSubtitle(const PdDocument& page);

// One action of the bar: its icon, the label under it only in the wide form, and the tooltip.
class PdHeaderAction : public QPushButton {
  public:
    PdHeaderAction(const QString& icon, const QString& label, const QString& tooltip,
                   std::function<void()> action, bool wide, QWidget* parent = nullptr);
    bool labelShown() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* label_ = nullptr;
};

struct PdHeaderBarOptions {
    // The title only (while the recent-work start screen is shown).
    bool compact = false;
    // Runs on back; none: the bar leaves the page the usual way.
    std::function<void()> backAction;
};

class PdHeaderBar : public QWidget {
  public:
    PdHeaderBar(PdController& controller, PdHeaderBarOptions options, QWidget* parent = nullptr);
    ~PdHeaderBar() override;

    bool wide() const { return wide_; }
    bool compact() const { return options_.compact; }
    // The compact form stands over the start screen, the full one over the editor.
    void setCompact(bool compact);
    QString subtitle() const { return subtitle_; }
    ToolHeaderBar* bar() const { return bar_; }

    void openBlankPad();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void rebuild();
    void refreshSubtitle();

    PdController& controller_;
    PdHeaderBarOptions options_;
    framework::ListenerHandle listener_;
    QVBoxLayout* slot_ = nullptr;
    ToolHeaderBar* bar_ = nullptr;
    QString subtitle_;
    bool wide_ = false;
};

// What the blank pad dialog gathers until it closes.
struct PdBlankPadDialogState {
    std::map<std::string, std::string> profile;
    PdBlankPadStyle style;

    static PdBlankPadDialogState of(const PdDocument& page);
};

// The dialog's content: variant chips, the seven profile fields, colour and size, the optional
// blocks, the note and the way back to the report; "প্যাড তৈরি / আপডেট করুন" makes the pad.
class PdBlankPadDialog : public QWidget {
  public:
    // `close` is called when the dialog should close.
    PdBlankPadDialog(PdController& controller, std::function<void()> close,
                     QWidget* parent = nullptr);

    const PdBlankPadDialogState& state() const { return state_; }
    void setVariant(const std::string& variant);
    void setColour(const std::string& colour);
    void setSize(double size);
    void setIncluded(const std::string& block, bool on);
    void setProfileText(const std::string& key, const std::string& text);
    // The dialog's two actions; each closes the dialog when it succeeded.
    bool create();
    bool goBack();

  private:
    void rebuildBody();

    PdController& controller_;
    std::function<void()> close_;
    PdBlankPadDialogState state_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyColumn_ = nullptr;
};

// Opens the blank pad dialog over `context`; completes when it closes.
framework::Future<void> showBlankPadDialog(QWidget* context, PdController& controller);

}  // namespace quillmark::printdesk
