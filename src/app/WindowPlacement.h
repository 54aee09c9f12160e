#pragma once

class QWidget;

// Centres a window on the screen it is on.
void centreOnScreen(QWidget *window);
