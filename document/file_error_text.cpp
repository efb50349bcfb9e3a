/*
 * Picks one sentence for a failed file operation by falling through in order: the switch, the
 * system's text for the number, Qt's text, then a fixed last resort.
 */
#include "document/file_error_text.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

// Callers copy errno before any cleanup call, which could change it, and turn the writer's -1 into
// 0 so that it reaches `systemText`.
QString FileErrorText(int systemError, const QString& systemText) {
  switch (systemError) {
    case ENOSPC:
      return QCoreApplication::translate("FileErrorText", "磁盘已满，没有剩余空间。");
    case EDQUOT:
      return QCoreApplication::translate("FileErrorText", "磁盘配额已用完。");
    case EACCES:
    case EPERM:
      return QCoreApplication::translate("FileErrorText", "没有访问权限。");
    case EROFS:
      return QCoreApplication::translate("FileErrorText", "文件系统是只读的。");
    case ENOENT:
      return QCoreApplication::translate("FileErrorText", "文件或文件夹不存在。");
    case ENOTDIR:
      return QCoreApplication::translate("FileErrorText", "路径中有一部分不是文件夹。");
    // FindTarget also passes this number itself, after a stat that succeeded on a folder.
    case EISDIR:
      return QCoreApplication::translate("FileErrorText", "这是一个文件夹，不是文件。");
    case ELOOP:
      return QCoreApplication::translate("FileErrorText",
                                         "符号链接太多，可能是一个指向自己的循环链接。");
    case ENAMETOOLONG:
      return QCoreApplication::translate("FileErrorText", "文件名太长。");
    case EFBIG:
      return QCoreApplication::translate("FileErrorText", "文件超过了系统允许的大小。");
    case EIO:
      return QCoreApplication::translate("FileErrorText", "读写磁盘时出错（输入/输出错误）。");
    case EMFILE:
    case ENFILE:
      return QCoreApplication::translate("FileErrorText", "同时打开的文件太多。");
    case EBUSY:
    case ETXTBSY:
      return QCoreApplication::translate("FileErrorText", "文件正被占用。");
    default:
      break;
  }
  // Any other nonzero number wins over `systemText`, even when both are given; strerror's bytes
  // are in the locale's encoding.
  if (systemError != 0) return QString::fromLocal8Bit(std::strerror(systemError));
  if (!systemText.isEmpty()) return systemText;
  return QCoreApplication::translate("FileErrorText", "原因不明。");
}
