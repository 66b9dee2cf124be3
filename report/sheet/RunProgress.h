#pragma once

#include <QString>

namespace report {

// Whoever watches a generation run: the run tells it how far it has come and asks it,
// between steps, whether the run is to stop. The program's one shows a progress window;
// tests script their own.
class RunProgress {
public:
    virtual ~RunProgress() = default;

    // The run has done `percent` (0 to 100) of its work and is in the stage named.
    virtual void advance(int percent, const QString& stage) = 0;
    // Whether the run is to stop at this point.
    virtual bool cancelRequested() = 0;
    // The run can no longer be stopped: it hands its results over now.
    virtual void finished() = 0;
};

// How a run ended.
enum class RunOutcome { Finished, Cancelled };

} // namespace report
