#pragma once

#include <QString>

class QAction;
class QMenu;

namespace tests {

// The item of the menu whose text, mnemonic marks left out, is `text`; null when there is none.
QAction* menuItem(QMenu* menu, const QString& text);

} // namespace tests
