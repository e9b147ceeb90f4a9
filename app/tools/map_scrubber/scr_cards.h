#pragma once
// The cards of the Map Scrubber screen and the sheets they open. Every card is built once and
// refreshed from the screen state on every build of the screen; a card holds no state of its own
// and changes the recipe only through ScrScreen::applyRecipe.
//
//   ScrCard, makeScrCardHeader        the card frame and its header row
//   ScrSelectorTile                   a labelled value that opens a choice
//   showScrOptionSheet                a list of choices of which one is current
//   ScrFormatCard, ScrDropZone, ScrFileCard      the input side
//   ScrPagesCard, showScrPageSelectionSheet      the pages of a PDF
//   ScrOutputCard, showScrColourSheet            DPI, cleaning and transparency

#include <QIcon>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/pressable_card.h"
#include "tools/map_scrubber/scr_screen_state.h"
#include "tools/map_scrubber/scr_tool_sheet.h"

class QCheckBox;
class QLabel;
class QHBoxLayout;
class QSlider;
class QVBoxLayout;

namespace quillmark {
class KitSwitch;
class ToolIconButton;
class ToolPrimaryButton;
}  // namespace quillmark

namespace quillmark::mapscrubber {

inline constexpr QRgb kScrAccent = 0xFF4F46E5;
inline constexpr QRgb kScrGreen = 0xFF16A34A;

KitText* scrText(QWidget* parent, const QString& text, double size, int weight,
                 const QColor& colour, const QString& key = QString());

// A text on a filled, rounded background given as a style sheet (badges and pills).
QLabel* scrPill(QWidget* parent, const QString& text, double size, int weight, const QColor& colour,
                const QString& css, const QString& key = QString());

// A white card with rounded corners (18), a hairline border and a soft shadow; 10 below it.
class ScrCard : public QWidget {
  public:
    explicit ScrCard(QWidget* parent = nullptr, QMargins margins = QMargins(14, 12, 14, 14));
    QVBoxLayout* content() const { return content_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QVBoxLayout* content_;
};

// Step badge (when given), the icon glyph named `icon` (18, accent), title (semi-bold 15) and the
// note on the right (12, grey).
QWidget* makeScrCardHeader(QWidget* parent, const char* icon, const QString& title,
                           const QString& note, const std::optional<QString>& badge = {},
                           KitText** noteText = nullptr);

// A tappable box with the label (12, grey) over the value (semi-bold 14) and an expand mark.
class ScrSelectorTile : public PressableCard {
  public:
    ScrSelectorTile(const QString& label, Callback onTap, const QString& key,
                    QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    KitText* value_;
};

// One choice of the option sheet.
template <class T>
struct ScrOption {
    T value;
    QString title;
    std::optional<QString> note;
};

namespace detail {
// The rows of an option sheet; tapping row i closes the sheet with i.
framework::Future<std::optional<int>> showScrOptionRows(
    QWidget* context, const QString& title, int current, const std::vector<QString>& titles,
    const std::vector<std::optional<QString>>& notes);
}  // namespace detail

// Completes with the value of the option tapped (also the current one), or none.
template <class T>
framework::Future<std::optional<T>> showScrOptionSheet(QWidget* context, const QString& title,
                                                       const T& current,
                                                       const std::vector<ScrOption<T>>& options) {
    std::vector<QString> titles;
    std::vector<std::optional<QString>> notes;
    int currentIndex = -1;
    for (std::size_t i = 0; i < options.size(); ++i) {
        titles.push_back(options[i].title);
        notes.push_back(options[i].note);
        if (options[i].value == current) currentIndex = static_cast<int>(i);
    }
    return detail::showScrOptionRows(context, title, currentIndex, titles, notes)
        .then([options](const std::optional<int>& index) -> std::optional<T> {
            if (!index || *index < 0 || *index >= static_cast<int>(options.size())) {
                return std::nullopt;
            }
            return options[static_cast<std::size_t>(*index)].value;
        });
}

std::vector<ScrOption<ScrInput>> scrInputOptions();
std::vector<ScrOption<ScrOutput>> scrOutputOptions();

// The chosen pages in ascending order, or none when the sheet was closed otherwise.
framework::Future<std::optional<std::vector<int>>> showScrPageSelectionSheet(QWidget* context,
                                                                             ScrOutput output,
                                                                             int pageCount);

// The 18 swatches of the colour sheet.
const std::vector<std::uint32_t>& scrSwatchPalette();
// The picked 24-bit colour, or none when the sheet closed without a pick.
framework::Future<std::optional<std::uint32_t>> showScrColourSheet(QWidget* context,
                                                                   const QString& title,
                                                                   std::uint32_t initial);
// The code field's filter: Bengali digits become ASCII, everything but hexadecimal digits goes.
QString filterColourCode(const QString& typed);

// A card that follows the screen state.
class ScrStateCard : public ScrCard {
  public:
    ScrStateCard(ScrScreen& screen, QWidget* parent, QMargins margins = QMargins(14, 12, 14, 14))
        : ScrCard(parent, margins), screen_(screen) {}
    virtual void refresh() = 0;

