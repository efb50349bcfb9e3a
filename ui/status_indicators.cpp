#include "ui/status_indicators.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>

#include <cstdint>
#include <utility>

#include "ui/command_ids.h"

#if defined(VERSETTA_HAVE_X11)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

const char* PaneText(int id) {
  switch (id) {
    case ID_INDICATOR_CAPS:
      return QT_TRANSLATE_NOOP("CStatusIndicators", "大写");
    case ID_INDICATOR_NUM:
      return QT_TRANSLATE_NOOP("CStatusIndicators", "数字");
    case ID_INDICATOR_SCRL:
      return QT_TRANSLATE_NOOP("CStatusIndicators", "滚动");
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
  pane->setMinimumWidth(metrics.horizontalAdvance(CStatusIndicators::tr(PaneText(id))) + 8);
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

// The first event code of the X server's keyboard extension, or -1 where there is none.
int XkbEventBase() {
#if defined(VERSETTA_HAVE_X11)
  Display* display = X11Display();
  int opcode = 0;
  int eventBase = 0;
  int errorBase = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  if (display != nullptr &&
      XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor)) {
    return eventBase;
  }
#endif
  return -1;
}

}  // namespace

CStatusIndicators::CStatusIndicators(QStatusBar* statusBar, LockKeyReader readLockKeys)
    : QObject(statusBar),
      m_wndCaps(MakePane(statusBar, ID_INDICATOR_CAPS)),
      m_wndNum(MakePane(statusBar, ID_INDICATOR_NUM)),
      m_wndScroll(MakePane(statusBar, ID_INDICATOR_SCRL)),
      m_readLockKeys(std::move(readLockKeys)) {
  // Lock keys change in other programs too. The X server tells every client that asked of
  // each change of the keyboard's state, whichever window has the focus; Qt asks, so the
  // state is read again on those events instead of being polled.
  m_nXkbEventBase = XkbEventBase();
  if (m_nXkbEventBase >= 0) qApp->installNativeEventFilter(this);
  // Coming back to the program: whatever was missed meanwhile shows at once.
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) Refresh();
          });
  Refresh();
}

CStatusIndicators::~CStatusIndicators() {
  if (qApp != nullptr) qApp->removeNativeEventFilter(this);
}

bool CStatusIndicators::nativeEventFilter(const QByteArray& eventType, void* message,
                                          qintptr* /*result*/) {
  // Every xcb event starts with its code; the XKB events share one, with their own kind in
  // the next byte (all of them are about the keyboard, so which one does not matter).
  if (m_nXkbEventBase >= 0 && eventType == "xcb_generic_event_t" && message != nullptr &&
      (*static_cast<const std::uint8_t*>(message) & 0x7F) == m_nXkbEventBase) {
    Refresh();
  }
  return false;
}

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
    const QString text = on ? CStatusIndicators::tr(PaneText(id)) : QString();
    if (pane->text() != text) pane->setText(text);
  };
  show(m_wndCaps, ID_INDICATOR_CAPS, keys.has_value() && keys->bCaps);
  show(m_wndNum, ID_INDICATOR_NUM, keys.has_value() && keys->bNum);
  show(m_wndScroll, ID_INDICATOR_SCRL, keys.has_value() && keys->bScroll);
}

void CStatusIndicators::Refresh() { Show(m_readLockKeys()); }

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
