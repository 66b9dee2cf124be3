/*
 * Starts application instances, with or without a fault plan, and counts those still held through
 * weak pointers, which keep no instance alive.
 */
#include "workbook/automation/Engine.h"

#include "workbook/automation/Application.h"

#include <algorithm>

namespace workbook {

Engine::Engine() : m_started(std::make_shared<Started>()) {}

Engine::Engine(FaultPlan faults)
    : m_faults(std::make_shared<const FaultPlan>(std::move(faults))),
      m_started(std::make_shared<Started>()) {}

std::shared_ptr<Application> Engine::start() const {
    std::shared_ptr<Application> instance =
        m_faults ? Application::create(*m_faults) : Application::create();
    // Dropping expired entries at each start keeps the list from growing with every instance ever
    // started.
    std::erase_if(m_started->instances, [](const auto& started) { return started.expired(); });
    m_started->instances.push_back(instance);
    return instance;
}

int Engine::liveInstances() const {
    return int(std::count_if(m_started->instances.begin(), m_started->instances.end(),
                             [](const auto& started) { return !started.expired(); }));
}

} // namespace workbook
