#pragma once

#include "engine/ref.h"
#include "screen_base/base_scene.h"

// The dialog of `screen` named `name`: the one in its dialog list, or, on
// first use, a new T (T::create()) named `name`, handed to `setUp` and added
// to the screen and its list. Null when T cannot be made.
template <class T, class SetUp>
T* findOrAddMsgBox(BaseScene& screen, const char* name, SetUp&& setUp) {
    if (auto* found = dynamic_cast<T*>(screen.getMsgBoxByName(name))) {
        return found;
    }
    engine::RefPtr<T> dialog = T::create();
    if (!dialog) {
        return nullptr;
    }
    dialog->setName(name);
    setUp(*dialog);
    T* raw = dialog.get();
    screen.addMsgBox(dialog);
    return raw;
}
