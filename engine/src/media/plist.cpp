/*
 * Parses a property list in XML form into a tree of Value objects, in two passes. XmlReader first
 * turns the text into a tree of Element nodes and knows nothing about plist types; convert then
 * maps element names to types and pairs up dict keys with values. Between the two, parse checks
 * that the root is a plist element holding a single value. Either pass stops at its first error
 * and reports it with a line number. Numbers stay as text, so callers convert them when they need
 * to.
 */
#include "plist.h"

#include <cstdlib>

namespace engine::plist {
namespace {

// Deeper nesting than any frame list needs is refused rather than recursed into.
constexpr int kMaxDepth = 64;

struct Element {
    std::string name;
    std::string text;  // character data directly inside, entities decoded
    std::vector<Element> children;
    int line = 1;
};

// Recursive-descent reader over one view, which must outlive it. The cursor only moves forward;
// helpers that fail set _error and return false, and readDocument adds the line number at the end.
class XmlReader {
public:
    explicit XmlReader(std::string_view xml) : _xml(xml) {}

    bool readDocument(Element& root, std::string& error) {
        if (_xml.starts_with("\xEF\xBB\xBF")) {
            _pos = 3;
        }
        if (!skipMisc()) {
            return fail(error);
        }
        if (atEnd() || peek() != '<') {
            _error = "no root element";
            return fail(error);
        }
        if (!readElement(root, 0) || !skipMisc()) {
            return fail(error);
        }
        // One root element is allowed, followed only by comments and the like, so leftover content
        // is an error.
        if (!atEnd()) {
            _error = "text after the root element";
            return fail(error);
        }
        return true;
    }

private:
    bool fail(std::string& error) const {
        error = "line " + std::to_string(_line) + ": " + _error;
        return false;
    }
    bool atEnd() const { return _pos >= _xml.size(); }
    char peek() const { return _xml[_pos]; }
    bool startsWith(std::string_view s) const { return _xml.substr(_pos).starts_with(s); }
    // Counts line breaks as it goes and stops at the end of the text. Moving _pos by other means
    // would put the line numbers in errors out of step.
    void advance(std::size_t n) {
        for (std::size_t i = 0; i < n && _pos < _xml.size(); ++i) {
            _line += _xml[_pos++] == '\n';
        }
    }
    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n')) {
            advance(1);
        }
    }
    // On a missing terminator the cursor stays put, so the error names the line where the
    // construct began.
    bool skipPast(std::string_view terminator, const char* what) {
        const std::size_t end = _xml.find(terminator, _pos);
        if (end == std::string_view::npos) {
            _error = std::string("unterminated ") + what;
            return false;
        }
        advance(end + terminator.size() - _pos);
        return true;
    }
    // Comments, processing instructions, the DOCTYPE and white space.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) {
                    return false;
                }
            } else if (startsWith("<?")) {
                if (!skipPast("?>", "processing instruction")) {
                    return false;
                }
            } else if (startsWith("<!DOCTYPE")) {
                if (!skipPast(">", "DOCTYPE")) {
                    return false;
                }
            } else {
                return true;
            }
        }
    }
    static bool isNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == ':';
    }
    std::string readName() {
        const std::size_t start = _pos;
        while (!atEnd() && isNameChar(peek())) {
            advance(1);
        }
        return std::string(_xml.substr(start, _pos - start));
    }
    // Attributes are checked for form and then dropped. On success the cursor is on '>' or '/', so
    // readElement may peek without an end check.
    bool readAttributes() {
        for (;;) {
            skipSpace();
            if (atEnd()) {
                _error = "unexpected end of file inside a tag";
                return false;
            }
            if (peek() == '>' || peek() == '/') {
                return true;
            }
            // readName stops at once on a character no name can hold; treating this as an error
            // also keeps the loop from standing still.
            if (readName().empty()) {
                _error = std::string("unexpected '") + peek() + "' inside a tag";
                return false;
            }
            skipSpace();
            if (atEnd() || peek() != '=') {
                _error = "attribute without a value";
                return false;
            }
            advance(1);
            skipSpace();
            if (atEnd() || (peek() != '"' && peek() != '\'')) {
                _error = "attribute value without quotes";
                return false;
            }
            const char quote = peek();
            advance(1);
            if (!skipPast(std::string_view(&quote, 1), "attribute value")) {
                return false;
            }
        }
    }
    bool readEntity(std::string& text) {
        const std::size_t end = _xml.find(';', _pos);
        // The limit keeps a stray '&' from pairing with a semicolon far away. The longest form
        // needed still fits: in "&#x10FFFF;" the semicolon is 9 places after the '&'.
        if (end == std::string_view::npos || end - _pos > 10) {
            _error = "bad '&' in text (write &amp;)";
            return false;
        }
        const std::string_view entity = _xml.substr(_pos + 1, end - _pos - 1);
        if (entity == "amp") {
            text += '&';
        } else if (entity == "lt") {
            text += '<';
        } else if (entity == "gt") {
            text += '>';
        } else if (entity == "quot") {
            text += '"';
        } else if (entity == "apos") {
            text += '\'';
        } else if (entity.size() > 1 && entity[0] == '#') {
            // "&#x41;" leaves the digits "41" read in base 16, which is 65 or 'A'; "&#65;" gives
            // the same in base 10.
            const bool hex = entity[1] == 'x';
            const std::string digits(entity.substr(hex ? 2 : 1));
            char* stop = nullptr;
            const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (digits.empty() || *stop != '\0' || code == 0 || code > 0x10FFFF) {
                _error = "bad character reference &" + std::string(entity) + ";";
                return false;
            }
            appendUtf8(text, static_cast<std::uint32_t>(code));
        } else {
            _error = "unknown entity &" + std::string(entity) + ";";
            return false;
        }
        advance(end + 1 - _pos);
        return true;
    }
    // Spreads the code over a lead byte and continuation bytes that carry six bits each: 0xE9
    // becomes C3 A9 and 0x20AC becomes E2 82 AC. readEntity has limited the code to 0x10FFFF, so
    // four bytes suffice.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Expects the cursor on '<' and on success leaves it just past the element. The root has depth
    // 0 and depth 64 is still read; the limit bounds the recursion here and, with it, that of
    // convert over the same tree.
    bool readElement(Element& element, int depth) {
        if (depth > kMaxDepth) {
            _error = "elements nested too deeply";
            return false;
        }
        element.line = _line;
        advance(1);  // '<'
        element.name = readName();
        if (element.name.empty()) {
            _error = "a tag without a name";
            return false;
        }
        if (!readAttributes()) {
            return false;
        }
        if (startsWith("/>")) {
            advance(2);
            return true;
        }
        if (peek() != '>') {
            _error = "bad tag <" + element.name;
            return false;
        }
        advance(1);
        for (;;) {
            if (atEnd()) {
                _error = "unexpected end of file inside <" + element.name + "> (opened on line " +
                         std::to_string(element.line) + ")";
                return false;
            }
            const char c = peek();
            if (c == '&') {
                if (!readEntity(element.text)) {
                    return false;
                }
            } else if (c != '<') {
                // Text around children is gathered into one string, losing its position; convert
                // reads it only for leaf elements and ignores it in arrays and dicts.
                element.text += c;
                advance(1);
            } else if (startsWith("</")) {
                advance(2);
                const std::string closing = readName();
                skipSpace();
                if (closing != element.name || atEnd() || peek() != '>') {
                    _error = "expected </" + element.name + ">, found </" + closing + ">";
                    return false;
                }
                advance(1);
                return true;
            } else if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) {
                    return false;
                }
            } else if (startsWith("<![CDATA[")) {
                // CDATA content is copied as it stands, with '&' and '<' left undecoded.
                advance(9);
                const std::size_t end = _xml.find("]]>", _pos);
                if (end == std::string_view::npos) {
                    _error = "unterminated CDATA section";
                    return false;
                }
                element.text += _xml.substr(_pos, end - _pos);
                advance(end + 3 - _pos);
            } else {
                // Any other '<' must open a child. A processing instruction here fails with an
                // empty name, since skipMisc runs only outside the root.
                Element child;
                if (!readElement(child, depth + 1)) {
                    return false;
                }
                element.children.push_back(std::move(child));
            }
        }
    }

    std::string_view _xml;
    std::size_t _pos = 0;
    int _line = 1;
    std::string _error;
};

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Builds one Value from one element, recursing into arrays and dicts. An error from a nested call
// is passed up unchanged, so it names the line of the innermost element whose conversion failed.
bool convert(const Element& element, Value& value, std::string& error) {
    auto failAt = [&](const std::string& what) {
        error = "line " + std::to_string(element.line) + ": " + what;
        return false;
    };
    const std::string& name = element.name;
    const bool leaf = name == "string" || name == "integer" || name == "real" || name == "date" ||
                      name == "data" || name == "true" || name == "false" || name == "key";
    if (leaf && !element.children.empty()) {
        return failAt("<" + name + "> holds an element <" + element.children.front().name + ">");
    }
    // Dates and data are kept as their raw text, so data is not decoded from base64.
    if (name == "string" || name == "date" || name == "data") {
        value.type = Value::Type::String;
        value.text = element.text;
    } else if (name == "integer" || name == "real") {
        value.type = name == "integer" ? Value::Type::Integer : Value::Type::Real;
        value.text = element.text;
        const char* begin = element.text.c_str();
        char* stop = nullptr;
        // Only the check matters and the result is dropped: " 12 " passes because blanks may
        // follow, while "12px" and an empty element do not.
        std::strtod(begin, &stop);
        if (stop == begin || !isBlank(stop)) {
            return failAt("<" + name + "> is not a number: \"" + element.text + "\"");
        }
    } else if (name == "true" || name == "false") {
        value.type = Value::Type::Bool;
        value.boolean = name == "true";
    } else if (name == "array") {
        value.type = Value::Type::Array;
        for (const Element& child : element.children) {
            Value item;
            if (!convert(child, item, error)) {
                return false;
            }
            value.items.push_back(std::move(item));
        }
    } else if (name == "dict") {
        value.type = Value::Type::Dict;
        const auto& children = element.children;
        // Children come in pairs, the key at i and its value at i + 1. With three children the
        // third is a key at i = 2, where i + 1 equals the size, which the check below reports.
        for (std::size_t i = 0; i < children.size(); i += 2) {
            if (children[i].name != "key") {
                return failAt("<dict> expects <key>, found <" + children[i].name + "> on line " +
                              std::to_string(children[i].line));
            }
            if (i + 1 == children.size()) {
                return failAt("key \"" + children[i].text + "\" has no value");
            }
            Value entry;
            if (!convert(children[i + 1], entry, error)) {
                return false;
            }
            // Entries keep document order and repeated keys. find returns the first of them, while
            // parseFrameList refuses duplicate frame names by walking the entries.
            value.entries.push_back({children[i].text, std::move(entry)});
        }
    } else {
        return failAt("unknown element <" + name + ">");
    }
    return true;
}

}  // namespace

// Linear search; the pointer refers into entries and is valid only while they are not changed.
// Null means the key is absent.
const Value* Value::find(std::string_view key) const {
    for (const auto& [name, value] : entries) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

// root is meaningful only on success, since convert may have filled part of it before failing.
bool parse(std::string_view xml, Value& root, std::string& error) {
    Element document;
    if (!XmlReader(xml).readDocument(document, error)) {
        return false;
    }
    if (document.name != "plist") {
        error = "the root element is <" + document.name + ">, not <plist>";
        return false;
    }
    if (document.children.size() != 1) {
        error = "<plist> must hold exactly one value";
        return false;
    }
    return convert(document.children.front(), root, error);
}

// The names carry their article to fit messages of the form "x is a string, not a dict".
const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::String:
            return "a string";
        case Value::Type::Integer:
            return "an integer";
        case Value::Type::Real:
            return "a real";
        case Value::Type::Bool:
            return "true or false";
        case Value::Type::Dict:
            return "a dict";
        case Value::Type::Array:
            return "an array";
    }
    return "?";
}

}  // namespace engine::plist
