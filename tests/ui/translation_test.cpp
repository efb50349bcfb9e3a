/*
 * Runs the window under a translator that puts marks round each text, then checks that menus,
 * tips, labels and the about box show them. The translator must be in place before the fixture
 * builds the window, because texts are fetched while it is built, and must outlive it.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/about_dlg.h"
#include "ui/command_ids.h"
#include "ui/header_bar.h"

namespace {

// A translation into "‹source›": a text that reaches the screen without passing the
// translator shows without the marks.
class MarkingTranslator : public QTranslator {
 public:
  QString translate(const char* /*context*/, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    // The source strings are Chinese in UTF-8, so they are decoded before the marks go round them.
    // Context and plural count play no part.
    return QStringLiteral("‹%1›").arg(QString::fromUtf8(sourceText));
  }
  // No translation file is loaded, so the base class would report this translator as empty.
  bool isEmpty() const override { return false; }
};

class TranslationTest : public AppFixture {
 protected:
  // Installed before the window is created, so that texts set during construction pass through it
  // too.
  void SetUp() override {
    m_pTranslator = std::make_unique<MarkingTranslator>();
    QCoreApplication::installTranslator(m_pTranslator.get());
    AppFixture::SetUp();
  }
  // The reverse order of SetUp: the window goes first, then the translator is taken out while the
  // object still exists.
  void TearDown() override {
    AppFixture::TearDown();
    QCoreApplication::removeTranslator(m_pTranslator.get());
  }

  std::unique_ptr<MarkingTranslator> m_pTranslator;
};

TEST_F(TranslationTest, TheWindowsTextsComeFromTheTranslator) {
  QStringList labels;
  for (const QLabel* label : frame->m_wndHeaderBar->findChildren<QLabel*>()) {
    labels << label->text();
  }
  const CAboutDlg about(frame);
  struct Row {
    const char* name;
    QString shown;
    const char* source;
  };
  // Menus and submenus are found by position, so reordering them means changing these rows. The
  // mnemonic and the "\tF1" are part of the source text and sit inside the marks. A missing header
  // label gives an empty string through value(0), so its row fails without reading out of range.
  const std::vector<Row> rows = {
      {"menu title", frame->Menus().at(2)->title(), "标签(&L)"},
      {"submenu title", frame->Menus().at(0)->actions().at(5)->text(), "文件编码(&E)"},
      {"menu item", frame->Action(ID_TAG_ADD)->text(), "添加时间标签(&A)\tF1"},
      {"status tip", frame->Action(ID_TAG_ADD)->statusTip(), "添加时间标签"},
      {"tool tip", frame->Action(ID_TAG_ADD)->toolTip(), "添加标签"},
      {"toolbar-only command", frame->Action(ID_PLAY_CLOCK)->text(), "当前时间/总时间"},
      {"header label", labels.value(0), "演唱者"},
      {"idle text", frame->GetMessageText(), "就绪"},
      {"about box title", about.windowTitle(), "关于 Mirelo歌词编辑器"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.shown.toStdString(), "‹" + std::string(row.source) + "›");
  }
  // A command without a prompt stays without one: the pane empties instead of showing marks.
  EXPECT_TRUE(frame->Action(ID_TAG_DELETE_ALL)->statusTip().isEmpty());
}

}  // namespace
