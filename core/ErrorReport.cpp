/*
 * Builds the text of an error report and sends it to the dialog seam. GuardedProcedure notes its
 * current line number before it runs a step, so that report() can name the line once an exception
 * is caught. From there the failure passes through describe(), showErrorReport() and
 * errorReportText(), which fetches the support address from the store. The procedure keeps a
 * reference to the services, so they must outlive it.
 */
#include "core/ErrorReport.h"

#include "core/AppConfig.h"
#include "core/Dialogs.h"
#include "core/Services.h"
#include "core/SettingsStore.h"

namespace core {
namespace {
QString location(const char* object, const char* procedure) {
    // The blank at the end separates the procedure's name from the "at line " that
    // errorReportText() puts straight after it.
    return QStringLiteral("in Quenwick11/29/2013.%1.%2 ")
        .arg(QLatin1String(object), QLatin1String(procedure));
}
} // namespace

const QString kRowCommand = location("Form1", "PushButton2_Click");
const QString kStartCreatingTemplate = location("Form1", "PushButton22_Click");
const QString kDeleteAll = location("Form1", "PushButton3_Click");
const QString kGenerationRun = location("OrganizationalTelephoneList", "GenerateReport0");
const QString kZoomIn = location("Form2", "PushButton1_Click");
const QString kZoomOut = location("Form2", "PushButton2_Click");
const QString kSaveResults = location("Form2", "PushButton6_Click");
const QString kGoBack = location("Form2", "PushButton8_Click");

QString errorReportText(core::Store& store, const QString& location, int line,
                        const QString& description) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(line) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") +
           core::supportAddress(store);
}

void showErrorReport(const Services& services, const QString& location, int line,
                     const QString& description) {
    // The store is dereferenced here, so services.store must not be null when a report is shown.
    core::messageBox(services.dialogs,
                     errorReportText(*services.store, location, line, description),
                     core::Exclamation, QStringLiteral("Application Error"));
}

QString describe(const std::exception& failure) {
    return QString::fromUtf8(failure.what());
}

GuardedProcedure::GuardedProcedure(const Services& services, QString location)
    : m_services(services), m_location(std::move(location)) {}

void GuardedProcedure::report(const std::exception& failure) {
    // Counted before the box opens, so reportsShown() includes this report while the user is still
    // reading it.
    ++m_reports;
    showErrorReport(m_services, m_location, m_currentLine, describe(failure));
}

} // namespace core
