#pragma once

#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "ui/main/MainWindow.h"
#include "ui/preview/PreviewWindow.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/resource.h>
#include <vector>

namespace tests {

// Files may grow to `bytes` and no further while it lives: a disk that is full. Writes past
// the limit fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// The whole program in this process: the real main window and preview window, a fresh
// settings store holding a few rows, and a temporary folder of its own.
class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the main window as the program does, with the rows now in the store.
    void startProgram();
    // Writes rows to the store as a previous closing would: one last name and number each.
    void storeRows(const QStringList& lastNames);
    // Points the program's temporary folder elsewhere (the variable "temp").
    void setTemporaryFolder(const QString& folder);

    void startCreatingTemplate();
    void clickPreviewButton(const char* name);
    bool previewShown() const;
    ui::PreviewWindow* preview() const { return m_preview.get(); }

    // Every error report shown so far, and their texts joined for messages.
    std::vector<tests::ScriptedDialogs::Box> errorReports() const;
    std::string reportTexts() const;
    QStringList lastNames() const;
    // Entries of the temporary folder, hidden ones included.
    QStringList temporaryFolderEntries() const;

    tests::FreshEnvironment env;
    tests::ScriptedDialogs dialogs;
    core::Services services = tests::quietServices(env, dialogs);
    workbook::Engine engine;
    QTemporaryDir temp;
    // The program's list, which both windows share.
    phonelist::PhoneList list;
    std::unique_ptr<phonelist::BackgroundStoreWriter> storeWriter;
    std::unique_ptr<ui::MainWindow> form;
    int programEnds = 0;

private:
    std::unique_ptr<ui::PreviewWindow> m_preview;
    QList<QPair<QByteArray, QByteArray>> m_savedTempVariables;
};

// The bytes of a file, or an empty array when it cannot be read.
QByteArray fileBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

} // namespace tests
