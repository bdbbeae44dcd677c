#pragma once

// A small reader for property-list XML, enough for frame lists: dict, array,
// string, integer, real, true, false (date and data read as strings). It
// checks that the XML is well formed (balanced tags, known entities) and
// reports the first problem with its line number.

#include <string>
#include <string_view>
#include <vector>

namespace engine::plist {

struct Value {
    enum class Type { String, Integer, Real, Bool, Dict, Array };
    Type type = Type::String;
    std::string text;  // String, Integer, Real: the element's text
    bool boolean = false;
    struct Entry;
    std::vector<Entry> entries;  // Dict, in file order
    std::vector<Value> items;    // Array

    // The dict entry under `key`, or null (also when this is not a dict).
    const Value* find(std::string_view key) const;
};

struct Value::Entry {
    std::string key;
    Value value;
};

// Parses a whole document whose root element is <plist> holding one value.
// On failure returns false and sets `error` ("line 12: expected </dict>, found </key>").
bool parse(std::string_view xml, Value& root, std::string& error);

const char* typeName(Value::Type type);

}  // namespace engine::plist
