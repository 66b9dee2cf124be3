#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/types.h>

namespace {

QString programPath() {
    return qEnvironmentVariable("BRINDLEMARK_BUILD_DIR") + QStringLiteral("/app/brindlemark");
}

// True once the process catches the signal, which it does from before its window loads.
bool catchesSignal(qint64 pid, int signalNumber) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const quint64 mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (quint64(1) << (signalNumber - 1)));
        }
    }
    return false;
}

// Runs a desktop tool to its end and gives its standard output, or nothing when it failed. A
// search waits for the program's window, which a loaded two-core machine can take long to map.
std::optional<QByteArray> runTool(const QStringList& command, const QProcessEnvironment& env) {
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(command.first(), command.mid(1));
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        return std::nullopt;
    return tool.readAllStandardOutput();
}

// The store's entries as a file read afresh gives them.
QVariant storedValue(const QString& path, const QString& key) {
    QSettings stored(path, QSettings::IniFormat);
    return stored.value(QStringLiteral("Brindlemark/") + key);
}

class RunningProgram : public ::testing::TestWithParam<int> {
protected:
    QTemporaryDir home;
    // A private X server with a small window manager, so the program can be typed into.
    QProcess xserver;
    QProcess windowManager;
    QProcessEnvironment desktop = QProcessEnvironment::systemEnvironment();

    void TearDown() override {
        for (QProcess* process : {&windowManager, &xserver}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    void startDesktop() {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "wmctrl"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                << tool << " is missing; scripts/setup.sh installs it";
        // Xvfb picks a free display and writes its number to the file given as its fd 3.
        const QString displayFile = home.path() + QStringLiteral("/display");
        xserver.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten "
                                      "tcp 3>\"$0\" 2>/dev/null"),
                       displayFile});
        ASSERT_TRUE(xserver.waitForStarted(10000));
        QByteArray number;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QFile file(displayFile);
                number = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                return number.endsWith('\n');
            },
            30000))
            << "Xvfb reported no display";
        desktop.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + number.trimmed());
        desktop.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        windowManager.setProcessEnvironment(desktop);
        windowManager.start(QStringLiteral("openbox"), {});
        ASSERT_TRUE(windowManager.waitForStarted(10000));
        // On a busy machine the window manager may give up on a display that is not
        // answering yet; it is started again while the wait lasts.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (windowManager.state() == QProcess::NotRunning)
                    windowManager.start(QStringLiteral("openbox"), {});
                return runTool({QStringLiteral("wmctrl"), QStringLiteral("-m")}, desktop)
                    .has_value();
            },
            60000))
            << "the window manager did not come up: "
            << windowManager.readAllStandardError().toStdString();
    }

    // Presses keys in the program's focused main window, as a keyboard would.
    void keys(const QStringList& arguments) {
        ASSERT_TRUE(runTool(QStringList{QStringLiteral("xdotool")} + arguments, desktop))
            << arguments.join(' ').toStdString();
    }

    QString config() const { return home.path() + QStringLiteral("/config"); }
    QString store() const { return config() + QStringLiteral("/Tarrowin/Brindlemark.ini"); }

    // A store as an earlier run might have left it; the program rewrites it in its own form.
    void prepareStore() {
        QDir().mkpath(config() + QStringLiteral("/Tarrowin"));
        QFile file(store());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Brindlemark]\nRowCount=3abc\nRowSource1%201=Abbott\n"
                   "RowSource1%203=Carter\nRowSource8%202=b@example.org\n");
    }
};

} // namespace

