/*
 * Lets the user type an offset or measure one by pressing keys along with a click track.
 * OnCalibrate starts the session and puts an event filter on the whole application; eventFilter
 * hands the presses to the session, and the session's finished signal leads to
 * OnCalibrationFinished, which takes the filter off and keeps the measurement. OnUse then copies
 * the result into the spin box. The spin box holds the dialog's only answer, which the caller
 * reads through Offset().
 */
#include "ui/reaction_offset_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

#include "audio/reaction_calibration_session.h"
#include "core/click_track.h"
#include "core/reaction_offset.h"
#include "document/user_prompts.h"
#include "ui/key_press_clock.h"

namespace {

// "空格键或 F1": Space, and the keys that tag.
QString TapKeysText(const QList<QKeySequence>& keys) {
  // With F1 and F2 as tagging keys the text ends in "F1/F2"; with none it names Space alone.
  QStringList names;
  for (const QKeySequence& key : keys) names << key.toString(QKeySequence::PortableText);
  //: Space or %1
  return names.isEmpty() ? CReactionOffsetDlg::tr("空格键")
                         : CReactionOffsetDlg::tr("空格键或 %1").arg(names.join(u'/'));
}

QString IdleHint(const QList<QKeySequence>& keys) {
  //: Press "Calibrate" and %1 clicks sound; press %2 with each one.
  return CReactionOffsetDlg::tr("按“校准”后会响起 %1 下节拍声，请随每一下按%2。")
      .arg(CClickTrack::kClicks)
      .arg(TapKeysText(keys));
}

}  // namespace

// The result label is built from m_tapKeys, which works because that member is declared before the
// label and already holds F1 by then.
CReactionOffsetDlg::CReactionOffsetDlg(std::int32_t offsetMs, MediaDevice& device,
                                       IUserPrompts& prompts, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts),
      m_pSession(new CReactionCalibrationSession(device, this)),
      m_pOffset(new QSpinBox(this)),
      m_pCalibrate(new QPushButton(tr("校准(&C)"), this)),
      m_pUse(new QPushButton(tr("使用"), this)),
      m_pResult(new QLabel(IdleHint(m_tapKeys), this)),
      m_pLatency(new QLabel(this)) {
  setObjectName(QStringLiteral("CReactionOffsetDlg"));
  setWindowTitle(tr("时间补偿"));
  m_pOffset->setObjectName(QStringLiteral("IDC_REACTION_OFFSET"));
  m_pOffset->setRange(kReactionOffsetMinMs, kReactionOffsetMaxMs);
  m_pOffset->setSingleStep(10);
  m_pOffset->setSuffix(tr(" 毫秒"));
  m_pOffset->setValue(ClampReactionOffset(offsetMs));
  m_pResult->setTextFormat(Qt::PlainText);
  m_pResult->setWordWrap(true);
  m_pLatency->setTextFormat(Qt::PlainText);
  // Stays off until a calibration yields a measurement, as OnUse has nothing to copy before that.
  m_pUse->setEnabled(false);
  // Space must reach the calibration, never a button that happens to have the focus.
  m_pCalibrate->setAutoDefault(false);
  m_pUse->setAutoDefault(false);

  auto* form = new QFormLayout;
  // Given as text, the label becomes the spin box's buddy, so Alt+O moves the focus there.
  form->addRow(tr("每次按键提前(&O)："), m_pOffset);
  auto* calibration = new QHBoxLayout;
  calibration->addWidget(m_pCalibrate);
  calibration->addWidget(m_pUse);
  calibration->addStretch(1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(calibration);
  layout->addWidget(m_pResult);
  layout->addWidget(m_pLatency);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_pCalibrate, &QPushButton::clicked, this, &CReactionOffsetDlg::OnCalibrate);
  connect(m_pUse, &QPushButton::clicked, this, &CReactionOffsetDlg::OnUse);
  connect(m_pSession, &CReactionCalibrationSession::finished, this,
          &CReactionOffsetDlg::OnCalibrationFinished);
}

// Covers a dialog destroyed while a calibration runs. Removing a filter that is not installed does
// nothing, so no check is needed.
CReactionOffsetDlg::~CReactionOffsetDlg() { qApp->removeEventFilter(this); }

std::int32_t CReactionOffsetDlg::Offset() const { return m_pOffset->value(); }

