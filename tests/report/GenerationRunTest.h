#pragma once

#include "core/Services.h"
#include "phonelist/PhoneList.h"
#include "report/WorkbookNameDraw.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "workbook/automation/Engine.h"

#include <gtest/gtest.h>

namespace generationfixture {

// What a test of the generation run or the export starts from: a fresh settings store and
// temporary folder, the installed engine, an empty list, recording windows, the name draw,
// and quiet services whose dialogs answer from a script.
class GenerationRunTest : public ::testing::Test {
protected:
    testsupport::FreshEnvironment m_environment;
    sheet::Engine m_engine;
    TemporaryFolder m_temp;
    phonelist::PhoneList m_list;
    RecordingWindows m_windows;
    phonelistreport::NameDraw m_draw{services::system()};
    testsupport::ScriptedDialogs m_dialogs;
    const Services m_services = testsupport::quietServices(m_environment, m_dialogs);
};

} // namespace generationfixture
