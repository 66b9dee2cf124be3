/*
 * Turns an operation into its names by using its value as an index into a table expanded from the
 * same list as the enum, so entry and enumerator stay in step.
 */
#include "workbook/automation/Operation.h"

namespace workbook {
namespace {

struct Names {
    const char* object;
    const char* method;
};

constexpr Names kNames[] = {
#define BM_OPERATION_NAMES(object, method) {#object, #method},
    BM_AUTOMATION_OPERATIONS(BM_OPERATION_NAMES)
#undef BM_OPERATION_NAMES
};

} // namespace

QString operationObject(Operation operation) {
    return QLatin1String(kNames[int(operation)].object);
}

QString operationMethod(Operation operation) {
    return QLatin1String(kNames[int(operation)].method);
}

QString operationName(Operation operation) {
    return operationObject(operation) + u'.' + operationMethod(operation);
}

} // namespace workbook
