/*
 * Checks how a list of MIME types becomes the filters of a file dialog. Known types are merged
 * into one filter, with patterns in request order and each label named once. An all-files filter
 * follows for a wildcard or generic type, and stands alone when no type is known or none is given.
 */
#include "plugin/files/file_type_filters.h"

#include <gtest/gtest.h>

#include "plugin/core/channel_arguments.h"

namespace quillmark {
namespace {

TEST(FileTypeFilters, CombineRequestedTypesIntoOneFilterPlusAllFiles) {
    const FileTypeFilter all{u"সব ফাইল", u"*.*"};
    const struct {
        std::vector<std::string> types;
        std::vector<FileTypeFilter> filters;
    } cases[] = {
        {{"application/pdf", "image/png"}, {{u"PDF ও ছবি ফাইল", u"*.pdf;*.png"}}},
        {{"image/jpeg", "image/png", "application/octet-stream"},
         {{u"ছবি ফাইল", u"*.jpg;*.jpeg;*.png"}, all}},
        {{}, {all}},
        {{"image/heic", "x/y"}, {all}},
        {{"IMAGE/PNG"}, {{u"ছবি ফাইল", u"*.png"}}},
        // TIFF adds no extension after image/*, so its label stays out.
        {{"image/*", "image/tiff"},
         {{u"ছবি ফাইল", u"*.jpg;*.jpeg;*.png;*.webp;*.gif;*.bmp;*.tif;*.tiff"}}},
        {{"application/json", "application/geo+json"},
         {{u"JSON ও GeoJSON ফাইল", u"*.json;*.geojson"}}},
        {{"application/pdf", "image/tiff", "application/dxf"},
         {{u"PDF, TIFF ও DXF ফাইল", u"*.pdf;*.tif;*.tiff;*.dxf"}}},
        {{"*/*", "application/vnd.quillmark.project"}, {{u"Quillmark প্রজেক্ট ফাইল", u"*.qmk"}, all}},
        {{""}, {all}},
    };
    for (const auto& c : cases) {
        const std::vector<FileTypeFilter> filters = buildFileTypeFilters(c.types);
        // The loop below indexes both lists, so a different length has to end the test here.
        ASSERT_EQ(filters.size(), c.filters.size()) << ::testing::PrintToString(c.types);
        for (size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(wideToUtf8(filters[i].label), wideToUtf8(c.filters[i].label));
            EXPECT_EQ(wideToUtf8(filters[i].spec), wideToUtf8(c.filters[i].spec));
        }
    }
}

TEST(FileTypeFilters, JoinLabels) {
    EXPECT_EQ(joinFilterLabels({u"PDF"}), u"PDF ফাইল");
    EXPECT_EQ(joinFilterLabels({u"PDF", u"ছবি"}), u"PDF ও ছবি ফাইল");
    // Commas separate all labels but the last two, which are joined by the word for "and".
    EXPECT_EQ(joinFilterLabels({u"PDF", u"TIFF", u"DXF"}), u"PDF, TIFF ও DXF ফাইল");
}

}  // namespace
}  // namespace quillmark
