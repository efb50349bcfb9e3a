#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

#include "document/user_prompts.h"

// Answers the editor's questions from a script and remembers what was asked. The application
// is given it in place of the real dialogs.
class FakePrompts : public IUserPrompts {
 public:
  FakePrompts() = default;
  FakePrompts(const FakePrompts&) = delete;
  FakePrompts& operator=(const FakePrompts&) = delete;

  Answer AskYesNoCancel(QWidget* /*parent*/, const QString& caption, const QString& text) override {
    questions << caption + u'|' + text;
    if (answers.empty()) return Answer::Cancel;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowError(QWidget* /*parent*/, const QString& caption, const QString& text) override {
    errors << caption + u'|' + text;
  }
  void ShowWarning(QWidget* /*parent*/, const QString& caption, const QString& text) override {
    errors << caption + u'|' + text;
  }
  void ShowInformation(QWidget* /*parent*/, const QString& caption, const QString& text) override {
    notes << caption + u'|' + text;
  }
  // A file dialog answers with the next scripted path; with none left it is cancelled, so
  // nothing is ever written by a test that does not ask.
  QString GetOpenFileName(QWidget* /*parent*/, const QString& filter,
                          const QString& initialFolder) override {
    ++fileDialogs;
    dialogs << QStringLiteral("open|%1|%2").arg(filter, initialFolder);
    return NextAnswer(openAnswers);
  }
  QString GetSaveFileName(QWidget* /*parent*/, const QString& filter, const QString& defaultSuffix,
                          const QString& initialFolder, const QString& initialName) override {
    ++fileDialogs;
    dialogs << QStringLiteral("save|%1|%2|%3|%4")
                   .arg(filter, defaultSuffix, initialFolder, initialName);
    return NextAnswer(saveAnswers);
  }
  QString GetSaveFileNameAndFilter(QWidget* parent, const QString& filter,
                                   const QString& defaultSuffix, const QString& initialFolder,
                                   const QString& initialName, QString& selectedFilter) override {
    startFilters << selectedFilter;
    // Without a scripted choice the user keeps the filter the dialog started on.
    const QString chosenFilter = NextAnswer(filterAnswers);
    if (!chosenFilter.isEmpty()) selectedFilter = chosenFilter;
    return GetSaveFileName(parent, filter, defaultSuffix, initialFolder, initialName);
  }
  bool ChooseFont(QWidget* /*parent*/, const QFont& initial, QFont& chosen) override {
    fontChooserStarts.push_back(initial);
    if (!fontToChoose.has_value()) return false;
    chosen = *fontToChoose;
    return true;
  }

  static QString NextAnswer(std::deque<QString>& answers) {
    if (answers.empty()) return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::deque<Answer> answers;
  std::deque<QString> openAnswers;
  std::deque<QString> saveAnswers;
  // The filter chosen in each save dialog, in order.
  std::deque<QString> filterAnswers;
  // The filter each save dialog started on.
  QStringList startFilters;
  // "open|filter|folder" or "save|filter|suffix|folder|name", one per dialog shown.
  QStringList dialogs;
  QStringList questions;
  QStringList errors;
  QStringList notes;
  int fileDialogs = 0;
  std::optional<QFont> fontToChoose;
  std::deque<QFont> fontChooserStarts;
};
