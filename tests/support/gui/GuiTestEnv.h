#pragma once
// A QApplication for the widget tests, made once per test program before the first test runs.
class QApplication;
QApplication &GuiApp();
