#pragma once
// The two panels a measurement prompt shows under its entry once the plot is fully measured: the
// change preview (the area the plot would get with the value now typed) and the area target
// panel (a new value of this measurement, or the Smart Recommendation over all measurements,
// that brings the plot to a wanted area). Both read the workspace when a button is pressed.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "freeform/curvetool/plot_adjustment.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}
namespace quillmark::framework {
class TextField;
}

namespace quillmark::freeform {

inline constexpr const char* kPreviewNeedsValue = "সঠিক নতুন পরিমাপ দিন।";
inline constexpr const char* kPreviewFailed = "এই মান দিয়ে ক্ষেত্রফল যাচাই করা যায়নি।";
inline constexpr const char* kTargetUnreadable = "সঠিক কাঙ্ক্ষিত ক্ষেত্রফল লিখুন।";
inline constexpr const char* kNoSmartChange =
    "এই target-এর জন্য কোনো নির্ভরযোগ্য একক-মাপ পরিবর্তন পাওয়া যায়নি।";
inline constexpr const char* kNoSelectedChange =
    "শুধু এই পরিমাপ পরিবর্তন করে কাঙ্ক্ষিত ক্ষেত্রফল পাওয়া যাচ্ছে না। অন্য বাহু/কর্ণ/কোণ নির্বাচন করুন।";

class MeasurementChangePreview : public QWidget {
    Q_OBJECT
  public:
    // `typedValue` answers the prompt's value in feet or degrees.
    MeasurementChangePreview(FreeformWorkspace& workspace, std::string key,
                             std::function<double()> typedValue, QWidget* parent = nullptr);

    std::optional<double> previewedArea() const { return previewed_; }
    void preview();

  private:
    void rebuild();

    FreeformWorkspace& workspace_;
    std::string key_;
    std::function<double()> typedValue_;
    std::optional<double> previewed_;
    QWidget* box_ = nullptr;
};

class AreaTargetPanel : public QWidget {
    Q_OBJECT
  public:
    // `onValue` puts a value into the prompt's entry; `openOther` closes the prompt and asks for
    // another measurement with a starting text.
    AreaTargetPanel(
        FreeformWorkspace& workspace, std::string key, std::function<void(double)> onValue,
        std::function<void(const std::string& key, const std::string& initialText)> openOther,
        QWidget* parent = nullptr);

    bool expanded() const { return expanded_; }
    bool smartMode() const { return smart_; }
    const std::string& unitKey() const { return unitKey_; }
    const std::optional<MeasurementProposal>& proposal() const { return proposal_; }
    const std::vector<MeasurementProposal>& recommendations() const { return recommendations_; }

    void expand();
    void setSmartMode(bool smart);
    void setUnitKey(const std::string& unitKey);
    // Runs the search of the current mode on the typed target.
    void solve();
    // A tap on the recommendation card at `index`.
    void chooseRecommendation(std::size_t index);

  private:
    void rebuild();
    void clearBody();

    FreeformWorkspace& workspace_;
    std::string key_;
    std::function<void(double)> onValue_;
    std::function<void(const std::string&, const std::string&)> openOther_;
    bool expanded_ = false;
    bool smart_ = true;
    std::string unitKey_;
    QString targetText_;
    std::optional<MeasurementProposal> proposal_;
    std::vector<MeasurementProposal> recommendations_;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
};

}  // namespace quillmark::freeform
