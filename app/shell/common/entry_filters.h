#pragma once
// Edit filters that number fields attach to their input. A filter turns the edit value a keystroke
// or an input method proposes into the value the field takes; it never rejects an edit, it only
// drops or rewrites characters. Offsets count UTF-16 code units, as QString does.

#include <QString>

namespace quillmark {

enum class TextAffinity { upstream, downstream };

struct TextSelection {
    int baseOffset = -1;
    int extentOffset = -1;
    TextAffinity affinity = TextAffinity::downstream;

    int start() const { return baseOffset < extentOffset ? baseOffset : extentOffset; }
    int end() const { return baseOffset < extentOffset ? extentOffset : baseOffset; }
    static TextSelection collapsed(int offset, TextAffinity affinity = TextAffinity::downstream) {
        return {offset, offset, affinity};
    }
    bool operator==(const TextSelection&) const = default;
};

// The range an input method is still composing; (-1, -1) when there is none.
struct TextRange {
    int start = -1;
    int end = -1;
    bool operator==(const TextRange&) const = default;
};

struct TextEditValue {
    QString text;
    TextSelection selection;
    TextRange composing;
    bool operator==(const TextEditValue&) const = default;
};

class TextEditFilter {
  public:
    virtual ~TextEditFilter() = default;
    virtual TextEditValue formatEditUpdate(const TextEditValue& oldValue,
                                           const TextEditValue& newValue) const = 0;
};

// Fields that take one decimal value: keeps ASCII and Bengali digits and the first decimal mark
// ("." "।" "۔", written as "."), drops everything else, and leaves text an input method is still
// composing alone. With `allowNegative`, a "-" that would be the first character is kept too.
class DecimalEntryFilter final : public TextEditFilter {
  public:
    explicit DecimalEntryFilter(bool allowNegative = false) : allowNegative_(allowNegative) {}
    TextEditValue formatEditUpdate(const TextEditValue& oldValue,
                                   const TextEditValue& newValue) const override;

  private:
    bool allowNegative_;
};

// Every danda "।" becomes "."; selection and composing range are kept.
class DandaToPointFilter final : public TextEditFilter {
  public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue,
                                   const TextEditValue& newValue) const override;
};

// Typed Latin digits appear as Bengali digits; selection and composing range are kept.
class BengaliDigitEntryFilter final : public TextEditFilter {
  public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue,
                                   const TextEditValue& newValue) const override;
};

// Danda to "." and every digit shown as a Bengali digit; selection and composing range are kept.
class BengaliDecimalEntryFilter final : public TextEditFilter {
  public:
    TextEditValue formatEditUpdate(const TextEditValue& oldValue,
                                   const TextEditValue& newValue) const override;
};

}  // namespace quillmark
