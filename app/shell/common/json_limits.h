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
#include <vector>

namespace quillmark {

// Containers nested deeper than this (the outermost one at depth 1) are refused; real documents
// of the program nest a few dozen levels at most.
inline constexpr int kMaxJsonNesting = 256;

namespace jsonlimits {

template <class BasicJson>
[[noreturn]] void throwTooDeep() {
    throw BasicJson::parse_error::create(
        101, std::size_t(0), "nesting deeper than " + std::to_string(kMaxJsonNesting), nullptr);
}

// Builds the value as nlohmann's own reader does (a repeated key's last value in its first
// place), refusing a container nested deeper than kMaxJsonNesting as it opens. nlohmann's reader
// with a callback, which the limit once went through, walks the open container at the end of each
// map in it, which made a list of many maps quadratic to read.
template <class BasicJson>
class LimitedBuilder {
  public:
    LimitedBuilder(BasicJson& root, bool allowExceptions)
        : root_(root), allowExceptions_(allowExceptions) {}

    bool tooDeep() const { return tooDeep_; }

    bool null() { return put(BasicJson(nullptr)); }
    bool boolean(bool value) { return put(BasicJson(value)); }
    bool number_integer(typename BasicJson::number_integer_t value) {
        return put(BasicJson(value));
    }
    bool number_unsigned(typename BasicJson::number_unsigned_t value) {
        return put(BasicJson(value));
    }
    bool number_float(typename BasicJson::number_float_t value, const typename BasicJson::string_t&) {
        return put(BasicJson(value));
    }
    bool string(typename BasicJson::string_t& value) { return put(BasicJson(std::move(value))); }
    bool binary(typename BasicJson::binary_t& value) {
        return put(BasicJson::binary(std::move(value)));
    }
    bool start_object(std::size_t) { return open(BasicJson::value_t::object); }
    bool start_array(std::size_t) { return open(BasicJson::value_t::array); }
    bool key(typename BasicJson::string_t& key) {
        slot_ = &(*stack_.back())[key];
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        if (allowExceptions_) throw error;
        return false;
    }

  private:
    bool put(BasicJson value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            last_ = &root_;
        } else if (stack_.back()->is_array()) {
            auto& entries = stack_.back()->template get_ref<typename BasicJson::array_t&>();
            entries.push_back(std::move(value));
            last_ = &entries.back();
        } else {
            *slot_ = std::move(value);
            last_ = slot_;
        }
        return true;
    }
    bool open(typename BasicJson::value_t kind) {
        // The containers around the one that opens here.
        if (stack_.size() >= static_cast<std::size_t>(kMaxJsonNesting)) {
            tooDeep_ = true;
            if (allowExceptions_) throwTooDeep<BasicJson>();
            return false;
        }
        put(BasicJson(kind));
        stack_.push_back(last_);
        return true;
    }

    BasicJson& root_;
    bool allowExceptions_;
    std::vector<BasicJson*> stack_;
    BasicJson* slot_ = nullptr;
    BasicJson* last_ = nullptr;
    bool tooDeep_ = false;
};

template <class BasicJson, class... Input>
BasicJson parse(bool allowExceptions, Input&&... input) {
    BasicJson value;
    LimitedBuilder<BasicJson> builder(value, allowExceptions);
    const bool read = BasicJson::sax_parse(std::forward<Input>(input)..., &builder,
                                           BasicJson::input_format_t::json, true);
    if (!read) return BasicJson(BasicJson::value_t::discarded);
    return value;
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
