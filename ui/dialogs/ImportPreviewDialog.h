#pragma once

#include "core/ImportPreview.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace ui {

// The preview of an import, over any dialogs::ImportPreview: how many contacts were found, the
// first rows as they will arrive in the list's columns with those already in the list marked,
// one combo box per column of a delimited file (the rows follow each change at once), "Skip
// contacts already in the list", and "Add Below the List", "Replace the List" and "Cancel".
class ImportPreviewDialog : public QDialog {
public:
    static constexpr int kShownRows = 20;

    explicit ImportPreviewDialog(core::ImportPreview& preview, QWidget* parent = nullptr);

    // The button pressed (Cancel until one is, and for Escape) and the check box.
    core::ImportAnswer answer() const;

private:
    void showRows();
    void changeFeed(int column, int item);

    core::ImportPreview& m_preview;
    QLabel* m_summary;
    QTableWidget* m_rows;
    QLabel* m_problem;
    QCheckBox* m_skip;
    QList<QComboBox*> m_feeds;
    core::ImportAnswer::Action m_action = core::ImportAnswer::Cancel;
};

} // namespace ui
