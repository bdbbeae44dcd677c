#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/application.h"

namespace engine {
namespace {

// A finite number with nothing after it.
std::optional<double> parseNumber(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<LaunchOptions> parseLaunchOptions(std::span<const char* const> args, std::string& error) {
    LaunchOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) {
                return inlineValue;
            }
            if (i + 1 < args.size()) {
                return std::string(args[++i]);
            }
            error = arg + " needs a value";
            return std::nullopt;
        };
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            if (!flag(options.help)) {
                return std::nullopt;
            }
        } else if (arg == "--version") {
            if (!flag(options.version)) {
                return std::nullopt;
            }
        } else if (arg == "--fullscreen") {
            if (!flag(options.fullscreen)) {
                return std::nullopt;
            }
        } else if (arg == "--headless") {
            if (!flag(options.headless)) {
                return std::nullopt;
            }
        } else if (arg == "--data-dir") {
            auto v = value();
            if (!v) {
                return std::nullopt;
            }
            if (v->empty()) {
                error = "--data-dir needs a directory";
                return std::nullopt;
            }
            options.dataDir = *v;
        } else if (arg == "--lang") {
            auto v = value();
            if (!v) {
                return std::nullopt;
            }
            options.language = parseLanguageOption(*v);
            if (!options.language) {
                error = "--lang: \"" + *v + "\" is neither a language code (0 ... 11) nor a locale name";
                return std::nullopt;
            }
        } else if (arg == "--scale") {
            auto v = value();
            if (!v) {
                return std::nullopt;
            }
            const auto scale = parseNumber(*v);
            if (!scale || *scale < 0.1 || *scale > 4.0) {
                error = "--scale: \"" + *v + "\" is not a number from 0.1 to 4";
                return std::nullopt;
            }
            options.scale = static_cast<float>(*scale);
        } else if (arg == "--screenshot") {
            auto v = value();
            if (!v) {
                return std::nullopt;
            }
            if (v->empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            options.screenshotPath = *v;
        } else if (arg == "--after") {
            auto v = value();
            if (!v) {
                return std::nullopt;
            }
            const auto seconds = parseNumber(*v);
            if (!seconds || *seconds < 0) {
                error = "--after: \"" + *v + "\" is not a number of seconds (0 or more)";
                return std::nullopt;
            }
            options.screenshotAfter = *seconds;
        } else {
            error = "unknown option \"" + std::string(args[i]) + "\" (try --help)";
            return std::nullopt;
        }
    }
    if (options.screenshotAfter && options.screenshotPath.empty()) {
        error = "--after needs --screenshot FILE";
        return std::nullopt;
    }
    return options;
}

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
        "  --after SECONDS      when to take the screenshot (default 0: the first frame)\n"
        "\n"
        "Environment: KELVARA_ASSETS (asset folder), KELVARA_DATA_DIR (data folder).\n";
    return text;
}

}  // namespace engine
