/*
 * Pins down the normal form of a path, its file URI, and a bounded list of remembered files that
 * compares entries by that normal form.
 */
#include "plugin/files/file_paths.h"

#include <gtest/gtest.h>

#include <QDir>

#include "plugin/files/chosen_file_list.h"

namespace quillmark {
namespace {

TEST(FullPath, AbsoluteCleanedWithoutTrailingSeparator) {
    // Relative inputs resolve against the working directory of the test process, so their expected
    // values are built at run time. Empty input stays empty and does not become that directory.
    const std::u16string cwd = QDir::currentPath().toStdU16String();
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"/", u"/"},
        {u"/maps/", u"/maps"},
        {u"/maps//", u"/maps"},
        {u"//maps//a.pdf", u"/maps/a.pdf"},
        {u"/maps/x/../a.pdf", u"/maps/a.pdf"},
        {u"/maps/./a.pdf", u"/maps/a.pdf"},
        {u"a.pdf", cwd + u"/a.pdf"},
        {u"sub/../b.pdf", cwd + u"/b.pdf"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fullPath(c.in), c.out) << QString::fromStdU16String(c.in).toStdString();
    }
}

TEST(PathToFileUri, EncodesReservedAndNonAsciiCharacters) {
    EXPECT_EQ(pathToFileUri(u"/maps/a b#1.pdf"), "file:///maps/a%20b%231.pdf");
    EXPECT_EQ(pathToFileUri(u"/maps/what?.pdf"), "file:///maps/what%3F.pdf");
    // The percent sign itself is encoded, or a decoder would take it for the start of an escape.
    EXPECT_EQ(pathToFileUri(u"/maps/100%.pdf"), "file:///maps/100%25.pdf");
    // Each letter is three UTF-8 bytes, each escaped on its own: U+099C becomes %E0%A6%9C.
    EXPECT_EQ(pathToFileUri(u"/\u099C\u09AE\u09BF.pdf"), "file:///%E0%A6%9C%E0%A6%AE%E0%A6%BF.pdf");
    EXPECT_EQ(pathToFileUri(u"/"), "file:///");
}

TEST(ChosenFileList, KeepsFullPathsOnceAndDropsTheOldestAtCapacity) {
    ChosenFileList list;
    list.remember(u"/maps/a.pdf");
    list.remember(u"/maps/x/../a.pdf");
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.contains(u"/maps//a.pdf"));
    // File names differ by letter case on this platform.
    EXPECT_FALSE(list.contains(u"/maps/A.pdf"));

    // Counting starts at 1 because a.pdf already holds one place, so the list ends exactly full.
    for (size_t i = 1; i < ChosenFileList::kCapacity; ++i) {
        list.remember(u"/f/" + QString::number(i).toStdU16String());
    }
    EXPECT_EQ(list.size(), ChosenFileList::kCapacity);
    EXPECT_TRUE(list.contains(u"/maps/a.pdf"));
    // One entry too many pushes out a.pdf; the lookup just before did not renew its place.
    list.remember(u"/f/new");
    EXPECT_EQ(list.size(), ChosenFileList::kCapacity);
    EXPECT_FALSE(list.contains(u"/maps/a.pdf"));
    EXPECT_TRUE(list.contains(u"/f/1"));
    EXPECT_TRUE(list.contains(u"/f/new"));
}

}  // namespace
}  // namespace quillmark
