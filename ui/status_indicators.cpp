#include "ui/status_indicators.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "ui/command_ids.h"

#if defined(VERSETTA_HAVE_X11)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

const char* PaneText(int id) {
  switch (id) {
    case ID_INDICATOR_CAPS:
      return "大写";
    case ID_INDICATOR_NUM:
      return "数字";
    case ID_INDICATOR_SCRL:
      return "滚动";
    default:
      return "";
  }
}

QLabel* MakePane(QStatusBar* statusBar, int id) {
  auto* pane = new QLabel(statusBar);
  pane->setObjectName(QStringLiteral("indicator%1").arg(id));
  pane->setAlignment(Qt::AlignCenter);
  // As wide as its text even while empty, so that the panes never jump.
  const QFontMetrics metrics(pane->font());
  pane->setMinimumWidth(metrics.horizontalAdvance(QString::fromUtf8(PaneText(id))) + 8);
  statusBar->addPermanentWidget(pane);
  return pane;
}

#if defined(VERSETTA_HAVE_X11)
Display* X11Display() {
  auto* x11 =
      qApp != nullptr ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->display() : nullptr;
}

// The indicator's bit in the keyboard's indicator state, or -1 when the keyboard has none.
int IndicatorIndex(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, True);
  int index = -1;
  if (atom == 0 || !XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr)) {
    return -1;
  }
  return index;
}
#endif

}  // namespace

CStatusIndicators::CStatusIndicators(QStatusBar* statusBar)
    : QObject(statusBar),
      m_wndCaps(MakePane(statusBar, ID_INDICATOR_CAPS)),
      m_wndNum(MakePane(statusBar, ID_INDICATOR_NUM)),
      m_wndScroll(MakePane(statusBar, ID_INDICATOR_SCRL)),
      m_pTimer(new QTimer(this)) {
  // Lock keys change outside the program too, so the state is polled rather than tracked.
  m_pTimer->setInterval(250);
  connect(m_pTimer, &QTimer::timeout, this, &CStatusIndicators::Refresh);
  if (ReadLockKeys().has_value()) m_pTimer->start();
  Refresh();
}

CStatusIndicators::~CStatusIndicators() = default;

std::optional<CStatusIndicators::LockKeys> CStatusIndicators::ReadLockKeys() {
#if defined(VERSETTA_HAVE_X11)
  Display* display = X11Display();
  if (display == nullptr) return std::nullopt;
  static const int capsIndex = IndicatorIndex(display, "Caps Lock");
  static const int numIndex = IndicatorIndex(display, "Num Lock");
  static const int scrollIndex = IndicatorIndex(display, "Scroll Lock");
  unsigned int state = 0;
  if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != 0) return std::nullopt;
  const auto isOn = [state](int index) { return index >= 0 && ((state >> index) & 1U) != 0; };
  return LockKeys{isOn(capsIndex), isOn(numIndex), isOn(scrollIndex)};
#else
  return std::nullopt;
#endif
}

void CStatusIndicators::Show(const std::optional<LockKeys>& keys) {
  const auto show = [](QLabel* pane, int id, bool on) {
    const QString text = on ? QString::fromUtf8(PaneText(id)) : QString();
    if (pane->text() != text) pane->setText(text);
  };
  show(m_wndCaps, ID_INDICATOR_CAPS, keys.has_value() && keys->bCaps);
  show(m_wndNum, ID_INDICATOR_NUM, keys.has_value() && keys->bNum);
  show(m_wndScroll, ID_INDICATOR_SCRL, keys.has_value() && keys->bScroll);
}

void CStatusIndicators::Refresh() { Show(ReadLockKeys()); }

QLabel* CStatusIndicators::Pane(int id) const {
  switch (id) {
    case ID_INDICATOR_CAPS:
      return m_wndCaps;
    case ID_INDICATOR_NUM:
      return m_wndNum;
    case ID_INDICATOR_SCRL:
      return m_wndScroll;
    default:
      return nullptr;
  }
}
