/*
 * Provides phone list rows for tests and windows that record what is done to them. Rows are built
 * through texts(), which fills up to eight cells, except for one row in realisticRows() that needs
 * absent cells. reference() reads the JSON file that supplies both the first of the realistic rows
 * and the last-updated text. RecordingWindows and its Preview draw nothing: each call appends a
 * line to an event list, and most also keep the latest value in a field, so tests can check order
 * as well as outcome.
 */
#include "tests/support/PhoneListFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>

#include <stdexcept>

namespace tests {
namespace {

QJsonObject reference() {
    // The environment variable must name the source folder; unset, the path starts at the file
    // system root and the read normally throws. The file is read again on every call.
    QFile file(qEnvironmentVariable("BRINDLEMARK_SOURCE_DIR") +
               QStringLiteral("/tests/report/phonelist-30.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the reference phone list");
    return QJsonDocument::fromJson(file.readAll()).object();
}

Row texts(const QStringList& fields) {
    Row row;
    // value() gives an empty string past the end of the list, so three fields still make a full
    // row, and fields after the eighth are ignored. Cells made here hold an empty text rather than
    // no value.
    for (int k = 0; k < 8; ++k)
        row[size_t(k)] = fields.value(k);
    return row;
}

} // namespace

std::vector<Row> emptyRows(int count) {
    return std::vector<Row>(size_t(count), texts(QStringList(8, QString())));
}

Row awkwardRow() {
    // Texts that a spreadsheet may turn into something else: a formula, a number that loses its
    // leading zeros, a date, an exponent, a negative number and a truth value.
    return texts({QStringLiteral("=1+1"), QStringLiteral("0042"), QStringLiteral("12/05"),
                  QStringLiteral("1E5"), QStringLiteral("0123 456 789"),
                  QStringLiteral("+44 20 7946 0958"), QStringLiteral("-7"),
                  QStringLiteral("TRUE")});
}

std::vector<std::pair<Row, double>> lineCountRows() {
    // Each row is paired with 12.75 for every line of its address: one line gives 12.75, two give
    // 25.5 and four give 51.0.
    return {
        {texts({QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("Sales")}), 12.75},
        {texts({QStringLiteral("Bo"), QStringLiteral("Ng"), QString(),
                QStringLiteral("1 Main St\nLeeds")}),
         25.5},
        {texts({QStringLiteral("Cy"), QStringLiteral("Oh"), QString(),
                QStringLiteral("Flat 2\n3 High St\nYork\nYO1 7HH")}),
         51.0},
    };
}

Row longTextRow(int length) {
    QString address;
    // Whole pieces are added until the text is long enough and the surplus is cut off. For 25,
    // three pieces of ten characters make 30, cut to 25; for 0 the address stays empty.
    for (int i = 0; address.size() < length; ++i)
        address += QStringLiteral("Street %1, ").arg(i);
    return texts(
        {QStringLiteral("Long"), QStringLiteral("Address"), QString(), address.left(length)});
}

std::vector<Row> realisticRows() {
    std::vector<Row> rows;
    // JSON values that are not strings, null included, become empty texts here.
    for (const QJsonValue& value : reference().value(QStringLiteral("rows")).toArray()) {
        QStringList fields;
        for (const QJsonValue& field : value.toArray())
            fields << field.toString();
        rows.push_back(texts(fields));
    }
    rows.push_back(awkwardRow());
    rows.push_back(
        texts({QStringLiteral("O'Connor"), QStringLiteral("Zoë"), QStringLiteral("Åsa & Björn"),
               QStringLiteral("Königstraße 12, 80331 München"), QStringLiteral("089 123456"),
               QStringLiteral("+49 89 1234 5678"), QStringLiteral("0171 2345678"),
               QStringLiteral("zoe@example.de")}));
    // Mixes cells without a value and cells with an empty text, two states that FieldValue keeps
    // apart. texts() cannot produce the first, so the row is spelled out.
    rows.push_back({phonelist::FieldValue(), QStringLiteral("Null"), phonelist::FieldValue(),
                    QString(), phonelist::FieldValue(), QString(), phonelist::FieldValue(),
                    phonelist::FieldValue()});
    rows.push_back(
        texts({QStringLiteral("山田"), QStringLiteral("太郎"), QStringLiteral("花子"),
               QStringLiteral("東京都千代田区丸の内1-1-1"), QStringLiteral("03-1234-5678"),
               QString(), QString(), QStringLiteral("taro@example.jp")}));
    rows.push_back(texts({QStringLiteral("Παπαδόπουλος"), QStringLiteral("Ελένη"),
                          QStringLiteral("Иван, Пётр"), QStringLiteral("Οδός Αθηνάς 5, Αθήνα"),
                          QString(), QString(), QString(), QStringLiteral("eleni@example.gr")}));
    // These characters lie outside the 16-bit range and take two QChars each, and the family is
    // several of them tied by joiners, so cutting by QChar could split them.
    rows.push_back(texts({QStringLiteral("Smile 😀"), QStringLiteral("Family 👨‍👩‍👧"),
                          QString(), QString(), QString(), QString(), QString(), QString()}));
    rows.push_back(texts({QStringLiteral("Multiline"), QStringLiteral("Anna"), QString(),
                          QStringLiteral("Flat 2\nRose Court\nLondon"), QString(), QString(),
                          QString(), QString()}));
    // The address is 60 + 12 = 72 characters with no space at which to wrap.
    rows.push_back(
        texts({QStringLiteral("Longword"), QString(), QString(), QString(), QString(), QString(),
               QString(), QString(60, QChar('x')) + QStringLiteral("@example.com")}));
    // Replacing each five letters by "word " turns 300 characters into 60 words of the same total
    // length, which can wrap at spaces.
    rows.push_back(
        texts({QStringLiteral("  Spaced  "), QStringLiteral("Tab\there"), QString(),
               QString(300, QChar('w')).replace(QStringLiteral("wwwww"), QStringLiteral("word ")),
               QString(), QString(), QString(), QString()}));
    rows.push_back(texts({QStringLiteral("Zzyzx"), QStringLiteral("Last"), QString(),
                          QStringLiteral("1 End St"), QStringLiteral("(000) 000-0000"), QString(),
                          QString(), QStringLiteral("last@example.com")}));
    return rows;
}

QString referenceLastUpdated() {
    return reference().value(QStringLiteral("last_updated")).toString();
}

// An absent value and an empty text both come out as an empty string, so comparisons made through
// this, rowsJson() included, do not tell them apart.
QString expectedText(const phonelist::FieldValue& value) {
    return value.value_or(QString());
}

QJsonArray rowsJson(const std::vector<Row>& rows) {
    QJsonArray array;
    for (const Row& row : rows) {
        QJsonArray fields;
        for (const phonelist::FieldValue& field : row)
            fields.append(expectedText(field));
        array.append(fields);
    }
    return array;
}

// The pointer is logged as its enum number, so reordering report::MousePointer changes the
// recorded texts.
void RecordingWindows::setMousePointer(report::MousePointer pointer) {
    m_mainPointer = pointer;
    events << QStringLiteral("main pointer %1").arg(int(pointer));
}

void RecordingWindows::showWindow() {
    mainHidden = false;
    events << QStringLiteral("main show");
}

void RecordingWindows::hideWindow() {
    mainHidden = true;
    events << QStringLiteral("main hide");
}

void RecordingWindows::Preview::setPreviewSnapshot(
    std::shared_ptr<const workbook::SheetSnapshot> newPicture) {
    // This has to be worked out before the move below empties newPicture. A null picture and one
    // of empty size are both logged as "none", but null is replaced by an empty snapshot, so
    // picture can be dereferenced after the call.
    const bool none = !newPicture || newPicture->size().isEmpty();
    picture =
        newPicture ? std::move(newPicture) : std::make_shared<const workbook::SheetSnapshot>();
    m_events << (none ? QStringLiteral("preview picture none") : QStringLiteral("preview picture"));
}

// The event carries no path; a test reads the path and the identity from the fields.
void RecordingWindows::Preview::setExcelFile(const QString& path, const core::Identity& written) {
    m_excelFile = path;
    excelFileWritten = written;
    m_events << QStringLiteral("preview file");
}

// Unlike the main window's pointer, this one is kept only in the event.
void RecordingWindows::Preview::setMousePointer(report::MousePointer pointer) {
    m_events << QStringLiteral("preview pointer %1").arg(int(pointer));
}

void RecordingWindows::Preview::showWindow() {
    shown = true;
    m_events << QStringLiteral("preview show");
}

} // namespace tests
