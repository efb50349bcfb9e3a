#include "document/prompt_file_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <QRegularExpression>

#include "document/user_prompts.h"

namespace {

// "lrc" of "增强型 LRC (*.lrc)"; empty unless the filter has exactly one extension.
QString FilterExtension(const QString& filter) {
  static const QRegularExpression single(QStringLiteral("\\(\\*\\.([^ *.()]+)\\)$"));
  const QRegularExpressionMatch match = single.match(filter.trimmed());
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

QString PromptFileName(IUserPrompts& prompts, QWidget* parent, const QString& filter,
                       bool bOpenFileDialog, const QString& defaultExt, const QString& initialName,
                       const QString& initialFolder, QString* selectedFilter) {
  if (bOpenFileDialog) return prompts.GetOpenFileName(parent, filter, initialFolder);
  QString name = initialName;
  QString folder = initialFolder;
  for (;;) {
    QString chosen = selectedFilter != nullptr
                         ? prompts.GetSaveFileNameAndFilter(parent, filter, defaultExt, folder,
                                                            name, *selectedFilter)
                         : prompts.GetSaveFileName(parent, filter, defaultExt, folder, name);
    QString extension = defaultExt;
    if (selectedFilter != nullptr && !FilterExtension(*selectedFilter).isEmpty()) {
      extension = FilterExtension(*selectedFilter);
      // The name still has the extension of the filter the dialog started on.
      for (const QString& other : filter.split(QStringLiteral(";;"))) {
        const QString otherSuffix = u'.' + FilterExtension(other);
        if (otherSuffix.size() > 1 && otherSuffix.compare(u'.' + extension, Qt::CaseInsensitive) &&
            chosen.endsWith(otherSuffix, Qt::CaseInsensitive)) {
          chosen.chop(otherSuffix.size());
          break;
        }
      }
    }
    if (chosen.isEmpty() || extension.isEmpty()) return chosen;
    const QString suffix = u'.' + extension;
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
