/*
 * Stands in for the program's dialogs, so that tests run without anyone answering them. A test
 * first queues answers, one queue for each kind of dialog; the code under test then calls the
 * overrides, which record the request and take the oldest answer of their kind. The request is
 * recorded even when no answer is queued, in which case the test is marked as failed and the
 * dialog gives a fallback, mostly that of a cancelled one. Message boxes that don't ask Yes or No
 * need no answer, and print requests are painted into PDF files.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace tests {

void ScriptedDialogs::answerNext(int answer) {
    m_answers.push_back(answer);
}

void ScriptedDialogs::saveNext(const QString& typed, int filter) {
    m_savePaths.emplace_back(typed, filter);
}

// A queued nothing is a scripted Cancel and differs from an empty queue: both make sortChoice
// return nothing, but only the empty queue fails the test.
void ScriptedDialogs::sortNext(std::optional<core::SortChoice> choice) {
    m_sortChoices.push_back(choice);
}

void ScriptedDialogs::openNext(const QString& path) {
    m_openPaths.push_back(path);
}

void ScriptedDialogs::typeNext(std::optional<QString> text) {
    m_texts.push_back(std::move(text));
}

void ScriptedDialogs::chooseNext(int button) {
    m_choices.push_back(button);
}

void ScriptedDialogs::setUpPageNext(std::optional<core::PageSetupChoice> choice) {
    m_pageSetups.push_back(choice);
}

void ScriptedDialogs::previewNextTo(const QString& pdfPath) {
    m_previewPaths.push_back(pdfPath);
}

void ScriptedDialogs::printNextTo(const QString& pdfPath) {
    m_printPaths.push_back(pdfPath);
}

void ScriptedDialogs::loginNext(std::optional<core::DirectoryLogin> login) {
    m_logins.push_back(std::move(login));
}

// Hooks have a queue of their own, and each one is used up by the next message box of any style,
// OK boxes included.
void ScriptedDialogs::onNextBox(std::function<void(const Box&)> hook) {
    m_hooks.push_back(std::move(hook));
}

int ScriptedDialogs::messageBox(const QString& text, int style, const QString& caption) {
    boxes.push_back({text, style, caption});
    if (!m_hooks.empty()) {
        // The hook is taken off the queue before it runs, so a further box opened from inside it
        // doesn't run it again.
        auto hook = std::move(m_hooks.front());
        m_hooks.pop_front();
        hook(boxes.back());
    }
    // The style can carry more than the buttons, so only that part is compared. Any box other than
    // Yes/No returns here and leaves the queued answers for later questions.
    if ((style & core::ButtonsPart) != core::YesNo)
        return core::Ok;
    // The queue is looked at only after the hook has run, so a hook may itself queue the answer to
    // the box it is watching.
    if (m_answers.empty()) {
        ADD_FAILURE() << "Unexpected question: " << text.toStdString();
        return core::No;
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString& filter,
                                      const QString& initialName) {
    saves.push_back({title, filter, initialName});
    if (m_savePaths.empty()) {
        ADD_FAILURE() << "Unexpected Save dialog";
        return QString();
    }
    // Copies the pair, since the entry is destroyed by the pop that follows.
    const auto [typed, chosenFilter] = m_savePaths.front();
    m_savePaths.pop_front();
    const QStringList patterns = core::filterPatterns(filter);
    // EXPECT_TRUE records a failure but doesn't stop the function, so the range is tested again
    // below before the index is used. With two patterns, filters 0 and 1 pass, while 2 fails the
    // test and returns the typed name unchanged. The number is checked for a Cancel too.
    EXPECT_TRUE(chosenFilter >= 0 && chosenFilter < patterns.size()) << "no such filter";
    if (typed.isEmpty() || chosenFilter < 0 || chosenFilter >= patterns.size())
        return typed;
    return core::withFilterSuffix(typed, patterns[chosenFilter]);
}

std::optional<core::SortChoice> ScriptedDialogs::sortChoice(const QStringList& columns,
                                                            const core::SortChoice& initial) {
    sorts.push_back({columns, initial});
    if (m_sortChoices.empty()) {
        ADD_FAILURE() << "Unexpected sort dialog";
        return std::nullopt;
    }
    const auto choice = m_sortChoices.front();
    m_sortChoices.pop_front();
    return choice;
}

QString ScriptedDialogs::openFileName(const QString& title, const QString& filter) {
    opens.push_back({title, filter});
    if (m_openPaths.empty()) {
        ADD_FAILURE() << "Unexpected Open dialog";
        return QString();
    }
    const QString path = m_openPaths.front();
    m_openPaths.pop_front();
    return path;
}

std::optional<QString> ScriptedDialogs::textInput(const QString& title, const QString& label,
                                                  const QString& text) {
    texts.push_back({title, label, text});
    if (m_texts.empty()) {
        ADD_FAILURE() << "Unexpected text request: " << label.toStdString();
        return std::nullopt;
    }
    std::optional<QString> typed;
    // Swapping moves the text out of the queue without copying it; a scripted Cancel leaves typed
    // empty.
    typed.swap(m_texts.front());
    m_texts.pop_front();
    return typed;
}

std::optional<core::DirectoryLogin>
ScriptedDialogs::directoryLogin(const core::DirectoryLogin& initial) {
    logins.push_back(initial);
    if (m_logins.empty()) {
        ADD_FAILURE() << "Unexpected directory dialog";
        return std::nullopt;
    }
    std::optional<core::DirectoryLogin> entered;
    entered.swap(m_logins.front());
    m_logins.pop_front();
    return entered;
}

int ScriptedDialogs::choice(const QString& text, const QString& caption,
                            const QStringList& buttons) {
    choices.push_back({text, caption, buttons});
    if (m_choices.empty()) {
        ADD_FAILURE() << "Unexpected choice: " << text.toStdString();
        // The same value as a scripted closing of the box.
        return -1;
    }
    const int button = m_choices.front();
    m_choices.pop_front();
    return button;
}

// Only queues the script; the feed changes are applied when importPreview is called, as they need
// the live preview.
void ScriptedDialogs::previewNext(core::ImportAnswer::Action action, bool skipInList,
                                  const QList<QPair<int, int>>& feedChanges) {
    m_previews.push_back({{action, skipInList}, feedChanges});
}

namespace {

// Copies out what the preview holds at this moment, so that a record stays as it was when feeds
// change later. Entries correspond by index: inList[i] belongs to rows[i], and feedChoices[c] and
// feeds[c] belong to sourceColumns[c].
ScriptedDialogs::Preview shownPreview(const core::ImportPreview& preview) {
    ScriptedDialogs::Preview shown;
    shown.summary = preview.summary();
    for (int i = 0; i < preview.rowCount(); ++i) {
        shown.rows.append(preview.row(i));
        shown.inList.append(preview.isInList(i));
    }
    shown.sourceColumns = preview.sourceColumns();
    for (int c = 0; c < shown.sourceColumns.size(); ++c) {
        shown.feedChoices.append(preview.feedChoices(c));
        shown.feeds.append(preview.feed(c));
    }
    return shown;
}

} // namespace

core::ImportAnswer ScriptedDialogs::importPreview(core::ImportPreview& preview) {
    importPreviews.push_back(shownPreview(preview));
    if (m_previews.empty()) {
        ADD_FAILURE() << "Unexpected import preview: " << preview.summary().toStdString();
        // With no script nothing changes, so the first picture also counts as the answered one;
        // this keeps importPreviews and answered equally long, entry for entry.
        answered.push_back(importPreviews.back());
        return {};
    }
    const PreviewScript script = m_previews.front();
    m_previews.pop_front();
    // Applied in script order on the live preview: the pair (2, 1) chooses item 1 for column 2. A
    // non-empty text from setFeed is a refusal; it is kept for the test to check, and the
    // remaining changes are still tried.
    for (const auto& [column, item] : script.feedChanges)
        if (const QString failure = preview.setFeed(column, item); !failure.isEmpty())
            feedFailures.append(failure);
    // Taken after the changes, so it shows what they did to the rows and feeds, whereas the entry
    // in importPreviews shows the state before them.
    answered.push_back(shownPreview(preview));
    return script.answer;
}

// Title, page and page count are recorded together before any return, so the three lists match by
// index, cancelled requests included. True means the callback has run; an empty path or a missing
// script gives false.
bool ScriptedDialogs::print(const QString& title, const QPageLayout& page, int pageCount,
                            const std::function<void(QPrinter&)>& print) {
    prints << title;
    printPages << page;
    printedPageCounts.push_back(pageCount);
    if (m_printPaths.empty()) {
        ADD_FAILURE() << "Unexpected print dialog";
        return false;
    }
    const QString path = m_printPaths.front();
    m_printPaths.pop_front();
    if (path.isEmpty())
        return false;
    // A printer as the print dialog hands it over, writing to a file instead of a device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(page);
    print(printer);
    return true;
}

// Unlike print, this is handed no page layout and sets none, so paint receives the printer with
// its default page unless it sets one itself.
void ScriptedDialogs::printPreview(const QString& title,
                                   const std::function<void(QPrinter&)>& paint) {
    previews << title;
    if (m_previewPaths.empty()) {
        ADD_FAILURE() << "Unexpected print preview";
        return;
    }
    // The preview's printer, writing to a file where Qt's preview draws on its pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_previewPaths.front());
    m_previewPaths.pop_front();
    paint(printer);
}

std::optional<core::PageSetupChoice>
ScriptedDialogs::pageSetup(const core::PageSetupChoice& current) {
    // Records the settings the dialog was opened with, which lets a test check that an earlier
    // choice was carried over.
    pageSetups.push_back(current);
    if (m_pageSetups.empty()) {
        ADD_FAILURE() << "Unexpected Page Setup dialog";
        return std::nullopt;
    }
    const std::optional<core::PageSetupChoice> choice = m_pageSetups.front();
    m_pageSetups.pop_front();
    return choice;
}

} // namespace tests
