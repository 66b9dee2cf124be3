#pragma once

#include "phonelist/model/ContactRow.h"

#include <QLocale>

// People sorted by last name, then first name, in the order the Sort command gives.
namespace directory {

void sortPeople(phonelist::ContactRows& people, const QLocale& locale = QLocale());

} // namespace directory
