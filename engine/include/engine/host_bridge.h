#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A value crossing the host bridge: nothing (a void result), a 32-bit int, a
// float, a bool or a UTF-8 string.
using HostValue = std::variant<std::monostate, int, float, bool, std::string>;

// How a host call went. Only Ok carries a meaningful result.
enum class HostCallStatus {
    Ok,            // the method was found and called
    NotFound,      // no method of that class, name and signature is registered
    BadArguments,  // found, but the arguments do not match the signature
};

struct HostCallResult {
    HostCallStatus status = HostCallStatus::NotFound;
    HostValue value;  // the method's result when status is Ok; monostate otherwise

    bool found() const { return status == HostCallStatus::Ok; }
    // The result as an int; `fallback` unless the call succeeded with an int result.
    int intOr(int fallback) const;
};

// The bridge to the host layer that embeds the game (the platform activity
// on a phone, a small built-in host on the desktop): static methods looked up
// by class name, method name and type signature, called by name.
//
// Signatures are written "(ARGS)RESULT", one letter per type:
//   I  32-bit int     F  float     Z  bool     S  UTF-8 string     V  void (result only)
// e.g. "()V" takes nothing and returns nothing, "()I" returns an int,
// "(IIIIII)V" takes six ints. A lookup matches class, name and signature
// exactly (byte for byte), so a method registered as "()V" is not found as
// "()I".
//
// Threads: registration and calls may come from any thread; the registry is
// guarded by a mutex, and a method runs on the caller's thread outside the
// lock (a method may itself call the bridge). Ownership: the bridge keeps a
// copy of each registered function until it is unregistered or cleared.
class HostBridge {
public:
    using Method = std::function<HostValue(std::span<const HostValue> args)>;

    // Registers (or replaces) a static method. Returns false, registering
    // nothing, when the signature is not well-formed in the language above.
    static bool registerStaticMethod(std::string_view className, std::string_view methodName,
                                     std::string_view signature, Method method);

    // Removes one method, or every method of a class; true if something went.
    static bool unregisterStaticMethod(std::string_view className, std::string_view methodName,
                                       std::string_view signature);
    static void unregisterClass(std::string_view className);

    // Removes every registration (tests reset the bridge with this).
    static void clear();

    static bool hasStaticMethod(std::string_view className, std::string_view methodName,
                                std::string_view signature);

    // Looks the method up and calls it. NotFound when it is not registered;
    // BadArguments when the number or the types of `args` differ from the
    // signature (the method is not called). A method whose result type differs
    // from its signature's result letter is the host's bug: the call answers
    // BadArguments rather than hand the caller a value of the wrong kind.
    static HostCallResult callStaticMethod(std::string_view className, std::string_view methodName,
                                           std::string_view signature, std::span<const HostValue> args = {});

    // True when `signature` is well-formed: "(" zero or more of I F Z S ")" then one of I F Z S V.
    static bool isValidSignature(std::string_view signature);
};

// The class the game's host methods live on ("showAdvertise", "rateGame",
// "getGiftCount", ...). A phone build's host registers its methods here;
// the desktop registers registerDesktopHost().
inline constexpr std::string_view kHostActivityClass = "org/kelvara/app/HostActivity";

// Registers the desktop host on kHostActivityClass: there are no ads, rating
// page or gift list on the desktop, so every request is answered "none" and
// logged at debug level (logDebug), except "rateGame", which the player asks
// for with the back key and which logs one ordinary line saying there is no
// rating page.
// "getGiftCount" ()I answers -1 (no gift icon),
// "hasNativeAd" ()I answers 0 (no in-dialog ad) and "hasRatingPage" ()I
// answers 0 (the game then asks before it ends instead). The void methods are
// "showAdvertise", "showBanner", "hideBanner", "rateGame", "showGift",
// "closeNativeAd" ()V and "showNativeAd" (IIIIII)V.
void registerDesktopHost();

}  // namespace engine
