#pragma once
// The sheet shown when the KMZ of a placed map has been built: save it (then open its folder),
// ask for another quality, or start again from the project list.

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/enums/storage_enums.h"
#include "storage/files/saved_exports.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace quillmark::georef {

inline constexpr const char* kKmzMime = "application/vnd.google-earth.kmz";

// The saved file's path up to its last "/"; the whole path when it has none or only a leading
// one.
QString savedFileFolder(const storage::SavedFile& file);
// The name the KMZ of a map is offered under: the map name without its extension, then ".kmz";
// "mouza-map.kmz" for an empty name.
QString kmzFileNameFor(const QString& mapName);
// The size shown on the sheet: bytes / 1024, rounded, then " KB", in Bengali digits.
QString kmzSizeText(std::size_t bytes);

// The opacity of the saved location at `t` (0 to 1) of its pulse: it falls from 1 to 0.45 and
// rises back twice, in four equal parts.
double locationFadeAt(double t);

struct KmzResultInputs {
    QColor accent;
    std::vector<std::uint8_t> kmz;
    int controlPoints = 0;
    QString fileName;
    std::function<void()> restart;
    bool openedInApp = false;
    // Where the bytes go and how a folder is shown; the native save and open when empty.
    std::function<framework::Future<storage::SavedFile>(std::vector<std::uint8_t>, std::string,
                                                        std::string)>
        save;
    std::function<framework::Future<SaveOpenResult>(const storage::SavedFile&)> open;
    // Floating messages (4 s); the nearest message host when empty.
    std::function<void(const QString&)> message;
};

class KmzResultDialog : public QWidget {
    Q_OBJECT
  public:
    // `close`: answers the sheet (true: change the quality; none: closed or restarted).
    KmzResultDialog(KmzResultInputs inputs, std::function<void(std::optional<bool>)> close,
                    QWidget* parent = nullptr);

    bool saving() const { return saving_; }
    bool opening() const { return opening_; }
    const std::optional<storage::SavedFile>& savedLocation() const { return saved_; }

    void save();
    void openFolder();
    // The saved location's opacity now (it blinks twice right after the save).
    double locationOpacity() const;

    // As tall as its content at a width; a shorter sheet scrolls the content.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();
    void showMessage(const QString& text);
    void runLocationPulse();

    KmzResultInputs inputs_;
    std::function<void(std::optional<bool>)> close_;
    bool saving_ = false;
    bool opening_ = false;
    std::optional<storage::SavedFile> saved_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* hint_ = nullptr;
    QWidget* location_ = nullptr;
    QLabel* folder_ = nullptr;
    QLabel* savedName_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* openButton_ = nullptr;
    QPushButton* changeQuality_ = nullptr;
    QPushButton* restart_ = nullptr;
    QGraphicsOpacityEffect* locationFade_ = nullptr;
    QVariantAnimation* pulse_ = nullptr;

  public:
    ~KmzResultDialog() override;
};

// Shows the sheet over the navigator above `context`; answers true when the user asks for
// another quality.
framework::Future<std::optional<bool>> showKmzResultDialog(QWidget* context,
                                                           KmzResultInputs inputs);

}  // namespace quillmark::georef
