#include "core/SettingsStore.h"
#include "phonelist/PhoneListModel.h"
#include "phonelist/PhoneListStore.h"
#include "tests/reliability/ProgramFixture.h"
#include "ui/PhoneListGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using reliability::fileBytes;
using reliability::FileSizeLimit;

namespace {

class FullDiskEditTest : public reliability::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        storeRows({QStringLiteral("Abbott"), QStringLiteral("Baker")});
        startProgram();
    }

    QString storedFirstLastName() {
        settings::setStoreFolder(env.settingsFolder());
        return settings::GetSetting(phonelist::RowKey(1, 1));
    }
};

// Every edit notes "Last Updated" in the store. With the disk full that write fails; the edit
// must stay in the list and the program must go on, or every change of the session is lost
// with it.
TEST_F(FullDiskEditTest, EditingACellOnAFullDiskKeepsTheEditAndTheProgramRunning) {
    const QModelIndex first = form->gridModel()->index(0, 0);
    const QPoint centre = form->grid()->visualRect(first).center();
    QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(form->grid()->viewport(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Edited"));
    const QByteArray before = fileBytes(env.settingsFile());
    {
        FileSizeLimit full(0);
        EXPECT_NO_THROW({
            QTest::keyClick(editor, Qt::Key_Enter);
            static_cast<void>(QTest::qWaitFor([this] { return !form->grid()->isEditing(); }));
        }) << "a failure that leaves the event handler ends the program";
    }
    EXPECT_EQ(fileBytes(env.settingsFile()), before);
    EXPECT_FALSE(form->grid()->isEditing());
    EXPECT_EQ(lastNames().value(0), QStringLiteral("Edited"));

    // With room again the closing stores the edit.
    EXPECT_TRUE(form->close()) << reportTexts();
    EXPECT_EQ(storedFirstLastName(), QStringLiteral("Edited"));
}

} // namespace
