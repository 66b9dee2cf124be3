/*
 * Shows what an import would bring in and returns how the user wants it applied. The rows stay in
 * the caller's preview object, held by reference, so that object must outlive the dialog. The
 * constructor builds the widgets and fills them; a combo box change goes through changeFeed to the
 * preview, after which showRows reads the summary, marks and rows again. The two accepting buttons
 * store their action before closing, and answer() is meant to be read once exec() has returned.
 */
#include "ui/dialogs/ImportPreviewDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ui {

ImportPreviewDialog::ImportPreviewDialog(core::ImportPreview& preview, QWidget* parent)
    : QDialog(parent), m_preview(preview), m_summary(new QLabel(this)),
      m_rows(new QTableWidget(this)), m_problem(new QLabel(this)),
      m_skip(new QCheckBox(QStringLiteral("&Skip contacts already in the list"), this)) {
    setObjectName(QStringLiteral("ImportPreview"));
    setWindowTitle(QStringLiteral("Import"));
    m_summary->setObjectName(QStringLiteral("ImportSummary"));
    m_summary->setWordWrap(true);
    m_rows->setObjectName(QStringLiteral("ImportRows"));
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    // The column count is set here once, and showRows loops over it, so this has to come before
    // the first showRows call.
    m_rows->setColumnCount(int(preview.captions().size()));
    m_rows->setHorizontalHeaderLabels(preview.captions());
    m_problem->setObjectName(QStringLiteral("ImportProblem"));
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_skip->setObjectName(QStringLiteral("ImportSkip"));
    m_skip->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_rows, 1);

    // Without source columns no combo boxes are made, m_feeds stays empty and the dialog opens at
    // the smaller height.
    const QStringList columns = preview.sourceColumns();
    if (!columns.isEmpty()) {
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("ImportColumns"));
        area->setWidgetResizable(true);
        auto* inner = new QWidget(area);
        auto* form = new QFormLayout(inner);
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        for (int c = 0; c < columns.size(); ++c) {
            auto* feed = new QComboBox(inner);
            feed->setObjectName(QStringLiteral("ImportFeed%1").arg(c));
            feed->addItems(preview.feedChoices(c));
            feed->setCurrentIndex(preview.feed(c));
            // The activated signal comes from the user's choice and not from setCurrentIndex, so
            // changeFeed can reset the boxes without calling itself. The column is captured by
            // value because the loop variable changes.
            connect(feed, &QComboBox::activated, this,
                    [this, c](int item) { changeFeed(c, item); });
            form->addRow(columns[c].trimmed() + u':', feed);
            m_feeds.append(feed);
        }
        area->setWidget(inner);
        layout->addWidget(new QLabel(QStringLiteral("What each column of the file fills:"), this));
        layout->addWidget(area, 1);
    }
    layout->addWidget(m_problem);
    layout->addWidget(m_skip);

    auto* buttons = new QDialogButtonBox(this);
    // Both buttons have the accept role, so the box's accepted signal could not tell them apart;
    // their own clicked handlers set m_action first and then accept.
    QPushButton* add =
        buttons->addButton(QStringLiteral("&Add Below the List"), QDialogButtonBox::AcceptRole);
    add->setObjectName(QStringLiteral("ImportAddBelow"));
    QPushButton* replace =
        buttons->addButton(QStringLiteral("&Replace the List"), QDialogButtonBox::AcceptRole);
    replace->setObjectName(QStringLiteral("ImportReplace"));
    buttons->addButton(QDialogButtonBox::Cancel);
    add->setDefault(true);
    connect(add, &QPushButton::clicked, this, [this] {
        m_action = core::ImportAnswer::AddBelow;
        accept();
    });
    connect(replace, &QPushButton::clicked, this, [this] {
        m_action = core::ImportAnswer::Replace;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    showRows();
    resize(900, columns.isEmpty() ? 420 : 620);
}

// The result is checked before m_action is used, so Cancel and Escape both give Cancel. The check
// box state is passed along in either case.
core::ImportAnswer ImportPreviewDialog::answer() const {
    return {result() == QDialog::Accepted ? m_action : core::ImportAnswer::Cancel,
            m_skip->isChecked()};
}

void ImportPreviewDialog::showRows() {
    m_summary->setText(m_preview.summary());
    // With nothing already in the list the box is greyed but keeps its check mark, and answer()
    // still reports that mark.
    m_skip->setEnabled(m_preview.inListCount() > 0);
    const int shown = qMin(m_preview.rowCount(), kShownRows);
    m_rows->setRowCount(shown);
    QStringList marks;
    for (int r = 0; r < shown; ++r) {
        const bool inList = m_preview.isInList(r);
        // Numbers follow the position in the preview, so marked rows use one up: with the second
        // of three in the list, the headers read 1, In the list, 3.
        marks.append(inList ? QStringLiteral("In the list") : QString::number(r + 1));
        const QStringList texts = m_preview.row(r);
        for (int c = 0; c < m_rows->columnCount(); ++c) {
            // A row with fewer texts than columns gets empty cells, since value() returns an empty
            // string past the end.
            auto* item = new QTableWidgetItem(texts.value(c));
            if (inList) {
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
                item->setToolTip(QStringLiteral("Already in the list"));
            }
            // The table owns the item and deletes the one it replaces, so repeated refreshes do
            // not pile up items.
            m_rows->setItem(r, c, item);
        }
    }
    m_rows->setVerticalHeaderLabels(marks);
    m_rows->resizeColumnsToContents();
}

// An empty string from setFeed means the change was taken and hides the problem label; other text
// is shown there. The boxes are then reread from the preview, which has the final say on what each
// column fills.
void ImportPreviewDialog::changeFeed(int column, int item) {
    const QString problem = m_preview.setFeed(column, item);
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    // A refused change leaves every column as it was.
    for (int c = 0; c < m_feeds.size(); ++c) {
        const QSignalBlocker blocker(m_feeds[c]);
        m_feeds[c]->setCurrentIndex(m_preview.feed(c));
    }
    showRows();
}

} // namespace ui
