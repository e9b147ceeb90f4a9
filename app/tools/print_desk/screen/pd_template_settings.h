#pragma once
// The settings of the page's design template and the pad's own pictures and texts: the variant
// and the blocks a template shows, the ayat line, the dag number, the logo and the signature; the
// picture pipeline that turns a picked file into a data URL (large raster pictures shrunk on a
// background worker and stored as PNG); and the detached preview page drawn in a template for
// thumbnails. Every header and setting write goes through the element actions' saved header
// edits (one undo step, "state.json" now, "template.json" rewritten).

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_templates.h"
#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "tools/print_desk/print_page_names.h"

class QPushButton;
class QVBoxLayout;

namespace quillmark::printdesk {

// Longest side in pixels of a prepared picture.
inline constexpr int kLogoLongestSide = 700;
inline constexpr int kSignatureLongestSide = 900;
inline constexpr int kQrPictureLongestSide = 700;
inline constexpr std::chrono::milliseconds kFieldDebounce{450};

inline constexpr const char* kDefaultAyatText =
    "দুর্ভোগ তাদের জন্যে, যারা মাপে কম দেয়। (সূরা মুতাফফিফিন, আয়াত-১)";
inline constexpr const char* kPictureFailedMessage = "ছবি খোলা যায়নি — PNG বা JPG বাছাই করুন";

// The switch label of a template block; the key itself for an unknown one.
QString templateBlockLabel(std::string_view key);
// Whether a header value holds a picture ("data:image/...").
bool isPictureValue(const PdJson& value);

// ---- pictures ----
// The MIME type for the file name's lower-case extension (png, jpg, jpeg, webp, gif, svg); none
// for any other.
std::optional<std::string> imageMimeForFile(std::string_view fileName);
// PNG bytes of the picture shrunk so that its longer side is `limit`; none when it does not
// decode or is not larger than the limit. Safe on a worker thread.
std::optional<std::string> downscalePicture(const std::string& bytes, int limit);
// The picked file as a data URL: SVG and GIF as they are; other raster kinds shrunk on a worker
// to PNG when larger than the limit, else (and when shrinking fails) their own bytes. None for a
// file of no accepted extension.
framework::Future<std::optional<std::string>> pictureDataUrl(const storage::PickedFile& file,
                                                             int limit);
// The system chooser for one picture; tests put their own in.
using PdPictureFilePicker = std::function<framework::Future<std::vector<storage::PickedFile>>()>;
void setPdPictureFilePicker(PdPictureFilePicker picker);
framework::Future<std::vector<storage::PickedFile>> pickPictureFile();
// One picked picture as a data URL; none when nothing was picked or the file is no picture.
framework::Future<std::optional<std::string>> pickPictureAsDataUrl(int limit);
// Picks a picture for a header key ("tplLogo": 700, others 900), stores it and flashes the
// success message; true when stored. Failures flash kPictureFailedMessage and keep the header.
// `alive` is asked after the pick: when it answers false (the controller's owner went) nothing is
// stored.
framework::Future<bool> pickTemplatePicture(PdController& controller, std::string headerKey,
                                            std::string successMessage,
                                            std::function<bool()> alive = {});

// ---- preview ----
// A new page, never stored, with the page's header and footer texts, paper and orientation,
// its frame and, for a non-classic catalogue id, that template applied (with the page's own
// settings when the id is the page's template, else the template's defaults).
PdDocument templatePreviewDocument(const PdDocument& page, std::string_view templateId);
// The page drawn at the given pixels per page unit for a thumbnail; a null image when the page
// cannot be drawn, so that the caller shows an empty sheet.
QImage pagePreviewImage(const PdDocument& page, double pixelsPerUnit);

// Segments side by side with exactly one selected; choosing another reports its index.
class PdSegmentControl : public QWidget {
  public:
    struct Segment {
        QString label;
        bool selected = false;
        QString key;
        QString icon;  // the name of an icon-font glyph shown before the label, or none
    };
    PdSegmentControl(std::vector<Segment> segments, std::function<void(int)> onChosen,
                     QWidget* parent = nullptr);
    const std::vector<QPushButton*>& buttons() const { return buttons_; }

  private:
    std::function<void(int)> onChosen_;
    std::vector<QPushButton*> buttons_;
};

// ---- the two cards ----
// One pending call per field key: a new call for a key replaces the pending one. Whatever is
// still pending when the debouncer goes is run at once, so an edit typed just before a panel
// closes is never lost.
class PdFieldDebouncer {
  public:
    explicit PdFieldDebouncer(PdScheduler& scheduler) : scheduler_(scheduler) {}
    ~PdFieldDebouncer();
    PdFieldDebouncer(const PdFieldDebouncer&) = delete;
    PdFieldDebouncer& operator=(const PdFieldDebouncer&) = delete;

    void debounce(const std::string& key, std::function<void()> action);
    bool isPending(const std::string& key) const;
    void flush();

  private:
    struct Pending {
        std::unique_ptr<PdPendingCall> call;
        std::shared_ptr<std::function<void()>> action;
    };
    PdScheduler& scheduler_;
    std::map<std::string, Pending> pending_;
};

// Adds the cards "টেমপ্লেট সেটিংস" and "প্যাডের নিজস্ব তথ্য" of the page's active design template
// to the column; nothing without one. `alive` is handed to the picture picks.
void addTemplateSettingsSections(QVBoxLayout& column, PdController& controller,
                                 PdFieldDebouncer& debouncer, std::function<bool()> alive);

}  // namespace quillmark::printdesk
