/*
 * Sets up and drives the real windows inside the test process, and holds helpers for files and for
 * a full disk. SetUp() gives the program its own temporary folder and a first setting; a test may
 * then call storeRows(), and startProgram() builds the store writer and the main window on the
 * shared list and loads it. Rows stored after that load are not what the window started with.
 * TearDown() destroys the windows and the writer before it puts the environment back.
 */
#include "tests/reliability/ProgramFixture.h"

#include "core/ProcessList.h"
#include "core/SettingsStore.h"
#include "phonelist/store/PhoneListStore.h"
#include "report/sheet/SheetSnapshot.h"
#include "report/sheet/WindowPorts.h"
#include "tests/support/RequiredChild.h"
#include "ui/main/HomePageVisit.h"
#include "workbook/automation/Application.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>

#include <csignal>

namespace tests {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    // Ignored before the limit drops, and restored in the destructor only after the limit is back,
    // so no write in between can meet the signal's default action, which ends the process.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = m_saved;
    // Only the soft limit changes. An unprivileged process could not raise a lowered hard limit
    // again, and the destructor would fail to restore it.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A failed ASSERT returns from this helper only; the calling test goes on unless it checks for the
// failure itself.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void ProgramFixture::SetUp() {
    ASSERT_TRUE(temp.isValid());
    // The temporary folder variable is matched in any letter case: put every spelling aside.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0) {
            const QByteArray key = name.toLocal8Bit();
            // The value has to be read before the variable is unset, and the name is kept in its
            // own spelling for TearDown().
            m_savedTempVariables.append({key, qgetenv(key.constData())});
            qunsetenv(key.constData());
        }
    }
    setTemporaryFolder(temp.path());

    env.store().saveSetting(QStringLiteral("ShowAgain"), QStringLiteral("1"));
}

void ProgramFixture::TearDown() {
    // The main window was built on *storeWriter, so it goes before the writer.
    form.reset();
    storeWriter.reset();
    m_preview.reset();
    // Removes the fixture's own variable first: if only "TEMP" was set before, the loop below
    // would not overwrite "temp".
    qunsetenv("temp");
    for (const auto& [name, value] : m_savedTempVariables)
        qputenv(name.constData(), value);
}

void ProgramFixture::startProgram() {
    // Counts requests to end the program, so that a test can check them while its process lives
    // on.
    services.endProgram = [this] { ++programEnds; };
    storeWriter = std::make_unique<phonelist::BackgroundStoreWriter>(
        list, services.store, ui::MainWindow::writeFailureNotice(services));
    // The preview window is made at the first request and reused after that. The lambda reads form
    // when it runs, not here, where form is still null.
    form = std::make_unique<ui::MainWindow>(list, services, *storeWriter, engine, [this] {
        if (!m_preview) {
            m_preview = std::make_unique<ui::PreviewWindow>(list, services, engine, form.get(),
                                                            storeWriter.get());
        }
        return m_preview.get();
    });
    form->load();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

void ProgramFixture::storeRows(const QStringList& names) {
    QList<QPair<QString, QString>> entries{
        {QStringLiteral("RowCount"), QString::number(names.size())}};
    for (int r = 0; r < names.size(); ++r) {
        // Keys count columns and rows from 1: the third name goes to column 1 of row 3, and
        // "555-3" to column 5.
        entries.append({phonelist::rowKey(1, r + 1), names[r]});
        entries.append({phonelist::rowKey(5, r + 1), QStringLiteral("555-%1").arg(r + 1)});
    }
    env.store().saveSettings(entries);
}

void ProgramFixture::setTemporaryFolder(const QString& folder) {
    qputenv("temp", QFile::encodeName(folder));
}

void ProgramFixture::startCreatingTemplate() {
    tests::requiredChild<QPushButton>(*form, "PushButton22")->click();
}

void ProgramFixture::clickPreviewButton(const char* name) {
    ASSERT_NE(m_preview, nullptr) << "the preview window was never made";
    auto* button = m_preview->findChild<QPushButton*>(QLatin1String(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

bool ProgramFixture::previewShown() const {
    return m_preview && m_preview->isVisible();
}

std::vector<tests::ScriptedDialogs::Box> ProgramFixture::errorReports() const {
    std::vector<tests::ScriptedDialogs::Box> reports;
    for (const auto& box : dialogs.boxes) {
        if (box.caption == QLatin1String("Application Error"))
            reports.push_back(box);
    }
    return reports;
}

std::string ProgramFixture::reportTexts() const {
    QString joined;
    for (const auto& box : dialogs.boxes)
        joined += QStringLiteral("[%1] %2\n").arg(box.caption, box.text);
    return joined.toStdString();
}

QStringList ProgramFixture::lastNames() const {
    QStringList names;
    const phonelist::RecordSet& table = list.table();
    // An absent value becomes an empty string, so the list keeps one entry for each record.
    for (int r = 0; r < table.RecordCount(); ++r)
        names << table.ValueAt(r, 0).value_or(QString());
    return names;
}

QStringList ProgramFixture::temporaryFolderEntries() const {
    return QDir(temp.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

} // namespace tests
