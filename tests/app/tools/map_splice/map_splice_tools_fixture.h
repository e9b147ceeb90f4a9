#pragma once
// The Map Splice screen fixture with a native side that tells files apart by their first byte:
// a file may report several pages or fail to open, and every open is recorded with its page.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "tests/app/tools/map_splice/map_splice_fixture.h"

namespace quillmark::sheets::testing_support {

class MapSpliceToolsFixture : public MapSpliceFixture {
  protected:
    void SetUp() override {
        MapSpliceFixture::SetUp();
        files.autoAnswer = [this](const FakeNativeFiles::Call& call) {
            if (call.method == "closeMapSource") {
                call.answer(embedding::EncodableValue());
                return;
            }
            if (call.method != "openMapSource") return;
            const auto& bytes = std::get<std::vector<std::uint8_t>>(call.arg("bytes"));
            const int tag = bytes.empty() ? 0 : bytes.front();
            const int page = std::get<std::int32_t>(call.arg("page"));
            opens.emplace_back(tag, page);
            if (failingTags.contains(tag)) {
                call.fail("map-open-failed", "bad file");
                return;
            }
            using embedding::EncodableMap;
            using embedding::EncodableValue;
            const auto pages = pageCounts.find(tag);
            call.answer(EncodableValue(EncodableMap{
                {EncodableValue("id"), EncodableValue("src-" + std::to_string(++opened))},
                {EncodableValue("width"), EncodableValue(imageWidth)},
                {EncodableValue("height"), EncodableValue(imageHeight)},
                {EncodableValue("pages"),
                 EncodableValue(pages == pageCounts.end() ? 1 : pages->second)},
                {EncodableValue("preview"),
                 EncodableValue(testing::pngOf(testing::filledImage(20, 10, Qt::darkGray)))},
            }));
        };
    }

    MapSpliceOptions options() {
        MapSpliceOptions o = MapSpliceFixture::options();
        o.pickFiles = [this](std::vector<std::string> types, bool several) {
            askedTypes = std::move(types);
            askedSeveral = several;
            return framework::readyFuture(nextPicks);
        };
        return o;
    }
    SpliceWorkspace& openToolsScreen() {
        screen = place(new MapSpliceScreen(options()), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->spliceState();
        EXPECT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
        state->openSpliceProject(newSpliceProject());
        pumpTurns();
        return *state;
    }

    // Answers the first-step scale dialog with its proposed values.
    void confirmFirstScale() { press("sheet-scale-confirm"); }

    std::map<int, int> pageCounts;           // by first byte
    std::set<int> failingTags;               // first bytes whose files cannot be opened
    std::vector<std::pair<int, int>> opens;  // (first byte, page) of every open
    std::vector<storage::PickedFile> nextPicks;
    std::vector<std::string> askedTypes;
    bool askedSeveral = false;
};

}  // namespace quillmark::sheets::testing_support
