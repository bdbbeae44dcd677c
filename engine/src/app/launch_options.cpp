/*
 * Turns the command line into a LaunchOptions and supplies the matching help text.
 * parseLaunchOptions() looks each argument up in two tables, one of plain flags that set a bool
 * and one of options whose handler checks and stores a value. The first problem ends the parse
 * with a message and no options. Ranges and defaults are repeated by hand in launchUsage(), so a
 * change to one needs the other.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <utility>

#include "engine/application.h"

namespace engine {
namespace {

// A finite number with nothing after it.
std::optional<double> parseNumber(const std::string& text) {
    // Needed because strtod consumes nothing from an empty text, which would leave end at the
    // text's end and pass as the number 0.
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // "3x" stops at the x and is refused. "inf", "nan" and the overflowing "1e999" are read to the
    // end, so the finite test has to catch them.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The refusal message of --after and the help text spell this limit out as 3600; change them
// together.
constexpr double kLongestScreenshotWait = 3600;

// Takes an option's value; answers "" or why the value is refused.
using ValueHandler = std::function<std::string(const std::string& value)>;

}  // namespace

// Success is told by the returned optional, not by `error`: a command line of flags alone leaves
// the caller's string untouched. --help does not stop the parse, so a bad option after it is still
// refused.
std::optional<LaunchOptions> parseLaunchOptions(std::span<const char* const> args, std::string& error) {
    LaunchOptions options;
    const std::pair<std::string_view, bool*> flags[] = {
        {"--help", &options.help},         {"-h", &options.help},
        {"--version", &options.version},   {"--fullscreen", &options.fullscreen},
        {"--headless", &options.headless},
    };
    // The handlers write into the local options by reference, so they must not outlive this call.
    // An option given twice keeps the later value.
    const std::pair<std::string_view, ValueHandler> values[] = {
        {"--data-dir",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "--data-dir needs a directory";
             }
             options.dataDir = v;
             return "";
         }},
        {"--lang",
         [&](const std::string& v) -> std::string {
             options.language = parseLanguageOption(v);
             return options.language
                        ? ""
                        : "--lang: \"" + v +
                              "\" is neither a language code (0 ... 11) nor the name of a known language";
         }},
        {"--scale",
         [&](const std::string& v) -> std::string {
             // Both limits are allowed. A text that is no number and a number out of range get the
             // same message.
             const auto scale = parseNumber(v);
             if (!scale || *scale < 0.1 || *scale > 4.0) {
                 return "--scale: \"" + v + "\" is not a number from 0.1 to 4";
             }
             options.scale = static_cast<float>(*scale);
             return "";
         }},
        {"--screenshot",
         [&](const std::string& v) -> std::string {
             if (v.empty()) {
                 return "--screenshot needs a file name";
             }
             options.screenshotPath = v;
             return "";
         }},
        {"--after",
         [&](const std::string& v) -> std::string {
             const auto seconds = parseNumber(v);
             // Further off than an hour is a typing error: headless, the
             // program would step through days of frames to get there.
             if (!seconds || *seconds < 0 || *seconds > kLongestScreenshotWait) {
                 return "--after: \"" + v + "\" is not a number of seconds from 0 to 3600";
             }
             options.screenshotAfter = *seconds;
             return "";
         }},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=', so "--data-dir=a=b" gives the value "a=b". Single-dash names
        // are not split, which makes "-h=1" an unknown option.
        if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        if (auto flag =
                std::find_if(std::begin(flags), std::end(flags), [&](auto& f) { return f.first == name; });
            flag != std::end(flags)) {
            // Even an empty value counts here: "--headless=" is refused too.
            if (inlineValue) {
                error = name + " takes no value";
                return std::nullopt;
            }
            *flag->second = true;
            continue;
        }
        auto option =
            std::find_if(std::begin(values), std::end(values), [&](auto& v) { return v.first == name; });
        if (option == std::end(values)) {
            error = "unknown option \"" + std::string(args[i]) + "\" (try --help)";
            return std::nullopt;
        }
        // Only a missing value is caught here; "--screenshot=" has an empty one, which the handler
        // refuses.
        if (!inlineValue && i + 1 >= args.size()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken whatever it looks like, so "--after -1" reaches the range
        // check. Advancing i keeps the loop from reading the value as an option.
        error = option->second(inlineValue ? *inlineValue : std::string(args[++i]));
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    // Checked after the loop, so the two options may come in either order.
    if (options.screenshotAfter && options.screenshotPath.empty()) {
        error = "--after needs --screenshot FILE";
        return std::nullopt;
    }
    return options;
}

// `program` is put in as given; the caller decides how the name looks.
std::string launchUsage(std::string_view program) {
    std::string text = "Usage: ";
    text += program;
    text +=
        " [options]\n"
        "A mine-clearing puzzle game.\n"
        "\n"
        "Options:\n"
        "  --help               show this text and exit\n"
        "  --version            show the version and exit\n"
        "  --data-dir DIR       keep settings and records in DIR\n"
        "                       (default: $KELVARA_DATA_DIR, else $XDG_DATA_HOME/kelvara,\n"
        "                       else ~/.local/share/kelvara)\n"
        "  --lang CODE          language: en, zh, ja, ko (or a code: 0, 1, 9, 8)\n"
        "                       (default: the system locale)\n"
        "  --scale F            window zoom: 0.5 shows the 720 x 1280 screen at 360 x 640\n"
        "  --fullscreen         fill the screen\n"
        "  --headless           run without a window or a sound device\n"
        "  --screenshot FILE    write the frame shown at --after SECONDS to FILE (PNG), then exit\n"
        "  --after SECONDS      when to take the screenshot, 0 ... 3600 (default 0: the first frame)\n"
        "\n"
        "Environment: KELVARA_ASSETS (asset folder), KELVARA_DATA_DIR (data folder).\n";
    return text;
}

}  // namespace engine
