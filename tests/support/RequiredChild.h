#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tests {

// The child of parent of type T with the given object name, found anywhere below it, as a
// test reaches a window's parts. A missing one fails the test at once, naming what was
// looked for.
template <typename T> T* requiredChild(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        ADD_FAILURE() << parent.objectName().toStdString() << " has no child named " << name;
        throw std::runtime_error(std::string("no child named ") + name);
    }
    return found;
}

} // namespace tests
