#pragma once
// The list of all enumerations by name, for the tests that check every enumeration's names and
// text forms.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillmark {

/// One enumeration: its name and its value names in declaration order.
struct EnumDescription {
    std::string_view name;
    std::span<const std::string_view> valueNames;

    /// Position of the value with exactly this name, or none.
    std::optional<std::size_t> positionOf(std::string_view valueName) const;
    /// Text form of the value at `position` ("AppWindowClass.compact").
    std::string textOf(std::size_t position) const;
};

/// Every enumeration of the application, grouped by the subsystem that owns it.
std::span<const EnumDescription> enumCatalogue();

/// The enumeration with exactly this name ("_Auth", "PdPaper"), or null.
const EnumDescription* findEnumeration(std::string_view name);

}  // namespace quillmark
