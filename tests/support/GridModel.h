#pragma once

#include "phonelist/editing/PhoneListModel.h"
#include "tests/support/RequiredChild.h"

#include <QTableView>
#include <QWidget>

#include <stdexcept>

namespace tests {

// The model of the main window's grid, as the grid "DataGrid1" has it. A grid that is missing
// or shows another model fails the test at once.
inline phonelist::PhoneListModel* gridModelOf(const QWidget& window) {
    auto* model = qobject_cast<phonelist::PhoneListModel*>(
        requiredChild<QTableView>(window, "DataGrid1")->model());
    if (!model) {
        ADD_FAILURE() << "the grid of " << window.objectName().toStdString()
                      << " shows no telephone list";
        throw std::runtime_error("the grid shows no telephone list");
    }
    return model;
}

} // namespace tests
