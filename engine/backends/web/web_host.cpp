/*
 * Connects the engine's host bridge to JavaScript functions on the page's window.kelvaraHost
 * object. Each method in the table gets a handler that encodes its arguments as JSON, calls the
 * page and reads the returned text by the result letter of the signature. The page function is
 * looked up at each call, so the page may install it after registration.
 */
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/web_platform.h"
#include "engine/host_bridge.h"
#include "engine/log.h"

namespace engine {
namespace {

// Calls window.kelvaraHost[name](...args) with the arguments given as a JSON
// array; answers the result as text for the C++ side to read by the
// signature's result letter, or null when there is no such function or it
// threw (the reason goes to the console).
// clang-format off
EM_JS(char*, kelvara_call_page_host, (const char* name, const char* argsJson), {
    const method = UTF8ToString(name);
    const host = (typeof window !== 'undefined') ? window.kelvaraHost : undefined;
    if (!host || typeof host[method] !== 'function') {
        console.warn('page host: no function ' + method);
        return 0;
    }
    try {
        // The parsed array is spread into separate arguments, and the host object is passed as
        // this.
        const result = host[method].apply(host, JSON.parse(UTF8ToString(argsJson)));
        // Booleans become 1 or 0 to suit the Z case of resultOf; undefined and null become empty
        // text, which reads as zero or false.
        const text = (result === undefined || result === null) ? "" :
            (typeof result === 'boolean') ? (result ? "1" : "0") : String(result);
        // The text is allocated on the C++ heap, and the caller has to free it.
        return allocateUTF8(text);
    } catch (error) {
        console.warn('page host: ' + method + ' failed: ' + error);
        return 0;
    }
});
// clang-format on

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string argumentsAsJson(std::span<const HostValue> args) {
    std::string json = "[";
    for (const HostValue& value : args) {
        // The opening bracket is already one character, so a greater size means that a value came
        // before this one.
        if (json.size() > 1) {
            json += ',';
        }
        if (const int* i = std::get_if<int>(&value)) {
            json += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            char number[32];
            // Nine significant digits are enough for a float to be read back unchanged.
            std::snprintf(number, sizeof number, "%.9g", static_cast<double>(*f));
            json += number;
        } else if (const bool* b = std::get_if<bool>(&value)) {
            json += *b ? "true" : "false";
        } else if (const std::string* s = std::get_if<std::string>(&value)) {
            appendJsonString(json, *s);
        } else {
            json += "null";
        }
    }
    return json + "]";
}

// The page's answer read as the signature's result type; a missing function
// gives that type's zero.
HostValue resultOf(const char* answer, char resultType) {
    const std::string text = answer == nullptr ? "" : answer;
    switch (resultType) {
        case 'I':
            // Parsing stops at the first character that does not fit, so 12.7 gives 12 and empty
            // text gives 0.
            return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
        case 'F':
            return std::strtof(text.c_str(), nullptr);
        case 'Z':
            return text == "1" || text == "true";
        case 'S':
            return text;
        default:
            return {};
    }
}

// The signature is in JNI form, argument types in parentheses and then the result: (IIIIII)V takes
// six ints and returns nothing.
struct PageMethod {
    std::string_view name;
    std::string_view signature;
};

// The host methods the game calls.
constexpr std::array<PageMethod, 9> kPageMethods{{
    {"showAdvertise", "()V"},
    {"showBanner", "()V"},
    {"hideBanner", "()V"},
    {"rateGame", "()V"},
    {"showGift", "()V"},
    {"closeNativeAd", "()V"},
    {"showNativeAd", "(IIIIII)V"},
    {"getGiftCount", "()I"},
    {"hasNativeAd", "()I"},
}};

}  // namespace

void registerWebHost() {
    for (const PageMethod& method : kPageMethods) {
        const char resultType = method.signature.back();
        HostBridge::registerStaticMethod(
            kHostActivityClass, method.name, method.signature,
            [name = std::string(method.name), resultType](std::span<const HostValue> args) -> HostValue {
                char* answer = kelvara_call_page_host(name.c_str(), argumentsAsJson(args).c_str());
                HostValue result = resultOf(answer, resultType);
                // The result holds its own copy of the text by now, and free accepts the null of a
                // failed call.
                std::free(answer);
                return result;
            });
    }
}

}  // namespace engine
