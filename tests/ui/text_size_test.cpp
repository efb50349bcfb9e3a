#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/app_fixture.h"
#include "ui/command_ids.h"
#include "ui/font_settings_dlg.h"
#include "ui/sync_preview.h"
#include "ui/ui_fonts.h"

namespace {

// The program started over none of the editor's and the preview's sizes, which go again after
// each test.
class TextSizeTest : public AppFixture {
 protected:
  void SetUp() override {
    Forget();
    AppFixture::SetUp();
    view->SetWindowText("[00:01.00]one\r\ntwo");
    doc->SetModifiedFlag(false);
    view->setFocus();
  }
  void TearDown() override {
    AppFixture::TearDown();
    Forget();
  }
  static void Forget() {
    QSettings settings;
    settings.remove(QStringLiteral("Editor"));
    settings.remove(QStringLiteral("View/SyncPreviewSize"));
  }
  void Restart() {
    app.reset();
    StartProgram();
  }
  CSyncPreview* Pane() const { return frame->findChild<CSyncPreview*>(); }
  // Neither the text, nor the modified flag, nor the undo history changed.
  void ExpectDocumentUntouched() const {
    EXPECT_EQ(view->GetWindowText(), "[00:01.00]one\r\ntwo");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(view->document()->isUndoAvailable());
  }
  int DefaultPixels() const { return FontPixelHeight(10, view->logicalDpiY()); }
  static int Scaled(int pixels, int percent) { return (pixels * percent + 50) / 100; }
  // 字体 as the user runs it: "设置..." in the settings dialog when `choose`, then OK or Cancel.
  void RunFontCommand(bool choose, bool ok) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<CFontSettingsDlg*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      shown = true;
      if (choose) qobject_cast<QPushButton*>(dialog->GetDlgItem(IDC_LYRIC_FONT_SET))->click();
      if (ok) {
        qobject_cast<QPushButton*>(dialog->GetDlgItem(1))->click();
      } else {
        dialog->reject();
      }
    });
    frame->Action(ID_EDIT_FONT)->trigger();
    ASSERT_TRUE(shown) << "no font settings dialog";
  }
};

TEST_F(TextSizeTest, ZoomKeysAndCtrlWheelSizeTheEditorsTextAndNothingElse) {
  const QFont chosen = view->m_font;
  const QFont paneFont = Pane()->CurrentLineFont();
  struct Step {
    const char* name;
    std::function<void()> act;
    int percent;
  };
  const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(10, 10);
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
  };
  const std::vector<Step> steps = {
      {"Ctrl+=", [this] { QTest::keyClick(view, Qt::Key_Equal, Qt::ControlModifier); }, 110},
      {"Ctrl++", [this] { QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier); }, 125},
      {"Ctrl+-", [this] { QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier); }, 110},
      {"Ctrl+0", [this] { QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier); }, 100},
      {"a wheel notch with Ctrl", [&] { wheel(120, Qt::ControlModifier); }, 110},
      // a touchpad's small turns add up to a step
      {"half a notch", [&] { wheel(60, Qt::ControlModifier); }, 110},
      {"the other half", [&] { wheel(60, Qt::ControlModifier); }, 125},
      {"a notch back", [&] { wheel(-120, Qt::ControlModifier); }, 110},
      {"a wheel without Ctrl scrolls", [&] { wheel(-120, Qt::NoModifier); }, 110},
      {"the menu's item", [this] { frame->Action(ID_VIEW_ZOOM_RESET)->trigger(); }, 100},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(view->ZoomPercent(), step.percent);
    EXPECT_EQ(view->font().pixelSize(), Scaled(DefaultPixels(), step.percent));
    EXPECT_EQ(view->m_font, chosen);
    EXPECT_EQ(Pane()->CurrentLineFont(), paneFont);
    ExpectDocumentUntouched();
  }
  // The steps end somewhere, at both ends.
  for (int i = 0; i < 30; ++i) frame->Action(ID_VIEW_ZOOM_OUT)->trigger();
  EXPECT_EQ(view->ZoomPercent(), CVersettaView::ZoomSteps().front());
  for (int i = 0; i < 30; ++i) frame->Action(ID_VIEW_ZOOM_IN)->trigger();
  EXPECT_EQ(view->ZoomPercent(), CVersettaView::ZoomSteps().back());
  EXPECT_EQ(view->font().pixelSize(), Scaled(DefaultPixels(), CVersettaView::ZoomSteps().back()));

  // The next start shows the text at the size it was left at.
  frame->Action(ID_VIEW_ZOOM_RESET)->trigger();
  frame->Action(ID_VIEW_ZOOM_IN)->trigger();
  Restart();
  EXPECT_EQ(view->ZoomPercent(), 110);
  EXPECT_EQ(view->font().pixelSize(), Scaled(DefaultPixels(), 110));
}

