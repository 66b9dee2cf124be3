#pragma once

// The guard against a spreadsheet application the user already has running.
namespace spreadsheetguard {

// True when the user already has a spreadsheet application running. Never fails.
bool isRunning();

// Warns when one runs and asks whether to go on. True means stop, false means go on.
bool warnIfOpen();

} // namespace spreadsheetguard
