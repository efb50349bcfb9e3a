#pragma once

#include <QString>
#include <QWidget>
#include <QWindow>

// The title as the window system is given it: "[*]" already turned into "*" or into nothing.
inline QString ShownTitle(const QWidget& window) {
  return window.windowHandle() != nullptr ? window.windowHandle()->title()
                                          : QStringLiteral("<no native window>");
}
