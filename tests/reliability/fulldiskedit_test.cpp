#include "core/SettingsStore.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/reliability/ProgramFixture.h"
#include "tests/support/GridModel.h"
#include "tests/support/RequiredChild.h"
#include "ui/main/PhoneListGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using tests::fileBytes;
using tests::FileSizeLimit;

namespace {

class FullDiskEditTest : public tests::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        storeRows({QStringLiteral("Abbott"), QStringLiteral("Baker")});
        startProgram();
    }

    QString storedFirstLastName() {
        return core::Store(env.settingsFolder()).getSetting(phonelist::rowKey(1, 1));
    }
};

// Every edit is written to the store in the background. With the disk full that write fails;
// the edit must stay in the list, the program must go on and say so once, not at every later
// change, or every change of the session is lost with it.
TEST_F(FullDiskEditTest, EditingACellOnAFullDiskKeepsTheEditAndTheProgramRunning) {
    const auto edit = [this](int row, const QString& text) {
        const QModelIndex cell = tests::gridModelOf(*form)->index(row, 0);
        const QPoint centre =
            tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->visualRect(cell).center();
        QTest::mouseClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                          Qt::LeftButton, {}, centre);
        QTest::mouseDClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                           Qt::LeftButton, {}, centre);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        editor->selectAll();
        QTest::keyClicks(editor, text);
        EXPECT_NO_THROW({
            QTest::keyClick(editor, Qt::Key_Enter);
            static_cast<void>(QTest::qWaitFor([this] {
                return !tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
            }));
        }) << "a failure that leaves the event handler ends the program";
    };
    const QByteArray before = fileBytes(env.settingsFile());
    {
        FileSizeLimit full(0);
        edit(0, QStringLiteral("Edited"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !storeWriter->busy(); }));
        ASSERT_EQ(dialogs.boxes.size(), 1u) << reportTexts();
        EXPECT_TRUE(dialogs.boxes[0].text.startsWith(
            QStringLiteral("The telephone list could not be saved: ")))
            << reportTexts();
        edit(1, QStringLiteral("Again"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !storeWriter->busy(); }));
        EXPECT_EQ(dialogs.boxes.size(), 1u) << "said once, not at every later failure";
    }
    EXPECT_EQ(fileBytes(env.settingsFile()), before);
    EXPECT_FALSE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing());
    EXPECT_EQ(lastNames().value(0), QStringLiteral("Edited"));

    // With room again the next change's write goes through.
    edit(1, QStringLiteral("Baker"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return storedFirstLastName() == "Edited"; }));

    // With room again the closing stores the edit.
    EXPECT_TRUE(form->close()) << reportTexts();
    EXPECT_EQ(storedFirstLastName(), QStringLiteral("Edited"));
}

} // namespace
