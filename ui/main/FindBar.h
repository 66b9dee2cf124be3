#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

// The bar below the window's laid-out area that takes the text to find: hidden until it is
// opened, closed by Escape. It only asks; the window's editing commands do the searching and
// tell it what to show ("Not found" among others) instead of opening a box.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Shows the bar without taking the focus.
    void reveal();
    // Shows the bar with its text selected and the focus in it.
    void open();
    // Hides the bar; the focus goes back to where the user works.
    void dismiss();
    void showStatus(const QString& status);
    QString status() const;

    QLineEdit* textField() const { return m_text; }

signals:
    void findNextRequested();
    void findPreviousRequested();
    void closed();

private:
    QLineEdit* m_text;
    QPushButton* m_previous;
    QPushButton* m_next;
    QLabel* m_status;
    int m_grownBy = 0;
};

} // namespace ui
