#pragma once

class QWidget;

// Centres a window on the screen it is on.
void centreOnScreen(QWidget *window);

// The look every window shares: background colour and Verdana 11 pixels.
void applyWindowStyle(QWidget *window);
