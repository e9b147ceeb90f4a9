#pragma once
// A storage folder as the native side keeps it, on disk under a temporary folder: project
// documents saved into "<name>-<first 8 of id>" folders and replaced by uri, their listing,
// reading them back by uri, and the downloads save. Tests switch the grant and make a
// replacement fail.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/storage/files/storage_test_support.h"

namespace quillmark::sheets::testing_support {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

// The registered handlers hold this object's address, so it must stay in place and outlive the
// calls made through the native it was given.
class FakeStorageFolder {
  public:
    FakeStorageFolder(testing::ScriptedNative& native, std::string root)
        : root_(std::move(root)), downloads_(root_ + "-downloads") {
        // Both folders must exist before a listing: the directory iterator in filesUnder throws on
        // a missing one.
        std::filesystem::create_directories(root_);
        std::filesystem::create_directories(downloads_);
        native.on(
            "quillmark/native_files", "saveLocationStatus",
            [this](const EncodableValue&, embedding::MethodResult& r) {
                r.success(EncodableValue(EncodableMap{
                    {EncodableValue("mode"), EncodableValue(granted ? "folder" : "downloads")},
                    {EncodableValue("granted"), EncodableValue(granted)}}));
            });
        native.on(
            "quillmark/native_files", "saveProjectDocument",
            [this](const EncodableValue& args, embedding::MethodResult& r) { save(args, r); });
        native.on(
            "quillmark/native_files", "listProjectDocuments",
            [this](const EncodableValue& args, embedding::MethodResult& r) { list(args, r); });
        native.on("quillmark/file_chooser", "readFile",
                  [this](const EncodableValue& args, embedding::MethodResult& r) {
                      // A uri without the scheme passes through pathOf unchanged, so a path
                      // returned by saveToDownloads can be read here too.
                      const std::string path = pathOf(text(args, "uri"));
                      std::ifstream in(path, std::ios::binary);
                      if (!in) {
                          r.error("read-failed", "File not found");
                          return;
                      }
                      // Reads the raw stream buffer up to the default-made end iterator, so
                      // whitespace bytes survive. An empty file succeeds with no bytes.
                      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
                      r.success(EncodableValue(EncodableMap{
                          {EncodableValue("name"),
                           EncodableValue(std::filesystem::path(path).filename().string())},
                          {EncodableValue("bytes"), EncodableValue(std::move(bytes))}}));
                  });
        native.on("quillmark/app_dir", "saveToDownloads",
                  [this](const EncodableValue& args, embedding::MethodResult& r) {
                      // No free name is sought: a second download with the same filename replaces
                      // the first.
                      const std::string path = downloads_ + "/" + text(args, "filename");
                      write(path, args);
                      r.success(EncodableValue(EncodableMap{
                          {EncodableValue("path"), EncodableValue(path)},
                          {EncodableValue("name"), EncodableValue(text(args, "filename"))}}));
                  });
    }

    // Every stored file, as "folder/file", sorted.
    QStringList storedFiles() const { return filesUnder(root_); }
    QStringList downloadedFiles() const { return filesUnder(downloads_); }
    std::string pathOf(const std::string& uri) const {
        const std::string scheme = "store://";
        return uri.rfind(scheme, 0) == 0 ? root_ + "/" + uri.substr(scheme.size()) : uri;
    }
    const std::string& downloads() const { return downloads_; }

    // Changes only the status answer; saving and listing work the same either way.
    bool granted = true;
    // Only a save that carries an existingUri fails; a new document is still stored.
    bool failReplacement = false;

  private:
    // A missing key and a value that is not a string both give empty text, which is how save tells
    // a new document from a replacement.
    static std::string text(const EncodableValue& map, const char* key) {
        const EncodableValue* v = embedding::findStringKey(map, key);
        return v && v->is<std::string>() ? v->as<std::string>() : std::string();
    }
    // The arguments must hold a byte list under "bytes"; there is no fallback as in text.
    // Truncation keeps the tail of a longer old file from surviving a shorter one.
    static void write(const std::string& path, const EncodableValue& args) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        const auto& bytes =
            embedding::findStringKey(args, "bytes")->as<std::vector<std::uint8_t>>();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // A new document with projectId "0123456789" and filename "a.json" goes to
    // "Project-01234567/a.json"; an id under 8 characters is used whole. A replacement keeps its
    // old folder and name and ignores both arguments.
    void save(const EncodableValue& args, embedding::MethodResult& r) {
        std::string relative;
        const std::string existing = text(args, "existingUri");
        if (!existing.empty()) {
            // Checked before anything is written, so a refused replacement leaves the old file as
            // it was, and a deleted one is not created again.
            if (failReplacement || !std::filesystem::exists(pathOf(existing))) {
                r.error("save-failed", "cannot replace the file");
                return;
            }
            relative = existing.substr(std::string("store://").size());
        } else {
            const std::string id = text(args, "projectId");
            relative = "Project-" + id.substr(0, 8) + "/" + text(args, "filename");
        }
        write(root_ + "/" + relative, args);
        r.success(EncodableValue(
            EncodableMap{{EncodableValue("uri"), EncodableValue("store://" + relative)},
                         {EncodableValue("path"), EncodableValue("Quillmark/" + relative)}}));
    }
    void list(const EncodableValue& args, embedding::MethodResult& r) {
        // Matched against the file name, not the folder; an empty prefix lists everything.
        const std::string prefix = text(args, "prefix");
        EncodableList entries;
        for (const QString& file : storedFiles()) {
            const QStringList parts = file.split('/');
            if (!parts.last().startsWith(QString::fromStdString(prefix))) continue;
            entries.push_back(EncodableValue(EncodableMap{
                {EncodableValue("uri"), EncodableValue("store://" + file.toStdString())},
                {EncodableValue("file"), EncodableValue(parts.last().toStdString())},
                {EncodableValue("folder"), EncodableValue(parts.first().toStdString())}}));
        }
        r.success(EncodableValue(std::move(entries)));
    }
    static QStringList filesUnder(const std::string& folder) {
        QStringList found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            // The generic form uses "/" on every platform, which list relies on when it splits
            // folder from file.
            found << QString::fromStdString(
                std::filesystem::relative(entry.path(), folder).generic_string());
        }
        // Directory iteration has no set order, so sorting makes the lists comparable in tests.
        found.sort();
        return found;
    }

    std::string root_;
    std::string downloads_;
};

// "unzip -t" passes on the file.
inline bool zipTestsClean(const std::string& path) {
    // A tool that cannot start, a timeout, a crash and any non-zero exit code all count as
    // failure.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tqq"), QString::fromStdString(path)});
    return unzip.waitForFinished(30000) && unzip.exitStatus() == QProcess::NormalExit &&
           unzip.exitCode() == 0;
}

// The entry names "zipinfo -1" lists, in archive order.
inline QStringList zipEntryNames(const std::string& path) {
    QProcess zipinfo;
    zipinfo.start(QStringLiteral("zipinfo"), {QStringLiteral("-1"), QString::fromStdString(path)});
    // An empty list can also mean that the tool did not start or finish in time. The exit code is
    // not looked at.
    if (!zipinfo.waitForFinished(30000)) return {};
    return QString::fromUtf8(zipinfo.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace quillmark::sheets::testing_support
