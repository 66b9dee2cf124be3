/*
 * Checks that writing a workbook gives back zip bytes, that a refusal arrives as a
 * std::runtime_error with a telling text, and that the folder handed in is empty afterwards.
 * oneSheet builds a valid book, which two of the refusal cases then spoil in one respect, and
 * failureOf turns the exception into text to search. Each test makes its own temporary folder, so
 * leftovers of one cannot hide in another.
 */
#include "workbook/xlsx/XlsxWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

workbook::WorkbookData oneSheet(const QString& text) {
    workbook::WorkbookData book;
    workbook::WorksheetData data;
    data.name = QStringLiteral("Phone List");
    data.cells[0][0].text = text;
    book.sheets.push_back(data);
    return book;
}

// Hidden and system entries count too, so a leftover dot file is noticed; "." and ".." are left
// out, or no folder would ever look empty.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// An empty result means that nothing was thrown. Exceptions of other kinds pass through and fail
// the test.
std::string failureOf(const workbook::WorkbookData& book, const QString& folder) {
    try {
        workbook::xlsx::writeWorkbook(book, folder);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

TEST(XlsxWriter, WritesAZipPackageAndLeavesNothingInTheFolder) {
    QTemporaryDir folder;
    const QByteArray bytes =
        workbook::xlsx::writeWorkbook(oneSheet(QStringLiteral("0123")), folder.path());
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    EXPECT_TRUE(entries(folder.path()).isEmpty()) << entries(folder.path()).join(' ').toStdString();
}

TEST(XlsxWriter, RefusesWhatTheFormatCannotHoldAndLeavesNothing) {
    QTemporaryDir folder;
    workbook::WorkbookData badName = oneSheet(QStringLiteral("x"));
    badName.sheets.front().name = QStringLiteral("a/b");
    workbook::WorkbookData tall = oneSheet(QStringLiteral("x"));
    // Just past the limit: 410 against the 409.5 that the message has to name.
    tall.sheets.front().rows[0].height = 410;
    const struct {
        workbook::WorkbookData book;
        const char* says;
    } cases[] = {
        {oneSheet(QString(workbook::kMaxCellTextLength + 1, 'w')), "32,767"},
        {badName, "sheet name"},
        {tall, "409.5"},
        {workbook::WorkbookData{}, "at least one sheet"},
    };
    for (const auto& c : cases) {
        const std::string failure = failureOf(c.book, folder.path());
        EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
        EXPECT_TRUE(entries(folder.path()).isEmpty());
    }
}

TEST(XlsxWriter, AFolderThatCannotBeWrittenIsNamed) {
    QTemporaryDir folder;
    const QString missing = folder.path() + QStringLiteral("/missing");
    const std::string failure = failureOf(oneSheet(QStringLiteral("x")), missing);
    EXPECT_NE(failure.find(missing.toStdString()), std::string::npos) << failure;
}

} // namespace
