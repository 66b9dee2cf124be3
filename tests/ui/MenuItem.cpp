/*
 * Finds a menu action by its visible text, comparing without the ampersands that mark mnemonics.
 */
#include "tests/ui/MenuItem.h"

#include <QAction>
#include <QMenu>

namespace tests {

QAction* menuItem(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text().remove('&') == text)
            return action;
    return nullptr;
}

} // namespace tests
