#pragma once

#include <QString>

class QFont;
class QWidget;

// Every question and message box the editor shows goes through this interface, so that widget
// tests can answer the dialogs instead of a person.
class IUserPrompts {
 public:
  enum class Answer { Yes, No, Cancel };

  virtual ~IUserPrompts() = default;

  // Yes / No / Cancel, for "save the changes?".
  virtual Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text) = 0;
  // Restore (Yes) / Discard (No) / Decide later (Cancel), for a document autosaved by a
  // program that did not end normally. Asked as Yes / No / Cancel unless answered otherwise.
  virtual Answer AskRestore(QWidget* parent, const QString& caption, const QString& text) {
    return AskYesNoCancel(parent, caption, text);
  }
  // A modal box with the error icon and one OK button.
  virtual void ShowError(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A modal box with the warning icon and one OK button.
  virtual void ShowWarning(QWidget* parent, const QString& caption, const QString& text) = 0;
  // A modal box with the information icon and one OK button. An answering object with no box
  // of its own for it shows it as a warning.
  virtual void ShowInformation(QWidget* parent, const QString& caption, const QString& text) {
    ShowWarning(parent, caption, text);
  }

  // File dialogs. `filter` is in Qt's form ("歌词文件(*.lrc *.kok)"). The result is the chosen
  // native path, or an empty string when the user cancelled.
  virtual QString GetOpenFileName(QWidget* parent, const QString& filter,
                                  const QString& initialFolder) = 0;
  // `defaultSuffix` ("lrc") is appended to a name typed without an extension.
  virtual QString GetSaveFileName(QWidget* parent, const QString& filter,
                                  const QString& defaultSuffix, const QString& initialFolder,
                                  const QString& initialName) = 0;
  // The same with several filters: `selectedFilter` names the one the dialog starts on and
  // comes back as the one the user chose. An answering object that offers no choice keeps it.
  virtual QString GetSaveFileNameAndFilter(QWidget* parent, const QString& filter,
                                           const QString& defaultSuffix,
                                           const QString& initialFolder, const QString& initialName,
                                           QString& /*selectedFilter*/) {
    return GetSaveFileName(parent, filter, defaultSuffix, initialFolder, initialName);
  }

  // The font chooser, starting on `initial`. True with `chosen` filled when the user chose a
  // font; false when cancelled. An answering object that does not expect the question
  // cancels it.
  virtual bool ChooseFont(QWidget* /*parent*/, const QFont& /*initial*/, QFont& /*chosen*/) {
    return false;
  }
};
