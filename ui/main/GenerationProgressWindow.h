#pragma once

#include "report/sheet/RunProgress.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

// The progress window of a generation run. It stays hidden for a run that ends within half
// a second; a longer run shows it, modal to the whole program so that no other command starts
// meanwhile, with the stage, a percentage and "Cancel" (Escape or closing it cancels too).
// While it shows, the run lets the program handle its events between steps.
class GenerationProgressWindow : public QDialog, public report::RunProgress {
    Q_OBJECT
public:
    static constexpr qint64 kShowAfterMs = 500;

    // `milliseconds` reads a clock that only goes forward; the run is timed from here.
    // `over` is the window it is centred on when it shows.
    GenerationProgressWindow(std::function<qint64()> milliseconds, QWidget* over);
    ~GenerationProgressWindow() override;

    // RunProgress
    void advance(int percent, const QString& stage) override;
    bool cancelRequested() override;
    void finished() override;

    // The line above the stage: "Creating the template..." unless told otherwise.
    void setHeading(const QString& heading);

    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* bar() const { return m_bar; }
    QLabel* stageLabel() const { return m_stage; }
    // Whether it has shown during this run.
    bool hasShown() const { return m_hasShown; }

protected:
    // While it shows, input meant for any other window than it or a box opened over it is
    // dropped: modality keeps the window system's input away, this also what is sent to
    // widgets directly.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void showNow();
    void stopFiltering();
    void handleEvents();

    std::function<qint64()> m_milliseconds;
    QWidget* m_over;
    qint64 m_started = 0;
    qint64 m_lastEvents = 0;
    QLabel* m_heading = nullptr;
    QLabel* m_stage = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_cancelled = false;
    bool m_hasShown = false;
    bool m_done = false;
    bool m_filtering = false;
};

} // namespace ui
