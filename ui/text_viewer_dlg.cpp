/*
 * Shows one text file read-only in a dialog: the constructor builds an empty pane, and Load fills
 * it only after every check has passed, so a failed call leaves the earlier text standing.
 */
#include "ui/text_viewer_dlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "text/gbk_codec.h"

namespace {

// A text to read is a few kilobytes; more than this is no such text.
constexpr qint64 kLargestText = 1024 * 1024;

}  // namespace

CTextViewerDlg::CTextViewerDlg(const QString& caption, QWidget* parent)
    : QDialog(parent), m_wndText(new QPlainTextEdit(this)) {
  setWindowTitle(caption);
  m_wndText->setReadOnly(true);
  m_wndText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("关闭"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_wndText, 1);
  layout->addWidget(buttons);
  resize(640, 480);
}

bool CTextViewerDlg::Load(const QString& path, QString* reason) {
  // A FIFO or a device would block or never end.
  if (!QFileInfo(path).isFile()) {
    *reason = tr("不是普通文件。");
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *reason = file.errorString();
    return false;
  }
  // Asking for one byte past the limit tells a file of exactly 1048576 bytes, which is accepted,
  // from a longer one, without reading the rest of it.
  const QByteArray bytes = file.read(kLargestText + 1);
  if (file.error() != QFileDevice::NoError) {
    *reason = file.errorString();
    return false;
  }
  if (bytes.size() > kLargestText) {
    *reason = tr("文件太大，不像是说明文字。");
    return false;
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The decoder runs when its result becomes a QString, so hasError means something only after
  // this line; one invalid sequence sends the whole file through GBK.
  QString text = utf8(bytes);
  if (utf8.hasError()) text = GbkToQString(bytes.toStdString());
  m_wndText->setPlainText(text);
  return true;
}