  protected:
    ScrScreen& screen_;
};

class ScrFormatCard : public ScrStateCard {
  public:
    ScrFormatCard(ScrScreen& screen, QWidget* parent);
    void refresh() override;

  private:
    ScrSelectorTile* input_;
    ScrSelectorTile* output_;
};

// The tappable area that takes the file while no job is open.
class ScrDropZone : public PressableCard {
  public:
    ScrDropZone(ScrScreen& screen, QWidget* parent);
    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ScrScreen& screen_;
    QLabel* badge_;
    KitText* title_;
};

class ScrFileCard : public ScrStateCard {
  public:
    ScrFileCard(ScrScreen& screen, QWidget* parent);
    void refresh() override;

  private:
    KitText* name_;
    KitText* meta_;
    PressableCard* change_;
    PressableCard* reset_;
};

class ScrPagesCard : public ScrStateCard {
  public:
    ScrPagesCard(ScrScreen& screen, QWidget* parent);
    void refresh() override;

  private:
    KitText* note_;
    ScrSelectorTile* tile_;
};

// A titled slider with its value pill and the labels of its two ends; a drag records the recipe
// once at its start and reports every position.
class ScrSliderRow : public QWidget {
  public:
    ScrSliderRow(const QString& title, int minimum, int maximum, const QString& minLabel,
                 const QString& maxLabel, const QString& key, QWidget* parent);
    void setValue(int value);
    QSlider* slider() const { return slider_; }
    // Called with the integer position; `dragging` is true while the knob is held.
    std::function<void(int value, bool dragging)> onChange;
    std::function<void()> onDragStart;

  private:
    QSlider* slider_;
    QLabel* pill_;
    bool refreshing_ = false;
};

// A labelled colour sample that opens the colour sheet.
class ScrColourField : public PressableCard {
  public:
    ScrColourField(const QString& label, const QString& key, QWidget* parent);
    ~ScrColourField() override { *alive_ = false; }
    void setColour(std::uint32_t colour);
    std::uint32_t colour() const { return colour_; }
    std::function<void(std::uint32_t)> onPicked;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString label_;
    std::uint32_t colour_ = 0xFFFFFF;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ScrOutputCard : public ScrStateCard {
  public:
    ScrOutputCard(ScrScreen& screen, QWidget* parent);
    void refresh() override;

  private:
    void rebuildChips(const std::vector<int>& values);
    void apply(const std::function<void(mapfolders::ScrRecipeChanges&)>& edit, bool record = true,
               int delayMs = 0);

    QHBoxLayout* chipRow_;
    std::vector<int> chipValues_;
    std::vector<PressableCard*> chips_;
    KitText* sizeNote_;
    QWidget* transparency_;
    KitText* transparencyKind_;
    ScrSliderRow* strength_;
    ScrColourField* lineColour_;
    QCheckBox* keepCheck_;
    KitSwitch* cleanSwitch_;
    QWidget* cleanControls_;
    ScrSliderRow* threshold_;
    ScrColourField* background_;
    ScrColourField* foreground_;
};

}  // namespace quillmark::mapscrubber
