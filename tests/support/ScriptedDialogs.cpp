#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

ScriptedDialogs::ScriptedDialogs() {
    dialogs::install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    dialogs::install(nullptr);
}

void ScriptedDialogs::answerNext(int answer) {
    m_answers.push_back(answer);
}

void ScriptedDialogs::saveNext(const QString& path) {
    m_savePaths.push_back(path);
}

void ScriptedDialogs::sortNext(std::optional<dialogs::SortChoice> choice) {
    m_sortChoices.push_back(choice);
}

void ScriptedDialogs::onNextBox(std::function<void(const Box&)> hook) {
    m_hooks.push_back(std::move(hook));
}

int ScriptedDialogs::messageBox(const QString& text, int style, const QString& caption) {
    boxes.push_back({text, style, caption});
    if (!m_hooks.empty()) {
        auto hook = std::move(m_hooks.front());
        m_hooks.pop_front();
        hook(boxes.back());
    }
    if ((style & 0x7) != dialogs::YesNo)
        return dialogs::Ok;
    if (m_answers.empty()) {
        ADD_FAILURE() << "Unexpected question: " << text.toStdString();
        return dialogs::No;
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
    const QString path = m_savePaths.front();
    m_savePaths.pop_front();
    return path;
}

std::optional<dialogs::SortChoice>
ScriptedDialogs::sortChoice(const QStringList& columns, const dialogs::SortChoice& initial) {
    sorts.push_back({columns, initial});
    if (m_sortChoices.empty()) {
        ADD_FAILURE() << "Unexpected sort dialog";
        return std::nullopt;
    }
    const auto choice = m_sortChoices.front();
    m_sortChoices.pop_front();
    return choice;
}

} // namespace testsupport
