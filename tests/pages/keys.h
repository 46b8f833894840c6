#pragma once
// The keyboard as a user gives it to the console's main window: keys go to the control that has
// the focus, and Tab is pressed until the control wanted has it.

#include <QTest>
#include <QWidget>

#include <string>

#include "kit/kit.h"
#include "kit/registry.h"
#include "tests/pages/console_fixture.h"

namespace kd::testing {

inline QWidget* widgetOf(kit::Handle h) {
    return kit::detail::reg().widget(h);
}
inline QWidget* widgetOf(const std::string& path) {
    return widgetOf(kit::byName(path));
}

// The control with the keyboard focus in the main window (also while the window is inactive).
inline QWidget* focused() {
    QWidget* window = widgetOf(mainWindow());
    return window != nullptr ? window->focusWidget() : nullptr;
}

// A key as the user gives it: to the control that has the focus.
inline void press(Qt::Key key) {
    QWidget* target = focused() != nullptr ? focused() : widgetOf(mainWindow());
    QTest::keyClick(target, key);
}

// Tab until the control has the focus; false when a whole round never reaches it.
inline bool tabTo(kit::Handle control) {
    QWidget* target = widgetOf(control);
    for (int i = 0; i < 200 && target != nullptr; ++i) {
        if (focused() == target) {
            return true;
        }
        press(Qt::Key_Tab);
    }
    return false;
}

// The main window active, so that its focus is the application's.
inline void activateMainWindow() {
    QWidget* window = widgetOf(mainWindow());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// The item of the open more menu that shows `caption` (0 when none).
inline kit::Handle menuItem(const std::string& caption) {
    const kit::Handle div = kit::findByName("@layerMore:div");
    for (int i = 0; div != 0 && i < kit::childCount(div); ++i) {
        const kit::Handle item = kit::childAt(div, i);
        if (kit::isShown(item) && kit::text(item) == caption) {
            return item;
        }
    }
    return 0;
}

}  // namespace kd::testing
