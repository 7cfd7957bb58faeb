#pragma once
// The main window's status panels (title, current file, errors and pending page, NumLock) and the texts they
// show. The texts that do not need the window are plain functions.
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QMainWindow;
class QStatusBar;
class QTimer;

// The status text of the error and print-job panel: "Element, IMFP and transmission error(s)" ...
QString ErrorStatusText(bool elemErrors, bool imfpErrors, bool transErrors, bool printJob);
// What & " is too long." & Sep & "Remove at least N character(s)."
QString TooLongMsg(const QString &what, int32_t n, const QString &sep);
// The name of a separator character: "point", "comma", "semicolon", "tab", "space" or "other  ( c )".
QString SepName(const QString &c);

// Panels 1..4 in one box of the main window's status bar, so that the title panel can switch between fitting
// its text and springing. Clicks and double clicks on a panel run PanelClick / PanelDblClick.
class StatusPanels : public QWidget {
    Q_OBJECT
  public:
    explicit StatusPanels(QMainWindow *main);
    ~StatusPanels() override;

    void SetTitle();                  // panel 1 shows Titles(1), sized by the main window's width
    void ShowFileName();              // panel 2 shows DataFileName
    void UpdateErrorStatus();         // panel 3 shows the error flags and the pending page
    void ShowEditPanel(bool editing); // panel 3 during a cell edit
    // Asks for a new title near the title panel until it is short enough.
    void EditTitle(const QString &prompt);
    void PanelClick(int panel);
    void PanelDblClick(int panel);
    void Stop(); // the main window closes: no tip any more

    QString PanelText(int panel) const;
    QString PanelToolTip(int panel) const;
    QString StatusToolTip() const;
    int ErrorIcon() const { return errorIcon; } // 0 none, 108, 109, 110
    bool TitleSprings() const { return titleSprings; }
    int TitleMinTwips() const { return titleMinTwips; }
    Qt::Alignment FileAlignment() const;
    bool TipTimerActive() const;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void ShowStatusTip(QWidget *over, const QPoint &globalPos);
    void HideStatusTip();

    QMainWindow *main;
    QStatusBar *bar;                 // main's, the owner of the separator tip
    std::array<QLabel *, 5> panel{}; // 1..4
    QTimer *tmrTipOff = nullptr;
    int errorIcon = 0;
    int shownIcon = -1; // the icon panel 3 shows (0 none), -1 when it shows a text
    bool titleSprings = false;
    int titleMinTwips = 1000;
    int fileAlign = 0; // 0 left, 1 middle, 2 right
};
