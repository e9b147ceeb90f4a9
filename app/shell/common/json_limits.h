#pragma once
// The nesting limit of JSON read from outside the program (files, hand-offs, service replies).
// Parsing itself never recurses, but copying, comparing, writing and walking a parsed value do:
// a small text of a hundred thousand nested brackets would overflow the stack there. Every reader
// therefore refuses text nested deeper than kMaxJsonNesting, the way it refuses malformed text.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace quillmark {

// Containers nested deeper than this (the outermost one at depth 1) are refused; real documents
// of the program nest a few dozen levels at most.
inline constexpr int kMaxJsonNesting = 256;

namespace jsonlimits {

struct TooDeep {};

template <class BasicJson>
typename BasicJson::parser_callback_t nestingGuard() {
    return [](int depth, typename BasicJson::parse_event_t event, BasicJson&) {
        // `depth` counts the containers around the one that starts here.
        if ((event == BasicJson::parse_event_t::object_start ||
             event == BasicJson::parse_event_t::array_start) &&
            depth >= kMaxJsonNesting) {
            throw TooDeep{};
        }
        return true;
    };
}

template <class BasicJson>
[[noreturn]] void throwTooDeep() {
    throw BasicJson::parse_error::create(
        101, std::size_t(0), "nesting deeper than " + std::to_string(kMaxJsonNesting), nullptr);
}

template <class BasicJson, class... Input>
BasicJson parse(bool allowExceptions, Input&&... input) {
    try {
        return BasicJson::parse(std::forward<Input>(input)..., nestingGuard<BasicJson>(),
                                allowExceptions);
    } catch (const TooDeep&) {
        if (allowExceptions) throwTooDeep<BasicJson>();
        return BasicJson(BasicJson::value_t::discarded);
    }
}

}  // namespace jsonlimits

// nlohmann's parse, in its four forms, with the nesting limit: text nested deeper fails like
// malformed text (BasicJson::parse_error thrown, or a discarded value without exceptions).
template <class BasicJson, class Input>
BasicJson parseJsonLimited(Input&& input) {
    return jsonlimits::parse<BasicJson>(true, std::forward<Input>(input));
}
template <class BasicJson, class Input>
BasicJson parseJsonLimited(Input&& input, std::nullptr_t, bool allowExceptions) {
    return jsonlimits::parse<BasicJson>(allowExceptions, std::forward<Input>(input));
}
template <class BasicJson, class Iterator>
BasicJson parseJsonLimited(Iterator first, Iterator last) {
    return jsonlimits::parse<BasicJson>(true, first, last);
}
template <class BasicJson, class Iterator>
BasicJson parseJsonLimited(Iterator first, Iterator last, std::nullptr_t, bool allowExceptions) {
    return jsonlimits::parse<BasicJson>(allowExceptions, first, last);
}

}  // namespace quillmark
