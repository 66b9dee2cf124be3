/*
 * Carries out the row commands as numbered steps of a guarded procedure. Inserting does not place
 * a record in the middle: it copies the rows into a buffer with a blank one below the selection,
 * appends one record and writes the texts back in their new order. Deleting everything fills a
 * fresh table with blank rows before the view is bound to it. Values that later steps need are
 * declared outside the lambdas, with starting values that still hold when the step meant to set
 * them fails.
 */
#include "phonelist/editing/RowCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/Services.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/model/RowBuffer.h"
#include "phonelist/store/PhoneListStore.h"

#include <QLocale>

#include <memory>
#include <utility>

namespace phonelist {
namespace {

// A loop of a guarded procedure ends when its test says so, and at the latest after as many
// rounds as the table can have rows, so a step that keeps failing cannot hold it.
class LoopLimit {
public:
    // Allows two rounds more than the rows given, so a normal loop ends by its own test first. For
    // 4 rows, another() is true six times. The 64-bit count keeps the sum from overflowing.
    explicit LoopLimit(int rows) : m_left(qint64(rows) + 2) {}
    bool another() { return m_left-- > 0; }

private:
    qint64 m_left;
};

} // namespace

RowCommands::RowCommands(PhoneList& list, const core::Services& services, WindowParts parts,
                         TableMaker makeTable)
    : m_list(list), m_services(services), m_parts(std::move(parts)),
      m_makeTable(std::move(makeTable)) {}

RecordSet& RowCommands::table() {
    return m_list.table();
}

void RowCommands::setTableMaker(TableMaker makeTable) {
    m_makeTable = std::move(makeTable);
}

int RowCommands::shownRow() const {
    return m_parts.shownRow ? m_parts.shownRow() : -1;
}

void RowCommands::lockDrawing(bool locked) {
    if (m_parts.lockDrawing)
        m_parts.lockDrawing(locked);
}

void RowCommands::appendEmptyRow() {
    RecordSet& rows = table();
    rows.AddNew();
    // The fields get empty texts, not nulls, before Update closes the new record.
    for (int column = 0; column < kColumnCount; ++column)
        rows.Fields(column).SetValue(QString());
    rows.Update();
}

void RowCommands::insertBelowSelectedRow() {
    runRowCommand(0);
}

void RowCommands::deleteSelectedRow() {
    runRowCommand(1);
}

// Both row buttons share one procedure, which tells them apart by the button's index.
void RowCommands::runRowCommand(int index) {
    core::GuardedProcedure g(m_services, core::kRowCommand);
    // Stays -1 if the first step fails, and then neither command runs.
    int command = -1;
    g.line(100, [&] { command = index; });
    if (command == 0)
        insertBelow(g);
    else if (command == 1)
        deleteSelected(g);
}

void RowCommands::insertBelow(core::GuardedProcedure& g) {
    RecordSet* table = nullptr;
    RecordSet::Bookmark b = 0;
    bool done = false;
    g.line(102, [&] {
        table = &m_list.table();
        if (table->RecordCount() >= kMaxRows) {
            core::messageBox(
                m_services.dialogs,
                QStringLiteral("The list already has %1 rows, the most a sheet can hold. No row "
                               "was inserted.")
                    .arg(QLocale().toString(kMaxRows)),
                core::Information, QStringLiteral("Information"));
            done = true;
            return;
        }
        if (table->RecordCount() == 0) {
            // Nothing to insert below: the first row is added and selected.
            appendEmptyRow();
            done = true;
            return;
        }
        // With no current row, the row the grid shows is taken, or the last one if that is out of
        // range. In a table of 5 rows, a shown row of 2 selects position 2, and -1 selects
        // position 4.
        if (table->CurrentPosition() < 0) {
            const int shown = shownRow();
            table->SetCurrentPosition(
                shown >= 0 && shown < table->RecordCount() ? shown : table->RecordCount() - 1);
        }
        // The bookmark is how the first copying loop recognises the selected row after the cursor
        // has been moved to the start.
        b = table->GetBookmark();
    });
    if (done || !table)
        return;

    RowBuffer buffer(table->RecordCount() + 1);
    // Counts the row still to be added, so the same limit also covers the rewriting loop, which
    // runs over the longer table.
    const int rows = table->RecordCount() + 1;
    int i = 0;
    int p = 0;
    // Copies the cursor's row into buffer line i. Buffer lines and columns count from 1, table
    // fields from 0. Each column is a step of its own, two numbers apart: with a firstLine of 112,
    // column 3 is step 116.
    const auto copyCurrentRow = [&](int firstLine) {
        for (int c = 1; c <= RowBuffer::kColumns; ++c)
            g.line(firstLine + 2 * (c - 1),
                   [&] { buffer.set(i, c, table->Fields(c - 1).Value()); });
    };

    g.line(104, [&] { table->MoveFirst(); });
    g.line(106, [&] { i = 0; });
    LoopLimit before(rows);
    // Stops on the selected row without copying it, so the steps after the loop copy that row
    // themselves.
    while (before.another() && g.loopTest(108, [&] { return table->GetBookmark() != b; })) {
        g.line(110, [&] { ++i; });
        copyCurrentRow(112);
        g.line(128, [&] { table->MoveNext(); });
    }
    g.line(130, [&] { ++i; });
    copyCurrentRow(132);
    g.line(148, [&] { p = i; });
    g.line(150, [&] { table->MoveNext(); });
    g.line(152, [&] { ++i; });
    for (int c = 1; c <= RowBuffer::kColumns; ++c)
        g.line(154 + 2 * (c - 1), [&] { buffer.set(i, c, QString()); });
    LoopLimit after(rows);
    // When the selected row was the last one, the cursor is already past the end and nothing is
    // copied here.
    while (after.another() && g.loopTest(170, [&] { return !table->Eof(); })) {
        g.line(172, [&] { ++i; });
        copyCurrentRow(174);
        g.line(190, [&] { table->MoveNext(); });
    }
    // The table grows at its end only after the copying is done; the loop below then overwrites
    // every row from the buffer, so the old texts must all be in it by now.
    g.line(192, [&] { table->AddNew(); });
    g.line(194, [&] { table->Update(); });
    g.line(196, [&] { table->MoveFirst(); });
    g.line(198, [&] { i = 0; });
    LoopLimit rewrite(rows);
    while (rewrite.another() && g.loopTest(200, [&] { return !table->Eof(); })) {
        g.line(202, [&] { ++i; });
        for (int c = 1; c <= RowBuffer::kColumns; ++c)
            g.line(204 + 2 * (c - 1), [&] { table->Fields(c - 1).SetValue(buffer.at(i, c)); });
        g.line(220, [&] { table->Update(); });
        g.line(222, [&] { table->MoveNext(); });
    }
    g.line(224, [&] { table->MoveFirst(); });
    // From the first row, p steps forward lead to the blank row: in the example, position 2, just
    // below B.
    g.line(226, [&] { table->Move(p); });
}

void RowCommands::deleteSelected(core::GuardedProcedure& g) {
    if (g.test(228, [&] {
            const FieldValue lastName = table().Fields(0).Value();
            const QString question = QStringLiteral("Do you really want delete this row ?\r\n(") +
                                     lastName.value_or(QString()) + QStringLiteral(")");
            return core::messageBox(m_services.dialogs, question,
                                    core::YesNo | core::Question | core::DefaultButton2,
                                    QStringLiteral("Question")) == core::No;
        }))
        return;
    g.line(230, [&] { lockDrawing(true); });
    g.line(232, [&] { table().Delete(); });
    // Unlocking is a step of its own, so it does not depend on the deletion before it going
    // through.
    g.line(234, [&] { lockDrawing(false); });
    g.line(236, [&] {
        core::messageBox(m_services.dialogs, QStringLiteral("Row deleted."), core::Information,
                         QStringLiteral("Information"));
    });
}

void RowCommands::deleteAll() {
    core::GuardedProcedure g(m_services, core::kDeleteAll);
    if (g.test(100, [this] {
            return core::messageBox(m_services.dialogs,
                                    QStringLiteral("Do you really want clear ?"),
                                    core::YesNo | core::Question | core::DefaultButton2,
                                    QStringLiteral("Question")) != core::Yes;
        }))
        return;
    // A view keeps showing the old table until it is bound to the new one. Every later line
    // works on whatever is the table then: when line 102 fails, that is still the old one,
    // and its own failures are reported line by line.
    std::unique_ptr<RecordSet> previous;
    // The old table is held in previous until this method returns, after the view has been bound
    // to the new one; freed sooner, it would vanish beneath the view.
    g.line(102, [&] {
        previous = m_list.replaceTable(m_makeTable ? m_makeTable() : std::make_unique<RecordSet>());
    });
    for (int c = 0; c < kColumnCount; ++c)
        g.line(104 + 2 * c, [&] { appendColumn(table(), c); });
    g.line(120, [&] { table().SetCursorType(RecordSet::CursorKind::Dynamic); });
    g.line(122, [&] { table().Open(); });
    int n = 0;
    // The count the main window last closed with, not the one written in the background since.
    g.line(124, [&] { n = m_list.closedRowCount(); });
    // The new table is not left empty: it gets n blank rows. If reading the count fails, n stays 0
    // and none are added.
    for (int row = 1; row <= n; ++row) {
        g.line(126, [&] { table().AddNew(); });
        for (int c = 0; c < kColumnCount; ++c)
            g.line(128 + 2 * c, [&] { table().Fields(c).SetValue(QString()); });
    }
    // With no rows there is no first one to move to, so the cursor moves only when it is not at
    // the end.
    if (g.test(144, [&] { return !table().Eof(); }))
        g.line(144, [&] { table().MoveFirst(); });
    g.line(146, [&] {
        if (m_parts.bindTable)
            m_parts.bindTable();
    });
}

} // namespace phonelist
