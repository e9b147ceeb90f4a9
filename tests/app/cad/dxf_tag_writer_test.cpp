// The one line writer of the DXF writers: the form each file gives it (number form, text form,
// line end) decides every byte, and nothing else does.
#include "cad/dxf_tag_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quillmark::cad {
namespace {

std::string twoDecimals(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

std::string shouted(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

void writeSample(DxfTagWriter& out) {
    out.tag(0, "TEXT");
    out.text(1, "plot a");
    out.integer(70, -12);
    out.point(10, 1.005, -2);
    out.point(11, 0, 0.5, 3.25);
    out.tag(0, "EOF");
}

TEST(DxfTagWriter, TheFormDecidesNumbersTextsAndLineEnds) {
    struct Case {
        DxfTagForm form;
        std::string written;
    };
    const Case cases[] = {
        {{twoDecimals, nullptr, "\n"},
         "0\nTEXT\n1\nplot "
         "a\n70\n-12\n10\n1.00\n20\n-2.00\n11\n0.00\n21\n0.50\n31\n3.25\n0\nEOF\n"},
        {{twoDecimals, shouted, "\r\n"},
         "0\r\nTEXT\r\n1\r\nPLOT A\r\n70\r\n-12\r\n10\r\n1.00\r\n20\r\n-2.00\r\n11\r\n0.00\r\n"
         "21\r\n0.50\r\n31\r\n3.25\r\n0\r\nEOF\r\n"},
    };
    for (const Case& c : cases) {
        DxfTagWriter out(c.form);
        EXPECT_TRUE(out.empty());
        writeSample(out);
        EXPECT_EQ(out.written(), c.written);
        // The files that end without a line end after "EOF" lose exactly the last one.
        const std::string last = std::string(c.form.lineEnd);
        EXPECT_EQ(out.writtenWithoutLastLineEnd(),
                  c.written.substr(0, c.written.size() - last.size()));
    }
}

TEST(DxfTagWriter, AppendedLinesFollowInOrder) {
    const DxfTagForm form{twoDecimals, nullptr, "\r\n"};
    DxfTagWriter head(form), body(form);
    body.tag(0, "LINE");
    head.tag(0, "SECTION");
    head.append(body);
    head.append(body);
    EXPECT_EQ(head.written(), "0\r\nSECTION\r\n0\r\nLINE\r\n0\r\nLINE\r\n");
    // A writer without lines gives no text, with or without its last line end.
    EXPECT_EQ(DxfTagWriter(form).writtenWithoutLastLineEnd(), "");
}

}  // namespace
}  // namespace quillmark::cad
