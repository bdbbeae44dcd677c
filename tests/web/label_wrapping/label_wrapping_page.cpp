// The label wrapping table in the browser: the page's build of the engine
// breaks each text of the table, and the page's console gets one line per
// text whose lines differ and a last line with the counts, which the browser
// check reads.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/label.h"
#include "engine/stage.h"
#include "support/label_wrapping_cases.h"

namespace {

std::string joined(const label_wrapping::Lines& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += (out.empty() ? "[" : "|") + line;
    }
    return out + "]";
}

}  // namespace

int main() {
    engine::Stage stage;
    engine::installPlatform({.text = std::make_shared<label_wrapping::BlockRasterizer>()});
    int cases = 0;
    int differing = 0;
    const auto run = [&](const auto& table) {
        for (const label_wrapping::WrapCase& c : table) {
            ++cases;
            const auto lines =
                engine::Label::createWithSystemFont(c.text, "", 10, engine::Size(c.width, 0))->getLines();
            if (lines != c.lines) {
                ++differing;
                std::printf("label wrapping: \"%s\" at %g: %s, not %s\n", c.text, double(c.width),
                            joined(lines).c_str(), joined(c.lines).c_str());
            }
        }
    };
    run(label_wrapping::kLatinWrapping);
    run(label_wrapping::kCjkWrapping);
    std::printf("label wrapping: %d texts, %d differ\n", cases, differing);
    engine::resetPlatform();
    return 0;
}
