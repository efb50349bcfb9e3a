#include "ui/slider_tool_bar.h"

CSliderToolBar::CSliderToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

CSliderToolBar::~CSliderToolBar() = default;
