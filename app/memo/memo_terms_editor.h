#pragma once
// The memo's detailed notes, edited block by block: every block is one multi-line field, and a
// toolbar under the selected block sets the block's type, alignment, emphasis and colours.
// Formatting always applies to a whole block; a block is shown in its lead style.

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "memo/memo_rich_text.h"

class QTextEdit;
class QVBoxLayout;
class QLabel;

namespace quillmark {

enum class RichFlag { bold, italic, underline, strike };

// The list number a block shows: the count of numbered blocks right before it without a break,
// plus one; 0 for a block that is not numbered.
int richBlockNumber(const RichDocument& document, std::size_t index);
// A typed edit: the block becomes one span with the whole text in its former lead style.
void setRichBlockText(RichBlock& block, const std::string& text);
// Sets the flag on every span to the opposite of the lead style's flag (one empty plain span is
// added first to a block without spans).
void toggleRichBlockFlag(RichBlock& block, RichFlag flag);
// Sets (or, with none, removes) every span's colour / background.
void setRichBlockColour(RichBlock& block, std::optional<MemoColour> colour);
void setRichBlockBackground(RichBlock& block, std::optional<MemoColour> background);
bool richFlagOf(const RichSpan& style, RichFlag flag);

// The swatches of the toolbar, "none" first.
const std::vector<std::optional<MemoColour>>& richTextColourChoices();
const std::vector<std::optional<MemoColour>>& richHighlightChoices();

class RichTermsEditor : public QWidget {
    Q_OBJECT
  public:
    // The document stays owned by the caller; `onChanged` runs after every change.
    RichTermsEditor(RichDocument* document, std::function<void()> onChanged,
                    QWidget* parent = nullptr);
    ~RichTermsEditor() override;

    // Another document object rebuilds the fields; the same one changes nothing.
    void setDocument(RichDocument* document);
    RichDocument* document() const { return document_; }

    std::optional<std::size_t> selectedBlock() const { return selected_; }
    std::size_t fieldCount() const { return fields_.size(); }
    QTextEdit* fieldAt(std::size_t index) const;

    void addBlock();
    void removeBlock(std::size_t index);
    void setBlockType(std::size_t index, RichBlockType type);
    void toggleFlag(std::size_t index, RichFlag flag);
    void setBlockAlign(std::size_t index, RichAlign align);
    void setBlockColour(std::size_t index, std::optional<MemoColour> colour);
    void setBlockBackground(std::size_t index, std::optional<MemoColour> background);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Row;
    void rebuildRows();
    void refresh();
    void styleRow(std::size_t index);
    void placeToolbar();
    QWidget* buildToolbar();
    void refreshToolbar();
    void changed();
    void select(std::optional<std::size_t> index);
    int indexOfField(QObject* field) const;

    RichDocument* document_;
    std::function<void()> onChanged_;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* hint_ = nullptr;
    std::vector<QWidget*> rows_;
    std::vector<QTextEdit*> fields_;
    std::vector<QLabel*> markers_;
    std::optional<std::size_t> selected_;
    QPointer<QWidget> toolbar_;
    bool applying_ = false;
};

}  // namespace quillmark
