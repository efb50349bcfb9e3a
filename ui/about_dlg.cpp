/*
 * Builds the about box from an icon, four texts and an OK button in one grid. The texts are kept
 * untranslated and looked up with tr() while the constructor runs, so a translator has to be
 * installed before the dialog is created. The widgets are children of the dialog and are deleted
 * with it.
 */
#include "ui/about_dlg.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "ui/ui_fonts.h"

namespace {

// The macro only marks the text for translation and leaves it as it is. Its context has to stay
// the class name, since tr() in CAboutDlg looks there.
const char* const kDescription = QT_TRANSLATE_NOOP(
    "CAboutDlg",
    "本歌词编辑器专为配合 Mirelo MP3 播放器使用而制作，提供逐句和逐字两种添加时间标签的方式；"
    "逐字添加的时间标签能让 Mirelo 实现真正的卡拉OK显示，歌词随演唱一个字一个字地亮起。");
const char* const kRights =
    QT_TRANSLATE_NOOP("CAboutDlg", "版权所有 (C) 2005-2025 Versetta 开发组");
const char* const kContacts = QT_TRANSLATE_NOOP("CAboutDlg",
                                                "Home page: https://versetta.example.org/\n"
                                                "E-mail: versetta@example.org\n"
                                                "QQ: 暂无");

QLabel* MakeText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Without this QLabel guesses the format, and a translation holding markup could show as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("关于 Mirelo歌词编辑器"));
  setFont(SongtiFont(9, logicalDpiY()));

  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QStringLiteral(":/icons/versetta.svg")).pixmap(32, 32));
  icon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  auto* version = MakeText(VersionText(), this);
  version->setObjectName(QStringLiteral("version"));
  auto* description = MakeText(tr(kDescription), this);
  description->setObjectName(QStringLiteral("description"));
  description->setWordWrap(true);
  auto* rights = MakeText(tr(kRights), this);
  rights->setObjectName(QStringLiteral("rights"));
  auto* contacts = MakeText(tr(kContacts), this);
  contacts->setObjectName(QStringLiteral("contacts"));

  auto* ok = new QPushButton(tr("确定"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // The layout keeps the template's places (icon left, texts in the middle, OK top right)
  // and lets the texts take the room a fallback font needs.
  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, 4, 1);
  layout->addWidget(version, 0, 1);
  layout->addWidget(description, 1, 1);
  layout->addWidget(rights, 2, 1);
  layout->addWidget(contacts, 3, 1);
  layout->addWidget(ok, 0, 2, Qt::AlignTop);
  // Measured in the dialog's font, so setFont has to come earlier. The word-wrapped description
  // breaks its lines within this column, which gets any extra width.
  layout->setColumnMinimumWidth(1, 43 * fontMetrics().averageCharWidth());
  layout->setColumnStretch(1, 1);
}

CAboutDlg::~CAboutDlg() = default;

QString CAboutDlg::VersionText() { return tr("Versetta 1.0 版 Build050122"); }
