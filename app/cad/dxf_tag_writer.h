#pragma once
// The group lines of an ASCII DXF file, the one line writer every DXF writer of the program
// writes with: a group code on its line, the value on the next. What differs between the files
// is the form, given by each writer: how a real is written (each file keeps the number form it
// has always had, so that its bytes stay the same), how a text is made fit for the file (escaped
// to ASCII, or in the file's code page), and the line end (LF, or CR LF).
//
// Header only: the drawing tools' libraries write with it without linking the CAD library.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmark::cad {

struct DxfTagForm {
    // A real as the file writes it.
    std::string (*number)(double) = nullptr;
    // A text as the file writes it; none: texts are written as given.
    std::string (*text)(const std::string&) = nullptr;
    // After every line, the code's and the value's.
    std::string_view lineEnd = "\n";
};

class DxfTagWriter {
  public:
    explicit DxfTagWriter(const DxfTagForm& form) : form_(form) {}

    // A value written as given (names, keywords, handles, values already in the file's form).
    void tag(int code, std::string_view value) {
        written_ += std::to_string(code);
        written_ += form_.lineEnd;
        written_ += value;
        written_ += form_.lineEnd;
    }
    // A text in the file's text form.
    void text(int code, const std::string& value) {
        if (form_.text)
            tag(code, form_.text(value));
        else
            tag(code, value);
    }
    void integer(int code, std::int64_t value) { tag(code, std::to_string(value)); }
    // A real in the file's number form.
    void real(int code, double value) { tag(code, form_.number(value)); }
    // x under `code`, y under code + 10 (and z under code + 20).
    void point(int code, double x, double y) {
        real(code, x);
        real(code + 10, y);
    }
    void point(int code, double x, double y, double z) {
        point(code, x, y);
        real(code + 20, z);
    }
    // The lines another writer of the same form wrote.
    void append(const DxfTagWriter& other) { written_ += other.written_; }

    bool empty() const { return written_.empty(); }
    // Every line with its line end.
    const std::string& written() const { return written_; }
    // The files whose last line ("EOF") has no line end after it.
    std::string writtenWithoutLastLineEnd() const {
        std::string out = written_;
        if (out.ends_with(form_.lineEnd)) out.resize(out.size() - form_.lineEnd.size());
        return out;
    }

  private:
    DxfTagForm form_;
    std::string written_;
};

}  // namespace quillmark::cad
