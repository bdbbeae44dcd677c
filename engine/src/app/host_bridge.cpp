/*
 * Keeps a process-wide table of callable host methods, found by class, method name and signature
 * together. Registration admits only well-formed signatures, and callStaticMethod() relies on that
 * to check arguments and result by their letters. A mutex guards the table in every operation, but
 * it is released before a registered method runs.
 */
#include "engine/host_bridge.h"

#include <map>
#include <mutex>
#include <tuple>

namespace engine {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;

struct Registry {
    std::mutex mutex;
    std::map<Key, HostBridge::Method, std::less<>> methods;
};

// A function-local static is built on first use, so registration also works from the initialisers
// of other globals.
Registry& registry() {
    static Registry instance;
    return instance;
}

Key makeKey(std::string_view className, std::string_view methodName, std::string_view signature) {
    return {std::string(className), std::string(methodName), std::string(signature)};
}

// Keep in step with matches(): a letter accepted here but unknown there would register, and then
// fail at each call that uses it.
bool isArgumentLetter(char c) {
    return c == 'I' || c == 'F' || c == 'Z' || c == 'S';
}

// Whether a value is of the kind a signature letter names.
bool matches(char letter, const HostValue& value) {
    // Kinds must agree exactly, with no conversion: an int passed for F is refused.
    switch (letter) {
        case 'I':
            return std::holds_alternative<int>(value);
        case 'F':
            return std::holds_alternative<float>(value);
        case 'Z':
            return std::holds_alternative<bool>(value);
        case 'S':
            return std::holds_alternative<std::string>(value);
        case 'V':
            return std::holds_alternative<std::monostate>(value);
        default:
            return false;
    }
}

}  // namespace

// Gives the fallback for a failed call and also for a successful one whose result is not an int,
// such as a bool.
int HostCallResult::intOr(int fallback) const {
    if (status == HostCallStatus::Ok) {
        if (const int* v = std::get_if<int>(&value)) {
            return *v;
        }
    }
    return fallback;
}

bool HostBridge::isValidSignature(std::string_view signature) {
    if (signature.size() < 3 || signature.front() != '(') {
        return false;
    }
    // Exactly one letter must follow the bracket. "(IF)Z" has its bracket at 3 and 3 + 2 is the
    // length 5; "(I)" has it at 2, and 4 is not 3.
    const size_t close = signature.find(')');
    if (close == std::string_view::npos || close + 2 != signature.size()) {
        return false;
    }
    for (size_t i = 1; i < close; ++i) {
        if (!isArgumentLetter(signature[i])) {
            return false;
        }
    }
    const char result = signature.back();
    return isArgumentLetter(result) || result == 'V';
}

bool HostBridge::registerStaticMethod(std::string_view className, std::string_view methodName,
                                      std::string_view signature, Method method) {
    if (!isValidSignature(signature) || !method) {
        return false;
    }
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Replaces an earlier method under the same key. The signature is part of the key, so "()I"
    // and "()V" of one name are separate entries.
    r.methods[makeKey(className, methodName, signature)] = std::move(method);
    return true;
}

bool HostBridge::unregisterStaticMethod(std::string_view className, std::string_view methodName,
                                        std::string_view signature) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.methods.erase(makeKey(className, methodName, signature)) > 0;
}

// The class name must match whole; methods of other classes stay.
void HostBridge::unregisterClass(std::string_view className) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.methods, [&](const auto& entry) { return std::get<0>(entry.first) == className; });
}

void HostBridge::clear() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.methods.clear();
}

bool HostBridge::hasStaticMethod(std::string_view className, std::string_view methodName,
                                 std::string_view signature) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.methods.contains(makeKey(className, methodName, signature));
}

HostCallResult HostBridge::callStaticMethod(std::string_view className, std::string_view methodName,
                                            std::string_view signature, std::span<const HostValue> args) {
    Method method;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it = r.methods.find(makeKey(className, methodName, signature));
        if (it == r.methods.end()) {
            return {};
        }
        // Copied so that the call can happen without the lock: the method may then use the bridge
        // itself without deadlock, and unregistering it meanwhile does not destroy the copy being
        // run.
        method = it->second;
    }
    // Registration validated the signature, so it is "(" args ")" result.
    const std::string_view argLetters = signature.substr(1, signature.size() - 3);
    if (args.size() != argLetters.size()) {
        return {HostCallStatus::BadArguments, {}};
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (!matches(argLetters[i], args[i])) {
            return {HostCallStatus::BadArguments, {}};
        }
    }
    HostValue result = method(args);
    // The method has already run by now, so a result of the wrong kind is reported as BadArguments
    // although its side effects stand.
    if (!matches(signature.back(), result)) {
        return {HostCallStatus::BadArguments, {}};
    }
    return {HostCallStatus::Ok, std::move(result)};
}

}  // namespace engine
