#pragma once

#include "core/Services.h"
#include "phonelist/model/PhoneList.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "workbook/automation/Engine.h"

#include <gtest/gtest.h>

namespace tests {

// What a test of the generation run or the export starts from: a fresh settings store and
// temporary folder, the installed engine, an empty list, recording windows, the name draw,
// and quiet services whose dialogs answer from a script.
class GenerationRunTest : public ::testing::Test {
protected:
    tests::FreshEnvironment m_environment;
    workbook::Engine m_engine;
    TemporaryFolder m_temp;
    phonelist::PhoneList m_list;
    RecordingWindows m_windows;
    report::NameDraw m_draw{core::system()};
    tests::ScriptedDialogs m_dialogs;
    const core::Services m_services = tests::quietServices(m_environment, m_dialogs);
};

} // namespace tests
