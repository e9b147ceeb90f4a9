/*
 * Checks how a stored print preset turns into header, footer and scale values. The first test
 * hands texts straight to the parser; the second goes through the loader with a source whose store
 * throws. Neither a text that cannot be read as a map nor a store that fails reaches the caller as
 * an error: both end in default header and footer values.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "storage/handoffs/freeform_print_desk.h"

namespace quillmark {
namespace {

TEST(FreeformPrintPresetTest, StoredTextSeedsTheHeaderAndFooter) {
    const PrintHeaderFooter defaults;
    struct Case {
        const char* label;
        std::optional<std::string> stored;
        PrintHeaderFooter expected;
    };
    PrintHeaderFooter emptyTitle = defaults;
    // An empty string in the map replaces the default title, while the number under headerSubtitle
    // is skipped and leaves that field at its default.
    emptyTitle.headerTitle = QString();
    emptyTitle.footerSigner = QStringLiteral("আমিন");
    const std::vector<Case> cases = {
        {"missing", std::nullopt, defaults},
        {"empty text", std::string(), defaults},
        {"not json", std::string("{headerTitle"), defaults},
        {"not a map", std::string("[1,2]"), defaults},
        {"empty title kept, number ignored",
         std::string(R"({"headerTitle":"","headerSubtitle":7,"footerSigner":"আমিন"})"), emptyTitle},
    };
    for (const Case& c : cases) {
        const FreeformPrintPreset preset = freeformPrintPresetFrom(c.stored);
        EXPECT_EQ(preset.headerFooter, c.expected) << c.label;
        EXPECT_EQ(preset.plotScale, 1.0);
        EXPECT_EQ(preset.fontScale, 1.0);
        EXPECT_EQ(preset.lineScale, 1.0);
    }
}

class ThrowingSource : public FreeformPrintDeskSource {
  public:
    std::optional<std::string> storedText(const std::string& key) override {
        // Recorded before the throw, so the test can still read the key after the loader has
        // caught the exception.
        asked = key;
        throw std::runtime_error("store closed");
    }
    framework::Future<std::optional<nlohmann::ordered_json>> showPrintHub(
        QWidget*, const FreeformPrintPreset&, double) override {
        return framework::readyFuture<std::optional<nlohmann::ordered_json>>(std::nullopt);
    }
    void showSuccess(const QString&) override {}
    std::string asked;
};

TEST(FreeformPrintPresetTest, AFailingStoreGivesTheDefaults) {
    ThrowingSource source;
    const FreeformPrintPreset preset = loadFreeformPrintPreset(source);
    EXPECT_EQ(source.asked, "freeform_print_desk_preset_v1");
    EXPECT_EQ(preset.headerFooter, PrintHeaderFooter());
}

}  // namespace
}  // namespace quillmark
