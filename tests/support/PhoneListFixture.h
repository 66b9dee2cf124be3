#pragma once

#include "tests/support/PhoneListSheets.h"
#include "tests/support/TemporaryFolder.h"

#include "phonelist/model/RecordSet.h"
#include "report/sheet/WindowPorts.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <vector>

// Phone lists, a temporary folder and window stand-ins for runs of the generation.
namespace tests {

using Row = tests::ListRow;

// Gives a list a fresh table holding these rows, its cursor on the first one.
using tests::installTable;
// Rows whose eight fields are all empty texts.
std::vector<Row> emptyRows(int count);
// The thirty realistic rows of the reference list followed by ten awkward ones: texts a
// typed entry would convert, non-ASCII and non-BMP names, nulls, long and multi-line texts.
std::vector<Row> realisticRows();
// A single row of texts that typed entry would turn into numbers, dates or formulas.
Row awkwardRow();
// Rows of one, two and four lines, the lines given by line breaks, and the least height in
// points a spreadsheet program fits each to.
std::vector<std::pair<Row, double>> lineCountRows();
// A row whose address is a text of that many characters, taller than a row may be.
Row longTextRow(int length);
// The "last_updated" text of the reference list.
QString referenceLastUpdated();
// The text a field is laid out as: a null is an empty text.
QString expectedText(const phonelist::FieldValue& value);
// The rows as their fields are laid out, an array of arrays of texts, for the samples'
// manifests that the independent readers check against.
QJsonArray rowsJson(const std::vector<Row>& rows);

// Points the temporary folder ("temp" in any letter case) at a fresh folder while alive.
using tests::TemporaryFolder;

// Stand-ins for the two windows that record what the run does to them, in order.
class RecordingWindows : public report::MainWindowPort {
public:
    RecordingWindows() = default;

    void setMousePointer(report::MousePointer pointer) override;
    report::MousePointer mousePointer() const override { return m_mainPointer; }
    void showWindow() override;
    void hideWindow() override;

    class Preview : public report::PreviewPort {
    public:
        explicit Preview(QStringList& events) : m_events(events) {}
        void setPreviewSnapshot(std::shared_ptr<const workbook::SheetSnapshot> picture) override;
        void setExcelFile(const QString& path, const core::Identity& written) override;
        QString excelFile() const override { return m_excelFile; }
        void setMousePointer(report::MousePointer pointer) override;
        void showWindow() override;

        // Never null: an empty snapshot until the run hands one over.
        std::shared_ptr<const workbook::SheetSnapshot> picture =
            std::make_shared<const workbook::SheetSnapshot>();
        bool shown = false;
        // The file the run says it wrote at the path it handed over.
        core::Identity excelFileWritten;

    private:
        QStringList& m_events;
        QString m_excelFile;
    };

    Preview& preview() { return m_preview; }
    // The two as the generation run reaches them.
    report::Windows& ports() { return m_ports; }

    QStringList events;
    bool mainHidden = false;

private:
    report::MousePointer m_mainPointer = report::MousePointer::Default;
    Preview m_preview{events};
    report::Windows m_ports{this, [this] { return &m_preview; }};
};

} // namespace tests
