#pragma once
// The properties sheet of one page element, opened by a long press on a body element: a bottom
// sheet with the element's title, an undo and a close button, and cards for its size, its text,
// the inner lines and colours of a drawing, its opacity and rotation, and its order, copy, lock
// and delete actions. The sheet keeps no copy of the element: every control writes through the
// controller and the sheet is built again from the page after each change.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "framework/listenable.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_form_fields.h"

class QVBoxLayout;
class QLabel;
class QPushButton;

namespace quillmark::printdesk {

// The value with `decimals` decimals; with a point, trailing zeros and then a trailing point are
// removed; Bengali digits. With 0 decimals nothing is removed (100 stays ১০০).
QString formatPropertyNumber(double value, int decimals = 1);
// The heading line of the element under the sheet's title.
QString elementTitle(const PdElement& element);

// The setter behind the sheet's controls: the value is read for its key (opacity 0.05..1,
// rotation folded into −180..180 with one decimal, font size 2..400, text as text), stored,
// linked labels follow a picture, and the commit merges a run of changes of one key.
void setElementProperty(PdController& controller, const std::string& elementId,
                        const std::string& key, const PdJson& value);

class PdPropertiesSheet : public QWidget {
  public:
    // `linkAction` (may be empty) opens the colour and link dialog of a custom label; `close`
    // closes the surface the sheet lives on.
    PdPropertiesSheet(PdController& controller, std::string elementId,
                      std::function<void()> linkAction, std::function<void()> close,
                      QWidget* parent = nullptr);
    ~PdPropertiesSheet() override;

    const std::string& elementId() const { return elementId_; }
    // Builds the content again from the page now (the controller's notifications do it on the
    // next turn, so that no control is deleted under its own signal).
    void rebuild();
    // A text field that lives as long as the sheet: rebuilding moves it into the new card and it
    // keeps the user's typing and the focus; it shows `value` only while it is not focused.
    PdTextField* field(const QString& key, const QString& value, PdTextField::OnChanged onChanged,
                       PdTextFieldOptions options);
    void close();

  private:
    void scheduleRebuild();
    QWidget* buildHeader(const PdElement& element);
    QWidget* buildViewCard(const PdElement& element);
    QWidget* buildActionsCard(const PdElement& element);

    PdController& controller_;
    std::string elementId_;
    std::function<void()> linkAction_;
    std::function<void()> close_;
    framework::ListenerHandle listener_;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    // Parks the lasting fields while the content is made again.
    QWidget* parking_ = nullptr;
    std::map<QString, QPointer<PdTextField>> fields_;
    // The key of the field that had the focus when the rebuild began.
    QString typingKey_;
    bool rebuildPending_ = false;
    bool closed_ = false;
};

// Opens the sheet over `context` (a bottom sheet of the nearest navigator).
void openPropertiesSheet(QWidget* context, PdController& controller, const std::string& elementId,
                         std::function<void()> linkAction = {});
// Makes long presses on body elements open this sheet.
void installPrintDeskPropertiesSheet();

}  // namespace quillmark::printdesk
