#include "document/file_error_text.h"

#include <cerrno>
#include <cstring>

QString FileErrorText(int systemError, const QString& systemText) {
  switch (systemError) {
    case ENOSPC:
      return QStringLiteral("磁盘已满，没有剩余空间。");
    case EDQUOT:
      return QStringLiteral("磁盘配额已用完。");
    case EACCES:
    case EPERM:
      return QStringLiteral("没有访问权限。");
    case EROFS:
      return QStringLiteral("文件系统是只读的。");
    case ENOENT:
      return QStringLiteral("文件或文件夹不存在。");
    case ENOTDIR:
      return QStringLiteral("路径中有一部分不是文件夹。");
    case EISDIR:
      return QStringLiteral("这是一个文件夹，不是文件。");
    case ELOOP:
      return QStringLiteral("符号链接太多，可能是一个指向自己的循环链接。");
    case ENAMETOOLONG:
      return QStringLiteral("文件名太长。");
    case EFBIG:
      return QStringLiteral("文件超过了系统允许的大小。");
    case EIO:
      return QStringLiteral("读写磁盘时出错（输入/输出错误）。");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("同时打开的文件太多。");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("文件正被占用。");
    default:
      break;
  }
  if (systemError != 0) return QString::fromLocal8Bit(std::strerror(systemError));
  if (!systemText.isEmpty()) return systemText;
  return QStringLiteral("原因不明。");
}
