#pragma once

#include "core/Dialogs.h"

#include <QPageLayout>
#include <QList>
#include <QPair>

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tests {

// A dialog seam that records every box and answers from a script; a test hands it to what it
// drives. A Yes/No box without a scripted answer fails the test and answers No; an OK box
// needs no script.
class ScriptedDialogs : public core::DialogSeam {
public:
    struct Box {
        QString text;
        int style;
        QString caption;
    };
    struct SaveRequest {
        QString title;
        QString filter;
        QString initialName;
    };
    struct OpenRequest {
        QString title;
        QString filter;
    };
    struct TextRequest {
        QString title;
        QString label;
        QString text;
    };
    struct Choice {
        QString text;
        QString caption;
        QStringList buttons;
    };

    // An import's preview as the dialog would show it.
    struct Preview {
        QString summary;
        QList<QStringList> rows;
        QList<bool> inList;
        QStringList sourceColumns;
        QList<QStringList> feedChoices;
        QList<int> feeds;
    };
    struct PreviewScript {
        core::ImportAnswer answer;
        QList<QPair<int, int>> feedChanges; // column, item: chosen in this order first
    };

    struct SortRequest {
        QStringList columns;
        core::SortChoice initial;
    };

    // The next Yes/No box gets this answer (dialogs::Yes or dialogs::No).
    void answerNext(int answer);
    // The next Save dialog is answered as if `typed` were typed with the filter numbered
    // `filter` chosen: as the real one, it gives a name without an extension that filter's
    // (an empty path is Cancel).
    void saveNext(const QString& typed, int filter = 0);
    // The next sort dialog returns this choice; nothing is Cancel.
    void sortNext(std::optional<core::SortChoice> choice);
    // The next Open dialog returns this path (an empty one is Cancel).
    void openNext(const QString& path);
    // The next text request returns this text (nothing is Cancel).
    void typeNext(std::optional<QString> text);
    // The next choice box is answered with this button index (-1 closes it).
    void chooseNext(int button);
    // The next import preview changes these feeds, then gives this answer.
    void previewNext(core::ImportAnswer::Action action, bool skipInList = true,
                     const QList<QPair<int, int>>& feedChanges = {});
    // The next print request prints to a PDF file at this path (an empty one is Cancel).
    void printNextTo(const QString& pdfPath);
    // The next directory dialog returns this (nothing is Cancel).
    void loginNext(std::optional<core::DirectoryLogin> login);
    // The next Page Setup dialog answers this (nothing is Cancel).
    void setUpPageNext(std::optional<core::PageSetupChoice> choice);
    // The next print preview paints its pages into a PDF file at this path.
    void previewNextTo(const QString& pdfPath);
    // Runs while the next box is open, before it is answered (to look at the program's state).
    void onNextBox(std::function<void(const Box&)> hook);

    int messageBox(const QString& text, int style, const QString& caption) override;
    QString saveFileName(const QString& title, const QString& filter,
                         const QString& initialName) override;
    std::optional<core::SortChoice> sortChoice(const QStringList& columns,
                                               const core::SortChoice& initial) override;

    QString openFileName(const QString& title, const QString& filter) override;
    std::optional<QString> textInput(const QString& title, const QString& label,
                                     const QString& text) override;
    int choice(const QString& text, const QString& caption, const QStringList& buttons) override;
    std::optional<core::DirectoryLogin>
    directoryLogin(const core::DirectoryLogin& initial) override;
    bool print(const QString& title, const QPageLayout& page, int pageCount,
               const std::function<void(QPrinter&)>& print) override;
    void printPreview(const QString& title, const std::function<void(QPrinter&)>& paint) override;
    std::optional<core::PageSetupChoice> pageSetup(const core::PageSetupChoice& current) override;
    core::ImportAnswer importPreview(core::ImportPreview& preview) override;

    std::vector<Box> boxes;
    std::vector<SaveRequest> saves;
    std::vector<SortRequest> sorts;
    std::vector<OpenRequest> opens;
    std::vector<TextRequest> texts;
    std::vector<Choice> choices;
    QStringList prints;                               // the titles of the print requests
    QList<QPageLayout> printPages;                    // the page each print request shows
    std::vector<int> printedPageCounts;               // the page count each print request offered
    QStringList previews;                             // the titles of the print previews
    std::vector<core::PageSetupChoice> pageSetups;    // the choice each Page Setup showed
    std::vector<Preview> importPreviews; // each import preview as it was first shown
    std::vector<Preview> answered;       // each as it was when answered
    QStringList feedFailures;            // what the preview said of a feed change it refused
    std::vector<core::DirectoryLogin> logins; // what each directory dialog was filled with

private:
    std::deque<int> m_answers;
    std::deque<std::pair<QString, int>> m_savePaths;
    std::deque<std::optional<core::SortChoice>> m_sortChoices;
    std::deque<QString> m_openPaths;
    std::deque<std::optional<QString>> m_texts;
    std::deque<int> m_choices;
    std::deque<QString> m_printPaths;
    std::deque<std::optional<core::DirectoryLogin>> m_logins;
    std::deque<QString> m_previewPaths;
    std::deque<std::optional<core::PageSetupChoice>> m_pageSetups;
    std::deque<PreviewScript> m_previews;
    std::deque<std::function<void(const Box&)>> m_hooks;
};

} // namespace tests
