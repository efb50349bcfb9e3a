#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

#include "ui/user_prompts.h"

// Answers the editor's questions from a script and remembers what was asked. Installed for
// the life of the object.
class FakePrompts : public IUserPrompts {
 public:
  FakePrompts() { SetUserPrompts(this); }
  ~FakePrompts() override { SetUserPrompts(nullptr); }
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
  // Every file dialog is cancelled, so nothing is ever written by a test that does not ask.
  QString GetOpenFileName(QWidget* /*parent*/, const QString& /*filter*/,
                          const QString& /*initialFolder*/) override {
    ++fileDialogs;
    return QString();
  }
  QString GetSaveFileName(QWidget* /*parent*/, const QString& /*filter*/,
                          const QString& /*defaultSuffix*/, const QString& /*initialFolder*/,
                          const QString& /*initialName*/) override {
    ++fileDialogs;
    return QString();
  }
  bool ChooseFont(QWidget* /*parent*/, const QFont& initial, QFont& chosen) override {
    fontChooserStarts.push_back(initial);
    if (!fontToChoose.has_value()) return false;
    chosen = *fontToChoose;
    return true;
  }

  std::deque<Answer> answers;
  QStringList questions;
  QStringList errors;
  int fileDialogs = 0;
  std::optional<QFont> fontToChoose;
  std::deque<QFont> fontChooserStarts;
};
