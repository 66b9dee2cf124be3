/*
 * Builds up a fault plan by storing each setting and returning the same object, so that calls can
 * be chained.
 */
#include "workbook/automation/FaultPlan.h"

namespace workbook {

FaultPlan& FaultPlan::failStarting() {
    m_startingFails = true;
    return *this;
}

FaultPlan& FaultPlan::failOperation(Operation operation, int succeedingCalls) {
    m_failingOperations[operation] = succeedingCalls;
    return *this;
}

FaultPlan& FaultPlan::setSheetsInNewWorkbook(int sheets) {
    m_sheetsInNewWorkbook = sheets;
    return *this;
}

} // namespace workbook
