/*
 * Implements the IUserPrompts interface with modal Qt dialogs, so code that asks through the
 * interface needs no dialog classes of its own. The class adds no data members; the parent window
 * and starting values come in with each call.
 */
#pragma once

#include "document/user_prompts.h"

// The real dialogs: QMessageBox and QFileDialog.
class CDialogPrompts : public IUserPrompts {
 public:
  Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) override;
  // Yes means restore, No means discard, and Cancel means the decision is put off.
  Answer AskRestore(QWidget* parent, const QString& caption, const QString& text) override;
  void ShowError(QWidget* parent, const QString& caption, const QString& text) override;
  void ShowWarning(QWidget* parent, const QString& caption, const QString& text) override;
  void ShowInformation(QWidget* parent, const QString& caption, const QString& text) override;
  QString GetOpenFileName(QWidget* parent, const QString& filter,
                          const QString& initialFolder) override;
  QString GetSaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix,
                          const QString& initialFolder, const QString& initialName) override;
  // `selectedFilter` goes both ways: a non-empty value preselects a filter, and accepting stores
  // the one in use.
  QString GetSaveFileNameAndFilter(QWidget* parent, const QString& filter,
                                   const QString& defaultSuffix, const QString& initialFolder,
                                   const QString& initialName, QString& selectedFilter) override;
  bool ChooseFont(QWidget* parent, const QFont& initial, QFont& chosen) override;
};
