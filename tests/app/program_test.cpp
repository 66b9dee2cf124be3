#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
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

class RunningProgram : public ::testing::TestWithParam<int> {
protected:
    QTemporaryDir home;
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
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setProgram(programPath());
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));
    const qint64 pid = program.processId();
    ASSERT_TRUE(QTest::qWaitFor([&] { return catchesSignal(pid, GetParam()); }, 20000));

    ASSERT_EQ(::kill(pid_t(pid), GetParam()), 0);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    QSettings written(store(), QSettings::IniFormat);
    written.beginGroup(QStringLiteral("Brindlemark"));
    EXPECT_EQ(written.value(QStringLiteral("RowCount")).toString(), QStringLiteral("3"));
    EXPECT_EQ(written.value(QStringLiteral("RowSource1 1")).toString(), QStringLiteral("Abbott"));
    EXPECT_EQ(written.value(QStringLiteral("RowSource1 3")).toString(), QStringLiteral("Carter"));
    EXPECT_EQ(written.value(QStringLiteral("RowSource8 2")).toString(),
              QStringLiteral("b@example.org"));
    EXPECT_TRUE(written.contains(QStringLiteral("RowSource5 2"))) << "every cell is written";
}

INSTANTIATE_TEST_SUITE_P(TermAndHangUp, RunningProgram, ::testing::Values(SIGTERM, SIGHUP));