TEST_F(TextSizeTest, AStoredSizeThatIsNoStepIsForgotten) {
  QSettings().setValue(QStringLiteral("Editor/ZoomPercent"), 10000);
  Restart();
  EXPECT_EQ(view->ZoomPercent(), 100);
  EXPECT_EQ(view->font().pixelSize(), DefaultPixels());
}

TEST_F(TextSizeTest, TheFontCommandTakesTheChosenFontKeepsItAndLeavesThePreview) {
  QAction* font = frame->Action(ID_EDIT_FONT);
  ASSERT_TRUE(font->isEnabled());
  const QFont before = view->m_font;
  const QFont paneFont = Pane()->CurrentLineFont();

  // The chooser cancelled and OK, or a font chosen and the dialog cancelled: nothing changes.
  RunFontCommand(true, true);
  ASSERT_EQ(prompts.fontChooserStarts.size(), 1u);
  // On the face the editor shows, in points, not on a name the chooser does not list.
  const QFont start = prompts.fontChooserStarts.back();
  EXPECT_EQ(start.family(), QFontInfo(view->font()).family());
  EXPECT_NEAR(start.pointSizeF(), DefaultPixels() * 72.0 / view->logicalDpiY(), 0.01);
  EXPECT_EQ(view->m_font, before);
  QFont chosen(QStringLiteral("DejaVu Serif"), 16);
  chosen.setUnderline(true);
  prompts.fontToChoose = chosen;
  RunFontCommand(true, false);
  EXPECT_EQ(view->m_font, before);
  // OK with nothing chosen leaves the editor as it looks.
  RunFontCommand(false, true);
  EXPECT_EQ(view->m_font, before);
  EXPECT_EQ(QSettings().value(QStringLiteral("Editor/Font")).toString(), QString());

  RunFontCommand(true, true);
  EXPECT_EQ(view->m_font, chosen);
  EXPECT_EQ(view->font().family().toStdString(), "DejaVu Serif");
  EXPECT_TRUE(view->font().underline());
  EXPECT_EQ(Pane()->CurrentLineFont(), paneFont);
  ExpectDocumentUntouched();

  // The zoom works on the chosen font too, in its points.
  frame->Action(ID_VIEW_ZOOM_IN)->trigger();
  EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 16 * 1.1);

  // A new document and the next start keep it; the chooser starts on it.
  frame->Action(ID_FILE_NEW)->trigger();
  EXPECT_EQ(view->m_font, chosen);
  Restart();
  EXPECT_EQ(view->m_font, chosen);
  EXPECT_DOUBLE_EQ(view->font().pointSizeF(), 16 * 1.1);
  prompts.fontToChoose.reset();
  RunFontCommand(true, false);
  EXPECT_EQ(prompts.fontChooserStarts.back(), chosen);
}

TEST_F(TextSizeTest, ThePreviewHasItsOwnSizeKeptForTheNextStart) {
  const QFont editorFont = view->font();
  QAction* large = frame->Action(ID_VIEW_PREVIEW_LARGE);
  QAction* medium = frame->Action(ID_VIEW_PREVIEW_MEDIUM);
  QAction* small = frame->Action(ID_VIEW_PREVIEW_SMALL);
  EXPECT_TRUE(medium->isChecked());
  const qreal mediumPoints = Pane()->CurrentLineFont().pointSizeF();
  const int mediumHeight = Pane()->sizeHint().height();

  struct Row {
    QAction* item;
    double scale;
  };
  for (const Row& row : {Row{large, 1.4}, Row{small, 0.75}, Row{medium, 1.0}, Row{large, 1.4}}) {
    SCOPED_TRACE(row.item->objectName().toStdString());
    row.item->trigger();
    EXPECT_TRUE(row.item->isChecked());
    EXPECT_EQ(large->isChecked() + medium->isChecked() + small->isChecked(), 1);
    EXPECT_DOUBLE_EQ(Pane()->CurrentLineFont().pointSizeF(), mediumPoints * row.scale);
    // The pane makes room for its lines.
    EXPECT_EQ(Pane()->sizeHint().height() > mediumHeight, row.scale > 1.0);
    EXPECT_EQ(view->font(), editorFont);
    ExpectDocumentUntouched();
  }
  Restart();
  EXPECT_TRUE(frame->Action(ID_VIEW_PREVIEW_LARGE)->isChecked());
  EXPECT_DOUBLE_EQ(Pane()->CurrentLineFont().pointSizeF(), mediumPoints * 1.4);
}

}  // namespace
