#pragma once

#include <QString>

#include <exception>
#include <map>

namespace core {
struct Services;
class Store;
} // namespace core

// The error report and the guarded procedures that show it.
namespace core {

// The fixed error locations of the eight guarded procedures.
extern const QString kRowCommand;
extern const QString kStartCreatingTemplate;
extern const QString kDeleteAll;
extern const QString kGenerationRun;
extern const QString kZoomIn;
extern const QString kZoomOut;
extern const QString kSaveResults;
extern const QString kGoBack;

// The report text: description, CR LF, location, "at line ", number, CR CR, support line
// with the support address of the store.
QString errorReportText(core::Store& store, const QString& location, int line,
                        const QString& description);
// ShowErrorReport: shows the report (caption "Application Error", style Exclamation) through
// the services' dialogs and returns when it is closed.
void showErrorReport(const Services& services, const QString& location, int line,
                     const QString& description);

// The description of a caught failure, as its source gave it.
QString describe(const std::exception& failure);

// One run of a guarded procedure. Each numbered line is run through line() or test(); a
// failure inside shows the report with this procedure's location and the line's number,
// through the services it was given, and the procedure goes on with its next line.
class GuardedProcedure {
public:
    // The services stay the caller's.
    GuardedProcedure(const Services& services, QString location);

    // Begins numbered line `number` and runs its statement.
    template <typename Step> void line(int number, Step&& step) {
        m_currentLine = number;
        try {
            step();
        } catch (const std::exception& failure) {
            report(failure);
        }
    }

    // The test of a conditional on line `number`; a failed test counts as true, so the
    // conditional's body runs.
    template <typename Condition> bool test(int number, Condition&& condition) {
        m_currentLine = number;
        try {
            return bool(condition());
        } catch (const std::exception& failure) {
            report(failure);
            return true;
        }
    }

    // The test of a loop on line `number`. Like test(), a failure runs the body once more,
    // but a test that fails twice in a row ends the loop, so it can never spin.
    template <typename Condition> bool loopTest(int number, Condition&& condition) {
        m_currentLine = number;
        try {
            const bool result = bool(condition());
            m_failedLoopTests.erase(number);
            return result;
        } catch (const std::exception& failure) {
            report(failure);
            const bool failedBefore = m_failedLoopTests[number];
            m_failedLoopTests[number] = !failedBefore;
            return !failedBefore;
        }
    }

    int currentLine() const { return m_currentLine; }
    int reportsShown() const { return m_reports; }

private:
    void report(const std::exception& failure);

    const Services& m_services;
    QString m_location;
    int m_currentLine = 0;
    int m_reports = 0;
    std::map<int, bool> m_failedLoopTests;
};

} // namespace core