TEST_P(RunningProgram, EndedBySignalWritesTheRowsAndQuitsNormally) {
    ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
    prepareStore();
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    QProcess program;
    QProcessEnvironment env = desktop;
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path());
    // What a killed run left in the temporary folder, and a file of the user's beside it.
    const QStringList leftovers{QStringLiteral("tavrel12345678.xls"),
                                QStringLiteral(".tavrelabcdefghij.part"),
                                QStringLiteral("tempabcdefghij.bmp")};
    for (const QString& name : leftovers + QStringList{QStringLiteral("notes.txt")}) {
        QFile file(home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the list");
    }
    program.setProcessEnvironment(env);
    program.setProgram(programPath());
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();
    ASSERT_TRUE(QTest::qWaitFor([&] { return catchesSignal(pid, GetParam()); }, 20000));

    // The second row's last name, empty in the store, is typed in the running program.
    const std::optional<QByteArray> window =
        runTool({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^Brindlemark$")},
                desktop);
    ASSERT_TRUE(window && !window->trimmed().isEmpty()) << "the main window never showed";
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(home.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("notes.txt"))));
    const QString id = QString::fromLatin1(window->trimmed().split('\n').first());
    keys({QStringLiteral("windowactivate"), QStringLiteral("--sync"), id});
    keys({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    keys({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("F2")});
    keys({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
          QStringLiteral("Baker")});
    keys({QStringLiteral("key"), QStringLiteral("Return")});
    // The edit reaches the store in the background, with its time.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return storedValue(store(), QStringLiteral("Last Updated")).isValid(); }, 20000))
        << "the edit never reached the store";
    EXPECT_EQ(storedValue(store(), QStringLiteral("RowSource1 2")).toString(),
              QStringLiteral("Baker"));
    // A second edit, still waiting for its background write (or still open in its cell) when
    // the signal comes, is written by the signal's write at once.
    keys({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("F2"),
          QStringLiteral("ctrl+a")});
    keys({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
          QStringLiteral("Cooper")});
    keys({QStringLiteral("key"), QStringLiteral("Return")});

    ASSERT_EQ(::kill(pid_t(pid), GetParam()), 0);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QSettings written(store(), QSettings::IniFormat);
    written.beginGroup(QStringLiteral("Brindlemark"));
    EXPECT_EQ(written.value(QStringLiteral("RowCount")).toString(), QStringLiteral("3"));
    EXPECT_EQ(written.value(QStringLiteral("RowSource1 1")).toString(), QStringLiteral("Abbott"));
    EXPECT_EQ(written.value(QStringLiteral("RowSource1 2")).toString(), QStringLiteral("Baker"))
        << "the row changed in the running program";
    EXPECT_EQ(written.value(QStringLiteral("RowSource1 3")).toString(), QStringLiteral("Cooper"));
    EXPECT_EQ(written.value(QStringLiteral("RowSource8 2")).toString(),
              QStringLiteral("b@example.org"));
    EXPECT_TRUE(written.contains(QStringLiteral("RowSource5 2"))) << "every cell is written";
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, RunningProgram, ::testing::Values(SIGTERM, SIGHUP));

namespace {

// Where the window manager has put a window's frame, from the client's absolute place and
// the frame extents it announces; nothing while either is not known.
std::optional<QRect> frameOnScreen(const QString& id, const QProcessEnvironment& env) {
    const std::optional<QByteArray> info =
        runTool({QStringLiteral("xwininfo"), QStringLiteral("-id"), id}, env);
    const std::optional<QByteArray> extents = runTool(
        {QStringLiteral("xprop"), QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")},
        env);
    if (!info || !extents || !extents->contains('='))
        return std::nullopt;
    const auto field = [&](const char* name) {
        for (const QByteArray& line : info->split('\n'))
            if (line.trimmed().startsWith(name))
                return line.mid(line.indexOf(':') + 1).trimmed().toInt();
        return -1;
    };
    const QList<QByteArray> margins = extents->mid(extents->indexOf('=') + 1).split(',');
    if (margins.size() != 4)
        return std::nullopt;
    const int left = margins[0].trimmed().toInt();
    const int right = margins[1].trimmed().toInt();
    const int top = margins[2].trimmed().toInt();
    const int bottom = margins[3].trimmed().toInt();
    return QRect(field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
                 field("Width") + left + right, field("Height") + top + bottom);
}

class ProgramOnDesktop : public RunningProgram {};

} // namespace

// Under a window manager the frame is drawn only after the window is mapped; the window is
// still centred with it.
TEST_F(ProgramOnDesktop, MainWindowIsCentredWithTheFrameTheWindowManagerDraws) {
    ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
    for (const char* tool : {"xwininfo", "xprop"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool;
    ASSERT_NO_FATAL_FAILURE(startDesktop());
    QProcess program;
    QProcessEnvironment env = desktop;
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path());
    program.setProcessEnvironment(env);
    program.start(programPath(), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));
    const std::optional<QByteArray> window =
        runTool({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^Brindlemark$")},
                desktop);
    ASSERT_TRUE(window && !window->trimmed().isEmpty()) << "the main window never showed";
    const QString id = QString::fromLatin1(window->trimmed().split('\n').first());

    // The screen is 1280 x 1024.
    std::optional<QRect> frame;
    const auto centred = [&] {
        frame = frameOnScreen(id, desktop);
        return frame && frame->width() > 536 &&
               qAbs(frame->left() - (1280 - frame->width()) / 2) <= 1 &&
               qAbs(frame->top() - (1024 - frame->height()) / 2) <= 1;
    };
    const bool wasCentred = QTest::qWaitFor(centred, 10000);
    ASSERT_TRUE(frame) << "no frame extents";
    EXPECT_TRUE(wasCentred) << "frame at " << frame->left() << "," << frame->top() << " size "
                            << frame->width() << "x" << frame->height();
    // And it stays there.
    QTest::qWait(500);
    EXPECT_TRUE(centred()) << "frame moved to " << frame->left() << "," << frame->top();
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(20000));
}
