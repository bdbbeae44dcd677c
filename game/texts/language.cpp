// The device language, asked of the running application.

#include "engine/application.h"
#include "texts/texts.h"

void Texts::checkLanguage() {
    const engine::Application* app = engine::Application::getInstance();
    checkLanguage(app ? app->getPreferredLanguages()
                      : std::vector{static_cast<int>(engine::LanguageType::ENGLISH)});
}
