#pragma once

#include "workbook/automation/Operation.h"

#include <map>

namespace workbook {

// What the engine is made to do differently from the installed spreadsheet application, so
// that the code driving it meets its error paths and the set-ups users have: instances that
// cannot be started, operations that fail, and new workbooks with another number of sheets.
// Instances take the plan when they start; an instance started without one pays a single
// pointer test per call for the possibility.
class FaultPlan {
public:
    // No instance can be started.
    FaultPlan& failStarting();
    // The operation fails in each instance, after that instance has let the given number of
    // calls to it succeed. A later call for the same operation replaces the count.
    FaultPlan& failOperation(Operation operation, int succeedingCalls = 0);
    // The sheets a workbook added without a count gets; 3, as installed, unless set.
    FaultPlan& setSheetsInNewWorkbook(int sheets);

    bool startingFails() const { return m_startingFails; }
    // Each failing operation with the calls it lets through in a new instance.
    const std::map<Operation, int>& failingOperations() const { return m_failingOperations; }
    int sheetsInNewWorkbook() const { return m_sheetsInNewWorkbook; }

private:
    bool m_startingFails = false;
    std::map<Operation, int> m_failingOperations;
    int m_sheetsInNewWorkbook = 3;
};

} // namespace workbook
