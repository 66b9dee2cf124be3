#pragma once

#include "workbook/automation/FaultPlan.h"

#include <memory>
#include <vector>

namespace workbook {

class Application;

// The workbook engine as the program is handed it: what starts its instances. main() makes
// the installed one and hands it to what builds sheets; a test makes one with the fault plan
// it needs. An engine is a small value: its copies share the plan and the instances started.
// All use is from one thread.
class Engine {
public:
    // The engine as installed: instances start, nothing fails.
    Engine();
    // Every instance this engine starts follows the plan.
    explicit Engine(FaultPlan faults);

    // Starts a new, invisible instance with no workbook. Throws AutomationError when the plan
    // says instances cannot be started.
    std::shared_ptr<Application> start() const;

    // How many of the instances this engine and its copies started are still held by
    // someone, quit or not.
    int liveInstances() const;

private:
    struct Started {
        std::vector<std::weak_ptr<const Application>> instances;
    };

    std::shared_ptr<const FaultPlan> m_faults;
    std::shared_ptr<Started> m_started;
};

} // namespace workbook
