/*
 * Tests how running spreadsheet applications are recognised and how the user is asked whether to
 * go on. The code under test takes a process lister and a dialogs object, so the tests hand it
 * invented process lists and scripted answers. One set of cases fixes which processes count,
 * another which answer stops the caller. A single test reads the real process table and looks for
 * the test program itself.
 */
#include "core/ProcessList.h"
#include "report/sheet/RunningSpreadsheetGuard.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>
#include <unistd.h>

namespace {

using core::ProcessInfo;

// Compared character for character, including the mix of a lone \r and \r\n line ends, so a change
// of wording must be made here too.
const QString kWarning =
    QStringLiteral("Excel may be open. It is recommended that you close Excel first.\r"
                   "Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                   "Would you like to proceed anyway?");

// The process id is the same for every invented process; the cases differ in user, executable,
// command and first argument.
ProcessInfo process(uid_t uid, const char* executable, const char* command, const char* argument) {
    ProcessInfo info;
    info.pid = 4242;
    info.uid = uid;
    info.executable = QString::fromUtf8(executable);
    info.command = QString::fromUtf8(command);
    info.firstArgument = QString::fromUtf8(argument);
    return info;
}

class ProcessGuard : public ::testing::Test {
protected:
    // The lambda keeps its own copy of the list, so the lister stays usable after this call and
    // gives the same processes each time it is asked.
    void pretend(std::vector<ProcessInfo> processes) {
        listProcesses = [processes] { return processes; };
    }
    core::ProcessLister listProcesses;
};

struct RunningCase {
    const char* label;
    ProcessInfo process;
    bool counts;
};

// GoogleTest finds this by its name and argument types and prints the label in place of the raw
// bytes of the case.
void PrintTo(const RunningCase& c, std::ostream* os) {
    *os << c.label;
}

class RunningInstance : public ProcessGuard, public ::testing::WithParamInterface<RunningCase> {};

TEST_P(RunningInstance, CountsOnlyTheUsersOwnSpreadsheetApplications) {
    const RunningCase& c = GetParam();
    // The user's own shell comes first, so the search has to go past an entry that does not match.
    pretend({process(::getuid(), "bash", "bash", "-bash"), c.process});
    EXPECT_EQ(report::isRunning(listProcesses), c.counts) << c.label;
}

const uid_t self = ::getuid();
// Just a number different from the current user's; no such account has to exist.
const uid_t other = ::getuid() + 1;

// Under Wine the executable is the loader in each case, so the program is known by its command or
// by the last part of its first argument. In the letter case example the command says nothing, and
// c:\office\excel.exe still counts. Names must match whole: gnumeric-helper does not count, and
// neither does /home/u/soffice.bin/run.py, where the name is only a folder. A matching process of
// another user is left out.
INSTANTIATE_TEST_SUITE_P(
    Processes, RunningInstance,
    ::testing::Values(
        RunningCase{
            "office",
            process(self, "soffice.bin", "soffice.bin", "/usr/lib/office/program/soffice.bin"),
            true},
        RunningCase{"office of another user",
                    process(other, "soffice.bin", "soffice.bin", "soffice.bin"), false},
        RunningCase{"gnumeric", process(self, "gnumeric", "gnumeric", "gnumeric"), true},
        RunningCase{"gnumeric of another user", process(other, "gnumeric", "gnumeric", "gnumeric"),
                    false},
        RunningCase{"wine by short name",
                    process(self, "wine64-preloader", "EXCEL.EXE", "C:\\Office\\EXCEL.EXE"), true},
        RunningCase{"wine, letter case",
                    process(self, "wine64-preloader", "wine64-preload", "c:\\office\\excel.exe"),
                    true},
        RunningCase{"wine of another user",
                    process(other, "wine64-preloader", "EXCEL.EXE", "EXCEL.EXE"), false},
        RunningCase{"office launcher script only",
                    process(self, "dash", "soffice", "/usr/bin/soffice"), false},
        RunningCase{"similar name",
                    process(self, "gnumeric-helper", "gnumeric-helper", "gnumeric-helper"), false},
        RunningCase{"other wine program",
                    process(self, "wine64-preloader", "WINWORD.EXE", "C:\\WINWORD.EXE"), false},
        RunningCase{"name inside a folder",
                    process(self, "python3", "python3", "/home/u/soffice.bin/run.py"), false}));

TEST_F(ProcessGuard, NothingRunningMeansNotRunning) {
    pretend({});
    EXPECT_FALSE(report::isRunning(listProcesses));
}

// The lister's exception must not reach the caller: a process table that cannot be read gives the
// same answer as an empty one.
TEST_F(ProcessGuard, AFailingLookupMeansNotRunning) {
    listProcesses = []() -> std::vector<ProcessInfo> {
        throw std::runtime_error("cannot read the process table");
    };
    EXPECT_FALSE(report::isRunning(listProcesses));
}

TEST(ProcessTable, ListsThisProcessWithItsUserAndExecutable) {
    const std::vector<ProcessInfo> processes = core::listProcesses();
    // This local iterator hides the user id constant of the same name for the rest of the test.
    const auto self = std::find_if(processes.begin(), processes.end(),
                                   [](const ProcessInfo& p) { return p.pid == ::getpid(); });
    ASSERT_NE(self, processes.end());
    EXPECT_EQ(self->uid, ::getuid());
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(self->executable, executable);
    // The first argument may carry the path the program was started with, so only its file name is
    // compared.
    EXPECT_EQ(QFileInfo(self->firstArgument).fileName(), executable);
    EXPECT_FALSE(core::isSpreadsheetProcess(*self));
}

TEST_F(ProcessGuard, NoWarningWhenNothingRuns) {
    // A process that would count if it were the user's own, so the missing box is due to the user
    // check.
    pretend({process(other, "soffice.bin", "soffice.bin", "soffice.bin")});
    tests::ScriptedDialogs dialogs;
    EXPECT_FALSE(report::warnIfOpen(listProcesses, dialogs));
    EXPECT_TRUE(dialogs.boxes.empty());
}

struct WarningCase {
    int answer;
    // The expected result of warnIfOpen: true tells the caller not to go on.
    bool stop;
};

void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << "answer " << c.answer;
}

class Warning : public ProcessGuard, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(Warning, AsksWithYesAsDefaultAndNoStops) {
    pretend({process(self, "soffice.bin", "soffice.bin", "soffice.bin")});
    tests::ScriptedDialogs dialogs;
    // Queued beforehand, because warnIfOpen asks and uses the answer within the one call.
    dialogs.answerNext(GetParam().answer);
    EXPECT_EQ(report::warnIfOpen(listProcesses, dialogs), GetParam().stop);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, kWarning);
    // Equality on the whole style means an extra flag, such as one for another default button,
    // would fail here.
    EXPECT_EQ(dialogs.boxes[0].style, core::YesNo);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Brindlemark"));
}

INSTANTIATE_TEST_SUITE_P(Answers, Warning,
                         ::testing::Values(WarningCase{core::Yes, false},
                                           WarningCase{core::No, true}));

} // namespace
