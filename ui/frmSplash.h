#pragma once
// The start-up form: a borderless topmost picture with the notice line and the program version. It sets the
// process-wide start values, waits at least 1.5 s on a timer (the event loop keeps running) and then hands
// over to the main window.
#include <QElapsedTimer>
#include <QWidget>
#include <functional>

class QLabel;

class frmSplash final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int MinShowMs = 1500;
    frmSplash();
    // Shows the splash, sets the start values and calls openMain once the splash has been shown long enough;
    // the splash then closes itself.
    void Start(std::function<void()> openMain);
    QString VersionText() const;

  private:
    QLabel *imgSplash = nullptr;
    QLabel *lblCprght = nullptr;
    QLabel *lblVersion = nullptr;
    QElapsedTimer shown;
};

// What the start-up form sets before the main window exists: the locale separators and the random seed (the
// data set sets its hydrogen row and fixed label names itself).
void SetStartValues();
