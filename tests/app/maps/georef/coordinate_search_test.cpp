// Reading a typed position or a web-map link, and what the search moves the map to.
#include "maps/georef/coordinate_search.h"

#include <gtest/gtest.h>

using namespace quillmark::georef;

TEST(CoordinateSearch, AcceptedForms) {
    struct Case {
        const char* text;
        double lat;
        double lon;
    };
    const Case cases[] = {
        {"23.76, 90.39", 23.76, 90.39},
        {"23.76 90.39", 23.76, 90.39},
        {"23.76;90.39", 23.76, 90.39},
        {"  23.76°N, 90.39°E ", 23.76, 90.39},
        {"23.76 S, 90.39 W", -23.76, -90.39},
        {"-23.76 N, 90.39", -23.76, 90.39},
        {"-23.76 s, -90.39 w", -23.76, -90.39},
        {"23, 90", 23, 90},
        {"https://maps.example.com/@23.7601,90.3901,17z", 23.7601, 90.3901},
        {"https://maps.example.com/?q=23.7601,90.3901", 23.7601, 90.3901},
        {"x?ll=23.7601, 90.3901&z=3", 23.7601, 90.3901},
    };
    for (const Case& c : cases) {
        const auto p = parseCoordinateText(QString::fromUtf8(c.text));
        ASSERT_TRUE(p.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(p->latitude, c.lat) << c.text;
        EXPECT_DOUBLE_EQ(p->longitude, c.lon) << c.text;
    }
}

TEST(CoordinateSearch, RefusedTexts) {
    for (const char* text : {"", "   ", "91, 90", "23.7, 181", "90.39", "23°45'36\"N, 90°23'E",
                             "abc", "1234.5, 90", "23.76, 90.39 extra", "@23,90"}) {
        EXPECT_FALSE(parseCoordinateText(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(CoordinateSearch, LinkOutOfRangeFallsBackToThePlainForm) {
    // The link form matches "=95.5,20.5" first, out of range; the whole text is no plain form.
    EXPECT_FALSE(parseCoordinateText(QStringLiteral("a=95.5,20.5")).has_value());
    // A plain text whose first number follows "q"-less text still reads as plain.
    const auto p = parseCoordinateText(QStringLiteral("23.5, 90.5"));
    ASSERT_TRUE(p.has_value());
}

TEST(CoordinateSearch, BengaliDigitsAndFullStopReadAsAscii) {
    const auto p = coordinateSearchTarget(QStringLiteral("২৩।৭৬, ৯০।৩৯"));
    ASSERT_TRUE(p.has_value());
    EXPECT_DOUBLE_EQ(p->latitude, 23.76);
    EXPECT_DOUBLE_EQ(p->longitude, 90.39);
    EXPECT_FALSE(coordinateSearchTarget(QStringLiteral("৯১, ৯০")).has_value());
}