void CReactionOffsetDlg::OnCalibrate() {
  if (m_beforeCalibration) m_beforeCalibration();
  // The old result goes before the start is tried, so after a failed start an earlier measurement
  // cannot be used by mistake.
  m_measurement.reset();
  m_pUse->setEnabled(false);
  // A failure returns before the filter is installed and before the calibrate button is disabled,
  // so the user can simply try again.
  if (const MediaDevice::Result started = m_pSession->Start(); !started.Succeeded()) {
    m_prompts.ShowError(
        this, tr("出错了"),
        started.strError.empty() ? tr("出现未知错误！") : QString::fromStdString(started.strError));
    return;
  }
  const std::optional<std::uint32_t> latency = m_pSession->OutputLatencyMs();
  m_pLatency->setText(latency ? tr("声音输出报告的延迟：%1 毫秒（测量结果已包含）").arg(*latency)
                              : tr("声音输出没有报告延迟。"));
  // One calibration at a time: OnCalibrationFinished enables the button again.
  m_pCalibrate->setEnabled(false);
  //: Press %1 with each click...
  m_pResult->setText(tr("请随每一下节拍声按%1……").arg(TapKeysText(m_tapKeys)));
  // The presses are taken wherever the focus is in this dialog.
  qApp->installEventFilter(this);
}

// Returning true ends the event here, so during a calibration Space does not click the focused
// button and a tagging key sets off no shortcut. Outside a calibration, or for other keys and
// other windows, events pass through untouched.
bool CReactionOffsetDlg::eventFilter(QObject* watched, QEvent* event) {
  if (m_pSession->IsRunning() &&
      (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    // An application filter sees a key first on its way to the native window object and then on
    // its way to the focused widget. The cast is null for the former, so a press is taken once.
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (widget != nullptr && widget->window() == this &&
        (key->key() == Qt::Key_Space || IsTapKey(*key))) {
      // One press, one measurement: the repeats of a held key are no presses, and the
      // shortcut check before each press must not count it twice.
      if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
        m_pSession->Press(CKeyPressClock::PressTime(*key));
      }
      event->accept();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// While a calibration runs, the label keeps its prompt, but IsTapKey goes by the new keys from the
// next press on.
void CReactionOffsetDlg::SetTapKeys(const QList<QKeySequence>& keys) {
  m_tapKeys = keys;
  if (!m_pSession->IsRunning()) m_pResult->setText(IdleHint(m_tapKeys));
}

bool CReactionOffsetDlg::IsTapKey(const QKeyEvent& key) const {
  const QKeyCombination pressed = key.keyCombination();
  // A key on the number pad carries an extra modifier. Without it, a 5 typed there also matches a
  // tagging key stored as plain "5".
  const QKeyCombination unpadded(key.modifiers() & ~Qt::KeypadModifier, pressed.key());
  for (const QKeySequence& tap : m_tapKeys) {
    // Only sequences of a single key can match one press. The other modifiers must agree, so
    // Shift+F1 is no match for F1.
    if (tap.count() == 1 && (tap[0] == pressed || tap[0] == unpadded)) return true;
  }
  return false;
}

void CReactionOffsetDlg::OnCalibrationFinished() {
  // The filter goes first, so that Space works the buttons again.
  qApp->removeEventFilter(this);
  m_pCalibrate->setEnabled(true);
  m_measurement = m_pSession->Measurement();
  const std::size_t presses = m_pSession->PressesMs().size();
  // Without a measurement there is no record to read the ignored presses from, so they are counted
  // from the click times and the raw presses.
  if (!m_measurement) {
    m_pResult->setText(
        tr("有效的按键不足 %1 次（共按了 %2 次，忽略 %3 次），无法得出结果。请再试一次。")
            .arg(kCalibrationMinPresses)
            .arg(presses)
            .arg(IgnoredReactionPresses(CClickTrack::ClickTimesMs(), m_pSession->PressesMs())));
    return;
  }
  // The figures are rounded for display only: a mean of 84.6 reads 85, while m_measurement keeps
  // the fraction for OnUse.
  m_pResult->setText(tr("平均晚了 %1 毫秒，离散 %2 毫秒（有效按键 %3 次，忽略 %4 次）。")
                         .arg(std::lround(m_measurement->meanMs))
                         .arg(std::lround(m_measurement->spreadMs))
                         .arg(m_measurement->validPresses)
                         .arg(m_measurement->ignoredPresses));
  m_pUse->setEnabled(true);
}

// Changes the spin box only, so the user can still adjust the value or cancel. A mean outside the
// permitted range becomes its nearest edge.
void CReactionOffsetDlg::OnUse() {
  if (m_measurement)
    m_pOffset->setValue(ClampReactionOffset(RoundedOffsetMs(m_measurement->meanMs)));
}

// Cancel, Esc and the window's close button all come through here, so the session is stopped
// whichever of them ends the dialog.
void CReactionOffsetDlg::reject() {
  m_pSession->Stop();
  QDialog::reject();
}
