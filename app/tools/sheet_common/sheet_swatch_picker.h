#pragma once
// The colour swatches of the sheet tools' dialogs: fourteen fixed colours in their order, and the
// selected colour as a fifteenth when it is none of them. A tap reports the colour and marks it.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace quillmark::sheets {

const std::vector<std::uint32_t>& sheetSwatchColours();

class SwatchPicker : public QWidget {
  public:
    SwatchPicker(std::uint32_t selected, std::function<void(std::uint32_t)> onChange,
                 QWidget* parent = nullptr);

    std::uint32_t selected() const { return selected_; }
    void setSelected(std::uint32_t colour);

  private:
    void rebuild();

    std::uint32_t selected_;
    std::function<void(std::uint32_t)> onChange_;
};

}  // namespace quillmark::sheets
