#include "document/prompt_file_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "document/user_prompts.h"

QString PromptFileName(IUserPrompts& prompts, QWidget* parent, const QString& filter,
                       bool bOpenFileDialog, const QString& defaultExt, const QString& initialName,
                       const QString& initialFolder) {
  if (bOpenFileDialog) return prompts.GetOpenFileName(parent, filter, initialFolder);
  QString name = initialName;
  QString folder = initialFolder;
  for (;;) {
    QString chosen = prompts.GetSaveFileName(parent, filter, defaultExt, folder, name);
    if (chosen.isEmpty() || defaultExt.isEmpty()) return chosen;
    const QString suffix = u'.' + defaultExt;
    if (chosen.endsWith(suffix, Qt::CaseInsensitive)) return chosen;
    // Qt's dialog adds the default suffix only to a name without any dot, so "01. Intro"
    // comes back bare.
    chosen += suffix;
    // The dialog asked before replacing the name as typed, not this one.
    if (!QFileInfo::exists(chosen)) return chosen;
    const QFileInfo info(chosen);
    switch (prompts.AskYesNoCancel(
        parent, QStringLiteral("Versetta"),
        QCoreApplication::translate("PromptFileName", "“%1”已经存在。\n要替换它吗？")
            .arg(QDir::toNativeSeparators(chosen)))) {
      case IUserPrompts::Answer::Yes:
        return chosen;
      case IUserPrompts::Answer::No:
        name = info.fileName();
        folder = info.path();
        break;
      case IUserPrompts::Answer::Cancel:
        return QString();
    }
  }
}
